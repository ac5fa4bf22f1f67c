// proc_SelectComponentForBOM (customer key, @pComponentId, @pDescription, @pCompType,
// @pReferenceId, @pSort): the customer's components a bill-of-materials line may take,
// for the component picker. The component id matches from its start, the description
// anywhere (a typed % or _ matches itself). Components carry no type or reference id, so
// those two filters select nothing out and CompType and ReferenceId come back Null. @pSort:
// 1 by description, anything else by component id; the component id ends every order.

#include "database/LikePattern.h"
#include "database/OrderColumns.h"
#include "database/OrderProcedureSupport.h"
#include "platform/data/Connection.h"
#include "platform/data/Procedures.h"

namespace {

using namespace data;

void selectComponentForBom(ProcContext& ctx) {
    QString sql = QStringLiteral(
        "SELECT \"ComponentId\", \"Description\", NULL AS \"CompType\", NULL AS \"ReferenceId\", \"UnitOfMeasure\", "
        "\"DefaultBOMSeq\", \"SpecialInstructions\", \"TolvaneTechCost\", \"BaselinePrice\" FROM \"Component Definition\" "
        "WHERE \"CustomerId\" = ? AND \"Division\" = ? AND \"Department\" = ?");
    QVariantList params = database::customerKeyInputs(ctx);
    const QString id = ctx.in(QStringLiteral("@pComponentId")).toString().trimmed();
    if (!id.isEmpty()) {
        sql += QStringLiteral(" AND \"ComponentId\" LIKE ?") + database::kLikeEscape;
        params << database::startsWithPattern(id);
    }
    const QString description = ctx.in(QStringLiteral("@pDescription")).toString().trimmed();
    if (!description.isEmpty()) {
        sql += QStringLiteral(" AND \"Description\" LIKE ?") + database::kLikeEscape;
        params << database::containsPattern(description);
    }
    sql += ctx.in(QStringLiteral("@pSort")).toInt() == 1 ? QStringLiteral(" ORDER BY \"Description\" NULLS FIRST, \"ComponentId\"")
                                                         : QStringLiteral(" ORDER BY \"ComponentId\"");
    ctx.setRows(ctx.db().select(sql, params, QString(), true));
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
