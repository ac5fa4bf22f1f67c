// The lists of the shipment summary: proc_SelectCustomerNames (main database) gives every
// customer account's name and key, by name; proc_SelectShippersFromQELM (the shipping
// system's database) gives each shipper that has shipments, once, by name.

#include "platform/data/Procedures.h"

namespace {

using namespace data;

void selectCustomerNames(ProcContext& ctx) {
    ctx.setRows(ctx.db().select(
        QStringLiteral("SELECT \"Name\", \"CustomerId\" AS \"CustomerID\", \"Division\", \"Department\" "
                       "FROM \"Customer Identification\" "
                       "ORDER BY \"Name\" NULLS LAST, \"CustomerId\", \"Division\", \"Department\""),
        {}, QString(), true));
}

void selectShippers(ProcContext& ctx) {
    ctx.setRows(ctx.db().select(QStringLiteral("SELECT DISTINCT \"Carrier\" AS \"Shipper\" FROM \"Shipments\" "
                                               "ORDER BY \"Carrier\" NULLS LAST"),
                                {}, QString(), true));
}

const ProcedureRegistration selectCustomerNamesProc({QStringLiteral("proc_SelectCustomerNames"), {}, selectCustomerNames});
const ProcedureRegistration selectShippersProc({QStringLiteral("proc_SelectShippersFromQELM"), {}, selectShippers});

}  // namespace
