// proc_SelectOrdersInBack (customer key): the back-order run's orders of one customer: every
// order not closed ("CLSD") that has a line in "BACK" (trimmed, any letter case), by
// OrderId, with OrderId, nOrderId, OrdTyp, OrdStatus and ShipPartial.

#include "database/OrderColumns.h"
#include "database/OrderProcedureSupport.h"
#include "platform/data/Connection.h"
#include "platform/data/Procedures.h"
#include "platform/types/CustomerKey.h"

namespace {

using namespace data;
using namespace database;

void selectOrdersInBack(ProcContext& ctx) {
    static const QString sql = QStringLiteral(
        "SELECT h.\"OrderId\", h.\"nOrderId\", h.\"OrdTyp\", h.\"OrdStatus\", h.\"ShipPartial\" FROM \"Order Header\" h "
        "WHERE ") + CustomerKey::where("h") + QStringLiteral(" "
        "AND (h.\"OrdStatus\" IS NULL OR h.\"OrdStatus\" <> 'CLSD') "
        "AND EXISTS (SELECT 1 FROM \"Order Detail\" d WHERE d.\"CustomerId\" = h.\"CustomerId\" "
        "AND d.\"Division\" = h.\"Division\" AND d.\"Department\" = h.\"Department\" AND d.\"OrderId\" = h.\"OrderId\" "
        "AND UPPER(TRIM(d.\"Status\")) = 'BACK') "
        "ORDER BY h.\"OrderId\"");
    ctx.setRows(ctx.db().select(sql, customerKeyInputs(ctx), QStringLiteral("Order Header"), true));
}

const ProcedureRegistration selectOrdersInBackProc(
    {QStringLiteral("proc_SelectOrdersInBack"), customerKeyParams(), selectOrdersInBack});

}  // namespace
