// proc_SelectOrders: the order desk's list of one customer's orders, one row per order
// with the header's columns, nOrderId, the row version as a whole number and the four
// discount rates as percentages. Card numbers and card security codes are never returned.
//
// Filters, each skipped when empty (dates: when empty or not after 1/1/1900): the order
// number; the order type and order status (whole value); the order date from the start
// date to the end of the end date; requester and ship-to names (the start of the name,
// without regard to case); the product (an order with a line whose product starts with the
// text) and the line status (an order with a line in that status; with a product too, the
// same line must match both). Newest order first.

#include "database/LikePattern.h"
#include "platform/data/Procedures.h"
#include "platform/types/CustomerKey.h"
#include "platform/types/DateText.h"

namespace {

using namespace data;

constexpr int kFirstRows = 256;

// The header columns returned, in their order (CCNo and CCACode left out).
const char* const kColumns[] = {
    "CustomerId", "Division", "Department", "OrderId", "OrdTyp", "ClockNo", "ReqFirst", "ReqLast", "ReqInit",
    "ReqPhone", "ReqFax", "DueDte", "ActualDte", "OrdDte", "ModifyDte", "OrdTim", "MailCd", "Dept", "Email",
    "ShName1", "ShName2", "ShAddr1", "ShAddr2", "ShAddr3", "ShCity", "ShStprov", "ShPostal", "ShCtry", "ShPhone",
    "ShFax", "ShipMeth", "F39No", "OrdStatus", "Stage", "Modality", "Pole", "HomeAddr", "BulkCnt", "Tab1", "Tab2",
    "Tab3", "Tab4", "Tab5", "Tab6", "Tab7", "Tab8", "Tab9", "Tab10", "Tab11", "Tab12", "Comment", "Tolvcomm",
    "Tolvicomm", "Originator", "UpdDte", "Viewed", "ReqDueDte", "Problem", "BillingStatus", "BilledDate", "WeekNo",
    "Split", "RPReviewed", "CCName", "CCExpY", "CCExpM", "CCAddr1", "CCAddr2", "CCCity", "CCSt", "CCZip",
    "CCAccountCode", "CCCountry", "BuyerEmail", "QuotedDistCharge", "DistBillingDte", "PrintBillingDte", "BillToName",
    "BillToCompany", "BillToAddr1", "BillToAddr2", "BillToCity", "BillToStProv", "BillToPostal", "BillToCtry",
    "BillToPhone", "BillToPhoneExt", "BillToEmail", "CCType", "ReqPhoneExt", "ThirdPartyPO", "ShipAcctNum",
    "BusinessUnit", "BusinessGrp", "RedemptionCode", "PriorityCode", "NUV", "KEB", "BillingAcctNum", "CheckNum",
    "CheckAmt", "WUXOrderNum", "ContractNum", "UserType", "CountyCode", "TaxExempt", "TaxExemptNum", "OrderSubtotal",
    "Handling", "Shipping", "Tax", "OrderTotal", "DiscPercent", "POAmount", "CurPOAmount", "CurOrderSubtotal",
    "CurHandling", "CurShipping", "CurTax", "CurOrderTotal", "ItmVolDisc_Perc", "ItmVolDisc_Qty", "CurItmVolDisc_Perc",
    "CurItmVolDisc_Qty", "CurDiscPercent", "BillingSentToClient", "ShipPartial", "PayMethod", "LastShipSeqNo",
    "ReqDeliveryDate", "nOrderId", "LastTimestamp",
};

// The rates shown as percentages beside the stored fractions.
const char* const kPercentColumns[] = {"DiscPercent", "ItmVolDisc_Perc", "CurDiscPercent", "CurItmVolDisc_Perc"};

QString selectList() {
    QStringList out;
    for (const char* c : kColumns) out << QStringLiteral("h.") + q(QString::fromLatin1(c));
    for (const char* c : kPercentColumns) {
        const QString name = QString::fromLatin1(c);
        out << QStringLiteral("h.%1 * 100 AS %2").arg(q(name), q(name + QStringLiteral("Display")));
    }
    return out.join(QStringLiteral(", "));
}

// A filter date: nothing when empty, not a date, or not after 1/1/1900 ("no condition").
std::optional<QDate> filterDate(const QVariant& value) {
    QString text = value.toString().trimmed();
    text.replace(QLatin1Char('T'), QLatin1Char(' '));
    const std::optional<QDateTime> dt = types::parseDateTime(text);
    if (!dt || dt->date() <= QDate(1900, 1, 1)) return std::nullopt;
    return dt->date();
}

struct Filter {
    QString sql;
    QVariantList params;
    void add(const QString& condition, const QVariant& value) {
        sql += QStringLiteral(" AND ") + condition;
        params << value;
    }
};

void addLineFilter(Filter& f, const QString& pubId, const QString& pubStatus) {
    if (pubId.isEmpty() && pubStatus.isEmpty()) return;
    QString exists = QStringLiteral(
        "EXISTS (SELECT 1 FROM \"Order Detail\" d WHERE d.\"CustomerId\" = h.\"CustomerId\" "
        "AND d.\"Division\" = h.\"Division\" AND d.\"Department\" = h.\"Department\" AND d.\"OrderId\" = h.\"OrderId\"");
    QVariantList params;
    if (!pubId.isEmpty()) {
        exists += QStringLiteral(" AND d.\"PubId\" LIKE ?") + database::kLikeEscape;
        params << database::startsWithPattern(pubId);
    }
    if (!pubStatus.isEmpty()) {
        exists += QStringLiteral(" AND d.\"Status\" = ?");
        params << pubStatus;
    }
    f.sql += QStringLiteral(" AND ") + exists + QLatin1Char(')');
    f.params << params;
}

void selectOrders(ProcContext& ctx) {
    auto text = [&ctx](const char* name) { return ctx.in(QString::fromLatin1(name)).toString().trimmed(); };
    Filter f;
    f.params = {text("pCustomerId"), text("pDivision"), text("pDepartment")};
    const QString orderId = text("pOrderId");
    if (!orderId.isEmpty()) {
        bool ok = false;
        const qlonglong id = orderId.toLongLong(&ok);
        f.add(QStringLiteral("h.\"OrderId\" = ?"), ok ? id : -1);  // not a number: no order
    }
    if (!text("pOrdTyp").isEmpty()) f.add(QStringLiteral("h.\"OrdTyp\" = ?"), text("pOrdTyp"));
    if (!text("pOrdStatus").isEmpty()) f.add(QStringLiteral("h.\"OrdStatus\" = ?"), text("pOrdStatus"));
    if (auto start = filterDate(ctx.in(QStringLiteral("pStartDate")))) f.add(QStringLiteral("h.\"OrdDte\" >= ?"), *start);
    if (auto end = filterDate(ctx.in(QStringLiteral("pEndDate")))) f.add(QStringLiteral("h.\"OrdDte\" <= ?"), types::endOfDay(*end));
    const std::pair<const char*, const char*> names[] = {
        {"pReqFirst", "ReqFirst"}, {"pReqLast", "ReqLast"}, {"pShName1", "ShName1"}, {"pShName2", "ShName2"}};
    for (const auto& [param, column] : names) {
        const QString value = text(param);
        if (!value.isEmpty())
            f.add(QStringLiteral("h.%1 LIKE ?").arg(q(QString::fromLatin1(column))) + database::kLikeEscape,
                  database::startsWithPattern(value));
    }
    addLineFilter(f, text("pPubId"), text("pPubStatus"));
    const QString sql = (QStringLiteral("SELECT %1 FROM \"Order Header\" h WHERE ") + CustomerKey::where("h") + QStringLiteral("%2 ORDER BY h.\"OrderId\" DESC"))
                            .arg(selectList(), f.sql);
    // The first rows at once, the rest when something looks past them: a list window shows
    // the first page without reading every order of a large customer.
    ctx.setRows(ctx.db().selectStaged(sql, f.params, kFirstRows));
}

const ProcedureRegistration selectOrdersProc({
    QStringLiteral("proc_SelectOrders"),
    {
        in(QStringLiteral("pCustomerId"), ColType::Text, 7),
        in(QStringLiteral("pDivision"), ColType::Text, 10),
        in(QStringLiteral("pDepartment"), ColType::Text, 10),
        in(QStringLiteral("pOrderId"), ColType::Text, 20),
        in(QStringLiteral("pOrdTyp"), ColType::Text, 2),
        in(QStringLiteral("pOrdStatus"), ColType::Text, 4),
        in(QStringLiteral("pStartDate"), ColType::Text, 30),
        in(QStringLiteral("pEndDate"), ColType::Text, 30),
        in(QStringLiteral("pReqFirst"), ColType::Text, 15),
        in(QStringLiteral("pReqLast"), ColType::Text, 20),
        in(QStringLiteral("pShName1"), ColType::Text, 128),
        in(QStringLiteral("pShName2"), ColType::Text, 128),
        in(QStringLiteral("pPubId"), ColType::Text, 40),
        in(QStringLiteral("pPubStatus"), ColType::Text, 4),
    },
    selectOrders,
});

}  // namespace
