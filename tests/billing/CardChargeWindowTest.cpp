// The card window and the charges under way: a charge under way counts as charged and is
// settled by the clerk after checking at the gateway; two orders approved under one gateway
// reference each keep their row and are told; an approval of a charge settled as charged counts
// once; a file of kept approvals that cannot be read stops charging;
// the window opened while the database is down says why; a charge whose start's commit lost
// its answer sends nothing and ends once known; and work that follows an earlier commit,
// learnt stored during a charge, runs after it, outside its bound.

#include "CardWindowFixture.h"

#include "billing/CreditCardTrans.h"
#include "common/card/CardApprovals.h"
#include "orders/desk/OrderDesk.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/data/FaultHook.h"
#include "platform/data/Transaction.h"
#include "platform/types/MoneyValue.h"
#include "platform/ui/WindowRegistry.h"
#include "support/Drive.h"
#include "support/ScriptedPrompter.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>

using namespace billingtest;
using namespace testsupport;

namespace {

class CardChargeWindowTest : public CardWindowFixture {
protected:
    static QLabel* label(QWidget* w, const char* name) { return child<QLabel>(w, QString::fromLatin1(name)); }
    // PostgreSQL: an earlier save of the order whose commit's answer is lost, and whose
    // follow-up (slower than the one-second bound the card's waits then get) sets *done when it
    // completes; `started` runs as it starts. The card's usual bound comes back with
    // restoreWaitLimit.
    void loseSlowEarlierSave(int order, bool& done, const std::function<void()>& started = {}) {
        data::Connection& main = data::MainConnection();
        loseEarlierSave(order, [&main, &done, order, started] {
            if (started) started();
            data::Transaction work(main);
            main.exec(QStringLiteral("SELECT pg_sleep(1.5)"));
            main.exec(QStringLiteral("UPDATE \"Order Header\" SET \"BillToPhone\" = '555' WHERE \"OrderId\" = ?"), {order});
            work.commit();
            done = true;
        });
        data::clearFault(main);
        usualWaitLimit_ = common::card::cardWaitLimit();
        common::card::setCardWaitLimit(std::chrono::seconds(1));
    }
    void restoreWaitLimit() { common::card::setCardWaitLimit(usualWaitLimit_); }
    std::chrono::milliseconds usualWaitLimit_{};
    // An approval of $50.00 for ship sequence 2 kept on this workstation, its charge started and
    // not recorded; returns the charge.
    QString keepApproval(int order, const QString& reference) {
        const common::card::CardTransaction a = approval(order, 2, 50, reference);
        const common::card::CardChargeStart start = common::card::startCardCharge(a.order, a.shipSeqNo, a.amount);
        EXPECT_EQ(start.record.outcome, common::card::CardRecording::Stored);
        EXPECT_EQ(common::card::keepCardApproval(a, start.charge), QString());
        return start.charge.id;
    }
    // An approval of ship sequence 1 as an older build kept it for the main database, without
    // its charge.
    static QJsonObject olderEntry(int order, const char* when, const char* amount, const char* reference, const char* result = "0") {
        QJsonObject o{{QStringLiteral("database"), common::card::cardSettingsText()},
                      {QStringLiteral("customerId"), billingCustomer().customerId},
                      {QStringLiteral("division"), billingCustomer().division},
                      {QStringLiteral("department"), billingCustomer().department},
                      {QStringLiteral("orderId"), order},
                      {QStringLiteral("shipSeqNo"), 1},
                      {QStringLiteral("when"), QLatin1String(when)},
                      {QStringLiteral("amount"), QLatin1String(amount)},
                      {QStringLiteral("reference"), QLatin1String(reference)},
                      {QStringLiteral("result"), QLatin1String(result)}};
        for (const char* name :
             {"account", "expDate", "comment1", "comment2", "address", "zip", "message", "approvalCode", "avsAddress", "avsZip"})
            o.insert(QLatin1String(name), QString());
        return o;
    }
    static void keepOlderEntries(const QJsonArray& entries) {
        QFile file(common::card::cardApprovalsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(entries).toJson());
    }
};

const QString kFirst = QStringLiteral("0e6a3c2e-8d1b-4c7e-9f00-000000000001");
const QString kSecond = QStringLiteral("0e6a3c2e-8d1b-4c7e-9f00-000000000002");

// A charge under way that no workstation can complete counts as charged, with its time,
// amount and workstation shown; the clerk settles it after checking at the gateway: as charged
// with the gateway's reference (required), or as not charged. Cancel, or no reference, changes
// nothing; a charge recorded meanwhile elsewhere is not settled again.
TEST_P(CardChargeWindowTest, AChargeUnderWayCountsUntilTheClerkSettlesIt) {
    configure(common::card::kPayflow);
    const int order = addCardOrder();
    addCharge(order, 50, QStringLiteral("0"));
    addChargeUnderWay(order, 50, kFirst);
    addChargeUnderWay(order, 30, kSecond);
    auto w = openFromDesk(order);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(text(w, "txtCharged"), QStringLiteral("$130.00"));
    EXPECT_EQ(text(w, "txtChargeAmount"), QStringLiteral("$20.00"));
    EXPECT_TRUE(label(w, "lblUnderWay")->isVisible());
    EXPECT_TRUE(label(w, "lblUnderWay")
                    ->text()
                    .contains(QStringLiteral("$50.00 for ship sequence 2, started 03/02/2026 2:05:09 PM on "
                                             "PACK-2 by ANN")))
        << label(w, "lblUnderWay")->text().toStdString();
    ASSERT_TRUE(child<QPushButton>(w, QStringLiteral("cmdSettle"))->isEnabled());

    prompter().reset();
    prompter().answerCancel();
    click(w, QStringLiteral("cmdSettle"));
    prompter().answerYes();
    prompter().answerText(QStringLiteral("  "));
    click(w, QStringLiteral("cmdSettle"));
    EXPECT_EQ(prompter().messages(), QStringList{billing::kNoReferenceMessage});
    EXPECT_EQ(chargeStates(order), QStringLiteral("U U"));

    // Charged, with the gateway's reference: an approved row of its own, counted once.
    prompter().reset();
    prompter().answerYes();
    prompter().answerText(QStringLiteral("V55"));
    click(w, QStringLiteral("cmdSettle"));
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().messages().join('|').toStdString();
    EXPECT_TRUE(prompter().questions().value(0).contains(QStringLiteral("$50.00 for ship sequence 2")));
    EXPECT_EQ(approvedRows(order), QStringLiteral("50.00  (no charge), 50.00 V55"));
    EXPECT_TRUE(
        data::MainConnection()
            .scalar(QStringLiteral("SELECT 1 FROM \"CreditCardTransactions\" WHERE \"PNRef\" = 'V55' AND \"ChargeId\" = ?"), {kFirst})
            .isValid());
    EXPECT_EQ(text(w, "txtCharged"), QStringLiteral("$130.00"));

    // Not charged: it counts no more, and the rest is offered.
    prompter().answerNo();
    click(w, QStringLiteral("cmdSettle"));
    EXPECT_EQ(chargeStates(order), QStringLiteral("C X"));
    EXPECT_EQ(text(w, "txtCharged"), QStringLiteral("$100.00"));
    EXPECT_EQ(text(w, "txtChargeAmount"), QStringLiteral("$50.00"));
    EXPECT_FALSE(label(w, "lblUnderWay")->isVisible());
    EXPECT_FALSE(child<QPushButton>(w, QStringLiteral("cmdSettle"))->isEnabled());

    // Recorded elsewhere while the window showed it under way: nothing is settled twice.
    const QString third = addChargeUnderWay(order, 10, QStringLiteral("0e6a3c2e-8d1b-4c7e-9f00-000000000003"));
    closeWindows();
    w = openFromDesk(order);
    ASSERT_NE(w, nullptr);
    data::MainConnection().exec(QStringLiteral("UPDATE \"CardCharges\" SET \"State\" = 'A' WHERE \"ChargeId\" = ?"), {third});
    prompter().reset();
    prompter().answerYes();
    prompter().answerText(QStringLiteral("V56"));
    click(w, QStringLiteral("cmdSettle"));
    ASSERT_EQ(prompter().messages().size(), 1);
    EXPECT_TRUE(prompter().messages().first().contains(QStringLiteral("no longer under way")));
    EXPECT_EQ(approvedRows(order), QStringLiteral("50.00  (no charge), 50.00 V55"));
}

// Two orders approved under one gateway reference, the first also declined under it before:
// the second order's approval keeps a row of its own, its window counts it, and a second press
// sends nothing. The card is charged no more than each order owes. The second order's clerk is
// told that the first order's charge holds the reference too, with who recorded it and when; the
// first order's window tells it as well, once, and neither tells it again.
TEST_P(CardChargeWindowTest, TwoOrdersApprovedUnderOneReferenceEachKeepTheirRow) {
    signIn({QStringLiteral("CCProcessing"), QStringLiteral("PCard")});
    configure(common::card::kPayflow);
    const int first = addCardOrder();
    const int second = addCardOrder();
    const int sent = peer().requests().size();
    const QString doubled = QStringLiteral(
                                "The card approval of $150.00 for order %1 of %3, ship sequence 2 (the gateway's reference R1) is "
                                "recorded, as the card was charged, but that reference is recorded already as the approval of $150.00 "
                                "for order %2 of %3, ship sequence 2, whose charge was recorded as approved by CARD on ")
                                .arg(second)
                                .arg(first)
                                .arg(billingCustomer().display());
    for (const auto& [order, answer] : {std::pair{first, QStringLiteral("RESULT=12&PNREF=R1&RESPMSG=Declined")},
                                        std::pair{first, QStringLiteral("RESULT=0&PNREF=R1&RESPMSG=Approved")},
                                        std::pair{second, QStringLiteral("RESULT=0&PNREF=R1&RESPMSG=Approved")}}) {
        auto w = openFromDesk(order);
        ASSERT_NE(w, nullptr);
        chooseShipment(w, 1);
        peer().answer({200, answer, 0, false});
        prompter().reset();
        click(w, QStringLiteral("cmdCharge"));
        if (order == first) {
            EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().messages().join('|').toStdString();
        } else {
            ASSERT_EQ(prompter().messages().size(), 1);
            EXPECT_TRUE(prompter().messages().first().startsWith(doubled)) << prompter().messages().first().toStdString();
            EXPECT_TRUE(label(w, "lblLateApprovals")->text().startsWith(doubled)) << label(w, "lblLateApprovals")->text().toStdString();
        }
        closeWindows();
    }
    EXPECT_EQ(peer().requests().size(), sent + 3);
    // The first order's window tells it the first time only; the second's told it already.
    for (const auto& [order, tells] : {std::pair{first, true}, std::pair{second, false}, std::pair{first, false}}) {
        SCOPED_TRACE(order);
        EXPECT_EQ(approvedRows(order).count(QStringLiteral(" R1")), 1);
        EXPECT_EQ(charged(order), Money::fromDouble(150));
        auto w = openFromDesk(order);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(text(w, "txtChargeAmount"), QStringLiteral("$0.00"));
        EXPECT_EQ(label(w, "lblLateApprovals")->isVisible(), tells);
        if (tells)
            EXPECT_TRUE(label(w, "lblLateApprovals")->text().startsWith(doubled)) << label(w, "lblLateApprovals")->text().toStdString();
        chooseShipment(w, 1);
        click(w, QStringLiteral("cmdCharge"));
        closeWindows();
    }
    EXPECT_EQ(peer().requests().size(), sent + 3);
    EXPECT_FALSE(QFile::exists(common::card::cardApprovalsPath()));
}

// A gateway reference that carries markup, given to two orders' charges: the second order's
// message box and its window's notice show the whole warning, the reference as its characters,
// never as markup that would paint or hide the rest.
TEST_P(CardChargeWindowTest, AReferenceCarryingMarkupIsShownAsItsCharacters) {
    signIn({QStringLiteral("CCProcessing"), QStringLiteral("PCard")});
    configure(common::card::kPayflow);
    const QString reference = QStringLiteral("<font color=#f0f0f0>W9");
    const int first = addCardOrder();
    const int second = addCardOrder();
    const QString doubled = QStringLiteral(
                                "The card approval of $150.00 for order %1 of %3, ship sequence 2 (the gateway's reference %4) is "
                                "recorded, as the card was charged, but that reference is recorded already as the approval of "
                                "$150.00 for order %2 of %3, ship sequence 2, whose charge was recorded as approved by CARD on ")
                                .arg(second)
                                .arg(first)
                                .arg(billingCustomer().display(), reference);
    const QString advice = QStringLiteral(
        " One gateway reference is one charge: one of the two orders may count a charge it never had. Check the reference at "
        "the card gateway.");
    QList<RealMessageBoxes::Shown> said;
    for (const int order : {first, second}) {
        auto w = openFromDesk(order);
        ASSERT_NE(w, nullptr);
        chooseShipment(w, 1);
        peer().answer({200, QStringLiteral("RESULT=0&PNREF=%1&RESPMSG=Approved").arg(reference), 0, false});
        {
            RealMessageBoxes boxes;
            click(w, QStringLiteral("cmdCharge"));
            said = boxes.take();
        }
        if (order == second) {
            ASSERT_EQ(said.size(), 1);
            EXPECT_TRUE(said.first().text.startsWith(doubled)) << said.first().text.toStdString();
            EXPECT_TRUE(said.first().text.contains(advice)) << said.first().text.toStdString();
            EXPECT_EQ(said.first().format, Qt::PlainText);
            const QLabel* notice = label(w, "lblLateApprovals");
            EXPECT_TRUE(notice->isVisible());
            EXPECT_EQ(notice->textFormat(), Qt::PlainText);
            EXPECT_TRUE(notice->text().startsWith(doubled)) << notice->text().toStdString();
            EXPECT_TRUE(notice->text().contains(advice)) << notice->text().toStdString();
        } else {
            EXPECT_TRUE(said.isEmpty());
        }
        closeWindows();
    }
    EXPECT_EQ(approvedRows(second), QStringLiteral("150.00 ") + reference);
}

// An approval kept on this workstation whose record fails again as the window opens: its charge
// is listed under way and counts once, and the window says that it is kept here.
TEST_P(CardChargeWindowTest, AnApprovalKeptForAChargeUnderWayCountsOnce) {
    signIn({QStringLiteral("CCProcessing"), QStringLiteral("PCard")});
    configure(common::card::kPayflow);
    int order = 0;
    auto w = openOrderToCharge(order, QStringLiteral("V91"));
    ASSERT_NE(w, nullptr);
    data::failStatementAfterCommit(data::MainConnection(), 1);
    click(w, QStringLiteral("cmdCharge"));
    closeWindows();
    // Opened again from the desk: the window's recording reads the database's identity, then
    // fails at its first write.
    QWidget* desk = ui::WindowRegistry::create(orders::desk::kOrderMaintWindow);
    ASSERT_NE(desk, nullptr);
    desk->show();
    orders::desk::showOrderOnDesk(order);
    settle();
    data::failStatement(data::MainConnection(), 2);
    click(desk, QStringLiteral("cmdCC"));
    settle();
    data::clearFault(data::MainConnection());
    w = ui::WindowRegistry::find(billing::kCreditCardTransWindow);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(text(w, "txtCharged"), QStringLiteral("$150.00"));
    EXPECT_EQ(text(w, "txtChargeAmount"), QStringLiteral("$0.00"));
    EXPECT_TRUE(label(w, "lblUnderWay")->text().contains(QStringLiteral("$50.00 for ship sequence 2")));
    EXPECT_TRUE(label(w, "lblNotRecorded")->text().contains(QStringLiteral("$50.00 (reference V91)")));
    EXPECT_EQ(chargeStates(order), QStringLiteral("U"));
}

// An approval kept on this workstation for another database is shown in the window, not
// counted for this database's order of the same number, and stays kept.
TEST_P(CardChargeWindowTest, AnApprovalKeptForAnotherDatabaseIsShownAndNotCounted) {
    configure(common::card::kPayflow);
    const int order = addCardOrder();
    common::card::CardTransaction elsewhere;
    elsewhere.order = {billingCustomer(), order};
    elsewhere.shipSeqNo = 1;
    elsewhere.when = QDateTime::currentDateTime();
    elsewhere.amount = Money::fromDouble(40);
    elsewhere.reference = QStringLiteral("V93");
    elsewhere.result = QStringLiteral("0");
    ASSERT_EQ(
        common::card::keepCardApproval(elsewhere, {kSecond, QStringLiteral("another identity"), QStringLiteral("SQLite database /x.db")}),
        QString());
    auto w = openFromDesk(order);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(label(w, "lblNotRecorded")->text().contains(QStringLiteral("(reference V93), kept for SQLite database /x.db")))
        << label(w, "lblNotRecorded")->text().toStdString();
    EXPECT_EQ(text(w, "txtChargeAmount"), QStringLiteral("$150.00"));
    EXPECT_TRUE(QFile::exists(common::card::cardApprovalsPath()));
}

// A file of kept approvals that cannot be read (cut short, or an amount that does not read)
// may hold this order's approvals: the window says so with its path, Charge sends nothing and
// says why, and the file stays as it was.
TEST_P(CardChargeWindowTest, AFileOfKeptApprovalsThatCannotBeReadStopsCharging) {
    signIn({QStringLiteral("CCProcessing"), QStringLiteral("PCard")});
    configure(common::card::kPayflow);
    peer().answer({200, QStringLiteral("RESULT=0&PNREF=V66&RESPMSG=Approved"), 0, false});
    const QByteArray entry = QByteArrayLiteral(
        R"({"database": "x", "customerId": "A", "division": "", "department": "", "orderId": 1, "shipSeqNo": 1,
            "when": "2026-03-02T10:15:30.250", "account": "", "expDate": "", "comment1": "", "comment2": "", "amount": "12,5x",
            "address": "", "zip": "", "reference": "V65", "result": "0", "message": "", "approvalCode": "", "avsAddress": "",
            "avsZip": ""})");
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"cut short", "[" + entry.left(entry.size() / 2)},
        {"amount", "[" + entry + "]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int order = addCardOrder();
        {
            QFile file(common::card::cardApprovalsPath());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.bytes);
        }
        auto w = openFromDesk(order);
        ASSERT_NE(w, nullptr);
        const QString shown = label(w, "lblNotRecorded")->text();
        EXPECT_TRUE(label(w, "lblNotRecorded")->isVisible());
        EXPECT_TRUE(shown.contains(common::card::cardApprovalsPath()) && shown.contains(QStringLiteral("Approvals may be waiting in it")))
            << shown.toStdString();
        chooseShipment(w, 1);
        const int sent = peer().requests().size();
        prompter().reset();
        click(w, QStringLiteral("cmdCharge"));
        EXPECT_EQ(peer().requests().size(), sent);
        ASSERT_EQ(prompter().messages().size(), 1);
        EXPECT_TRUE(prompter().messages().first().startsWith(
            QStringLiteral("Nothing was sent to the card gateway and the card was not charged.\nThe card approvals kept on this "
                           "workstation cannot be read from ") +
            common::card::cardApprovalsPath()))
            << prompter().messages().first().toStdString();
        EXPECT_EQ(text(w, "txtCharged"), QStringLiteral("$0.00"));
        EXPECT_EQ(charged(order), Money());
        QFile file(common::card::cardApprovalsPath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), c.bytes);
        closeWindows();
    }
}

