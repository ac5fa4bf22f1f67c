#pragma once
// What every window does for its user from the start: its whole title shows, and Escape
// in a dialog does what the dialog's Cancel, Exit or Close button does (its handler runs,
// with every step it takes) instead of the bare reject of QDialog.

#include <functional>

class QAbstractButton;
class QMdiSubWindow;
class QTableView;
class QWidget;

namespace ui {

// Widens the window, when needed, so that its title fits beside the frame's buttons.
void fitTitle(QWidget* window);

// Widens the window, when needed and the screen has room, so that every table in it shows
// all its columns at their present widths and its layout is not squeezed.
void fitContent(QWidget* window);

// Widens a table's columns to their captions and cells and makes the table at least as wide
// as its columns need (never wider than most of its screen), so that its window opens with
// no column cut off.
void fitColumnsInView(QTableView* table);

// From now on Escape anywhere in `window` clicks `button`; while the button is disabled
// or hidden, Escape does nothing.
void escapeClicks(QWidget* window, QAbstractButton* button);

// For a list window's showEvent: the first time the window is shown in an MDI frame other
// than `known`, gives that frame a fixed single border (no minimise or maximise) and runs
// onActivate whenever the frame becomes the active one. Returns that frame, else nullptr.
QMdiSubWindow* fixChildFrame(QWidget* window, const QMdiSubWindow* known, std::function<void()> onActivate);

}  // namespace ui
