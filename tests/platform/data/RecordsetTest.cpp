// Recordsets, write-back, concurrency, transactions and procedures on both engines.

#include "platform/data/Connections.h"
#include "platform/data/Procedures.h"
#include "platform/data/RowStream.h"
#include "platform/data/Schema.h"
#include "platform/data/Transaction.h"
#include "platform/trace/Trace.h"
#include "support/TraceLog.h"
#include "platform/types/Money.h"
#include "platform/types/MoneyValue.h"
#include "support/DbFixture.h"

#include <gtest/gtest.h>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QTime>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>

using namespace data;

namespace {

TableDeclaration fixtureItems({QStringLiteral("Fixture Items"),
                               {identity(QStringLiteral("ItemId")), text(QStringLiteral("CustomerId"), 7),
                                text(QStringLiteral("Code"), 10, false), text(QStringLiteral("Description"), 40),
                                money(QStringLiteral("Price")), yesNo(QStringLiteral("Active")),
                                date(QStringLiteral("Added")), dateTime(QStringLiteral("Changed")),
                                int16(QStringLiteral("Qty")), dbl(QStringLiteral("Weight")), rowVersion()},
                               {QStringLiteral("ItemId")},
                               {{QStringLiteral("CustomerId"), QStringLiteral("Code")}}});

// No row version: concurrency falls back to the original values of the changed columns.
TableDeclaration fixtureNotes({QStringLiteral("FixtureNotes"),
                               {text(QStringLiteral("CustomerId"), 7, false), int32(QStringLiteral("NoteNo"), false),
                                text(QStringLiteral("Note"), 60)},
                               {QStringLiteral("CustomerId"), QStringLiteral("NoteNo")}});

// No row version, with columns whose stored form another program may write differently.
TableDeclaration fixtureDated({QStringLiteral("FixtureDated"),
                               {int32(QStringLiteral("RowNo"), false), date(QStringLiteral("Due")), dateTime(QStringLiteral("Stamp")),
                                money(QStringLiteral("Amount"))},
                               {QStringLiteral("RowNo")}});

ProcedureRegistration addItem({QStringLiteral("proc_FixtureAddItem"),
                               {in(QStringLiteral("@pCustomerId"), ColType::Text, 7),
                                in(QStringLiteral("@pCode"), ColType::Text, 10),
                                in(QStringLiteral("@pPrice"), ColType::Money),
                                out(QStringLiteral("@pItemId"), ColType::Int32)},
                               [](ProcContext& p) {
                                   const QVariant id = p.db().insert(QStringLiteral("Fixture Items"),
                                                                     {{QStringLiteral("CustomerId"), p.in(QStringLiteral("@pCustomerId"))},
                                                                      {QStringLiteral("Code"), p.in(QStringLiteral("@pCode"))},
                                                                      {QStringLiteral("Price"), p.in(QStringLiteral("@pPrice"))}});
                                   p.setOut(QStringLiteral("@pItemId"), id);
                                   p.setRows(p.db().select(QStringLiteral("SELECT \"Code\" FROM \"Fixture Items\" WHERE \"CustomerId\" = ?"),
                                                           {p.in(QStringLiteral("@pCustomerId"))}));
                               }});

// Hands back the whole numbers it was given, as bound.
ProcedureRegistration wholeNumbers({QStringLiteral("proc_FixtureWholeNumbers"),
                                    {in(QStringLiteral("@pSmall"), ColType::Int16), in(QStringLiteral("@pLong"), ColType::Int32),
                                     out(QStringLiteral("@pSum"), ColType::Int64)},
                                    [](ProcContext& p) {
                                        p.setOut(QStringLiteral("@pSum"), p.in(QStringLiteral("@pSmall")).toLongLong() +
                                                                              p.in(QStringLiteral("@pLong")).toLongLong());
                                    }});

class RecordsetTest : public testsupport::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        Connection& c = MainConnection();
        for (const auto& [cust, code, desc] : {std::tuple{"ACME", "A1", "Alpha"}, std::tuple{"ACME", "B2", "Beta"},
                                               std::tuple{"ZED", "C3", "Gamma"}})
            c.insert(QStringLiteral("Fixture Items"), {{QStringLiteral("CustomerId"), cust},
                                                       {QStringLiteral("Code"), code},
                                                       {QStringLiteral("Description"), desc},
                                                       {QStringLiteral("Price"), QVariant::fromValue(Money::fromRaw(12345))}});
    }
    static QVariant scalar(const QString& sql, const QVariantList& p = {}) { return MainConnection().scalar(sql, p); }
    static int countItems() { return scalar(QStringLiteral("SELECT COUNT(*) FROM \"Fixture Items\"")).toInt(); }
};

TEST_P(RecordsetTest, EditAddAndDeleteWriteTheRightRows) {
    Recordset rs = OpenRecordset(QStringLiteral("SELECT * FROM \"Fixture Items\" ORDER BY \"Code\""));
    ASSERT_EQ(rs.count(), 3);
    EXPECT_EQ(rs.field(rs.fieldIndex(QStringLiteral("code"))).definedSize, 10);
    EXPECT_TRUE(rs.field(rs.fieldIndex(QStringLiteral("ItemId"))).readOnly);

    rs.moveFirst();
    rs.moveNext();  // B2
    rs.setValue(QStringLiteral("Description"), QStringLiteral("Beta changed"));
    rs.update();
    EXPECT_EQ(scalar(QStringLiteral("SELECT \"Description\" FROM \"Fixture Items\" WHERE \"Code\" = ?"), {"B2"}).toString(),
              QStringLiteral("Beta changed"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT \"Description\" FROM \"Fixture Items\" WHERE \"Code\" = ?"), {"A1"}).toString(),
              QStringLiteral("Alpha"));

    rs.addNew();
    rs.setValue(QStringLiteral("CustomerId"), QStringLiteral("ACME"));
    rs.setValue(QStringLiteral("Code"), QStringLiteral("D4"));
    rs.update();
    EXPECT_EQ(rs.count(), 4);
    EXPECT_EQ(rs.value(QStringLiteral("Code")).toString(), QStringLiteral("D4"));
    EXPECT_GT(rs.value(QStringLiteral("ItemId")).toInt(), 3);  // identity read back
    EXPECT_EQ(rs.value(QStringLiteral("Active")).toBool(), false);  // default read back
    EXPECT_EQ(countItems(), 4);

    rs.moveFirst();  // A1
    rs.remove();
    EXPECT_EQ(rs.count(), 3);
    EXPECT_EQ(rs.value(QStringLiteral("Code")).toString(), QStringLiteral("B2"));  // the next row moved up
    EXPECT_EQ(countItems(), 3);
    EXPECT_FALSE(scalar(QStringLiteral("SELECT 1 FROM \"Fixture Items\" WHERE \"Code\" = ?"), {"A1"}).isValid());
}

