// The break-point test and notice: a table of cases for IsAtBreakPoint and CheckBreakPoint,
// and the notice as a real SMTP server receives it: one per contact after a commit, none
// after a rollback.

#include "common/Session.h"
#include "database/OnHand.h"
#include "platform/data/Connections.h"
#include "platform/data/Transaction.h"
#include "stock/levels/BreakPoint.h"
#include "stock/movements/StockMovements.h"
#include "support/SmtpProgramFolder.h"
#include "support/StockFixture.h"

#include <gtest/gtest.h>

using namespace data;
namespace ss = database::stocksample;

namespace {

class BreakPointTest : public testsupport::StockTest {
protected:
    // The main connection of this test's database (made in SetUp, after construction).
    static Connection& c_() { return MainConnection(); }

    // Runs an UPDATE of the product's rows under the key (a SET clause and its values).
    void setProduct(const CustomerKey& key, const QString& product, const QString& set, const QVariantList& values = {}) {
        c_().exec(QStringLiteral("UPDATE \"Customer Product Identification\" SET %1 WHERE \"CustomerId\" = ? AND \"Division\" = ? "
                              "AND \"Department\" = ? AND \"ProductIdentifier\" = ?")
                   .arg(set),
               values + QVariantList{key.customerId, key.division, key.department, product});
    }
    void setPlaces(const CustomerKey& key, const QString& product, const QString& set) {
        c_().exec(QStringLiteral("UPDATE \"Product Locations\" SET %1 WHERE \"CustomerId\" = ? AND \"Division\" = ? "
                              "AND \"Department\" = ? AND \"ProductIdentifier\" = ?")
                   .arg(set),
               {key.customerId, key.division, key.department, product});
    }
    int historyRows(const CustomerKey& key) {
        return c_().scalar(QStringLiteral("SELECT COUNT(*) FROM \"Break Point History\" WHERE \"CustomerId\" = ?"), {key.customerId}).toInt();
    }
};

TEST_P(BreakPointTest, TestAndCheckCases) {
    const CustomerKey mine = orderKey();
    const CustomerKey km = marcomKey();
    struct Case {
        const char* what;
        CustomerKey key;
        QString product;
        std::function<void()> arrange;
        bool was;        // the caller's flag: at the break point before the movement
        bool at;         // IsAtBreakPoint
        bool history;    // CheckBreakPoint writes a history row
    };
    const QString p = ss::kPlacedProduct;
    const Case cases[] = {
        {"at the break point, all places counted", mine, p, [] {}, false, true, true},
        {"below it", mine, p, [&] { setProduct(mine, p, QStringLiteral("\"BreakPt\" = 400")); }, false, true, true},
        {"above it", mine, p, [&] { setProduct(mine, p, QStringLiteral("\"BreakPt\" = 149")); }, false, false, false},
        {"no place at all", mine, p, [&] { c_().exec(QStringLiteral("DELETE FROM \"Product Locations\" WHERE \"ProductIdentifier\" = ?"), {p}); },
         false, false, false},
        {"every place empty", mine, p, [&] { setPlaces(mine, p, QStringLiteral("\"Qty\" = 0")); }, false, true, true},
        {"no break point", mine, p, [&] { setProduct(mine, p, QStringLiteral("\"BreakPt\" = NULL")); }, false, false, false},
        {"obsolete", mine, p, [&] { setProduct(mine, p, QStringLiteral("\"Obsolete\" = 1")); }, false, false, false},
        {"demand item", mine, p, [&] { setProduct(mine, p, QStringLiteral("\"SDType\" = 'D'")); }, false, false, false},
        {"stocked on release", mine, p, [&] { setProduct(mine, p, QStringLiteral("\"SDType\" = 'O'")); }, false, true, true},
        {"was already at it", mine, p, [] {}, true, true, false},
        {"KM1000 without InMarcom", km, p, [] {}, false, true, false},
        {"KM1000 with InMarcom", km, ss::kMarcomProduct, [&] { setProduct(km, ss::kMarcomProduct, QStringLiteral("\"BreakPt\" = 151")); },
         false, true, true},
        {"another customer's product", mine, QStringLiteral("NOPE"), [] {}, false, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Transaction tx(c_());
        k.arrange();
        EXPECT_EQ(stock::levels::IsAtBreakPoint(k.product, k.key), k.at);
        const int before = historyRows(k.key);
        stock::levels::CheckBreakPoint(k.product, k.was, ss::kStockroom, ss::kLocationA, k.key);
        EXPECT_EQ(historyRows(k.key) - before, k.history ? 1 : 0);
        tx.rollback();
    }
}

TEST_P(BreakPointTest, NoticeGoesToEachContactAfterTheCommitAndNeverAfterARollback) {
    testsupport::SmtpProgramFolder folder;
    Session::instance().settings().QuibEmailAddress = QStringLiteral("stock@tessary.test");
    {
        Transaction tx(c_());
        stock::levels::CheckBreakPoint(ss::kPlacedProduct, false, QString(), QString(), orderKey());
        EXPECT_TRUE(folder.mails().isEmpty()) << "nothing leaves inside the transaction";
        tx.rollback();
    }
    EXPECT_TRUE(folder.mails().isEmpty()) << "nothing after a rollback";
    EXPECT_EQ(historyRows(orderKey()), 0);
    {
        Transaction tx(c_());
        stock::levels::CheckBreakPoint(ss::kPlacedProduct, false, QString(), QString(), orderKey());
        tx.commit();
    }
    EXPECT_EQ(historyRows(orderKey()), 1);
    const auto mails = folder.mails();
    ASSERT_EQ(mails.size(), 2);
    QStringList to;
    for (const auto& m : mails) {
        to << m.rcptTos;
        EXPECT_EQ(m.mailFrom, QStringLiteral("stock@tessary.test"));
        EXPECT_EQ(m.facts.value(QStringLiteral("subject")).toString(), QStringLiteral("Break point reached: STK-500"));
        const QString body = m.facts.value(QStringLiteral("text")).toString();
        for (const char* part : {"ORD100", "Placed stock item", "Quantity on hand: 150", "Break point: 150", "Maximum on hand: 400"})
            EXPECT_TRUE(body.contains(QLatin1String(part))) << part << " in " << body.toStdString();
    }
    to.sort();
    EXPECT_EQ(to, (QStringList{ss::kContact2, ss::kContact1}));
}

// Places whose sum lies past 32 bits are far above any break point: a receipt into one of
// them raises no notice, mails nobody and writes no history row, however the sum would wrap.
TEST_P(BreakPointTest, StockPast32BitsIsNeverAtTheBreakPoint) {
    testsupport::SmtpProgramFolder folder;
    Session::instance().settings().QuibEmailAddress = QStringLiteral("stock@tessary.test");
    const CustomerKey key = plainKey();
    const struct {
        const char* what;
        qint64 onHand, atA;
        int received;
        qint64 stock;
    } cases[] = {
        {"3,000,000,040: would read negative", 1500000000, 1500000000, 40, 3000000040LL},
        {"2^32 + 1: would read as 1", 2147483647, 2147483647, 3, 4294967297LL},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        const QString place = QStringLiteral(
            "UPDATE \"Product Locations\" SET \"Qty\" = ? WHERE \"CustomerId\" = ? AND "
            "\"ProductIdentifier\" = ? AND \"LocInStockroom\" = ?");
        c_().exec(place, {k.onHand, key.customerId, ss::kPlacedProduct, database::kOnHandLocation});
        c_().exec(place, {k.atA, key.customerId, ss::kPlacedProduct, ss::kLocationA});
        c_().exec(place, {0, key.customerId, ss::kPlacedProduct, ss::kLocationB});
        EXPECT_FALSE(stock::levels::IsAtBreakPoint(ss::kPlacedProduct, key));
        stock::movements::ReceiptEntry r;
        r.key = key;
        r.userId = QStringLiteral("TST");
        r.productId = ss::kPlacedProduct;
        r.stockroom = ss::kStockroom;
        r.location = ss::kLocationB;
        r.quantity = QString::number(k.received);
        const stock::movements::Outcome outcome = stock::movements::saveReceipt(r);
        ASSERT_TRUE(outcome.saved) << (outcome.notice ? outcome.notice->message.toStdString() : "");
        EXPECT_FALSE(outcome.notice) << outcome.notice->message.toStdString();
        EXPECT_EQ(c_().scalar(QStringLiteral("SELECT SUM(\"Qty\") FROM \"Product Locations\" WHERE \"CustomerId\" = ? AND "
                                             "\"ProductIdentifier\" = ? AND \"Type\" = 'P'"),
                              {key.customerId, ss::kPlacedProduct})
                      .toLongLong(),
                  k.stock);
        EXPECT_FALSE(stock::levels::IsAtBreakPoint(ss::kPlacedProduct, key));
        EXPECT_EQ(historyRows(key), 0);
    }
    for (const auto& m : folder.mails())
        EXPECT_FALSE(m.facts.value(QStringLiteral("subject")).toString().startsWith(QLatin1String("Break point")))
            << m.rcptTos.join(QLatin1Char(' ')).toStdString();
}

TESSARY_ENGINES(BreakPointTest);

}  // namespace
