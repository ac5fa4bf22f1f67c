// Card approvals kept in the user's folder until their transaction row is stored: recorded by
// their charge's identifier, once, only where the database holds the charge; an older build's
// entries by their reference together with their order; a file that cannot be read left as it
// is; and each write of a charge's rows all or nothing.

#include "common/card/CardApprovals.h"

#include "common/Session.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/data/Procedures.h"
#include "platform/data/Recordset.h"
#include "platform/data/Transaction.h"
#include "platform/types/MoneyValue.h"
#include "support/DbFixture.h"
#include "support/FaultSweep.h"
#include "support/FileWriteHolder.h"
#include "support/LockHolder.h"

#include <sys/resource.h>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <csignal>

namespace {

const QString kOtherDatabase = QStringLiteral("PostgreSQL database elsewhere on db.example:5432");

class CardApprovalsTest : public testsupport::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        qputenv("AppData", folder_.path().toLocal8Bit());
        Session::instance().setCurrentUserId(QStringLiteral("CARD"));
        // Charges started here send nothing: settled at once.
        common::card::setCardDeadlineMargin(std::chrono::milliseconds(0));
    }
    void TearDown() override {
        common::card::setCardDeadlineMargin(std::chrono::seconds(10));
        qunsetenv("AppData");
        DbTest::TearDown();
    }
    static common::card::CardTransaction approval(int orderId, const QString& reference) {
        common::card::CardTransaction t;
        t.order = {CustomerKey(QStringLiteral("ACME"), QStringLiteral("EAST"), QStringLiteral("SALES")), orderId};
        t.shipSeqNo = 1;
        t.when = QDateTime(QDate(2026, 3, 2), QTime(10, 15, 30, 250));
        t.account = QStringLiteral("************1111");
        t.amount = Money::fromDouble(40);
        t.reference = reference;
        t.result = QStringLiteral("0");
        return t;
    }
    // The approval of a charge started now, kept in the file as the charge keeps it.
    static common::card::CardTransaction keptCharge(int orderId, const QString& reference) {
        common::card::CardTransaction a = approval(orderId, reference);
        const common::card::CardChargeStart start = common::card::startCardCharge(a.order, a.shipSeqNo, a.amount);
        EXPECT_EQ(start.record.outcome, common::card::CardRecording::Stored) << start.record.error.toStdString();
        EXPECT_EQ(common::card::keepCardApproval(a, start.charge), QString());
        a.chargeId = start.charge.id;
        return a;
    }
    static int rowsOf(const QString& reference) {
        return data::MainConnection()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM \"CreditCardTransactions\" WHERE \"PNRef\" = ?"), {reference})
            .toInt();
    }
    static QString stateOf(const QString& chargeId) {
        return data::MainConnection()
            .scalar(QStringLiteral("SELECT \"State\" FROM \"CardCharges\" WHERE \"ChargeId\" = ?"), {chargeId})
            .toString();
    }
    static QByteArray file() {
        QFile f(common::card::cardApprovalsPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void writeFile(const QByteArray& bytes) {
        QFile f(common::card::cardApprovalsPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // An entry as the build before charges were noted under way kept it: no charge, its
    // database named by the settings' text.
    static QJsonObject olderEntry(const common::card::CardTransaction& a, const QString& database) {
        QJsonObject o{{QStringLiteral("database"), database},
                      {QStringLiteral("customerId"), a.order.customer.customerId},
                      {QStringLiteral("division"), a.order.customer.division},
                      {QStringLiteral("department"), a.order.customer.department},
                      {QStringLiteral("orderId"), a.order.orderId},
                      {QStringLiteral("shipSeqNo"), a.shipSeqNo},
                      {QStringLiteral("when"), a.when.toString(Qt::ISODateWithMs)},
                      {QStringLiteral("amount"), a.amount.toString()},
                      {QStringLiteral("reference"), a.reference},
                      {QStringLiteral("result"), a.result}};
        for (const char* name :
             {"account", "expDate", "comment1", "comment2", "address", "zip", "message", "approvalCode", "avsAddress", "avsZip"})
            o.insert(QLatin1String(name), QString());
        return o;
    }
    static QString olderDatabaseText() {
        const data::ConnectionSpec db = data::MainConnectionSpec();
        return QStringList{db.engine == data::Engine::PostgreSQL ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite"), db.host,
                           QString::number(db.port), db.database, db.schema}
            .join(QLatin1Char('\n'));
    }

private:
    QTemporaryDir folder_;
};

// Three approvals kept: one of a charge this database holds, one kept for another database,
// and one of a charge this database does not hold (a copy made before it). Only the first is
// recorded, by its charge, and its charge ends approved; the other two stay in the file, are
// told, and count nowhere here. Recording again writes nothing more.
TEST_P(CardApprovalsTest, AnApprovalIsRecordedOnlyWhereItsChargeIsHeld) {
    const common::card::CardTransaction held = keptCharge(12, QStringLiteral("V81"));
    ASSERT_EQ(common::card::keepCardApproval(approval(12, QStringLiteral("V82")), {QStringLiteral("6c1f3a40-0000-4000-8000-000000000001"),
                                                                                   QStringLiteral("another identity"), kOtherDatabase}),
              QString());
    const QString here = common::card::cardDatabaseIdentity();
    ASSERT_FALSE(here.isEmpty());
    ASSERT_EQ(common::card::keepCardApproval(approval(12, QStringLiteral("V83")), {QStringLiteral("6c1f3a40-0000-4000-8000-000000000002"),
                                                                                   here, common::card::cardDatabaseName()}),
              QString());

    const QString told = common::card::recordKeptCardApprovals();
    EXPECT_EQ(rowsOf(QStringLiteral("V81")), 1);
    EXPECT_EQ(stateOf(held.chargeId), QStringLiteral("A"));
    EXPECT_EQ(rowsOf(QStringLiteral("V82")) + rowsOf(QStringLiteral("V83")), 0);
    EXPECT_TRUE(told.contains(QStringLiteral("$40.00 for order 12, ship sequence 1 (reference V82), kept for ") + kOtherDatabase))
        << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("charges this database does not hold"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("(reference V83), kept for ") + common::card::cardDatabaseName())) << told.toStdString();
    const QByteArray left = file();
    EXPECT_TRUE(!left.contains("V81") && left.contains("V82") && left.contains("V83")) << left.constData();
    EXPECT_TRUE(common::card::keptCardApprovals(held.order).isEmpty());

    common::card::recordKeptCardApprovals();
    EXPECT_EQ(rowsOf(QStringLiteral("V81")) + rowsOf(QStringLiteral("V82")) + rowsOf(QStringLiteral("V83")), 1);
    EXPECT_EQ(file(), left);
}

// Five approvals kept: one naming another order's charge, one with another amount than its
// charge's, one whose row the database refuses, one whose gateway reply held a NUL, and a plain
// one. The first two stay kept, nothing is recorded for them, their charges stay under way, and
// the clerk is told both the entry's values and the charge's; the third stays kept and is told
// with why; the last two are recorded with their charge's values. None holds back another.
TEST_P(CardApprovalsTest, EachKeptApprovalIsRecordedOnItsOwnWithItsChargesValues) {
    using common::card::CardCharge;
    const CustomerKey acme(QStringLiteral("ACME"), QStringLiteral("EAST"), QStringLiteral("SALES"));
    auto keep = [](const common::card::CardTransaction& entry, const OrderRef& order, double amount) {
        const common::card::CardChargeStart start = common::card::startCardCharge(order, 1, Money::fromDouble(amount));
        EXPECT_EQ(common::card::keepCardApproval(entry, start.charge), QString());
        return start.charge.id;
    };
    const QString otherOrders = keep(approval(12, QStringLiteral("W1")), {acme, 13}, 150);
    common::card::CardTransaction edited = approval(12, QStringLiteral("W2"));
    edited.amount = Money::fromDouble(5000);
    const QString otherAmount = keep(edited, {acme, 12}, 50);
    common::card::CardTransaction refused = approval(12, QStringLiteral("W3"));
    refused.account = QString(30, QLatin1Char('*'));
    keep(refused, {acme, 12}, 40);
    common::card::CardTransaction withNul = approval(12, QStringLiteral("W4") + QChar(0));
    withNul.message = QStringLiteral("Appro") + QChar(0) + QStringLiteral("ved");
    const QString nulCharge = keep(withNul, {acme, 12}, 40);
    const QString plainCharge = keep(approval(12, QStringLiteral("W5")), {acme, 12}, 40);

    const QString told = common::card::recordKeptCardApprovals();
    EXPECT_TRUE(
        told.contains(QStringLiteral("kept on this workstation as $40.00 for order 12 of ACME / EAST / SALES, ship sequence 1 "
                                     "(the gateway's reference W1) does not match its charge in the database, $150.00 for "
                                     "order 13 of ACME / EAST / SALES, ship sequence 1.")))
        << told.toStdString();
    EXPECT_TRUE(
        told.contains(QStringLiteral("as $5,000.00 for order 12 of ACME / EAST / SALES, ship sequence 1 (the gateway's "
                                     "reference W2) does not match its charge in the database, $50.00 for order 12")))
        << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("could not be recorded now: $40.00 for order 12, ship sequence 1 (reference W3) (Error 201")))
        << told.toStdString();
    const data::Recordset rows = data::MainConnection().select(
        QStringLiteral("SELECT \"OrderId\", \"Amount\", \"PNRef\", \"RespMsg\", \"ChargeId\" FROM \"CreditCardTransactions\" ORDER BY "
                       "\"TransId\""));
    ASSERT_EQ(rows.count(), 2);
    const QChar x = QChar::ReplacementCharacter;
    EXPECT_EQ(rows.valueAt(0, 2).toString(), QStringLiteral("W4"));  // a reference never ends with one
    EXPECT_EQ(rows.valueAt(0, 3).toString(), QStringLiteral("Appro") + x + QStringLiteral("ved"));
    EXPECT_EQ(rows.valueAt(0, 4).toString(), nulCharge);
    EXPECT_EQ(rows.valueAt(1, 2).toString(), QStringLiteral("W5"));
    EXPECT_EQ(rows.valueAt(1, 4).toString(), plainCharge);
    for (int r = 0; r < 2; ++r) {
        EXPECT_EQ(rows.valueAt(r, 0).toInt(), 12);
        EXPECT_EQ(moneyOfValue(rows.valueAt(r, 1)), Money::fromDouble(40));
    }
    EXPECT_EQ(stateOf(otherOrders), QStringLiteral("U"));
    EXPECT_EQ(stateOf(otherAmount), QStringLiteral("U"));
    const QByteArray left = file();
    EXPECT_TRUE(left.contains("W1") && left.contains("W2") && left.contains("W3") && !left.contains("W4") && !left.contains("W5"))
        << left.constData();
    // The approvals set aside count nowhere (their charges under way count); the refused one
    // counts for its order until it is recorded.
    QStringList counted;
    for (const common::card::CardTransaction& a : common::card::keptCardApprovals({acme, 12})) counted << a.reference;
    EXPECT_EQ(counted, QStringList{QStringLiteral("W3")});
}

