#include "platform/ui/WindowManners.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMargins>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <climits>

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
// or labels underlines works that control, before the main window's menu of the same letter
// and before the control that has the focus (a text box would type the letter); a letter that
// only a greyed control underlines does nothing at all. Escape that no control took closes the
// window (unless the window gave Escape a button).
// It watches the application's events, since a control inside the window takes its keys before
// they travel up to the window; it ends with the window.
class ChildKeysFilter : public QObject {
public:
    explicit ChildKeysFilter(QWidget* window) : QObject(window), window_(window) { qApp->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            // Only the Escape that reached the window itself.
            if (watched != window_ || event->type() != QEvent::KeyPress || escapeHasButton()) return false;
            if (auto* frame = qobject_cast<QMdiSubWindow*>(window_->parentWidget())) frame->close();
            else window_->close();
            return true;
        }
        if (key->modifiers() != Qt::AltModifier || key->key() < Qt::Key_A || key->key() > Qt::Key_Z) return false;
        // A key for the window or a control of it, not for a window of its own that it opened.
        auto* receiver = qobject_cast<QWidget*>(watched);
        if (!receiver || !window_->isAncestorOf(receiver)) return false;
        bool greyed = false;
        QWidget* control = underlined(QKeySequence(Qt::ALT | Qt::Key(key->key())), &greyed);
        if (!control && !greyed) return false;
        event->accept();
        if (control && event->type() == QEvent::KeyPress) {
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

    // The visible, enabled button or buddied label whose caption underlines the letter;
    // greyed: a visible one that is greyed underlines it.
    QWidget* underlined(const QKeySequence& keys, bool* greyed) const {
        for (QWidget* w : window_->findChildren<QWidget*>()) {
            if (!w->isVisible()) continue;
            QString caption;
            if (auto* button = qobject_cast<QAbstractButton*>(w)) caption = button->text();
            else if (auto* label = qobject_cast<QLabel*>(w); label && label->buddy()) caption = label->text();
            if (caption.isEmpty() || QKeySequence::mnemonic(caption) != keys) continue;
            if (w->isEnabled()) return w;
            *greyed = true;
        }
        return nullptr;
    }

    QWidget* window_;
};

bool isPlainEnter(const QKeyEvent* key) {
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// The inline completion of an editable list or a box: it offers the rest of an entry in the
// box, and Enter then completes the entry, which Qt keeps from the window.
bool completesInline(const QObject* control) {
    const QLineEdit* edit = qobject_cast<const QLineEdit*>(control);
    if (const auto* list = qobject_cast<const QComboBox*>(control)) edit = list->lineEdit();
    return edit && edit->completer() && edit->completer()->completionMode() == QCompleter::InlineCompletion;
}

// Sees the Enter that no control inside the window took for itself, as it travels up to the
// window; and the Enter in an inline-completing list or box, which completes the entry there
// and runs the button too, so that one Enter does both.
class DefaultButtonFilter : public QObject {
public:
    DefaultButtonFilter(QWidget* window, QPushButton* button) : QObject(window), window_(window), button_(button) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Show) watchCompletingControls();
        if (event->type() != QEvent::KeyPress || !isPlainEnter(static_cast<QKeyEvent*>(event))) return QObject::eventFilter(watched, event);
        if (watched != window_) return completeAndClick(watched, static_cast<QKeyEvent*>(event));
        reachedWindow_ = true;
        return click();
    }

private:
    bool click() {
        if (!button_ || !button_->isEnabled() || !button_->isVisible()) return false;
        auto* focused = qobject_cast<QPushButton*>(window_->focusWidget());
        if (focused && focused->isEnabled() && focused->isVisible()) focused->click();
        else button_->click();
        return true;
    }

    void watchCompletingControls() {
        for (QWidget* w : window_->findChildren<QWidget*>())
            if (completesInline(w)) w->installEventFilter(this);
    }

