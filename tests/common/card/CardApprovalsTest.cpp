// Card approvals kept in the user's folder until their transaction row is stored: recorded by
// their charge's identifier, once, only where the database holds the charge; an older build's
// entries by their reference together with their order; a file that cannot be read left as it
// is; and each write of a charge's rows all or nothing.

#include "common/card/CardApprovals.h"

#include "common/Session.h"
#include "platform/data/Connections.h"
#include "platform/data/Procedures.h"
#include "platform/data/Recordset.h"
#include "platform/data/Transaction.h"
#include "platform/types/MoneyValue.h"
#include "support/DbFixture.h"
#include "support/FaultSweep.h"
#include "support/LockHolder.h"

#include <sys/resource.h>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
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
    EXPECT_EQ(rows.valueAt(0, 2).toString(), QStringLiteral("W4") + x);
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

// An approval that lands on a charge already ended (not sent, declined, settled as not charged,
// settled as charged under another reference) is recorded once, with its charge's order and
// amount, the clerk is told that the card may have been charged twice, and the order's card
// window tells it until a user with the card right has seen it. One settled as charged under
// the approval's own reference is the same money: nothing more is written or said.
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
        {"settled charged under another reference",
         [](const common::card::CardTransaction& a) { common::card::settleCardCharge(a.chargeId, true, QStringLiteral("S1")); }, true, 2},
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

// Entries an older build kept are recorded as it did, but matched by their reference together
// with their order, ship sequence and amount: a row of another order under the same reference
// does not stand for one. An entry kept where the settings named another database stays, told.
TEST_P(CardApprovalsTest, AnOlderBuildsApprovalsAreMatchedByReferenceAndOrder) {
    const common::card::CardTransaction other = approval(99, QStringLiteral("V91"));
    data::CallProcedurePositional(QStringLiteral("proc_InsertCCTransaction"), common::card::cardTransactionRow(other),
                                  data::MainConnection());
    const common::card::CardTransaction mine = approval(12, QStringLiteral("V91"));
    const common::card::CardTransaction stored = approval(13, QStringLiteral("V92"));
    data::CallProcedurePositional(QStringLiteral("proc_InsertCCTransaction"), common::card::cardTransactionRow(stored),
                                  data::MainConnection());
    const common::card::CardTransaction elsewhere = approval(14, QStringLiteral("V93"));
    writeFile(QJsonDocument(QJsonArray{olderEntry(mine, olderDatabaseText()), olderEntry(stored, olderDatabaseText()),
                                       olderEntry(elsewhere, QStringLiteral("SQLite\n\n0\n/elsewhere/tessary.db\n"))})
                  .toJson());

    const QString told = common::card::recordKeptCardApprovals();
    EXPECT_EQ(rowsOf(QStringLiteral("V91")), 2);
    EXPECT_EQ(rowsOf(QStringLiteral("V92")), 1);
    EXPECT_EQ(rowsOf(QStringLiteral("V93")), 0);
    EXPECT_TRUE(told.contains(QStringLiteral("(reference V93), kept for SQLite 0 /elsewhere/tessary.db"))) << told.toStdString();
    const QByteArray left = file();
    EXPECT_TRUE(left.contains("V93") && !left.contains("V91") && !left.contains("V92")) << left.constData();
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
// its charge), a decline's, and a settling as charged (its row and the charge's end).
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
}

// The file of kept approvals written where no byte more fits (a file-size limit stands in for
// a full disk, so the writer's own write calls fail): the approvals kept before stay whole in
// it and the caller is told; with room again the approval is kept.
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

TESSARY_ENGINES(CardApprovalsTest);

}  // namespace