TEST_P(RecordsetTest, OverAJoinOnlyTheUniqueTableIsWritten) {
    MainConnection().insert(QStringLiteral("FixtureNotes"), {{QStringLiteral("CustomerId"), "ACME"},
                                                            {QStringLiteral("NoteNo"), 1},
                                                            {QStringLiteral("Note"), "first"}});
    Recordset rs = OpenRecordset(
        QStringLiteral("SELECT n.\"CustomerId\", n.\"NoteNo\", n.\"Note\", i.\"Description\" FROM \"FixtureNotes\" n "
                       "JOIN \"Fixture Items\" i ON i.\"CustomerId\" = n.\"CustomerId\" WHERE i.\"Code\" = ?"),
        QStringLiteral("FixtureNotes"), {"A1"});
    ASSERT_EQ(rs.count(), 1);
    EXPECT_TRUE(rs.field(rs.fieldIndex(QStringLiteral("Description"))).readOnly);
    EXPECT_THROW(rs.setValue(QStringLiteral("Description"), QStringLiteral("x")), DbError);
    rs.setValue(QStringLiteral("Note"), QStringLiteral("second"));
    rs.update();
    EXPECT_EQ(scalar(QStringLiteral("SELECT \"Note\" FROM \"FixtureNotes\"")).toString(), QStringLiteral("second"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT \"Description\" FROM \"Fixture Items\" WHERE \"Code\" = ?"), {"A1"}).toString(),
              QStringLiteral("Alpha"));
}

TEST_P(RecordsetTest, AnUpdateAfterAnotherWorkstationChangedTheRowIsAConcurrencyError) {
    auto other = db().otherConnection();
    // With a row version.
    Recordset rs = OpenRecordset(QStringLiteral("SELECT * FROM \"Fixture Items\" WHERE \"Code\" = ?"), QString(), {"A1"});
    other->exec(QStringLiteral("UPDATE \"Fixture Items\" SET \"Qty\" = 5 WHERE \"Code\" = ?"), {"A1"});
    rs.setValue(QStringLiteral("Description"), QStringLiteral("mine"));
    try {
        rs.update();
        FAIL() << "no concurrency error";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::Concurrency);
        EXPECT_EQ(e.number(), static_cast<int>(0x80040E38));
    }
    EXPECT_EQ(rs.editMode(), EditMode::Edit);  // the caller cancels
    rs.cancelUpdate();
    EXPECT_EQ(scalar(QStringLiteral("SELECT \"Description\" FROM \"Fixture Items\" WHERE \"Code\" = ?"), {"A1"}).toString(),
              QStringLiteral("Alpha"));
    // After a requery the edit goes through, and a second edit of the same rows too.
    rs.requery();
    rs.setValue(QStringLiteral("Description"), QStringLiteral("mine"));
    rs.update();
    rs.setValue(QStringLiteral("Description"), QStringLiteral("mine again"));
    rs.update();

    // Without a row version: the original value of the changed column decides.
    MainConnection().insert(QStringLiteral("FixtureNotes"), {{QStringLiteral("CustomerId"), "ACME"},
                                                            {QStringLiteral("NoteNo"), 1},
                                                            {QStringLiteral("Note"), "first"}});
    Recordset notes = OpenRecordset(QStringLiteral("SELECT * FROM \"FixtureNotes\""));
    other->exec(QStringLiteral("UPDATE \"FixtureNotes\" SET \"Note\" = 'theirs'"));
    notes.setValue(QStringLiteral("Note"), QStringLiteral("mine"));
    EXPECT_THROW(notes.update(), DbError);
    // A deleted row is a conflict too.
    notes.cancelUpdate();
    other->exec(QStringLiteral("DELETE FROM \"FixtureNotes\""));
    EXPECT_THROW(notes.remove(), DbError);
}

TEST_P(RecordsetTest, AnEditFindsItsRowByKeyWhateverFormItsOldValuesAreStoredIn) {
    // Forms this program never writes itself: a date with its midnight time, a time of day
    // finer than a millisecond, an amount as text with a trailing zero.
    struct Case {
        const char* column;
        const char* sqlite;
        const char* postgres;
        QVariant typed;
    };
    const Case cases[] = {
        {"Due", "'2026-01-05 00:00:00'", "DATE '2026-01-05'", QDate(2026, 1, 9)},
        {"Stamp", "'2026-01-05T10:30:00.123456'", "TIMESTAMP '2026-01-05 10:30:00.123456'", QDateTime(QDate(2026, 1, 9), QTime(8, 15))},
        {"Amount", "'12.50'", "12.50", QVariant::fromValue(Money::fromRaw(99000))},
    };
    auto other = db().otherConnection();
    int rowNo = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        ++rowNo;
        other->exec(QStringLiteral("INSERT INTO \"FixtureDated\" (\"RowNo\", \"%1\") VALUES (?, %2)")
                        .arg(QLatin1String(c.column), QLatin1String(engine() == Engine::SQLite ? c.sqlite : c.postgres)),
                    {rowNo});
        Recordset rs = OpenRecordset(QStringLiteral("SELECT * FROM \"FixtureDated\" WHERE \"RowNo\" = ?"), QString(), {rowNo});
        rs.setValue(QLatin1String(c.column), c.typed);
        ASSERT_NO_THROW(rs.update());
        const QVariant stored =
            scalar(QStringLiteral("SELECT \"%1\" FROM \"FixtureDated\" WHERE \"RowNo\" = ?").arg(QLatin1String(c.column)), {rowNo});
        const QVariant typed = Connection::fromStorage(stored, rs.field(rs.fieldIndex(QLatin1String(c.column))).type);
        EXPECT_EQ(typed.toString(), c.typed.toString());
    }
    // Another user's change of the date is still a conflict.
    Recordset rs = OpenRecordset(QStringLiteral("SELECT * FROM \"FixtureDated\" WHERE \"RowNo\" = 1"));
    other->exec(QStringLiteral("UPDATE \"FixtureDated\" SET \"Due\" = ? WHERE \"RowNo\" = 1"), {QDate(2026, 2, 2)});
    rs.setValue(QStringLiteral("Due"), QDate(2026, 3, 3));
    try {
        rs.update();
        FAIL() << "the other user's change was overwritten";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::Concurrency);
    }
    rs.cancelUpdate();
    EXPECT_EQ(
        Connection::fromStorage(scalar(QStringLiteral("SELECT \"Due\" FROM \"FixtureDated\" WHERE \"RowNo\" = 1")), ColType::Date).toDate(),
        QDate(2026, 2, 2));
}

