// The procedures of purchase orders: header and line writes (the updates compare the row
// version they were read with), the lines of one order, the purchase-order number counter,
// the closing of a complete order, and what the stock receipts read and write of orders.

#include "database/OrderColumns.h"
#include "database/PurchaseColumns.h"
#include "platform/data/Procedures.h"
#include "platform/data/Transaction.h"

#include <QDate>

namespace {

using namespace data;
using database::customerKeyParams;
using database::paramsFor;

const QString kPurchaseProceduresHeader = QStringLiteral("PurchaseHeader");
const QString kPurchaseDetail = QStringLiteral("PurchaseDetail");

// The columns a procedure writes: the table's, without its identity and row version.
QList<Column> writtenColumns(const QString& table) {
    QList<Column> out;
    const Table t = table == kPurchaseProceduresHeader ? database::purchaseHeaderDeclaration() : database::purchaseDetailDeclaration();
    for (const Column& c : t.columns)
        if (c.type != ColType::Identity && c.type != ColType::RowVersion) out << c;
    return out;
}

QList<Column> headerValueColumns() { return writtenColumns(kPurchaseProceduresHeader); }

// The line columns in the order the procedures take them (the last is the user).
QList<Column> detailValueColumns() { return writtenColumns(kPurchaseDetail); }

QVariantHash valuesOf(const ProcContext& ctx, const QList<Column>& columns) {
    QVariantHash row;
    for (const Column& c : columns) row.insert(c.name, ctx.in(QStringLiteral("@p") + c.name));
    return row;
}

// A header without a number holds Null, so the unique index on numbers lets many orders
// go without one.
void blankNumberToNull(QVariantHash& row) {
    if (row.value(QStringLiteral("PurchaseOrder")).toString().trimmed().isEmpty()) row.insert(QStringLiteral("PurchaseOrder"), QVariant());
}

// Inserts the header with the values given; the new PurchaseId comes back in @pPurchaseId.
void insertPurchaseHeader(ProcContext& ctx) {
    QVariantHash row = valuesOf(ctx, headerValueColumns());
    blankNumberToNull(row);
    ctx.setOut(QStringLiteral("@pPurchaseId"), ctx.db().insert(kPurchaseProceduresHeader, row));
}

// An UPDATE of every given column of one row, only while the row carries the version it
// was read with; otherwise nothing is written and the concurrency error is raised.
void updateVersioned(ProcContext& ctx, const QString& table, QVariantHash row, const QStringList& key) {
    QStringList sets;
    QVariantList params;
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        if (key.contains(it.key())) continue;
        sets << q(it.key()) + QStringLiteral(" = ?");
        params << it.value();
    }
    QStringList where;
    for (const QString& k : key) {
        where << q(k) + QStringLiteral(" = ?");
        params << row.value(k);
    }
    where << QStringLiteral("\"LastTimestamp\" = ?");
    params << ctx.in(QStringLiteral("@pLastTimestamp"));
    const int changed =
        ctx.db()
            .exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(q(table), sets.join(QStringLiteral(", ")), where.join(QStringLiteral(" AND "))),
                  params)
            .rowsAffected;
    if (changed != 1)
        throw DbError(ErrorKind::Concurrency,
                      QStringLiteral("The purchase order was changed or removed by another user since it was read; nothing was saved."));
}

void updatePurchaseHeader(ProcContext& ctx) {
    QVariantHash row = valuesOf(ctx, headerValueColumns());
    row.insert(QStringLiteral("PurchaseId"), ctx.in(QStringLiteral("@pPurchaseId")));
    blankNumberToNull(row);
    updateVersioned(ctx, kPurchaseProceduresHeader, row, {QStringLiteral("PurchaseId")});
}

void insertPurchaseDetail(ProcContext& ctx) { ctx.db().insert(kPurchaseDetail, valuesOf(ctx, detailValueColumns())); }

void updatePurchaseDetail(ProcContext& ctx) {
    updateVersioned(ctx, kPurchaseDetail, valuesOf(ctx, detailValueColumns()), {QStringLiteral("PurchaseId"), QStringLiteral("SeqNo")});
}

// The lines of one order with the 19 columns the editor holds, by SeqNo.
void selectPurchaseDetail(ProcContext& ctx) {
    ctx.setRows(ctx.db().select(
        QStringLiteral("SELECT \"PurchaseId\", \"SeqNo\", \"Status\", \"CustomerId\", \"Division\", \"Department\", "
                       "\"ProductIdentifier\", \"Description\", \"OrderQty\", \"RecQty\", \"VendorCost\", \"VKCost\", \"VKSell\", "
                       "\"NonStock\", \"SpreadItem\", \"VKOwned\", \"UOM\", \"Comment\", \"LastTimestamp\" FROM \"PurchaseDetail\" "
                       "WHERE \"PurchaseId\" = ? ORDER BY \"SeqNo\""),
        {ctx.in(QStringLiteral("@pPurchaseId"))}, kPurchaseDetail));
}

