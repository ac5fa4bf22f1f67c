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
#include "platform/data/FileLocks.h"
#include "platform/types/MoneyValue.h"
#include "platform/ui/WindowRegistry.h"
#include "support/Drive.h"
#include "support/ScriptedPrompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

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
        EXPECT_TRUE(peer().requests().last().body.contains("AMT[2]=20"));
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

// A charge whose workstation still holds it (it waits for the gateway, or keeps its approval to
// record) cannot be settled: Settle says which workstation started it and when, and asks
// nothing; the charge stays under way. Once that holder is gone (its process ended: on
// PostgreSQL its session, on SQLite the process holding the lock file beside the database),
// the charge is settled at once.
TEST_P(CardChargeDecisionTest, AChargeItsWorkstationStillHoldsIsNotSettled) {
    const int order = addCardOrder();
    const QString id = addChargeUnderWay(order, 50, kOther);
    const QString lock = common::card::cardChargeHoldLock(id);
    std::unique_ptr<data::Connection> session;
    QProcess holder;
    if (engine() == data::Engine::PostgreSQL) {
        session = db().otherConnection();
        ASSERT_TRUE(session->dialect().takeProcessLock(*session, lock));
    } else {
        // Another program holds the lock file beside the database, as a workstation that sends
        // the charge does.
        const QString file = data::filelocks::lockFilePath(data::MainConnection().spec().database, lock);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
        holder.setProcessChannelMode(QProcess::MergedChannels);
        // One process, which holds the lock for as long as it runs.
        holder.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("exec 9>\"$0\" && flock -n 9 && echo held && exec sleep 60"), file});
        ASSERT_TRUE(holder.waitForReadyRead(10000));
        ASSERT_EQ(holder.readAll().trimmed(), QByteArray("held"));
    }
    const QString told = QStringLiteral(
        "workstation PACK-2 started it on 03/02/2026 2:05:09 PM and can still finish it: its outcome will be recorded when it "
        "arrives.");

    auto w = openFromDesk(order);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(child<QAbstractButton>(w, QStringLiteral("cmdSettle"))->isEnabled());
    prompter().reset();
    click(w, QStringLiteral("cmdSettle"));
    EXPECT_TRUE(prompter().questions().isEmpty());
    ASSERT_EQ(prompter().messages().size(), 1);
    EXPECT_TRUE(prompter().messages().first().contains(told)) << prompter().messages().first().toStdString();
    // Asked under the order's lock, whatever the window showed.
    const common::card::CardRecord refused = common::card::settleCardCharge(id, false, QString());
    EXPECT_EQ(refused.outcome, common::card::CardRecording::Failed);
    EXPECT_TRUE(refused.error.contains(told)) << refused.error.toStdString();
    EXPECT_EQ(chargeStates(order), QStringLiteral("U"));

    if (session) {
        session.reset();
    } else {
        holder.kill();
        ASSERT_TRUE(holder.waitForFinished(10000));
    }
    prompter().reset();
    prompter().answerNo();
    click(w, QStringLiteral("cmdSettle"));
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().messages().join('|').toStdString();
    EXPECT_EQ(chargeStates(order), QStringLiteral("X"));
    EXPECT_EQ(text(w, "txtChargeAmount"), QStringLiteral("$150.00"));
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
        if (letter.key == Qt::Key_C) EXPECT_TRUE(peer().requests().last().body.contains("&AMT[4]=77.5&"));
        EXPECT_EQ(chargeStates(order), letter.key == Qt::Key_C ? QStringLiteral("U A") : QStringLiteral("U"));
        EXPECT_EQ(ui::WindowRegistry::find(billing::kCreditCardTransWindow) == nullptr, letter.key == Qt::Key_L);
        closeWindows();
    }
}

TESSARY_ENGINES(CardChargeDecisionTest);

}  // namespace
