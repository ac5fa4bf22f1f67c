#pragma once
// A window that waits in an event loop of its own for an answer from outside (a card charge
// waiting for its gateway) holds the rest of the program meanwhile, so that nothing else starts
// inside its wait:
// - the activation of any other window (WindowActivate, ActivationChange) is held; once the
//   hold ends, the windows then active are given it, and their activation work (a list read
//   again, a question) runs then;
// - work falling due meanwhile through whenNotHeld runs once the hold ends;
// - input given while the wait's own loop runs (exec) reaches nothing: clicks, keys, shortcuts,
//   the wheel, drops. A close is not input: it reaches the window it asks to close, whose own
//   close handling answers it.
// The held activation and work are given after the code that ended the hold has returned.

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
