#pragma once
// What every window does for its user from the start: its whole title shows, and Escape
// in a dialog does what the dialog's Cancel, Exit or Close button does (its handler runs,
// with every step it takes) instead of the bare reject of QDialog.

class QAbstractButton;
class QWidget;

namespace ui {

// Widens the window, when needed, so that its title fits beside the frame's buttons.
void fitTitle(QWidget* window);

// From now on Escape anywhere in `window` clicks `button`; while the button is disabled
// or hidden, Escape does nothing.
void escapeClicks(QWidget* window, QAbstractButton* button);

}  // namespace ui
