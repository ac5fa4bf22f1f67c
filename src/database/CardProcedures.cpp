// The card transactions: one row per card sale that a gateway answered with a result code,
// and the procedures of the card sale window.
//
// proc_SelectCCInfo (@pCustomerId, @pDivision, @pDepartment, @pOrderId): the order's card
//   and bill-to columns, its totals, and Charged, the sum of the amounts of the order's
//   transactions whose result is exactly "0" (0 when there is none).
// proc_SelectCCTransactions (same parameters): the order's transactions, oldest first, with
//   the 22 columns that proc_InsertCCTransaction writes.
// proc_InsertCCTransaction (@pOrderId ... @pAVSZip, the 22 columns in their order): one row.

#include "database/OrderColumns.h"
#include "database/OrderProcedureSupport.h"
#include "platform/data/Connection.h"
#include "platform/data/Procedures.h"
#include "platform/data/Recordset.h"
#include "platform/data/Schema.h"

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
          << longText(QStringLiteral("AuthCodeRecv")) << longText(QStringLiteral("AVSAddr")) << longText(QStringLiteral("AVSZip"));
        return c;
    }();
    return columns;
}

Table transactionsTable() {
    Table t;
    t.name = kTable;
    t.columns = {identity(QStringLiteral("TransId"))};
    t.columns << transactionColumns();
    t.primaryKey = {QStringLiteral("TransId")};
    t.indexes = {customerKeyAnd({QStringLiteral("OrderId")})};
    return t;
}

const TableDeclaration transactionsDeclaration(transactionsTable());

const QString kCardKeyAndOrder =
    QStringLiteral("\"CustomerId\" = ? AND \"Division\" = ? AND \"Department\" = ? AND \"OrderId\" = ?");

void selectCCInfo(ProcContext& ctx) {
    QVariantList params = orderKeyInputs(ctx);
    params << params;
    ctx.setRows(ctx.db().select(
        QStringLiteral("SELECT h.\"CustomerId\", h.\"Division\", h.\"Department\", h.\"OrderId\", h.\"CCNo\", h.\"CCExpM\", "
                       "h.\"CCExpY\", h.\"OrderSubtotal\", h.\"Handling\", h.\"OrderTotal\", h.\"BillToName\", "
                       "h.\"BillToCompany\", h.\"BillToAddr1\", h.\"BillToAddr2\", h.\"BillToCity\", h.\"BillToStProv\", "
                       "h.\"BillToPostal\", h.\"BillToCtry\", h.\"BillToPhone\", h.\"ThirdPartyPO\", "
                       "COALESCE((SELECT SUM(t.\"Amount\") FROM \"CreditCardTransactions\" t WHERE ") +
            kCardKeyAndOrder +
            QStringLiteral(" AND t.\"Result\" = '0'), 0) AS \"Charged\" FROM \"Order Header\" h WHERE h.\"CustomerId\" = ? "
                           "AND h.\"Division\" = ? AND h.\"Department\" = ? AND h.\"OrderId\" = ?"),
        params, QString(), true));
}

void selectCCTransactions(ProcContext& ctx) {
    static const QString sql = [] {
        QStringList quoted;
        for (const QString& name : namesOf(transactionColumns())) quoted << q(name);
        return QStringLiteral("SELECT ") + quoted.join(QStringLiteral(", ")) +
               QStringLiteral(" FROM \"CreditCardTransactions\" WHERE ") + kCardKeyAndOrder +
               QStringLiteral(" ORDER BY \"TransDate\", \"TransId\"");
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
const ProcedureRegistration insertCCTransactionProc(
    {QStringLiteral("proc_InsertCCTransaction"), cardInsertParams(), insertCCTransaction});

}  // namespace