// An approval that lands on a charge already ended (not sent, declined, settled as not charged)
// is recorded once, with its charge's order and amount, the clerk is told that the card may
// have been charged twice, and the order's card window tells it until a user with the card
// right has seen it. One settled as charged under the approval's own reference is the same
// money: nothing more is written or said.
TEST_P(CardApprovalsTest, AnApprovalOfAnEndedChargeIsRecordedAndTold) {
    const struct {
        const char* name;
        std::function<void(const common::card::CardTransaction&)> end;
        bool late;
        int approvedRows;
    } cases[] = {
        {"not sent", [](const common::card::CardTransaction& a) { common::card::endCardChargeNotSent(a.chargeId); }, true, 1},
        {"declined",
         [](const common::card::CardTransaction& a) {
             common::card::CardTransaction d = a;
             d.result = QStringLiteral("12");
             common::card::recordCardDecline(d);
         },
         true, 1},
        {"settled not charged", [](const common::card::CardTransaction& a) { common::card::settleCardCharge(a.chargeId, false, {}); }, true,
         1},
        {"settled charged under its reference",
         [](const common::card::CardTransaction& a) { common::card::settleCardCharge(a.chargeId, true, a.reference.toLower()); }, false, 1},
    };
    int order = 40;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++order;
        const common::card::CardTransaction a = keptCharge(order, QStringLiteral("L%1").arg(order));
        const QString ended = stateOf(a.chargeId);
        c.end(a);
        ASSERT_NE(stateOf(a.chargeId), ended);
        const QString told = common::card::recordKeptCardApprovals();
        EXPECT_EQ(told.contains(QStringLiteral("came after its charge had been")), c.late) << told.toStdString();
        EXPECT_EQ(told.contains(QStringLiteral("the card may have been charged twice")), c.late) << told.toStdString();
        EXPECT_FALSE(QFile::exists(common::card::cardApprovalsPath()));
        auto approved = [order] {
            return data::MainConnection()
                .scalar(QStringLiteral("SELECT COUNT(*) FROM \"CreditCardTransactions\" WHERE \"OrderId\" = ? AND \"Result\" = '0' "
                                       "AND \"Amount\" = ?"),
                        {order, QVariant::fromValue(Money::fromDouble(40))})
                .toInt();
        };
        EXPECT_EQ(approved(), c.approvedRows);
        EXPECT_EQ(data::MainConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM \"CreditCardTransactions\"")).toInt(),
                  data::MainConnection()
                      .scalar(QStringLiteral("SELECT COUNT(*) FROM \"CreditCardTransactions\" WHERE \"OrderId\" <= ?"), {order})
                      .toInt());
        // Told in the order's card window until a user with the card right has seen it.
        QStringList charges;
        const QStringList unseen = common::card::unseenLateApprovals(a.order, &charges);
        ASSERT_EQ(unseen.size(), c.late ? 1 : 0);
        if (c.late) {
            EXPECT_TRUE(unseen.first().startsWith(
                QStringLiteral("The card approval of $40.00 for order %1 of ACME / EAST / SALES, ship sequence 1 (the gateway's "
                               "reference L%1) came after its charge had been ")
                    .arg(order)))
                << unseen.first().toStdString();
            EXPECT_EQ(charges, QStringList{a.chargeId});
        }
        common::card::markLateApprovalsSeen(charges);
        EXPECT_TRUE(common::card::unseenLateApprovals(a.order, &charges).isEmpty());

        // Kept again (a second program of the user, or a copy of the file): nothing more.
        ASSERT_EQ(common::card::keepCardApproval(a, {a.chargeId, common::card::cardDatabaseIdentity(), common::card::cardDatabaseName()}),
                  QString());
        EXPECT_EQ(common::card::recordKeptCardApprovals(), QString());
        EXPECT_EQ(approved(), c.approvedRows);
        EXPECT_FALSE(QFile::exists(common::card::cardApprovalsPath()));
    }
}

