// Every reader of a period "through" its end date, with periods ending on the last two days
// a date can hold (12/30/9999 and 12/31/9999), on both engines: each counts what lies on
// the end date, the last moments of the last day included. The data layer refuses a date it
// cannot store rather than bind it as an empty or misplaced text.

#include "orders/ReportsFixture.h"

#include "billing/BillingRun.h"
#include "billing/BillingSelection.h"
#include "orders/desk/OrderSearchQuery.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/data/Procedures.h"
#include "platform/data/ShippingSchema.h"
#include "platform/report/ReportData.h"
#include "platform/types/Money.h"
#include "reports/inventory/InventoryReport.h"
#include "reports/inventory/UsageReports.h"
#include "reports/inventory/ValuationReports.h"
#include "reports/orders/OrderOrigReport.h"
#include "reports/orders/Performance.h"

#include <functional>

using namespace reporttest;

namespace {

const QString kProduct = QStringLiteral("BOOK-1");

class PeriodEndTest : public ReportsTest {
protected:
    QVariantHash keyed(QVariantHash values) const {
        values.insert(QStringLiteral("CustomerId"), key().customerId);
        values.insert(QStringLiteral("Division"), key().division);
        values.insert(QStringLiteral("Department"), key().department);
        return values;
    }
    // On each of the two last days (the second one late in the day): an order entered, due
    // and shipped that day with a line of `qty` (2, then 3), its shipment, its card charge,
    // a ledger receipt and a cost layer of the same quantity.
    void seed() {
        data::Connection& c = data::MainConnection();
        addOrderType(QStringLiteral("ST"), QStringLiteral("Standard"));
        c.insert(QStringLiteral("Customer Product Identification"), keyed({{QStringLiteral("ProductIdentifier"), kProduct},
                                                                           {QStringLiteral("Description"), QStringLiteral("Book one")},
                                                                           {QStringLiteral("RolledUpCost"), 1.0}}));
        data::ShippingSchema::upgrade(data::QelmConnection());
        const struct { int day, hour, minute, qty; } days[] = {{30, 10, 0, 2}, {31, 23, 30, 3}};
        for (const auto& d : days) {
            const QDateTime when = at(9999, 12, d.day, d.hour, d.minute);
            const int id = addOrder({QStringLiteral("ST"), when, at(9999, 12, d.day), {}, when.addSecs(600), QStringLiteral("SHIP")});
            addLine(id, 1, kProduct, d.qty);
            c.exec(QStringLiteral("UPDATE \"Order Detail\" SET \"Status\" = 'COMP', \"ShipDate\" = ?, \"SplitType\" = 'D', "
                                  "\"ShipSeqNo\" = 1 WHERE \"OrderId\" = ?"),
                   {when.addSecs(600), id});
            data::QelmConnection().insert(QStringLiteral("Shipments"), {{QStringLiteral("OrderId"), id},
                                                                        {QStringLiteral("ShipSeqNo"), 1},
                                                                        {QStringLiteral("ShipDate"), when.addSecs(600)},
                                                                        {QStringLiteral("Carrier"), QStringLiteral("UPS")},
                                                                        {QStringLiteral("TrackingNo"), QStringLiteral("1Z%1").arg(id)}});
            c.insert(QStringLiteral("CreditCardTransactions"),
                     keyed({{QStringLiteral("OrderId"), id},
                            {QStringLiteral("ShipSeqNo"), 1},
                            {QStringLiteral("TransDate"), when.addSecs(900)},
                            {QStringLiteral("Amount"), QVariant::fromValue(Money::fromWhole(d.qty))},
                            {QStringLiteral("Result"), QStringLiteral("0")}}));
            c.insert(QStringLiteral("Adjustments"), keyed({{QStringLiteral("AdjDate"), when.date()},
                                                           {QStringLiteral("AdjTime"), when.time().toString(QStringLiteral("HH:mm:ss"))},
                                                           {QStringLiteral("UserId"), QStringLiteral("ANN")},
                                                           {QStringLiteral("Qty"), d.qty},
                                                           {QStringLiteral("ReasonCode"), QStringLiteral("REC")},
                                                           {QStringLiteral("PubId"), kProduct},
                                                           {QStringLiteral("Type"), QStringLiteral("P")},
                                                           {QStringLiteral("LocInStockroom"), QStringLiteral("TOLVANE ONHAND")}}));
            c.insert(QStringLiteral("ProductValuations"), keyed({{QStringLiteral("ProductIdentifier"), kProduct},
                                                                 {QStringLiteral("ValDate"), when},
                                                                 {QStringLiteral("Qty"), d.qty},
                                                                 {QStringLiteral("Cost"), QVariant::fromValue(Money::fromWhole(1))}}));
        }
    }
};

int sumOf(const report::DataTable& t, int column) {
    int n = 0;
    for (const auto& row : t.rows) n += row.at(column).toInt();
    return n;
}

int sumOf(const data::Recordset& rs, const QString& field) {
    int n = 0;
    for (int r = 0; r < rs.count(); ++r) n += rs.valueAt(r, rs.fieldIndex(field)).toInt();
    return n;
}

TEST_P(PeriodEndTest, EveryReaderCountsTheLastDayWhole) {
    seed();
    const QDate start(9999, 12, 30);
    const QVariantList key3{key().customerId, key().division, key().department};
    const auto provided = [](const char* name, const QVariantList& p) { return report::findProvider(QString::fromLatin1(name))(p); };
    using reports::orders::PerformanceCriteria;
    const struct {
        const char* reader;
        std::function<int(const QDate&)> figure;
        int throughFirst, throughLast;  // ending 12/30/9999, ending 12/31/9999
    } readers[] = {
        {"order origin", [&](const QDate& end) { return sumOf(reports::orders::originCounts(key(), QStringLiteral("ST"), start, end), 1); },
         1, 2},
        {"inventory movement ending",
         [&](const QDate& end) { return reports::inventory::productMovement(key(), kProduct, start, end)->ending; }, 2, 5},
        {"inventory movement received",
         [&](const QDate& end) { return reports::inventory::productMovement(key(), kProduct, start, end)->received; }, 2, 5},
        {"inventory movement shipped",
         [&](const QDate& end) { return reports::inventory::productMovement(key(), kProduct, start, end)->shipped; }, 2, 5},
        {"inventory ledger entries",
         [&](const QDate& end) {
             const auto m = reports::inventory::productMovement(key(), kProduct, start, end);
             return reports::inventory::ledgerEntries(key(), m, start, end).count();
         },
         1, 2},
        {"usage", [&](const QDate& end) { return reports::inventory::usageRows(key(), kProduct, start, end, {}).count(); }, 1, 2},
        {"valuation summary",
         [&](const QDate& end) {
             return sumOf(reports::inventory::valuationSummaryRows(key(), start, end, reports::inventory::Ownership::All),
                          QStringLiteral("EndQty"));
         },
         2, 5},
        {"performance",
         [&](const QDate& end) {
             return sumOf(reports::orders::buildOnTimeSummary(PerformanceCriteria{key(), {QStringLiteral("ST")}, start, end},
                                                              reports::orders::WorkingDays({})),
                          7);
         },
         1, 2},
        {"order volume",
         [&](const QDate& end) {
             return sumOf(provided("orders.volume", {start, end}), QStringLiteral("Orders"));
         },
         1, 2},
        {"order status",
         [&](const QDate& end) {
             return provided("orders.status", QVariantList(key3) << QString() << start << end << QString() << QString()).count();
         },
         1, 2},
        {"shipment summary",
         [&](const QDate& end) {
             return provided("shipments.summary", QVariantList{false} << key3 << start << end << QStringLiteral("%") << QStringLiteral("%"))
                 .count();
         },
         1, 2},
        {"card transactions",
         [&](const QDate& end) {
             return provided("billing.cardTransactions", {start, end}).count();
         },
         1, 2},
        {"card reconciliation",
         [&](const QDate& end) {
             return provided("billing.cardReconciliation",
                             {QStringLiteral("12/30/9999 00:00:00"), end.toString(QStringLiteral("MM/dd/yyyy 23:59:59"))})
                 .count();
         },
         1, 2},
        {"billing lines",
         [&](const QDate& end) {
             return billing::selectPrintLines(key(), billing::ShipPeriod::ofDays(start, end), {QStringLiteral("ST")}).count();
         },
         1, 2},
        {"billing details",
         [&](const QDate& end) {
             return data::CallProcedurePositional(
                        QStringLiteral("proc_SelectBillingDetails"),
                        {key().paddedId(), key().paddedDivision(), key().paddedDepartment(), QStringLiteral("ST"),
                         QStringLiteral("12/30/9999 00:00:00"), end.toString(QStringLiteral("MM/dd/yyyy 23:59:59"))})
                 .rows.count();
         },
         1, 2},
        {"order search",
         [&](const QDate& end) {
             orders::desk::OrderSearchCriteria c;
             c.customer = key();
             c.startDate = start;
             c.endDate = end;
             const orders::desk::SqlQuery q = orders::desk::buildOrderSearch(c);
             return data::MainConnection().select(q.sql, q.params, QString(), true).count();
         },
         1, 2},
        {"order list",
         [&](const QDate& end) {
             return data::CallProcedurePositional(QStringLiteral("proc_SelectOrders"),
                                                  {key().paddedId(), key().paddedDivision(), key().paddedDepartment(), QString(), QString(),
                                                   QString(), QStringLiteral("12/30/9999"), end.toString(QStringLiteral("MM/dd/yyyy")),
                                                   QString(), QString(), QString(), QString(), QString(), QString()})
                 .rows.count();
         },
         1, 2},
    };
    for (const auto& r : readers) {
        SCOPED_TRACE(r.reader);
        for (const auto& [end, want] : {std::pair{QDate(9999, 12, 30), r.throughFirst}, std::pair{QDate(9999, 12, 31), r.throughLast}}) {
            try {
                EXPECT_EQ(r.figure(end), want) << "through " << end.toString(Qt::ISODate).toStdString();
            } catch (const data::DbError& e) {
                ADD_FAILURE() << "through " << end.toString(Qt::ISODate).toStdString() << ": " << e.description().toStdString();
            }
        }
    }
}

TEST_P(PeriodEndTest, ADateTheStoreCannotHoldIsRefused) {
    data::Connection& c = data::MainConnection();
    const QDate beyond = QDate(9999, 12, 31).addDays(1);
    for (const QVariant& value : {QVariant(beyond), QVariant(QDateTime(beyond, QTime(0, 0)))}) {
        SCOPED_TRACE(value.typeName());
        try {
            c.toStorage(value);
            ADD_FAILURE() << "a date of the year 10000 was taken";
        } catch (const data::DbError& e) {
            EXPECT_EQ(e.description(), QStringLiteral("The date 01/01/10000 cannot be stored: dates run from 01/01/0001 to 12/31/9999."));
        }
        // Neither written nor bound in a read.
        EXPECT_THROW(c.insert(QStringLiteral("Calendar"), {{QStringLiteral("dDate"), value}}), data::DbError);
        EXPECT_THROW(c.select(QStringLiteral("SELECT COUNT(*) FROM \"Order Header\" WHERE \"OrdDte\" < ?"), {value}), data::DbError);
    }
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM \"Calendar\"")).toInt(), 0);
    // The last day a date can hold is stored and read back.
    c.insert(QStringLiteral("Calendar"), {{QStringLiteral("dDate"), QDate(9999, 12, 31)}});
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT \"dDate\" FROM \"Calendar\"")).toDate(), QDate(9999, 12, 31));
}

TESSARY_ENGINES(PeriodEndTest);

}  // namespace