// The window opened while the database cannot be read says once why it cannot show the order.
TEST_P(CardChargeWindowTest, OpenedWhileTheDatabaseIsDownItSaysWhy) {
    const int order = addCardOrder();
    QWidget* desk = ui::WindowRegistry::create(orders::desk::kOrderMaintWindow);
    ASSERT_NE(desk, nullptr);
    desk->show();
    settle();
    orders::desk::showOrderOnDesk(order);
    settle();
    beginOutage(Outage::Unreachable);
    prompter().reset();
    click(desk, QStringLiteral("cmdCC"));
    settle();
    endOutage(Outage::Unreachable);
    EXPECT_EQ(prompter().messages(), QStringList{QStringLiteral("The card transactions of order %1 cannot be shown.\n\n%2")
                                                     .arg(order)
                                                     .arg(data::DbError::plainDescription(data::ErrorKind::Unreachable))});
}

// PostgreSQL: the answer to the commit that notes the charge under way is lost, and the
// server cannot be asked at once. Nothing is sent and the clerk is told so. Once the server
// answers (at the next charge), a start that was stored ends as not sent, and counts no more;
// the next charge goes out and is recorded.
TEST_P(CardChargeWindowTest, AChargeWhoseStartIsNotKnownSendsNothingAndEndsOnceKnown) {
    if (engine() == data::Engine::SQLite) GTEST_SKIP() << "an embedded database commits locally and loses no answer";
    signIn({QStringLiteral("CCProcessing"), QStringLiteral("PCard")});
    configure(common::card::kPayflow);
    for (const bool stored : {true, false}) {
        SCOPED_TRACE(stored ? "stored" : "not stored");
        int order = 0;
        auto w = openOrderToCharge(order, QStringLiteral("V7%1").arg(stored));
        ASSERT_NE(w, nullptr);
        const int sent = peer().requests().size();
        prompter().reset();
        data::loseCommit(data::MainConnection(), 1, stored, false);
        click(w, QStringLiteral("cmdCharge"));
        data::clearFault(data::MainConnection());
        EXPECT_EQ(peer().requests().size(), sent);
        ASSERT_EQ(prompter().messages().size(), 1);
        EXPECT_TRUE(prompter().messages().first().startsWith(
            QStringLiteral("This workstation cannot record the charge now, so nothing was sent to the card gateway and the card was "
                           "not charged.\nThe connection to the database was lost while the charge was being noted as under way")))
            << prompter().messages().first().toStdString();
        EXPECT_EQ(text(w, "txtChargeAmount"), QStringLiteral("$50.00"));

        prompter().reset();
        click(w, QStringLiteral("cmdCharge"));
        EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().messages().join('|').toStdString();
        EXPECT_EQ(peer().requests().size(), sent + 1);
        EXPECT_EQ(chargeStates(order), stored ? QStringLiteral("N A") : QStringLiteral("A"));
        EXPECT_EQ(charged(order), Money::fromDouble(150));
        EXPECT_EQ(text(w, "txtCharged"), QStringLiteral("$150.00"));
        closeWindows();
    }
}

