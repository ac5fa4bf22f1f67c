// The break-point test and notice: a table of cases for IsAtBreakPoint and CheckBreakPoint,
// and the notice as a real SMTP server receives it: one per contact after a commit, none
// after a rollback.

#include "common/Session.h"
#include "platform/data/Connections.h"
#include "platform/data/Transaction.h"
#include "stock/levels/BreakPoint.h"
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

TESSARY_ENGINES(BreakPointTest);

}  // namespace
