// proc_SelectComponentForBOM (customer key, @pComponentId, @pDescription, @pCompType,
// @pReferenceId, @pSort): the customer's components a bill-of-materials line may take,
// for the component picker. The component id, the reference id and the type match from
// their start (a type's Lineage so also selects the types below it), the description
// anywhere; a typed % or _ matches itself and an empty filter selects nothing out.
// @pSort: 0 by component id, 1 by description, 2 by type, 3 by reference id (anything else
// as 0); a missing value sorts first and the component id ends every order.

#include "database/LikePattern.h"
#include "database/OrderColumns.h"
#include "database/OrderProcedureSupport.h"
#include "platform/data/Connection.h"
#include "platform/data/Procedures.h"
#include "platform/types/CustomerKey.h"

namespace {

using namespace data;

// A filter on one column: its trimmed text as a LIKE pattern, nothing when it is empty.
void addFilter(ProcContext& ctx, const char* parameter, const char* column, bool anywhere, QString& sql,
               QVariantList& params) {
    const QString text = ctx.in(QString::fromLatin1(parameter)).toString().trimmed();
    if (text.isEmpty()) return;
    sql += QStringLiteral(" AND ") + q(QString::fromLatin1(column)) + QStringLiteral(" LIKE ?") + database::kLikeEscape;
    params << (anywhere ? database::containsPattern(text) : database::startsWithPattern(text));
}

QString orderBy(int sort) {
    switch (sort) {
    case 1:
        return QStringLiteral(" ORDER BY \"Description\" NULLS FIRST, \"ComponentId\"");
    case 2:
        return QStringLiteral(" ORDER BY \"CompType\" NULLS FIRST, \"ComponentId\"");
    case 3:
        return QStringLiteral(" ORDER BY \"ReferenceId\" NULLS FIRST, \"ComponentId\"");
    default:
        return QStringLiteral(" ORDER BY \"ComponentId\"");
    }
}

void selectComponentForBom(ProcContext& ctx) {
    QString sql = QStringLiteral(
        "SELECT \"ComponentId\", \"Description\", \"CompType\", \"ReferenceId\", \"UnitOfMeasure\", \"DefaultBOMSeq\", "
        "\"SpecialInstructions\", \"TolvaneTechCost\", \"BaselinePrice\" FROM \"Component Definition\" "
        "WHERE ") + CustomerKey::where();
    QVariantList params = database::customerKeyInputs(ctx);
    addFilter(ctx, "@pComponentId", "ComponentId", false, sql, params);
    addFilter(ctx, "@pDescription", "Description", true, sql, params);
    addFilter(ctx, "@pCompType", "CompType", false, sql, params);
    addFilter(ctx, "@pReferenceId", "ReferenceId", false, sql, params);
    ctx.setRows(ctx.db().select(sql + orderBy(ctx.in(QStringLiteral("@pSort")).toInt()), params, QString(), true));
}

const ProcedureRegistration selectComponentForBomProc({
    QStringLiteral("proc_SelectComponentForBOM"),
    database::customerKeyParams() + QList<ProcParam>{in(QStringLiteral("@pComponentId"), ColType::Text, 40),
                                                     in(QStringLiteral("@pDescription"), ColType::Text, 65),
                                                     in(QStringLiteral("@pCompType"), ColType::Text, 100),
                                                     in(QStringLiteral("@pReferenceId"), ColType::Text, 40),
                                                     in(QStringLiteral("@pSort"), ColType::Int16)},
    selectComponentForBom,
});

}  // namespace