// PostgreSQL: an earlier save lost its commit's answer; the next Charge learns that it was
// stored, and the work that follows that save (here slower than the charge's bound) runs once
// the charge is done, outside its bound: it completes, and nothing is said but the charge's own.
TEST_P(CardChargeWindowTest, WorkThatFollowsAnEarlierCommitRunsAfterTheCharge) {
    if (engine() == data::Engine::SQLite) GTEST_SKIP() << "an embedded database commits locally and loses no answer";
    signIn({QStringLiteral("CCProcessing"), QStringLiteral("PCard")});
    configure(common::card::kPayflow);
    int order = 0;
    auto w = openOrderToCharge(order, QStringLiteral("V81"));
    ASSERT_NE(w, nullptr);
    const int sent = peer().requests().size();

    int requestsSeen = -1;
    bool done = false;
    loseSlowEarlierSave(order, done, [&requestsSeen] { requestsSeen = peer().requests().size(); });
    prompter().reset();
    click(w, QStringLiteral("cmdCharge"));
    restoreWaitLimit();
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().messages().join('|').toStdString();
    EXPECT_TRUE(done);
    EXPECT_EQ(requestsSeen, sent + 1);
    EXPECT_EQ(peer().requests().size(), sent + 1);
    EXPECT_EQ(approvedRows(order).count(QStringLiteral(" V81")), 1);
}

