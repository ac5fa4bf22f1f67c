// What a charge is decided on, and when a charge may be settled, as the clerk meets them: a
// window opened before another workstation charged the order sends nothing on its stale figure
// and says what was charged meanwhile; made active again, it shows fresh figures. A charge
// that another workstation still holds cannot be settled, and can be once that holder is gone.
// The card window's buttons take Tab in their order on screen, Enter, and their letters, also
// from a text box, which then types nothing.

#include "CardWindowFixture.h"

#include "billing/CreditCardTrans.h"
#include "common/card/CardCharges.h"
#include "platform/data/Connections.h"
#include "platform/data/Dialect.h"
#include "platform/data/Transaction.h"
#include "platform/types/MoneyValue.h"
#include "platform/ui/WindowRegistry.h"
#include "support/Drive.h"
#include "support/ScriptedPrompter.h"
#include "support/Workstations.h"

#include <unistd.h>
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace billingtest;
using namespace testsupport;

namespace {

class CardChargeDecisionTest : public CardWindowFixture {
protected:
    void SetUp() override {
        CardWindowFixture::SetUp();
        signIn({QStringLiteral("CCProcessing"), QStringLiteral("PCard")});
        configure(common::card::kPayflow);
    }
};

const QString kOther = QStringLiteral("0e6a3c2e-8d1b-4c7e-9f00-00000000000a");
const QString kOtherTold = QStringLiteral("Charged meanwhile: $30.00 for ship sequence 2 on PACK-2 at 03/02/2026 2:05:09 PM (under way).");

// The order ($150.00, $100.00 charged) is open offering $50.00 when another workstation starts a
// charge of $30.00. Pressed as it stands, the window sends nothing: the clerk is told what was
// charged meanwhile, where and when, and what is left; made active again first, it shows the
// fresh figures. Either way the next press charges the $20.00 left, and the card is never
// charged more than the order owes.
TEST_P(CardChargeDecisionTest, AWindowOpenedBeforeAnotherChargeSendsNothingOnItsStaleFigure) {
    for (const bool reactivated : {false, true}) {
        SCOPED_TRACE(reactivated ? "made active again" : "pressed as it stands");
        int order = 0;
        auto w = openOrderToCharge(order, QStringLiteral("V8%1").arg(reactivated));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(text(w, "txtChargeAmount"), QStringLiteral("$50.00"));
        const int sent = peer().requests().size();
        addChargeUnderWay(order, 30, kOther.left(35) + QString::number(reactivated));
        prompter().reset();
        if (reactivated) {
            reactivate(w);
        } else {
            click(w, QStringLiteral("cmdCharge"));
            EXPECT_EQ(peer().requests().size(), sent);
            ASSERT_EQ(prompter().messages().size(), 1);
            const QString said = prompter().messages().first();
            EXPECT_TRUE(said.startsWith(QStringLiteral("The order was charged meanwhile: it has been charged $130.00, not $100.00 as this "
                                                       "window showed. Nothing was sent")))
                << said.toStdString();
            EXPECT_TRUE(said.contains(kOtherTold)) << said.toStdString();
            EXPECT_TRUE(said.contains(QStringLiteral("Charged now: $130.00. Left to process: $20.00."))) << said.toStdString();
            EXPECT_EQ(chargeStates(order), QStringLiteral("U"));
            EXPECT_EQ(child<QLabel>(w, QStringLiteral("lblChargedMessage"))->text(), billing::kChargedMeanwhileMessage);
        }
        EXPECT_EQ(text(w, "txtCharged"), QStringLiteral("$130.00"));
        EXPECT_EQ(text(w, "txtChargeAmount"), QStringLiteral("$20.00"));
        EXPECT_TRUE(child<QLabel>(w, QStringLiteral("lblUnderWay"))->text().contains(QStringLiteral("$30.00 for ship sequence 2")));

        prompter().reset();
        click(w, QStringLiteral("cmdCharge"));
        EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().messages().join('|').toStdString();
        ASSERT_EQ(peer().requests().size(), sent + 1);
        EXPECT_TRUE(peer().requests().last().body.contains("AMT[5]=20.00"));
        EXPECT_EQ(charged(order), Money::fromDouble(150));
        EXPECT_EQ(chargeStates(order), QStringLiteral("U A"));
        closeWindows();
    }
}

// Charged in full meanwhile: pressed on its stale figure, the window sends nothing, says that
// nothing is left to charge (never to press Charge again), and its label says why nothing went.
TEST_P(CardChargeDecisionTest, ChargedInFullMeanwhileTheWindowSaysNothingIsLeft) {
    int order = 0;
    auto w = openOrderToCharge(order, QStringLiteral("V9"));
    ASSERT_NE(w, nullptr);
    addCharge(order, 50, QStringLiteral("0"));
    const int sent = peer().requests().size();
    prompter().reset();
    click(w, QStringLiteral("cmdCharge"));
    EXPECT_EQ(peer().requests().size(), sent);
    ASSERT_EQ(prompter().messages().size(), 1);
    const QString said = prompter().messages().first();
    EXPECT_TRUE(said.endsWith(QStringLiteral("Charged now: $150.00. Left to process: $0.00. Nothing is left to charge.")))
        << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("Press Charge"))) << said.toStdString();
    EXPECT_EQ(child<QLabel>(w, QStringLiteral("lblChargedMessage"))->text(), billing::kChargedMeanwhileMessage);
    EXPECT_EQ(text(w, "txtChargeAmount"), QStringLiteral("$0.00"));
}

