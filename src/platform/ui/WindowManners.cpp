#include "platform/ui/WindowManners.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>

namespace ui {
namespace {

// Sees the Escape that no control inside the window took for itself (an open cell editor
// or list keeps its own), as it travels up to the window.
class EscapeFilter : public QObject {
public:
    EscapeFilter(QWidget* window, QAbstractButton* button) : QObject(window), button_(button) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier) return false;
        if (button_ && button_->isEnabled() && button_->isVisible()) button_->click();
        return true;
    }

private:
    QPointer<QAbstractButton> button_;
};

}  // namespace

void fitTitle(QWidget* window) {
    // Most window managers draw titles in a bold face.
    constexpr int kFrameButtons = 130;
    QFont font = window->font();
    font.setBold(true);
    const int needed = QFontMetrics(font).horizontalAdvance(window->windowTitle()) + kFrameButtons;
    if (window->width() < needed) window->resize(needed, window->height());
}

void escapeClicks(QWidget* window, QAbstractButton* button) { window->installEventFilter(new EscapeFilter(window, button)); }

QMdiSubWindow* fixChildFrame(QWidget* window, const QMdiSubWindow* known, std::function<void()> onActivate) {
    auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    if (!sub || sub == known) return nullptr;
    sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                        Qt::WindowCloseButtonHint);
    QObject::connect(sub, &QMdiSubWindow::windowStateChanged, window,
                     [onActivate = std::move(onActivate)](Qt::WindowStates before, Qt::WindowStates now) {
                         if (now.testFlag(Qt::WindowActive) && !before.testFlag(Qt::WindowActive)) onActivate();
                     });
    return sub;
}

}  // namespace ui
