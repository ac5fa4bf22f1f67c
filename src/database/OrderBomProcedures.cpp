// The order lines' own bill-of-materials rows.
//
// proc_SelectQVCustProdDetails (customer key, @pOrderId): the order's rows, by line and in
// the order they were written.
// proc_DeleteQVCustProdDetails (customer key, @pOrderId): removes every row of the order.
// proc_InsertQVCustProdDetails (customer key, @pOrderId, @pSeqNo ... @pExtCost,
// @pComponentRev): adds one row; ComponentRev is stored with it.

#include "database/OrderColumns.h"
#include "database/OrderLock.h"
#include "database/OrderProcedureSupport.h"
#include "platform/data/Connection.h"
#include "platform/data/Procedures.h"
#include "platform/types/CustomerKey.h"

namespace {

using namespace data;
using namespace database;

const QString kOrderBomTable = QStringLiteral("Qv Customer Product Detail");
const QString kBomOfOrder = QStringLiteral(
    "FROM \"Qv Customer Product Detail\" WHERE ") + CustomerKey::where() + QStringLiteral(" "
    "AND \"OrderId\" = ?");

QList<ProcParam> bomKeyAndOrder() { return customerKeyParams() << in(QStringLiteral("@pOrderId"), ColType::Int32); }

void selectRows(ProcContext& ctx) {
    ctx.setRows(ctx.db().select(
        QStringLiteral("SELECT \"SeqNo\", \"BOMSeq\", \"ProductIdentifier\", \"RevisionNumber\", \"ComponentId\", "
                       "\"ComponentRev\", \"Type\", \"Description\", \"NUV\", \"Invoice\", \"Quantity\", \"Price\", "
                       "\"ExtPrice\", \"Comments\", \"OverridePrice\", \"OrigPrice\", \"Cost\", \"ExtCost\" %1 "
                       "ORDER BY \"SeqNo\", \"AutoId\"")
            .arg(kBomOfOrder),
        orderKeyInputs(ctx), kOrderBomTable, true));
}

void deleteRows(ProcContext& ctx) {
    lockOrderOfProcedure(ctx);
    ctx.db().exec(QStringLiteral("DELETE ") + kBomOfOrder, orderKeyInputs(ctx));
}

void insertBomRow(ProcContext& ctx) {
    lockOrderOfProcedure(ctx);
    static StatementText insert([](const Connection& c) {
        return insertText(c, kOrderBomTable, customerKeyAnd({QStringLiteral("OrderId")}) + namesOf(qvDetailValueColumns()));
    });
    static RowInputs inputs(customerKeyAnd({QStringLiteral("@pOrderId")}), qvDetailValueColumns());
    Connection& db = ctx.db();
    db.exec(insert.on(db), inputs.of(ctx));
}

const ProcedureRegistration selectRowsProc({QStringLiteral("proc_SelectQVCustProdDetails"), bomKeyAndOrder(), selectRows});
const ProcedureRegistration deleteRowsProc({QStringLiteral("proc_DeleteQVCustProdDetails"), bomKeyAndOrder(), deleteRows});
const ProcedureRegistration insertRowProc(
    {QStringLiteral("proc_InsertQVCustProdDetails"), bomKeyAndOrder() << paramsFor(qvDetailValueColumns()), insertBomRow});

}  // namespace
