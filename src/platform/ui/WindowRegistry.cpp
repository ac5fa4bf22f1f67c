#include "platform/ui/WindowRegistry.h"

#include "platform/ui/BusyCursor.h"
#include "platform/ui/WindowManners.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Prompter.h"

#include <QApplication>
#include <QDialog>
#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>
#include <optional>

namespace ui {
namespace {

struct WindowRegistryState {
    QHash<QString, WindowInfo> windows;  // by upper-cased name
    QPointer<QMdiArea> mdi;
    std::function<bool(const QString&)> rightCheck;
};

WindowRegistryState& windowRegistryState() {
    static WindowRegistryState s;
    return s;
}

// The widget a user sees for a window: its MDI frame when it has one.
QWidget* frameOf(QWidget* w) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) return sub;
    return w;
}

void bringToFront(QWidget* w) {
    QWidget* frame = frameOf(w);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(frame)) {
        if (sub->mdiArea()) sub->mdiArea()->setActiveSubWindow(sub);
        sub->showNormal();
    } else {
        frame->show();
        frame->raise();
        frame->activateWindow();
    }
    w->setFocus();
}

}  // namespace

void WindowRegistry::add(WindowInfo info) { windowRegistryState().windows.insert(info.name.toUpper(), std::move(info)); }

void WindowRegistry::remove(const QString& name) { windowRegistryState().windows.remove(name.toUpper()); }

bool WindowRegistry::has(const QString& name) { return windowRegistryState().windows.contains(name.toUpper()); }

const WindowInfo* WindowRegistry::info(const QString& name) {
    auto it = windowRegistryState().windows.constFind(name.toUpper());
    return it == windowRegistryState().windows.cend() ? nullptr : &it.value();
}

QStringList WindowRegistry::names() {
    QStringList out;
    for (const auto& w : windowRegistryState().windows) out << w.name;
    out.sort(Qt::CaseInsensitive);
    return out;
}

void WindowRegistry::setMdiArea(QMdiArea* area) { windowRegistryState().mdi = area; }

QMdiArea* WindowRegistry::mdiArea() { return windowRegistryState().mdi; }

void WindowRegistry::setRightCheck(std::function<bool(const QString&)> check) { windowRegistryState().rightCheck = std::move(check); }

QWidget* WindowRegistry::create(const QString& name) {
    const WindowInfo* wi = info(name);
    if (!wi || !wi->factory) return nullptr;
    if (!wi->right.isEmpty() && !(windowRegistryState().rightCheck && windowRegistryState().rightCheck(wi->right))) {
        msg(kNoRightMessage, MessageIcon::Warning);
        return nullptr;
    }
    QWidget* w = wi->factory();
    if (!w) return nullptr;  // the factory refused (a window that tests its right)
    if (w->objectName().isEmpty()) w->setObjectName(wi->name);
    w->setAttribute(Qt::WA_DeleteOnClose);
    return w;
}

void WindowRegistry::show(QWidget* window, WindowKind kind) {
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (kind == WindowKind::Child && windowRegistryState().mdi && !qobject_cast<QDialog*>(window)) {
        QMdiSubWindow* sub = windowRegistryState().mdi->addSubWindow(window);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->setWindowTitle(window->windowTitle());
        QObject::connect(window, &QWidget::windowTitleChanged, sub, &QWidget::setWindowTitle);
        // A window that closes itself (its Cancel, a run that ends it) takes its frame along.
        QObject::connect(window, &QObject::destroyed, sub,
                         [sub] { QMetaObject::invokeMethod(sub, &QWidget::close, Qt::QueuedConnection); });
        childWindowKeys(window);
        fitInArea(sub, window);
        sub->show();
        windowRegistryState().mdi->setActiveSubWindow(sub);
        // What the window shows once it has opened may need more room.
        QTimer::singleShot(0, sub, [sub, shown = QPointer<QWidget>(window)] {
            if (shown) fitInArea(sub, shown);
        });
    } else {
        keepAboveMainWindow(window);
        fitStartingSize(window);
        window->show();
        window->raise();
        window->activateWindow();
    }
}

void WindowRegistry::keepAboveMainWindow(QWidget* window) {
    QWidget* main = windowRegistryState().mdi ? windowRegistryState().mdi->window() : nullptr;
    if (!main || window == main || !window->isWindow() || window->parentWidget()) return;
    // A window manager keeps only a dialog's kind of window above its owner (a plain window
    // names no owner to it), so a plain window becomes one with its title bar buttons kept.
    Qt::WindowFlags flags = window->windowFlags();
    if (window->windowType() == Qt::Window)
        flags = (flags & ~Qt::WindowType_Mask) | Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;
    window->setParent(main, flags);
}

QWidget* WindowRegistry::open(const QString& name, OpenPattern pattern) {
    const WindowInfo* wi = info(name);
    if (!wi) return nullptr;
    const WindowKind kind = wi->kind;

    if (pattern == OpenPattern::O || pattern == OpenPattern::OM || pattern == OpenPattern::ONoBusy) {
        if (QWidget* open = find(name)) {
            bringToFront(open);
            return open;
        }
    }

    if (pattern == OpenPattern::M || pattern == OpenPattern::OM) {
        QWidget* w = nullptr;
        {
            BusyCursor busy;
            w = create(name);
            if (!w) return nullptr;
        }
        auto* dialog = qobject_cast<QDialog*>(w);
        if (!dialog) {
            // A non-dialog window shown "modally" becomes an application-modal free window.
            w->setWindowModality(Qt::ApplicationModal);
            show(w, WindowKind::Dialog);
            return w;
        }
        ModalRunner::exec(dialog);
        return nullptr;
    }

    // S shows an open window again; O and ONoBusy reach here only when none is open.
    if (pattern == OpenPattern::S) {
        if (QWidget* open = find(name)) {
            bringToFront(open);
            return open;
        }
    }
    std::optional<BusyCursor> busy;
    if (pattern != OpenPattern::ONoBusy) busy.emplace();
    QWidget* w = create(name);
    if (!w) return nullptr;
    show(w, kind);
    return w;
}

QWidget* WindowRegistry::openAvailable(const QString& name, OpenPattern pattern) {
    if (!has(name)) {
        msg(kUnavailableMessage.arg(name));
        return nullptr;
    }
    return open(name, pattern);
}

QList<QWidget*> WindowRegistry::openWindows() {
    QList<QWidget*> out;
    if (windowRegistryState().mdi) {
        for (QMdiSubWindow* sub : windowRegistryState().mdi->subWindowList()) {
            if (sub->widget()) out << sub->widget();
        }
    }
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMdiSubWindow*>(w)) continue;
        if (w->isWindow() && !w->objectName().isEmpty() && !w->testAttribute(Qt::WA_DontShowOnScreen) &&
            (w->isVisible() || windowRegistryState().windows.contains(w->objectName().toUpper())))
            out << w;
    }
    return out;
}

QWidget* WindowRegistry::find(const QString& name) {
    const QString wanted = name.toUpper();
    for (QWidget* w : openWindows()) {
        if (w->objectName().toUpper() == wanted && w->isVisible()) return w;
    }
    return nullptr;
}

bool WindowRegistry::isFormLoaded(const QString& name) { return find(name) != nullptr; }

}  // namespace ui
