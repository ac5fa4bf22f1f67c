// The workbooks of the reports whose rows hold dates (orders, shipments, counts, card
// charges), read back with openpyxl: every date is a date cell, on both engines, however
// many tables the report's rows come from.

#include "orders/ReportsFixture.h"

#include "platform/data/Connections.h"
#include "platform/data/ShippingSchema.h"
#include "platform/report/Report.h"
#include "platform/types/Money.h"
#include "support/Readers.h"

#include <QDir>
#include <QJsonArray>
#include <QRegularExpression>

using namespace reporttest;

namespace {

class ReportWorkbookDatesTest : public ReportsTest {};

TEST_P(ReportWorkbookDatesTest, EveryDateIsADateCell) {
    addStage(QStringLiteral("SHIP"), QStringLiteral("Shipped"));
    const int shipped =
        addOrder({QStringLiteral("ST"), at(2026, 8, 19), at(2026, 8, 21), {}, at(2026, 8, 20, 14, 5), QStringLiteral("SHIP")});
    addLine(shipped, 1, QStringLiteral("BK-100"), 4);
    data::MainConnection().exec(QStringLiteral("UPDATE \"Order Detail\" SET \"Status\" = 'SHIP' WHERE \"OrderId\" = ?"), {shipped});
    const int open = addOrder({QStringLiteral("PR"), at(2026, 8, 19), at(2026, 8, 28), {}, {}});
    addLine(open, 1, QStringLiteral("BK-200"), 2);
    data::ShippingSchema::upgrade(data::QelmConnection());
    data::QelmConnection().insert(QStringLiteral("Shipments"), {{QStringLiteral("OrderId"), shipped},
                                                                {QStringLiteral("ShipSeqNo"), 1},
                                                                {QStringLiteral("ShipDate"), at(2026, 8, 20, 14, 5)},
                                                                {QStringLiteral("Carrier"), QStringLiteral("UPS")},
                                                                {QStringLiteral("TrackingNo"), QStringLiteral("1Z1")}});
    const QVariantHash keyed{{QStringLiteral("CustomerId"), key().customerId},
                             {QStringLiteral("Division"), key().division},
                             {QStringLiteral("Department"), key().department}};
    QVariantHash charge = keyed;
    charge.insert({{QStringLiteral("OrderId"), shipped},
                   {QStringLiteral("ShipSeqNo"), 1},
                   {QStringLiteral("TransDate"), at(2026, 8, 20, 15, 0)},
                   {QStringLiteral("Amount"), QVariant::fromValue(Money::fromDouble(12.5))},
                   {QStringLiteral("Result"), QStringLiteral("0")}});
    data::MainConnection().insert(QStringLiteral("CreditCardTransactions"), charge);
    QVariantHash count = keyed;
    count.insert({{QStringLiteral("AdjDate"), QDate(2026, 8, 20)},
                  {QStringLiteral("AdjTime"), QStringLiteral("09:00:00")},
                  {QStringLiteral("UserId"), QStringLiteral("ANN")},
                  {QStringLiteral("Qty"), 7},
                  {QStringLiteral("oldQty"), 5},
                  {QStringLiteral("ReasonCode"), QStringLiteral("PHYSCL")},
                  {QStringLiteral("PubId"), QStringLiteral("BK-100")},
                  {QStringLiteral("Type"), QStringLiteral("P")},
                  {QStringLiteral("LocInStockroom"), QStringLiteral("TOLVANE ONHAND")}});
    data::MainConnection().insert(QStringLiteral("Adjustments"), count);

    const QVariantList key3{key().customerId, key().division, key().department};
    const QDate from(2026, 8, 1), to(2026, 8, 31);
    const struct {
        const char* report;
        QVariantList parameters;
        int dates;  // date cells at least
    } reports[] = {
        {"OrderStatusReport.rpt", QVariantList(key3) << QString() << from << to << QString() << QString(), 5},
        {"OpenOrderReport.rpt", QVariantList(key3) << QString(), 2},
        {"PrintOrderStatus.rpt", key3, 2},
        {"DetailedInventoryUsage.rpt", QVariantList(key3) << QString() << from << to << QString(), 3},
        {"ShipmentSummaryMke.rpt", QVariantList{false} << key3 << from << to << QStringLiteral("%") << QStringLiteral("%"), 1},
        {"CycleCountReport.rpt", QVariantList(key3) << from << to, 1},
        {"CreditCardReport.rpt", {from, to}, 1},
        {"CCByBillType.rpt", {QStringLiteral("08/01/2026 00:00:00"), QStringLiteral("08/31/2026 23:59:59")}, 1},
    };
    static const QRegularExpression dateText(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}|^\\d{1,2}/\\d{1,2}/\\d{4}"));
    for (const auto& r : reports) {
        SCOPED_TRACE(r.report);
        report::Report report = report::Report::open(QString::fromLatin1(r.report));
        report.setParameters(r.parameters);
        const QString path = QDir(folder()).filePath(QString::fromLatin1(r.report) + QStringLiteral(".xlsx"));
        report.exportWorkbook(path);
        const QJsonObject book = testsupport::readWorkbook(path);
        int dates = 0;
        for (const QJsonValue& sheet : book.value(QStringLiteral("sheets")).toArray()) {
            const QJsonObject cells = book.value(sheet.toString()).toObject().value(QStringLiteral("cells")).toObject();
            for (auto it = cells.begin(); it != cells.end(); ++it) {
                const QJsonObject c = it.value().toObject();
                const QJsonValue v = c.value(QStringLiteral("v"));
                if (c.value(QStringLiteral("date")).toBool()) {
                    ++dates;
                    continue;
                }
                EXPECT_FALSE(v.isString() && dateText.match(v.toString()).hasMatch())
                    << it.key().toStdString() << " holds a date as text: " << v.toString().toStdString();
            }
        }
        EXPECT_GE(dates, r.dates);
    }
}

TESSARY_ENGINES(ReportWorkbookDatesTest);

}  // namespace
