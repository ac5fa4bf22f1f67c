// The flat bill-of-materials editor's procedures: the lines of one catalogue product with
// each line's description and price, and the insert of one line.
//
// proc_SelectCustomerProductDetail (customer key, @pProductIdentifier): the product's lines
// of every revision by BOMSeq; a component line ("C") takes its description and base price
// from the customer's component, a sub-product line ("P") from the sub-product's catalogue
// row. Columns: ProductIdentifier, RevisionNumber, CustomerId, Division, Department,
// ComponentId, ComponentRev, Type, Quantity, NUV, Invoice, Comments, BOMSeq, Description,
// Price.
//
// proc_InsertIntoCustomerProductDetail (@pProductIdentifier, @pRevisionNumber, customer key,
// @pComponentId, @pType, @pQuantity, @pNUV, @pInvoice, @pComments, @pBOMSeq): one line. A
// line without quantity, NUV or Invoice is refused (a constraint error); a Null BOMSeq is 0.

#include "database/BomItemJoins.h"
#include "database/OrderColumns.h"
#include "database/OrderProcedureSupport.h"
#include "platform/data/Connection.h"
#include "platform/data/DbError.h"
#include "platform/data/Procedures.h"
#include "platform/types/CustomerKey.h"

namespace {

using namespace data;

const QString kSelectSql = QStringLiteral(
    "SELECT b.\"ProductIdentifier\", b.\"RevisionNumber\", b.\"CustomerId\", b.\"Division\", b.\"Department\", "
    "b.\"ComponentId\", b.\"ComponentRev\", b.\"Type\", b.\"Quantity\", b.\"NUV\", b.\"Invoice\", b.\"Comments\", "
    "b.\"BOMSeq\", CASE WHEN b.\"Type\" = 'P' THEN p.\"Description\" ELSE c.\"Description\" END AS \"Description\", "
    "CASE WHEN b.\"Type\" = 'P' THEN p.\"Price\" ELSE c.\"BaselinePrice\" END AS \"Price\" "
    "FROM \"Customer Product Detail\" b ") + database::kBomItemJoins + QStringLiteral(
    "WHERE ") + CustomerKey::where("b") + QStringLiteral(" AND b.\"ProductIdentifier\" = ? "
    "ORDER BY b.\"BOMSeq\" NULLS FIRST, b.\"AutoId\"");

void selectCustomerProductDetail(ProcContext& ctx) {
    ctx.setRows(ctx.db().select(
        kSelectSql, database::customerKeyInputs(ctx) << ctx.in(QStringLiteral("@pProductIdentifier")), QString(), true));
}

void insertCustomerProductDetail(ProcContext& ctx) {
    for (const char* required : {"@pQuantity", "@pNUV", "@pInvoice"}) {
        const QVariant v = ctx.in(QString::fromLatin1(required));
        if (v.isNull() || !v.isValid())
            throw DbError(ErrorKind::Constraint, QStringLiteral("Procedure proc_InsertIntoCustomerProductDetail: ") +
                                                     QString::fromLatin1(required).mid(2) + QStringLiteral(" is missing"));
    }
    const QVariantList key = database::customerKeyInputs(ctx);
    const QVariant seq = ctx.in(QStringLiteral("@pBOMSeq"));
    ctx.db().insert(QStringLiteral("Customer Product Detail"),
                    {{QStringLiteral("CustomerId"), key[0]},
                     {QStringLiteral("Division"), key[1]},
                     {QStringLiteral("Department"), key[2]},
                     {QStringLiteral("ProductIdentifier"), ctx.in(QStringLiteral("@pProductIdentifier"))},
                     {QStringLiteral("RevisionNumber"), ctx.in(QStringLiteral("@pRevisionNumber"))},
                     {QStringLiteral("ComponentId"), ctx.in(QStringLiteral("@pComponentId"))},
                     {QStringLiteral("Type"), ctx.in(QStringLiteral("@pType"))},
                     {QStringLiteral("Quantity"), ctx.in(QStringLiteral("@pQuantity"))},
                     {QStringLiteral("NUV"), ctx.in(QStringLiteral("@pNUV")).toInt() != 0 ? 1 : 0},
                     {QStringLiteral("Invoice"), ctx.in(QStringLiteral("@pInvoice")).toInt() != 0 ? 1 : 0},
                     {QStringLiteral("Comments"), ctx.in(QStringLiteral("@pComments"))},
                     {QStringLiteral("BOMSeq"), seq.isNull() ? 0 : seq.toInt()}});
}

const ProcedureRegistration selectProc({QStringLiteral("proc_SelectCustomerProductDetail"),
                                        database::customerKeyParams()
                                            << in(QStringLiteral("@pProductIdentifier"), ColType::Text, 40),
                                        selectCustomerProductDetail});

const ProcedureRegistration insertProc(
    {QStringLiteral("proc_InsertIntoCustomerProductDetail"),
     QList<ProcParam>{in(QStringLiteral("@pProductIdentifier"), ColType::Text, 40),
                      in(QStringLiteral("@pRevisionNumber"), ColType::Text, 8)}
         << database::customerKeyParams()
         << QList<ProcParam>{in(QStringLiteral("@pComponentId"), ColType::Text, 40),
                             in(QStringLiteral("@pType"), ColType::Text, 1),
                             in(QStringLiteral("@pQuantity"), ColType::Double),
                             in(QStringLiteral("@pNUV"), ColType::Int16),
                             in(QStringLiteral("@pInvoice"), ColType::Int16),
                             in(QStringLiteral("@pComments"), ColType::Text, 250),
                             in(QStringLiteral("@pBOMSeq"), ColType::Int32)},
     insertCustomerProductDetail});

}  // namespace
