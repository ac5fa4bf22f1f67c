// The rows of card charges: a charge under way is of more than $0.00, on both engines and
// however the amount is kept, in a fresh database and in one upgraded from a build without
// that check, whose charges under way of $0.00 or less the upgrade ends as not sent, keeping
// every row. The upgrade from a build that counted a settled charge's own approval as a
// second charge, and told no doubled gateway reference, counts it once and marks the other.

#include "platform/data/Connections.h"
#include "platform/data/Dialect.h"
#include "platform/data/FaultHook.h"
#include "platform/data/Recordset.h"
#include "platform/data/Schema.h"
#include "platform/data/Transaction.h"
#include "platform/types/MoneyValue.h"
#include "support/DbFixture.h"
#include "support/FaultSweep.h"

#include <QDateTime>

using namespace data;

namespace {

class CardChargesTest : public testsupport::DbTest {
protected:
    static void addCharge(Connection& c, const QString& id, const QVariant& amount, const QString& state) {
        c.exec(QStringLiteral("INSERT INTO \"CardCharges\" (\"ChargeId\", \"CustomerId\", \"Division\", \"Department\", \"OrderId\", "
                              "\"ShipSeqNo\", \"Amount\", \"State\") VALUES (?, 'ACME', 'EAST', 'SALES', 12, 1, ?, ?)"),
               {id, amount, state});
    }
    static QVariant money(std::int64_t raw) { return QVariant::fromValue(Money::fromRaw(raw)); }
    // Whether the write is refused as breaking a rule of the table.
    static bool refused(const std::function<void()>& write) {
        try {
            write();
        } catch (const DbError& e) {
            EXPECT_EQ(e.kind(), ErrorKind::Constraint) << e.detail().toStdString();
            return true;
        }
        return false;
    }
    // "id state amount" of every charge, by identifier.
    static QStringList rows(Connection& c) {
        const Recordset r =
            c.select(QStringLiteral("SELECT \"ChargeId\", \"State\", \"Amount\" FROM \"CardCharges\" ORDER BY \"ChargeId\""));
        QStringList out;
        for (int i = 0; i < r.count(); ++i)
            out << QStringLiteral("%1 %2 %3")
                       .arg(r.valueAt(i, 0).toString(), r.valueAt(i, 1).toString(),
                            r.valueAt(i, 2).isNull() ? QStringLiteral("null") : moneyOfValue(r.valueAt(i, 2)).toString());
        return out;
    }
};

// A charge under way of $0.00, of less, of no amount, or of less kept as text (an amount of
// places no double holds) is refused, written new or by an update; one of more is taken, and
// an ended charge keeps whatever amount it has.
TEST_P(CardChargesTest, AChargeUnderWayOfNoAmountIsRefused) {
    Connection& c = MainConnection();
    const struct {
        const char* name;
        QVariant amount;
    } amounts[] = {{"zero", money(0)}, {"negative", money(-1000000)}, {"none", QVariant()}, {"negative with four places", money(-51234)}};
    int n = 0;
    for (const auto& a : amounts) {
        SCOPED_TRACE(a.name);
        const QString id = QStringLiteral("N%1").arg(++n);
        EXPECT_TRUE(refused([&] { addCharge(c, id, a.amount, QStringLiteral("U")); }));
        addCharge(c, id, a.amount, QStringLiteral("N"));
        EXPECT_TRUE(refused([&] { c.exec(QStringLiteral("UPDATE \"CardCharges\" SET \"State\" = 'U' WHERE \"ChargeId\" = ?"), {id}); }));
    }
    addCharge(c, QStringLiteral("P1"), money(100), QStringLiteral("U"));
    addCharge(c, QStringLiteral("P2"), money(51234), QStringLiteral("U"));
    // The state read as the program reads it, whatever its letter case.
    EXPECT_TRUE(refused([&] { addCharge(c, QStringLiteral("P3"), money(-100), QStringLiteral("u")); }));
    EXPECT_TRUE(
        refused([&] { c.exec(QStringLiteral("UPDATE \"CardCharges\" SET \"Amount\" = ? WHERE \"ChargeId\" = 'P1'"), {money(0)}); }));
    EXPECT_EQ(rows(c), (QStringList{QStringLiteral("N1 N 0.0000"), QStringLiteral("N2 N -100.0000"), QStringLiteral("N3 N null"),
                                    QStringLiteral("N4 N -5.1234"), QStringLiteral("P1 U 0.0100"), QStringLiteral("P2 U 5.1234")}));
}

// A database of a build without the check, holding charges under way of more than $0.00, of
// $0.00 and of less, and ended ones of less: the upgrade ends those under way of $0.00 or less
// as not sent, keeps every row and amount, and from then on refuses such a charge under way.
TEST_P(CardChargesTest, AnUpgradeEndsChargesUnderWayOfNoAmountAndKeepsEveryRow) {
    testsupport::TestDatabase older(engine(), false);
    auto c = older.otherConnection();
    Table charges = *Schema::table(QStringLiteral("CardCharges"));
    charges.checks.clear();
    for (const QString& s : c->dialect().createTable(charges)) c->exec(s);
    addCharge(*c, QStringLiteral("C1"), money(400000), QStringLiteral("U"));
    addCharge(*c, QStringLiteral("C2"), money(0), QStringLiteral("U"));
    addCharge(*c, QStringLiteral("C3"), money(-1000000), QStringLiteral("U"));
    addCharge(*c, QStringLiteral("C4"), money(-51234), QStringLiteral("U"));
    addCharge(*c, QStringLiteral("C5"), money(-1000000), QStringLiteral("X"));
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);

