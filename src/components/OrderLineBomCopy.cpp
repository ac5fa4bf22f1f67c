#include "components/OrderLineBomCopy.h"

#include "components/BomWorkingSet.h"

#include "orders/core/OrderWorkingSet.h"
#include "platform/types/MoneyMath.h"
#include "platform/types/MoneyValue.h"

#include <QList>
#include <QVariantHash>

namespace components {

namespace {

bool onLine(const data::Recordset& rows, qint32 seqNo) { return rows.value(QStringLiteral("SeqNo")).toInt() == seqNo; }

}  // namespace

void copyOrderLineBomToWorking(const orders::core::OrderWorkingSet& set, qint32 seqNo, data::Recordset& lines) {
    lines.clearRows();
    data::Recordset rows = set.bomRows().clone();
    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
        if (!onLine(rows, seqNo)) continue;
        QVariantHash row;
        for (const data::FieldInfo& f : bomWorkingFields())
            if (rows.hasField(f.name)) row.insert(f.name, rows.value(f.name));
        if (row.contains(QStringLiteral("Quantity")))
            row.insert(QStringLiteral("Quantity"), moneyOfValue(row.value(QStringLiteral("Quantity"))).toDouble());
        appendBomRow(lines, row);
    }
    if (!lines.isEmpty()) lines.moveFirst();
}

int copyWorkingToOrderLineBom(orders::core::OrderWorkingSet& set, qint32 seqNo, const data::Recordset& lines, bool setHasBom) {
    // The new rows first, from a cursor of their own.
    QList<QVariantHash> fresh;
    data::Recordset walk = lines.clone();
    for (walk.moveFirst(); !walk.eof(); walk.moveNext()) {
        QVariantHash row = bomRowValues(walk);
        row.remove(QStringLiteral("KeyNo"));
        const Money price = moneyOfValue(row.value(QStringLiteral("Price")));
        const Money quantity = moneyOfValue(row.value(QStringLiteral("Quantity")));
        row.insert(QStringLiteral("Price"), QVariant::fromValue(price));
        row.insert(QStringLiteral("Quantity"), QVariant::fromValue(quantity));
        row.insert(QStringLiteral("ExtPrice"), QVariant::fromValue(exactProduct(price, quantity)));
        fresh << row;
    }
    swapOrderLineBomRows(set, seqNo, fresh, setHasBom);
    return static_cast<int>(fresh.size());
}

void swapOrderLineBomRows(orders::core::OrderWorkingSet& set, qint32 seqNo, const QList<QVariantHash>& fresh, bool setHasBom) {
    orders::core::WorkingSetEdit edit(set);
    data::Recordset& rows = set.bomRows();
    rows.moveFirst();
    while (!rows.eof()) {
        if (onLine(rows, seqNo))
            rows.remove();
        else
            rows.moveNext();
    }
    for (const QVariantHash& values : fresh) {
        rows.addNew();
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            if (rows.hasField(it.key())) rows.setValue(it.key(), it.value());
        rows.setValue(QStringLiteral("SeqNo"), seqNo);
        rows.update();
    }
    if (setHasBom) {
        data::Recordset& orderLines = set.lines();
        const int keep = orderLines.position();
        for (orderLines.moveFirst(); !orderLines.eof(); orderLines.moveNext())
            if (onLine(orderLines, seqNo)) orders::core::setField(orderLines, QStringLiteral("HasBOM"), !fresh.isEmpty());
        if (keep >= 0) orderLines.setPosition(keep);
    }
    edit.commit();
}

}  // namespace components
