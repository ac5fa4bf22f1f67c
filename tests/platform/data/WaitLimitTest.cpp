// A wait bound (WaitLimit) on an embedded database: another workstation writing the file keeps
// a write waiting no longer than the bound, whatever the connection's usual busy time-out, and
// the work fails as a time-out; the usual time-out still ends a wait outside any bound.

#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/data/Transaction.h"
#include "platform/data/WaitLimit.h"
#include "support/DbFixture.h"
#include "support/FileWriteHolder.h"

#include <chrono>
#include <memory>
#include <optional>

#include <gtest/gtest.h>

using namespace data;

namespace {

class WaitLimitTest : public testsupport::DbTest {};

// A write on a connection with the usual busy time-out of 180 s under a bound of 1 s, and one
// on a connection whose busy time-out is 1 s under none: each fails as a time-out while the
// other workstation still holds the file, stores nothing, and goes through once it is done.
TEST_P(WaitLimitTest, AWriteWaitingForAnotherWriterOfTheFileEndsByTheBound) {
    Connection& main = MainConnection();
    main.exec(QStringLiteral("CREATE TABLE \"Probe\" (\"N\" integer NOT NULL)"));
    ASSERT_EQ(main.spec().commandTimeoutSeconds, 180);
    ConnectionSpec quick = ConnectionSpec::fromConnectString(db().connectString(), QString(), QString());
    quick.commandTimeoutSeconds = 1;
    Connection quickConnection(quick);
    const struct {
        const char* what;
        Connection& c;
        bool bounded;
    } cases[] = {{"the usual time-out under a bound", main, true}, {"a short time-out without a bound", quickConnection, false}};
    int n = 0;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        const auto write = [&] {
            Transaction t(k.c);
            k.c.exec(QStringLiteral("INSERT INTO \"Probe\" (\"N\") VALUES (?)"), {++n});
            t.commit();
        };
        std::optional<DbError> failed;
        {
            testsupport::FileWriteHolder other(db());
            try {
                std::optional<WaitLimit> bound;
                if (k.bounded) bound.emplace(std::chrono::seconds(1));
                write();
            } catch (const DbError& e) {
                failed = e;
            }
            EXPECT_FALSE(other.outwaited()) << "the write waited until the other workstation gave up";
            EXPECT_EQ(other.release(), QString());
        }
        ASSERT_TRUE(failed.has_value()) << "the write went through while the file was held";
        EXPECT_EQ(failed->kind(), ErrorKind::Timeout) << failed->description().toStdString();
        EXPECT_FALSE(k.c.inTransaction());
        EXPECT_EQ(main.scalar(QStringLiteral("SELECT COUNT(*) FROM \"Probe\"")).toInt(), 0);
        write();
        EXPECT_EQ(main.scalar(QStringLiteral("SELECT COUNT(*) FROM \"Probe\" WHERE \"N\" = ?"), {n}).toInt(), 1);
        main.exec(QStringLiteral("DELETE FROM \"Probe\""));
    }
}

// A server's waits are bounded by cutting the link (WaitLimit.h); the file's wait is SQLite's own.
INSTANTIATE_TEST_SUITE_P(Engines, WaitLimitTest, ::testing::Values(Engine::SQLite), ::testsupport::engineName);

}  // namespace
