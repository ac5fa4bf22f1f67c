#include "support/HostileNumbers.h"

#include "platform/controls/BoundInputs.h"
#include "platform/controls/DataControl.h"
#include "platform/types/Money.h"
#include "platform/types/MoneyValue.h"
#include "platform/types/Values.h"
#include "support/Drive.h"
#include "support/ScriptedPrompter.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTest>
#include <limits>

namespace testsupport {

const QStringList& hostileNumbers() {
    // Then a blank or a currency sign inside a number, never part of it however a box's format
    // shows its amounts; last, a copied spreadsheet cell: the number with a blank, or with a
    // line end, after it.
    static const QStringList texts{
        QStringLiteral("2.5"),  QStringLiteral("12,50"),  QStringLiteral("abc"),     QStringLiteral("nan"),
        QStringLiteral("inf"),  QStringLiteral("1e20"),   QStringLiteral("1e3"),     QStringLiteral("2147483648"),
        QStringLiteral("-0"),   QStringLiteral("12 50"),  QStringLiteral("13 2"),    QStringLiteral("1$2"),
        QStringLiteral("$1 2"), QStringLiteral("12.50 "), QStringLiteral("12.50\n"), QStringLiteral(" 7\r\n")};
    return texts;
}

namespace {

void focus(QWidget* w, QEvent::Type type) {
    QFocusEvent e(type, Qt::TabFocusReason);
    QApplication::sendEvent(w, &e);
}

// Shown to the user, or on a page of a tab or stack that the user can turn to.
bool reachable(QWidget* box, QWidget* window) {
    for (QWidget* w = box; w && w != window; w = w->parentWidget())
        if (w->isHidden() && !qobject_cast<QStackedWidget*>(w->parentWidget())) return false;
    return true;
}

bool isNumberColumn(data::ColType t) {
    using data::ColType;
    return t == ColType::Int16 || t == ColType::Int32 || t == ColType::Int64 || t == ColType::Double || t == ColType::Money;
}

// The whole numbers a column of that kind holds.
std::pair<qlonglong, qlonglong> wholeRange(data::ColType t) {
    if (t == data::ColType::Int16) return {-32768, 32767};
    if (t == data::ColType::Int32) return {-2147483648LL, 2147483647LL};
    return {std::numeric_limits<qlonglong>::min(), std::numeric_limits<qlonglong>::max()};
}

// Checks that `stored` is exactly the number `shown` (digits, sign and point only) in a
// column of kind `type`; `percent` divides it by 100 first.
void expectExactly(const QString& box, const QString& typed, const QString& shown, const QVariant& stored, data::ColType type,
                   bool percent) {
    const std::string where = box.toStdString() + " <- " + typed.toStdString() + " (shows " + shown.toStdString() + ")";
    static const QRegularExpression plain(QStringLiteral("^-?[0-9]*\\.?[0-9]*$"));
    ASSERT_TRUE(plain.match(shown).hasMatch()) << where << ": taken although it is no plain number";
    if (type == data::ColType::Money) {
        const std::optional<Money> m = Money::parse(shown);
        ASSERT_TRUE(m.has_value()) << where;
        const qsizetype point = shown.indexOf(QLatin1Char('.'));
        ASSERT_TRUE(point < 0 || shown.size() - point - 1 <= (percent ? 2 : 4)) << where << ": more places than stored";
        EXPECT_EQ(moneyOfValue(stored).raw(), percent ? m->raw() / 100 : m->raw()) << where;
        return;
    }
    if (type == data::ColType::Double) {
        EXPECT_EQ(stored.toDouble(), shown.toDouble()) << where;
        return;
    }
    bool ok = false;
    const qlonglong n = shown.toLongLong(&ok);
    ASSERT_TRUE(ok) << where << ": no whole number, yet taken";
    const auto [low, high] = wholeRange(type);
    ASSERT_TRUE(n >= low && n <= high) << where << ": outside the column, yet taken";
    EXPECT_EQ(stored.toLongLong(), n) << where;
}

}  // namespace

const QList<NumberWay>& numberWays() {
    static const QList<NumberWay> ways{NumberWay::Typed, NumberWay::Pasted, NumberWay::Dropped, NumberWay::Inserted};
    return ways;
}

const char* wayName(NumberWay way) {
    switch (way) {
        case NumberWay::Typed:
            return "typed";
        case NumberWay::Pasted:
            return "pasted";
        case NumberWay::Dropped:
            return "dropped";
        case NumberWay::Inserted:
            return "inserted";
    }
    return "?";
}

QString enterNumber(QLineEdit* box, const QString& text, NumberWay way) {
    const bool withFocus = way == NumberWay::Typed || way == NumberWay::Pasted;
    if (withFocus) {
        focus(box, QEvent::FocusIn);
        box->selectAll();
        box->del();
    } else {
        box->clear();
    }
    if (way == NumberWay::Typed) {
        // A line end is no key typed into a box (Enter leaves it): the rest is typed.
        QTest::keyClicks(box, QString(text).remove(QLatin1Char('\r')).remove(QLatin1Char('\n')));
    } else if (way == NumberWay::Pasted) {
        QGuiApplication::clipboard()->setText(text);
        box->paste();
    } else if (way == NumberWay::Dropped) {
        // As a drag from another program arrives: it enters the box, moves over it, drops.
        QMimeData mime;
        mime.setText(text);
        const QPoint at(1, box->height() / 2);
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &move);
        QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &drop);
    } else {
        box->insert(text);
    }
    // What the text made of the box, before the box was entered and left.
    const QString held = box->text();
    if (!withFocus) focus(box, QEvent::FocusIn);
    focus(box, QEvent::FocusOut);
    settle();
    return held;
}