// An approval kept on this workstation lands on a charge that a clerk settled meanwhile as not
// charged: the window opened on the order records it, counts it, and says that the card may
// have been charged twice; the clerk (who has the card right) has seen it, so the window opened
// again says no more of it.
TEST_P(CardChargeWindowTest, AnApprovalOfASettledChargeIsToldInTheWindowUntilSeen) {
    signIn({QStringLiteral("CCProcessing"), QStringLiteral("PCard")});
    configure(common::card::kPayflow);
    const int order = addCardOrder();
    const QString id = keepApproval(order, QStringLiteral("V84"));
    ASSERT_EQ(common::card::settleCardCharge(id, false, QString()).outcome, common::card::CardRecording::Stored);
    auto w = openFromDesk(order);
    ASSERT_NE(w, nullptr);
    const QString told = label(w, "lblLateApprovals")->text();
    EXPECT_TRUE(label(w, "lblLateApprovals")->isVisible());
    EXPECT_TRUE(told.startsWith(QStringLiteral("The card approval of $50.00 for order %1 of %2, ship sequence 2 (the gateway's reference "
                                               "V84) came after its charge had been settled as not charged by CARD on ")
                                    .arg(order)
                                    .arg(billingCustomer().display())))
        << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("the card may have been charged twice"))) << told.toStdString();
    EXPECT_EQ(text(w, "txtCharged"), QStringLiteral("$50.00"));
    EXPECT_EQ(approvedRows(order), QStringLiteral("50.00 V84"));
    EXPECT_EQ(data::MainConnection().scalar(QStringLiteral("SELECT \"LateSeenBy\" FROM \"CardCharges\" WHERE \"ChargeId\" = ?"), {id}),
              QVariant(QStringLiteral("CARD")));
    closeWindows();
    w = openFromDesk(order);
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(label(w, "lblLateApprovals")->isVisible());
    EXPECT_EQ(text(w, "txtCharged"), QStringLiteral("$50.00"));
}

