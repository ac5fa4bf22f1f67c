// The rows of the order status, order volume and distance-learning reports. Their periods run from the
// first to the last day, both whole days, so the bounds are worked out here and bound as
// date-times.

#include "database/OrderTypes.h"
#include "platform/data/Connections.h"
#include "platform/report/ReportData.h"
#include "platform/types/CustomerKey.h"
#include "platform/types/DateText.h"

#include <QDateTime>

namespace reports::orders {

namespace {

QDateTime dayStart(const QVariant& date) { return QDateTime(date.toDate(), QTime(0, 0)); }
QDateTime dayEnd(const QVariant& date) { return types::endOfDay(date.toDate()); }

// The customer key the first three parameters give.
CustomerKey keyOf(const QVariantList& p) {
    return {p.value(0).toString(), p.value(1).toString(), p.value(2).toString()};
}

// Parameters: start date, end date. Per customer and order type: the orders placed in the
// period, their lines and the units ordered.
data::Recordset volumeRows(const QVariantList& p) {
    return data::OpenReadOnlyRecordset(
        QStringLiteral("SELECT ") + CustomerKey::displaySql(QStringLiteral("h")) +
            QStringLiteral(
                " || COALESCE(' ' || (SELECT c.\"Name\" FROM \"Customer Identification\" c WHERE c.\"CustomerId\" = h.\"CustomerId\" "
                "AND c.\"Division\" = h.\"Division\" AND c.\"Department\" = h.\"Department\"), '') AS \"Customer\", "
                "h.\"OrdTyp\", COUNT(*) AS \"Orders\", CAST(SUM(COALESCE(d.\"Lines\", 0)) AS BIGINT) AS \"Lines\", "
                "CAST(SUM(COALESCE(d.\"Units\", 0)) AS BIGINT) AS \"Units\" "
                "FROM \"Order Header\" h LEFT JOIN (SELECT \"OrderId\", COUNT(*) AS \"Lines\", SUM(\"Qty\") AS \"Units\" "
                "FROM \"Order Detail\" GROUP BY \"OrderId\") d ON d.\"OrderId\" = h.\"OrderId\" "
                "WHERE h.\"OrdDte\" >= ? AND h.\"OrdDte\" <= ? "
                "GROUP BY h.\"CustomerId\", h.\"Division\", h.\"Department\", h.\"OrdTyp\" "
                "ORDER BY h.\"CustomerId\", h.\"Division\", h.\"Department\", h.\"OrdTyp\""),
        QString(), {dayStart(p.value(0)), dayEnd(p.value(1))});
}

// Parameters: customer id, division, department, start date, end date. The customer's
// distance-learning orders placed in the period with their requester and ship-to.
data::Recordset distanceLearningRows(const QVariantList& p) {
    return data::OpenReadOnlyRecordset(
        QStringLiteral("SELECT \"OrderId\", \"OrdDte\", \"ReqFirst\", \"ReqLast\", \"ClockNo\", \"Dept\", \"Email\", "
                       "\"ShName1\", \"ShName2\", \"ShCity\", \"ShStprov\", \"ShPostal\", \"OrdStatus\" FROM \"Order Header\" "
                       "WHERE ") +
            CustomerKey::where() +
            QStringLiteral(" AND \"OrdTyp\" = ? AND \"OrdDte\" >= ? AND \"OrdDte\" <= ? ORDER BY \"OrdDte\", \"OrderId\""),
        QString(), keyOf(p).values() << database::kDistanceLearningOrderType << dayStart(p.value(3)) << dayEnd(p.value(4)));
}

// The codes of a list text ("RP, ST"); none for the empty text.
QStringList codes(const QVariant& text) {
    QStringList out;
    for (const QString& c : text.toString().split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!c.trimmed().isEmpty()) out << c.trimmed();
    return out;
}

QString marks(qsizetype n) {
    QStringList m;
    for (qsizetype i = 0; i < n; ++i) m << QStringLiteral("?");
    return m.join(QStringLiteral(", "));
}

// Parameters: customer id, division, department, order types ("RP, ST"), start date, end
// date, product, stages ("OPEN, SHIP"). The customer's orders placed in the period, of the
// listed types and stages (every one when a list is empty), with a line of the product
// when one is given.
data::Recordset statusRows(const QVariantList& p) {
    QString sql = QStringLiteral(
                      "SELECT h.\"OrderId\", h.\"OrdTyp\", h.\"OrdDte\", h.\"DueDte\", h.\"ActualDte\", h.\"OrdStatus\", "
                      "s.\"Description\" AS \"StatusDescription\", h.\"ShName1\", h.\"ShCity\" FROM \"Order Header\" h "
                      "LEFT JOIN \"Status Definitions\" s ON s.\"CustomerId\" = h.\"CustomerId\" AND s.\"Division\" = h.\"Division\" "
                      "AND s.\"Department\" = h.\"Department\" AND s.\"Stage\" = h.\"OrdStatus\" "
                      "WHERE ") +
                  CustomerKey::where(QStringLiteral("h")) + QStringLiteral(" AND h.\"OrdDte\" >= ? AND h.\"OrdDte\" <= ?");
    QVariantList args = keyOf(p).values() << dayStart(p.value(4)) << dayEnd(p.value(5));
    const QStringList types = codes(p.value(3)), stages = codes(p.value(7));
    if (!types.isEmpty()) {
        sql += QStringLiteral(" AND h.\"OrdTyp\" IN (") + marks(types.size()) + QLatin1Char(')');
        for (const QString& t : types) args << t;
    }
    // A stage picks the orders in it and the orders with a line in it: an order's own status
    // is only open or closed, while its lines pass through the stages.
    if (!stages.isEmpty()) {
        sql += QStringLiteral(" AND (h.\"OrdStatus\" IN (") + marks(stages.size()) +
               QStringLiteral(") OR EXISTS (SELECT 1 FROM \"Order Detail\" d WHERE d.\"CustomerId\" = h.\"CustomerId\" "
                              "AND d.\"Division\" = h.\"Division\" AND d.\"Department\" = h.\"Department\" "
                              "AND d.\"OrderId\" = h.\"OrderId\" AND d.\"Status\" IN (") +
               marks(stages.size()) + QStringLiteral(")))");
        for (const QString& s : stages) args << s;
        for (const QString& s : stages) args << s;
    }
    const QString product = p.value(6).toString().trimmed();
    if (!product.isEmpty()) {
        sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM \"Order Detail\" d WHERE d.\"CustomerId\" = h.\"CustomerId\" "
                              "AND d.\"Division\" = h.\"Division\" AND d.\"Department\" = h.\"Department\" "
                              "AND d.\"OrderId\" = h.\"OrderId\" AND d.\"PubId\" = ?)");
        args << product;
    }
    sql += QStringLiteral(" ORDER BY h.\"OrdDte\", h.\"OrderId\"");
    return data::OpenReadOnlyRecordset(sql, QString(), args);
}

const report::ProviderRegistration statusProvider(QStringLiteral("orders.status"), statusRows);
const report::ProviderRegistration volumeProvider(QStringLiteral("orders.volume"), volumeRows);
const report::ProviderRegistration distanceLearningProvider(QStringLiteral("orders.distanceLearning"), distanceLearningRows);

}  // namespace

}  // namespace reports::orders