TEST_P(RecordsetTest, ClonesShareRowsFindFilterAndRequery) {
    Recordset rs = OpenRecordset(QStringLiteral("SELECT * FROM \"Fixture Items\" ORDER BY \"Code\""));
    Recordset twin = rs.clone();
    rs.moveLast();
    rs.setValue(QStringLiteral("Description"), QStringLiteral("Gamma 2"));
    rs.update();
    twin.moveLast();
    EXPECT_EQ(twin.value(QStringLiteral("Description")).toString(), QStringLiteral("Gamma 2"));
    EXPECT_EQ(twin.count(), 3);

    ASSERT_TRUE(rs.find([](const Recordset& r) { return r.value(QStringLiteral("Code")).toString() == QLatin1String("B2"); }, true));
    EXPECT_EQ(rs.position(), 1);
    EXPECT_FALSE(rs.find([](const Recordset& r) { return r.value(QStringLiteral("Code")).toString() == QLatin1String("X"); }, true));
    EXPECT_TRUE(rs.eof());

    twin.setFilter([](const Recordset& r) { return r.value(QStringLiteral("CustomerId")).toString() == QLatin1String("ACME"); });
    EXPECT_EQ(twin.count(), 2);
    EXPECT_EQ(rs.count(), 3);  // the filter is the clone's own
    twin.moveLast();
    EXPECT_EQ(twin.value(QStringLiteral("Code")).toString(), QStringLiteral("B2"));
    const auto mark = twin.bookmark();
    twin.clearFilter();
    EXPECT_EQ(twin.count(), 3);
    EXPECT_TRUE(twin.gotoBookmark(mark));
    EXPECT_EQ(twin.value(QStringLiteral("Code")).toString(), QStringLiteral("B2"));

    MainConnection().exec(QStringLiteral("DELETE FROM \"Fixture Items\" WHERE \"Code\" = ?"), {"A1"});
    EXPECT_EQ(rs.count(), 3);  // a snapshot
    rs.requery();
    EXPECT_EQ(rs.count(), 2);
    EXPECT_EQ(rs.value(QStringLiteral("Code")).toString(), QStringLiteral("B2"));
}

TEST_P(RecordsetTest, StatementsWithNoRowsHaveCountZero) {
    Recordset rs = OpenRecordset(QStringLiteral("SELECT * FROM \"Fixture Items\" WHERE \"Code\" = ?"), QString(), {"none"});
    EXPECT_TRUE(rs.isOpen());
    EXPECT_EQ(rs.count(), 0);
    EXPECT_TRUE(rs.bof());
    EXPECT_TRUE(rs.eof());
    rs.moveFirst();
    EXPECT_TRUE(rs.eof());
    EXPECT_THROW(rs.value(QStringLiteral("Code")), DbError);
    Recordset none = ConnectionSettings::instance().RunQuery(QStringLiteral("UPDATE \"Fixture Items\" SET \"Qty\" = 1 WHERE 1 = 0"));
    EXPECT_EQ(none.count(), 0);
    Recordset ro = OpenReadOnlyRecordset(QStringLiteral("SELECT * FROM \"Fixture Items\""));
    EXPECT_EQ(ro.count(), 3);
    EXPECT_THROW(ro.setValue(QStringLiteral("Code"), QStringLiteral("X")), DbError);
}

TEST_P(RecordsetTest, ReadOnlyRecordsetsInsideATransactionSeeItsWritesAndOutsideNeverWait) {
    const QString countSql = QStringLiteral("SELECT COUNT(*), SUM(\"Qty\") FROM \"Fixture Items\"");
    EXPECT_EQ(OpenReadOnlyRecordset(countSql).value(0).toInt(), 3);
    Transaction tx;
    MainConnection().exec(QStringLiteral("UPDATE \"Fixture Items\" SET \"Qty\" = 9"));
    MainConnection().insert(QStringLiteral("Fixture Items"), {{QStringLiteral("CustomerId"), "ACME"}, {QStringLiteral("Code"), "N1"}});
    // Opened inside the transaction: it reads on the main connection and sees exactly the
    // transaction's rows, and it still refuses changes.
    Recordset during = OpenReadOnlyRecordset(countSql);
    EXPECT_EQ(during.value(0).toInt(), 4);
    EXPECT_EQ(during.value(1).toInt(), 27);
    Recordset rows = OpenReadOnlyRecordset(QStringLiteral("SELECT * FROM \"Fixture Items\" ORDER BY \"Code\""));
    EXPECT_TRUE(rows.isReadOnly());
    EXPECT_THROW(rows.setValue(QStringLiteral("Qty"), 1), DbError);
    // The reporting connection does not wait on the writer (a wait would run into the
    // 180-second timeout) and sees only what is committed.
    EXPECT_EQ(ReportConnection().select(countSql).value(0).toInt(), 3);
    tx.rollback();
    EXPECT_EQ(OpenReadOnlyRecordset(countSql).value(0).toInt(), 3);
    EXPECT_EQ(OpenReadOnlyRecordset(countSql).value(1).toInt(), 0);
}

