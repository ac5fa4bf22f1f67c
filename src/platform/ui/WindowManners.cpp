#include "platform/ui/WindowManners.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLayout>
#include <QMdiSubWindow>
#include <QHeaderView>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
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

void fitContent(QWidget* window) {
    // A window that set no size of its own starts from the size its layout asks for.
    if (!window->testAttribute(Qt::WA_Resized)) window->adjustSize();
    if (QLayout* layout = window->layout()) layout->activate();
    int wider = 0;
    for (const QTableView* table : window->findChildren<QTableView*>())
        if (table->isVisibleTo(window)) wider = std::max(wider, columnsWidth(table) - table->width());
    QSize wanted = window->size().expandedTo(window->minimumSizeHint());
    wanted.rwidth() = std::min(std::max(wanted.width(), window->width() + wider), std::max(window->width(), screenRoom(window)));
    if (wanted != window->size()) window->resize(wanted);
}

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
