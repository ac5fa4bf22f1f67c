#pragma once
// A fresh database on each engine, the shared session reset, the sign-in variables
// cleared and the per-user settings folder in a temporary folder; users and customers are
// added by the test.

#include "common/Session.h"
#include "platform/ui/WindowRegistry.h"
#include "support/DbFixture.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>
#include <optional>

namespace shelltest {

class ShellTest : public testsupport::DbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A user with a password (stored as a hash) and the named rights.
    void addUser(const QString& userId, const QString& name, const QString& password, const QStringList& rights = {},
                 bool active = true);
    void addCustomer(const QString& id, const QString& division, const QString& department, const QString& name,
                     bool inactive = false);
    void setDefaultCustomer(const QString& userId, const QString& id, const QString& division, const QString& department);
    // Signs in silently through the environment variables.
    void signInAs(const QString& userId, const QString& password);

    QString userFolder() const { return userDir_.path(); }

private:
    QTemporaryDir userDir_;
};

// A window that shows the current customer's rows and counts its requeries; every
// requery is also written to requeryLog().
class CountingWindow : public QWidget, public CustomerRows {
public:
    explicit CountingWindow(const QString& name) { setObjectName(name); }
    void requeryCustomerRows() override;
    int requeries = 0;
};
QStringList& requeryLog();

// Registers a plain test window under a name for the length of a test; the earlier
// registration (if any) comes back afterwards.
class ScopedWindow {
public:
    ScopedWindow(const QString& name, bool customerRows = false, bool dialog = false);
    ~ScopedWindow();

private:
    QString name_;
    std::optional<ui::WindowInfo> previous_;
};

}  // namespace shelltest
