#include "platform/ui/WindowHold.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QList>
#include <QThread>
#include <utility>

namespace ui {

namespace {

// Work waiting for the hold to end, one entry a key.
struct Waiting {
    QPointer<QObject> key;
    std::function<void()> work;
};

QList<Waiting>& waitingWork() {
    static QList<Waiting> waiting;
    return waiting;
}

bool isInput(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::NonClientAreaMouseMove:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::TabletMove:
        case QEvent::NativeGesture:
        case QEvent::Gesture:
        case QEvent::GestureOverride:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::InputMethod:
            return true;
        default:
            return false;
    }
}

}  // namespace

class WindowHold::Filter : public QObject {
public:
    explicit Filter(QWidget* window) : window_(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (inputLevel_ > 0 && isInput(type) && QThread::currentThread()->loopLevel() == inputLevel_) return true;
        if (type != QEvent::WindowActivate && type != QEvent::ActivationChange) return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget) return false;
        QWidget* top = widget->window();
        if (top == window_) return false;
        if (!held_.contains(top)) held_ << top;
        return true;
    }

    QPointer<QWidget> window_;
    QList<QPointer<QWidget>> held_;  // windows whose activation waits
    int inputLevel_ = 0;             // the loop level at which input reaches nothing, or none
    WindowHold* outer_ = nullptr;    // a hold this one runs inside
};

namespace {

WindowHold* current = nullptr;
QWidget* currentWindow = nullptr;

}  // namespace

WindowHold::WindowHold(QWidget* window) : filter_(new Filter(window)) {
    filter_->outer_ = std::exchange(current, this);
    currentWindow = window;
    qApp->installEventFilter(filter_);
}

WindowHold::~WindowHold() {
    qApp->removeEventFilter(filter_);
    current = filter_->outer_;
    currentWindow = current ? current->filter_->window_.data() : nullptr;
    const QList<QPointer<QWidget>> held = filter_->held_;
    delete filter_;
    if (current) {
        for (const QPointer<QWidget>& w : held)
            if (w && !current->filter_->held_.contains(w)) current->filter_->held_ << w;
        return;
    }
    // Given once the code that ended the hold has returned: the windows active now take their
    // activation, then the work that fell due runs.
    QMetaObject::invokeMethod(
        qApp,
        [held] {
            for (const QPointer<QWidget>& w : held) {
                if (!w || !w->isVisible()) continue;
                if (w->isActiveWindow()) {
                    QEvent activate(QEvent::WindowActivate);
                    QCoreApplication::sendEvent(w, &activate);
                }
                if (!w) continue;
                QEvent changed(QEvent::ActivationChange);
                QCoreApplication::sendEvent(w, &changed);
            }
            const QList<Waiting> waiting = std::exchange(waitingWork(), {});
            for (const Waiting& entry : waiting)
                if (entry.key) whenNotHeld(entry.key, entry.work);
        },
        Qt::QueuedConnection);
}

int WindowHold::exec(QEventLoop& loop) {
    const int outer = std::exchange(filter_->inputLevel_, QThread::currentThread()->loopLevel() + 1);
    const int code = loop.exec();
    filter_->inputLevel_ = outer;
    return code;
}

QWidget* holdingWindow() { return current ? currentWindow : nullptr; }

void whenNotHeld(QObject* key, std::function<void()> work) {
    if (!current) {
        work();
        return;
    }
    for (Waiting& entry : waitingWork())
        if (entry.key == key) {
            entry.work = std::move(work);
            return;
        }
    waitingWork().append({key, std::move(work)});
}

}  // namespace ui
