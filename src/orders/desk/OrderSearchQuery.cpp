#include "orders/desk/OrderSearchQuery.h"

#include "database/LikePattern.h"
#include "platform/data/Connection.h"
#include "platform/types/CustomerKey.h"
#include "platform/types/DateText.h"

#include <QDateTime>

namespace orders::desk {

namespace {

using data::q;

// The statement's conditions and their values, in the order they are added.
struct Conditions {
    QStringList sql;
    QVariantList params;
    void add(const QString& condition, const QVariantList& values) {
        sql << condition;
        params << values;
    }
    void contains(const QString& column, const QString& text) {
        if (!text.isEmpty())
            add(QStringLiteral("oh.%1 LIKE ?").arg(q(column)) + database::kLikeEscape, {database::containsPattern(text)});
    }
    void equals(const QString& column, const QString& value) {
        if (!value.isEmpty()) add(QStringLiteral("oh.%1 = ?").arg(q(column)), {value});
    }
};

// Rows of a table of the order's lines or boxes that belong to the order, by key and number.
QString existsIn(const QString& table, const QString& alias) {
    return QStringLiteral("EXISTS (SELECT 1 FROM %1 %2 WHERE %2.\"CustomerId\" = oh.\"CustomerId\" "
                          "AND %2.\"Division\" = oh.\"Division\" AND %2.\"Department\" = oh.\"Department\" "
                          "AND %2.\"OrderId\" = oh.\"OrderId\"")
        .arg(q(table), alias);
}

// A line status and a product given together must hold on the same line.
void addLineConditions(Conditions& c, const QString& stage, const QString& pubId) {
    if (stage.isEmpty() && pubId.isEmpty()) return;
    QString exists = existsIn(QStringLiteral("Order Detail"), QStringLiteral("d"));
    QVariantList values;
    if (!stage.isEmpty()) {
        exists += QStringLiteral(" AND d.\"Status\" = ?");
        values << stage;
    }
    if (!pubId.isEmpty()) {
        exists += QStringLiteral(" AND d.\"PubId\" LIKE ?") + database::kLikeEscape;
        values << database::containsPattern(pubId);
    }
    c.add(exists + QLatin1Char(')'), values);
}

void addTrackingCondition(Conditions& c, const QString& tracking) {
    if (tracking.isEmpty()) return;
    c.add(existsIn(QStringLiteral("Order Shipping Detail"), QStringLiteral("s")) +
              QStringLiteral(" AND s.\"TrackingNo\" LIKE ?") + database::kLikeEscape + QLatin1Char(')'),
          {database::containsPattern(tracking)});
}

QString selectList() {
    QStringList out;
    for (const char* key : {"CustomerId", "Division", "Department"}) out << QStringLiteral("oh.") + q(QLatin1String(key));
    out << QStringLiteral("ci.\"Name\"");
    for (const QString& column : orderSearchColumns()) out << QStringLiteral("oh.") + q(column);
    return out.join(QStringLiteral(", "));
}

}  // namespace

const QStringList& orderSearchColumns() {
    static const QStringList columns = {
        "Problem",        "Viewed",          "OrderId",        "OrdTyp",       "OrdStatus",      "OrdDte",
        "ReqFirst",       "ReqLast",         "ReqPhone",       "ShName1",      "ShName2",        "ShAddr1",
        "ShAddr2",        "ShCity",          "ShStprov",       "ShPostal",     "ShCtry",         "OrdTim",
        "DueDte",         "ActualDte",       "Dept",           "Email",        "ShipMeth",       "Stage",
        "Modality",       "Pole",            "HomeAddr",       "Tab1",         "UpdDte",         "ReqDueDte",
        "BillingStatus",  "BilledDate",      "BuyerEmail",     "QuotedDistCharge", "DistBillingDte", "PrintBillingDte",
        "ReqPhoneExt",    "ThirdPartyPO",    "ShipAcctNum",    "BusinessUnit", "BusinessGrp",    "RedemptionCode",
        "PriorityCode",   "NUV",             "KEB",            "BillingAcctNum", "CheckNum",     "CheckAmt",
        "WUXOrderNum",    "ContractNum",     "UserType",       "CountyCode",   "TaxExempt",      "TaxExemptNum",
        "OrderSubtotal",  "Handling",        "Shipping",       "Tax",          "OrderTotal",     "DiscPercent",
        "POAmount",       "CurPOAmount",     "CurOrderSubtotal", "CurHandling", "CurShipping",   "CurTax",
        "CurOrderTotal"};
    return columns;
}

bool OrderSearchCriteria::isEmpty() const {
    const bool noCustomer = !customer || customer->isEmpty();
    const QString texts[] = {orderId, ordTyp, ordStatus, stage,   pubId,    reqFirst,
                             reqLast, shName1, shName2,  po,      shipMeth, tracking};
    for (const QString& t : texts)
        if (!t.isEmpty()) return false;
    return noCustomer && !startDate && !endDate;
}

SqlQuery buildOrderSearch(const OrderSearchCriteria& c) {
    Conditions where;
    if (c.customer && !c.customer->isEmpty())
        where.add(CustomerKey::where("oh"),
                  {c.customer->customerId, c.customer->division, c.customer->department});
    if (!c.orderId.isEmpty())
        where.add(QStringLiteral("CAST(oh.\"OrderId\" AS VARCHAR(20)) LIKE ?") + database::kLikeEscape,
                  {database::startsWithPattern(c.orderId)});
    if (c.startDate) where.add(QStringLiteral("oh.\"OrdDte\" >= ?"), {*c.startDate});
    if (c.endDate) where.add(QStringLiteral("oh.\"OrdDte\" <= ?"), {types::endOfDay(*c.endDate)});
    where.equals(QStringLiteral("OrdTyp"), c.ordTyp);
    where.equals(QStringLiteral("OrdStatus"), c.ordStatus);
    addLineConditions(where, c.stage, c.pubId);
    where.contains(QStringLiteral("ReqFirst"), c.reqFirst);
    where.contains(QStringLiteral("ReqLast"), c.reqLast);
    where.contains(QStringLiteral("ShName1"), c.shName1);
    where.contains(QStringLiteral("ShName2"), c.shName2);
    where.contains(QStringLiteral("Dept"), c.po);
    where.equals(QStringLiteral("ShipMeth"), c.shipMeth);
    addTrackingCondition(where, c.tracking);

    SqlQuery query;
    query.sql = QStringLiteral("SELECT %1 FROM \"Order Header\" oh INNER JOIN \"Customer Identification\" ci "
                               "ON oh.\"CustomerId\" = ci.\"CustomerId\" AND oh.\"Division\" = ci.\"Division\" "
                               "AND oh.\"Department\" = ci.\"Department\"")
                    .arg(selectList());
    if (!where.sql.isEmpty()) query.sql += QStringLiteral(" WHERE ") + where.sql.join(QStringLiteral(" AND "));
    query.sql += QStringLiteral(" ORDER BY oh.\"OrderId\" DESC LIMIT %1").arg(kOrderSearchCap);
    query.params = where.params;
    return query;
}

}  // namespace orders::desk
