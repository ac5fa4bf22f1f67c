#include "common/dialogs/DialogSupport.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace common::dialogs {

void centreOnScreen(QWidget* window) {
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    window->adjustSize();
    const QRect area = screen->availableGeometry();
    const QSize size = window->frameGeometry().size();
    window->move(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
}

bool handler(const QString& source, const QString& signature, const std::function<void()>& body,
             std::initializer_list<trace::Arg> args) {
    const QString argText = trace::formatArgs(args);
    return trace::guard(source, signature, [&] {
        trace::logEntry(source, signature, argText);
        struct Exit {
            const QString& source;
            const QString& signature;
            ~Exit() { trace::logExit(source, signature); }
        } exit{source, signature};
        body();
    });
}

}  // namespace common::dialogs
