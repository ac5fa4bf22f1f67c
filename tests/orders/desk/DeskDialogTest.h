#pragma once
// What the tests of the desk's dialogs (quick quantity change, back-order run) share: the
// order documents' bench with its three printers, a signed-in user with chosen rights, and
// a dialog opened by name that deletes itself once closed.

#include "../documents/DocumentFixture.h"
#include "support/WindowRef.h"

#include <QDialog>
#include <QString>
#include <QStringList>

namespace desktest {

// A window as the registry makes it: shown, and deleted here unless it closed itself.
class WindowHandle : public testsupport::OwnedWindow<QDialog> {
public:
    explicit WindowHandle(QDialog* w);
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
