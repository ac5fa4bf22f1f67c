// proc_SelectVendId (@pOutSource): the vendors whose out-source flag is set (any non-zero
// @pOutSource) or not set (0, or empty), one row each with VendId (the code order lines
// store in PrintOutTo and FinishOutTo) and VendName trimmed, by name (those without one
// last).

#include "platform/data/Procedures.h"

namespace {

using namespace data;

void selectVendId(ProcContext& ctx) {
    const bool outSource = ctx.in(QStringLiteral("@pOutSource")).toInt() != 0;
    ctx.setRows(ctx.db().select(
        QStringLiteral("SELECT v.\"VendId\", TRIM(v.\"VendName\") AS \"VendName\" FROM \"Vendor Identification\" v "
                       "WHERE COALESCE(v.\"OutSource\", 0) %1 0 ORDER BY v.\"VendName\" NULLS LAST, v.\"VendId\"")
            .arg(outSource ? QStringLiteral("<>") : QStringLiteral("=")),
        {}, QString(), true));
}

const ProcedureRegistration selectVendIdProc({
    QStringLiteral("proc_SelectVendId"),
    {in(QStringLiteral("@pOutSource"), ColType::Int16)},
    selectVendId,
});

}  // namespace
