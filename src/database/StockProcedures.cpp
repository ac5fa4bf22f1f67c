// proc_SelectOnHandQty: the stock row of a product for routing, one row with OnHand and
// Reserved, or no row when the product has no on-hand row.
//
// OnHand is the Qty of the product's on-hand row (see database/OnHand.h); the stockroom
// locations are part of it and never added. Reserved is the quantity of the customer's
// order lines of the product that routing has taken from stock and that have not left:
// lines in "STK" or "HOLD".

#include "database/OnHand.h"
#include "database/OrderColumns.h"
#include "platform/data/Procedures.h"
#include "platform/types/CustomerKey.h"

namespace {

using namespace data;

void selectOnHandQty(ProcContext& ctx) {
    const QString sql = QStringLiteral(
        "SELECT l.\"Qty\" AS \"OnHand\", "
        "COALESCE((SELECT SUM(d.\"Qty\") FROM \"Order Detail\" d "
        "WHERE d.\"CustomerId\" = l.\"CustomerId\" AND d.\"Division\" = l.\"Division\" "
        "AND d.\"Department\" = l.\"Department\" AND d.\"PubId\" = l.\"ProductIdentifier\" "
        "AND d.\"Status\" IN ('STK', 'HOLD')), 0) AS \"Reserved\" "
        "FROM \"Product Locations\" l "
        "WHERE ") + CustomerKey::where("l") + QStringLiteral(" AND l.\"ProductIdentifier\" = ? "
        "AND l.\"Type\" = 'P' AND l.\"Stockroom\" = '' AND l.\"LocInStockroom\" = ?");
    auto text = [&ctx](const char* name) { return ctx.in(QString::fromLatin1(name)).toString().trimmed(); };
    ctx.setRows(ctx.db().select(sql, {text("@pCustomerId"), text("@pDivision"), text("@pDepartment"),
                                      text("@pProductIdentifier"), database::kOnHandLocation},
                                QString(), true));
}

const ProcedureRegistration selectOnHandQtyProc({
    QStringLiteral("proc_SelectOnHandQty"),
    database::customerKeyParams() << in(QStringLiteral("@pProductIdentifier"), ColType::Text, 40),
    selectOnHandQty,
});

}  // namespace