// A charge whose approval (reference X) waits to be recorded is settled as charged under a
// mistyped reference Y. The approval, recorded by the reply's road or from the file, is the same
// money: the charge counts $40.00 once, under the gateway's reference; the settled row stays
// listed, saying what replaced it, and counts nowhere. The clerk is told both references, never
// that the card may have been charged twice, and the order's card window tells it until a user
// with the card right has seen it; met again, the approval adds nothing. Recorded before the
// settling, the approval makes the settling refused.
TEST_P(CardApprovalsTest, AnApprovalOfAChargeSettledAsChargedCountsOnce) {
    using namespace common::card;
    data::Connection& c = data::MainConnection();
    const std::pair<const char*, std::function<QString(const CardTransaction&)>> roads[] = {
        {"the reply's record", [](const CardTransaction& a) { return recordCardApproval(a).told; }},
        {"the file", [](const CardTransaction&) { return recordKeptCardApprovals(); }},
    };
    auto counted = [&c](const CardTransaction& a) { return readChargedNow(c, a.order).total; };
    auto rows = [&c](int order) {
        const data::Recordset r = c.select(QStringLiteral("SELECT \"PNRef\", \"ChargeId\", \"ReplacedBy\", \"RespMsg\" FROM "
                                                          "\"CreditCardTransactions\" WHERE \"OrderId\" = ? ORDER BY \"TransId\""),
                                           {order});
        QStringList out;
        for (int i = 0; i < r.count(); ++i)
            out << QStringLiteral("%1%2%3 %4")
                       .arg(r.valueAt(i, 0).toString(), r.valueAt(i, 1).isNull() ? QString() : QStringLiteral(" (its charge)"),
                            r.valueAt(i, 2).isNull() ? QString() : QStringLiteral(" (replaced)"), r.valueAt(i, 3).toString());
        return out;
    };
    int order = 60;
    for (const auto& [name, record] : roads) {
        SCOPED_TRACE(name);
        ++order;
        const QString x = QStringLiteral("X%1").arg(order), y = QStringLiteral("Y%1").arg(order);
        const CardTransaction a = keptCharge(order, x);
        ASSERT_EQ(settleCardCharge(a.chargeId, true, y).outcome, CardRecording::Stored);
        EXPECT_EQ(counted(a), Money::fromDouble(40));
        const QString told = record(a);
        const QString said = QStringLiteral(
                                 "The card approval of $40.00 for order %1 of ACME / EAST / SALES, ship sequence 1 (the gateway's "
                                 "reference %2) came after its charge had been settled as charged under the gateway's reference %3 by "
                                 "CARD on ")
                                 .arg(order)
                                 .arg(x, y);
        EXPECT_TRUE(told.startsWith(said)) << told.toStdString();
        EXPECT_TRUE(told.contains(QStringLiteral("It is the same charge and counts once: the gateway's reference %1 and amount $40.00 are "
                                                 "recorded for it in place of the reference %2 and amount $40.00 it was settled under.")
                                      .arg(x, y)))
            << told.toStdString();
        EXPECT_FALSE(told.contains(QStringLiteral("charged twice")) || told.contains(QStringLiteral("refund"))) << told.toStdString();
        EXPECT_EQ(counted(a), Money::fromDouble(40));
        EXPECT_EQ(rows(order), (QStringList{QStringLiteral("%1 (replaced) Settled as charged by CARD. Replaced by the gateway's approval "
                                                           "under reference %2: not counted")
                                                .arg(y, x),
                                            QStringLiteral("%1 (its charge) ").arg(x)}));
        EXPECT_FALSE(QFile::exists(cardApprovalsPath()));
        QStringList charges;
        const QStringList unseen = unseenLateApprovals(a.order, &charges);
        ASSERT_EQ(unseen.size(), 1);
        EXPECT_EQ(unseen.first(), told);
        markLateApprovalsSeen(charges);
        EXPECT_TRUE(unseenLateApprovals(a.order, &charges).isEmpty());

        // Kept again (a second program of the user, or a copy of the file): nothing more.
        ASSERT_EQ(keepCardApproval(a, {a.chargeId, cardDatabaseIdentity(), cardDatabaseName()}), QString());
        EXPECT_EQ(recordKeptCardApprovals(), QString());
        EXPECT_EQ(rows(order).size(), 2);
        EXPECT_EQ(counted(a), Money::fromDouble(40));
    }
    // The approval first: the settling finds the charge recorded and writes nothing.
    ++order;
    const CardTransaction first = keptCharge(order, QStringLiteral("X%1").arg(order));
    ASSERT_EQ(recordCardApproval(first).outcome, CardRecording::Stored);
    const CardRecord refused = settleCardCharge(first.chargeId, true, QStringLiteral("Y%1").arg(order));
    EXPECT_EQ(refused.outcome, CardRecording::Failed);
    EXPECT_TRUE(refused.error.contains(QStringLiteral("recorded as approved"))) << refused.error.toStdString();
    EXPECT_EQ(rows(order), QStringList{QStringLiteral("X%1 (its charge) ").arg(order)});
    EXPECT_EQ(counted(first), Money::fromDouble(40));
}

