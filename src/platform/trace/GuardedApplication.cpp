#include "platform/trace/GuardedApplication.h"

#include "platform/trace/Trace.h"

namespace trace {

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    bool handled = false;
    const auto deliver = [&] { handled = QApplication::notify(receiver, event); };
    try {
        deliver();  // the usual path, without building any text
    } catch (...) {
        guard(receiver ? QString::fromLatin1(receiver->metaObject()->className()) + QLatin1Char(' ') + receiver->objectName()
                       : QStringLiteral("Application"),
              QStringLiteral("event %1").arg(static_cast<int>(event->type())), [] { throw; });
    }
    return handled;
}

}  // namespace trace
