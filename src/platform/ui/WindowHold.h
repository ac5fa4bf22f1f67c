#pragma once
// A window that waits in an event loop of its own for an answer from outside (a card charge
// waiting for its gateway) holds the rest of the program meanwhile, so that nothing else starts
// inside its wait:
// - the activation of any other window (WindowActivate, ActivationChange) is held; once the
//   hold ends, the windows then active are given it, and their activation work (a list read
//   again, a question) runs then;
// - so are the focus changes that come with it (FocusIn, FocusOut) in other windows: once the
//   hold ends, each widget whose focus changed meanwhile learns where the focus is then (a box
//   that checks what was typed in it when it is left does so then, if it was left), and one
//   that got the focus and lost it again learns nothing;
// - work falling due meanwhile through whenNotHeld runs once the hold ends;
// - input given to another window while the hold lives reaches nothing, and neither does input
//   given to the holding window while the wait's own loop runs (exec): clicks, keys, shortcuts,
//   the wheel, drops. A shortcut that Qt gives to a QShortcut or a QAction is input to the
//   windows they sit in (a menu's action, to the window the menu opens from). A close is not
//   input: it reaches the window it asks to close, whose own close handling answers it.
// A modal box that the holding window shows meanwhile (a message about the wait) is not held.
// The held activation, focus changes and work are given after the code that ended the hold has
// returned.

#include <QPointer>
#include <QWidget>
#include <functional>

class QEventLoop;

namespace ui {

class WindowHold {
public:
    explicit WindowHold(QWidget* window);
    ~WindowHold();
    WindowHold(const WindowHold&) = delete;
    WindowHold& operator=(const WindowHold&) = delete;

    // Runs the wait's loop (QEventLoop::exec): input given while it is the innermost loop
    // reaches nothing.
    int exec(QEventLoop& loop);

private:
    class Filter;
    Filter* filter_;
};

// The window that holds the others, or none.
QWidget* holdingWindow();
// Runs `work` now, or once the hold has ended when a window holds the others. Work asked again
// for the same `key` while it waits runs once; none runs once `key` is gone.
void whenNotHeld(QObject* key, std::function<void()> work);

}  // namespace ui
