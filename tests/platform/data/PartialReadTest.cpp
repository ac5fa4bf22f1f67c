// A read whose statement fails after some rows fails with DbError, as one that fails at its
// start does, on every read path and on both engines: a walk, a select read whole (with and
// without values), a select read in stages, a read-only recordset, and the driver's own
// reading of a scrollable result. The connection serves the next statement afterwards.

#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/data/Dialect.h"
#include "platform/data/Recordset.h"
#include "platform/data/RowReader.h"
#include "platform/data/RowStream.h"
#include "support/DbFixture.h"

#include <gtest/gtest.h>
#include <QSqlQuery>
#include <functional>
#include <utility>
#include <vector>

using namespace data;

namespace {

class PartialReadTest : public testsupport::DbTest {
protected:
    // 600 numbered rows whose second column fails to compute at row 500 (SQLite: a whole
    // number overflow; PostgreSQL: a division by zero). `limit` is bound when `bound`.
    QString failingAt500(bool bound) const {
        const QString failing =
            engine() == Engine::SQLite ? QStringLiteral("abs(-9223372036854775807 - 1)") : QStringLiteral("1 / (\"i\" - 500)");
        return QStringLiteral(
                   "WITH RECURSIVE \"n\" (\"i\") AS (SELECT 1 UNION ALL SELECT \"i\" + 1 FROM \"n\" WHERE \"i\" < %1) "
                   "SELECT \"i\", CASE WHEN \"i\" = 500 THEN %2 ELSE \"i\" END AS \"v\" FROM \"n\"")
            .arg(bound ? QStringLiteral("?") : QStringLiteral("600"), failing);
    }
};

TEST_P(PartialReadTest, AReadThatFailsPartwayFailsAsAtItsStart) {
    Connection& c = MainConnection();
    const QString plain = failingAt500(false);
    const QString bound = failingAt500(true);
    const QVector<ColType> kinds = {ColType::Int32, ColType::Int64};
    // Each path reads every row it can; none may end quietly after the first 499.
    const std::vector<std::pair<const char*, std::function<int()>>> paths = {
        {"walk",
         [&] {
             int n = 0;
             forEachRow(c, bound, {600}, kinds, [&](const QVector<QVariant>&) { ++n; });
             return n;
         }},
        {"select", [&] { return c.select(plain).count(); }},
        {"select with values", [&] { return c.select(bound, {600}).count(); }},
        {"select twice with values", [&] { return c.select(bound, {600}).count(); }},
        {"select in stages", [&] { return c.selectStaged(plain, {}, 50).count(); }},
        {"select in stages, finished before another statement",
         [&] {
             Recordset staged = c.selectStaged(plain, {}, 50);
             // The other statement runs; the failure is the staged read's own.
             EXPECT_NO_THROW(c.exec(QStringLiteral("SELECT 1")));
             EXPECT_FALSE(staged.isFetched());
             return staged.count();
         }},
        {"read-only recordset", [&] { return OpenReadOnlyRecordset(bound, QString(), {600}).count(); }},
        // A single value is taken from a whole read: the row it comes from is no whole result.
        {"scalar", [&] { return c.scalar(bound, {600}).toInt(); }},
        {"driver's own reading",
         [&] {
             QSqlQuery query(c.database());
             query.setForwardOnly(false);
             // (PostgreSQL takes a scrollable result whole: it fails at its start.)
             if (!query.exec(plain)) throw c.dialect().translate(query.lastError(), plain);
             RowReader reader(std::move(query), RowReader::planFor(kinds));
             QVector<QVariant> values;
             int n = 0;
             while (reader.next(values)) ++n;
             return n;
         }},
    };
    for (const auto& [name, read] : paths) {
        SCOPED_TRACE(name);
        int rows = -1;
        EXPECT_THROW(rows = read(), DbError) << "read " << rows << " rows";
        // The connections serve the next statement.
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT 7")).toInt(), 7);
        EXPECT_EQ(ReportConnection().scalar(QStringLiteral("SELECT 8")).toInt(), 8);
    }
    // The same statements that stop before the failing row read whole.
    EXPECT_EQ(c.select(bound, {499}).count(), 499);
    int walked = 0;
    forEachRow(c, bound, {499}, kinds, [&](const QVector<QVariant>&) { ++walked; });
    EXPECT_EQ(walked, 499);
}

TESSARY_ENGINES(PartialReadTest);

}  // namespace
