// A place that an older build stored past its 32-bit column (SQLite kept any integer before
// the columns had their range): the upgrade names it in the trace, windows read it whole,
// an adjustment that brings it back within range is taken, and one that leaves it past the
// range is still refused with the plain sentence, writing nothing.

#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/data/Schema.h"
#include "platform/trace/Trace.h"
#include "support/TraceLog.h"
#include "stock/movements/StockMovements.h"
#include "support/StockFixture.h"

#include <gtest/gtest.h>

using namespace data;
using namespace stock::movements;
namespace ss = database::stocksample;

namespace {

class PlacePastRangeTest : public testsupport::StockTest {
protected:
    static Connection& c_() { return MainConnection(); }
    static QString placeWhere() {
        return QStringLiteral(" WHERE \"CustomerId\" = ? AND \"ProductIdentifier\" = ? AND \"LocInStockroom\" = ?");
    }
    static QVariantList place() { return {plainKey().customerId, ss::kPlacedProduct, ss::kLocationA}; }
    static QVariant placeQty() { return c_().scalar(QStringLiteral("SELECT \"Qty\" FROM \"Product Locations\"") + placeWhere(), place()); }
    static Outcome adjust(const QString& qty) {
        AdjustmentEntry e;
        e.key = plainKey();
        e.userId = QStringLiteral("TST");
        e.productId = ss::kPlacedProduct;
        e.stockroom = ss::kStockroom;
        e.location = ss::kLocationA;
        e.quantity = qty;
        e.reason = QStringLiteral("Damaged");
        e.reasonId = 2;
        return saveAdjustment(e);
    }
    static QString ledger() {
        return c_()
            .scalar(QStringLiteral("SELECT group_concat(\"Qty\" || ':' || COALESCE(\"oldQty\", 'none'), ' ') FROM "
                                   "(SELECT \"Qty\", \"oldQty\" FROM \"Adjustments\" WHERE \"CustomerId\" = ? AND \"ReasonCode\" = 'ADJ' "
                                   "ORDER BY \"AutoId\")"),
                    {plainKey().customerId})
            .toString();
    }
};

TEST_P(PlacePastRangeTest, IsListedByTheUpgradeAndBroughtBackByAnAdjustment) {
    if (engine() != Engine::SQLite) GTEST_SKIP() << "the server's integer column never held a value past its range";
    // As an older build left it: written past the range, which no check looked at then.
    c_().exec(QStringLiteral("PRAGMA ignore_check_constraints = ON"));
    c_().exec(QStringLiteral("UPDATE \"Product Locations\" SET \"Qty\" = 3000000000") + placeWhere(), place());
    c_().exec(QStringLiteral("PRAGMA ignore_check_constraints = OFF"));

    const PrivateTraceLog traceLog;
    Schema::upgrade(c_());
    const QString listed = traceLog.text();
    ASSERT_FALSE(listed.isEmpty());
    const QString expected = QStringLiteral(
                                 "Kept past its column's range: table Product Locations, CustomerId=%1, Division=, Department=, "
                                 "ProductIdentifier=%2, Type=P, Stockroom=%3, LocInStockroom=%4, column Qty, value 3000000000")
                                 .arg(plainKey().customerId, ss::kPlacedProduct, ss::kStockroom, ss::kLocationA);
    EXPECT_TRUE(listed.contains(expected)) << listed.toStdString();
    EXPECT_EQ(listed.count(QStringLiteral("Kept past its column's range")), 1) << listed.toStdString();
    EXPECT_EQ(placeQty().toLongLong(), 3000000000LL) << "the upgrade keeps the row";

    // Read whole by a recordset of its table.
    Recordset rows =
        c_().select(QStringLiteral("SELECT * FROM \"Product Locations\"") + placeWhere(), place(), QStringLiteral("Product Locations"));
    rows.moveFirst();
    EXPECT_EQ(rows.value(QStringLiteral("Qty")).toLongLong(), 3000000000LL);

    // Further past the range: refused with the plain sentence, nothing written.
    const Outcome more = adjust(QStringLiteral("5"));
    EXPECT_FALSE(more.saved);
    ASSERT_TRUE(more.notice);
    EXPECT_TRUE(more.notice->message.startsWith(DbError::fromEngine(ErrorKind::NumericOverflow, QString(), QString()).description()))
        << more.notice->message.toStdString();
    EXPECT_EQ(placeQty().toLongLong(), 3000000000LL);
    EXPECT_EQ(ledger(), QString());

    // Back within the range: taken; the ledger cannot hold the old quantity and names none.
    const Outcome back = adjust(QStringLiteral("-1000000000"));
    ASSERT_TRUE(back.saved) << (back.notice ? back.notice->message.toStdString() : "");
    EXPECT_EQ(placeQty().toLongLong(), 2000000000LL);
    ASSERT_TRUE(adjust(QStringLiteral("-5")).saved);
    EXPECT_EQ(placeQty().toLongLong(), 1999999995LL);
    EXPECT_EQ(ledger(), QStringLiteral("-1000000000:none -5:2000000000"));
}

TESSARY_ENGINES(PlacePastRangeTest);

}  // namespace