    // The control takes the key first, as it would have; the button runs unless the key went
    // on to the window, which ran it then.
    bool completeAndClick(QObject* control, const QKeyEvent* key) {
        if (passing_ || !completesInline(control)) return false;
        QPointer<QObject> alive(control);
        QKeyEvent again(key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(), key->count());
        reachedWindow_ = false;
        passing_ = true;
        QCoreApplication::sendEvent(control, &again);
        passing_ = false;
        if (!reachedWindow_ && alive) click();
        return true;
    }

    QWidget* window_;
    QPointer<QPushButton> button_;
    bool passing_ = false;
    bool reachedWindow_ = false;
};

// Gives the control the focus as Tab does: its window draws the focus mark, and a box takes
// the focus ready to be typed over.
void focusAsTab(QWidget* control) {
    control->window()->setAttribute(Qt::WA_KeyboardFocusChange);
    control->setFocus(Qt::TabFocusReason);
}

// Waits for the window's first activation to give the control the focus. It comes before the
// workspace or the application gives the focus to the window's first control.
class OpeningFocus : public QObject {
public:
    OpeningFocus(QWidget* window, QWidget* control) : QObject(window), window_(window), control_(control) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_ || event->type() != QEvent::WindowActivate || !window_->isActiveWindow()) return false;
        window_->removeEventFilter(this);
        if (control_ && control_->isVisible() && control_->isEnabled()) focusAsTab(control_);
        deleteLater();
        return false;
    }

private:
    QWidget* window_;
    QPointer<QWidget> control_;
};

// The question a window's own Close asks, kept with the window.
class CloseQuestion : public QObject {
public:
    CloseQuestion(QWidget* window, std::function<bool()> mayClose) : QObject(window), mayClose_(std::move(mayClose)) {}
    bool ask() const { return !mayClose_ || mayClose_(); }

private:
    std::function<bool()> mayClose_;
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

// The title bar and borders the window manager puts around a window: what it has told, else
// what a usual one takes.
QMargins frameMarginsOf(const QWidget* window) {
    const QRect frame = window->frameGeometry(), inner = window->geometry();
    if (frame == inner) return QMargins(kBorder, kTitleBar, kBorder, kBorder);
    return QMargins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                    frame.bottom() - inner.bottom());
}

