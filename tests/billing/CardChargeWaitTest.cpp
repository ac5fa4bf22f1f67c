// The card window while a charge waits for its gateway: it says that it waits and for how long
// at most, a click on Charge, an Alt+C or typing given meanwhile (delivered at once, or queued
// until the wait ends) sends nothing, a close asked meanwhile waits for the outcome to be
// recorded, nothing else of the program starts meanwhile, and a decline says that the card was
// declined, with the gateway's words.

#include "CardWindowFixture.h"

#include "billing/CreditCardTrans.h"
#include "common/card/CardApprovals.h"
#include "orders/desk/OrderDesk.h"
#include "platform/controls/BoundInputs.h"
#include "platform/controls/DataControl.h"
#include "platform/data/Connection.h"
#include "platform/data/Connections.h"
#include "platform/data/FaultHook.h"
#include "platform/types/MoneyValue.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/MainMenu.h"
#include "support/Drive.h"
#include "support/ScriptedPrompter.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <chrono>
#include <functional>

using namespace billingtest;
using namespace testsupport;

namespace {

class CardChargeWaitTest : public CardWindowFixture {
protected:
    // The desk the card window was opened from, its start date holding no date: a search it runs
    // there says that the date is not valid.
    QWidget* deskWithNoStartDate() {
        QWidget* desk = ui::WindowRegistry::find(orders::desk::kOrderMaintWindow);
        if (desk) typeInto(desk, QStringLiteral("txtStartDate"), QStringLiteral("13/45/2026"));
        return desk;
    }
    static QLabel* chargedLabel(QWidget* w) { return child<QLabel>(w, QStringLiteral("lblChargedMessage")); }
    // What the label says once a close is asked while the charge waits: that the window waits,
    // that the program stays open, and that the window closes once the outcome is recorded.
    static testing::AssertionResult saysItClosesOnceRecorded(const QString& label) {
        if (label.startsWith(QStringLiteral("WAITING FOR THE CARD GATEWAY: AT MOST ")) &&
            label.contains(QLatin1Char('\n') + billing::kProgramStaysMessage + QLatin1Char('\n')) &&
            label.endsWith(QLatin1Char('\n') + billing::kClosesAfterMessage))
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << label.toStdString();
    }
};

// $20.00 typed of $150.00: while the gateway holds the request the window says that it waits,
// at most the gateway's time-out of 10 seconds, with every input and button greyed,
// and holds nothing of the database that another workstation waits for.
// A click on Charge, Alt+C and typing given then, and a click and Alt+C still queued when the
// answer has come, send nothing: one request of $20.00 reaches the gateway, and the $130.00 the window puts into
// Process Amt afterwards is sent by no press the clerk did not give after it was shown.
TEST_P(CardChargeWaitTest, APressGivenWhileAChargeWaitsSendsNothing) {
    signIn({QStringLiteral("CCProcessing"), QStringLiteral("PCard")});
    configure(common::card::kPayflow, 10);
    const int order = addCardOrder();
    auto w = openFromDesk(order);
    ASSERT_NE(w, nullptr);
    chooseShipment(w, 1);
    typeInto(w, QStringLiteral("txtChargeAmount"), QStringLiteral("$20.00"));
    peer().answer({200, QStringLiteral("RESULT=0&PNREF=W1&RESPMSG=Approved"), 0, false});
    const qsizetype sent = peer().requests().size();
    prompter().reset();
    auto* charge = child<QPushButton>(w, QStringLiteral("cmdCharge"));
    auto* amount = child<QLineEdit>(w, QStringLiteral("txtChargeAmount"));
    QString waiting;
    QStringList live;
    chargeHeld(
        w,
        [&] {
            waiting = chargedLabel(w)->text();
            for (const char* name : {"cmdCharge", "cmdSettle", "cmdClose", "txtChargeAmount", "txtCreditCard", "txtMonth", "txtYear",
                                     "txtBillToAddr1", "txtBillToPostal", "cboPackShipNum"})
                if (child<QWidget>(w, QString::fromLatin1(name))->isEnabled()) live << QString::fromLatin1(name);
            QTest::mouseClick(charge, Qt::LeftButton);
            QTest::keyClick(w, Qt::Key_C, Qt::AltModifier);
            QTest::keyClicks(amount, QStringLiteral("5"));
            // Nothing of the charge holds the database meanwhile: another workstation writes the order.
            EXPECT_FALSE(data::MainTransactionOpen());
            other_ = db().otherConnection();
            EXPECT_NO_THROW(
                other_->exec(QStringLiteral("UPDATE \"Order Header\" SET \"BillToPhone\" = '555' WHERE \"OrderId\" = ?"), {order}));
        },
        [&] {
            QCoreApplication::postEvent(charge, new QMouseEvent(QEvent::MouseButtonPress, QPointF(5, 5), charge->mapToGlobal(QPointF(5, 5)),
                                                                Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
            QCoreApplication::postEvent(
                charge, new QMouseEvent(QEvent::MouseButtonRelease, QPointF(5, 5), charge->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                                        Qt::NoButton, Qt::NoModifier));
            QCoreApplication::postEvent(amount, new QKeyEvent(QEvent::KeyPress, Qt::Key_C, Qt::AltModifier, QStringLiteral("c")));
        });
    settle();

    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^WAITING FOR THE CARD GATEWAY: AT MOST (\\d+) SECONDS MORE$")).match(waiting);
    EXPECT_TRUE(m.hasMatch()) << waiting.toStdString();
    EXPECT_GT(m.captured(1).toInt(), 0);
    EXPECT_LE(m.captured(1).toInt(), 10);
    EXPECT_EQ(live, QStringList()) << "not greyed while the charge waits";

    const auto requests = peer().requests();
    ASSERT_EQ(requests.size(), sent + 1);
    EXPECT_TRUE(requests.last().body.contains("&AMT[5]=20.00&")) << requests.last().body.constData();
    EXPECT_EQ(approvedRows(order), QStringLiteral("20.00 W1"));
    EXPECT_EQ(chargeStates(order), QStringLiteral("A"));
    EXPECT_EQ(prompter().messages(), QStringList());
    EXPECT_EQ(chargedLabel(w)->text(), billing::kChargedMessage);
    EXPECT_EQ(text(w, "txtCharged"), QStringLiteral("$20.00"));
    EXPECT_EQ(text(w, "txtChargeAmount"), QStringLiteral("$130.00"));
    EXPECT_TRUE(charge->isEnabled());
    EXPECT_TRUE(amount->isEnabled());

    // A press given now, after the window has shown the rest, charges it.
    peer().answer({200, QStringLiteral("RESULT=0&PNREF=W2&RESPMSG=Approved"), 0, false});
    click(w, QStringLiteral("cmdCharge"));
    ASSERT_EQ(peer().requests().size(), sent + 2);
    EXPECT_TRUE(peer().requests().last().body.contains("&AMT[6]=130.00&")) << peer().requests().last().body.constData();
    EXPECT_EQ(text(w, "txtCharged"), QStringLiteral("$150.00"));
}

// A close asked while the charge waits keeps the window open, says why on its label, and is
// carried out once the approval is recorded: its row stored, its charge ended, nothing kept on
// this workstation. The main window asked to close meanwhile stays open, and the label says so.
TEST_P(CardChargeWaitTest, AWindowClosedWhileAChargeWaitsClosesOnceItsOutcomeIsRecorded) {
    signIn({QStringLiteral("CCProcessing"), QStringLiteral("PCard")});
    configure(common::card::kPayflow, 10);
    shell::MainMenu main;
    main.show();
    int order = 0;
    auto w = openOrderToCharge(order, QStringLiteral("W3"));
    ASSERT_NE(w, nullptr);
    prompter().reset();
    bool closed = true;
    QString said;
    chargeHeld(w, [&] {
        main.windowHandle()->close();
        closed = w->close();
        said = chargedLabel(w)->text();
    });
    EXPECT_TRUE(main.isVisible());
    EXPECT_FALSE(closed);
    EXPECT_TRUE(saysItClosesOnceRecorded(said));
    settle();
    EXPECT_TRUE(w.closed());
    EXPECT_EQ(prompter().messages(), QStringList());
    EXPECT_EQ(approvedRows(order), QStringLiteral("100.00  (no charge), 50.00 W3"));
    EXPECT_EQ(chargeStates(order), QStringLiteral("A"));
    EXPECT_FALSE(QFile::exists(common::card::cardApprovalsPath()));
}

// Another window made active while a charge waits does its activation work only once the charge
// has ended: the desk, its start date no date, neither reads its list again nor says that the
// date is not valid until the charge's outcome is recorded and shown. The round that records
// kept approvals, falling due meanwhile, runs after the charge too.
TEST_P(CardChargeWaitTest, AnotherWindowsActivationAndTheKeptApprovalsRoundWaitUntilTheChargeHasEnded) {
    signIn({QStringLiteral("CCProcessing"), QStringLiteral("PCard")});
    configure(common::card::kPayflow, 10);
    int order = 0;
    auto w = openOrderToCharge(order, QStringLiteral("W6"));
    ASSERT_NE(w, nullptr);
    QWidget* desk = deskWithNoStartDate();
    ASSERT_NE(desk, nullptr);
    // Another order's charge, its approval kept on this workstation for the round to record.
    const int other = addCardOrder();
    common::card::CardTransaction kept = approval(other, 2, 12.25, QStringLiteral("K6"));
    kept.chargeId = addChargeUnderWay(other, 12.25, QStringLiteral("6c1f3a40-0000-4000-8000-0000000000a6"));
    const QString otherBefore = approvedRows(other);
    QObject rounds;
    common::card::recordKeptCardApprovalsEvery(&rounds, std::chrono::milliseconds(20));
    prompter().reset();
    QStringList saidMeanwhile;
    QString otherMeanwhile;
    QStringList saidWhenRecorded{QStringLiteral("not recorded")};
    QString recorded;
    chargeHeld(
        w,
        [&] {
            desk->activateWindow();
            QApplication::setActiveWindow(desk);
            EXPECT_EQ(common::card::keepCardApproval(
                          kept, {kept.chargeId, common::card::cardDatabaseIdentity(), common::card::cardDatabaseName()}),
                      QString());
            QTest::qWait(200);
            saidMeanwhile = prompter().messages();
            otherMeanwhile = approvedRows(other);
        },
        [&] {
            saidWhenRecorded = prompter().messages();
            recorded = approvedRows(order);
        });
    EXPECT_EQ(saidMeanwhile, QStringList());
    EXPECT_EQ(otherMeanwhile, otherBefore);
    // The outcome is recorded and shown before the desk says anything.
    EXPECT_EQ(saidWhenRecorded, QStringList());
    EXPECT_EQ(recorded, QStringLiteral("100.00  (no charge), 50.00 W6"));
    EXPECT_EQ(chargedLabel(w)->text(), billing::kChargedMessage);

    settle();
    // Once the charge has ended, the desk's activation and the round run.
    QTest::qWaitFor([&] { return !prompter().messages().isEmpty() && approvedRows(other) != otherBefore; }, 5000);
    EXPECT_EQ(prompter().messages(), QStringList{QStringLiteral("Start date is not valid.")});
    EXPECT_EQ(approvedRows(other), QStringLiteral("12.25 K6"));
}

// While a charge waits, a click given to another window reaches nothing, then or later, and a
// close given to the windows is answered: the card window says that it closes once the outcome
// is recorded, and does; the program says that it cannot close while the charge waits, and
// stays open.
TEST_P(CardChargeWaitTest, AClickWhileAChargeWaitsReachesNothingAndACloseIsAnswered) {
    signIn({QStringLiteral("CCProcessing"), QStringLiteral("PCard")});
    configure(common::card::kPayflow, 10);
    shell::MainMenu main;
    main.show();
    int order = 0;
    auto w = openOrderToCharge(order, QStringLiteral("W7"));
    ASSERT_NE(w, nullptr);
    QWidget* desk = deskWithNoStartDate();
    ASSERT_NE(desk, nullptr);
    prompter().reset();
    QStringList saidMeanwhile;
    QString label;
    chargeHeld(w, [&] {
        QTest::mouseClick(child<QPushButton>(desk, QStringLiteral("cmdFilter")), Qt::LeftButton);
        main.windowHandle()->close();
        w->windowHandle()->close();
        saidMeanwhile = prompter().messages();
        label = chargedLabel(w)->text();
    });
    EXPECT_EQ(saidMeanwhile, QStringList());
    EXPECT_TRUE(saysItClosesOnceRecorded(label));
    settle();
    EXPECT_TRUE(w.closed());
    EXPECT_TRUE(main.isVisible());
    EXPECT_EQ(prompter().messages(), QStringList());
    EXPECT_EQ(approvedRows(order), QStringLiteral("100.00  (no charge), 50.00 W7"));
    EXPECT_EQ(chargeStates(order), QStringLiteral("A"));
}

// What the clerk had been told when the window went: the messages shown before it was hidden.
class SaidWhenClosed : public QObject {
public:
    explicit SaidWhenClosed(QWidget* w) { w->installEventFilter(this); }
    QStringList said{QStringLiteral("not closed")};

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Hide) said = prompter().messages();
        return false;
    }
};

// A close asked while the charge waits for a gateway that then declines, or gives no result, or
// asked once the answer is in, while it is recorded (the close waits in the queue, as a click on
// the title bar given then does): a box names the order, the charge and the outcome (with what
// more there is to say of it), the only box shown, and only then the window closes. Nothing
// counts as charged for the decline; the unknown outcome stays under way.
TEST_P(CardChargeWaitTest, AnOutcomeOtherThanAnApprovalAfterACloseIsToldBeforeTheWindowCloses) {
    signIn({QStringLiteral("CCProcessing"), QStringLiteral("PCard")});
    configure(common::card::kPayflow, 10);
    const struct {
        const char* reply;
        const char* outcome;  // after "Order <n>, the charge of $50.00 for ship sequence 2: "
        const char* more;     // what follows it, before the close
        const char* states;
    } cases[] = {
        {"RESULT=12&PNREF=D3&RESPMSG=Insufficient funds", "THE CARD WAS DECLINED: Insufficient funds", "", "D"},
        {"RESPMSG=Busy", "OUTCOME UNKNOWN",
         "\n\nNo result came from the card gateway (its answer held no result code). Whether the card was charged is unknown: "
         "check the transaction at the gateway before charging again.",
         "U"},
    };
    data::Connection& main = data::MainConnection();
    for (const bool whileRecorded : {false, true})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.reply) + (whileRecorded ? ", closed while recorded" : ", closed while waiting"));
            int order = 0;
            auto w = openOrderToCharge(order, QString());
            ASSERT_NE(w, nullptr);
            peer().answer({200, QString::fromLatin1(c.reply), 0, false});
            SaidWhenClosed closing(w);
            prompter().reset();
            bool asked = false;
            chargeHeld(w, [&] {
                if (!whileRecorded) {
                    EXPECT_FALSE(w->close());
                    asked = true;
                    return;
                }
                // The first statement after the answer is in: the window is closed then.
                data::watchStatements(main, [&](const QString&) {
                    data::watchStatements(main, nullptr);
                    asked = true;
                    QMetaObject::invokeMethod(
                        qApp, [&] { w->windowHandle()->close(); }, Qt::QueuedConnection);
                });
            });
            data::watchStatements(main, nullptr);
            settle();
            EXPECT_TRUE(asked);
            EXPECT_TRUE(w.closed());
            ASSERT_EQ(closing.said.size(), 1) << closing.said.join('|').toStdString();
            const QString said = closing.said.first();
            EXPECT_TRUE(said.startsWith(QStringLiteral("Order %1, the charge of $50.00 for ship sequence 2: %2%3")
                                            .arg(order)
                                            .arg(QString::fromLatin1(c.outcome), QString::fromLatin1(c.more))))
                << said.toStdString();
            EXPECT_TRUE(said.endsWith(QStringLiteral("\n\nThe card window closes now, as was asked while the charge waited.")))
                << said.toStdString();
            EXPECT_EQ(prompter().messages(), closing.said);
            EXPECT_EQ(chargeStates(order), QString::fromLatin1(c.states));
            EXPECT_EQ(approvedRows(order), QStringLiteral("100.00  (no charge)"));
        }
}

