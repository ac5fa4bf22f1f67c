// proc_SelectProductBOM (customer key, @pProductIdentifier): the catalogue bill of
// materials of one product, its own level only (a sub-product's rows are asked for with the
// sub-product's identifier), by BOMSeq. When the product's rows carry several revisions, the
// highest revision's rows are the bill. Columns: BOMSeq, ProductIdentifier, RevisionNumber,
// ComponentId, ComponentRev, Type, Description, NUV, Invoice, Quantity, Price, ExtPrice,
// Cost, Comments and OverridePrice. A sub-product row ("P") takes its description, price and
// rolled-up cost from the sub-product's catalogue row, a component row ("C") its
// description, base price and cost from the customer's component (Null description, price
// and cost 0 when the item is unknown). ExtPrice is Price x Quantity to four places;
// OverridePrice is 0.

#include "database/BomItemJoins.h"
#include "database/OrderColumns.h"
#include "platform/data/Connection.h"
#include "platform/data/Procedures.h"
#include "platform/types/CustomerKey.h"
#include "platform/types/MoneyMath.h"
#include "platform/types/MoneyValue.h"

namespace {

using namespace data;

const QString kSql = QStringLiteral(
    "SELECT b.\"BOMSeq\", b.\"ProductIdentifier\", b.\"RevisionNumber\", b.\"ComponentId\", b.\"ComponentRev\", "
    "b.\"Type\", COALESCE(p.\"Description\", c.\"Description\"), b.\"NUV\", b.\"Invoice\", b.\"Quantity\", "
    "COALESCE(p.\"Price\", c.\"BaselinePrice\"), COALESCE(p.\"RolledUpCost\", c.\"TolvaneTechCost\"), b.\"Comments\" "
    "FROM \"Customer Product Detail\" b ") + database::kBomItemJoins + QStringLiteral(
    "WHERE ") + CustomerKey::where("b") + QStringLiteral(" AND b.\"ProductIdentifier\" = ? "
    "AND COALESCE(b.\"RevisionNumber\", '') = COALESCE((SELECT MAX(r.\"RevisionNumber\") "
    "FROM \"Customer Product Detail\" r WHERE r.\"CustomerId\" = b.\"CustomerId\" AND r.\"Division\" = b.\"Division\" "
    "AND r.\"Department\" = b.\"Department\" AND r.\"ProductIdentifier\" = b.\"ProductIdentifier\"), '') "
    "ORDER BY b.\"BOMSeq\", b.\"AutoId\"");

QList<FieldInfo> resultFields() {
    return {{QStringLiteral("BOMSeq"), ColType::Int32},        {QStringLiteral("ProductIdentifier"), ColType::Text, 40},
            {QStringLiteral("RevisionNumber"), ColType::Text, 8}, {QStringLiteral("ComponentId"), ColType::Text, 40},
            {QStringLiteral("ComponentRev"), ColType::Text, 8}, {QStringLiteral("Type"), ColType::Text, 1},
            {QStringLiteral("Description"), ColType::Text, 65}, {QStringLiteral("NUV"), ColType::Int16},
            {QStringLiteral("Invoice"), ColType::Int16},       {QStringLiteral("Quantity"), ColType::Double},
            {QStringLiteral("Price"), ColType::Money},         {QStringLiteral("ExtPrice"), ColType::Money},
            {QStringLiteral("Cost"), ColType::Money},          {QStringLiteral("Comments"), ColType::Text, 250},
            {QStringLiteral("OverridePrice"), ColType::Int16}};
}

void selectProductBom(ProcContext& ctx) {
    const QVariantList params{ctx.in(QStringLiteral("@pCustomerId")), ctx.in(QStringLiteral("@pDivision")),
                              ctx.in(QStringLiteral("@pDepartment")), ctx.in(QStringLiteral("@pProductIdentifier"))};
    Recordset rows = ctx.db().select(kSql, params, QString(), true);
    Recordset out = Recordset::detached(resultFields());
    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
        const Money quantity = moneyOrZero(rows.value(9));
        const Money price = moneyOfValue(rows.value(10));
        out.appendRow({rows.value(0), rows.value(1), rows.value(2), rows.value(3), rows.value(4), rows.value(5), rows.value(6),
                       rows.value(7), rows.value(8), rows.value(9), QVariant::fromValue(price),
                       QVariant::fromValue(exactProduct(price, quantity)), QVariant::fromValue(moneyOfValue(rows.value(11))),
                       rows.value(12), 0});
    }
    ctx.setRows(out);
}

const ProcedureRegistration selectProductBomProc({
    QStringLiteral("proc_SelectProductBOM"),
    database::customerKeyParams() << in(QStringLiteral("@pProductIdentifier"), ColType::Text, 40),
    selectProductBom,
});

}  // namespace
