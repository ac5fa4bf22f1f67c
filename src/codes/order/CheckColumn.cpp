#include "codes/order/CheckColumn.h"

#include <QApplication>
#include <QLocale>
#include <QPainter>
#include <QStyle>

namespace codes::order {

bool CheckColumnDelegate::isTicked(const QString& text) {
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || t.compare(QLatin1String("Yes"), Qt::CaseInsensitive) == 0)
        return true;
    bool number = false;
    const double d = t.toDouble(&number);
    return number && d != 0;
}

void CheckColumnDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QString text = cell.text;
    cell.text.clear();
    QStyle* style = cell.widget ? cell.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, cell.widget);
    if (text.trimmed().isEmpty()) return;  // no value: no box
    QStyleOptionButton box;
    box.state = QStyle::State_Enabled | (isTicked(text) ? QStyle::State_On : QStyle::State_Off);
    const QRect r = style->subElementRect(QStyle::SE_CheckBoxIndicator, &box, cell.widget);
    box.rect = QRect(option.rect.center() - QPoint(r.width() / 2, r.height() / 2), r.size());
    style->drawControl(QStyle::CE_CheckBox, &box, painter, cell.widget);
}

QString YesNoColumnDelegate::displayText(const QVariant& value, const QLocale&) const {
    const QString text = value.toString();
    if (text.trimmed().isEmpty()) return QString();
    return CheckColumnDelegate::isTicked(text) ? QStringLiteral("Yes") : QStringLiteral("No");
}

}  // namespace codes::order