// Where the window's own area may lie: the screen's free area less its frame.
QRect screenRoomOf(const QWidget* window) {
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().marginsRemoved(frameMarginsOf(window)) : QRect();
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

// Puts the window's own area at `inner`. A window's position is its frame's, which the window
// manager draws above and left of the window's own area.
void moveInner(QWidget* window, const QRect& inner) {
    const QMargins frame = frameMarginsOf(window);
    window->move(inner.topLeft() - QPoint(frame.left(), frame.top()));
}

// The window's own area where its position puts it.
QRect innerRect(const QWidget* window) {
    const QMargins frame = frameMarginsOf(window);
    return QRect(window->pos() + QPoint(frame.left(), frame.top()), window->size());
}

// A window that grew while it opened comes back inside the screen.
void keepOnScreen(QWidget* window) {
    const QRect room = screenRoomOf(window);
    if (room.isEmpty() || window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) return;
    const QSize size = window->size().boundedTo(room.size());
    if (size != window->size()) window->resize(size);
    const QRect inner = innerRect(window);
    if (const QRect placed = keptInside(inner, room); placed != inner) moveInner(window, placed);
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
    const QRect inner = window->testAttribute(Qt::WA_Moved)
                            ? innerRect(window)
                            : QRect(over.center() - QPoint(size.width(), size.height()) / 2, size);
    moveInner(window, keptInside(inner, room));
    QTimer::singleShot(0, window, [window] { keepOnScreen(window); });
}

namespace {

// True when the item holds push buttons (or a button box) and nothing else that the user
// will see. *buttons tells whether it held any.
bool onlyButtons(QLayoutItem* item, const QWidget* window, bool* buttons) {
    if (QWidget* w = item->widget()) {
        if (qobject_cast<QPushButton*>(w) || qobject_cast<QDialogButtonBox*>(w)) {
            *buttons = true;
            return true;
        }
        return !w->isVisibleTo(window);
    }
    if (QLayout* l = item->layout()) {
        for (int i = 0; i < l->count(); ++i)
            if (!onlyButtons(l->itemAt(i), window, buttons)) return false;
        return true;
    }
    return item->spacerItem() != nullptr;
}

// What stays outside the scroll area, in view: a row (or column) of command buttons.
bool isButtonRow(QLayoutItem* item, const QWidget* window) {
    bool buttons = false;
    return onlyButtons(item, window, &buttons) && buttons;
}

QScrollArea* newBodyArea(QWidget* window, QWidget* body) {
    auto* area = new QScrollArea(window);
    area->setObjectName(QStringLiteral("scrollBody"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    // Tab passes through to the form's controls; the area follows the focus.
    area->setFocusPolicy(Qt::NoFocus);
    area->setWidget(body);
    return area;
}

// Moves every item of a box layout but its button rows into the body; the scroll area takes
// the place of the first item moved.
bool wrapBox(QWidget* window, QBoxLayout* layout) {
    auto* inner = new QBoxLayout(layout->direction());
    inner->setContentsMargins(0, 0, 0, 0);
    int at = -1;
    for (int i = 0; i < layout->count();) {
        QLayoutItem* item = layout->itemAt(i);
        if (isButtonRow(item, window)) {
            ++i;
            continue;
        }
        if (at < 0) at = i;
        const int stretch = layout->stretch(i);
        layout->takeAt(i);
        if (QLayout* l = item->layout()) {
            l->setParent(nullptr);
            inner->addLayout(l, stretch);
        } else if (QWidget* w = item->widget()) {
            inner->addWidget(w, stretch, item->alignment());
            delete item;
        } else {
            inner->addItem(item);
        }
    }
    if (at < 0) {
        delete inner;
        return false;
    }
    auto* body = new QWidget;
    body->setLayout(inner);
    layout->insertWidget(at, newBodyArea(window, body), 1);
    return true;
}

// As wrapBox for a grid: the body keeps each item's cell; button rows that share no row with
// the body stay in the window's grid, below or above the scroll area.
bool wrapGrid(QWidget* window, QGridLayout* layout) {
    struct Cell {
        QLayoutItem* item;
        int row, column, rows, columns;
        bool body;
    };
    QList<Cell> cells;
    int first = INT_MAX, last = -1;
    for (int i = 0; i < layout->count(); ++i) {
        Cell c{layout->itemAt(i), 0, 0, 1, 1, false};
        layout->getItemPosition(i, &c.row, &c.column, &c.rows, &c.columns);
        c.body = !isButtonRow(c.item, window);
        cells << c;
    }
    // A button that shares a row with the form scrolls with it.
    for (bool grew = true; grew;) {
        grew = false;
        for (Cell& c : cells) {
            if (c.body) {
                first = std::min(first, c.row);
                last = std::max(last, c.row + c.rows - 1);
            }
        }
        for (Cell& c : cells)
            if (!c.body && c.row <= last && c.row + c.rows - 1 >= first && isButtonRow(c.item, window)) c.body = grew = true;
    }
    if (last < 0) return false;
    auto* inner = new QGridLayout;
    inner->setContentsMargins(0, 0, 0, 0);
    for (int c = 0; c < layout->columnCount(); ++c) inner->setColumnStretch(c, layout->columnStretch(c));
    for (int r = 0; r < layout->rowCount(); ++r) inner->setRowStretch(r, layout->rowStretch(r));
    for (const Cell& c : cells) {
        if (!c.body) continue;
        layout->removeItem(c.item);
        if (QLayout* l = c.item->layout()) {
            l->setParent(nullptr);
            inner->addLayout(l, c.row, c.column, c.rows, c.columns, c.item->alignment());
        } else if (QWidget* w = c.item->widget()) {
            inner->addWidget(w, c.row, c.column, c.rows, c.columns, c.item->alignment());
            delete c.item;
        } else {
            inner->addItem(c.item, c.row, c.column, c.rows, c.columns, c.item->alignment());
        }
    }
    for (int r = 0; r < layout->rowCount(); ++r) layout->setRowStretch(r, 0);
    auto* body = new QWidget;
    body->setLayout(inner);
    layout->addWidget(newBodyArea(window, body), first, 0, 1, std::max(1, layout->columnCount()));
    layout->setRowStretch(first, 1);
    return true;
}

// The controls of the window that Tab stops at, shown or not, in the order of the window's
// focus chain (with `taking` Qt::StrongFocus: those a click focuses too). A control that stands
// in for the widget around it (its focus proxy), or that the widget around it stands in for,
// is reached as that widget.
QList<QPointer<QWidget>> tabStops(QWidget* window, Qt::FocusPolicy taking = Qt::TabFocus) {
    const auto deepestProxy = [](QWidget* w) {
        while (w->focusProxy()) w = w->focusProxy();
        return w;
    };
    QList<QPointer<QWidget>> stops;
    QWidget* w = window->nextInFocusChain();
    for (int n = 0; w && w != window && n < 100000; w = w->nextInFocusChain(), ++n) {
        if (!window->isAncestorOf(w)) continue;
        QWidget* proxy = deepestProxy(w);
        if (!(proxy->focusPolicy() & taking) || (proxy != w && proxy->isAncestorOf(w))) continue;
        bool standsIn = false;
        for (QWidget* p = w->parentWidget(); p && p != window && !standsIn; p = p->parentWidget()) standsIn = deepestProxy(p) == w;
        if (!standsIn) stops << w;
    }
    return stops;
}

// Moving a control into another widget puts it at the end of the window's focus chain, in
// the order of the moves: gives the controls back the Tab order they had before. Meanwhile
// the window itself takes Tab, so that the first control is put right after it and no pair
// passes for one already in order by going round the window.
void keepTabOrder(QWidget* window, const QList<QPointer<QWidget>>& before, Qt::FocusPolicy taking = Qt::TabFocus) {
    if (before.isEmpty() || tabStops(window, taking) == before) return;
    const Qt::FocusPolicy policy = window->focusPolicy();
    window->setFocusPolicy(Qt::TabFocus);
    QWidget* previous = window;
    for (QWidget* w : before) {
        if (!w) continue;
        QWidget::setTabOrder(previous, w);
        previous = w;
    }
    window->setFocusPolicy(policy);
}

}  // namespace

void scrollWhenTooLarge(QWidget* window, const QSize& room) {
    QLayout* layout = window->layout();
    if (!layout || room.isEmpty() || window->findChild<QScrollArea*>(QStringLiteral("scrollBody"), Qt::FindDirectChildrenOnly)) return;
    layout->activate();
    const QSize least = window->minimumSizeHint().expandedTo(window->minimumSize());
    if (least.width() <= room.width() && least.height() <= room.height()) return;
    const QSize wanted = (window->testAttribute(Qt::WA_Resized) ? window->size() : window->sizeHint()).expandedTo(least);
    const QList<QPointer<QWidget>> tabOrder = tabStops(window);
    bool wrapped = false;
    if (auto* box = qobject_cast<QBoxLayout*>(layout)) wrapped = wrapBox(window, box);
    else if (auto* grid = qobject_cast<QGridLayout*>(layout)) wrapped = wrapGrid(window, grid);
    if (!wrapped) return;
    keepTabOrder(window, tabOrder);
    // A window held at its layout's size may now be smaller than its form.
    if (layout->sizeConstraint() == QLayout::SetFixedSize || layout->sizeConstraint() == QLayout::SetMinimumSize)
        layout->setSizeConstraint(QLayout::SetDefaultConstraint);
    window->setMinimumSize(window->minimumSize().boundedTo(room));
    window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    layout->activate();
    // As wide as the form and its scroll bar, as tall as the room allows.
    const int bar = window->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    window->resize(QSize(wanted.width() + bar, wanted.height()).boundedTo(room));
}

void tabFirst(QWidget* window, QWidget* part) {
    // Every control that takes the focus keeps its place: an option that Tab passes by while
    // another of its group is chosen is reached again once the user chooses it.
    QList<QPointer<QWidget>> first, rest;
    for (const QPointer<QWidget>& w : tabStops(window, Qt::StrongFocus)) (part->isAncestorOf(w) ? first : rest) << w;
    keepTabOrder(window, first + rest, Qt::StrongFocus);
}

namespace {

// Lets Tab stop only at the chosen option of each group of options under `box`.
void tabToChosenOption(QWidget* box) {
    const QList<QRadioButton*> group = box->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
    const bool chosen = std::any_of(group.begin(), group.end(), [](QRadioButton* o) { return o->autoExclusive() && o->isChecked(); });
    for (QRadioButton* option : group) {
        if (!option->autoExclusive()) continue;
        const Qt::FocusPolicy policy = option->focusPolicy();
        const bool stop = !chosen || option->isChecked();
        option->setFocusPolicy(stop ? Qt::FocusPolicy(policy | Qt::TabFocus) : Qt::FocusPolicy(policy & ~Qt::TabFocus));
    }
}

}  // namespace

void tabToChosenOptions(QWidget* window) {
    QSet<QWidget*> boxes;
    for (QRadioButton* option : window->findChildren<QRadioButton*>())
        if (option->autoExclusive() && option->parentWidget()) boxes.insert(option->parentWidget());
    static const char* const kFollowed = "tessaryTabFollowsChoice";
    for (QWidget* box : boxes) {
        tabToChosenOption(box);
        if (box->property(kFollowed).toBool()) continue;
        box->setProperty(kFollowed, true);
        // A choice the user makes moves the group's Tab stop along with it.
        for (QRadioButton* option : box->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
            QObject::connect(option, &QAbstractButton::toggled, box, [box] { tabToChosenOption(box); });
    }
}

QWidget* firstTabStop(QWidget* window, QWidget* part) {
    for (QWidget* w : tabStops(window))
        if (w && part->isAncestorOf(w) && w->isVisibleTo(window) && w->isEnabled()) return w;
    return nullptr;
}

void focusOnOpen(QWidget* window, QWidget* control) {
    if (!control) return;
    if (window->isActiveWindow() && window->isVisible()) focusAsTab(control);
    else window->installEventFilter(new OpeningFocus(window, control));
}

void fitStartingSize(QWidget* window) {
    scrollWhenTooLarge(window, screenRoomOf(window).size());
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
    scrollWhenTooLarge(window, room - extra);
    fitContent(window, room.width() - extra.width());
    fitTitle(window);
    const QSize wanted = (window->size().expandedTo(window->minimumSizeHint()) + extra).boundedTo(room);
    if (wanted != frame->size()) frame->resize(wanted);
    const QRect placed = keptInside(frame->geometry(), QRect(QPoint(0, 0), room));
    if (placed.topLeft() != frame->pos()) frame->move(placed.topLeft());
}

int titleWidth(const QWidget* window) {
    // Most window managers draw titles in a bold face.
    constexpr int kFrameButtons = 130;
    QFont font = window->font();
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(window->windowTitle()) + kFrameButtons;
}

void fitTitle(QWidget* window) {
    const int needed = titleWidth(window);
    if (window->width() < needed) window->resize(needed, window->height());
}

void childWindowKeys(QWidget* window) { new ChildKeysFilter(window); }

void escapeClicks(QWidget* window, QAbstractButton* button) { window->installEventFilter(new EscapeFilter(window, button)); }

void setDefaultButton(QWidget* window, QPushButton* button) {
    button->setDefault(true);
    window->installEventFilter(new DefaultButtonFilter(window, button));
}

void setCloseQuestion(QWidget* window, std::function<bool()> mayClose) { new CloseQuestion(window, std::move(mayClose)); }

bool mayCloseWindow(QWidget* window) {
    for (QObject* c : window->children())
        if (auto* question = dynamic_cast<CloseQuestion*>(c); question && !question->ask()) return false;
    return true;
}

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
