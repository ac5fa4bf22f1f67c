// The catalogue's read procedures for the order line editor: the product search, the
// bill types and the proprietary codes of a customer. Each takes the customer key first
// (as held, blank-padded or not) and returns its rows in a spelled-out order.

#include "database/LikePattern.h"
#include "database/OrderColumns.h"
#include "platform/data/Procedures.h"
#include "platform/types/CustomerKey.h"

namespace {

using namespace data;
using database::customerKeyParams;

// The key as given, trimmed; a missing part is the empty text.
CustomerKey catalogueCustomerKey(const ProcContext& ctx) {
    return {ctx.in(QStringLiteral("@pCustomerId")).toString(), ctx.in(QStringLiteral("@pDivision")).toString(),
            ctx.in(QStringLiteral("@pDepartment")).toString()};
}

// The customer's products matching the search: pProductIdentifier is a LIKE pattern
// ("AB%", "%AB%"; empty for any; "\" escapes the next character, database/LikePattern.h), pDescription a text the description contains (empty for
// any), obsolete products (status 4 or the Obsolete flag) only with pObsolete set. The order
// type is accepted for the callers' sake; every product may be ordered on every type.
void selectPublicationLookup(ProcContext& ctx) {
    QString sql = QStringLiteral(
        "SELECT p.\"ProductIdentifier\", p.\"Description\", p.\"RevisionNumber\", p.\"Modality\", "
        "COALESCE(s.\"Description\", 'Unknown') AS \"StatusDesc\", p.\"Status\", p.\"SDType\" "
        "FROM \"Customer Product Identification\" p "
        "LEFT JOIN \"ProductStatus\" s ON s.\"Code\" = p.\"Status\" "
        "WHERE ") + CustomerKey::where("p");
    QVariantList params = catalogueCustomerKey(ctx).values();
    const QString pattern = ctx.in(QStringLiteral("@pProductIdentifier")).toString().trimmed();
    if (!pattern.isEmpty()) {
        sql += QStringLiteral(" AND p.\"ProductIdentifier\" LIKE ?") + database::kLikeEscape;
        params << pattern;
    }
    const QString description = ctx.in(QStringLiteral("@pDescription")).toString().trimmed();
    if (!description.isEmpty()) {
        sql += QStringLiteral(" AND p.\"Description\" LIKE ?") + database::kLikeEscape;
        params << database::containsPattern(description);
    }
    if (!ctx.in(QStringLiteral("@pObsolete")).toBool())
        sql += QStringLiteral(" AND COALESCE(p.\"Status\", 0) <> 4 AND COALESCE(p.\"Obsolete\", 0) = 0");
    sql += QStringLiteral(" ORDER BY p.\"ProductIdentifier\", p.\"ProductId\"");
    ctx.setRows(ctx.db().select(sql, params, QString(), true));
}

void selectBillType(ProcContext& ctx) {
    ctx.setRows(ctx.db().select(QStringLiteral("SELECT \"Code\", \"Description\" FROM \"Billing Order Types\" "
                                               "WHERE ") + CustomerKey::where() + QStringLiteral(" "
                                               "ORDER BY \"Code\""),
                                catalogueCustomerKey(ctx).values(), QString(), true));
}

void selectProprietaryCodes(ProcContext& ctx) {
    ctx.setRows(ctx.db().select(QStringLiteral("SELECT \"Code\", \"Description\", \"Restricted\" FROM \"Proprietary Codes\" "
                                               "WHERE ") + CustomerKey::where() + QStringLiteral(" "
                                               "ORDER BY \"Code\""),
                                catalogueCustomerKey(ctx).values(), QString(), true));
}

const ProcedureRegistration selectPublicationLookupProc({
    QStringLiteral("proc_SelectPublicationLookup"),
    customerKeyParams() + QList<ProcParam>{
                              in(QStringLiteral("@pProductIdentifier"), ColType::Text, 100),
                              in(QStringLiteral("@pDescription"), ColType::Text, 65),
                              in(QStringLiteral("@pOrdTyp"), ColType::Text, 2),
                              in(QStringLiteral("@pObsolete"), ColType::Bool),
                          },
    selectPublicationLookup,
});

const ProcedureRegistration selectBillTypeProc({QStringLiteral("proc_SelectBillType"), customerKeyParams(), selectBillType});

const ProcedureRegistration selectProprietaryCodesProc({QStringLiteral("proc_SelectProprietaryCodes"), customerKeyParams(),
                                                        selectProprietaryCodes});

}  // namespace