// Takes the next purchase-order number of the date and infix from the counter, inside the
// caller's transaction (or a transaction of its own), so two workstations never take the
// same one. A counter starts after the orders already numbered with the date and infix.
// The one row's first column is the count of numbers taken before this one.
void selectPurchaseCount(ProcContext& ctx) {
    const QDate day = ctx.in(QStringLiteral("@pEnterDate")).toDate();
    const QString infix = ctx.in(QStringLiteral("@pInfix")).toString().trimmed().toUpper();
    if (!day.isValid() || infix.isEmpty()) throw DbError(ErrorKind::Parameter, QStringLiteral("A purchase-order number needs a date and an infix."));
    Connection& c = ctx.db();
    Transaction tx(c);
    c.exec(QStringLiteral("INSERT INTO \"PurchaseOrderCounter\" (\"CounterDate\", \"Infix\", \"LastNumber\") "
                          "VALUES (?, ?, 1 + (SELECT COUNT(*) FROM \"PurchaseHeader\" WHERE \"PurchaseOrder\" LIKE ?)) "
                          "ON CONFLICT (\"CounterDate\", \"Infix\") DO UPDATE SET \"LastNumber\" = \"PurchaseOrderCounter\".\"LastNumber\" + 1"),
           {day, infix, day.toString(QStringLiteral("yyMMdd")) + infix + QLatin1Char('%')});
    const int taken = c.scalar(QStringLiteral("SELECT \"LastNumber\" FROM \"PurchaseOrderCounter\" WHERE \"CounterDate\" = ? AND \"Infix\" = ?"),
                               {day, infix})
                          .toInt();
    tx.commit();
    Recordset rows = Recordset::detached({FieldInfo{QStringLiteral("PurchaseCount"), ColType::Int32}});
    rows.appendRow({taken - 1});
    ctx.setRows(rows);
}

// Closes ("CLSD") an open order that has lines when every line is closed (Status 0).
void updatePurchaseHeaderToClosed(ProcContext& ctx) {
    const QVariant id = ctx.in(QStringLiteral("@pPurchaseId"));
    ctx.db().exec(QStringLiteral("UPDATE \"PurchaseHeader\" SET \"Status\" = 'CLSD' WHERE \"PurchaseId\" = ? "
                                 "AND COALESCE(\"Status\", '') <> 'CLSD' "
                                 "AND EXISTS (SELECT 1 FROM \"PurchaseDetail\" d WHERE d.\"PurchaseId\" = ?) "
                                 "AND NOT EXISTS (SELECT 1 FROM \"PurchaseDetail\" d WHERE d.\"PurchaseId\" = ? "
                                 "AND COALESCE(d.\"Status\", 1) <> 0)"),
                  {id, id, id});
}

// Adds one receipt's quantity to the line's RecQty and closes the line once RecQty
// reaches OrderQty. A line that does not exist fails.
void updatePurchaseDetailRecQty(ProcContext& ctx) {
    const QVariant qty = ctx.in(QStringLiteral("@pRecQty"));
    const int changed = ctx.db()
                            .exec(QStringLiteral("UPDATE \"PurchaseDetail\" SET \"RecQty\" = COALESCE(\"RecQty\", 0) + ?, "
                                                 "\"Status\" = CASE WHEN COALESCE(\"RecQty\", 0) + ? >= COALESCE(\"OrderQty\", 0) "
                                                 "THEN 0 ELSE \"Status\" END, \"UserId\" = ? WHERE \"PurchaseId\" = ? AND \"SeqNo\" = ?"),
                                  {qty, qty, ctx.in(QStringLiteral("@pUserId")), ctx.in(QStringLiteral("@pPurchaseId")),
                                   ctx.in(QStringLiteral("@pseqNo"))})
                            .rowsAffected;
    if (changed != 1)
        throw DbError(ErrorKind::Constraint, QStringLiteral("Purchase order %1 has no line %2.")
                                                 .arg(ctx.in(QStringLiteral("@pPurchaseId")).toInt())
                                                 .arg(ctx.in(QStringLiteral("@pseqNo")).toInt()));
}

// The open line condition of an item under a key (binds key and item).
const QString kOpenLineOfItem = QStringLiteral(
    "d.\"CustomerId\" = ? AND d.\"Division\" = ? AND d.\"Department\" = ? AND d.\"ProductIdentifier\" = ? "
    "AND d.\"Status\" = 1 AND COALESCE(d.\"SpreadItem\", 0) = 0");

QVariantList purchaseKeyAndItem(const ProcContext& ctx) {
    return {ctx.in(QStringLiteral("@pCustomerId")), ctx.in(QStringLiteral("@pDivision")), ctx.in(QStringLiteral("@pDepartment")),
            ctx.in(QStringLiteral("@pProdId"))};
}

