#pragma once
// What follows a committed save (reading a list again, a mail) runs through here, so that
// its failure never reads as a failed save: the user is told that the data was saved, then
// what failed, and may go on without entering it again.

#include <QString>
#include <functional>

namespace controls {
class DataControl;
}

// Runs `step` after a save has committed. When it fails, shows `lead` (for example "The
// purchase order was saved, but the purchase order list could not be read again.") with
// the error, and returns false; the error does not reach the caller.
bool AfterSave(const QString& lead, const std::function<void()>& step);

// Reads the data control's rows again inside a step of AfterSave. A failure throws, so that
// AfterSave tells it once, in place of the control's own error message.
void RefreshRows(controls::DataControl& rows);