const QString kLock = QStringLiteral("CARD_LOCK");

// Holds the process lock named by the test until it is killed, reaching the database by the
// connect string the test gives.
TEST(CardLockHolderWorker, HoldsWhenStartedAsAWorkstation) {
    const std::optional<Workstation> ws = thisWorkstation();
    if (!ws) return;
    ASSERT_TRUE(data::TakeProcessLock(ws->values.value(kLock)));
    ws->mark(QStringLiteral("held"));
    ws->waitFor(QStringLiteral("never"));
}

// Waits, polling, until no process holds the lock any more (a session's end reaches the
// server's locks a moment later).
void waitUntilLetGo(const QString& lock) {
    QElapsedTimer waited;
    waited.start();
    while (data::ProcessLockHeld(lock) && waited.elapsed() < 120000) QThread::msleep(20);
    ASSERT_FALSE(data::ProcessLockHeld(lock)) << "the lock was not let go of";
}

// A charge whose workstation still holds it (it waits for the gateway, or keeps its approval to
// record) cannot be settled: Settle says which workstation started it and when, once each,
// and asks nothing; the charge stays under way. Once that holder is gone (its process ended:
// on PostgreSQL its session, on SQLite the process holding the lock on the database file), the
// charge is settled at once. On SQLite the holder reaches the file by another path each time:
// a symbolic link, a hard link, a relative path.
TEST_P(CardChargeDecisionTest, AChargeItsWorkstationStillHoldsIsNotSettled) {
    const QString told = QStringLiteral(
        "workstation PACK-2 started it on 03/02/2026 2:05:09 PM and can still finish it: its outcome will be recorded when it "
        "arrives.");
    const QString file = data::MainConnection().spec().database;
    const QString folder = db().tempPath();
    QStringList paths{QString()};
    if (engine() == data::Engine::SQLite)
        paths = {QDir(folder).filePath(QStringLiteral("linked.db")), QDir(folder).filePath(QStringLiteral("hard.db")),
                 QDir::current().relativeFilePath(file)};
    for (int i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(paths.at(i).toStdString());
        const int order = addCardOrder();
        const QString id = addChargeUnderWay(order, 50, kOther.left(35) + QString::number(i));
        const QString lock = common::card::cardChargeHoldLock(id);
        std::unique_ptr<data::Connection> session;
        std::unique_ptr<QProcess> holder;
        QTemporaryDir marks;
        if (engine() == data::Engine::PostgreSQL) {
            session = db().otherConnection();
            ASSERT_TRUE(session->dialect().takeProcessLock(*session, lock));
            // The session that holds it has the server probe its link, so that a computer that
            // vanishes loses it within about a minute: silent 30 s, then every 10 s, 3 missed;
            // and an answer it has not acknowledged for 60,000 ms ends it too.
            for (const auto& [setting, seconds] : {std::pair{"tcp_keepalives_idle", "30"},
                                                   {"tcp_keepalives_interval", "10"},
                                                   {"tcp_keepalives_count", "3"},
                                                   {"tcp_user_timeout", "60000"}})
                EXPECT_EQ(session->scalar(QStringLiteral("SHOW %1").arg(QLatin1String(setting))).toString(), QLatin1String(seconds))
                    << setting;
        } else {
            if (i == 0) ASSERT_TRUE(QFile::link(file, paths.at(0)));
            if (i == 1) ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(paths.at(1)).constData()), 0);
            // Another program holds the lock, as a workstation that sends the charge does.
            holder = startWorkstation(
                1, marks.path(), db(), QStringLiteral("CardLockHolderWorker.*"),
                {{kLock, lock}, {kWorkstationConnectString, QStringLiteral("Provider=SQLite;Data Source=") + paths.at(i)}});
            Workstation me;
            me.number = 2;
            me.folder = marks.path();
            me.waitFor(QStringLiteral("held"));
            // A database file with a second name is refused at every open: the name goes, and
            // the lock taken through it stays on the file.
            if (i == 1) ASSERT_TRUE(QFile::remove(paths.at(1)));
        }

        auto w = openFromDesk(order);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(child<QAbstractButton>(w, QStringLiteral("cmdSettle"))->isEnabled());
        prompter().reset();
        click(w, QStringLiteral("cmdSettle"));
        EXPECT_TRUE(prompter().questions().isEmpty());
        ASSERT_EQ(prompter().messages().size(), 1);
        const QString said = prompter().messages().first();
        EXPECT_TRUE(said.contains(told)) << said.toStdString();
        EXPECT_EQ(said.count(QStringLiteral("PACK-2")), 1) << said.toStdString();
        EXPECT_EQ(said.count(QStringLiteral("2:05:09 PM")), 1) << said.toStdString();
        // Asked under the order's lock, whatever the window showed.
        const common::card::CardRecord refused = common::card::settleCardCharge(id, false, QString());
        EXPECT_EQ(refused.outcome, common::card::CardRecording::Failed);
        EXPECT_TRUE(refused.error.contains(told)) << refused.error.toStdString();
        EXPECT_EQ(chargeStates(order), QStringLiteral("U"));

        if (session) {
            session.reset();
        } else {
            holder->kill();
            ASSERT_TRUE(holder->waitForFinished(20000));
        }
        waitUntilLetGo(lock);
        prompter().reset();
        prompter().answerNo();
        click(w, QStringLiteral("cmdSettle"));
        EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().messages().join('|').toStdString();
        EXPECT_EQ(chargeStates(order), QStringLiteral("X"));
        EXPECT_EQ(text(w, "txtChargeAmount"), QStringLiteral("$150.00"));
        closeWindows();
    }
}