// An approval under a gateway reference that an approved row holds already (another order's
// charge settled as charged under it, or a row an older build wrote without a charge) is
// recorded all the same, since the money was taken, by each road that records one: the reply's
// record, the file, and a user's decision on an older build's entry. The clerk is told of the
// other row, its order, and who settled it and when; the card window of each order tells it
// until a user with the card right has seen it there. Recorded first, such an approval makes a
// settling of another charge under its reference refused.
TEST_P(CardApprovalsTest, AnApprovalUnderAReferenceAnotherChargeHoldsIsRecordedAndToldInBothOrders) {
    using namespace common::card;
    data::Connection& c = data::MainConnection();
    // The charge an older build's entry of the order stands for, noted from the file.
    auto olderEntryCharge = [&c](int order, const QString& reference) {
        writeFile(QJsonDocument(QJsonArray{olderEntry(approval(order, reference), olderDatabaseText())}).toJson());
        recordKeptCardApprovals();
        return c
            .scalar(QStringLiteral("SELECT \"ChargeId\" FROM \"CardCharges\" WHERE \"OrderId\" = ? AND \"KeptReference\" IS NOT NULL"),
                    {order})
            .toString();
    };
    const std::pair<const char*, std::function<CardRecord(int, const QString&)>> roads[] = {
        {"the reply's record", [](int order, const QString& reference) { return recordCardApproval(keptCharge(order, reference)); }},
        {"the file",
         [](int order, const QString& reference) {
             keptCharge(order, reference);
             CardRecord r;
             r.outcome = CardRecording::Stored;
             r.told = recordKeptCardApprovals();
             return r;
         }},
        {"an older build's entry decided",
         [&](int order, const QString& reference) { return settleCardCharge(olderEntryCharge(order, reference), true, reference); }},
    };
    const std::pair<const char*, std::function<QString(int, const QString&)>> holders[] = {
        {"another order's charge settled as charged",
         [](int order, const QString& reference) {
             // Its hold ends with the start: no workstation sends it any more.
             const QString id = startCardCharge(approval(order, reference).order, 1, Money::fromDouble(50)).charge.id;
             EXPECT_EQ(settleCardCharge(id, true, reference).outcome, CardRecording::Stored);
             return QStringLiteral("whose charge was settled as charged under the gateway's reference %1 by CARD on ").arg(reference);
         }},
        {"a row of no charge",
         [&c](int order, const QString& reference) {
             CardTransaction row = approval(order, reference);
             row.amount = Money::fromDouble(50);
             data::CallProcedurePositional(QStringLiteral("proc_InsertCCTransaction"), cardTransactionRow(row), c);
             return QStringLiteral("recorded without a charge on 03/02/2026");
         }},
    };
    auto counting = [&c](const QString& reference) {
        return c
            .scalar(QStringLiteral("SELECT COUNT(*) FROM \"CreditCardTransactions\" WHERE \"PNRef\" = ? AND \"Result\" = '0' AND "
                                   "\"ReplacedBy\" IS NULL"),
                    {reference})
            .toInt();
    };
    auto unseen = [](int order) {
        QStringList charges;
        const QStringList told = unseenDoubledReferences(
            {CustomerKey(QStringLiteral("ACME"), QStringLiteral("EAST"), QStringLiteral("SALES")), order}, &charges);
        return std::pair{told, charges};
    };
    int order = 70;
    for (const auto& [road, approve] : roads) {
        for (const auto& [holder, hold] : holders) {
            SCOPED_TRACE(std::string(road) + ", " + holder);
            const int mine = ++order, other = ++order;
            const QString reference = QStringLiteral("D%1").arg(mine);
            const QString how = hold(other, reference);
            const CardRecord r = approve(mine, reference);
            EXPECT_EQ(r.outcome, CardRecording::Stored) << r.error.toStdString();
            EXPECT_EQ(counting(reference), 2);
            EXPECT_EQ(readChargedNow(c, approval(mine, reference).order).total, Money::fromDouble(40));
            const QString said = QStringLiteral(
                                     "The card approval of $40.00 for order %1 of ACME / EAST / SALES, ship sequence 1 (the gateway's "
                                     "reference %2) is recorded, as the card was charged, but that reference is recorded already as "
                                     "the approval of $50.00 for order %3 of ACME / EAST / SALES, ship sequence 1, %4")
                                     .arg(mine)
                                     .arg(reference)
                                     .arg(other)
                                     .arg(how);
            EXPECT_TRUE(r.told.contains(said)) << r.told.toStdString();
            EXPECT_FALSE(r.told.contains(QStringLiteral("came after its charge"))) << r.told.toStdString();
            // Told in each order's card window until seen there.
            for (const int seenIn : {mine, other}) {
                const auto [told, charges] = unseen(seenIn);
                ASSERT_EQ(told.size(), 1) << seenIn;
                EXPECT_TRUE(told.first().startsWith(said)) << told.first().toStdString();
            }
            markDoubledReferencesSeen({approval(mine, reference).order.customer, mine}, unseen(mine).second);
            EXPECT_TRUE(unseen(mine).first.isEmpty());
            EXPECT_EQ(unseen(other).first.size(), 1);
            markDoubledReferencesSeen({approval(other, reference).order.customer, other}, unseen(other).second);
            EXPECT_TRUE(unseen(other).first.isEmpty());
            EXPECT_FALSE(QFile::exists(cardApprovalsPath()));
        }
        // The approval first: a settling of another charge under its reference is refused.
        SCOPED_TRACE(std::string(road) + ", the approval first");
        const int mine = ++order, other = ++order;
        const QString reference = QStringLiteral("D%1").arg(mine);
        ASSERT_EQ(approve(mine, reference).outcome, CardRecording::Stored);
        const QString id = startCardCharge(approval(other, reference).order, 1, Money::fromDouble(50)).charge.id;
        const CardRecord refused = settleCardCharge(id, true, reference);
        EXPECT_EQ(refused.outcome, CardRecording::Failed);
        EXPECT_TRUE(refused.error.contains(QStringLiteral("is recorded already, as the approval of $40.00 for order %1").arg(mine)))
            << refused.error.toStdString();
        EXPECT_EQ(counting(reference), 1);
        EXPECT_TRUE(unseen(mine).first.isEmpty());
    }
}

// A symbolic link in the file's place that leads nowhere is a file that cannot be read: it
// stops charging and is told, and nothing is kept through it.
TEST_P(CardApprovalsTest, ADanglingLinkInTheFilesPlaceCannotBeRead) {
    ASSERT_TRUE(QFile::link(common::card::cardApprovalsPath() + QStringLiteral(".gone"), common::card::cardApprovalsPath()));
    const QString fault = common::card::keptCardApprovalsFault();
    EXPECT_TRUE(fault.contains(common::card::cardApprovalsPath()) && fault.contains(QStringLiteral("Approvals may be waiting in it")))
        << fault.toStdString();
    EXPECT_EQ(common::card::recordKeptCardApprovals(), fault);
    EXPECT_NE(common::card::keepCardApproval(approval(12, QStringLiteral("V63")), {}), QString());
    EXPECT_TRUE(QFileInfo(common::card::cardApprovalsPath()).isSymLink());
}

