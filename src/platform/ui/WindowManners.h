#pragma once
// What every window does for its user from the start: its whole title shows, and Escape
// in a dialog does what the dialog's Cancel, Exit or Close button does (its handler runs,
// with every step it takes) instead of the bare reject of QDialog.

#include <functional>

class QAbstractButton;
class QMdiSubWindow;
class QPushButton;
class QSize;
class QTableView;
class QWidget;

namespace ui {

// The width a window needs so that its whole title fits beside the frame's buttons.
int titleWidth(const QWidget* window);

// Widens the window, when needed, so that its title fits beside the frame's buttons.
void fitTitle(QWidget* window);

// Widens the window, when needed and the screen has room, so that every table in it shows
// all its columns at their present widths and its layout is not squeezed.
void fitContent(QWidget* window, int widest = 0);

// Keeps a top-level window wholly on its screen, title bar included. A window that asks to
// open maximised first covers the screen's free area, so that it does so even where the
// window manager leaves it at its own size; any other window is made no larger than that
// area and, when placed, moved inside it.
void fitOnScreen(QWidget* window);

// When the window's least size does not fit `room`, puts everything its layout holds but
// its rows of buttons into a scroll area, so that the form scrolls and its buttons stay in
// view. Works on a window whose layout is a box or a grid; does nothing twice.
void scrollWhenTooLarge(QWidget* window, const QSize& room);

// What every top-level window gets before it first shows: scrollWhenTooLarge (the screen's
// free area), fitContent, fitTitle, fitOnScreen.
void fitStartingSize(QWidget* window);

// Fits a window in its MDI frame as fitContent does on a screen, the area's width being the
// room; gives the frame the window's size (at least its least size, at most the area's) and
// keeps it inside the area.
void fitInArea(QMdiSubWindow* frame, QWidget* window);

// Widens a table's columns to their captions and cells and makes the table at least as wide
// as its columns need (never wider than most of its screen), so that its window opens with
// no column cut off.
void fitColumnsInView(QTableView* table);

// Puts the controls inside `part` first in the window's Tab order, before the rest; each
// keeps its place among its own (a form whose criteria a derived window adds after its
// buttons then walks its criteria first).
void tabFirst(QWidget* window, QWidget* part);

// Tab reaches each group of options of the window at its chosen option (as arrow keys move
// among them), so that Space on the first Tab never changes the choice; it follows the
// user's later choices.
void tabToChosenOptions(QWidget* window);

// The first control inside `part` that Tab stops at in the window, shown and enabled; nullptr
// when there is none.
QWidget* firstTabStop(QWidget* window, QWidget* part);

// Opens the window with the focus in `control`, given as Tab gives it: the window draws the
// focus mark and a box's text is selected (a masked box's cursor at its first place), so that
// what the user types at once lands there. An active window (one inside the main window's
// workspace) takes it at once; any other when it is first activated.
void focusOnOpen(QWidget* window, QWidget* control);

// From now on Escape anywhere in `window` clicks `button`; while the button is disabled
// or hidden, Escape does nothing.
void escapeClicks(QWidget* window, QAbstractButton* button);

// Makes `button` the default button of a window that is no dialog, as a dialog has one: from
// now on Enter or Return that no control in the window takes for itself clicks the push
// button that has the focus, else `button`. While `button` is disabled or hidden (the window
// shows something else), Enter goes on as before.
void setDefaultButton(QWidget* window, QPushButton* button);

// For a window whose own Close asks before it throws unsaved work away: `mayClose` asks as
// that Close does and answers whether the window may close. Whoever closes the window from
// outside (the main window closing) asks through mayCloseWindow first.
void setCloseQuestion(QWidget* window, std::function<bool()> mayClose);
// True when the window may close: it has no question, or its question allows it.
bool mayCloseWindow(QWidget* window);

// For a window inside the main window's workspace: Alt and a letter underlined in one of its
// buttons (or buddied labels) works that control rather than the main window's menu of the
// same letter, from whichever control of the window has the focus (a text box types nothing);
// the letter of a greyed button does nothing, there or anywhere. Escape that no control takes
// closes the window, unless escapeClicks gave Escape a button of its own.
void childWindowKeys(QWidget* window);

// For a list window's showEvent: the first time the window is shown in an MDI frame other
// than `known`, gives that frame a fixed single border (no minimise or maximise) and runs
// onActivate whenever the frame becomes the active one, its first activation included
// (when the frame is already active, as soon as the show has ended). Returns that frame,
// else nullptr.
QMdiSubWindow* fixChildFrame(QWidget* window, const QMdiSubWindow* known, std::function<void()> onActivate);

}  // namespace ui
