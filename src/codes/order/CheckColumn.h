#pragma once
// Grid columns of yes/no fields.

// A grid column that shows a yes/no field as a check box (ticked for True), read-only.

#include <QStyledItemDelegate>

namespace codes::order {

class CheckColumnDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override { return nullptr; }

    // Whether a cell's text stands for a ticked box ("True", or a number other than 0).
    static bool isTicked(const QString& text);
};

// A grid column that shows a yes/no field as "Yes" or "No".
class YesNoColumnDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& value, const QLocale& locale) const override;
};

}  // namespace codes::order
