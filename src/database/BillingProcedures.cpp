// proc_SelectBillingDetails (@pCustomerId, @pDivision, @pDepartment, @pOrderTypes,
// @pStartDate, @pEndDate): the billing details of a customer's completed and shipped order
// lines whose ship date lies in the period and whose order has one of the order types (a
// list of codes joined by ","). The dates come as text, "mm/dd/yyyy hh:mm:ss"; the end is
// taken up to the end of its second, so "mm/dd/yyyy 23:59:59" covers the whole end day.
// The columns, by order and line:
//   "Order Number", "Order Type", "Order Date", "Unit Number", "Requestor Name",
//   "Requestor Email", "Line", "Direction Number", "Description", "Status", "Ship Date",
//   "Qty", "SD Qty", "Unit Price" (money), "Extended Price" (money: price times quantity),
//   "Account Number", "Invoice As", "Print Billed Date", "Dist Billed Date".

#include "database/OrderColumns.h"
#include "database/OrderProcedureSupport.h"
#include "platform/data/Connection.h"
#include "platform/data/DbError.h"
#include "platform/data/Procedures.h"
#include "platform/data/Recordset.h"
#include "platform/types/CustomerKey.h"
#include "platform/types/DateText.h"
#include "platform/types/Money.h"
#include "platform/types/MoneyValue.h"

#include <QDateTime>

namespace {

using namespace data;
using namespace database;

QDateTime periodBound(const QVariant& text, const char* which) {
    const auto dt = types::parseDateTime(text.toString());
    if (!dt)
        throw DbError(ErrorKind::Parameter, QStringLiteral("The %1 date '%2' of the billing details is not a date.")
                                                 .arg(QLatin1String(which), text.toString()));
    return *dt;
}

QVariant dateTimeOf(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return QVariant(QMetaType::fromType<QDateTime>());
    if (v.typeId() == QMetaType::QDateTime) return v;
    if (v.typeId() == QMetaType::QDate) return QDateTime(v.toDate(), QTime(0, 0));
    const auto dt = types::parseDateTime(v.toString());
    return dt ? QVariant(*dt) : QVariant(QMetaType::fromType<QDateTime>());
}

QVariant moneyOf(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return QVariant(QMetaType::fromType<Money>());
    return QVariant::fromValue(moneyOfValue(v));
}

void selectBillingDetails(ProcContext& ctx) {
    QVariantList params = customerKeyInputs(ctx);
    params << periodBound(ctx.in(QStringLiteral("@pStartDate")), "start")
           << periodBound(ctx.in(QStringLiteral("@pEndDate")), "end").addMSecs(999);  // its last millisecond, with <=
    QStringList marks;
    for (const QString& code : ctx.in(QStringLiteral("@pOrderTypes")).toString().split(QLatin1Char(','))) {
        marks << QStringLiteral("?");
        params << code.trimmed();
    }
    Recordset rows = ctx.db().select(
        QStringLiteral("SELECT h.\"OrderId\", h.\"OrdTyp\", h.\"OrdDte\", h.\"Dept\", h.\"ReqFirst\" || ' ' || h.\"ReqLast\", h.\"Email\", "
                       "d.\"SeqNo\", d.\"PubId\", d.\"Description\", d.\"Status\", d.\"ShipDate\", d.\"Qty\", d.\"SDQty\", d.\"Price\", "
                       "cpi.\"AccountNumber\", cpi.\"BillType\", d.\"PrintBilledDate\", d.\"DistBilledDate\" "
                       "FROM \"Order Detail\" d JOIN \"Order Header\" h ON h.\"CustomerId\" = d.\"CustomerId\" "
                       "AND h.\"Division\" = d.\"Division\" AND h.\"Department\" = d.\"Department\" AND h.\"OrderId\" = d.\"OrderId\" "
                       "LEFT JOIN \"Customer Product Identification\" cpi ON cpi.\"CustomerId\" = d.\"CustomerId\" "
                       "AND cpi.\"Division\" = d.\"Division\" AND cpi.\"Department\" = d.\"Department\" "
                       "AND cpi.\"ProductIdentifier\" = d.\"PubId\" "
                       "WHERE ") +
            CustomerKey::where(QStringLiteral("d")) +
            QStringLiteral(" AND d.\"Status\" IN ('COMP', 'SHIP') AND d.\"ShipDate\" >= ? AND d.\"ShipDate\" <= ? "
                           "AND h.\"OrdTyp\" IN (%1) ORDER BY h.\"OrderId\", d.\"SeqNo\"")
                .arg(marks.join(QStringLiteral(", "))),
        params, QString(), true);
    Recordset out = Recordset::detached({
        {QStringLiteral("Order Number"), ColType::Int32},     {QStringLiteral("Order Type"), ColType::Text, 2},
        {QStringLiteral("Order Date"), ColType::DateTime},    {QStringLiteral("Unit Number"), ColType::Text, 30},
        {QStringLiteral("Requestor Name"), ColType::Text, 36}, {QStringLiteral("Requestor Email"), ColType::Text, 100},
        {QStringLiteral("Line"), ColType::Int32},             {QStringLiteral("Direction Number"), ColType::Text, 40},
        {QStringLiteral("Description"), ColType::Text, 65},   {QStringLiteral("Status"), ColType::Text, 4},
        {QStringLiteral("Ship Date"), ColType::DateTime},     {QStringLiteral("Qty"), ColType::Int32},
        {QStringLiteral("SD Qty"), ColType::Int32},           {QStringLiteral("Unit Price"), ColType::Money},
        {QStringLiteral("Extended Price"), ColType::Money},   {QStringLiteral("Account Number"), ColType::Text, 40},
        {QStringLiteral("Invoice As"), ColType::Text, 2},     {QStringLiteral("Print Billed Date"), ColType::DateTime},
        {QStringLiteral("Dist Billed Date"), ColType::DateTime},
    });
    for (int r = 0; r < rows.count(); ++r) {
        auto v = [&](int c) { return rows.valueAt(r, c); };
        const QVariant price = moneyOf(v(13));
        const QVariant extended = price.isNull() || v(11).isNull()
                                      ? QVariant(QMetaType::fromType<Money>())
                                      : QVariant::fromValue(price.value<Money>() * std::int64_t(v(11).toLongLong()));
        out.appendRow({v(0), v(1), dateTimeOf(v(2)), v(3), v(4), v(5), v(6), v(7), v(8), v(9), dateTimeOf(v(10)), v(11),
                       v(12), price, extended, v(14), v(15), dateTimeOf(v(16)), dateTimeOf(v(17))});
    }
    ctx.setRows(out);
}

const ProcedureRegistration selectBillingDetailsProc({
    QStringLiteral("proc_SelectBillingDetails"),
    customerKeyParams() << in(QStringLiteral("@pOrderTypes"), ColType::Text, 4000)
                        << in(QStringLiteral("@pStartDate"), ColType::Text, 30)
                        << in(QStringLiteral("@pEndDate"), ColType::Text, 30),
    selectBillingDetails,
});

}  // namespace