// An approval kept on this workstation (reference V86) lands on a charge that a clerk settled
// meanwhile as charged under a mistyped reference (V68): the window opened on the order records
// it as the same charge. It counts $50.00 once, in the window and in what the order reports as
// charged; the list keeps the settled row, saying what replaced it; the window tells both
// references and amounts, never that the card may have been charged twice, and, seen by the
// clerk with the card right, not again.
TEST_P(CardChargeWindowTest, AnApprovalOfAChargeSettledUnderAMistypedReferenceCountsOnce) {
    signIn({QStringLiteral("CCProcessing"), QStringLiteral("PCard")});
    configure(common::card::kPayflow);
    const int order = addCardOrder();
    const QString id = keepApproval(order, QStringLiteral("V86"));
    ASSERT_EQ(common::card::settleCardCharge(id, true, QStringLiteral("V68")).outcome, common::card::CardRecording::Stored);
    auto w = openFromDesk(order);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(text(w, "txtCharged"), QStringLiteral("$50.00"));
    EXPECT_EQ(text(w, "txtChargeAmount"), QStringLiteral("$100.00"));
    EXPECT_EQ(charged(order), Money::fromDouble(50));
    const QString told = label(w, "lblLateApprovals")->text();
    EXPECT_TRUE(label(w, "lblLateApprovals")->isVisible());
    EXPECT_TRUE(told.startsWith(QStringLiteral("The card approval of $50.00 for order %1 of %2, ship sequence 2 (the gateway's reference "
                                               "V86) came after its charge had been settled as charged under the gateway's reference V68 "
                                               "by CARD on ")
                                    .arg(order)
                                    .arg(billingCustomer().display())))
        << told.toStdString();
    EXPECT_TRUE(
        told.contains(QStringLiteral("the gateway's reference V86 and amount $50.00 are recorded for it in place of the reference "
                                     "V68 and amount $50.00 it was settled under")))
        << told.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("charged twice"))) << told.toStdString();
    // Listed by their time: the approval's (when the gateway approved it), then the settling's.
    const data::Recordset rows = transactions(order);
    QStringList listed;
    for (int r = 0; r < rows.count(); ++r)
        listed << rows.valueAt(r, rows.fieldIndex(QStringLiteral("PNRef"))).toString() + QLatin1Char(' ') +
                      rows.valueAt(r, rows.fieldIndex(QStringLiteral("RespMsg"))).toString();
    EXPECT_EQ(listed, (QStringList{QStringLiteral("V86 "), QStringLiteral("V68 Settled as charged by CARD. Replaced by the gateway's "
                                                                          "approval under reference V86: not counted")}));
    EXPECT_FALSE(QFile::exists(common::card::cardApprovalsPath()));
    closeWindows();
    w = openFromDesk(order);
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(label(w, "lblLateApprovals")->isVisible());
    EXPECT_EQ(text(w, "txtCharged"), QStringLiteral("$50.00"));
    EXPECT_EQ(text(w, "txtChargeAmount"), QStringLiteral("$100.00"));
}