QStringList expectNumberBoxesRefuseOrStoreExactly(QWidget* window) {
    QStringList met;
    for (QLineEdit* box : window->findChildren<QLineEdit*>()) {
        auto* binding = dynamic_cast<controls::FieldBinding*>(box);
        if (!binding || !binding->dataSource() || !binding->dataSource()->isOpen()) continue;
        if (!box->isEnabled() || box->isReadOnly() || !reachable(box, window)) continue;
        const data::ColType type = binding->fieldInfo().type;
        if (!isNumberColumn(type)) continue;
        controls::DataControl* dc = binding->dataSource();
        const QString field = binding->dataField();
        met << box->objectName();
        for (const NumberWay way : numberWays())
            for (const QString& typed : hostileNumbers()) {
                SCOPED_TRACE(box->objectName().toStdString() + " <- " + typed.toStdString() + " (" + wayName(way) + ")");
                const QString before = valueText(dc->value(field));
                prompter().reset();
                const QString shownWhileTyped = enterNumber(box, typed, way);
                const bool percent = box->text().contains(QLatin1Char('%'));
                // Keys are filtered as they are typed; a text that arrives whole (pasted,
                // dropped, inserted) reaches the reader whole, less the blanks and line ends
                // around it, and is never thrown away or cut by the box.
                if (way != NumberWay::Typed) EXPECT_EQ(shownWhileTyped.trimmed(), typed.trimmed()) << "the box did not take the text whole";
                if (!prompter().messages().isEmpty()) {
                    EXPECT_EQ(valueText(dc->value(field)), before) << "refused, yet its field changed";
                    continue;
                }
                // Taken: what the box took is what the user sees typed (the keys it let in),
                // less a currency or percent sign and blanks around it, never inside it.
                QString shown = shownWhileTyped.trimmed();
                shown.remove(QRegularExpression(QStringLiteral("^[$% ]+|[$% ]+$")));
                if (shown.isEmpty()) continue;  // no key of it was let in: nothing typed
                expectExactly(box->objectName(), typed, shown, dc->value(field), type, percent);
            }
        // Leave the box with a plain value so the window stays usable for the next box.
        prompter().reset();
        focus(box, QEvent::FocusIn);
        box->selectAll();
        box->del();
        QTest::keyClicks(box, QStringLiteral("1"));
        focus(box, QEvent::FocusOut);
        settle();
    }
    return met;
}

}  // namespace testsupport