// While a charge waits, the focus moved into another window's number box, holding "12b", and
// out again runs none of the box's handling (it would say that "12b" is not a number); a click
// on the desk's Filter queued while the answer is recorded runs no search inside the charge
// (its start date would be said not to be valid), nor after it.
TEST_P(CardChargeWaitTest, AFocusMoveOrAClickQueuedForAnotherWindowRunsNothingInsideTheCharge) {
    signIn({QStringLiteral("CCProcessing"), QStringLiteral("PCard")});
    configure(common::card::kPayflow, 10);
    int order = 0;
    auto w = openOrderToCharge(order, QStringLiteral("W8"));
    ASSERT_NE(w, nullptr);
    QWidget* desk = deskWithNoStartDate();
    ASSERT_NE(desk, nullptr);
    QWidget other;
    other.setObjectName(QStringLiteral("Copies"));
    auto* copies = new controls::NumberInput(&other);
    copies->setNumberType(data::ColType::Int16);
    other.show();
    copies->setFocus();
    copies->setText(QStringLiteral("12b"));
    w->activateWindow();
    QApplication::setActiveWindow(w);
    settle();
    prompter().reset();
    QStringList saidMeanwhile{QStringLiteral("not asked")};
    auto* filter = child<QPushButton>(desk, QStringLiteral("cmdFilter"));
    chargeHeld(
        w,
        [&] {
            other.activateWindow();
            QApplication::setActiveWindow(&other);
            w->activateWindow();
            QApplication::setActiveWindow(w);
            saidMeanwhile = prompter().messages();
        },
        [&] {
            const QPointF at(5, 5);
            QCoreApplication::postEvent(filter, new QMouseEvent(QEvent::MouseButtonPress, at, filter->mapToGlobal(at), Qt::LeftButton,
                                                                Qt::LeftButton, Qt::NoModifier));
            QCoreApplication::postEvent(filter, new QMouseEvent(QEvent::MouseButtonRelease, at, filter->mapToGlobal(at), Qt::LeftButton,
                                                                Qt::NoButton, Qt::NoModifier));
        });
    EXPECT_EQ(saidMeanwhile.join('|').toStdString(), "");
    EXPECT_EQ(prompter().messages().join('|').toStdString(), "");
    settle();
    EXPECT_EQ(prompter().messages().join('|').toStdString(), "");
    EXPECT_EQ(copies->text(), QStringLiteral("12b"));
    EXPECT_EQ(approvedRows(order), QStringLiteral("100.00  (no charge), 50.00 W8"));
    EXPECT_EQ(chargedLabel(w)->text(), billing::kChargedMessage);
}