// PostgreSQL: an earlier save lost its commit's answer; the recording of the approvals kept here
// (as the one-minute timer runs it) learns that it was stored, and the work that follows that
// save (slower than the card's bound) runs once the recording is done, outside its bound: it
// completes, and the kept approval is recorded.
TEST_P(CardChargeWindowTest, WorkThatFollowsAnEarlierCommitRunsAfterTheKeptApprovals) {
    if (engine() == data::Engine::SQLite) GTEST_SKIP() << "an embedded database commits locally and loses no answer";
    const int order = addCardOrder();
    keepApproval(order, QStringLiteral("V85"));
    bool done = false;
    loseSlowEarlierSave(order, done);
    const QString told = common::card::recordKeptCardApprovals();
    restoreWaitLimit();
    EXPECT_EQ(told, QString());
    EXPECT_TRUE(done);
    EXPECT_EQ(data::MainConnection().scalar(QStringLiteral("SELECT \"BillToPhone\" FROM \"Order Header\" WHERE \"OrderId\" = ?"), {order}),
              QVariant(QStringLiteral("555")));
    EXPECT_EQ(approvedRows(order), QStringLiteral("50.00 V85"));
    EXPECT_FALSE(QFile::exists(common::card::cardApprovalsPath()));
}

// Two approvals an older build kept for the order (of $150.00) without their charge: one
// edited to $5,000.00, and a genuine one of $40.00. The window opened on the order records
// neither from the file: it names the order, counts each as a charge under way showing its
// amount, time and reference from the file, and the clerk with the card right settles each
// after checking at the gateway: the edited one as not charged (no row at its amount), the
// genuine one as charged under its reference (recorded once).
TEST_P(CardChargeWindowTest, AnOlderBuildsKeptApprovalIsDecidedByTheClerk) {
    signIn({QStringLiteral("CCProcessing"), QStringLiteral("PCard")});
    configure(common::card::kPayflow);
    const int order = addCardOrder();
    keepOlderEntries(
        {olderEntry(order, "2026-03-01T09:00:00.000", "5000", "E1"), olderEntry(order, "2026-03-02T10:15:30.000", "40", "G1")});
    auto w = openFromDesk(order);
    ASSERT_NE(w, nullptr);
    const QString notice = label(w, "lblNotRecorded")->text();
    EXPECT_TRUE(notice.contains(QStringLiteral("$5,000.00 for order %1, ship sequence 1 (reference E1)").arg(order)) &&
                notice.contains(QStringLiteral("not recorded from the file")))
        << notice.toStdString();
    const QString underWay = label(w, "lblUnderWay")->text();
    EXPECT_TRUE(underWay.contains(
        QStringLiteral("$5,000.00 for ship sequence 1, approved on 03/01/2026 9:00:00 AM under the gateway's reference E1")))
        << underWay.toStdString();
    EXPECT_EQ(text(w, "txtCharged"), QStringLiteral("$5,040.00"));
    EXPECT_EQ(approvedRows(order), QString());
    EXPECT_FALSE(QFile::exists(common::card::cardApprovalsPath()));

    prompter().reset();
    prompter().answerNo();
    click(w, QStringLiteral("cmdSettle"));
    prompter().answerYes();
    prompter().answerText(QStringLiteral("G1"));
    click(w, QStringLiteral("cmdSettle"));
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().messages().join('|').toStdString();
    ASSERT_EQ(prompter().questions().size(), 2);
    EXPECT_TRUE(
        prompter().questions().at(0).contains(QStringLiteral("$5,000.00 for ship sequence 1, approved on 03/01/2026 9:00:00 AM "
                                                             "under the gateway's reference E1")))
        << prompter().questions().at(0).toStdString();
    EXPECT_TRUE(
        prompter().questions().at(1).contains(QStringLiteral("$40.00 for ship sequence 1, approved on 03/02/2026 10:15:30 AM "
                                                             "under the gateway's reference G1")))
        << prompter().questions().at(1).toStdString();
    EXPECT_EQ(chargeStates(order), QStringLiteral("X C"));
    EXPECT_EQ(approvedRows(order), QStringLiteral("40.00 G1"));
    EXPECT_EQ(text(w, "txtCharged"), QStringLiteral("$40.00"));
    EXPECT_EQ(text(w, "txtChargeAmount"), QStringLiteral("$110.00"));
}