// A charge is not settled before the latest moment its request can still be answered, whatever
// any lock says: one started here whose hold is gone, and one an older build started a moment
// ago (its row records no deadline). Past its deadline, with no holder, a charge is settled at
// once.
TEST_P(CardChargeDecisionTest, AChargeIsNotSettledBeforeItsDeadline) {
    const QString answerable = QStringLiteral("the card gateway can still answer its request until");
    int order = addCardOrder();
    common::card::CardChargeStart start =
        common::card::startCardCharge({billingCustomer(), order}, 2, Money::fromDouble(50), std::nullopt, std::chrono::seconds(2));
    ASSERT_EQ(start.record.outcome, common::card::CardRecording::Stored);
    start.hold.reset();
    ASSERT_FALSE(data::ProcessLockHeld(common::card::cardChargeHoldLock(start.charge.id)));
    auto w = openFromDesk(order);
    ASSERT_NE(w, nullptr);
    prompter().reset();
    click(w, QStringLiteral("cmdSettle"));
    ASSERT_EQ(prompter().messages().size(), 1);
    EXPECT_TRUE(prompter().messages().first().contains(answerable)) << prompter().messages().first().toStdString();
    const common::card::CardRecord refused = common::card::settleCardCharge(start.charge.id, false, QString());
    EXPECT_TRUE(refused.error.contains(answerable)) << refused.error.toStdString();
    EXPECT_EQ(chargeStates(order), QStringLiteral("U"));
    waitForDeadlines(order);
    EXPECT_EQ(common::card::settleCardCharge(start.charge.id, false, QString()).outcome, common::card::CardRecording::Stored);
    EXPECT_EQ(chargeStates(order), QStringLiteral("X"));
    closeWindows();

    // An older build's row: started now, it may be answered for as long as such a build waits.
    order = addCardOrder();
    const QString older = addChargeUnderWay(order, 50, kOther);
    data::MainConnection().exec(QStringLiteral("UPDATE \"CardCharges\" SET \"Started\" = ? WHERE \"ChargeId\" = ?"),
                                {QDateTime::currentDateTime().addSecs(-60), older});
    const common::card::CardRecord waits = common::card::settleCardCharge(older, false, QString());
    EXPECT_TRUE(waits.error.contains(answerable)) << waits.error.toStdString();
    EXPECT_EQ(chargeStates(order), QStringLiteral("U"));
}