TEST_P(RecordsetTest, ProcedureRunsInsideTheCallersTransaction) {
    {
        Transaction tx;
        const ProcResult r = CallProcedure(QStringLiteral("proc_FixtureAddItem"),
                                           {{QStringLiteral("@pCustomerId"), "NEW"},
                                            {QStringLiteral("@pCode"), "P1   "},
                                            {QStringLiteral("@pPrice"), "1.25"}});
        EXPECT_GT(r.out(QStringLiteral("@pItemId")).toInt(), 0);
        EXPECT_EQ(r.rows.count(), 1);
        EXPECT_EQ(countItems(), 4);
        // Leaving the scope without commit rolls the procedure's insert back.
    }
    EXPECT_EQ(countItems(), 3);
    {
        Transaction tx;
        const ProcResult r = CallProcedurePositional(QStringLiteral("proc_FixtureAddItem"), {"NEW", "P1", 2.5});
        tx.commit();
        const int id = r.out(QStringLiteral("pItemId")).toInt();
        EXPECT_EQ(scalar(QStringLiteral("SELECT \"Code\" FROM \"Fixture Items\" WHERE \"ItemId\" = ?"), {id}).toString(),
                  QStringLiteral("P1"));
    }
    // Typed and sized inputs.
    EXPECT_THROW(CallProcedure(QStringLiteral("proc_FixtureAddItem"),
                               {{QStringLiteral("@pCustomerId"), "TOOLONGKEY"}, {QStringLiteral("@pCode"), "x"}, {QStringLiteral("@pPrice"), 1}}),
                 DbError);
    EXPECT_THROW(CallProcedure(QStringLiteral("proc_FixtureAddItem"), {{QStringLiteral("@pCustomerId"), "A"}}), DbError);
    try {
        CallProcedure(QStringLiteral("proc_NoSuch"));
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::UnknownProcedure);
    }
    // An inner scope's rollback is not hidden by the outer commit.
    Transaction outer;
    {
        Transaction inner;
        MainConnection().exec(QStringLiteral("DELETE FROM \"Fixture Items\""));
    }
    EXPECT_THROW(outer.commit(), DbError);
    EXPECT_EQ(countItems(), 4);
}

TEST_P(RecordsetTest, TextThatNoEngineStoresAsItIsIsRefusedAlike) {
    const QString emoji = QString::fromUtf8("Pen \xF0\x9F\x96\x8A");  // a whole surrogate pair is fine
    MainConnection().exec(QStringLiteral("UPDATE \"Fixture Items\" SET \"Description\" = ? WHERE \"Code\" = 'A1'"), {emoji});
    EXPECT_EQ(scalar(QStringLiteral("SELECT \"Description\" FROM \"Fixture Items\" WHERE \"Code\" = 'A1'")).toString(), emoji);
    const QString bad[] = {QStringLiteral("ab") + QChar(0) + QStringLiteral("cd"), QStringLiteral("x") + QChar(0xD800),
                           QChar(0xDC00) + QStringLiteral("y"), QStringLiteral("a") + QChar(0xD83D) + QStringLiteral("b")};
    for (const QString& text : bad) {
        try {
            MainConnection().exec(QStringLiteral("UPDATE \"Fixture Items\" SET \"Description\" = ? WHERE \"Code\" = 'A1'"), {text});
            ADD_FAILURE() << "stored";
        } catch (const DbError& e) {
            EXPECT_EQ(e.kind(), ErrorKind::Parameter);
            EXPECT_FALSE(e.description().contains(QStringLiteral("ab"))) << "the message shows no value";
        }
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT \"Description\" FROM \"Fixture Items\" WHERE \"Code\" = 'A1'")).toString(), emoji);
}

TEST_P(RecordsetTest, WholeNumberParametersAreNeverRoundedOrWrapped) {
    struct Case {
        QVariant small, whole;
        qlonglong sum;  // -1: refused
    };
    const Case cases[] = {
        {1, 2147483647, 2147483648LL},
        {-32768, QVariant(-2147483647LL - 1), -2147483648LL - 32768},
        {QVariant(7.0), QStringLiteral("12"), 19},
        {1, QVariant(2147483648LL), -1},
        {1, QVariant(99999999999LL), -1},
        {1, QVariant(2.5), -1},
        {1, QVariant(1e10), -1},
        {1, QVariant(std::numeric_limits<double>::quiet_NaN()), -1},
        {1, QVariant(std::numeric_limits<double>::infinity()), -1},
        {1, QStringLiteral("2.5"), -1},
        {32768, 1, -1},
        {QVariant(0.5), 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.whole.toString().toStdString());
        try {
            const ProcResult r = CallProcedurePositional(QStringLiteral("proc_FixtureWholeNumbers"), {c.small, c.whole});
            EXPECT_EQ(r.out(QStringLiteral("@pSum")).toLongLong(), c.sum);
        } catch (const DbError& e) {
            EXPECT_EQ(c.sum, -1) << e.description().toStdString();
            EXPECT_EQ(e.kind(), ErrorKind::Parameter);
        }
    }
}

// Whole numbers a statement computes past 32 bits read as they are on both engines, on every
// road a read takes: read whole, with bound values, in stages, as one value, and row by row.
TEST_P(RecordsetTest, SumsPast32BitsReadWhole) {
    Connection& c = MainConnection();
    for (const auto& [cust, no] : {std::pair{"BIG", 2000000000}, std::pair{"BIG", 1500000000}, std::pair{"HUGE", 2147483647},
                                   std::pair{"HUGE", 2147483646}, std::pair{"HUGE", 2147483645}})
        c.insert(QStringLiteral("FixtureNotes"), {{QStringLiteral("CustomerId"), cust}, {QStringLiteral("NoteNo"), no}});
    const QString sums = QStringLiteral(
        "SELECT \"CustomerId\", SUM(\"NoteNo\") AS \"Total\", SUM(\"NoteNo\") + 1 AS \"More\", COUNT(*) AS \"Notes\" "
        "FROM \"FixtureNotes\" WHERE \"CustomerId\" <> ? GROUP BY \"CustomerId\" ORDER BY \"CustomerId\"");
    const QVariantList none{QStringLiteral("-")};
    const qlonglong big = 3500000000LL, huge = 6442450938LL;
    struct Read {
        const char* how;
        std::function<Recordset()> open;
    };
    const Read reads[] = {
        {"whole", [&] { return c.select(sums, none, QString(), true); }},
        {"whole, updatable", [&] { return c.select(sums, none); }},
        {"in stages", [&] { return c.selectStaged(sums, none, 1); }},
        {"read-only recordset", [&] { return OpenReadOnlyRecordset(sums, QString(), none); }},
    };
    for (const Read& r : reads) {
        SCOPED_TRACE(r.how);
        Recordset rs = r.open();
        ASSERT_EQ(rs.count(), 2);
        rs.moveFirst();
        EXPECT_EQ(rs.value(QStringLiteral("Total")).toLongLong(), big);
        EXPECT_EQ(rs.value(QStringLiteral("More")).toLongLong(), big + 1);
        EXPECT_EQ(rs.value(QStringLiteral("Notes")).toLongLong(), 2);
        rs.moveNext();
        EXPECT_EQ(rs.value(QStringLiteral("Total")).toLongLong(), huge);
        EXPECT_EQ(rs.value(QStringLiteral("More")).toLongLong(), huge + 1);
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT SUM(\"NoteNo\") FROM \"FixtureNotes\" WHERE \"CustomerId\" = 'BIG'")).toLongLong(), big);
    QList<qlonglong> streamed;
    forEachRow(c, sums, none, {ColType::Text, ColType::Int64, ColType::Int64, ColType::Int64},
               [&](const QVector<QVariant>& row) { streamed << row.at(1).toLongLong(); });
    EXPECT_EQ(streamed, (QList<qlonglong>{big, huge}));
    // A sum written back to a 32-bit column is still refused, and nothing is written.
    try {
        c.exec(
            QStringLiteral("UPDATE \"FixtureNotes\" SET \"NoteNo\" = (SELECT SUM(\"NoteNo\") FROM \"FixtureNotes\" "
                           "WHERE \"CustomerId\" = 'BIG') WHERE \"NoteNo\" = 1500000000"));
        ADD_FAILURE() << "not refused";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::NumericOverflow);
        EXPECT_EQ(e.description(), DbError::fromEngine(ErrorKind::NumericOverflow, QString(), QString()).description());
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT SUM(\"NoteNo\") FROM \"FixtureNotes\" WHERE \"CustomerId\" = 'BIG'")).toLongLong(), big);
}

