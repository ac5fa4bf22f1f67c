#pragma once
// Every modal dialog runs through here. Tests register a driver for a dialog by object
// name; the driver fills the dialog, clicks and closes it while the dialog's own modal
// loop runs, so no test blocks on a dialog.

#include <QString>
#include <functional>

class QDialog;

namespace ui {

class ModalRunner {
public:
    using Driver = std::function<void(QDialog*)>;

    // Runs the dialog modally and returns its result (QDialog::Accepted or Rejected).
    // Throws data::InsideTransactionError while a transaction is open on the main connection.
    static int exec(QDialog* dialog);

    // Drivers (tests). A driver registered for a name serves every dialog of that name
    // until it is cleared; setScripted(true) makes a dialog without a driver fail fast
    // (rejected at once and recorded) instead of waiting for a user.
    static void setDriver(const QString& objectName, Driver driver);
    // A driver for every dialog that has none of its own name, until cleared.
    static void setDefaultDriver(Driver driver);
    static void clearDrivers();
    static void setScripted(bool scripted);
    static bool scripted();
    // Names of dialogs that ran without a driver while scripted.
    static QStringList undriven();
};

}  // namespace ui
