#include "support/Drive.h"

#include <QApplication>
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
        QTest::keyClicks(le, text);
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

void settle() { QApplication::processEvents(); }

}  // namespace testsupport
