// A database that cannot be reached: the user reads the plain sentence, never the driver's
// words (the database, its host and port), which the trace log keeps; a write also says that
// nothing was saved, a read does not.

#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/data/Transaction.h"
#include "platform/trace/Trace.h"
#include "support/DbFixture.h"

#include <gtest/gtest.h>
#include <QFile>
#include <functional>

using namespace data;

namespace {

class UnreachableDatabaseTest : public testsupport::DbTest {};

QString traceLog() {
    QFile log(trace::logFilePath());
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

TEST_P(UnreachableDatabaseTest, AWriteSaysPlainlyThatNothingWasSavedAndTheDriversWordsGoToTheTraceLog) {
    Connection& c = MainConnection();
    c.exec(QStringLiteral("CREATE TABLE \"Probe\" (\"N\" integer NOT NULL)"));
    const QString insert = QStringLiteral("INSERT INTO \"Probe\" (\"N\") VALUES (?)");
    const QString unreachable = DbError::plainDescription(ErrorKind::Unreachable);
    const struct {
        const char* what;
        std::function<void()> run;
        QString said;
    } cases[] = {
        // The first meets the connection the server ended (PostgreSQL), the others one closed.
        {"a transaction",
         [&] {
             Transaction t(c);
             c.exec(insert, {1});
             t.commit();
         },
         unreachable + QLatin1Char(' ') + kNothingSaved},
        {"a single statement", [&] { c.exec(insert, {2}); }, unreachable + QLatin1Char(' ') + kNothingSaved},
        {"a read", [&] { c.scalar(QStringLiteral("SELECT COUNT(*) FROM \"Probe\"")); }, unreachable},
    };
    {
        const testsupport::MainDatabaseOutage outage(db());
        for (const auto& k : cases) {
            SCOPED_TRACE(k.what);
            QFile::remove(trace::logFilePath());
            try {
                k.run();
                ADD_FAILURE() << "no error";
            } catch (const DbError& e) {
                EXPECT_EQ(e.kind(), ErrorKind::Unreachable);
                EXPECT_EQ(e.description(), k.said);
                // The driver's words name the database; the trace log keeps them, their line
                // breaks escaped.
                EXPECT_TRUE(e.detail().contains(c.spec().database)) << e.detail().toStdString();
                EXPECT_TRUE(traceLog().contains(trace::valueText(e.detail()))) << traceLog().toStdString();
            }
            EXPECT_FALSE(c.inTransaction());
        }
    }
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM \"Probe\"")).toInt(), 0);
}

TESSARY_ENGINES(UnreachableDatabaseTest);

}  // namespace