// Two approvals under one reference, of two orders, after a decline under it: each approval
// keeps a row of its own, found by its charge, and the decline's row takes neither's place.
TEST_P(CardApprovalsTest, ApprovalsUnderOneReferenceEachKeepTheirRow) {
    common::card::CardTransaction declined = approval(11, QStringLiteral("R1"));
    declined.result = QStringLiteral("12");
    declined.chargeId = common::card::startCardCharge(declined.order, 1, declined.amount).charge.id;
    ASSERT_EQ(common::card::recordCardDecline(declined).outcome, common::card::CardRecording::Stored);
    const common::card::CardTransaction first = keptCharge(12, QStringLiteral("R1"));
    const common::card::CardTransaction second = keptCharge(13, QStringLiteral("R1"));
    EXPECT_EQ(common::card::recordCardApproval(first).outcome, common::card::CardRecording::Stored);
    common::card::recordKeptCardApprovals();
    EXPECT_EQ(rowsOf(QStringLiteral("R1")), 3);
    for (const common::card::CardTransaction& a : {declined, first, second}) {
        EXPECT_EQ(data::MainConnection()
                      .scalar(QStringLiteral("SELECT COUNT(*) FROM \"CreditCardTransactions\" WHERE \"ChargeId\" = ? AND \"OrderId\" = ?"),
                              {a.chargeId, a.order.orderId})
                      .toInt(),
                  1);
    }
    EXPECT_EQ(stateOf(declined.chargeId), QStringLiteral("D"));
    EXPECT_EQ(stateOf(second.chargeId), QStringLiteral("A"));
    EXPECT_FALSE(QFile::exists(common::card::cardApprovalsPath()));
}

// Approvals kept for other databases, more than are worth listing: a round tells the first ten
// and how many more. An approval kept for this database's charge is recorded as soon as the
// file's content says so, even edited in place to the same size and time.
TEST_P(CardApprovalsTest, ManyApprovalsKeptForOtherDatabasesAreToldInShort) {
    for (int i = 0; i < 25; ++i)
        ASSERT_EQ(common::card::keepCardApproval(approval(100 + i, QStringLiteral("X%1").arg(i)),
                                                 {QStringLiteral("6c1f3a40-0000-4000-8000-0000000001%1").arg(i, 2, 10, QLatin1Char('0')),
                                                  QStringLiteral("another identity"), kOtherDatabase}),
                  QString());
    const QString notHeld = QStringLiteral("6c1f3a40-0000-4000-8000-0000000002ff");
    const QString here = common::card::cardDatabaseIdentity();
    ASSERT_EQ(common::card::keepCardApproval(approval(12, QStringLiteral("V77")), {notHeld, here, common::card::cardDatabaseName()}),
              QString());
    const QString told = common::card::recordKeptCardApprovals();
    EXPECT_EQ(told.count(QStringLiteral(", kept for ") + kOtherDatabase), 10) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("(reference X9), kept for %1, and 15 more. They will be recorded").arg(kOtherDatabase)))
        << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("charges this database does not hold"))) << told.toStdString();
    EXPECT_EQ(rowsOf(QStringLiteral("V77")), 0);

    // The entry made to name a charge this database holds, its size and time kept.
    const common::card::CardChargeStart start = common::card::startCardCharge(approval(12, {}).order, 1, Money::fromDouble(40));
    ASSERT_EQ(start.record.outcome, common::card::CardRecording::Stored);
    const QDateTime modified = QFileInfo(common::card::cardApprovalsPath()).lastModified();
    QByteArray bytes = file();
    ASSERT_EQ(bytes.count(notHeld.toLatin1()), 1);
    writeFile(bytes.replace(notHeld.toLatin1(), start.charge.id.toLatin1()));
    {
        QFile f(common::card::cardApprovalsPath());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite) && f.setFileTime(modified, QFileDevice::FileModificationTime));
    }
    common::card::recordKeptCardApprovals();
    EXPECT_EQ(rowsOf(QStringLiteral("V77")), 1);
    EXPECT_EQ(stateOf(start.charge.id), QStringLiteral("A"));
}

// Approvals kept for this database, more than are worth listing, of each kind a round tells:
// of charges this database does not hold, differing from their charge, and an older build's
// entries noted as charges under way. Each kind is told by its first ten and how many more.
// With no time left, a round records nothing and tells the approvals that wait the same way.
TEST_P(CardApprovalsTest, ManyApprovalsKeptForThisDatabaseAreToldInShort) {
    const QString here = common::card::cardDatabaseIdentity();
    QJsonArray older;
    for (int i = 0; i < 12; ++i) {
        ASSERT_EQ(common::card::keepCardApproval(approval(200 + i, QStringLiteral("H%1").arg(i)),
                                                 {QStringLiteral("6c1f3a40-0000-4000-8000-0000000003%1").arg(i, 2, 10, QLatin1Char('0')),
                                                  here, common::card::cardDatabaseName()}),
                  QString());
        common::card::CardTransaction differs = approval(300 + i, QStringLiteral("D%1").arg(i));
        const common::card::CardChargeStart start = common::card::startCardCharge(differs.order, 1, Money::fromDouble(50));
        ASSERT_EQ(common::card::keepCardApproval(differs, start.charge), QString());
        older << olderEntry(approval(400 + i, QStringLiteral("O%1").arg(i)), olderDatabaseText());
    }
    QJsonArray all = QJsonDocument::fromJson(file()).array();
    for (const QJsonValue& o : older) all << o;
    writeFile(QJsonDocument(all).toJson());

    const QString told = common::card::recordKeptCardApprovals();
    EXPECT_EQ(told.count(QStringLiteral("does not match its charge in the database")), 10) << told.toStdString();
    for (const QString& said :
         {QStringLiteral("(reference H9), kept for %1, and 2 more. They stay kept").arg(common::card::cardDatabaseName()),
          QStringLiteral("And 2 more card approvals of this kind, each named in the trace log."),
          QStringLiteral("approved on 03/02/2026 10:15:30 AM, and 2 more. Each counts as a charge under way")})
        EXPECT_TRUE(told.contains(said)) << said.toStdString() << "\n" << told.toStdString();
    EXPECT_LT(told.size(), 8000);
    EXPECT_EQ(
        data::MainConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM \"CardCharges\" WHERE \"KeptReference\" IS NOT NULL")).toInt(),
        12);

    const std::chrono::milliseconds usual = common::card::cardWaitLimit();
    common::card::setCardWaitLimit(std::chrono::milliseconds(0));
    const auto restore = qScopeGuard([usual] { common::card::setCardWaitLimit(usual); });
    const QByteArray before = file();
    const QString waiting = common::card::recordKeptCardApprovals();
    EXPECT_TRUE(waiting.contains(
        QStringLiteral("(reference D4) (%1), and 14 more. They stay kept").arg(data::DbError::plainDescription(data::ErrorKind::Timeout))))
        << waiting.toStdString();
    EXPECT_LT(waiting.size(), 3000);
    EXPECT_EQ(file(), before);
}