// Just before its request goes out, a charge is confirmed on the database: sent only while this
// workstation still holds it, it is still under way, and at least half the gateway's time is
// left before its deadline (the request then waits no longer than that deadline).
TEST_P(CardChargeDecisionTest, AChargeGoesOutOnlyWhileItIsHeldUnderWayAndInTime) {
    int order = addCardOrder();
    const auto start = [&order](std::chrono::milliseconds timeout) {
        return common::card::startCardCharge({billingCustomer(), order}, 2, Money::fromDouble(10), std::nullopt, timeout);
    };
    const std::chrono::milliseconds timeout = std::chrono::seconds(30);
    common::card::CardChargeStart held = start(timeout);
    ASSERT_EQ(held.record.outcome, common::card::CardRecording::Stored);
    const common::card::CardSending fresh = common::card::confirmCardChargeSending(held.charge, timeout);
    EXPECT_TRUE(fresh.go) << fresh.why.toStdString();
    EXPECT_GT(fresh.allowed.count(), 15000);
    EXPECT_LE(fresh.allowed.count(), 30000);

    // Ended meanwhile.
    ASSERT_EQ(common::card::endCardChargeNotSent(held.charge.id).outcome, common::card::CardRecording::Stored);
    EXPECT_FALSE(common::card::confirmCardChargeSending(held.charge, timeout).go);

    // Its deadline passed: less than half of the time left.
    order = addCardOrder();
    common::card::CardChargeStart late = start(std::chrono::milliseconds(400));
    ASSERT_EQ(late.record.outcome, common::card::CardRecording::Stored);
    waitForDeadlines(order);
    EXPECT_FALSE(common::card::confirmCardChargeSending(late.charge, std::chrono::milliseconds(400)).go);
    ASSERT_EQ(common::card::endCardChargeNotSent(late.charge.id).outcome, common::card::CardRecording::Stored);

    // Its hold lost: on PostgreSQL its session ended at the server, on SQLite let go of.
    common::card::CardChargeStart lost = start(timeout);
    ASSERT_EQ(lost.record.outcome, common::card::CardRecording::Stored);
    const QString lock = common::card::cardChargeHoldLock(lost.charge.id);
    if (engine() == data::Engine::PostgreSQL) {
        data::Connection& c = data::MainConnection();
        const QString holds = QStringLiteral(
            "FROM pg_locks WHERE locktype = 'advisory' AND objsubid = 1 AND granted AND pid <> pg_backend_pid() AND database = "
            "(SELECT oid FROM pg_database WHERE datname = current_database())");
        ASSERT_TRUE(c.scalar(QStringLiteral("SELECT pg_terminate_backend(pid) ") + holds).toBool());
    } else {
        data::ReleaseProcessLock(lock);
    }
    waitUntilLetGo(lock);
    const common::card::CardSending unheld = common::card::confirmCardChargeSending(lost.charge, timeout);
    EXPECT_FALSE(unheld.go);
    EXPECT_TRUE(unheld.why.contains(QStringLiteral("no longer holds the charge"))) << unheld.why.toStdString();
    lost.hold.reset();
}

// Two users settle one charge at once: the second, asked while the first settles, is told that
// the charge was settled meanwhile, by whom and when, never that its sender can still finish it.
TEST_P(CardChargeDecisionTest, TheSecondOfTwoSettlingIsToldItWasSettledMeanwhile) {
    const int order = addCardOrder();
    const QString id = addChargeUnderWay(order, 50, kOther);
    auto w = openFromDesk(order);
    ASSERT_NE(w, nullptr);
    // The first user's settling has begun and asked whether the charge is held.
    std::unique_ptr<data::Connection> first = db().otherConnection();
    auto settling = std::make_unique<data::Transaction>(*first);
    ASSERT_FALSE(first->dialect().processLockHeld(*first, common::card::cardChargeHoldLock(id)));
    prompter().reset();
    prompter().whileAsked([&] {
        first->exec(QStringLiteral("UPDATE \"CardCharges\" SET \"State\" = 'X', \"EndedBy\" = 'ANN', \"Ended\" = ? WHERE "
                                   "\"ChargeId\" = ?"),
                    {QDateTime(QDate(2026, 3, 3), QTime(9, 30)), id});
        settling->commit();
    });
    prompter().answerNo();
    click(w, QStringLiteral("cmdSettle"));
    ASSERT_EQ(prompter().messages().size(), 1);
    EXPECT_TRUE(prompter().messages().first().contains(
        QStringLiteral("The charge is no longer under way: it was settled as not charged by ANN on 03/03/2026 9:30:00 AM meanwhile.")))
        << prompter().messages().first().toStdString();
    EXPECT_EQ(chargeStates(order), QStringLiteral("X"));
}

