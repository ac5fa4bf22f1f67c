// The quick paths of the procedure layer on both engines: a kept statement binds again only
// the values that changed since its last run, yet every run stores its own values; inputs
// are found by position in any order; a body reads its inputs by position, and names still
// fail loudly.

#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/data/FaultHook.h"
#include "platform/data/Procedures.h"
#include "platform/data/Schema.h"
#include "platform/types/Money.h"
#include "support/DbFixture.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <algorithm>
#include <gtest/gtest.h>
#include <tuple>

using namespace data;

namespace {

TableDeclaration reuseRows({QStringLiteral("Reuse Rows"),
                            {identity(QStringLiteral("RowId")), int32(QStringLiteral("RunNo"), false),
                             text(QStringLiteral("Code"), 10, false), text(QStringLiteral("Note"), 20),
                             money(QStringLiteral("Price")), int16(QStringLiteral("Qty")), dbl(QStringLiteral("Weight")),
                             date(QStringLiteral("Added"))},
                            {QStringLiteral("RowId")},
                            {{QStringLiteral("Code")}}});

// An identity that is not the table's key: SQLite keeps it apart from the rowid, as in a
// table that gained its identity column through an upgrade.
TableDeclaration keyedRows({QStringLiteral("Reuse Keyed Rows"),
                            {identity(QStringLiteral("EntryId")), text(QStringLiteral("Code"), 10, false)},
                            {QStringLiteral("Code")}});

// Copies its inputs into a row, read by position in an order of its own.
ParamPositions& reuseInputs() {
    static ParamPositions positions({QStringLiteral("RunNo"), QStringLiteral("@pCode"), QStringLiteral("pNote"),
                                     QStringLiteral("price"), QStringLiteral("@pQty")});
    return positions;
}

void reuseInsert(ProcContext& ctx) {
    QVariantList values;
    for (int i : reuseInputs().in(ctx)) values << ctx.at(i);
    ctx.db().exec(QStringLiteral("INSERT INTO \"Reuse Rows\" (\"RunNo\", \"Code\", \"Note\", \"Price\", \"Qty\") "
                                 "VALUES (?, ?, ?, ?, ?)"),
                  values);
}

QList<ProcParam> reuseParams() {
    return {in(QStringLiteral("@pCode"), ColType::Text, 10), in(QStringLiteral("@pNote"), ColType::Text, 20),
            in(QStringLiteral("@pRunNo"), ColType::Int32), in(QStringLiteral("@pPrice"), ColType::Money),
            in(QStringLiteral("@pQty"), ColType::Int16)};
}

ProcedureRegistration reuseProc({QStringLiteral("proc_ReuseInsert"), reuseParams(), reuseInsert});

class StatementReuseTest : public testsupport::DbTest {
protected:
    static Recordset row(int runNo) {
        Recordset rs = MainConnection().select(QStringLiteral("SELECT * FROM \"Reuse Rows\" WHERE \"RunNo\" = ?"), {runNo},
                                               QString(), true);
        rs.moveFirst();
        return rs;
    }
};

struct ReuseRun {
    const char* code;
    QVariant note;
    QVariant price;
    QVariant qty;
    QVariant weight;
    QVariant added;
};

TEST_P(StatementReuseTest, EachRunOfAKeptStatementStoresItsOwnValues) {
    const QVariant null;
    const QVariant one = QVariant::fromValue(Money::fromRaw(10000));
    // Values that stay, come back, turn Null and back, change kind, or differ only by
    // trailing blanks, run after run of one statement text.
    const QList<ReuseRun> runs = {
        {"A", "same", one, 1, 1.5, QDate(2024, 1, 2)},
        {"B", "same", one, 1, 1.5, QDate(2024, 1, 2)},
        {"C", null, null, null, null, null},
        {"D", "same", one, 1, 1.5, QDate(2024, 1, 2)},
        {"E", "same  ", QVariant::fromValue(Money::fromRaw(12345)), 2, 1, QDate(2024, 1, 3)},
        {"F", "", QVariant::fromValue(Money::fromRaw(12345)), 0, 0.0, QDate(2024, 1, 3)},
        {"G", QString(), null, 0, null, null},
    };
    const QString insert = QStringLiteral(
        "INSERT INTO \"Reuse Rows\" (\"RunNo\", \"Code\", \"Note\", \"Price\", \"Qty\", \"Weight\", \"Added\") "
        "VALUES (?, ?, ?, ?, ?, ?, ?)");
    Connection& c = MainConnection();
    for (int i = 0; i < runs.size(); ++i) {
        const ReuseRun& r = runs[i];
        c.exec(insert, {i, QString::fromLatin1(r.code), r.note, r.price, r.qty, r.weight, r.added});
        // A run that fails (a duplicate code, then a planned fault) between two runs that succeed.
        if (i == 2) {
            EXPECT_THROW(c.exec(insert, {99, QStringLiteral("A"), r.note, r.price, r.qty, r.weight, r.added}), DbError);
        }
        if (i == 4) {
            failStatement(c, 1);
            EXPECT_THROW(c.exec(insert, {98, QStringLiteral("Z"), null, null, null, null, null}), DbError);
            clearFault(c);
        }
    }
    for (int i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(runs[i].code);
        const ReuseRun& r = runs[i];
        const Recordset rs = row(i);
        ASSERT_FALSE(rs.eof());
        EXPECT_EQ(rs.value(QStringLiteral("Code")).toString(), QString::fromLatin1(r.code));
        EXPECT_EQ(rs.value(QStringLiteral("Note")).isNull(), r.note.isNull());
        if (!r.note.isNull()) {
            EXPECT_EQ(rs.value(QStringLiteral("Note")).toString(), r.note.toString().trimmed());
        }
        EXPECT_EQ(rs.value(QStringLiteral("Price")).isNull(), r.price.isNull());
        if (!r.price.isNull()) {
            EXPECT_EQ(rs.value(QStringLiteral("Price")).value<Money>(), r.price.value<Money>());
        }
        EXPECT_EQ(rs.value(QStringLiteral("Qty")).isNull(), r.qty.isNull());
        EXPECT_EQ(rs.value(QStringLiteral("Qty")).toInt(), r.qty.toInt());
        EXPECT_EQ(rs.value(QStringLiteral("Weight")).isNull(), r.weight.isNull());
        EXPECT_DOUBLE_EQ(rs.value(QStringLiteral("Weight")).toDouble(), r.weight.toDouble());
        EXPECT_EQ(rs.value(QStringLiteral("Added")).toDate(), r.added.toDate());
    }
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM \"Reuse Rows\"")).toInt(), runs.size());
}