// Another window's keys while a charge runs: the plain window's QShortcut (F7) and its QAction's
// shortcut (Ctrl+J), the window made active, pressed while the gateway holds the request and
// again while the answer is recorded (given once the outcome is shown, as queued input is), run
// neither handler, then or after the charge. Pressed once the charge has ended, each runs.
TEST_P(CardChargeWaitTest, AnotherWindowsShortcutsPressedWhileAChargeRunsRunNothing) {
    signIn({QStringLiteral("CCProcessing"), QStringLiteral("PCard")});
    configure(common::card::kPayflow, 10);
    int order = 0;
    auto w = openOrderToCharge(order, QStringLiteral("W9"));
    ASSERT_NE(w, nullptr);
    QWidget other;
    other.setObjectName(QStringLiteral("Keys"));
    QStringList ran;
    auto* shortcut = new QShortcut(QKeySequence(Qt::Key_F7), &other);
    QObject::connect(shortcut, &QShortcut::activated, [&] { ran << QStringLiteral("F7"); });
    auto* action = new QAction(QStringLiteral("Act"), &other);
    action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_J));
    other.addAction(action);
    QObject::connect(action, &QAction::triggered, [&] { ran << QStringLiteral("Ctrl+J"); });
    other.show();
    w->activateWindow();
    QApplication::setActiveWindow(w);
    settle();
    const auto press = [&] {
        other.activateWindow();
        QApplication::setActiveWindow(&other);
        QTest::keyClick(&other, Qt::Key_F7);
        QTest::keyClick(&other, Qt::Key_J, Qt::ControlModifier);
    };
    prompter().reset();
    data::Connection& main = data::MainConnection();
    bool whileRecorded = false;
    QStringList ranInCharge{QStringLiteral("not pressed")};
    chargeHeld(w, [&] {
        press();
        data::watchStatements(main, [&](const QString&) {
            data::watchStatements(main, nullptr);
            whileRecorded = true;
            QMetaObject::invokeMethod(qApp, press, Qt::QueuedConnection);
        });
    });
    data::watchStatements(main, nullptr);
    ranInCharge = ran;
    settle();
    EXPECT_TRUE(whileRecorded);
    EXPECT_EQ(ranInCharge, QStringList());
    EXPECT_EQ(ran, QStringList());
    EXPECT_EQ(prompter().messages(), QStringList());
    EXPECT_EQ(approvedRows(order), QStringLiteral("100.00  (no charge), 50.00 W9"));
    EXPECT_EQ(chargedLabel(w)->text(), billing::kChargedMessage);

    press();
    EXPECT_EQ(ran, (QStringList{QStringLiteral("F7"), QStringLiteral("Ctrl+J")}));
}

