#include "platform/ui/WindowManners.h"

#include <QAbstractButton>
#include <QDialog>
#include <QEvent>
#include <QApplication>
#include <QGuiApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QHeaderView>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QWidget>
#include <algorithm>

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

// For a window inside the main window's workspace: Alt and a letter that one of its buttons
// or labels underlines works that control, before the main window's menu of the same letter;
// Escape that no control took closes the window (unless the window gave Escape a button).
class ChildKeysFilter : public QObject {
public:
    explicit ChildKeysFilter(QWidget* window) : QObject(window), window_(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            if (event->type() != QEvent::KeyPress || escapeHasButton()) return false;
            if (auto* frame = qobject_cast<QMdiSubWindow*>(window_->parentWidget())) frame->close();
            else window_->close();
            return true;
        }
        if (key->modifiers() != Qt::AltModifier || key->key() < Qt::Key_A || key->key() > Qt::Key_Z) return false;
        QWidget* control = underlined(QKeySequence(Qt::ALT | Qt::Key(key->key())));
        if (!control) return false;
        event->accept();
        if (event->type() == QEvent::KeyPress) {
            if (auto* button = qobject_cast<QAbstractButton*>(control)) button->click();
            else if (auto* label = qobject_cast<QLabel*>(control)) label->buddy()->setFocus(Qt::ShortcutFocusReason);
        }
        return true;
    }

private:
    bool escapeHasButton() const {
        for (QObject* c : window_->children())
            if (dynamic_cast<EscapeFilter*>(c)) return true;
        return false;
    }

    // The visible, enabled button or buddied label whose caption underlines the letter.
    QWidget* underlined(const QKeySequence& keys) const {
        for (QWidget* w : window_->findChildren<QWidget*>()) {
            if (!w->isVisible() || !w->isEnabled()) continue;
            QString caption;
            if (auto* button = qobject_cast<QAbstractButton*>(w)) caption = button->text();
            else if (auto* label = qobject_cast<QLabel*>(w); label && label->buddy()) caption = label->text();
            if (!caption.isEmpty() && QKeySequence::mnemonic(caption) == keys) return w;
        }
        return nullptr;
    }

    QWidget* window_;
};

}  // namespace

namespace {

// The width a table needs to show every column at its present width.
int columnsWidth(const QTableView* table) {
    int width = 2 * table->frameWidth() + table->verticalScrollBar()->sizeHint().width() + 4;
    if (!table->verticalHeader()->isHidden()) width += table->verticalHeader()->width();
    for (int c = 0; c < table->horizontalHeader()->count(); ++c)
        if (!table->isColumnHidden(c)) width += table->horizontalHeader()->sectionSize(c);
    return width;
}

int screenRoom(const QWidget* widget) {
    const QScreen* screen = widget->screen();
    return screen ? screen->availableGeometry().width() * 9 / 10 : QWIDGETSIZE_MAX;
}

}  // namespace

void fitColumnsInView(QTableView* table) {
    table->resizeColumnsToContents();
    table->setMinimumWidth(std::min(columnsWidth(table), screenRoom(table)));
}

void fitContent(QWidget* window, int widest) {
    // A window that set no size of its own starts from the size its layout asks for.
    if (!window->testAttribute(Qt::WA_Resized)) window->adjustSize();
    if (QLayout* layout = window->layout()) layout->activate();
    int wider = 0;
    for (const QTableView* table : window->findChildren<QTableView*>())
        if (table->isVisibleTo(window)) wider = std::max(wider, columnsWidth(table) - table->width());
    QSize wanted = window->size().expandedTo(window->minimumSizeHint());
    const int room = widest > 0 ? widest : screenRoom(window);
    wanted.rwidth() = std::min(std::max(wanted.width(), window->width() + wider), std::max(window->width(), room));
    if (wanted != window->size()) window->resize(wanted);
}

namespace {

// What a window manager adds around a window: the title bar above, a border on the other sides.
constexpr int kTitleBar = 32;
constexpr int kBorder = 6;

}  // namespace

