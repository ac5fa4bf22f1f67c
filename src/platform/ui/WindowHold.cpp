#include "platform/ui/WindowHold.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFocusEvent>
#include <QList>
#include <QShortcut>
#include <QThread>
#include <QWindow>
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

bool isFocusChange(QEvent::Type type) { return type == QEvent::FocusIn || type == QEvent::FocusOut || type == QEvent::FocusAboutToChange; }

// The window an event's receiver belongs to: a widget's own window, or the widget whose native
// window it is.
QWidget* windowOf(QObject* receiver) {
    if (auto* widget = qobject_cast<QWidget*>(receiver)) return widget->window();
    if (auto* native = qobject_cast<QWindow*>(receiver)) {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->windowHandle() == native) return top;
    }
    return nullptr;
}

// The window a widget sits in: a menu's is the window it opens from.
QWidget* holdWindowOfWidget(QWidget* widget) {
    QWidget* top = widget->window();
    while (top->windowType() == Qt::Popup && top->parentWidget()) top = top->parentWidget()->window();
    return top;
}

// The windows a key's shortcut event goes to when Qt gives it to a QShortcut or a QAction rather
// than to a widget: those of the shortcut's widget, of the action's widgets and menus.
QList<QWidget*> holdShortcutWindows(QObject* owner) {
    QList<QWidget*> windows;
    const auto add = [&windows](QObject* object) {
        if (auto* widget = qobject_cast<QWidget*>(object))
            if (QWidget* top = holdWindowOfWidget(widget); !windows.contains(top)) windows << top;
    };
    if (auto* shortcut = qobject_cast<QShortcut*>(owner)) add(shortcut->parent());
    if (auto* action = qobject_cast<QAction*>(owner))
        for (QObject* object : action->associatedObjects()) add(object);
    return windows;
}

// A widget's focus as it last learnt it, before the focus events held from it.
struct FocusKnown {
    QPointer<QWidget> widget;
    bool hadFocus = false;
};

}  // namespace

class WindowHold::Filter : public QObject {
public:
    explicit Filter(QWidget* window) : window_(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (inputLevel_ > 0 && isInput(type) && QThread::currentThread()->loopLevel() == inputLevel_) return true;
        // A key's shortcut given to a QShortcut or a QAction counts as input to the windows they
        // sit in: only the holding window's, or a box's, runs.
        if (type == QEvent::Shortcut && !watched->isWidgetType()) {
            for (QWidget* top : holdShortcutWindows(watched))
                if (top == window_ || top->isModal()) return false;
            return true;
        }
        const bool activation = type == QEvent::WindowActivate || type == QEvent::ActivationChange;
        if (!activation && !isFocusChange(type) && !isInput(type)) return false;
        QWidget* top = windowOf(watched);
        // The holding window goes on, and so does a box it shows meanwhile (a modal message
        // about the charge).
        if (!top || top == window_ || top->isModal()) return false;
        if (isInput(type)) return true;  // given meanwhile, to another window: it reaches nothing
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget) return false;
        if (activation) {
            if (!held_.contains(top)) held_ << top;
        } else if (type != QEvent::FocusAboutToChange) {
            noteFocus(widget, type == QEvent::FocusOut);
        }
        return true;
    }

    // The first focus event held from `widget` says what it knew before: a focus-out, that it
    // had the focus.
    void noteFocus(QWidget* widget, bool hadFocus) {
        for (const FocusKnown& known : focusHeld_)
            if (known.widget == widget) return;
        focusHeld_.append({widget, hadFocus});
    }

    QPointer<QWidget> window_;
    QList<QPointer<QWidget>> held_;  // windows whose activation waits
    QList<FocusKnown> focusHeld_;    // widgets whose focus events wait
    int inputLevel_ = 0;             // the loop level at which input reaches nothing, or none
    WindowHold* outer_ = nullptr;    // a hold this one runs inside
};

namespace {

// Each widget whose focus changed during the hold learns where the focus is now, once: a focus
// moved into it and out again tells it nothing.
void giveFocusChanges(const QList<FocusKnown>& held) {
    for (const FocusKnown& known : held) {
        if (!known.widget) continue;
        const bool hasFocus = known.widget->hasFocus();
        if (hasFocus == known.hadFocus) continue;
        QFocusEvent changed(hasFocus ? QEvent::FocusIn : QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QCoreApplication::sendEvent(known.widget, &changed);
    }
}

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
    const QList<FocusKnown> focusHeld = filter_->focusHeld_;
    delete filter_;
    if (current) {
        for (const QPointer<QWidget>& w : held)
            if (w && !current->filter_->held_.contains(w)) current->filter_->held_ << w;
        for (const FocusKnown& known : focusHeld)
            if (known.widget) current->filter_->noteFocus(known.widget, known.hadFocus);
        return;
    }
    // Given once the code that ended the hold has returned: the windows active now take their
    // activation, the widgets whose focus changed learn where it is, then the work that fell
    // due runs.
    QMetaObject::invokeMethod(
        qApp,
        [held, focusHeld] {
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
            giveFocusChanges(focusHeld);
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
