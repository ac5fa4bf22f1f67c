#include "UsageFixture.h"

#include "common/WeekMath.h"
#include "platform/data/Connections.h"

namespace testsupport {

namespace {

void addCatalogueRow(const CustomerKey& key, const QString& product, const Money& cost) {
    data::MainConnection().insert(
        QStringLiteral("Customer Product Identification"),
        {{QStringLiteral("CustomerId"), key.customerId}, {QStringLiteral("Division"), key.division},
         {QStringLiteral("Department"), key.department}, {QStringLiteral("ProductIdentifier"), product},
         {QStringLiteral("Description"), QStringLiteral("Field guide")}, {QStringLiteral("RolledUpCost"), QVariant::fromValue(cost)}});
}

QDateTime at(int y, int m, int d, int h = 0, int min = 0) { return QDateTime(QDate(y, m, d), QTime(h, min)); }

}  // namespace

void UsageTest::addLine(const UsageLine& line) {
    data::Connection& c = data::MainConnection();
    QVariantHash header{{QStringLiteral("CustomerId"), line.key.customerId},
                        {QStringLiteral("Division"), line.key.division},
                        {QStringLiteral("Department"), line.key.department},
                        {QStringLiteral("OrdStatus"), QStringLiteral("SHIP")}};
    if (line.actual.isValid()) {
        header.insert(QStringLiteral("ActualDte"), line.actual);
        header.insert(QStringLiteral("WeekNo"), common::WeekOfYear(line.actual.date()));
    }
    const int orderId = c.insert(QStringLiteral("Order Header"), header).toInt();
    c.insert(QStringLiteral("Order Detail"),
             {{QStringLiteral("CustomerId"), line.key.customerId}, {QStringLiteral("Division"), line.key.division},
              {QStringLiteral("Department"), line.key.department}, {QStringLiteral("OrderId"), orderId},
              {QStringLiteral("SeqNo"), ++seq_}, {QStringLiteral("PubId"), line.product},
              {QStringLiteral("Status"), QStringLiteral("SHIP")}, {QStringLiteral("Qty"), line.qty}});
    lines_.push_back(line);
}

void UsageTest::SetUp() {
    DbTest::SetUp();
    addCatalogueRow(usageKey(), usageProduct(), usageCost());
    addCatalogueRow(usageKey(), QStringLiteral("OTHER-1"), Money::fromWhole(9));
    addCatalogueRow(otherKey(), usageProduct(), otherCost());
    const CustomerKey k = usageKey();
    const QString p = usageProduct();
    // Powers of two, so that any sum names the lines in it.
    const UsageLine mine[] = {
        {k, p, at(2024, 2, 29, 10), 1},       {k, p, at(2025, 12, 31, 23), 2},   {k, p, at(2026, 1, 1), 4},
        {k, p, at(2026, 2, 27, 12), 8},       {k, p, at(2026, 2, 28, 0, 30), 16}, {k, p, at(2026, 12, 31, 23), 32},
        {k, p, at(2027, 2, 27, 9), 64},       {k, p, at(2027, 2, 28), 128},      {k, p, at(2027, 6, 15, 8), 256},
        {k, p, at(2027, 9, 1, 14), 512},      {k, p, at(2027, 12, 31, 10), 1024}, {k, p, at(2027, 12, 31, 23), 2048},
        {k, p, at(2028, 1, 4, 7), 4096},      {k, p, at(2028, 2, 29, 10), 8192}, {k, p, at(2028, 3, 15, 9), 16384},
        {k, p, QDateTime(), 32768},
    };
    for (const UsageLine& l : mine) addLine(l);
    addLine({otherKey(), p, at(2027, 6, 15, 8), 100000});
    addLine({otherKey(), p, at(2028, 1, 4, 7), 200000});
    addLine({k, QStringLiteral("OTHER-1"), at(2027, 9, 1, 14), 300000});
}

}  // namespace testsupport
