#pragma once
// The usage world, on both engines: one product's order lines over two years and more for
// the customer under review (31 December at 23:00, days at 10:00, 29 February), the same
// product id at another customer with another cost, another product of the customer, and
// an order without an actual date. Each line is kept in the fixture as written, so tests
// can aggregate them on their own.

#include "platform/types/CustomerKey.h"
#include "platform/types/Money.h"
#include "support/DbFixture.h"

#include <QDateTime>
#include <vector>

namespace testsupport {

struct UsageLine {
    CustomerKey key;
    QString product;
    QDateTime actual;  // invalid: the order has no actual date
    int qty = 0;
};

class UsageTest : public DbTest {
protected:
    void SetUp() override;

    static CustomerKey usageKey() { return {QStringLiteral("USE100"), QStringLiteral("NORTH"), QStringLiteral("STORES")}; }
    static CustomerKey otherKey() { return {QStringLiteral("OTH200"), QString(), QString()}; }
    static QString usageProduct() { return QStringLiteral("GUIDE-7"); }
    static Money usageCost() { return Money::fromRaw(25000); }  // 2.50
    static Money otherCost() { return Money::fromWhole(4); }
    const std::vector<UsageLine>& lines() const { return lines_; }

    // Writes one order with one line; the order's WeekNo is the week of its actual date.
    void addLine(const UsageLine& line);

private:
    std::vector<UsageLine> lines_;
    int seq_ = 0;
};

}  // namespace testsupport