// A value a statement computes is read as it was stored, whatever the row before it held: a
// whole amount first never turns the cents of a later row into a whole number, and cents
// first never change a later whole amount. Every form of computed column, on both reads.
TEST_P(RecordsetTest, ComputedValuesAreReadAsStoredWhateverTheFirstRowHeld) {
    Connection& c = MainConnection();
    const QList<Money> prices{Money::fromWhole(2), Money::fromRaw(7500), Money::fromWhole(3), Money::fromRaw(4000)};
    for (int i = 0; i < prices.size(); ++i) {
        c.insert(QStringLiteral("Fixture Items"), {{QStringLiteral("CustomerId"), "CENTS"},
                                                   {QStringLiteral("Code"), QStringLiteral("W%1").arg(i + 1)},
                                                   {QStringLiteral("Qty"), i + 1},
                                                   {QStringLiteral("Price"), QVariant::fromValue(prices[i])}});
        c.insert(QStringLiteral("FixtureDated"), {{QStringLiteral("RowNo"), i + 1}, {QStringLiteral("Amount"), QVariant::fromValue(prices[i])}});
    }
    const QString where = QStringLiteral(" FROM \"Fixture Items\" WHERE \"CustomerId\" = ? ");
    struct Form {
        const char* name;
        QString sql;  // %1: the order of the rows
        int params;
        std::optional<int> nullAt;  // the row (in ascending order) that reads Null
    };
    const Form forms[] = {
        {"CASE", QStringLiteral("SELECT CASE WHEN \"Qty\" > 0 THEN \"Price\" ELSE 0 END") + where + QStringLiteral("ORDER BY \"Code\" %1"), 1, {}},
        {"COALESCE", QStringLiteral("SELECT COALESCE(\"Price\", 0)") + where + QStringLiteral("ORDER BY \"Code\" %1"), 1, {}},
        {"arithmetic", QStringLiteral("SELECT \"Price\" * \"Qty\" / \"Qty\"") + where + QStringLiteral("ORDER BY \"Code\" %1"), 1, {}},
        {"MIN per group", QStringLiteral("SELECT MIN(\"Price\")") + where + QStringLiteral("GROUP BY \"Code\" ORDER BY \"Code\" %1"), 1, {}},
        {"SUM per group", QStringLiteral("SELECT SUM(\"Price\")") + where + QStringLiteral("GROUP BY \"Code\" ORDER BY \"Code\" %1"), 1, {}},
        {"UNION", QStringLiteral("SELECT \"Price\" * 1, \"Code\"") + where + QStringLiteral("AND \"Qty\" <= 2 UNION SELECT \"Price\", \"Code\"") +
                      where + QStringLiteral("AND \"Qty\" > 2 ORDER BY 2 %1"),
         2, {}},
        {"a Null first", QStringLiteral("SELECT NULLIF(\"Price\", 2)") + where + QStringLiteral("ORDER BY \"Code\" %1"), 1, 0},
        {"a joined table's money column",
         QStringLiteral("SELECT d.\"Amount\" FROM \"Fixture Items\" i JOIN \"FixtureDated\" d ON d.\"RowNo\" = i.\"Qty\" "
                        "WHERE i.\"CustomerId\" = ? ORDER BY i.\"Code\" %1"),
         1, {}},
    };
    std::map<std::string, ColType> kindOf;
    for (const Form& form : forms) {
        for (const bool descending : {false, true}) {
            const QString sql = form.sql.arg(descending ? QStringLiteral("DESC") : QStringLiteral("ASC"));
            QVariantList params;
            for (int p = 0; p < form.params; ++p) params << QStringLiteral("CENTS");
            const std::pair<const char*, std::function<Recordset()>> reads[] = {
                {"whole", [&] { return c.select(sql, params, QString(), true); }},
                {"in stages", [&] { return c.selectStaged(sql, params, 1); }},
            };
            for (const auto& [how, open] : reads) {
                SCOPED_TRACE(std::string(form.name) + (descending ? ", cents first, " : ", whole first, ") + how);
                Recordset rs = open();
                ASSERT_EQ(rs.count(), prices.size());
                // The field's kind is the same whichever row comes first, and a copy made on the
                // read's fields (a grid's working rows) keeps every value as read.
                if (!form.nullAt) EXPECT_EQ(int(rs.field(0).type), int(kindOf.emplace(form.name, rs.field(0).type).first->second));
                Recordset copy = Recordset::inMemory({rs.field(0)});
                int row = 0;
                for (rs.moveFirst(); !rs.eof(); rs.moveNext(), ++row) {
                    const int at = descending ? int(prices.size()) - 1 - row : row;
                    const QVariant v = rs.value(0);
                    copy.appendRow({v});
                    if (form.nullAt == at) {
                        EXPECT_TRUE(v.isNull()) << row;
                        continue;
                    }
                    EXPECT_NE(v.typeId(), QMetaType::QString) << "row " << row << " read as text: " << v.toString().toStdString();
                    EXPECT_EQ(moneyOfValue(v).toString().toStdString(), prices[at].toString().toStdString()) << "row " << row;
                }
                row = 0;
                for (copy.moveFirst(); !copy.eof(); copy.moveNext(), ++row) {
                    const int at = descending ? int(prices.size()) - 1 - row : row;
                    if (form.nullAt != at)
                        EXPECT_EQ(moneyOfValue(copy.value(0)).toString().toStdString(), prices[at].toString().toStdString()) << "copy, row " << row;
                }
            }
        }
    }
    // One kept statement run again as its first row changes kind: each run reads as stored.
    const QString kept = forms[1].sql.arg(QStringLiteral("ASC"));
    for (const QVariant& first : {QVariant::fromValue(Money::fromRaw(2500)), QVariant::fromValue(Money::fromWhole(5)), QVariant(),
                                  QVariant::fromValue(Money::fromWhole(2))}) {
        c.exec(QStringLiteral("UPDATE \"Fixture Items\" SET \"Price\" = ? WHERE \"Code\" = 'W1'"), {first});
        Recordset rs = c.select(kept, {QStringLiteral("CENTS")}, QString(), true);
        QStringList read;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) read << moneyOfValue(rs.value(0)).toString(2);
        EXPECT_EQ(read.join(QLatin1Char(' ')).toStdString(),
                  (moneyOfValue(first).toString(2) + QStringLiteral(" 0.75 3.00 0.40")).toStdString());
    }
}