// An approval that an older build wrote straight into a charge already settled as not charged
// (its row names the charge; nothing marks it late) is told in the card window as a late
// approval, with a word that the notice is now marked seen; a window opened afterwards does not
// tell it again.
TEST_P(CardChargeDecisionTest, AnOlderBuildsApprovalOfASettledChargeIsToldOnce) {
    const int order = addCardOrder();
    const QString id = addChargeUnderWay(order, 50, kOther);
    ASSERT_EQ(common::card::settleCardCharge(id, false, QString()).outcome, common::card::CardRecording::Stored);
    const CustomerKey k = billingCustomer();
    data::MainConnection().insert(QStringLiteral("CreditCardTransactions"),
                                  {{QStringLiteral("OrderId"), order},
                                   {QStringLiteral("ShipSeqNo"), 2},
                                   {QStringLiteral("TransDate"), QDateTime::currentDateTime()},
                                   {QStringLiteral("CustomerId"), k.customerId},
                                   {QStringLiteral("Division"), k.division},
                                   {QStringLiteral("Department"), k.department},
                                   {QStringLiteral("Amount"), QVariant::fromValue(Money::fromDouble(50))},
                                   {QStringLiteral("PNRef"), QStringLiteral("VOLD")},
                                   {QStringLiteral("Result"), QStringLiteral("0")},
                                   {QStringLiteral("ChargeId"), id}});
    auto w = openFromDesk(order);
    ASSERT_NE(w, nullptr);
    const QLabel* late = child<QLabel>(w, QStringLiteral("lblLateApprovals"));
    EXPECT_TRUE(late->isVisibleTo(w.get()));
    EXPECT_TRUE(
        late->text().contains(QStringLiteral("(the gateway's reference VOLD) came after its charge had been settled as not charged")))
        << late->text().toStdString();
    EXPECT_TRUE(late->text().contains(QStringLiteral("this notice is marked as seen"))) << late->text().toStdString();
    closeWindows();
    w = openFromDesk(order);
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(child<QLabel>(w, QStringLiteral("lblLateApprovals"))->isVisibleTo(w.get()));
}

// Tab walks the buttons as they stand (Settle, Charge, Close), Enter presses the one that has
// the focus, and each has a letter of its own that Alt presses.
TEST_P(CardChargeDecisionTest, TheButtonsTakeTabInTheirOrderEnterAndTheirLetters) {
    const int order = addCardOrder();
    addChargeUnderWay(order, 50, kOther);
    auto w = openFromDesk(order);
    ASSERT_NE(w, nullptr);
    QSet<QChar> letters;
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("&([^&])")).match(b->text());
        if (!m.hasMatch()) continue;
        EXPECT_FALSE(letters.contains(m.captured(1).at(0).toUpper())) << b->text().toStdString();
        letters.insert(m.captured(1).at(0).toUpper());
    }
    EXPECT_EQ(letters, (QSet<QChar>{QLatin1Char('S'), QLatin1Char('C'), QLatin1Char('L')}));

    child<QWidget>(w, QStringLiteral("cboPackShipNum"))->setFocus();
    QStringList walked;
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walked << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
    }
    EXPECT_EQ(walked, (QStringList{QStringLiteral("cmdSettle"), QStringLiteral("cmdCharge"), QStringLiteral("cmdClose")}));

    // Enter on the focused Settle asks its question; Enter in a box presses nothing.
    prompter().reset();
    prompter().answerCancel();
    child<QWidget>(w, QStringLiteral("cmdSettle"))->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(prompter().questions().size(), 1);
    const int sent = peer().requests().size();
    child<QWidget>(w, QStringLiteral("txtChargeAmount"))->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(prompter().messages().isEmpty());

    // Alt and the letter: Settle asks, Charge charges the rest, Close closes.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    QWidget* box = child<QWidget>(w, QStringLiteral("tgCreditCardTrans"));
    const auto alt = [box](Qt::Key key) {
        box->setFocus();
        QTest::keyClick(box, key, Qt::AltModifier);
        settle();
    };
    prompter().answerCancel();
    alt(Qt::Key_S);
    EXPECT_EQ(prompter().questions().size(), 2);
    peer().answer({200, QStringLiteral("RESULT=0&PNREF=AK&RESPMSG=Approved"), 0, false});
    alt(Qt::Key_C);
    EXPECT_EQ(peer().requests().size(), sent + 1);
    EXPECT_EQ(chargeStates(order), QStringLiteral("U A"));
    alt(Qt::Key_L);
    EXPECT_EQ(ui::WindowRegistry::find(billing::kCreditCardTransWindow), nullptr);
}

