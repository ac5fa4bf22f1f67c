// The rows of card charges: a charge under way is of more than $0.00, on both engines and
// however the amount is kept, in a fresh database and in one upgraded from a build without
// that check, whose charges under way of $0.00 or less the upgrade ends as not sent, keeping
// every row.

#include "platform/data/Connections.h"
#include "platform/data/Dialect.h"
#include "platform/data/Recordset.h"
#include "platform/data/Schema.h"
#include "platform/types/MoneyValue.h"
#include "support/DbFixture.h"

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

TESSARY_ENGINES(CardChargesTest);

}  // namespace