TEST_P(RecordsetTest, TextKeysDatesMoneyAndYesNoAreStoredAsTheRulesSay) {
    Connection& c = MainConnection();
    const QString injection = QStringLiteral("x'); DROP TABLE \"Security\"; --");
    c.insert(QStringLiteral("Fixture Items"), {{QStringLiteral("CustomerId"), "ACME   "},  // padded key
                                              {QStringLiteral("Code"), "OB"},
                                              {QStringLiteral("Description"), QStringLiteral("O'Brien \"quoted\"  ")},
                                              {QStringLiteral("Price"), QVariant::fromValue(Money::fromRaw(-1234567891))},
                                              {QStringLiteral("Active"), -1},
                                              {QStringLiteral("Added"), QDate(2004, 1, 31)},
                                              {QStringLiteral("Changed"), QDateTime(QDate(2004, 2, 29), QTime(23, 59, 58))},
                                              {QStringLiteral("Qty"), 32767},
                                              {QStringLiteral("Weight"), 0.1}});
    c.insert(QStringLiteral("Fixture Items"), {{QStringLiteral("CustomerId"), "ACME"}, {QStringLiteral("Code"), "INJ"},
                                              {QStringLiteral("Description"), injection}});
    // A key typed in another letter case and with trailing blanks still matches.
    Recordset rs = OpenRecordset(QStringLiteral("SELECT * FROM \"Fixture Items\" WHERE \"CustomerId\" = ? AND \"Code\" = ?"),
                                 QString(), {"acme ", "ob"});
    ASSERT_EQ(rs.count(), 1);
    EXPECT_EQ(rs.value(QStringLiteral("CustomerId")).toString(), QStringLiteral("ACME"));
    EXPECT_EQ(rs.value(QStringLiteral("Description")).toString(), QStringLiteral("O'Brien \"quoted\""));
    EXPECT_EQ(rs.value(QStringLiteral("Price")).value<Money>(), Money::fromRaw(-1234567891));
    EXPECT_EQ(rs.value(QStringLiteral("Active")).toBool(), true);
    EXPECT_EQ(rs.value(QStringLiteral("Added")).toDate(), QDate(2004, 1, 31));
    EXPECT_EQ(rs.value(QStringLiteral("Changed")).toDateTime(), QDateTime(QDate(2004, 2, 29), QTime(23, 59, 58)));
    EXPECT_EQ(rs.value(QStringLiteral("Qty")).toInt(), 32767);
    EXPECT_DOUBLE_EQ(rs.value(QStringLiteral("Weight")).toDouble(), 0.1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT \"Description\" FROM \"Fixture Items\" WHERE \"Code\" = ?"), {"INJ"}).toString(),
              injection);
    // Null reads back as a null of the column's kind.
    Recordset b2 = OpenRecordset(QStringLiteral("SELECT * FROM \"Fixture Items\" WHERE \"Code\" = ?"), QString(), {"B2"});
    EXPECT_TRUE(b2.value(QStringLiteral("Added")).isNull());
    EXPECT_TRUE(b2.value(QStringLiteral("Weight")).isNull());
    // Edits round-trip the same way.
    b2.setValue(QStringLiteral("Price"), QVariant::fromValue(Money::fromRaw(5)));
    b2.setValue(QStringLiteral("Added"), QDate(1999, 12, 31));
    b2.update();
    b2.requery();
    EXPECT_EQ(b2.value(QStringLiteral("Price")).value<Money>(), Money::fromRaw(5));
    EXPECT_EQ(b2.value(QStringLiteral("Added")).toDate(), QDate(1999, 12, 31));
    // An empty key part is text, not Null, even as a null QString; Null is a null QVariant.
    c.insert(QStringLiteral("FixtureNotes"), {{QStringLiteral("CustomerId"), QString()}, {QStringLiteral("NoteNo"), 1},
                                             {QStringLiteral("Note"), QVariant()}});
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM \"FixtureNotes\" WHERE \"CustomerId\" = ? AND \"Note\" IS NULL"), {""}).toInt(), 1);
    // The date binds as a date in comparisons.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM \"Fixture Items\" WHERE \"Added\" < ?"), {QDate(2000, 1, 1)}).toInt(), 1);
}

TEST_P(RecordsetTest, MoneyKeepsEveryValueOfTheTypeExactly) {
    Connection& c = MainConnection();
    const QList<Money> amounts{Money::fromRaw(INT64_MAX), Money::fromRaw(INT64_MIN),
                               Money::fromRaw(1234567890123456789), Money::fromRaw(-90071992547409931),
                               Money::fromRaw(9007199254740993), Money::fromRaw(1), Money::fromRaw(-12345),
                               Money::fromWhole(922337203685477), Money()};
    for (int i = 0; i < amounts.size(); ++i)
        c.insert(QStringLiteral("Fixture Items"), {{QStringLiteral("CustomerId"), "EXACT"},
                                                   {QStringLiteral("Code"), QStringLiteral("M%1").arg(i)},
                                                   {QStringLiteral("Price"), QVariant::fromValue(amounts[i])}});
    Recordset rs = OpenRecordset(QStringLiteral("SELECT * FROM \"Fixture Items\" WHERE \"CustomerId\" = ? ORDER BY \"ItemId\""),
                                 QString(), {"EXACT"});
    ASSERT_EQ(rs.count(), amounts.size());
    int i = 0;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext(), ++i)
        EXPECT_EQ(rs.value(QStringLiteral("Price")).value<Money>().toString(), amounts[i].toString());
    // Written back by an edit, and found again by the same amount.
    rs.moveFirst();
    rs.setValue(QStringLiteral("Price"), QVariant::fromValue(Money::fromRaw(INT64_MAX - 1)));
    rs.update();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM \"Fixture Items\" WHERE \"Price\" = ?"),
                     {QVariant::fromValue(Money::fromRaw(INT64_MAX - 1))})
                  .toInt(),
              1);
    rs.requery();
    EXPECT_EQ(rs.value(QStringLiteral("Price")).value<Money>(), Money::fromRaw(INT64_MAX - 1));
}

