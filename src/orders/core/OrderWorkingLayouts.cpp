#include "orders/core/OrderWorkingLayouts.h"

#include "database/OrderColumns.h"
#include "platform/controls/WorkField.h"
#include "platform/data/Connection.h"
#include "platform/data/DbError.h"
#include "platform/types/CustomerKey.h"

namespace orders::core {

using data::ColType;
using data::FieldInfo;
using data::workingLayout;

namespace {

const QString kHeader = QStringLiteral("Order Header");

// The rates of the header shown as percentages; they come with a stored order and are
// never written.
const QStringList& percentColumns() {
    static const QStringList columns = {QStringLiteral("DiscPercent"), QStringLiteral("ItmVolDisc_Perc"),
                                        QStringLiteral("CurDiscPercent"), QStringLiteral("CurItmVolDisc_Perc")};
    return columns;
}

QStringList headerTableColumns() {
    QStringList names = database::customerKeyAnd({QStringLiteral("OrderId")});
    for (const data::Column& c : database::orderHeaderValueColumns()) names << c.name;
    names << QStringLiteral("nOrderId") << QStringLiteral("LastTimestamp");
    return names;
}

}  // namespace

QList<FieldInfo> headerWorkingLayout() {
    QList<FieldInfo> fields = workingLayout(kHeader, headerTableColumns());
    for (const QString& c : percentColumns()) fields << controls::workField(c + QStringLiteral("Display"), ColType::Double);
    return fields;
}

// The line grid's order: DistBilledDate before PrintBilledDate, Location and OHQty (shown
// only) after TabDist, the row version before DistributionLocationID.
QList<FieldInfo> lineWorkingLayout() {
    QStringList names;
    for (const data::Column& c : database::orderDetailValueColumns()) {
        if (c.name == QLatin1String("DistBilledDate")) continue;
        if (c.name == QLatin1String("PrintBilledDate")) names << QStringLiteral("DistBilledDate");
        if (c.name == QLatin1String("DistributionLocationID")) names << QStringLiteral("LastTimestamp");
        names << c.name;
    }
    QList<FieldInfo> fields = workingLayout(QStringLiteral("Order Detail"), names);
    const int after = names.indexOf(QStringLiteral("TabDist")) + 1;
    fields.insert(after, controls::workField(QStringLiteral("OHQty"), ColType::Int32));
    fields.insert(after, controls::workField(QStringLiteral("Location"), ColType::Text, 30));
    return fields;
}

QList<FieldInfo> boxWorkingLayout() {
    return workingLayout(QStringLiteral("Order Shipping Detail"),
                         {QStringLiteral("BoxId"), QStringLiteral("ShipSeqNo"), QStringLiteral("Weight"),
                          QStringLiteral("TrackingNo"), QStringLiteral("Courier"), QStringLiteral("ShipCharge"),
                          QStringLiteral("AccountNumber"), QStringLiteral("TrackingEnd"), QStringLiteral("Qty"),
                          QStringLiteral("MSN"), QStringLiteral("ShipDate"), QStringLiteral("ShipTime"),
                          QStringLiteral("RatedCharge"), QStringLiteral("LastTimestamp")});
}

QList<FieldInfo> bomWorkingLayout() {
    return workingLayout(
        QStringLiteral("Qv Customer Product Detail"),
        {QStringLiteral("SeqNo"), QStringLiteral("BOMSeq"), QStringLiteral("ProductIdentifier"),
         QStringLiteral("RevisionNumber"), QStringLiteral("ComponentId"), QStringLiteral("ComponentRev"),
         QStringLiteral("Type"), QStringLiteral("Description"), QStringLiteral("NUV"), QStringLiteral("Invoice"),
         QStringLiteral("Quantity"), QStringLiteral("Price"), QStringLiteral("ExtPrice"), QStringLiteral("Cost"),
         QStringLiteral("ExtCost"), QStringLiteral("Comments"), QStringLiteral("OverridePrice"),
         QStringLiteral("OrigPrice")});
}

QList<FieldInfo> modHistoryWorkingLayout() {
    return workingLayout(QStringLiteral("Order Modify History"),
                         {QStringLiteral("SeqNo"), QStringLiteral("cDateTime"), QStringLiteral("ModifyDte"),
                          QStringLiteral("ReasonId"), QStringLiteral("Comments")});
}

// The status history table keeps the date and time as StatusDte and StatusTi; the working
// copy names them as the line-status writes pass them.
QList<FieldInfo> lineStatHistoryWorkingLayout() {
    const QString table = QStringLiteral("Order Status History");
    QList<FieldInfo> fields = workingLayout(table, {QStringLiteral("SeqNo"), QStringLiteral("OldStatus")});
    QList<FieldInfo> when = workingLayout(table, {QStringLiteral("StatusDte"), QStringLiteral("StatusTi")});
    when[0].name = QStringLiteral("StatusDate");
    when[1].name = QStringLiteral("StatusTime");
    return fields + when + workingLayout(table, {QStringLiteral("NewStatus")});
}

const QStringList& copiedHeaderColumns() {
    static const QStringList columns = {
        QStringLiteral("ReqFirst"), QStringLiteral("ReqInit"), QStringLiteral("ReqLast"), QStringLiteral("OrdTyp"),
        QStringLiteral("ShName1"),  QStringLiteral("ShName2"), QStringLiteral("ShAddr1"), QStringLiteral("ShAddr2"),
        QStringLiteral("ShAddr3"),  QStringLiteral("ShCity"),  QStringLiteral("ShStprov"), QStringLiteral("ShPostal"),
        QStringLiteral("ShCtry"),   QStringLiteral("ShPhone"), QStringLiteral("ShFax"),   QStringLiteral("ShipMeth"),
        QStringLiteral("Email")};
    return columns;
}

data::Recordset selectStoredHeader(data::Connection& connection, const CustomerKey& customer, qint32 orderId) {
    QStringList select;
    for (const QString& c : headerTableColumns()) select << data::q(c);
    for (const QString& c : percentColumns())
        select << QStringLiteral("%1 * 100 AS %2").arg(data::q(c), data::q(c + QStringLiteral("Display")));
    data::Recordset rows = connection.select(
        (QStringLiteral("SELECT %1 FROM %2 WHERE ") + CustomerKey::where() + QStringLiteral(" "
                       "AND \"OrderId\" = ?"))
            .arg(select.join(QStringLiteral(", ")), data::q(kHeader)),
        customer.values() << orderId, QString(), true);
    if (rows.isEmpty())
        throw data::DbError(data::ErrorKind::NoCurrentRecord,
                            QStringLiteral("Order %1 of %2 was not found.").arg(orderId).arg(customer.display()));
    rows.moveFirst();
    return rows;
}

}  // namespace orders::core