// An order of $150.00 charged $50.00, with an entry an older build kept for it that is no
// approval: of -$100.00, of $0.00, of a part of a cent, or a decline. The window counts none of
// it, tells the file as one that cannot be read, naming the entry and why, and Charge sends
// nothing to the gateway.
TEST_P(CardChargeWindowTest, AnOlderBuildsEntryThatIsNoApprovalSendsNothing) {
    signIn({QStringLiteral("CCProcessing"), QStringLiteral("PCard")});
    configure(common::card::kPayflow);
    const struct {
        const char* amount;
        const char* result;
        const char* why;
    } cases[] = {
        {"-100.00", "0", "its amount \"-100.00\" is not a positive amount in cents"},
        {"0", "0", "its amount \"0\" is not a positive amount in cents"},
        {"40.005", "0", "its amount \"40.005\" is not a positive amount in cents"},
        {"40", "12", "its result \"12\" is not 0, the result of an approval"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount + std::string(" ") + c.result);
        const int order = addCardOrder();
        addCharge(order, 50, QStringLiteral("0"));
        const QString approved = approvedRows(order);
        keepOlderEntries({olderEntry(order, "2026-03-01T09:00:00.000", c.amount, "B1", c.result)});
        auto w = openFromDesk(order);
        ASSERT_NE(w, nullptr);
        const QString notice = label(w, "lblNotRecorded")->text();
        EXPECT_TRUE(notice.contains(common::card::cardApprovalsPath()) &&
                    notice.contains(QStringLiteral("approval 1 of 1: ") + QLatin1String(c.why)))
            << notice.toStdString();
        EXPECT_EQ(text(w, "txtCharged"), QStringLiteral("$50.00"));
        chooseShipment(w, 1);
        peer().answer({200, QStringLiteral("RESULT=0&PNREF=S1&RESPMSG=Approved"), 0, false});
        const int sent = peer().requests().size();
        prompter().reset();
        click(w, QStringLiteral("cmdCharge"));
        EXPECT_EQ(peer().requests().size(), sent);
        ASSERT_EQ(prompter().messages().size(), 1);
        EXPECT_TRUE(prompter().messages().first().startsWith(QStringLiteral("Nothing was sent to the card gateway")))
            << prompter().messages().first().toStdString();
        EXPECT_EQ(chargeStates(order), QString());
        EXPECT_EQ(approvedRows(order), approved);
        closeWindows();
        QFile::remove(common::card::cardApprovalsPath());
    }
}