namespace {

QRect screenRoomOf(const QWidget* window) {
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().adjusted(kBorder, kTitleBar, -kBorder, -kBorder) : QRect();
}

// Moves the rectangle the least distance that brings it inside the room (its top-left
// corner first, when it is larger).
QRect keptInside(QRect r, const QRect& room) {
    r.moveRight(std::min(r.right(), room.right()));
    r.moveBottom(std::min(r.bottom(), room.bottom()));
    r.moveLeft(std::max(r.left(), room.left()));
    r.moveTop(std::max(r.top(), room.top()));
    return r;
}

// A window that grew while it opened comes back inside the screen.
void keepOnScreen(QWidget* window) {
    const QRect room = screenRoomOf(window);
    if (room.isEmpty() || window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) return;
    const QSize size = window->size().boundedTo(room.size());
    if (size != window->size()) window->resize(size);
    const QRect placed = keptInside(window->geometry(), room);
    if (placed.topLeft() != window->pos()) window->move(placed.topLeft());
}

}  // namespace

void fitOnScreen(QWidget* window) {
    const QRect room = screenRoomOf(window);
    if (room.isEmpty()) return;
    if (const Qt::WindowStates state = window->windowState(); state.testFlag(Qt::WindowMaximized)) {
        window->setGeometry(room);
        window->setWindowState(state);
        return;
    }
    const QSize size = window->size().boundedTo(room.size());
    if (size != window->size()) window->resize(size);
    // A window not placed by its code is centred on the window it belongs to, else on the screen.
    const QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : QApplication::activeWindow();
    const QRect over = owner && owner != window && owner->isVisible() ? owner->geometry() : room;
    const QRect placed = keptInside(
        QRect(window->testAttribute(Qt::WA_Moved) ? window->pos() : over.center() - QPoint(size.width(), size.height()) / 2,
              window->size()),
        room);
    window->move(placed.topLeft());
    QTimer::singleShot(0, window, [window] { keepOnScreen(window); });
}

void fitStartingSize(QWidget* window) {
    fitContent(window);
    fitTitle(window);
    fitOnScreen(window);
}

void fitInArea(QMdiSubWindow* frame, QWidget* window) {
    QMdiArea* area = frame->mdiArea();
    if (!area) return;
    const QSize room = area->viewport()->size();
    // The frame's title and borders: what it asks for beyond what its window asks for.
    const QSize extra = (frame->sizeHint() - window->sizeHint()).expandedTo(QSize(0, 0));
    fitContent(window, room.width() - extra.width());
    fitTitle(window);
    const QSize wanted = (window->size().expandedTo(window->minimumSizeHint()) + extra).boundedTo(room);
    if (wanted != frame->size()) frame->resize(wanted);
    const QRect placed = keptInside(frame->geometry(), QRect(QPoint(0, 0), room));
    if (placed.topLeft() != frame->pos()) frame->move(placed.topLeft());
}

void fitTitle(QWidget* window) {
    // Most window managers draw titles in a bold face.
    constexpr int kFrameButtons = 130;
    QFont font = window->font();
    font.setBold(true);
    const int needed = QFontMetrics(font).horizontalAdvance(window->windowTitle()) + kFrameButtons;
    if (window->width() < needed) window->resize(needed, window->height());
}

void childWindowKeys(QWidget* window) { window->installEventFilter(new ChildKeysFilter(window)); }

void escapeClicks(QWidget* window, QAbstractButton* button) { window->installEventFilter(new EscapeFilter(window, button)); }

QMdiSubWindow* fixChildFrame(QWidget* window, const QMdiSubWindow* known, std::function<void()> onActivate) {
    auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    if (!sub || sub == known) return nullptr;
    sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                        Qt::WindowCloseButtonHint);
    QObject::connect(sub, &QMdiSubWindow::windowStateChanged, window, [onActivate](Qt::WindowStates before, Qt::WindowStates now) {
        if (now.testFlag(Qt::WindowActive) && !before.testFlag(Qt::WindowActive)) onActivate();
    });
    // The workspace activates a new frame before its window is first shown, so that first
    // activation has already passed: it runs once the window has taken its frame and the
    // workspace has placed it.
    if (sub->windowState().testFlag(Qt::WindowActive)) QTimer::singleShot(0, window, onActivate);
    return sub;
}

}  // namespace ui