// Entries an older build kept name no charge, so nothing checks their values: none is ever
// recorded from the file. Kept for this database: one edited to $5,000.00, a copy of a recorded
// $50.00 approval with another amount, and a genuine one each become a charge under way of
// their order, marked with their reference, counted, and told by their order; one whose row
// the older build stored itself leaves the file; one kept where the settings named another
// database stays, told. Met again (a copy of the file), nothing more is noted. A user with the
// card right then decides each: the copy and the edited one are settled as not charged, the
// genuine one as charged: recorded once, and never again.
TEST_P(CardApprovalsTest, AnOlderBuildsEntryIsRecordedOnlyWhenAUserDecides) {
    using common::card::CardRecording;
    data::Connection& c = data::MainConnection();
    common::card::CardTransaction recorded = approval(13, QStringLiteral("R50"));
    recorded.amount = Money::fromDouble(50);
    data::CallProcedurePositional(QStringLiteral("proc_InsertCCTransaction"), common::card::cardTransactionRow(recorded), c);
    common::card::CardTransaction edited = approval(12, QStringLiteral("E1"));
    edited.amount = Money::fromDouble(5000);
    common::card::CardTransaction copy = recorded;
    copy.amount = Money::fromDouble(75);
    copy.when = copy.when.addSecs(60);
    const common::card::CardTransaction genuine = approval(14, QStringLiteral("G1"));
    const common::card::CardTransaction elsewhere = approval(15, QStringLiteral("V93"));
    const QByteArray older = QJsonDocument(QJsonArray{olderEntry(edited, olderDatabaseText()), olderEntry(copy, olderDatabaseText()),
                                                      olderEntry(genuine, olderDatabaseText()), olderEntry(recorded, olderDatabaseText()),
                                                      olderEntry(elsewhere, QStringLiteral("SQLite\n\n0\n/elsewhere/tessary.db\n"))})
                                 .toJson();
    writeFile(older);
    auto transactions = [&c] { return c.scalar(QStringLiteral("SELECT COUNT(*) FROM \"CreditCardTransactions\"")).toInt(); };
    auto underWay = [&c] {
        const data::Recordset rows = c.select(QStringLiteral(
            "SELECT \"ChargeId\", \"OrderId\", \"Amount\", \"KeptReference\" FROM \"CardCharges\" WHERE \"State\" = 'U' ORDER BY "
            "\"OrderId\""));
        QStringList out;
        for (int r = 0; r < rows.count(); ++r)
            out << QStringLiteral("%1 %2 %3")
                       .arg(rows.valueAt(r, 1).toInt())
                       .arg(moneyOfValue(rows.valueAt(r, 2)).toString(), rows.valueAt(r, 3).toString());
        return out;
    };
    auto chargeOf = [&c](int order) {
        return c.scalar(QStringLiteral("SELECT \"ChargeId\" FROM \"CardCharges\" WHERE \"OrderId\" = ?"), {order}).toString();
    };

    const QString told = common::card::recordKeptCardApprovals();
    EXPECT_EQ(transactions(), 1);
    const QStringList noted{QStringLiteral("12 5000.0000 E1"), QStringLiteral("13 75.0000 R50"), QStringLiteral("14 40.0000 G1")};
    EXPECT_EQ(underWay(), noted);
    for (const char* said : {"$5,000.00 for order 12, ship sequence 1 (reference E1), approved on 03/02/2026",
                             "$75.00 for order 13, ship sequence 1 (reference R50)", "$40.00 for order 14, ship sequence 1 (reference G1)",
                             "not recorded from the file", "(reference V93), kept for SQLite 0 /elsewhere/tessary.db"})
        EXPECT_TRUE(told.contains(QLatin1String(said))) << said << "\n" << told.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("$50.00 for order 13"))) << told.toStdString();
    const QByteArray left = file();
    EXPECT_TRUE(left.contains("V93") && !left.contains("E1") && !left.contains("R50") && !left.contains("G1")) << left.constData();
    // Counted as charged where the entry was: now as its charge under way.
    EXPECT_EQ(common::card::readChargedNow(c, edited.order).total, Money::fromDouble(5000));
    EXPECT_EQ(common::card::readChargedNow(c, copy.order).total, Money::fromDouble(125));

    // The same entries met again: nothing more is noted or recorded.
    writeFile(older);
    common::card::recordKeptCardApprovals();
    EXPECT_EQ(underWay(), noted);
    EXPECT_EQ(transactions(), 1);
    EXPECT_EQ(file(), left);

    // Decided by a user with the card right after checking at the gateway.
    EXPECT_EQ(common::card::settleCardCharge(chargeOf(13), false, QString()).outcome, CardRecording::Stored);
    EXPECT_EQ(common::card::settleCardCharge(chargeOf(12), false, QString()).outcome, CardRecording::Stored);
    EXPECT_EQ(common::card::settleCardCharge(chargeOf(14), true, QStringLiteral("G1")).outcome, CardRecording::Stored);
    EXPECT_NE(common::card::settleCardCharge(chargeOf(14), true, QStringLiteral("G1")).outcome, CardRecording::Stored);
    writeFile(older);
    common::card::recordKeptCardApprovals();
    EXPECT_TRUE(underWay().isEmpty());
    EXPECT_EQ(rowsOf(QStringLiteral("R50")), 1);
    EXPECT_EQ(rowsOf(QStringLiteral("E1")), 0);
    EXPECT_EQ(rowsOf(QStringLiteral("G1")), 1);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM \"CreditCardTransactions\" WHERE \"Amount\" = ?"),
                       {QVariant::fromValue(Money::fromDouble(5000))})
                  .toInt(),
              0);
    EXPECT_EQ(common::card::readChargedNow(c, genuine.order).total, Money::fromDouble(40));
    EXPECT_EQ(file(), left);
}

// An older build's entry noted by a round whose caller tells nothing (the one-minute timer,
// the round after a commit or before a charge): the next round that is told names its order,
// once.
TEST_P(CardApprovalsTest, AnOlderBuildsEntryNotedUntoldIsToldByTheNextRound) {
    const common::card::CardTransaction older = approval(16, QStringLiteral("U1"));
    writeFile(QJsonDocument(QJsonArray{olderEntry(older, olderDatabaseText())}).toJson());
    common::card::recordKeptCardApprovals(common::card::KeptRound::Untold);
    EXPECT_FALSE(QFile::exists(common::card::cardApprovalsPath()));
    const QString told = common::card::recordKeptCardApprovals();
    EXPECT_TRUE(told.contains(QStringLiteral("not recorded from the file")) &&
                told.contains(QStringLiteral("$40.00 for order 16, ship sequence 1 (reference U1)")))
        << told.toStdString();
    EXPECT_EQ(common::card::recordKeptCardApprovals(), QString());
    EXPECT_EQ(rowsOf(QStringLiteral("U1")), 0);
}

