// A result walked once on both engines: rows come in order, typed as asked (stored whole
// numbers, money and date-time text converted as a recordset converts them), the row
// vector is filled again each time, a recordset still being read on the connection is
// finished first, and a faulty statement fails as a select does.

#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/data/FaultHook.h"
#include "platform/data/RowStream.h"
#include "platform/data/Schema.h"
#include "platform/types/Money.h"
#include "support/DbFixture.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace data;

namespace {

TableDeclaration streamRows({QStringLiteral("Stream Rows"),
                             {identity(QStringLiteral("RowId")), int32(QStringLiteral("LineNo"), false),
                              text(QStringLiteral("Code"), 10), money(QStringLiteral("Price")),
                              dateTime(QStringLiteral("Shipped"))},
                             {QStringLiteral("RowId")},
                             {}});

class RowStreamTest : public testsupport::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        for (int i = 1; i <= 300; ++i)
            MainConnection().exec(QStringLiteral("INSERT INTO \"Stream Rows\" (\"LineNo\", \"Code\", \"Price\", \"Shipped\") "
                                                 "VALUES (?, ?, ?, ?)"),
                                  {i, i % 7 ? QVariant(QStringLiteral("C%1").arg(i)) : QVariant(),
                                   QVariant::fromValue(Money::fromRaw(i * 12345)),
                                   QDateTime(QDate(2024, 3, 1 + i % 28), QTime(i % 24, 30))});
    }
};

TEST_P(RowStreamTest, RowsComeInOrderTypedAsAskedThroughOneVector) {
    Connection& c = MainConnection();
    // A recordset still being read is finished before the walk starts.
    Recordset staged = c.selectStaged(QStringLiteral("SELECT \"LineNo\" FROM \"Stream Rows\" ORDER BY \"LineNo\""), {}, 10);
    int seen = 0;
    const QVector<QVariant>* vector = nullptr;
    forEachRow(c,
               QStringLiteral("SELECT \"LineNo\", \"Code\", \"Price\", \"Shipped\" FROM \"Stream Rows\" WHERE \"LineNo\" > ? "
                              "ORDER BY \"LineNo\""),
               {100}, {ColType::Int32, ColType::Text, ColType::Money, ColType::DateTime},
               [&](const QVector<QVariant>& row) {
                   if (!vector) vector = &row;
                   EXPECT_EQ(vector, &row);
                   const int i = 101 + seen++;
                   ASSERT_EQ(row.size(), 4);
                   EXPECT_EQ(row[0].typeId(), QMetaType::Int);
                   EXPECT_EQ(row[0].toInt(), i);
                   EXPECT_EQ(row[1].isNull(), i % 7 == 0) << i;
                   EXPECT_EQ(row[1].toString(), i % 7 ? QStringLiteral("C%1").arg(i) : QString()) << i;
                   EXPECT_EQ(row[2].value<Money>(), Money::fromRaw(i * 12345)) << i;
                   EXPECT_EQ(row[3].toDateTime(), QDateTime(QDate(2024, 3, 1 + i % 28), QTime(i % 24, 30))) << i;
               });
    EXPECT_EQ(seen, 200);
    EXPECT_TRUE(staged.isFetched());
    EXPECT_EQ(staged.count(), 300);

    seen = 0;
    forEachRow(c, QStringLiteral("SELECT \"LineNo\" FROM \"Stream Rows\" WHERE \"LineNo\" > ?"), {1000}, {ColType::Int32},
               [&](const QVector<QVariant>&) { ++seen; });
    EXPECT_EQ(seen, 0);
}

TEST_P(RowStreamTest, AFaultyStatementFailsAsASelectDoes) {
    Connection& c = MainConnection();
    auto walk = [&](const QString& sql) {
        forEachRow(c, sql, {}, {ColType::Int32}, [](const QVector<QVariant>&) { FAIL() << "a row came"; });
    };
    EXPECT_THROW(walk(QStringLiteral("SELECT \"LineNo\" FROM \"No Such Rows\"")), DbError);
    failStatement(c, 1);
    EXPECT_THROW(walk(QStringLiteral("SELECT \"LineNo\" FROM \"Stream Rows\"")), DbError);
    clearFault(c);
    // The connection serves the next statement.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM \"Stream Rows\"")).toInt(), 300);
}

TESSARY_ENGINES(RowStreamTest);

}  // namespace
