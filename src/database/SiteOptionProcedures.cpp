// proc_GetSiteOptionValue: the value of a named site option for a customer.
//
// A customer's own value is a row of SiteOptionValue whose CustomerAutoId is the AutoId of
// one of the customer's accounts in [Customer Identification]; the row with CustomerAutoId
// 0 holds the value for every customer without one of its own. The result has the column
// Value and at most one row: none when the option has neither value. The culture id is
// accepted for the callers' sake; values are not kept per culture.

#include "platform/data/Procedures.h"

namespace {

using namespace data;

void getSiteOptionValue(ProcContext& ctx) {
    const QString sql = QStringLiteral(
        "SELECT v.\"Value\" FROM \"SiteOptionValue\" v "
        "INNER JOIN \"SiteOption\" o ON o.\"ID\" = v.\"SiteOptionID\" "
        "LEFT JOIN \"Customer Identification\" c ON c.\"AutoId\" = v.\"CustomerAutoId\" "
        "WHERE o.\"Name\" = ? AND (v.\"CustomerAutoId\" = 0 OR c.\"CustomerId\" = ?) "
        "ORDER BY CASE WHEN v.\"CustomerAutoId\" = 0 THEN 1 ELSE 0 END, v.\"CustomerAutoId\" "
        "LIMIT 1");
    const QString name = ctx.in(QStringLiteral("@pSiteOptionName")).toString();
    const QString customerId = ctx.in(QStringLiteral("@pCustomerId")).toString().trimmed();
    ctx.setRows(ctx.db().select(sql, {name, customerId}, QString(), true));
}

const ProcedureRegistration getSiteOptionValueProc({
    QStringLiteral("proc_GetSiteOptionValue"),
    {
        in(QStringLiteral("@pSiteOptionName"), ColType::Text, 128),
        in(QStringLiteral("@pCustomerId"), ColType::Text, 16),
        in(QStringLiteral("@pCultureId"), ColType::Int32),
    },
    getSiteOptionValue,
});

}  // namespace
