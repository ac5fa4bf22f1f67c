// The card transactions: one row per card sale that a gateway answered with a result code,
// and the procedures of the card sale window. The card charges: one row per charge sent, or
// about to be sent, to a gateway, written before its request goes out.
//
// proc_SelectCCInfo (@pCustomerId, @pDivision, @pDepartment, @pOrderId): the order's card
//   and bill-to columns, its charges as they stand (OrderChargesNow.h) under the names
//   OrderSubtotal, Handling and OrderTotal, and Charged: the sum of the amounts of the order's
//   transactions whose result is exactly "0" and that no later approval replaced, and of its
//   charges under way (0 when there is none).
// proc_SelectCCTransactions (same parameters): the order's transactions, oldest first, with
//   the 23 columns that proc_InsertCCTransaction writes.
// proc_SelectCCChargesUnderWay (same parameters): the order's charges under way, oldest first,
//   with the reference of the older build's kept approval a charge stands for (KeptReference).
// proc_InsertCCTransaction (@pOrderId ... @pAVSZip, @pChargeId: the 23 columns in their order):
//   one row.

#include "database/OrderChargesNow.h"
#include "database/OrderColumns.h"
#include "database/OrderProcedureSupport.h"
#include "platform/data/Connection.h"
#include "platform/data/Dialect.h"
#include "platform/data/Procedures.h"
#include "platform/data/Recordset.h"
#include "platform/data/Schema.h"
#include "platform/data/UpgradeSteps.h"
#include "platform/trace/Trace.h"

#include <QDateTime>