// An entry that is no approval, an older build's or this one's: an amount of less than $0.00,
// of $0.00, or of a part of a cent (also in places that round away), or a result other than
// "0" (a decline). The file is told as one that cannot be read, naming the entry and why, and
// is left as it is; nothing of it is noted or counted, not even its genuine entries, and
// nothing more is kept in it.
TEST_P(CardApprovalsTest, AnEntryThatIsNoApprovalIsToldAsUnreadableAndCountsNothing) {
    const struct {
        const char* name;
        const char* field;
        const char* value;
        const char* why;
        bool olderBuild;
    } cases[] = {
        {"negative", "amount", "-100.00", "its amount \"-100.00\" is not a positive amount in cents", true},
        {"zero", "amount", "0.00", "its amount \"0.00\" is not a positive amount in cents", true},
        {"part of a cent", "amount", "40.005", "its amount \"40.005\" is not a positive amount in cents", true},
        {"places rounded away", "amount", "40.00001", "its amount \"40.00001\" is not a positive amount in cents", true},
        {"decline", "result", "12", "its result \"12\" is not 0, the result of an approval", true},
        {"negative, of a charge", "amount", "-100.00", "its amount \"-100.00\" is not a positive amount in cents", false},
    };
    data::Connection& c = data::MainConnection();
    const QJsonObject genuine = olderEntry(approval(14, QStringLiteral("G1")), olderDatabaseText());
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        QJsonObject entry = olderEntry(approval(12, QStringLiteral("B1")), olderDatabaseText());
        if (!k.olderBuild) {
            entry.insert(QStringLiteral("database"), common::card::cardDatabaseIdentity());
            entry.insert(QStringLiteral("databaseName"), common::card::cardDatabaseName());
            entry.insert(QStringLiteral("chargeId"), QStringLiteral("6c1f3a40-0000-4000-8000-000000000401"));
        }
        entry.insert(QLatin1String(k.field), QLatin1String(k.value));
        const QByteArray bytes = QJsonDocument(QJsonArray{genuine, entry}).toJson();
        writeFile(bytes);

        const QString told = common::card::recordKeptCardApprovals();
        EXPECT_TRUE(told.contains(common::card::cardApprovalsPath()) && told.contains(QStringLiteral("Approvals may be waiting in it")))
            << told.toStdString();
        EXPECT_TRUE(told.contains(QStringLiteral("approval 2 of 2: ") + QLatin1String(k.why))) << told.toStdString();
        EXPECT_EQ(common::card::keptCardApprovalsFault(), told);
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM \"CardCharges\"")).toInt(), 0);
        EXPECT_EQ(common::card::readChargedNow(c, approval(12, {}).order).total, Money());
        EXPECT_EQ(common::card::readChargedNow(c, approval(14, {}).order).total, Money());
        EXPECT_NE(common::card::keepCardApproval(approval(12, QStringLiteral("V64")), {}), QString());
        EXPECT_EQ(file(), bytes);
    }
}

// An older build's entry whose charge (the identifier its values make) the database holds with
// other values, here another amount: the entry is neither noted nor counted, stays in the file,
// and each round tells both; what its order counts is that charge alone.
TEST_P(CardApprovalsTest, AnOlderEntryWhoseChargeHoldsOtherValuesStaysKeptAndIsTold) {
    data::Connection& c = data::MainConnection();
    const common::card::CardTransaction entry = approval(12, QStringLiteral("T1"));
    const QByteArray bytes = QJsonDocument(QJsonArray{olderEntry(entry, olderDatabaseText())}).toJson();
    writeFile(bytes);
    common::card::recordKeptCardApprovals();
    ASSERT_FALSE(QFile::exists(common::card::cardApprovalsPath()));
    c.exec(QStringLiteral("UPDATE \"CardCharges\" SET \"Amount\" = ? WHERE \"KeptReference\" = 'T1'"),
           {QVariant::fromValue(Money::fromDouble(45))});

    writeFile(bytes);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const QString told = common::card::recordKeptCardApprovals();
        EXPECT_TRUE(told.contains(QStringLiteral(
            "kept on this workstation by an older build as $40.00 for order 12 of ACME / EAST / SALES, ship sequence 1 (the "
            "gateway's reference T1) names the same charge as one the database holds as $45.00 for order 12 of ACME / EAST / "
            "SALES, ship sequence 1.")))
            << told.toStdString();
        EXPECT_EQ(file(), bytes);
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM \"CardCharges\"")).toInt(), 1);
        EXPECT_EQ(common::card::readChargedNow(c, entry.order).total, Money::fromDouble(45));
        EXPECT_TRUE(common::card::keptCardApprovals(entry.order).isEmpty());
    }
}

