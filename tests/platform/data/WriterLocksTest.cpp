// Writer locks on PostgreSQL (on SQLite a writing transaction already keeps every other
// writer out): names the database compares equal are one lock, on a database whose UTF-8
// locale folds more than ASCII letters, and several names are taken at once.

#include "platform/data/Connections.h"
#include "platform/data/Transaction.h"
#include "support/DbFixture.h"

#include <gtest/gtest.h>

using namespace data;

namespace {

TEST(WriterLocksTest, NamesTheDatabaseComparesEqualAreOneLockAndOthersAreFree) {
    if (!testsupport::pgServer()) {
        ASSERT_NE(qEnvironmentVariable("CI"), QStringLiteral("true")) << "CI runs this test on PostgreSQL";
        GTEST_SKIP() << "needs the PostgreSQL server of scripts/test.sh (TESSARY_TEST_PG)";
    }
    testsupport::TestDatabase db(Engine::PostgreSQL, true, testsupport::PgLocale::Utf8);
    Connection& c = MainConnection();
    Transaction holding(c);
    c.lockWriters(QStringList{QStringLiteral("stock/a/RK"), QStringLiteral("stock/a/x"), QStringLiteral("stock/a/y")});

    auto other = db.otherConnection();
    other->exec(QStringLiteral("SET lock_timeout = 100"));
    const auto waits = [&](const QString& name) {
        Transaction tx(*other);
        try {
            other->lockWriters(name);
        } catch (const DbError& e) {
            EXPECT_EQ(e.kind(), ErrorKind::Timeout) << e.description().toStdString();
            return true;
        }
        tx.commit();
        return false;
    };
    const struct {
        QString name;
        bool waits;
    } cases[] = {
        {QStringLiteral("stock/a/RK"), true},   {QStringLiteral("STOCK/A/r\u212A"), true},  // the Kelvin sign
        {QStringLiteral("stock/a/X"), true},    {QStringLiteral("stock/a/y"), true},       {QStringLiteral("stock/a/z"), false},
        {QStringLiteral("stock/a/RKK"), false}, {QStringLiteral("stock/b/RK"), false},
    };
    for (const auto& k : cases) EXPECT_EQ(waits(k.name), k.waits) << k.name.toStdString();
}

}  // namespace