TEST_P(StatementReuseTest, InputsInAnyOrderAndSpellingReachTheirParameters) {
    using Inputs = QList<std::pair<QString, QVariant>>;
    const Inputs declared = {{QStringLiteral("@pCode"), "D1"}, {QStringLiteral("@pNote"), "n  "},
                             {QStringLiteral("@pRunNo"), 1}, {QStringLiteral("@pPrice"), "2.5"}, {QStringLiteral("@pQty"), 3}};
    const Inputs reversed = {{QStringLiteral("qty"), 4}, {QStringLiteral("Price"), 1}, {QStringLiteral("pRunNo"), 2},
                             {QStringLiteral("@pNote"), QVariant()}, {QStringLiteral("CODE"), "R2"}};
    // A later value of the same name replaces an earlier one.
    const Inputs repeated = declared + Inputs{{QStringLiteral("@pCode"), "D3"}, {QStringLiteral("@pRunNo"), 3}};
    for (const Inputs& inputs : {declared, reversed, repeated}) CallProcedure(QStringLiteral("proc_ReuseInsert"), inputs);
    const QList<std::tuple<int, const char*, QVariant, Money, int>> expected = {
        {1, "D1", "n", Money::fromRaw(25000), 3},
        {2, "R2", QVariant(), Money::fromRaw(10000), 4},
        {3, "D3", "n", Money::fromRaw(25000), 3},
    };
    for (const auto& [runNo, code, note, price, qty] : expected) {
        SCOPED_TRACE(code);
        const Recordset rs = row(runNo);
        ASSERT_FALSE(rs.eof());
        EXPECT_EQ(rs.value(QStringLiteral("Code")).toString(), QString::fromLatin1(code));
        EXPECT_EQ(rs.value(QStringLiteral("Note")).isNull(), note.isNull());
        EXPECT_EQ(rs.value(QStringLiteral("Note")).toString(), note.toString());
        EXPECT_EQ(rs.value(QStringLiteral("Price")).value<Money>(), price);
        EXPECT_EQ(rs.value(QStringLiteral("Qty")).toInt(), qty);
    }
    // Unknown, missing and out-of-range inputs still fail, each time.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            CallProcedure(QStringLiteral("proc_ReuseInsert"), declared + Inputs{{QStringLiteral("@pCodee"), "X"}});
            ADD_FAILURE() << "an unknown input was taken";
        } catch (const DbError& e) {
            EXPECT_EQ(e.kind(), ErrorKind::Parameter);
            EXPECT_TRUE(e.description().contains(QStringLiteral("@pCodee")));
        }
        EXPECT_THROW(CallProcedure(QStringLiteral("proc_ReuseInsert"), declared.mid(1)), DbError);
        EXPECT_THROW(CallProcedure(QStringLiteral("proc_ReuseInsert"), declared + Inputs{{QStringLiteral("@pQty"), 40000}}),
                     DbError);
    }
}

