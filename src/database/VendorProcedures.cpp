// The vendor procedures: proc_SelectVendId (@pOutSource), the vendors whose out-source flag
// is set (any non-zero @pOutSource) or not set (0, or empty), one row each with VendId (the
// code order lines store in PrintOutTo and FinishOutTo) and VendName trimmed, by name
// (those without one last); and proc_SelectVendorIdentification, the vendor list's filter.

#include "database/LikePattern.h"
#include "platform/data/Procedures.h"

namespace {

using namespace data;

const QString kVendorIdentificationTable = QStringLiteral("Vendor Identification");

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

// proc_SelectVendorIdentification (pVendName, pShowInActive, pShowUnApproved): every column
// of the vendors whose name contains pVendName (any name when it is blank), the active and
// approved ones, widened by the two flags to the inactive and to the unapproved ones; by
// name, then code. The rows write back to [Vendor Identification].
void selectVendorIdentification(ProcContext& ctx) {
    QStringList where;
    QVariantList params;
    const QString name = ctx.in(QStringLiteral("pVendName")).toString().trimmed();
    if (!name.isEmpty()) {
        where << QStringLiteral("\"VendName\" LIKE ?") + database::kLikeEscape;
        params << database::containsPattern(name);
    }
    if (ctx.in(QStringLiteral("pShowInActive")).toInt() == 0) where << QStringLiteral("COALESCE(\"InActive\", 0) = 0");
    if (ctx.in(QStringLiteral("pShowUnApproved")).toInt() == 0) where << QStringLiteral("COALESCE(\"Approved\", 0) <> 0");
    QString sql = QStringLiteral("SELECT * FROM ") + q(kVendorIdentificationTable);
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY \"VendName\" NULLS LAST, \"VendId\", \"VendorId\"");
    ctx.setRows(ctx.db().select(sql, params, kVendorIdentificationTable, false));
}

const ProcedureRegistration selectVendorIdentificationProc({
    QStringLiteral("proc_SelectVendorIdentification"),
    {in(QStringLiteral("pVendName"), ColType::Text, 40), in(QStringLiteral("pShowInActive"), ColType::Int16),
     in(QStringLiteral("pShowUnApproved"), ColType::Int16)},
    selectVendorIdentification,
});

}  // namespace