// Alt and a button's letter from a text box presses that button, as from anywhere else in the
// window, and types nothing into the box: Settle asks, Charge sends the amount typed, Close
// closes.
TEST_P(CardChargeDecisionTest, AltAndALetterFromATextBoxPressesItsButtonAndTypesNothing) {
    const struct {
        Qt::Key key;
        const char* box;
    } letters[] = {{Qt::Key_S, "txtBillToName"}, {Qt::Key_C, "txtChargeAmount"}, {Qt::Key_L, "txtCreditCard"}};
    for (const auto& letter : letters) {
        SCOPED_TRACE(letter.box);
        const int order = addCardOrder();
        addChargeUnderWay(order, 50, kOther.left(35) + QChar(char(letter.key)));
        auto w = openFromDesk(order);
        ASSERT_NE(w, nullptr);
        chooseShipment(w, 1);
        typeInto(w, QStringLiteral("txtChargeAmount"), QStringLiteral("$77.50"));
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        auto* box = child<QLineEdit>(w, QString::fromLatin1(letter.box));
        const QString before = box->text();
        box->setFocus();
        prompter().reset();
        if (letter.key == Qt::Key_S) prompter().answerCancel();
        peer().answer({200, QStringLiteral("RESULT=0&PNREF=AL&RESPMSG=Approved"), 0, false});
        const int sent = peer().requests().size();
        QTest::keyClick(box, letter.key, Qt::AltModifier);
        // Charge puts what is left after it into its box.
        EXPECT_EQ(box->text(), letter.key == Qt::Key_C ? QStringLiteral("$22.50") : before);
        settle();
        EXPECT_EQ(prompter().questions().size(), letter.key == Qt::Key_S ? 1 : 0);
        EXPECT_EQ(peer().requests().size(), sent + (letter.key == Qt::Key_C ? 1 : 0));
        if (letter.key == Qt::Key_C) EXPECT_TRUE(peer().requests().last().body.contains("&AMT[5]=77.50&"));
        EXPECT_EQ(chargeStates(order), letter.key == Qt::Key_C ? QStringLiteral("U A") : QStringLiteral("U"));
        EXPECT_EQ(ui::WindowRegistry::find(billing::kCreditCardTransWindow) == nullptr, letter.key == Qt::Key_L);
        closeWindows();
    }
}

// Alt and the letter of a greyed button (Settle, with no charge under way) from a text box
// types nothing into the box and does nothing else.
TEST_P(CardChargeDecisionTest, AltAndAGreyedButtonsLetterFromATextBoxTypesNothing) {
    const int order = addCardOrder();
    auto w = openFromDesk(order);
    ASSERT_NE(w, nullptr);
    auto* settleButton = child<QAbstractButton>(w, QStringLiteral("cmdSettle"));
    ASSERT_TRUE(settleButton->isVisible());
    ASSERT_FALSE(settleButton->isEnabled());
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    const int sent = peer().requests().size();
    for (const char* name : {"txtChargeAmount", "txtBillToName"}) {
        SCOPED_TRACE(name);
        auto* box = child<QLineEdit>(w, QString::fromLatin1(name));
        const QString before = box->text();
        box->setFocus();
        prompter().reset();
        QTest::keyClick(box, Qt::Key_S, Qt::AltModifier);
        settle();
        EXPECT_EQ(box->text(), before);
        EXPECT_TRUE(prompter().questions().isEmpty());
        EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().messages().join('|').toStdString();
    }
    EXPECT_EQ(peer().requests().size(), sent);
    EXPECT_EQ(chargeStates(order), QString());
}

TESSARY_ENGINES(CardChargeDecisionTest);

}  // namespace