// A decline says that the card was declined, with the gateway's message, or its result code
// when it sent none; nothing counts as charged and Charge is offered again.
TEST_P(CardChargeWaitTest, ADeclineSaysTheCardWasDeclinedWithTheGatewaysWords) {
    signIn({QStringLiteral("CCProcessing"), QStringLiteral("PCard")});
    configure(common::card::kPayflow);
    const struct {
        const char* reply;
        const char* said;
    } cases[] = {
        {"RESULT=12&PNREF=D1&RESPMSG=Insufficient funds", "THE CARD WAS DECLINED: Insufficient funds"},
        {"RESULT=23&PNREF=D2", "THE CARD WAS DECLINED: result 23"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        int order = 0;
        auto w = openOrderToCharge(order, QString());
        ASSERT_NE(w, nullptr);
        peer().answer({200, QString::fromLatin1(c.reply), 0, false});
        click(w, QStringLiteral("cmdCharge"));
        EXPECT_EQ(chargedLabel(w)->text(), QString::fromLatin1(c.said));
        EXPECT_EQ(text(w, "txtCharged"), QStringLiteral("$100.00"));
        EXPECT_EQ(text(w, "txtChargeAmount"), QStringLiteral("$50.00"));
        EXPECT_TRUE(child<QPushButton>(w, QStringLiteral("cmdCharge"))->isEnabled());
        closeWindows();
    }
}

// The click that makes the window active again goes down on Charge before the window has read
// the order anew: the total another workstation raised meanwhile puts a new rest into Process
// Amt, and that click sends nothing. The next press, given after the rest is shown, sends it.
TEST_P(CardChargeWaitTest, AClickThatWentDownBeforeTheWindowPutANewAmountSendsNothing) {
    signIn({QStringLiteral("CCProcessing"), QStringLiteral("PCard")});
    configure(common::card::kPayflow, 10);
    int order = 0;
    auto w = openOrderToCharge(order, QStringLiteral("W5"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(text(w, "txtChargeAmount"), QStringLiteral("$50.00"));
    QWidget* desk = ui::WindowRegistry::find(orders::desk::kOrderMaintWindow);
    ASSERT_NE(desk, nullptr);
    desk->activateWindow();
    QApplication::setActiveWindow(desk);
    settle();
    other_ = db().otherConnection();
    setCardOrderTotal(*other_, order, 170);
    prompter().reset();
    const qsizetype sent = peer().requests().size();
    auto* charge = child<QPushButton>(w, QStringLiteral("cmdCharge"));
    QTest::mousePress(charge, Qt::LeftButton);
    w->activateWindow();
    QApplication::setActiveWindow(w);
    settle();
    EXPECT_EQ(text(w, "txtChargeAmount"), QStringLiteral("$70.00"));
    QTest::mouseRelease(charge, Qt::LeftButton);
    settle();
    EXPECT_EQ(peer().requests().size(), sent);
    EXPECT_EQ(prompter().messages(), QStringList());
    EXPECT_EQ(approvedRows(order), QStringLiteral("100.00  (no charge)"));

    click(w, QStringLiteral("cmdCharge"));
    ASSERT_EQ(peer().requests().size(), sent + 1);
    EXPECT_TRUE(peer().requests().last().body.contains("&AMT[5]=70.00&")) << peer().requests().last().body.constData();
    EXPECT_EQ(text(w, "txtCharged"), QStringLiteral("$170.00"));
}

TESSARY_ENGINES(CardChargeWaitTest);

}  // namespace
