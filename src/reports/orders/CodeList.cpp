#include "reports/orders/CodeList.h"

#include "platform/data/Connections.h"

#include <QHeaderView>
#include <QWidget>

namespace reports::orders {

CodeList::CodeList(bool showCode, QWidget* parent) : QTreeWidget(parent), showCode_(showCode) {
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::MultiSelection);
    setAllColumnsShowFocus(true);
    if (showCode) setHeaderLabels({QStringLiteral("Code"), QStringLiteral("Description")});
    else setHeaderLabels({QStringLiteral("Description")});
    header()->setStretchLastSection(true);
    setMinimumHeight(120);
    connect(this, &QTreeWidget::itemSelectionChanged, this, &CodeList::selectionMoved);
}

void CodeList::setRows(const QList<QPair<QString, QString>>& rows) {
    clear();
    order_.clear();
    for (const auto& [code, description] : rows) {
        auto* item = new QTreeWidgetItem(this);
        item->setData(0, Qt::UserRole, code);
        if (showCode_) {
            item->setText(0, code);
            item->setText(1, description);
        } else {
            item->setText(0, description);
        }
    }
    if (showCode_) resizeColumnToContents(0);
}

QString CodeList::codeAt(int row) const {
    const QTreeWidgetItem* item = topLevelItem(row);
    return item ? item->data(0, Qt::UserRole).toString() : QString();
}

QString CodeList::descriptionOf(const QString& code) const {
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (codeAt(i) == code) return topLevelItem(i)->text(showCode_ ? 1 : 0);
    return QString();
}

bool CodeList::selectCode(const QString& code) {
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (codeAt(i).compare(code, Qt::CaseInsensitive) == 0) {
            setCurrentItem(topLevelItem(i), 0, QItemSelectionModel::Select | QItemSelectionModel::Rows);
            return true;
        }
    return false;
}

void CodeList::selectionMoved() {
    QStringList now;
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (topLevelItem(i)->isSelected()) now << codeAt(i);
    QStringList kept;
    for (const QString& c : order_)
        if (now.contains(c)) kept << c;
    for (const QString& c : now)
        if (!kept.contains(c)) kept << c;
    order_ = kept;
}

namespace {

QList<QPair<QString, QString>> pairs(const QString& sql, const CustomerKey& key) {
    const data::Recordset rs =
        data::OpenReadOnlyRecordset(sql, QString(), key.values());
    QList<QPair<QString, QString>> rows;
    for (int r = 0; r < rs.count(); ++r)
        rows.append({rs.valueAt(r, 0).toString().trimmed(), rs.valueAt(r, 1).toString().trimmed()});
    return rows;
}

}  // namespace

QList<QPair<QString, QString>> orderTypeRows(const CustomerKey& key, bool byDescription) {
    return pairs(QStringLiteral("SELECT \"OrdTyp\", \"Description\" FROM \"Order Types\" WHERE ") + CustomerKey::where() +
                     QStringLiteral(" ORDER BY ") +
                     (byDescription ? QStringLiteral("\"Description\" NULLS LAST, \"OrdTyp\"") : QStringLiteral("\"OrdTyp\"")),
                 key);
}

QList<QPair<QString, QString>> statusStageRows(const CustomerKey& key) {
    return pairs(QStringLiteral("SELECT \"Stage\", \"Description\" FROM \"Status Definitions\" WHERE ") + CustomerKey::where() +
                     QStringLiteral(" ORDER BY \"Stage\""),
                 key);
}

}  // namespace reports::orders