    Schema::upgrade(*c);
    EXPECT_EQ(rows(*c), (QStringList{QStringLiteral("C1 U 40.0000"), QStringLiteral("C2 N 0.0000"), QStringLiteral("C3 N -100.0000"),
                                     QStringLiteral("C4 N -5.1234"), QStringLiteral("C5 X -100.0000")}));
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM \"CardCharges\" WHERE \"State\" = 'N' AND \"Ended\" >= ?"), {before}).toInt(),
              3);
    EXPECT_TRUE(refused([&] { addCharge(*c, QStringLiteral("C6"), money(0), QStringLiteral("U")); }));
    Schema::upgrade(*c);  // a second run changes nothing
    EXPECT_EQ(rows(*c).size(), 5);
}

// A database of a build that recorded the approval of a charge settled as charged under
// another reference as a second approved row, and an approval under a reference another
// charge's settled row held without a mark: the upgrade makes the approval the charge's row
// and the settled row one it replaced (counted nowhere, kept and listed), and marks the
// doubled reference; a charge approved alone, and a settling without a later approval, stay
// as they are. A reference the gateway sent with blanks about it is stored without them, and
// another order's settling under it, in other letters, is then told as doubled too; so are a
// reference stored with a no-break space after it and a settling under it with a zero-width
// space before and an ideographic space after, and one stored with a byte-order mark before it
// and a settling under it without.
TEST_P(CardChargesTest, AnUpgradeCountsASettledChargesOwnApprovalOnceAndMarksADoubledReference) {
    testsupport::TestDatabase older(engine(), false);
    auto c = older.otherConnection();
    const QStringList newer{QStringLiteral("ReplacedBy"),  QStringLiteral("DoubledRow"),         QStringLiteral("DoubledSeenBy"),
                            QStringLiteral("DoubledSeen"), QStringLiteral("DoubledOtherSeenBy"), QStringLiteral("DoubledOtherSeen")};
    for (const QString& name : {QStringLiteral("CreditCardTransactions"), QStringLiteral("CardCharges")}) {
        Table t = *Schema::table(name);
        t.columns.removeIf([&newer](const Column& col) { return newer.contains(col.name); });
        t.checks.clear();
        for (const QString& s : c->dialect().createTable(t)) c->exec(s);
    }
    auto charge = [&](const QString& id, int orderId, const QString& state, const QString& reference, const QVariant& late) {
        c->exec(QStringLiteral("INSERT INTO \"CardCharges\" (\"ChargeId\", \"CustomerId\", \"Division\", \"Department\", \"OrderId\", "
                               "\"ShipSeqNo\", \"Amount\", \"State\", \"Reference\", \"LateReference\") VALUES (?, 'ACME', 'EAST', "
                               "'SALES', ?, 1, ?, ?, ?, ?)"),
                {id, orderId, money(400000), state, reference, late});
    };
    auto row = [&](const QVariant& chargeId, int orderId, const QString& reference, const QString& message) {
        c->exec(QStringLiteral("INSERT INTO \"CreditCardTransactions\" (\"OrderId\", \"ShipSeqNo\", \"CustomerId\", \"Division\", "
                               "\"Department\", \"Amount\", \"PNRef\", \"Result\", \"RespMsg\", \"ChargeId\") VALUES (?, 1, 'ACME', "
                               "'EAST', 'SALES', ?, ?, '0', ?, ?)"),
                {orderId, money(400000), reference, message, chargeId});
        return c->scalar(QStringLiteral("SELECT MAX(\"TransId\") FROM \"CreditCardTransactions\"")).toInt();
    };
    // Settled as charged under Y, then its own approval under X, recorded as a row of no charge.
    charge(QStringLiteral("S1"), 12, QStringLiteral("C"), QStringLiteral("Y1"), QStringLiteral("X1"));
    const int settled = row(QStringLiteral("S1"), 12, QStringLiteral("Y1"), QStringLiteral("Settled as charged by ANN"));
    const int approval = row(QVariant(), 12, QStringLiteral("X1"), QStringLiteral("Approved"));
    // Approved under Z; another order's charge then settled as charged under Z.
    charge(QStringLiteral("A2"), 13, QStringLiteral("A"), QStringLiteral("Z2"), QVariant());
    const int first = row(QStringLiteral("A2"), 13, QStringLiteral("Z2"), QStringLiteral("Approved"));
    charge(QStringLiteral("S3"), 14, QStringLiteral("C"), QStringLiteral("Z2"), QVariant());
    row(QStringLiteral("S3"), 14, QStringLiteral("Z2"), QStringLiteral("Settled as charged by BOB"));
    // Settled alone, and approved alone.
    charge(QStringLiteral("S4"), 15, QStringLiteral("C"), QStringLiteral("W4"), QVariant());
    row(QStringLiteral("S4"), 15, QStringLiteral("W4"), QStringLiteral("Settled as charged by ANN"));
    charge(QStringLiteral("A5"), 16, QStringLiteral("A"), QStringLiteral("V5"), QVariant());
    row(QStringLiteral("A5"), 16, QStringLiteral("V5"), QStringLiteral("Approved"));
    // Approved under " Q6 " as the gateway sent it; another order's charge settled under "q6".
    charge(QStringLiteral("A6"), 17, QStringLiteral("A"), QStringLiteral(" Q6 "), QVariant());
    const int blanks = row(QStringLiteral("A6"), 17, QStringLiteral(" Q6 "), QStringLiteral("Approved"));
    charge(QStringLiteral("S7"), 18, QStringLiteral("C"), QStringLiteral("q6"), QVariant());
    row(QStringLiteral("S7"), 18, QStringLiteral("q6"), QStringLiteral("Settled as charged by BOB"));
    // Approved under "P8" and a no-break space; another order's charge settled under it with a
    // zero-width space before and an ideographic space after.
    charge(QStringLiteral("A8"), 19, QStringLiteral("A"), QStringLiteral("P8\u00A0"), QVariant());
    const int nbsp = row(QStringLiteral("A8"), 19, QStringLiteral("P8\u00A0"), QStringLiteral("Approved"));
    charge(QStringLiteral("S9"), 20, QStringLiteral("C"), QStringLiteral("\u200Bp8\u3000"), QVariant());
    row(QStringLiteral("S9"), 20, QStringLiteral("\u200Bp8\u3000"), QStringLiteral("Settled as charged by BOB"));
    // Approved under "R10" with a byte-order mark before it; another order's charge settled
    // under "r10".
    charge(QStringLiteral("A10"), 21, QStringLiteral("A"), QStringLiteral("\uFEFFR10"), QVariant());
    const int bom = row(QStringLiteral("A10"), 21, QStringLiteral("\uFEFFR10"), QStringLiteral("Approved"));
    charge(QStringLiteral("T11"), 22, QStringLiteral("C"), QStringLiteral("r10"), QVariant());
    row(QStringLiteral("T11"), 22, QStringLiteral("r10"), QStringLiteral("Settled as charged by BOB"));

    // All or nothing: a failure at each statement of the upgrade, up to the last write of the
    // card rows, leaves both tables as they were, without the new columns.
    const QStringList cardTables{QStringLiteral("CreditCardTransactions"), QStringLiteral("CardCharges")};
    const QString before = testsupport::databaseSnapshot(*c, cardTables);
    const QString lastWriteText = QStringLiteral("UPDATE \"CardCharges\" SET \"DoubledRow\"");
    const int lastWrite = testsupport::lastStatementStartingWith(*c, [&] { Schema::upgrade(*c); }, lastWriteText);
    ASSERT_GT(lastWrite, 0);
    for (int n = 1; n <= lastWrite; ++n) {
        SCOPED_TRACE(n);
        failStatement(*c, n);
        try {
            Schema::upgrade(*c);
            ADD_FAILURE() << "no failure";
        } catch (const DbError& e) {
            if (n == lastWrite) {
                EXPECT_TRUE(e.statement().startsWith(lastWriteText)) << e.statement().toStdString();
            }
        }
        clearFault(*c);
        EXPECT_EQ(testsupport::databaseSnapshot(*c, cardTables).toStdString(), before.toStdString());
        EXPECT_FALSE(c->dialect().existingColumns(*c, cardTables[0]).contains(QStringLiteral("ReplacedBy"), Qt::CaseInsensitive));
    }

    Schema::upgrade(*c);
    Schema::upgrade(*c);  // a second run changes nothing
    auto counted = [&](int orderId) {
        return moneyOfValue(c->scalar(QStringLiteral("SELECT SUM(\"Amount\") FROM \"CreditCardTransactions\" WHERE \"OrderId\" = ? "
                                                     "AND \"Result\" = '0' AND \"ReplacedBy\" IS NULL"),
                                      {orderId}))
            .toString();
    };
    for (int orderId : {12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22}) EXPECT_EQ(counted(orderId), QStringLiteral("40.0000")) << orderId;
    const Recordset s = c->select(QStringLiteral("SELECT \"ChargeId\", \"ReplacedBy\", \"RespMsg\" FROM \"CreditCardTransactions\" WHERE "
                                                 "\"TransId\" = ?"),
                                  {settled});
    EXPECT_TRUE(s.valueAt(0, 0).isNull());
    EXPECT_EQ(s.valueAt(0, 1).toInt(), approval);
    EXPECT_EQ(s.valueAt(0, 2).toString(),
              QStringLiteral("Settled as charged by ANN. Replaced by the gateway's approval under reference X1: not counted"));
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT \"ChargeId\" FROM \"CreditCardTransactions\" WHERE \"TransId\" = ?"), {approval}).toString(),
              QStringLiteral("S1"));
    const Recordset marks = c->select(
        QStringLiteral("SELECT \"ChargeId\", \"DoubledRow\" FROM \"CardCharges\" WHERE \"DoubledRow\" IS NOT NULL ORDER BY \"ChargeId\""));
    ASSERT_EQ(marks.count(), 4);
    EXPECT_EQ(marks.valueAt(0, 0).toString(), QStringLiteral("S3"));
    EXPECT_EQ(marks.valueAt(0, 1).toInt(), first);
    EXPECT_EQ(marks.valueAt(1, 0).toString(), QStringLiteral("S7"));
    EXPECT_EQ(marks.valueAt(1, 1).toInt(), blanks);
    EXPECT_EQ(marks.valueAt(2, 0).toString(), QStringLiteral("S9"));
    EXPECT_EQ(marks.valueAt(2, 1).toInt(), nbsp);
    EXPECT_EQ(marks.valueAt(3, 0).toString(), QStringLiteral("T11"));
    EXPECT_EQ(marks.valueAt(3, 1).toInt(), bom);
    const Recordset references = c->select(QStringLiteral(
        "SELECT t.\"PNRef\", u.\"Reference\" FROM \"CreditCardTransactions\" t JOIN \"CardCharges\" u ON u.\"ChargeId\" = t.\"ChargeId\" "
        "WHERE t.\"OrderId\" IN (19, 20, 21) ORDER BY t.\"OrderId\""));
    ASSERT_EQ(references.count(), 3);
    EXPECT_EQ(references.valueAt(0, 0).toString(), QStringLiteral("P8"));
    EXPECT_EQ(references.valueAt(0, 1).toString(), QStringLiteral("P8"));
    EXPECT_EQ(references.valueAt(1, 0).toString(), QStringLiteral("p8"));
    EXPECT_EQ(references.valueAt(1, 1).toString(), QStringLiteral("p8"));
    EXPECT_EQ(references.valueAt(2, 0).toString(), QStringLiteral("R10"));
    EXPECT_EQ(references.valueAt(2, 1).toString(), QStringLiteral("R10"));
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT \"PNRef\" FROM \"CreditCardTransactions\" WHERE \"TransId\" = ?"), {blanks}).toString(),
              QStringLiteral("Q6"));
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT \"Reference\" FROM \"CardCharges\" WHERE \"ChargeId\" = 'A6'")).toString(),
              QStringLiteral("Q6"));
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM \"CreditCardTransactions\" WHERE \"ReplacedBy\" IS NOT NULL")).toInt(), 1);
}

TESSARY_ENGINES(CardChargesTest);

}  // namespace