TEST_P(RecordsetTest, AChangeOfLetterCaseAloneByAnotherUserIsAConflict) {
    // Without a row version, the original value is compared exactly, though text compares
    // without regard to case elsewhere.
    MainConnection().insert(QStringLiteral("FixtureNotes"), {{QStringLiteral("CustomerId"), "ACME"},
                                                            {QStringLiteral("NoteNo"), 1},
                                                            {QStringLiteral("Note"), "call back"}});
    Recordset notes = OpenRecordset(QStringLiteral("SELECT * FROM \"FixtureNotes\""));
    db().otherConnection()->exec(QStringLiteral("UPDATE \"FixtureNotes\" SET \"Note\" = 'CALL BACK'"));
    notes.setValue(QStringLiteral("Note"), QStringLiteral("mine"));
    try {
        notes.update();
        FAIL() << "the other user's change was overwritten";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::Concurrency);
    }
    notes.cancelUpdate();
    EXPECT_EQ(scalar(QStringLiteral("SELECT \"Note\" FROM \"FixtureNotes\"")).toString(), QStringLiteral("CALL BACK"));
    // Read again, the same edit goes through.
    notes.requery();
    notes.setValue(QStringLiteral("Note"), QStringLiteral("mine"));
    notes.update();
    EXPECT_EQ(scalar(QStringLiteral("SELECT \"Note\" FROM \"FixtureNotes\"")).toString(), QStringLiteral("mine"));
}

// A failing statement whose bound values hold line breaks: the log keeps each value, and the
// database's own words that quote one, on the statement's line, so a value holding a whole
// forged entry never starts a line of the log.
TEST_P(RecordsetTest, AFailingStatementsValuesStayOnItsLineInTheLog) {
    const PrivateTraceLog traceLog;
    const QString forged = QStringLiteral("2026-01-01T00:00:00.000 ERROR Forged entry");
    Connection& c = MainConnection();
    const QString sql = QStringLiteral("INSERT INTO \"Security\" (\"UserId\", \"UserName\") VALUES (?, ?)");
    const QString user = QStringLiteral("A\r\nB");
    const QString name = QStringLiteral("Ann\n") + forged;
    c.exec(sql, {user, name});
    EXPECT_THROW(c.exec(sql, {user, name}), DbError);
    const QString text = traceLog.text();
    EXPECT_TRUE(text.contains(QStringLiteral("A\\x0d\\x0aB, Ann\\x0a") + forged)) << text.toStdString();
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")), Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    for (const QString& line : lines) {
        EXPECT_FALSE(line.startsWith(forged)) << text.toStdString();
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT")).match(line).hasMatch()) << text.toStdString();
    }
}

TEST_P(RecordsetTest, AFailingStatementNeverLogsASecret) {
    const PrivateTraceLog traceLog;
    const QString& log = traceLog.path();
    Connection& c = MainConnection();
    const QString sql = QStringLiteral("INSERT INTO \"Security\" (\"UserId\", \"Password\") VALUES (?, ?)");
    // Bound as a secret, the value is stored as it is.
    c.exec(sql, {"ANN", trace::secretValue(QStringLiteral("hash-of-ann"))});
    c.insert(QStringLiteral("Security"), {{QStringLiteral("UserId"), "BOB"}, {QStringLiteral("Password"), "hash-of-bob"}});
    EXPECT_EQ(scalar(QStringLiteral("SELECT \"Password\" FROM \"Security\" WHERE \"UserId\" = 'ANN'")).toString(),
              QStringLiteral("hash-of-ann"));
    // Three failing statements: a secret bound by the caller, a password column written by
    // insert, and an edit that changes the password and the key (the old password is
    // part of the statement too).
    EXPECT_THROW(c.exec(sql, {"ANN", trace::secretValue(QStringLiteral("caller-secret"))}), DbError);
    EXPECT_THROW(c.insert(QStringLiteral("Security"), {{QStringLiteral("UserId"), "BOB"},
                                                       {QStringLiteral("Password"), "inserted-secret"}}),
                 DbError);
    Recordset rs = OpenRecordset(QStringLiteral("SELECT \"UserId\", \"Password\" FROM \"Security\" WHERE \"UserId\" = ?"),
                                 QString(), {"ANN"});
    rs.setValue(QStringLiteral("UserId"), QStringLiteral("BOB"));
    rs.setValue(QStringLiteral("Password"), QStringLiteral("edited-secret"));
    EXPECT_THROW(rs.update(), DbError);
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_GE(text.count(QStringLiteral("Connection.cpp exec")), 3) << text.toStdString();
    for (const char* secret : {"caller-secret", "inserted-secret", "edited-secret", "hash-of-ann"})
        EXPECT_FALSE(text.contains(QString::fromLatin1(secret))) << secret;
    EXPECT_TRUE(text.contains(trace::kSecretMark));
    EXPECT_TRUE(text.contains(QStringLiteral("ANN")));  // other values are still there to read
    // The log is its owner's alone.
    EXPECT_EQ(f.permissions() & ~(QFile::ReadUser | QFile::WriteUser), QFile::ReadOwner | QFile::WriteOwner);
}

TEST_P(RecordsetTest, FailuresHaveStableNumbers) {
    Connection& c = MainConnection();
    try {
        c.insert(QStringLiteral("Fixture Items"), {{QStringLiteral("CustomerId"), "ACME"}, {QStringLiteral("Code"), "a1"}});
        FAIL() << "duplicate accepted";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::DuplicateKey);
        EXPECT_EQ(e.number(), 2627);
        EXPECT_EQ(failedWriteMessage(QStringLiteral("Unable to add record."), e).section('\n', 0, 1),
                  QStringLiteral("Unable to add record.\nError Number 2627"));
    }
    Recordset rs = OpenRecordset(QStringLiteral("SELECT * FROM \"Fixture Items\""));
    rs.setValue(QStringLiteral("Code"), QStringLiteral("12345678901"));  // 11 characters into text 10
    EXPECT_THROW(rs.update(), DbError);
    rs.cancelUpdate();
    EXPECT_THROW(c.exec(QStringLiteral("SELECT nonsense FROM")), DbError);
}