TEST_P(StatementReuseTest, ABodyReadsByPositionAndANameItsProcedureLacksFailsEveryCall) {
    // Declared again in another order, the body's inputs are found again.
    QList<ProcParam> params = reuseParams();
    std::reverse(params.begin(), params.end());
    Procedures::replace({QStringLiteral("proc_ReuseInsert"), params, reuseInsert});
    CallProcedurePositional(QStringLiteral("proc_ReuseInsert"), {5, 1.25, 7, "note", "P7"});
    const Recordset rs = row(7);
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs.value(QStringLiteral("Code")).toString(), QStringLiteral("P7"));
    EXPECT_EQ(rs.value(QStringLiteral("Qty")).toInt(), 5);
    // Without @pQty the body's read of it fails loudly, on every call.
    params.removeFirst();
    Procedures::replace({QStringLiteral("proc_ReuseInsert"), params, reuseInsert});
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            CallProcedurePositional(QStringLiteral("proc_ReuseInsert"), {1.25, 8, "note", "P8"});
            ADD_FAILURE() << "a missing parameter was read";
        } catch (const DbError& e) {
            EXPECT_EQ(e.kind(), ErrorKind::UnknownName);
            EXPECT_TRUE(e.description().contains(QStringLiteral("@pQty")));
        }
    }
    Procedures::replace({QStringLiteral("proc_ReuseInsert"), reuseParams(), reuseInsert});
    EXPECT_TRUE(row(8).eof());
}

TEST_P(StatementReuseTest, AnInsertReturnsTheIdentityItsRowHolds) {
    Connection& c = MainConnection();
    // A given identity comes back as given; the next ones follow it, whether or not the
    // identity is the rowid (there the rowids run 1, 2, 3 and the identities 100, 101, 102).
    const QList<std::tuple<QString, QString, QVariantHash>> tables = {
        {QStringLiteral("Reuse Rows"), QStringLiteral("RowId"), {{QStringLiteral("RunNo"), 1}}},
        {QStringLiteral("Reuse Keyed Rows"), QStringLiteral("EntryId"), {}}};
    for (const auto& [table, idColumn, more] : tables) {
        SCOPED_TRACE(table.toStdString());
        QVariantHash first = more;
        first.insert(QStringLiteral("Code"), QStringLiteral("K1"));
        first.insert(idColumn, 100);
        EXPECT_EQ(c.insert(table, first).toInt(), 100);
        for (const QString& code : {QStringLiteral("K2"), QStringLiteral("K3")}) {
            QVariantHash next = more;
            next.insert(QStringLiteral("Code"), code);
            const QVariant id = c.insert(table, next);
            EXPECT_EQ(id.typeId(), QMetaType::Int);
            EXPECT_EQ(id.toInt(), c.scalar(QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE \"Code\" = ?").arg(idColumn, table),
                                           {code}).toInt());
            EXPECT_GT(id.toInt(), 100);
        }
    }
}

TEST_P(StatementReuseTest, AKeptSelectReadsEachRunAsItsColumnsComeBack) {
    // The maximum of no rows is Null; the same statement over rows gives a number, read as one.
    const QString sql = QStringLiteral("SELECT MAX(\"Qty\") AS \"Most\" FROM \"Reuse Rows\" WHERE \"RunNo\" = ?");
    Recordset none = MainConnection().select(sql, {9}, QString(), true);
    none.moveFirst();
    EXPECT_TRUE(none.value(0).isNull());
    MainConnection().insert(QStringLiteral("Reuse Rows"),
                            {{QStringLiteral("RunNo"), 9}, {QStringLiteral("Code"), QStringLiteral("M1")}, {QStringLiteral("Qty"), 5}});
    Recordset some = MainConnection().select(sql, {9}, QString(), true);
    some.moveFirst();
    EXPECT_NE(some.value(QStringLiteral("most")).typeId(), QMetaType::QString);
    EXPECT_EQ(some.value(QStringLiteral("Most")).toInt(), 5);
}

TESSARY_ENGINES(StatementReuseTest);

}  // namespace
