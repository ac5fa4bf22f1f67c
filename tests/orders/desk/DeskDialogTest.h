#pragma once
// What the tests of the desk's dialogs (quick quantity change, back-order run) share: the
// order documents' bench with its three printers, a signed-in user with chosen rights, and
// a dialog opened by name that deletes itself once closed.

#include "../documents/DocumentFixture.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>

namespace desktest {

// A window as the registry makes it: shown, and deleted here unless it closed itself.
class WindowHandle {
public:
    explicit WindowHandle(QDialog* w);
    WindowHandle(const WindowHandle&) = delete;
    WindowHandle(WindowHandle&& o) noexcept : w_(o.w_) { o.w_ = nullptr; }
    ~WindowHandle() { delete w_.data(); }
    QDialog* get() const { return w_.data(); }
    QDialog* operator->() const { return w_.data(); }
    explicit operator bool() const { return !w_.isNull(); }
    bool closed() const { return w_.isNull() || !w_->isVisible(); }

private:
    QPointer<QDialog> w_;
};

class DeskDialogTest : public doctest::DocumentTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Signs in a user (id of at most five characters) who holds exactly these rights.
    void grant(const QString& userId, const QStringList& rights);
    // Creates the window by name through the registry (rights checked) and shows it.
    WindowHandle open(const QString& name);
};

}  // namespace desktest