// A file that cannot be read, whole or in one field of one entry, is told with its path and
// that approvals may wait in it; nothing of it is recorded (never an amount of $0.00), nothing
// more is kept in it, and it is left byte for byte as it was.
TEST_P(CardApprovalsTest, AFileThatCannotBeReadIsToldAndLeftAsItIs) {
    const common::card::CardTransaction a = approval(12, QStringLiteral("V61"));
    QJsonObject entry = olderEntry(a, olderDatabaseText());
    entry.insert(QStringLiteral("chargeId"), QStringLiteral("6c1f3a40-0000-4000-8000-000000000003"));
    entry.insert(QStringLiteral("databaseName"), kOtherDatabase);
    const QByteArray whole = QJsonDocument(QJsonArray{entry}).toJson();
    const struct {
        const char* name;
        const char* field;
        QJsonValue value;  // Undefined: the field is left out
        bool truncated;
    } cases[] = {
        {"truncated", "", QJsonValue(), true},
        {"amount", "amount", QStringLiteral("12,50x"), false},
        {"order", "orderId", QStringLiteral("12"), false},
        {"ship sequence", "shipSeqNo", 1.5, false},
        {"time", "when", QStringLiteral("yesterday"), false},
        {"charge", "chargeId", QStringLiteral("not-an-id"), false},
        {"missing reference", "reference", QJsonValue(QJsonValue::Undefined), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject changed = entry;
        if (*c.field) {
            if (c.value.isUndefined()) changed.remove(QLatin1String(c.field));
            else changed.insert(QLatin1String(c.field), c.value);
        }
        const QByteArray bytes =
            c.truncated ? whole.left(whole.size() / 2) : QJsonDocument(QJsonArray{QJsonObject{entry}, changed}).toJson();
        writeFile(bytes);
        const QString fault = common::card::keptCardApprovalsFault();
        EXPECT_TRUE(fault.contains(common::card::cardApprovalsPath())) << fault.toStdString();
        EXPECT_TRUE(fault.contains(QStringLiteral("Approvals may be waiting in it"))) << fault.toStdString();
        if (*c.field)
            EXPECT_TRUE(fault.contains(QStringLiteral("approval 2 of 2: its %1").arg(QLatin1String(c.field)))) << fault.toStdString();
        EXPECT_EQ(common::card::recordKeptCardApprovals(), fault);
        EXPECT_NE(common::card::keepCardApproval(approval(12, QStringLiteral("V62")), {}), QString());
        EXPECT_TRUE(common::card::keptCardApprovals(a.order).isEmpty());
        EXPECT_EQ(file(), bytes);
        EXPECT_EQ(rowsOf(QStringLiteral("V61")) + rowsOf(QStringLiteral("V62")), 0);
    }
}

// Each write of a charge's rows is all or nothing: an approval's record (its row and the end of
// its charge), a decline's, a settling as charged (its row and the charge's end), an approval
// that replaces a settled row, and one under a reference another charge's row holds.
TEST_P(CardApprovalsTest, EachWriteOfAChargesRowsIsAllOrNothing) {
    data::Connection& c = data::MainConnection();
    common::card::CardTransaction approved = approval(12, QStringLiteral("V71"));
    approved.chargeId = common::card::startCardCharge(approved.order, 1, approved.amount).charge.id;
    // Each write in a transaction of its own, as its callers run it.
    const auto sweep = [&c](const std::function<void()>& write) {
        return testsupport::expectAllOrNothing(c, [&] {
            data::Transaction tx(c);
            write();
            tx.commit();
        });
    };
    EXPECT_GE(sweep([&] { common::card::writeApprovalRows(c, approved); }), 3);
    // An approval that lands on a charge already ended: its row and the mark on the charge.
    common::card::CardTransaction late = approval(12, QStringLiteral("V73"));
    late.chargeId = common::card::startCardCharge(late.order, 1, late.amount).charge.id;
    ASSERT_EQ(common::card::endCardChargeNotSent(late.chargeId).outcome, common::card::CardRecording::Stored);
    EXPECT_GE(sweep([&] { common::card::writeApprovalRows(c, late); }), 3);
    common::card::CardTransaction declined = approved;
    declined.result = QStringLiteral("12");
    EXPECT_GE(sweep([&] { common::card::writeDeclineRows(c, declined); }), 3);
    EXPECT_GE(testsupport::expectAllOrNothing(c, [&] { common::card::settleCardCharge(approved.chargeId, true, QStringLiteral("V72")); }),
              3);
    // An approval of a charge settled as charged under another reference: the settled row
    // handing its charge on, the approval's row, the settled row marked replaced, and the mark
    // on the charge.
    common::card::CardTransaction replacing = approval(13, QStringLiteral("V74"));
    replacing.chargeId = common::card::startCardCharge(replacing.order, 1, replacing.amount).charge.id;
    ASSERT_EQ(common::card::settleCardCharge(replacing.chargeId, true, QStringLiteral("V75")).outcome, common::card::CardRecording::Stored);
    EXPECT_GE(sweep([&] { common::card::writeApprovalRows(c, replacing); }), 8);
    // An approval under a reference another charge's row holds: its row, the end of its charge,
    // and the mark of the doubled reference.
    common::card::CardTransaction doubled = approval(14, QStringLiteral("V75"));
    doubled.chargeId = common::card::startCardCharge(doubled.order, 1, doubled.amount).charge.id;
    EXPECT_GE(sweep([&] { common::card::writeApprovalRows(c, doubled); }), 5);
    // An older build's entry settled as charged under such a reference: its row, the end of its
    // charge, and the mark.
    writeFile(QJsonDocument(QJsonArray{olderEntry(approval(15, QStringLiteral("V75")), olderDatabaseText())}).toJson());
    common::card::recordKeptCardApprovals();
    const QString older = c.scalar(QStringLiteral("SELECT \"ChargeId\" FROM \"CardCharges\" WHERE \"OrderId\" = 15")).toString();
    ASSERT_FALSE(older.isEmpty());
    EXPECT_GE(testsupport::expectAllOrNothing(c, [&] { common::card::settleCardCharge(older, true, QStringLiteral("V75")); }), 5);
}

// The file of kept approvals written where no byte more fits (a file-size limit stands in for
// a full disk, so the writer's own write calls fail): the approvals kept before stay whole in
// it, no new file is left beside it, and the caller is told; with room again the approval is
// kept.
TEST_P(CardApprovalsTest, AnApprovalThatCannotBeWrittenLeavesTheKeptOnesWhole) {
    keptCharge(12, QStringLiteral("V91"));
    const QByteArray before = file();
    ASSERT_FALSE(before.isEmpty());
    common::card::CardTransaction second = approval(13, QStringLiteral("V92"));
    const common::card::CardChargeStart start = common::card::startCardCharge(second.order, second.shipSeqNo, second.amount);
    QString said;
    {
        rlimit old{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit tight = old;
        tight.rlim_cur = rlim_t(before.size());
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
        said = common::card::keepCardApproval(second, start.charge);
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, previous);
    }
    EXPECT_NE(said, QString());
    EXPECT_EQ(file(), before);
    // The new file that could not be written whole is not left beside it.
    EXPECT_FALSE(QFile::exists(common::card::cardApprovalsPath() + QStringLiteral(".new")));
    EXPECT_EQ(common::card::keepCardApproval(second, start.charge), QString());
    EXPECT_GT(file().size(), before.size());
}

// PostgreSQL: another workstation sharing the user's folder records the same kept approval at
// the same moment; it holds the charge's lock, its rows written but not yet committed. This one
// waits for it, then finds its row: one row, and the approval leaves the file.
TEST_P(CardApprovalsTest, TwoWorkstationsRecordingOneApprovalWriteOneRow) {
    if (engine() == data::Engine::SQLite) GTEST_SKIP() << "an embedded database lets one writer in at a time";
    const common::card::CardTransaction a = keptCharge(12, QStringLiteral("V71"));
    {
        testsupport::LockHolder other(
            db(), [a](data::Connection& c) { common::card::writeApprovalRows(c, a); }, testsupport::LockHolder::End::Commit);
        common::card::recordKeptCardApprovals();
        EXPECT_EQ(other.finish(), QString());
    }
    EXPECT_EQ(rowsOf(QStringLiteral("V71")), 1);
    EXPECT_EQ(stateOf(a.chargeId), QStringLiteral("A"));
    EXPECT_FALSE(QFile::exists(common::card::cardApprovalsPath()));
}

// SQLite: another workstation writes the database file while an approval is recorded. The
// recording ends by the card's bound (1 s here), not by the connection's busy time-out of
// 180 s, as a database away; the approval stays kept and is recorded once the file is free.
TEST_P(CardApprovalsTest, AnApprovalMeetingAnotherWriterOfTheFileEndsByTheCardsBound) {
    if (engine() != data::Engine::SQLite) GTEST_SKIP() << "a server's waits are bounded by cutting the link";
    const common::card::CardTransaction a = keptCharge(12, QStringLiteral("V81"));
    const std::chrono::milliseconds usual = common::card::cardWaitLimit();
    common::card::setCardWaitLimit(std::chrono::seconds(1));
    const auto restore = qScopeGuard([usual] { common::card::setCardWaitLimit(usual); });
    common::card::CardRecord r;
    {
        testsupport::FileWriteHolder other(db());
        r = common::card::recordCardApproval(a);
        EXPECT_FALSE(other.outwaited()) << "the recording waited until the other workstation gave up";
        EXPECT_EQ(other.release(), QString());
    }
    EXPECT_EQ(r.outcome, common::card::CardRecording::Failed);
    EXPECT_TRUE(r.databaseAway) << r.error.toStdString();
    EXPECT_EQ(rowsOf(QStringLiteral("V81")), 0);
    EXPECT_TRUE(file().contains("V81"));
    EXPECT_EQ(common::card::recordKeptCardApprovals(), QString());
    EXPECT_EQ(rowsOf(QStringLiteral("V81")), 1);
    EXPECT_EQ(stateOf(a.chargeId), QStringLiteral("A"));
}

TESSARY_ENGINES(CardApprovalsTest);

}  // namespace
