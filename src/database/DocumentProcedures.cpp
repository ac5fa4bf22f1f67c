// The procedures of the order documents: the ship sequence of an order and those of its
// distribution locations, the lists left to print and their print-date stamps, the order's
// printed mark once none is left, the rush test,
// the ids of the call-out sheets' products, the lines and products that get call-out
// sheets, the order's shipments and the box-label heading.

#include "database/OrderColumns.h"
#include "database/OrderLock.h"
#include "database/OrderProcedureSupport.h"
#include "database/PrintedMark.h"
#include "database/ShipmentScanCode.h"
#include "platform/data/Dialect.h"
#include "platform/data/Procedures.h"
#include "platform/data/Transaction.h"
#include "platform/types/CustomerKey.h"

#include <QDateTime>
#include <QRandomGenerator>

namespace {

using namespace data;
using database::customerKeyInputs;
using database::customerKeyParams;
using database::orderKeyInputs;

const QString kDocumentKeyAndOrder = CustomerKey::where() + QStringLiteral(" AND \"OrderId\" = ?");
// Lines routed from stock that belong to no ship sequence yet.
const QString kReadyLine = QStringLiteral(" AND \"Status\" = 'STK' AND COALESCE(\"ShipSeqNo\", 0) = 0");

QList<ProcParam> documentKeyAndOrder(const QString& orderParam = QStringLiteral("@pOrderId")) {
    return customerKeyParams() << in(orderParam, ColType::Int32);
}

int lastShipSeqNo(Connection& db, const QVariantList& keyOrder) {
    const QVariant header = db.scalar(
        QStringLiteral("SELECT \"LastShipSeqNo\" FROM \"Order Header\" WHERE ") + kDocumentKeyAndOrder, keyOrder);
    const QVariant lines = db.scalar(
        QStringLiteral("SELECT MAX(\"ShipSeqNo\") FROM \"Order Detail\" WHERE ") + kDocumentKeyAndOrder, keyOrder);
    return std::max(header.toInt(), lines.toInt());
}

// A new ship sequence for the order's lines that are ready and ship from no distribution
// location (@pShipSeqNo; 0 when there are none), then one for each distribution location
// whose ready lines routing has not grouped yet. Runs in the caller's transaction.
void processOrder(ProcContext& ctx) {
    Connection& db = ctx.db();
    const QVariantList keyOrder = orderKeyInputs(ctx);
    Transaction whole(db);  // joins the caller's transaction when one is open
    database::lockOrderHeader(db, keyOrder);
    const int first = lastShipSeqNo(db, keyOrder) + 1;
    int next = first;
    int own = 0;
    const QString assign = QStringLiteral("UPDATE \"Order Detail\" SET \"ShipSeqNo\" = ? WHERE ") + kDocumentKeyAndOrder + kReadyLine;
    if (db.exec(assign + QStringLiteral(" AND COALESCE(\"DistributionLocationID\", 0) = 0"), QVariantList{next} + keyOrder)
            .rowsAffected > 0)
        own = next++;
    const Recordset locations = db.select(
        QStringLiteral("SELECT DISTINCT \"DistributionLocationID\" FROM \"Order Detail\" WHERE ") + kDocumentKeyAndOrder + kReadyLine +
            QStringLiteral(" AND \"DistributionLocationID\" > 0 ORDER BY \"DistributionLocationID\""),
        keyOrder, QString(), true);
    for (int i = 0; i < locations.count(); ++i)
        db.exec(assign + QStringLiteral(" AND \"DistributionLocationID\" = ?"),
                QVariantList{next++} + keyOrder + QVariantList{locations.valueAt(i, 0)});
    if (next > first) {
        db.exec(QStringLiteral("UPDATE \"Order Header\" SET \"LastShipSeqNo\" = ? WHERE ") + kDocumentKeyAndOrder,
                QVariantList{next - 1} + keyOrder);
        database::unmarkWhenListLeft(db, keyOrder);
    }
    whole.commit();
    ctx.setOut(QStringLiteral("@pShipSeqNo"), own);
}

// The ship sequences of the order's distribution locations whose ready lines have not had
// their pick and pack list printed (no print-date row yet).
const QString kLocationsToPrint = QStringLiteral(
    "SELECT DISTINCT d.\"CustomerId\", d.\"Division\", d.\"Department\", d.\"OrderId\", d.\"ShipSeqNo\", "
    "d.\"DistributionLocationID\" FROM \"Order Detail\" d WHERE ") + CustomerKey::where("d") + QStringLiteral(" AND d.\"OrderId\" = ? AND d.\"Status\" = 'STK' AND d.\"ShipSeqNo\" > 0 "
    "AND d.\"DistributionLocationID\" > 0 AND NOT EXISTS (SELECT 1 FROM \"Distribution Location Prints\" p "
    "WHERE p.\"CustomerId\" = d.\"CustomerId\" AND p.\"Division\" = d.\"Division\" AND p.\"Department\" = d.\"Department\" "
    "AND p.\"OrderId\" = d.\"OrderId\" AND p.\"ShipSeqNo\" = d.\"ShipSeqNo\")");

void selectDistributionLocationsToPrint(ProcContext& ctx) {
    ctx.setRows(ctx.db().select(
        QStringLiteral("SELECT \"ShipSeqNo\", \"DistributionLocationID\" FROM (") + kLocationsToPrint +
            QStringLiteral(") t ORDER BY \"ShipSeqNo\", \"DistributionLocationID\""),
        orderKeyInputs(ctx), QString(), true));
}

// Stamps today's print date on the list of one ship sequence (@pShipSeqNo) of the order's
// distribution locations, when it is still to print; the caller stamps each list once all
// of its pages went out.
void updateDistributionLocationPrintDate(ProcContext& ctx) {
    Connection& db = ctx.db();
    const QVariantList keyOrder = orderKeyInputs(ctx);
    const QVariant shipSeqNo = ctx.in(QStringLiteral("@pShipSeqNo"));
    const Recordset rows = db.select(kLocationsToPrint + QStringLiteral(" AND d.\"ShipSeqNo\" = ? ORDER BY d.\"DistributionLocationID\""),
                                     keyOrder + QVariantList{shipSeqNo}, QString(), true);
    if (rows.isEmpty()) return;
    // Another workstation may record the same list meanwhile: its row stands.
    db.exec(QStringLiteral("INSERT INTO \"Distribution Location Prints\" (\"CustomerId\", \"Division\", \"Department\", "
                           "\"OrderId\", \"ShipSeqNo\", \"DistributionLocationID\", \"PrintDate\") VALUES (?, ?, ?, ?, ?, ?, ?) "
                           "ON CONFLICT DO NOTHING"),
            keyOrder + QVariantList{shipSeqNo, rows.valueAt(0, 5), QDateTime::currentDateTime()});
}

// The order's own ship sequences (ready lines of no distribution location) whose pick and
// pack list has not printed (no row in [Own List Prints] yet).
const QString kOwnListsToPrint =
    QStringLiteral("SELECT DISTINCT d.\"ShipSeqNo\" FROM \"Order Detail\" d WHERE ") + CustomerKey::where("d") +
    QStringLiteral(
        " AND d.\"OrderId\" = ? "
        "AND d.\"Status\" = 'STK' AND d.\"ShipSeqNo\" > 0 AND COALESCE(d.\"DistributionLocationID\", 0) <= 0 "
        "AND NOT EXISTS (SELECT 1 FROM \"Own List Prints\" p WHERE p.\"CustomerId\" = d.\"CustomerId\" "
        "AND p.\"Division\" = d.\"Division\" AND p.\"Department\" = d.\"Department\" AND p.\"OrderId\" = d.\"OrderId\" "
        "AND p.\"ShipSeqNo\" = d.\"ShipSeqNo\")");

// A line of the order allocated and waiting for its ship sequence: a list of it, its own or
// its location's, is still to be made and printed.
const QString kLineWaitingForItsList =
    QStringLiteral("SELECT 1 FROM \"Order Detail\" w WHERE ") + CustomerKey::where("w") +
    QStringLiteral(" AND w.\"OrderId\" = ? AND w.\"Status\" = 'STK' AND COALESCE(w.\"ShipSeqNo\", 0) = 0");

// A list of the order is left to print, its own or a distribution location's, or waits for
// its ship sequence (binds the customer key and the order three times).
const QString kListLeft = QStringLiteral("(EXISTS (") + kLineWaitingForItsList + QStringLiteral(") OR EXISTS (") + kOwnListsToPrint +
                          QStringLiteral(") OR EXISTS (") + kLocationsToPrint + QStringLiteral("))");

QVariantList listLeftInputs(const QVariantList& keyOrder) { return keyOrder + keyOrder + keyOrder; }

void selectOwnListsToPrint(ProcContext& ctx) {
    ctx.setRows(
        ctx.db().select(QStringLiteral("SELECT \"ShipSeqNo\" FROM (") + kOwnListsToPrint + QStringLiteral(") t ORDER BY \"ShipSeqNo\""),
                        orderKeyInputs(ctx), QString(), true));
}

// Stamps today's print date on the order's own list of one ship sequence (@pShipSeqNo), or
// on each of its own lists left to print (@pShipSeqNo 0: the order form stands for them),
// when still to print.
void updateOwnListPrintDate(ProcContext& ctx) {
    Connection& db = ctx.db();
    const QVariantList keyOrder = orderKeyInputs(ctx);
    const int shipSeqNo = ctx.in(QStringLiteral("@pShipSeqNo")).toInt();
    const Recordset rows = shipSeqNo > 0 ? db.select(kOwnListsToPrint + QStringLiteral(" AND d.\"ShipSeqNo\" = ?"),
                                                     keyOrder + QVariantList{shipSeqNo}, QString(), true)
                                         : db.select(kOwnListsToPrint + QStringLiteral(" ORDER BY 1"), keyOrder, QString(), true);
    const QDateTime now = QDateTime::currentDateTime();
    // A list another workstation records meanwhile keeps its row; only the missing ones are added.
    for (int i = 0; i < rows.count(); ++i)
        db.exec(QStringLiteral("INSERT INTO \"Own List Prints\" (\"CustomerId\", \"Division\", \"Department\", \"OrderId\", "
                               "\"ShipSeqNo\", \"PrintDate\") VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT DO NOTHING"),
                keyOrder + QVariantList{rows.valueAt(i, 0), now});
}

// Marks the order printed (Viewed -1) when no list of any of its ship sequences is left to
// print, its own or a distribution location's, and no line waits for its list; @pMarked is 1
// when it did. The header is locked first and the lists are looked at by a later statement:
// on PostgreSQL that statement sees what a road that made a list, and that held the lock
// meanwhile, committed.
void updateOrderPrinted(ProcContext& ctx) {
    Connection& db = ctx.db();
    const QVariantList keyOrder = orderKeyInputs(ctx);
    Transaction whole(db);  // joins the caller's transaction when one is open
    // Every road that makes a list of the order holds this lock until its commit, so a mark
    // decided after it sees what such a road committed meanwhile.
    database::lockOrderHeader(db, keyOrder);
    const int marked = db.exec(QStringLiteral("UPDATE \"Order Header\" SET \"Viewed\" = -1 WHERE ") + kDocumentKeyAndOrder +
                                   QStringLiteral(" AND NOT ") + kListLeft,
                               keyOrder + listLeftInputs(keyOrder))
                           .rowsAffected;
    whole.commit();
    ctx.setOut(QStringLiteral("@pMarked"), marked > 0 ? 1 : 0);
}

// TransDays: the days from the order date to the due date (Null without both); no row
// for an unknown order. 1 and 2 mark rush orders.
void selectTransDaysByOrderId(ProcContext& ctx) {
    const Recordset order = ctx.db().select(
        QStringLiteral("SELECT \"OrdDte\", \"DueDte\" FROM \"Order Header\" WHERE ") + kDocumentKeyAndOrder,
        customerKeyInputs(ctx) << ctx.in(QStringLiteral("@pOrderID")), QString(), true);
    Recordset rows = Recordset::detached({{QStringLiteral("TransDays"), ColType::Int32}});
    if (!order.isEmpty()) {
        const QDateTime ordered = order.valueAt(0, 0).toDateTime();
        const QDateTime due = order.valueAt(0, 1).toDateTime();
        rows.appendRow({ordered.isValid() && due.isValid() ? QVariant(int(ordered.date().daysTo(due.date()))) : QVariant()});
    }
    ctx.setRows(rows);
}

// An id for every product of the order's call-out sheets that has none yet: each line with
// a bill of materials, and the products of its bill-of-materials rows.
void populateNewOrderRandIds(ProcContext& ctx) {
    Connection& db = ctx.db();
    const QVariantList keyOrder = orderKeyInputs(ctx);
    const Recordset products = db.select(
        QStringLiteral("SELECT d.\"SeqNo\", 0 AS \"BOMSeq\", d.\"PubId\" FROM \"Order Detail\" d WHERE ") + CustomerKey::where("d") + QStringLiteral(" AND d.\"OrderId\" = ? AND d.\"HasBOM\" <> 0 "
                       "UNION ALL SELECT b.\"SeqNo\", b.\"BOMSeq\", b.\"ComponentId\" FROM \"Qv Customer Product Detail\" b "
                       "WHERE ") + CustomerKey::where("b") + QStringLiteral(" AND b.\"OrderId\" = ? "
                       "AND b.\"Type\" = 'P' AND b.\"BOMSeq\" > 0 ORDER BY 1, 2"),
        keyOrder + keyOrder, QString(), true);
    for (int i = 0; i < products.count(); ++i) {
        const QVariantList line = keyOrder + QVariantList{products.valueAt(i, 0), products.valueAt(i, 1)};
        if (db.scalar(QStringLiteral("SELECT 1 FROM \"Order Product Ids\" WHERE ") + kDocumentKeyAndOrder +
                          QStringLiteral(" AND \"SeqNo\" = ? AND \"BOMSeq\" = ?"),
                      line)
                .isValid())
            continue;
        // Nine digits; a clash with an id already given is drawn again.
        int id = 0;
        do {
            id = int(QRandomGenerator::global()->bounded(100000000, 999999999));
        } while (db.scalar(QStringLiteral("SELECT 1 FROM \"Order Product Ids\" WHERE \"RandId\" = ?"), {id}).isValid());
        db.exec(QStringLiteral("INSERT INTO \"Order Product Ids\" (\"CustomerId\", \"Division\", \"Department\", \"OrderId\", "
                               "\"SeqNo\", \"BOMSeq\", \"ProductIdentifier\", \"RandId\") VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                line + QVariantList{products.valueAt(i, 2), id});
    }
}

// The lines that get call-out sheets: those with a bill of materials, not cancelled.
void selectQvBomList(ProcContext& ctx) {
    ctx.setRows(ctx.db().select(
        QStringLiteral("SELECT \"SeqNo\", \"PubId\", \"PubRev\" FROM \"Order Detail\" WHERE ") + kDocumentKeyAndOrder +
            QStringLiteral(" AND \"HasBOM\" <> 0 AND COALESCE(\"Status\", '') <> 'CANC' ORDER BY \"SeqNo\""),
        orderKeyInputs(ctx), QString(), true));
}

// The products listed under one line (its bill-of-materials rows of type "P"), in BOMSeq
// order; the fourth column is the product.
void selectQvBomProducts(ProcContext& ctx) {
    ctx.setRows(ctx.db().select(
        QStringLiteral("SELECT \"OrderId\", \"SeqNo\", \"BOMSeq\", \"ComponentId\" AS \"ProductIdentifier\", \"ComponentRev\", "
                       "\"Description\", \"Quantity\" FROM \"Qv Customer Product Detail\" WHERE ") +
            kDocumentKeyAndOrder + QStringLiteral(" AND \"SeqNo\" = ? AND \"Type\" = 'P' ORDER BY \"BOMSeq\", \"AutoId\""),
        orderKeyInputs(ctx) << ctx.in(QStringLiteral("@pSeqNo")), QString(), true));
}

// The order's ship sequences: OrderNo is the scan code ("VK", order, "-", ship sequence).
void selectOrderShipments(ProcContext& ctx) {
    const QVariantList keyOrder = orderKeyInputs(ctx);
    const Recordset seqs = ctx.db().select(
        QStringLiteral("SELECT DISTINCT \"ShipSeqNo\" FROM \"Order Detail\" WHERE ") + kDocumentKeyAndOrder +
            QStringLiteral(" AND \"ShipSeqNo\" > 0 ORDER BY \"ShipSeqNo\""),
        keyOrder, QString(), true);
    Recordset rows = Recordset::detached({{QStringLiteral("OrderNo"), ColType::Text}, {QStringLiteral("ShipSeqNo"), ColType::Int32}});
    for (int i = 0; i < seqs.count(); ++i)
        rows.appendRow({database::shipmentScanCode(keyOrder.value(3).toInt(), seqs.valueAt(i, 0).toInt()), seqs.valueAt(i, 0)});
    ctx.setRows(rows);
}

// The box-label heading of an order (by its number alone, which is unique): its first
// line's product, description and language, and QTY, the total of its lines that are not
// cancelled. No row for an unknown order or a number that is not one.
void labelRecordset(ProcContext& ctx) {
    bool ok = false;
    const int orderId = ctx.in(QStringLiteral("@pOrderId")).toString().trimmed().toInt(&ok);
    const QString sql = QStringLiteral(
        "SELECT d.\"OrderId\" AS \"Order\", d.\"PubId\" AS \"Publication ID\", d.\"Description\", "
        "(SELECT SUM(t.\"Qty\") FROM \"Order Detail\" t WHERE t.\"OrderId\" = d.\"OrderId\" AND COALESCE(t.\"Status\", '') <> 'CANC') "
        "AS \"QTY\", d.\"Lang\" AS \"Language\" FROM \"Order Detail\" d WHERE d.\"OrderId\" = ? "
        "AND COALESCE(d.\"Status\", '') <> 'CANC' ORDER BY d.\"SeqNo\"");
    ctx.setRows(ctx.db().select(sql, {ok ? orderId : -1}, QString(), true));
}

const ProcedureRegistration processOrderProc(
    {QStringLiteral("proc_ProcessOrder"), documentKeyAndOrder() << out(QStringLiteral("@pShipSeqNo"), ColType::Int32), processOrder});
const ProcedureRegistration selectDistributionLocationsToPrintProc(
    {QStringLiteral("proc_SelectDistributionLocationsToPrint"), documentKeyAndOrder(), selectDistributionLocationsToPrint});
const ProcedureRegistration updateDistributionLocationPrintDateProc({QStringLiteral("proc_UpdateDistributionLocationPrintDate"),
                                                                     documentKeyAndOrder()
                                                                         << in(QStringLiteral("@pShipSeqNo"), ColType::Int32),
                                                                     updateDistributionLocationPrintDate});
const ProcedureRegistration selectOwnListsToPrintProc({QStringLiteral("proc_SelectOwnListsToPrint"), documentKeyAndOrder(),
                                                       selectOwnListsToPrint});
const ProcedureRegistration updateOwnListPrintDateProc({QStringLiteral("proc_UpdateOwnListPrintDate"),
                                                        documentKeyAndOrder() << in(QStringLiteral("@pShipSeqNo"), ColType::Int32),
                                                        updateOwnListPrintDate});
const ProcedureRegistration updateOrderPrintedProc({QStringLiteral("proc_UpdateOrderPrinted"),
                                                    documentKeyAndOrder() << out(QStringLiteral("@pMarked"), ColType::Int32),
                                                    updateOrderPrinted});
const ProcedureRegistration selectTransDaysProc(
    {QStringLiteral("proc_SelectTransDaysByOrderID"), documentKeyAndOrder(QStringLiteral("@pOrderID")), selectTransDaysByOrderId});
const ProcedureRegistration populateRandIdsProc(
    {QStringLiteral("proc_PopulateNewOrderRandIds"), documentKeyAndOrder(), populateNewOrderRandIds});
const ProcedureRegistration selectQvBomListProc({QStringLiteral("proc_SelectQVBOMList"), documentKeyAndOrder(), selectQvBomList});
const ProcedureRegistration selectQvBomProductsProc(
    {QStringLiteral("proc_SelectQVBOMProducts"), documentKeyAndOrder() << in(QStringLiteral("@pSeqNo"), ColType::Int32),
     selectQvBomProducts});
const ProcedureRegistration selectOrderShipmentsProc(
    {QStringLiteral("proc_SelectOrderShipments"), documentKeyAndOrder(), selectOrderShipments});
const ProcedureRegistration labelRecordsetProc(
    {QStringLiteral("proc_LabelRecordset"), {in(QStringLiteral("@pOrderId"), ColType::Text, 20)}, labelRecordset});

}  // namespace

namespace database {

void unmarkWhenListLeft(data::Connection& c, const QVariantList& keyOrder) {
    data::Transaction whole(c);  // joins the caller's transaction when one is open
    lockOrderHeader(c, keyOrder);
    // One statement locks the header row and tells, from the row as it stands once locked,
    // whether the mark falls.
    const QVariant falls = c.scalar(QStringLiteral("SELECT CASE WHEN COALESCE(\"Viewed\", 0) <> 0 AND ") + kListLeft +
                                        QStringLiteral(" THEN 1 ELSE 0 END FROM \"Order Header\" WHERE ") + kDocumentKeyAndOrder +
                                        c.dialect().lockRowsSuffix(),
                                    listLeftInputs(keyOrder) + keyOrder);
    if (falls.toInt() == 1) c.exec(QStringLiteral("UPDATE \"Order Header\" SET \"Viewed\" = 0 WHERE ") + kDocumentKeyAndOrder, keyOrder);
    whole.commit();
}

}  // namespace database