namespace {

using namespace data;
using namespace database;

const QString kTable = QStringLiteral("CreditCardTransactions");

// The row's columns in the order the insert takes them and the list returns them. Values
// that a gateway answers are long texts, so that no answer is ever too long to record.
const QList<Column>& transactionColumns() {
    static const QList<Column> columns = [] {
        QList<Column> c{int32(QStringLiteral("OrderId"), false), int16(QStringLiteral("ShipSeqNo")),
                        dateTime(QStringLiteral("TransDate"))};
        c << customerKeyColumns();
        c << text(QStringLiteral("Account"), 20)  // the card number masked to its last four digits
          << longText(QStringLiteral("AuthCodeSent")) << longText(QStringLiteral("OrigId")) << longText(QStringLiteral("ExpDate"))
          << longText(QStringLiteral("Comment1")) << longText(QStringLiteral("Comment2")) << text(QStringLiteral("TransType"), 1)
          << money(QStringLiteral("Amount")) << longText(QStringLiteral("Address")) << longText(QStringLiteral("Zip"))
          << longText(QStringLiteral("PNRef")) << longText(QStringLiteral("Result")) << longText(QStringLiteral("RespMsg"))
          << longText(QStringLiteral("AuthCodeRecv")) << longText(QStringLiteral("AVSAddr"))
          << longText(QStringLiteral("AVSZip"))
          // The card charge the row records (Null for rows of no charge): one row at most each.
          << text(QStringLiteral("ChargeId"), 36);
        return c;
    }();
    return columns;
}

Table transactionsTable() {
    Table t;
    t.name = kTable;
    t.columns = {identity(QStringLiteral("TransId"))};
    t.columns << transactionColumns();
    // An approved row that no longer counts anywhere: a charge settled as charged whose own
    // approval came later, which replaced it (the identity of that approval's row); or a settle
    // that another charge's approval contradicted, settled again (the identity of the row settled
    // again as charged, or of that approval's row). Null for every row that counts.
    t.columns << int32(QStringLiteral("ReplacedBy"));
    t.primaryKey = {QStringLiteral("TransId")};
    t.uniques = {{QStringLiteral("ChargeId")}};
    t.indexes = {customerKeyAnd({QStringLiteral("OrderId")})};
    return t;
}

const TableDeclaration transactionsDeclaration(transactionsTable());

// An amount of more than $0.00, however the engine keeps it (SQLite may keep an amount as text).
const QString kPositiveAmount = QStringLiteral("(\"Amount\" IS NOT NULL AND CAST(\"Amount\" AS NUMERIC) > 0)");

// A charge's row: written and committed before its request goes out, State "U" (under way)
// until its outcome is recorded ("A" approved, "D" declined), it is known not to have gone out
// ("N"), or a user settles it after checking at the gateway ("C" charged, "X" not charged),
// which it may only once its deadline has passed. A row under way is of more than $0.00. An
// approval that lands on a charge already ended is recorded all the same and marked on it.
// Rows are never deleted.
Table chargesTable() {
    Table t;
    t.name = QStringLiteral("CardCharges");
    t.columns = {text(QStringLiteral("ChargeId"), 36, false)};
    t.columns << customerKeyColumns();
    t.columns << int32(QStringLiteral("OrderId"), false) << int16(QStringLiteral("ShipSeqNo")) << money(QStringLiteral("Amount"))
              << dateTime(QStringLiteral("Started")) << text(QStringLiteral("Workstation"), 100) << text(QStringLiteral("UserId"), 5)
              << text(QStringLiteral("State"), 1, false) << dateTime(QStringLiteral("Ended")) << text(QStringLiteral("EndedBy"), 5)
              << longText(QStringLiteral("Reference"))
              // An approval recorded after the charge had ended (its gateway reference), and the
              // user with the right CCProcessing whom the card window first told of it.
              << longText(QStringLiteral("LateReference")) << text(QStringLiteral("LateSeenBy"), 5)
              << dateTime(QStringLiteral("LateSeen"))
              // A charge that stands for an approval an older build kept on a workstation
              // without its charge (the reference the entry gives; Null for every other
              // charge): started at the entry's time, held by no workstation, and never
              // recorded from the entry, only settled by a user after checking at the gateway.
              << longText(QStringLiteral("KeptReference"))
              // The latest moment the charge's request can still be answered, in UTC on the
              // database's clock: Settle waits for it. Null in rows of older builds.
              << dateTime(QStringLiteral("Deadline"))
              // The charge's approval was recorded under a gateway reference that an approved
              // row of another charge (or of none) holds already: the identity of that row; the
              // user with the right CCProcessing whom the card window of the charge's order
              // first told of it, and the one whom that of the row's order first told.
              << int32(QStringLiteral("DoubledRow")) << text(QStringLiteral("DoubledSeenBy"), 5) << dateTime(QStringLiteral("DoubledSeen"))
              << text(QStringLiteral("DoubledOtherSeenBy"), 5)
              << dateTime(QStringLiteral("DoubledOtherSeen"))
              // The order's total, in cents, that the charge's clerk was last given figures on:
              // the one the charge was decided on, then the one its approval was recorded on,
              // until the card window that recorded it has read the order again or a save has
              // told the rest it leaves. Null then, and in rows of older builds.
              << money(QStringLiteral("ClerkTotal"));
    t.primaryKey = {QStringLiteral("ChargeId")};
    t.indexes = {customerKeyAnd({QStringLiteral("OrderId")})};
    // A charge under way counts as charged: one of $0.00 or less would lower what its order
    // has been charged.
    t.checks = {{QStringLiteral("UnderWayAmount"), QStringLiteral("\"State\" <> 'U' OR ") + kPositiveAmount}};
    return t;
}

const TableDeclaration chargesDeclaration(chargesTable());

// A charge under way of $0.00 or less, which builds before the check could note for an
// approval an older build kept with such an amount, stands for no sale a gateway was sent
// (none is sent of such an amount). Before the check is added it is ended as not sent, its row
// kept and named in the trace log, so that it no longer lowers what its order has been charged.
void endChargesUnderWayOfNoAmount(Connection& c) {
    const QString table = QStringLiteral("CardCharges");
    if (!c.dialect().existingTables(c).contains(table, Qt::CaseInsensitive)) return;
    const QStringList columns = c.dialect().existingColumns(c, table);
    for (const char* needed : {"ChargeId", "OrderId", "Amount", "State", "Ended"})
        if (!columns.contains(QLatin1String(needed), Qt::CaseInsensitive)) return;
    const QString which = QStringLiteral(" FROM \"CardCharges\" WHERE \"State\" = 'U' AND NOT ") + kPositiveAmount;
    const Recordset rows =
        c.select(QStringLiteral("SELECT \"ChargeId\", \"OrderId\", \"Amount\"") + which + QStringLiteral(" ORDER BY \"ChargeId\""), {},
                 QString(), true);
    if (rows.count() == 0) return;
    for (int r = 0; r < rows.count(); ++r)
        trace::logInfo(QStringLiteral("CardProcedures.cpp"),
                       QStringLiteral("Ended as not sent by the upgrade: the card charge %1 of order %2 was under way for %3, an "
                                      "amount no card gateway is sent")
                           .arg(rows.valueAt(r, 0).toString(), rows.valueAt(r, 1).toString(),
                                rows.valueAt(r, 2).isNull() ? QStringLiteral("no amount") : rows.valueAt(r, 2).toString()));
    c.exec(QStringLiteral("UPDATE \"CardCharges\" SET \"State\" = 'N', \"Ended\" = ? WHERE \"State\" = 'U' AND NOT ") + kPositiveAmount,
           {QDateTime::currentDateTime()});
}

const UpgradeStepRegistration chargesUnderWayOfNoAmountStep(endChargesUnderWayOfNoAmount);

const QString kCardKeyAndOrder =
    QStringLiteral("\"CustomerId\" = ? AND \"Division\" = ? AND \"Department\" = ? AND \"OrderId\" = ?");

// Charged is summed in whole ten-thousandths, so that neither engine adds amounts in binary.
void selectCCInfo(ProcContext& ctx) {
    const QVariantList key = orderKeyInputs(ctx);
    const QVariantList params = key + key + key;
    ctx.setRows(ctx.db().select(
        QStringLiteral("SELECT h.\"CustomerId\", h.\"Division\", h.\"Department\", h.\"OrderId\", h.\"CCNo\", h.\"CCExpM\", "
                       "h.\"CCExpY\", ") +
            orderChargesNowColumns(QStringLiteral("h")) +
            QStringLiteral(", h.\"BillToName\", "
                           "h.\"BillToCompany\", h.\"BillToAddr1\", h.\"BillToAddr2\", h.\"BillToCity\", h.\"BillToStProv\", "
                           "h.\"BillToPostal\", h.\"BillToCtry\", h.\"BillToPhone\", h.\"ThirdPartyPO\", "
                           "(COALESCE((SELECT SUM(CAST(ROUND(t.\"Amount\" * 10000) AS BIGINT)) FROM \"CreditCardTransactions\" t WHERE ") +
            kCardKeyAndOrder +
            QStringLiteral(" AND t.\"Result\" = '0' AND t.\"ReplacedBy\" IS NULL), 0) + COALESCE((SELECT SUM(CAST(ROUND(u.\"Amount\" * "
                           "10000) AS BIGINT)) FROM "
                           "\"CardCharges\" u WHERE ") +
            kCardKeyAndOrder +
            QStringLiteral(" AND u.\"State\" = 'U'), 0)) / 10000.0 AS \"Charged\" FROM \"Order Header\" h WHERE h.\"CustomerId\" = ? "
                           "AND h.\"Division\" = ? AND h.\"Department\" = ? AND h.\"OrderId\" = ?"),
        params, QString(), true));
}

void selectCCChargesUnderWay(ProcContext& ctx) {
    ctx.setRows(ctx.db().select(QStringLiteral("SELECT \"ChargeId\", \"ShipSeqNo\", \"Amount\", \"Started\", \"Workstation\", "
                                               "\"UserId\", \"KeptReference\" FROM \"CardCharges\" WHERE ") +
                                    kCardKeyAndOrder + QStringLiteral(" AND \"State\" = 'U' ORDER BY \"Started\", \"ChargeId\""),
                                orderKeyInputs(ctx), QString(), true));
}

void selectCCTransactions(ProcContext& ctx) {
    static const QString sql = [] {
        QStringList quoted;
        for (const QString& name : namesOf(transactionColumns())) quoted << q(name);
        // Outcome: the result as the card window lists it, "Replaced" for a row that counts
        // nowhere since another took its place.
        return QStringLiteral("SELECT ") + quoted.join(QStringLiteral(", ")) +
               QStringLiteral(
                   ", CASE WHEN \"ReplacedBy\" IS NULL THEN \"Result\" ELSE 'Replaced' END AS \"Outcome\" FROM "
                   "\"CreditCardTransactions\" WHERE ") +
               kCardKeyAndOrder + QStringLiteral(" ORDER BY \"TransDate\", \"TransId\"");
    }();
    ctx.setRows(ctx.db().select(sql, orderKeyInputs(ctx), QString(), true));
}

void insertCCTransaction(ProcContext& ctx) {
    static RowInputs inputs({}, transactionColumns());
    static StatementText statement(
        [](const Connection& c) { return insertText(c, kTable, namesOf(transactionColumns())); });
    ctx.db().exec(statement.on(ctx.db()), inputs.of(ctx));
}

QList<ProcParam> cardInsertParams() {
    QList<ProcParam> params;
    for (const Column& c : transactionColumns())
        params << in(QStringLiteral("@p") + c.name, c.type, c.type == ColType::Text ? c.size : 0);
    return params;
}

const ProcedureRegistration selectCCInfoProc({QStringLiteral("proc_SelectCCInfo"), orderKeyParams(), selectCCInfo});
const ProcedureRegistration selectCCTransactionsProc(
    {QStringLiteral("proc_SelectCCTransactions"), orderKeyParams(), selectCCTransactions});
const ProcedureRegistration selectCCChargesUnderWayProc({QStringLiteral("proc_SelectCCChargesUnderWay"), orderKeyParams(),
                                                         selectCCChargesUnderWay});
const ProcedureRegistration insertCCTransactionProc(
    {QStringLiteral("proc_InsertCCTransaction"), cardInsertParams(), insertCCTransaction});

}  // namespace