// Twelve approvals kept for the order whose recording finds no time left as the window opens:
// the window tells the first ten and how many more, and so does the round's notice.
TEST_P(CardChargeWindowTest, ManyApprovalsKeptForTheOrderAreToldInShort) {
    signIn({QStringLiteral("CCProcessing"), QStringLiteral("PCard")});
    configure(common::card::kPayflow);
    const int order = addCardOrder();
    for (int i = 0; i < 12; ++i) keepApproval(order, QStringLiteral("K%1").arg(i));
    const std::chrono::milliseconds usual = common::card::cardWaitLimit();
    common::card::setCardWaitLimit(std::chrono::milliseconds(0));
    auto w = openFromDesk(order);
    common::card::setCardWaitLimit(usual);
    ASSERT_NE(w, nullptr);
    const QString notice = label(w, "lblNotRecorded")->text();
    EXPECT_TRUE(notice.contains(QStringLiteral("$50.00 (reference K9), and 2 more. It will be recorded"))) << notice.toStdString();
    EXPECT_TRUE(notice.contains(
        QStringLiteral("(reference K9) (%1), and 2 more. They stay kept").arg(data::DbError::plainDescription(data::ErrorKind::Timeout))))
        << notice.toStdString();
    EXPECT_LT(notice.size(), 3000);
}

TESSARY_ENGINES(CardChargeWindowTest);

}  // namespace
