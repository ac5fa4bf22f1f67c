#pragma once
// What follows a committed save (reading a list again, a mail) runs through here, so that
// its failure never reads as a failed save: the user is told that the data was saved, then
// what failed, and may go on without entering it again.

#include <QString>
#include <functional>

class QWidget;

namespace controls {
class DataControl;
}

namespace data {
class DbError;
}

// Runs `step` after a save has committed. When it fails, shows `lead` (for example "The
// purchase order was saved, but the purchase order list could not be read again.") with
// the error, and returns false; the error does not reach the caller.
bool AfterSave(const QString& lead, const std::function<void()>& step);

// Reads the data control's rows again inside a step of AfterSave. A failure throws, so that
// AfterSave tells it once, in place of the control's own error message.
void RefreshRows(controls::DataControl& rows);

// A save whose commit has an unknown outcome (its answer lost with the connection, the
// server not to be asked) may have stored its work. The window says so in the plain
// sentence and closes, so that its Save cannot send the same write again: true when `e` is
// such a failure. Any other failure returns false, and nothing is shown.
bool CloseOnUnknownCommit(const data::DbError& e, QWidget* window);
