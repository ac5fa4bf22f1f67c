#include "components/BomOrderLine.h"

#include "common/OrderStages.h"
#include "orders/editor/OrderWorkingSet.h"
#include "orders/routing/RerouteOrder.h"
#include "platform/types/MoneyMath.h"

#include <QVariantHash>

namespace components {

namespace {

using data::Recordset;

// The fields that pass between the order rows and the working rows unchanged.
const QStringList& copiedFields() {
    static const QStringList names{
        QStringLiteral("BOMSeq"),      QStringLiteral("ProductIdentifier"), QStringLiteral("RevisionNumber"),
        QStringLiteral("ComponentId"), QStringLiteral("ComponentRev"),      QStringLiteral("Type"),
        QStringLiteral("Description"), QStringLiteral("NUV"),               QStringLiteral("Invoice"),
        QStringLiteral("Comments"),    QStringLiteral("OverridePrice"),     QStringLiteral("OrigPrice"),
        QStringLiteral("Cost"),        QStringLiteral("ExtCost")};
    return names;
}

QVariant valueOf(const Recordset& rows, int r, const QString& field) { return rows.valueAt(r, rows.fieldIndex(field)); }

// The order rows the working set becomes, with the line's SeqNo.
QList<QVariantHash> orderRowsOf(const BomTreeSet& set, qint32 seqNo) {
    QList<QVariantHash> out;
    const Recordset& rows = set.rows();
    for (int r = 0; r < rows.count(); ++r) {
        QVariantHash row;
        for (const QString& f : copiedFields()) row.insert(f, valueOf(rows, r, f));
        const QVariant quantity = valueOf(rows, r, QStringLiteral("Quantity"));
        const double qty = quantity.isNull() ? 0.0 : quantity.toDouble();
        const Money price = moneyOrZero(valueOf(rows, r, QStringLiteral("Price")));
        row.insert(QStringLiteral("SeqNo"), seqNo);
        row.insert(QStringLiteral("Quantity"), QVariant::fromValue(Money::fromDouble(qty)));
        row.insert(QStringLiteral("Price"), QVariant::fromValue(price));
        row.insert(QStringLiteral("ExtPrice"), QVariant::fromValue(price * qty));
        out << row;
    }
    return out;
}

// Positions `lines` on the line and returns true, or false when the order has no such line.
bool findLine(Recordset& lines, qint32 seqNo) {
    return lines.find([seqNo](const Recordset& r) { return r.value(QStringLiteral("SeqNo")).toInt() == seqNo; }, true);
}

// With automatic rerouting, a routed line whose price would change asks to cancel its
// shipment; false when the user says No.
bool shipmentAllows(orders::OrderWorkingSet& order, const OrderBomLine& line, Money total) {
    if (order.lines().isEmpty() || !IsAutoReroute(line.orderType)) return true;
    Recordset lines = order.lines().clone();
    if (!findLine(lines, line.seqNo)) return true;
    const int shipment = lines.value(QStringLiteral("ShipSeqNo")).toInt();
    if (shipment <= 0 || moneyOrZero(lines.value(QStringLiteral("Price"))) == total) return true;
    return ConfirmCancelShipment(shipment, order.lines());
}

void replaceLineRows(orders::OrderWorkingSet& order, qint32 seqNo, const QList<QVariantHash>& rows) {
    Recordset& bom = order.bomRows();
    for (int r = bom.count() - 1; r >= 0; --r) {
        if (valueOf(bom, r, QStringLiteral("SeqNo")).toInt() != seqNo) continue;
        bom.setPosition(r);
        bom.remove();
    }
    for (const QVariantHash& row : rows) {
        bom.addNew();
        for (auto it = row.begin(); it != row.end(); ++it) bom.setValue(it.key(), it.value());
        bom.update();
    }
}

}  // namespace

void loadOrderBom(BomTreeSet& set, const orders::OrderWorkingSet& order, qint32 seqNo) {
    set.clear();
    const Recordset& bom = order.bomRows();
    for (int r = 0; r < bom.count(); ++r) {
        if (valueOf(bom, r, QStringLiteral("SeqNo")).toInt() != seqNo) continue;
        QVariantHash row;
        for (const QString& f : copiedFields()) row.insert(f, valueOf(bom, r, f));
        const QVariant quantity = valueOf(bom, r, QStringLiteral("Quantity"));
        row.insert(QStringLiteral("Quantity"), quantity.isNull() ? QVariant() : QVariant(moneyOrZero(quantity).toDouble()));
        row.insert(QStringLiteral("Price"), valueOf(bom, r, QStringLiteral("Price")));
        set.append(row);
    }
}

bool saveOrderBom(BomTreeSet& set, orders::OrderWorkingSet& order, const OrderBomLine& line, Money* rolledUp) {
    const Money total = set.rollUpPrice(line.productId);
    if (rolledUp) *rolledUp = total;
    const QList<QVariantHash> rows = orderRowsOf(set, line.seqNo);
    orders::WorkingSetEdit edit(order);
    if (!shipmentAllows(order, line, total)) return false;
    replaceLineRows(order, line.seqNo, rows);
    Recordset lines = order.lines().clone();
    for (int r = 0; r < lines.count(); ++r) {
        if (valueOf(lines, r, QStringLiteral("SeqNo")).toInt() != line.seqNo) continue;
        lines.setPosition(r);
        lines.setValue(QStringLiteral("HasBOM"), !rows.isEmpty());
        const QVariant autoAttach = lines.value(QStringLiteral("AutoAttach"));
        if (!autoAttach.isNull() && !autoAttach.toBool()) lines.setValue(QStringLiteral("Price"), QVariant::fromValue(total));
        lines.update();
    }
    edit.commit();
    return true;
}

QString overlongCommentMessage(const BomTreeSet& set) {
    const Recordset& rows = set.rows();
    for (int r = 0; r < rows.count(); ++r) {
        const QString comment = valueOf(rows, r, QStringLiteral("Comments")).toString().trimmed();
        if (comment.size() > kOrderBomCommentWidth)
            return QStringLiteral("The comment of %1 has %2 characters; an order line's bill of materials holds at most %3. "
                                  "Please shorten it.")
                .arg(valueOf(rows, r, QStringLiteral("ComponentId")).toString().trimmed())
                .arg(comment.size())
                .arg(kOrderBomCommentWidth);
    }
    return QString();
}

QString orderSaveMessage(int number, const QString& description) {
    return QStringLiteral("The following error occurred while attemping to update the Order BOM.  \n\nError: %1: %2")
        .arg(number)
        .arg(description);
}

}  // namespace components