// The open orders holding an open line of the item: PurchaseID, PurchaseOrder, dates.
void selectOpenPurchaseOrdersByProdId(ProcContext& ctx) {
    ctx.setRows(ctx.db().select(
        QStringLiteral("SELECT h.\"PurchaseId\" AS \"PurchaseID\", h.\"PurchaseOrder\", h.\"OrderDate\", h.\"DueDate\" "
                       "FROM \"PurchaseHeader\" h WHERE COALESCE(h.\"Status\", 'OPEN') <> 'CLSD' AND EXISTS (SELECT 1 FROM "
                       "\"PurchaseDetail\" d WHERE d.\"PurchaseId\" = h.\"PurchaseId\" AND ") +
            kOpenLineOfItem + QStringLiteral(") ORDER BY h.\"PurchaseId\""),
        purchaseKeyAndItem(ctx), QString(), true));
}

// The open lines of one order for the item: seqno, the item, the quantities still open
// (OpenQty, in 64 bits: more may have been received back than taken in), vkCost, vkSell,
// vkOwned.
void selectOpenPurchaseDetailsByProdId(ProcContext& ctx) {
    ctx.setRows(ctx.db().select(
        QStringLiteral(
            "SELECT d.\"SeqNo\" AS \"seqno\", d.\"ProductIdentifier\", d.\"Description\", d.\"OrderQty\", d.\"RecQty\", "
            "CAST(COALESCE(d.\"OrderQty\", 0) AS BIGINT) - COALESCE(d.\"RecQty\", 0) AS \"OpenQty\", d.\"VKCost\" AS \"vkCost\", "
            "d.\"VKSell\" AS \"vkSell\", CASE WHEN COALESCE(d.\"VKOwned\", 0) <> 0 THEN 1 ELSE 0 END AS \"vkOwned\" "
            "FROM \"PurchaseDetail\" d WHERE ") +
            kOpenLineOfItem + QStringLiteral(" AND d.\"PurchaseId\" = ? ORDER BY d.\"SeqNo\""),
        purchaseKeyAndItem(ctx) << ctx.in(QStringLiteral("@pPurchaseID")), QString(), true));
}

QList<ProcParam> purchaseProceduresHeaderParams(ParamDir idDirection) {
    return QList<ProcParam>{{QStringLiteral("@pPurchaseId"), ColType::Int32, 0, idDirection}} + paramsFor(headerValueColumns());
}

ProcParam lastTimestamp() { return in(QStringLiteral("@pLastTimestamp"), ColType::Int32); }

QList<ProcParam> itemParams() { return customerKeyParams() << in(QStringLiteral("@pProdId"), ColType::Text, 40); }

const ProcedureRegistration insertHeaderProc({QStringLiteral("proc_InsertPurchaseHeader"), purchaseProceduresHeaderParams(ParamDir::Out),
                                              insertPurchaseHeader});
const ProcedureRegistration updateHeaderProc({QStringLiteral("proc_UpdatePurchaseHeader"),
                                              purchaseProceduresHeaderParams(ParamDir::In) << lastTimestamp(), updatePurchaseHeader});
const ProcedureRegistration insertDetailProc(
    {QStringLiteral("proc_InsertPurchaseDetail"), paramsFor(detailValueColumns()), insertPurchaseDetail});
const ProcedureRegistration updateDetailProc(
    {QStringLiteral("proc_UpdatePurchaseDetail"), paramsFor(detailValueColumns()) << lastTimestamp(), updatePurchaseDetail});
const ProcedureRegistration selectDetailProc(
    {QStringLiteral("proc_SelectPurchaseDetail"), {in(QStringLiteral("@pPurchaseId"), ColType::Int32)}, selectPurchaseDetail});
const ProcedureRegistration selectCountProc({QStringLiteral("proc_SelectPurchaseCount"),
                                             {in(QStringLiteral("@pEnterDate"), ColType::Date), in(QStringLiteral("@pInfix"), ColType::Text, 2)},
                                             selectPurchaseCount});
const ProcedureRegistration closeProc({QStringLiteral("proc_UpdatePurchaseHeaderToClosed"),
                                       {in(QStringLiteral("@pPurchaseId"), ColType::Int32)}, updatePurchaseHeaderToClosed});
const ProcedureRegistration recQtyProc({QStringLiteral("proc_UpdatePurchaseDetailRecQty"),
                                        {in(QStringLiteral("@pPurchaseId"), ColType::Int32), in(QStringLiteral("@pseqNo"), ColType::Int32),
                                         in(QStringLiteral("@pRecQty"), ColType::Int32), in(QStringLiteral("@pUserId"), ColType::Text, 5)},
                                        updatePurchaseDetailRecQty});
const ProcedureRegistration openOrdersProc(
    {QStringLiteral("proc_SelectOpenPurchaseOrdersByProdID"), itemParams(), selectOpenPurchaseOrdersByProdId});
const ProcedureRegistration openDetailsProc({QStringLiteral("proc_SelectOpenPurchaseDetailsByProdID"),
                                             itemParams() << in(QStringLiteral("@pPurchaseID"), ColType::Int32),
                                             selectOpenPurchaseDetailsByProdId});

}  // namespace
