#include "support/Drive.h"

#include "platform/controls/DataGrid.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>

namespace testsupport {

void click(QWidget* root, const QString& name) {
    auto* b = child<QAbstractButton>(root, name);
    if (!b) return;
    EXPECT_TRUE(b->isEnabled()) << name.toStdString() << " is disabled";
    if (!b->isEnabled()) return;
    b->click();
    settle();
}

namespace {
void sendFocus(QWidget* w, QEvent::Type type) {
    QFocusEvent e(type, Qt::TabFocusReason);
    QApplication::sendEvent(w, &e);
}
}  // namespace

void typeInto(QWidget* root, const QString& name, const QString& text) {
    QWidget* w = child<QWidget>(root, name);
    if (!w) return;
    sendFocus(w, QEvent::FocusIn);
    if (auto* le = qobject_cast<QLineEdit*>(w)) {
        le->selectAll();
        le->del();
        // A line end is no key typed into a one-line box (Enter leaves it): the rest is typed.
        QTest::keyClicks(le, QString(text).remove(QLatin1Char('\r')).remove(QLatin1Char('\n')));
    } else if (auto* pe = qobject_cast<QPlainTextEdit*>(w)) {
        pe->clear();
        QTest::keyClicks(pe, text);
    } else if (auto* te = qobject_cast<QTextEdit*>(w)) {
        te->clear();
        QTest::keyClicks(te, text);
    } else {
        QTest::keyClicks(w, text);
    }
    sendFocus(w, QEvent::FocusOut);
    settle();
}

void leave(QWidget* root, const QString& name) {
    QWidget* w = child<QWidget>(root, name);
    if (!w) return;
    sendFocus(w, QEvent::FocusIn);
    sendFocus(w, QEvent::FocusOut);
    settle();
}

bool typeIntoCell(QAbstractItemView* grid, int row, int column, const QString& text) {
    const QModelIndex cell = grid->model()->index(row, column);
    grid->setCurrentIndex(cell);
    grid->edit(cell);
    auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(cell));
    if (!editor) return false;
    editor->setText(text);
    QAbstractItemDelegate* delegate = grid->itemDelegateForColumn(column);
    if (!delegate) delegate = grid->itemDelegate();
    emit delegate->commitData(editor);
    emit delegate->closeEditor(editor);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    settle();
    return true;
}

void settle() { QApplication::processEvents(); }

QString shownCell(controls::DataGrid* grid, int row, const QString& field) {
    return grid->model()->index(grid->gridModel()->headRows() + row, grid->columnOf(field)).data(Qt::DisplayRole).toString();
}

}  // namespace testsupport
