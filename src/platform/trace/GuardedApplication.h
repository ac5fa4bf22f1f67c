#pragma once
// The application object: every event it delivers (clicks, keys, timers, and the handlers
// they run) is inside the error boundary, so an error that a handler does not catch is
// logged and shown and the program goes on, never ended by it.

#include <QApplication>

namespace trace {

class GuardedApplication : public QApplication {
public:
    GuardedApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace trace