TEST_P(RecordsetTest, AFailedFirstOpenIsTriedAgain) {
    auto& cs = ConnectionSettings::instance();
    const QString good = cs.ConnectString;
    ResetConnections();
    cs.ConnectString = engine() == Engine::SQLite ? QStringLiteral("Provider=SQLite;Data Source=/nonexistent/dir/x.db")
                                                  : good + QStringLiteral(";Port=1");
    EXPECT_THROW(OpenConnection(), DbError);
    ResetConnections();  // the next start-up uses the corrected settings
    cs.ConnectString = good;
    EXPECT_NO_THROW(OpenConnection());
    EXPECT_EQ(countItems(), 3);
}

TEST(PickListTextTest, PickListTextGivesCodesAndTexts) {
    const auto items = ParsePickList(QStringLiteral("N|Y~OPEN|OPEN~CLSD|CLOSED~|ALL"));
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[1].code, QStringLiteral("CLSD"));
    EXPECT_EQ(items[1].text, QStringLiteral("CLOSED"));
    EXPECT_EQ(items[2].code, QString());
    EXPECT_EQ(items[2].text, QStringLiteral("ALL"));
}

// A result read in stages: the first rows at once, the rest when needed, and never a change
// made after it was opened.
TEST_P(RecordsetTest, AResultReadInStagesIsTheSnapshotOfItsOpening) {
    Connection& c = MainConnection();
    for (int i = 0; i < 20; ++i)
        c.insert(QStringLiteral("Fixture Items"), {{QStringLiteral("CustomerId"), QStringLiteral("BULK")},
                                                   {QStringLiteral("Code"), QStringLiteral("N%1").arg(i, 2, 10, QLatin1Char('0'))},
                                                   {QStringLiteral("Added"), QDate(2020, 1, 1).addDays(i)}});
    const QString sql = QStringLiteral("SELECT * FROM \"Fixture Items\" WHERE \"CustomerId\" = ? ORDER BY \"Code\"");

    // Walking the rows reads them as it goes, in order, and ends at EOF.
    Recordset walk = c.selectStaged(sql, {QStringLiteral("BULK")}, 5);
    EXPECT_EQ(walk.fetchedCount(), 5);
    EXPECT_FALSE(walk.isFetched());
    QStringList codes;
    for (walk.moveFirst(); !walk.eof(); walk.moveNext()) codes << walk.value(QStringLiteral("Code")).toString();
    ASSERT_EQ(codes.size(), 20);
    EXPECT_EQ(codes.last(), QStringLiteral("N19"));
    EXPECT_TRUE(walk.isFetched());

    // Reading a row past those read, counting, and a change on the connection read the rest;
    // the change does not show in the rows.
    Recordset rs = c.selectStaged(sql, {QStringLiteral("BULK")}, 5);
    EXPECT_EQ(rs.valueAt(7, rs.fieldIndex(QStringLiteral("Code"))).toString(), QStringLiteral("N07"));
    EXPECT_EQ(rs.valueAt(7, rs.fieldIndex(QStringLiteral("Added"))).toDate(), QDate(2020, 1, 8));
    EXPECT_FALSE(rs.isFetched());
    c.exec(QStringLiteral("UPDATE \"Fixture Items\" SET \"Description\" = 'late' WHERE \"Code\" = 'N19'"));
    EXPECT_TRUE(rs.isFetched());
    ASSERT_EQ(rs.count(), 20);
    rs.moveLast();
    EXPECT_EQ(rs.value(QStringLiteral("Description")).toString(), QString());

    // Closing the connection reads the rest first.
    auto other = db().otherConnection();
    Recordset closing = other->selectStaged(sql, {QStringLiteral("BULK")}, 3);
    other->close();
    EXPECT_TRUE(closing.isFetched());
    EXPECT_EQ(closing.count(), 20);

    // A staged result writes back like any other.
    Recordset edit = c.selectStaged(sql, {QStringLiteral("BULK")}, 2);
    edit.setPosition(10);
    edit.setValue(QStringLiteral("Description"), QStringLiteral("tenth"));
    edit.update();
    EXPECT_EQ(scalar(QStringLiteral("SELECT \"Description\" FROM \"Fixture Items\" WHERE \"Code\" = 'N10'")).toString(),
              QStringLiteral("tenth"));
}

TESSARY_ENGINES(RecordsetTest);

// Date-times as the engine hands them back as text: the stored forms and the odd ones.
TEST(StoredDateTimes, ReadAsTheyWereWritten) {
    const QDate day(2004, 2, 29);
    const struct {
        const char* stored;
        QDateTime expected;
    } cases[] = {
        {"2004-02-29 23:59:58", QDateTime(day, QTime(23, 59, 58))},
        {"2004-02-29T23:59:58", QDateTime(day, QTime(23, 59, 58))},
        {"2004-02-29 23:59:58.123", QDateTime(day, QTime(23, 59, 58, 123))},
        {"2004-02-29", QDateTime(day, QTime(0, 0))},
        {"2004-02-29 23:59:58.123456", QDateTime(day, QTime(23, 59, 58))},
        {"2003-02-29 10:00:00", QDateTime()},
        {"2004-02-29 24:00:00", QDateTime()},
        {"2004-02-2x 10:00:00", QDateTime()},
    };
    for (const auto& c : cases) {
        const QVariant v = Connection::fromStorage(QString::fromLatin1(c.stored), ColType::DateTime);
        EXPECT_EQ(v.toDateTime(), c.expected) << c.stored;
        EXPECT_EQ(v.isNull(), !c.expected.isValid()) << c.stored;
    }
}

// A failing parameterised case names its engine and table, not the parameter's bytes.
TEST(TestNames, ParametersPrintReadably) {
    EXPECT_EQ(::testing::PrintToString(Engine::SQLite), "SQLite");
    EXPECT_EQ(::testing::PrintToString(Engine::PostgreSQL), "PostgreSQL");
    EXPECT_EQ(::testing::PrintToString(std::tuple<Engine, std::string>(Engine::PostgreSQL, "StateCodeMaintenance")),
              "(PostgreSQL, \"StateCodeMaintenance\")");
}

}  // namespace
