// A result walked once on both engines: rows come in order, typed as asked (stored whole
// numbers, money and date-time text converted as a recordset converts them), the row
// vector is filled again each time, a recordset still being read on the connection is
// finished first, and a faulty statement fails as a select does. On SQLite the rows after
// the first are read from the driver's statement directly: every value reads as the
// driver's own reading gives it.

#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/data/FaultHook.h"
#include "platform/data/RowReader.h"
#include "platform/data/RowStream.h"
#include "platform/data/Schema.h"
#include "platform/types/Money.h"
#include "support/DbFixture.h"

#include <QDateTime>
#include <QSqlQuery>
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

TEST_P(RowStreamTest, EveryStoredValueReadsAsTheDriverReadsIt) {
    if (engine() != Engine::SQLite) GTEST_SKIP() << "the statement is read directly on SQLite only";
    Connection& c = MainConnection();
    c.exec(QStringLiteral("CREATE TEMP TABLE \"Mixed Rows\" (\"Seq\" INTEGER, \"N\" INTEGER, \"T\" TEXT, \"M\", \"D\" TEXT, "
                          "\"B\" BLOB, \"X\")"));
    // Texts repeated, growing and shrinking by one character, with a byte-order mark, with
    // letters outside ASCII and a NUL inside, empty and Null; money as real, whole and text;
    // dates valid, impossible, followed by a digit, with a time, as text; values of every
    // storage class in one untyped column (read as every kind but money, which refuses a text
    // that is no amount: the money column is read twice instead).
    const QStringList rows = {
        "1, 1, 'first', 1.5, '2004-01-01', X'01', 'first'",
        "2, 2, 'abc', 12.5, '2004-01-31', X'0102', 5",
        "3, 3, 'abc', 12.5, '2004-01-31', X'0102', 5",
        "4, 4, 'abcd', 7, '2004-02-30', X'', 2.5",
        "5, NULL, 'abc', '12.50', '2004-01-311', NULL, 'text'",
        "6, 6, char(65279) || 'abc', '12.505', '2004-01-31 10:11:12', X'00', NULL",
        "7, 7, char(65279) || char(65279) || 'abc', -0.0001, '2004-12-31T23:59:59', X'FF', X'00'",
        "8, 8, 'café', 1e9, '', X'01', '2004-01-31'",
        "9, 9, 'café', NULL, NULL, X'01', '2004-01-31 10:11:12'",
        "10, 10, 'caf', 3, '2004-1-31', X'01', 1",
        "11, 11, '', 3, 'not a date', X'01', 0",
        "12, 12, '', 3, '2004-01-31x', X'01', ''",
        "13, 13, NULL, 3, '9999-12-31', X'01', -7",
        "14, 14, 'a' || char(0) || 'b', 3, '0001-01-01', X'01', 'true'",
        "15, 15, '😀 smile', 3, '2004-01-31', X'01', '😀'",
        "16, 16, '😀 smile', 3, '2004-01-31', X'01', 2147483648",
        "17, 17, 'a much longer text than the others, to be sure', 3, '2004-01-31', X'01', 1e10",
        "18, -2147483648, 'A MUCH LONGER TEXT THAN THE OTHERS, TO BE SURE', 3, '2004-01-31', X'01', 'abc'",
    };
    for (const QString& r : rows) c.exec(QStringLiteral("INSERT INTO \"Mixed Rows\" VALUES (%1)").arg(r));
    const QString sql = QStringLiteral(
        "SELECT \"N\", \"T\", \"M\", \"D\", \"B\", \"X\", \"X\", \"X\", \"X\", \"M\", \"X\", \"X\", \"D\", \"T\" "
        "FROM \"Mixed Rows\" ORDER BY \"Seq\"");
    const QVector<ColType> kinds = {ColType::Int32,  ColType::Text,     ColType::Money,  ColType::Date,  ColType::Blob,
                                    ColType::Text,   ColType::Double,   ColType::Int64,  ColType::Bool,  ColType::Money,
                                    ColType::Date,   ColType::DateTime, ColType::DateTime, ColType::LongText};

    // The driver's own reading of every row: a scrollable result, which it reads itself.
    QList<QVector<QVariant>> expected;
    {
        QSqlQuery query(c.database());
        ASSERT_TRUE(query.exec(sql));
        RowReader reader(std::move(query), RowReader::planFor(kinds));
        QVector<QVariant> values;
        while (reader.next(values)) expected << values;
    }
    ASSERT_EQ(expected.size(), rows.size());
    int seen = 0;
    forEachRow(c, sql, {}, kinds, [&](const QVector<QVariant>& row) {
        const QVector<QVariant>& want = expected.at(seen++);
        ASSERT_EQ(row.size(), want.size());
        for (int i = 0; i < row.size(); ++i) {
            SCOPED_TRACE(QStringLiteral("row %1, column %2").arg(seen).arg(i).toStdString());
            EXPECT_EQ(row[i].typeId(), want[i].typeId());
            EXPECT_EQ(row[i].isNull(), want[i].isNull());
            EXPECT_TRUE(row[i] == want[i]) << row[i].toString().toStdString() << " / " << want[i].toString().toStdString();
            if (want[i].typeId() == QMetaType::QString) {
                EXPECT_EQ(row[i].toString(), want[i].toString());
                EXPECT_EQ(row[i].toString().isNull(), want[i].toString().isNull());
            }
        }
    });
    EXPECT_EQ(seen, rows.size());
    // The byte-order marks are characters of the text.
    EXPECT_EQ(expected.at(6).at(1).toString(), QString(2, QChar(0xFEFF)) + QStringLiteral("abc"));
}

TESSARY_ENGINES(RowStreamTest);

}  // namespace
