// The card sale window as a user meets it: opened by the order desk's CC button on the
// desk's current order, the boxes it fills, the amount to process, the ship sequence and
// charge checks, a charge approved, declined and timed out against the local gateway, and
// what a user without PCard sees and sends.

#include "CardWindowFixture.h"

#include "billing/CreditCardTrans.h"
#include "common/Session.h"
#include "common/card/CardApprovals.h"
#include "orders/desk/OrderDesk.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataGrid.h"
#include "platform/data/Connections.h"
#include "platform/data/Coordination.h"
#include "platform/data/FaultHook.h"
#include "platform/data/Transaction.h"
#include "platform/trace/Trace.h"
#include "platform/ui/WindowRegistry.h"
#include "support/Drive.h"
#include "support/ScriptedPrompter.h"
#include "support/TcpRelay.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <thread>

using namespace billingtest;
using namespace testsupport;

namespace {

class CardWindowTest : public CardWindowFixture {};

TEST_P(CardWindowTest, ChargesTheChosenShipmentAndListsIt) {
    signIn({QStringLiteral("CCProcessing"), QStringLiteral("PCard")});
    configure(common::card::kPayflow);
    const int order = addCardOrder();
    addCharge(order, 100, QStringLiteral("0"));
    addCharge(order, 30, QStringLiteral("12"));  // a decline charges nothing
    auto w = openFromDesk(order);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Credit Card Transactions"));
    EXPECT_EQ(text(w, "txtBillToName"), QStringLiteral("Ann Lee"));
    EXPECT_EQ(text(w, "txtBillToPO"), QStringLiteral("PO&1=O'Neil"));
    EXPECT_EQ(text(w, "txtCreditCard"), QStringLiteral("4111-1111-1111-1111"));
    EXPECT_EQ(text(w, "txtMonth"), QStringLiteral("5"));
    EXPECT_EQ(text(w, "txtYear"), QStringLiteral("2027"));
    EXPECT_EQ(text(w, "txtOrderTotal"), QStringLiteral("$150.00"));
    EXPECT_EQ(text(w, "txtCharged"), QStringLiteral("$100.00"));
    EXPECT_EQ(text(w, "txtChargeAmount"), QStringLiteral("$50.00"));
    auto* combo = child<QComboBox>(w, QStringLiteral("cboPackShipNum"));
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(1), QStringLiteral("VK%1-2").arg(order));

    // No ship sequence chosen: nothing is sent.
    combo->setCurrentIndex(-1);
    prompter().reset();
    const int sent = peer().requests().size();
    click(w, QStringLiteral("cmdCharge"));
    EXPECT_EQ(prompter().messages(), QStringList{billing::kNoShipSequenceMessage});
    EXPECT_EQ(peer().requests().size(), sent);

    peer().answer({200, QStringLiteral("RESULT=0&PNREF=V1&RESPMSG=Approved&AUTHCODE=777"), 0, false});
    chooseShipment(w, 1);
    typeInto(w, QStringLiteral("txtChargeAmount"), QStringLiteral("$12.50"));
    click(w, QStringLiteral("cmdCharge"));
    EXPECT_EQ(child<QLabel>(w, QStringLiteral("lblChargedMessage"))->text(), billing::kChargedMessage);
    const auto requests = peer().requests();
    ASSERT_EQ(requests.size(), sent + 1);
    const QByteArray body = requests.last().body;
    EXPECT_TRUE(body.contains("ACCT[19]=4111-1111-1111-1111&EXPDATE[4]=0527&AMT[5]=12.50&")) << body.constData();
    EXPECT_TRUE(body.contains(QStringLiteral("COMMENT1[%1]=%2-2&").arg(QString::number(order).size() + 2).arg(order).toUtf8()));
    EXPECT_EQ(requests.last().header(QStringLiteral("X-VPS-Request-ID")), QStringLiteral("%1-2").arg(order));
    auto* grid = child<controls::DataGrid>(w, QStringLiteral("tgCreditCardTrans"));
    EXPECT_EQ(grid->model()->rowCount(), 3);
    EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Ship Seq"));
    // The list shows amounts as money and results by what they mean, as the other grids do;
    // a result the gateway alone knows shows as it came.
    QStringList shown;
    for (int row = 0; row < 3; ++row)
        for (const char* field : {"Amount", "Outcome"})
            shown << grid->model()->index(row, grid->columnOf(QString::fromLatin1(field))).data().toString();
    EXPECT_EQ(shown.join(QLatin1Char(' ')).toStdString(), "$100.00 Approved $30.00 12 $12.50 Approved");

    // A decline says so, with the gateway's message, and is listed too; the window stays usable
    // after a time-out.
    peer().answer({200, QStringLiteral("RESULT=12&RESPMSG=Declined"), 0, false});
    click(w, QStringLiteral("cmdCharge"));
    EXPECT_EQ(child<QLabel>(w, QStringLiteral("lblChargedMessage"))->text(), billing::kDeclinedMessage.arg(QStringLiteral("Declined")));
    EXPECT_EQ(grid->model()->rowCount(), 4);
    // Enough left before the deadline to send it, the request's way set aside.
    common::card::setCardDeadlineMargin(std::chrono::seconds(3));
    configure(common::card::kPayflow, 2);
    reactivate(w);
    peer().answer({200, QStringLiteral("RESULT=0"), 5, false});
    prompter().reset();
    click(w, QStringLiteral("cmdCharge"));
    EXPECT_EQ(child<QLabel>(w, QStringLiteral("lblChargedMessage"))->text(), billing::kUnknownOutcomeMessage);
    ASSERT_EQ(prompter().messages().size(), 1);
    EXPECT_TRUE(prompter().messages().first().contains(QStringLiteral("check the transaction at the gateway before charging again")));
    EXPECT_TRUE(child<QPushButton>(w, QStringLiteral("cmdCharge"))->isEnabled());
    EXPECT_EQ(grid->model()->rowCount(), 4);
}

// An amount that is not whole cents, or no amount at all, is refused with a message and
// nothing goes to the gateway: 12.505 is never charged as 12.50.
TEST_P(CardWindowTest, AnAmountThatIsNotWholeCentsIsRefused) {
    signIn({QStringLiteral("CCProcessing"), QStringLiteral("PCard")});
    configure(common::card::kPayflow);
    const int order = addCardOrder();
    auto w = openFromDesk(order);
    ASSERT_NE(w, nullptr);
    chooseShipment(w, 1);
    const int sent = peer().requests().size();
    for (const char* typed : {"12.505", "$12.505", "12,50", "abc", "nan", "inf", "1e20", "12 50", "1$2", "$1 2"}) {
        SCOPED_TRACE(typed);
        typeInto(w, QStringLiteral("txtChargeAmount"), QString::fromLatin1(typed));
        prompter().reset();
        click(w, QStringLiteral("cmdCharge"));
        EXPECT_EQ(prompter().messages().size(), 1);
        EXPECT_EQ(peer().requests().size(), sent);
    }
}

// No card number, typed away by a user with PCard or missing from the card record of a user
// without it: the charge is refused with a message and nothing goes to the gateway.
TEST_P(CardWindowTest, AnEmptyCardNumberIsRefusedAndNothingIsSent) {
    configure(common::card::kPayflow);
    const int order = addCardOrder();
    for (const bool pcard : {true, false}) {
        SCOPED_TRACE(pcard ? "with PCard" : "without PCard");
        if (pcard) {
            signIn({QStringLiteral("CCProcessing"), QStringLiteral("PCard")});
        } else {
            signIn({QStringLiteral("CCProcessing")});
            data::MainConnection().exec(QStringLiteral("UPDATE \"Order Header\" SET \"CCNo\" = '' WHERE \"OrderId\" = ?"), {order});
        }
        auto w = openFromDesk(order);
        ASSERT_NE(w, nullptr);
        auto* card = child<QLineEdit>(w, QStringLiteral("txtCreditCard"));
        EXPECT_EQ(card->isReadOnly(), !pcard);
        if (pcard) typeInto(w, QStringLiteral("txtCreditCard"), QStringLiteral("   "));
        chooseShipment(w, 1);
        prompter().reset();
        const int sent = peer().requests().size();
        click(w, QStringLiteral("cmdCharge"));
        EXPECT_EQ(prompter().messages(), QStringList{billing::kNoCardNumberMessage});
        EXPECT_EQ(peer().requests().size(), sent);
        EXPECT_EQ(child<QLabel>(w, QStringLiteral("lblChargedMessage"))->text(), QString());
        EXPECT_TRUE(child<QPushButton>(w, QStringLiteral("cmdCharge"))->isEnabled());
        closeWindows();
    }
}

TEST_P(CardWindowTest, WithoutPCardTheNumberIsMaskedButTheRealOneIsCharged) {
    configure(common::card::kPayflow);
    const int order = addCardOrder();
    auto w = openFromDesk(order);
    ASSERT_NE(w, nullptr);
    auto* card = child<QLineEdit>(w, QStringLiteral("txtCreditCard"));
    EXPECT_EQ(card->text(), QStringLiteral("************1111"));
    EXPECT_TRUE(card->isReadOnly());
    peer().answer({200, QStringLiteral("RESULT=0"), 0, false});
    chooseShipment(w, 0);
    click(w, QStringLiteral("cmdCharge"));
    ASSERT_FALSE(peer().requests().isEmpty());
    EXPECT_TRUE(peer().requests().last().body.contains("ACCT[19]=4111-1111-1111-1111&"));
    EXPECT_TRUE(peer().requests().last().body.contains("AMT[6]=150.00&"));
    EXPECT_FALSE(leftBehind().contains(QStringLiteral("4111-1111-1111-1111")));
}

// After an approval the window reads the charged amount again, so the same ship sequence is
// not charged twice by a second press; the row names the number the user typed, not the
// card record's.
TEST_P(CardWindowTest, AfterAnApprovalASecondPressSendsNothingAndTheRowNamesTheTypedCard) {
    signIn({QStringLiteral("CCProcessing"), QStringLiteral("PCard")});
    configure(common::card::kPayflow);
    const int order = addCardOrder();
    addCharge(order, 100, QStringLiteral("0"));
    auto w = openFromDesk(order);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(text(w, "txtChargeAmount"), QStringLiteral("$50.00"));
    peer().answer({200, QStringLiteral("RESULT=0&PNREF=V2&RESPMSG=Approved"), 0, false});
    chooseShipment(w, 1);
    typeInto(w, QStringLiteral("txtCreditCard"), QStringLiteral("5500 0000 0000 0004"));
    const int sent = peer().requests().size();
    click(w, QStringLiteral("cmdCharge"));
    ASSERT_EQ(peer().requests().size(), sent + 1);
    EXPECT_TRUE(peer().requests().last().body.contains("ACCT[19]=5500 0000 0000 0004&"));
    const data::Recordset rows = transactions(order);
    ASSERT_EQ(rows.count(), 2);
    EXPECT_EQ(rows.valueAt(1, rows.fieldIndex(QStringLiteral("Account"))).toString(), QStringLiteral("************0004"));
    EXPECT_EQ(text(w, "txtCharged"), QStringLiteral("$150.00"));
    EXPECT_EQ(text(w, "txtChargeAmount"), QStringLiteral("$0.00"));

    prompter().reset();
    click(w, QStringLiteral("cmdCharge"));
    EXPECT_EQ(peer().requests().size(), sent + 1);
    EXPECT_EQ(transactions(order).count(), 2);
    EXPECT_EQ(prompter().messages().size(), 1);

    // A new amount typed is charged, once the clerk confirms it is more than is left.
    peer().answer({200, QStringLiteral("RESULT=0&PNREF=V3&RESPMSG=Approved"), 0, false});
    typeInto(w, QStringLiteral("txtChargeAmount"), QStringLiteral("$5.00"));
    prompter().answerYes();
    click(w, QStringLiteral("cmdCharge"));
    ASSERT_EQ(peer().requests().size(), sent + 2);
    EXPECT_TRUE(peer().requests().last().body.contains("AMT[4]=5.00&"));
    EXPECT_EQ(text(w, "txtCharged"), QStringLiteral("$155.00"));
}

// An approval is never charged again by a second press, whatever fails after it: the row
// refused, the list or the re-read of what was charged failing once the row is stored. The
// window says what was saved and what failed, and the amount to process is lowered by the
// approved amount, also when the window becomes active again or is closed and opened again
// on the order; through either gateway.
TEST_P(CardWindowTest, AfterAnApprovalWhateverFailsASecondPressSendsNothing) {
    signIn({QStringLiteral("CCProcessing"), QStringLiteral("PCard")});
    const QString kReadAgain =
        QStringLiteral("The card transaction was saved, but the list of transactions or the amount charged could not be read again.");
    // The statements after the commit of the charge's row under way: the record's (the charge's
    // row, its locks on PostgreSQL, the charge's row again, the rows under its reference, the
    // transaction row, the charge's end, the order's total), then the approval read back, the
    // list, and the re-read of the charges under way.
    const int locked = engine() == data::Engine::PostgreSQL ? 1 : 0;
    const struct {
        const char* name;
        int afterCommit;  // the statement after the commit of the charge's start that fails
        bool stored;
        QString firstLine;  // empty: nothing is said
        int listed;  // rows the grid shows after the press
    } cases[] = {
        {"row refused", 1, false, QStringLiteral("The card was charged, but the transaction could not be recorded"), 1},
        {"row not read back", 7 + locked, true, QString(), 2},
        {"list unread", 8 + locked, true, kReadAgain, 0},
        {"re-read failed", 9 + locked, true, kReadAgain, 2},
    };
    const struct {
        QString processor;
        QString approval;
    } gateways[] = {
        {common::card::kPayflow, QStringLiteral("RESULT=0&PNREF=V9%1&RESPMSG=Approved")},
        {common::card::kUsBank, QStringLiteral("ssl_result=0\nssl_txn_id=V9%1\nssl_result_message=APPROVAL\n")},
    };
    int reference = 0;  // each approval has a reference of its own
    for (const auto& g : gateways) {
        configure(g.processor);
        for (const auto& c : cases) {
            SCOPED_TRACE(g.processor.toStdString() + ": " + c.name);
            const int order = addCardOrder();
            addCharge(order, 100, QStringLiteral("0"));
            auto w = openFromDesk(order);
            ASSERT_NE(w, nullptr);
            ASSERT_EQ(text(w, "txtChargeAmount"), QStringLiteral("$50.00"));
            peer().answer({200, g.approval.arg(++reference), 0, false});
            chooseShipment(w, 1);
            const int sent = peer().requests().size();
            prompter().reset();
            data::failStatementAfterCommit(data::MainConnection(), c.afterCommit);
            click(w, QStringLiteral("cmdCharge"));
            data::clearFault(data::MainConnection());
            EXPECT_EQ(peer().requests().size(), sent + 1);
            EXPECT_EQ(child<QLabel>(w, QStringLiteral("lblChargedMessage"))->text(), billing::kChargedMessage);
            ASSERT_EQ(prompter().messages().size(), c.firstLine.isEmpty() ? 0 : 1) << prompter().messages().join('|').toStdString();
            if (!c.firstLine.isEmpty())
                EXPECT_TRUE(prompter().messages().first().startsWith(c.firstLine)) << prompter().messages().first().toStdString();
            // The approval stays on disk until its row is read back stored.
            EXPECT_EQ(QFile::exists(common::card::cardApprovalsPath()), !c.stored || c.firstLine.isEmpty());
            EXPECT_EQ(transactions(order).count(), c.stored ? 2 : 1);
            EXPECT_EQ(child<controls::DataGrid>(w, QStringLiteral("tgCreditCardTrans"))->model()->rowCount(), c.listed);
            EXPECT_EQ(text(w, "txtCharged"), QStringLiteral("$150.00"));
            EXPECT_EQ(text(w, "txtChargeAmount"), QStringLiteral("$0.00"));
            EXPECT_TRUE(child<QPushButton>(w, QStringLiteral("cmdCharge"))->isEnabled());

            // A second press, also after the window was left and made active again, sends nothing.
            click(w, QStringLiteral("cmdCharge"));
            reactivate(w);
            EXPECT_EQ(text(w, "txtChargeAmount"), QStringLiteral("$0.00"));
            click(w, QStringLiteral("cmdCharge"));
            EXPECT_EQ(peer().requests().size(), sent + 1);
            EXPECT_EQ(transactions(order).count(), c.stored ? 2 : 1);

            // Closed and opened again on the order: the approval is recorded now, once, and
            // counts as charged once.
            closeWindows();
            w = openFromDesk(order);
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(text(w, "txtCharged"), QStringLiteral("$150.00"));
            EXPECT_EQ(text(w, "txtChargeAmount"), QStringLiteral("$0.00"));
            EXPECT_EQ(transactions(order).count(), 2);
            EXPECT_FALSE(QFile::exists(common::card::cardApprovalsPath()));
            chooseShipment(w, 1);
            click(w, QStringLiteral("cmdCharge"));
            EXPECT_EQ(peer().requests().size(), sent + 1);
            closeWindows();
        }
    }
}

// A charge is sent only when the workstation can record it: with its main database out of
// reach, or refusing it since a newer build raised the coordination version, nothing goes to
// the gateway, the clerk is told why, and nothing counts as charged.
TEST_P(CardWindowTest, AChargeTheWorkstationCannotRecordIsNotSent) {
    signIn({QStringLiteral("CCProcessing"), QStringLiteral("PCard")});
    configure(common::card::kPayflow);
    const struct {
        const char* name;
        Outage outage;
        data::ErrorKind kind;
    } cases[] = {
        {"unreachable", Outage::Unreachable, data::ErrorKind::Unreachable},
        {"refused", Outage::Refused, data::ErrorKind::NewerDatabase},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.outage == Outage::Refused && engine() == data::Engine::SQLite) continue;  // no coordination lock to lose
        const Press p = chargeDuring(c.outage, false, QStringLiteral("V20"), 0);
        endOutage(c.outage);
        testsupport::WindowRef<QWidget> w = p.window;
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(peer().requests().size(), p.sent);
        EXPECT_TRUE(p.said.startsWith(QStringLiteral("This workstation cannot record the charge now, so nothing was sent to the card "
                                                     "gateway and the card was not charged.\n") +
                                      data::DbError::plainDescription(c.kind)))
            << p.said.toStdString();
        EXPECT_EQ(child<QLabel>(w, QStringLiteral("lblChargedMessage"))->text(), billing::kErrorMessage);
        EXPECT_EQ(text(w, "txtCharged"), QStringLiteral("$100.00"));
        EXPECT_EQ(text(w, "txtChargeAmount"), QStringLiteral("$50.00"));
        EXPECT_TRUE(child<QPushButton>(w, QStringLiteral("cmdCharge"))->isEnabled());
        EXPECT_EQ(transactions(p.order).count(), 1);
        closeWindows();
    }
}

// PostgreSQL: the database answers when the charge is sent, and its session ends while the
// gateway approves; opened again, the database refuses the workstation or cannot be reached,
// so the row is not written. The clerk is told that the card was charged, with the gateway's
// reference, which the trace log keeps too, and that it will be recorded once the database can
// take it. The approval is kept in the user's folder: the program started again (new
// connections, nothing kept in memory) with the database back records it once at its start,
// and the window, opened, offers nothing to charge.
TEST_P(CardWindowTest, AnApprovalTheDatabaseCannotTakeIsToldAsChargedAndNotOfferedAgain) {
    if (engine() == data::Engine::SQLite) GTEST_SKIP() << "an embedded database has no session for a server to end";
    signIn({QStringLiteral("CCProcessing"), QStringLiteral("PCard")});
    configure(common::card::kPayflow);
    const struct {
        const char* name;
        Outage outage;
        QString reference;
        QString cause;
    } cases[] = {
        {"refused", Outage::Refused, QStringLiteral("V31"), data::DbError::plainDescription(data::ErrorKind::NewerDatabase)},
        {"unreachable", Outage::Unreachable, QStringLiteral("V32"), data::DbError::plainDescription(data::ErrorKind::Unreachable)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The gateway answers after the session has been ended as idle.
        const Press p = chargeDuring(c.outage, true, c.reference, 4.5);
        auto w = p.window;
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(peer().requests().size(), p.sent + 1);
        EXPECT_TRUE(p.said.startsWith(QStringLiteral("The card was charged, but the transaction could not be recorded")))
            << p.said.toStdString();
        EXPECT_TRUE(p.said.contains(c.cause)) << p.said.toStdString();
        EXPECT_TRUE(p.said.contains(QStringLiteral("reference %1 ").arg(c.reference))) << p.said.toStdString();
        EXPECT_TRUE(p.said.contains(QStringLiteral("will be recorded under the gateway's reference %1 when the database can "
                                                   "take it; the order must not be charged again meanwhile.")
                                        .arg(c.reference)))
            << p.said.toStdString();
        EXPECT_FALSE(p.said.contains(QStringLiteral("by hand")));
        EXPECT_TRUE(traceLog().contains(QStringLiteral("reference %1.").arg(c.reference)));
        EXPECT_EQ(child<QLabel>(w, QStringLiteral("lblChargedMessage"))->text(), billing::kChargedMessage);
        EXPECT_EQ(text(w, "txtCharged"), QStringLiteral("$150.00"));
        EXPECT_EQ(text(w, "txtChargeAmount"), QStringLiteral("$0.00"));
        EXPECT_TRUE(
            child<QLabel>(w, QStringLiteral("lblNotRecorded"))->text().contains(QStringLiteral("$50.00 (reference %1)").arg(c.reference)));
        // On disk, owner-only, with no more of the card than the row holds.
        QFile kept(common::card::cardApprovalsPath());
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.permissions() & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser), 0);
        const QByteArray held = kept.readAll();
        EXPECT_TRUE(held.contains("************1111"));
        EXPECT_FALSE(held.contains("4111-1111") || held.contains("4111 1111") || held.contains("41111111"));

        // The program ends and starts again, with the same user folder and the database back.
        closeWindows();
        data::ResetConnections();
        endOutage(c.outage);
        common::card::recordKeptCardApprovals();  // as the start does
        EXPECT_EQ(transactions(p.order).count(), 2);
        expectRecordedOnce(p.order, c.reference, QStringLiteral("$150.00"), QStringLiteral("$0.00"), p.sent + 1);
    }
}

// PostgreSQL: the answer to the row's commit is lost and the server cannot be asked at once;
// the COMMIT reached the server and stored the row, or was lost before it did. The clerk is
// told that the card was charged, with the reference, and that it is not known whether it was
// recorded (never that it was not); the window counts the approval once. Opened again, the
// window asks the server, writes the row where it was not stored, and counts it once: one row
// for the reference, nothing sent again, and only the rest offered.
TEST_P(CardWindowTest, AnApprovalWhoseRecordIsNotKnownIsRecordedOnce) {
    if (engine() == data::Engine::SQLite) GTEST_SKIP() << "an embedded database commits locally and loses no answer";
    signIn({QStringLiteral("CCProcessing"), QStringLiteral("PCard")});
    configure(common::card::kPayflow);
    for (const bool stored : {true, false}) {
        SCOPED_TRACE(stored ? "stored" : "not stored");
        const QString reference = stored ? QStringLiteral("V41") : QStringLiteral("V42");
        const int order = addCardOrder();
        addCharge(order, 50, QStringLiteral("0"));
        auto w = openFromDesk(order);
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(text(w, "txtChargeAmount"), QStringLiteral("$100.00"));
        chooseShipment(w, 1);
        typeInto(w, QStringLiteral("txtChargeAmount"), QStringLiteral("$40.00"));
        peer().answer({200, QStringLiteral("RESULT=0&PNREF=%1&RESPMSG=Approved").arg(reference), 0, false});
        const int sent = peer().requests().size();
        prompter().reset();
        // The first commit notes the charge under way, the second records its approval.
        data::loseCommit(data::MainConnection(), 2, stored, false);
        click(w, QStringLiteral("cmdCharge"));
        data::clearFault(data::MainConnection());
        EXPECT_EQ(peer().requests().size(), sent + 1);
        ASSERT_EQ(prompter().messages().size(), 1) << prompter().messages().join('|').toStdString();
        const QString said = prompter().messages().first();
        EXPECT_TRUE(said.startsWith(QStringLiteral("The card was charged (the gateway's reference %1), but it is not known "
                                                   "whether its transaction was recorded")
                                        .arg(reference)))
            << said.toStdString();
        EXPECT_TRUE(said.endsWith(QStringLiteral("the order must not be charged again meanwhile."))) << said.toStdString();
        EXPECT_FALSE(said.contains(QStringLiteral("not recorded")) || said.contains(QStringLiteral("could not be recorded")));
        EXPECT_TRUE(traceLog().contains(QStringLiteral("reference %1.").arg(reference)));
        EXPECT_EQ(child<QLabel>(w, QStringLiteral("lblChargedMessage"))->text(), billing::kChargedMessage);
        EXPECT_EQ(text(w, "txtCharged"), QStringLiteral("$90.00"));
        EXPECT_EQ(text(w, "txtChargeAmount"), QStringLiteral("$60.00"));
        EXPECT_TRUE(
            child<QLabel>(w, QStringLiteral("lblNotRecorded"))->text().contains(QStringLiteral("$40.00 (reference %1)").arg(reference)));
        EXPECT_EQ(transactions(order).count(), stored ? 2 : 1);
        expectRecordedOnce(order, reference, QStringLiteral("$90.00"), QStringLiteral("$60.00"), sent + 1);
    }
}

// PostgreSQL: an earlier save of this workstation lost its commit's answer, and the server
// cannot yet say what became of it, so the workstation holds its writes back. A Charge then
// sends nothing, and the clerk is told why; once the server can say, the charge goes out and
// is recorded once.
TEST_P(CardWindowTest, NothingIsSentWhileAnEarlierCommitCannotBeAsked) {
    if (engine() == data::Engine::SQLite) GTEST_SKIP() << "an embedded database commits locally and loses no answer";
    signIn({QStringLiteral("CCProcessing"), QStringLiteral("PCard")});
    configure(common::card::kPayflow);
    int order = 0;
    auto w = openOrderToCharge(order, QStringLiteral("V51"));
    ASSERT_NE(w, nullptr);
    const int sent = peer().requests().size();

    data::Connection& main = data::MainConnection();
    loseEarlierSave(order);
    prompter().reset();
    click(w, QStringLiteral("cmdCharge"));
    EXPECT_EQ(peer().requests().size(), sent);
    ASSERT_EQ(prompter().messages().size(), 1) << prompter().messages().join('|').toStdString();
    EXPECT_TRUE(prompter().messages().first().startsWith(
        QStringLiteral("This workstation cannot record the charge now, so nothing was sent to the card gateway and the card was "
                       "not charged.\n") +
        data::kEarlierCommitUnanswered))
        << prompter().messages().first().toStdString();
    EXPECT_EQ(child<QLabel>(w, QStringLiteral("lblChargedMessage"))->text(), billing::kErrorMessage);
    EXPECT_EQ(text(w, "txtCharged"), QStringLiteral("$100.00"));
    EXPECT_EQ(text(w, "txtChargeAmount"), QStringLiteral("$50.00"));
    EXPECT_EQ(transactions(order).count(), 1);

    data::clearFault(main);
    prompter().reset();
    click(w, QStringLiteral("cmdCharge"));
    EXPECT_EQ(peer().requests().size(), sent + 1);
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().messages().join('|').toStdString();
    EXPECT_EQ(transactions(order).count(), 2);
    EXPECT_EQ(text(w, "txtCharged"), QStringLiteral("$150.00"));
    EXPECT_EQ(text(w, "txtChargeAmount"), QStringLiteral("$0.00"));
}

// PostgreSQL, through a relay: the link to the database stops forwarding, without closing,
// while the gateway approves. The record waits no longer than its bound: the clerk is told
// that the card was charged, with the reference, and the window can be used at once; a second
// press sends nothing. A Charge while the link is still down waits no longer either, and sends
// nothing. Once the link is back, the window opened again records the approval once.
TEST_P(CardWindowTest, ALinkThatStopsForwardingHoldsTheClerkNoLongerThanTheBound) {
    if (engine() == data::Engine::SQLite) GTEST_SKIP() << "an embedded database has no link to lose";
    const std::optional<PgServer> server = pgServer();
    ASSERT_TRUE(server);
    TcpRelay relay(server->host, server->port);
    ASSERT_TRUE(relay.started());
    // The program's connections go through the relay, and its bound is short.
    data::ConnectionSettings& cs = data::ConnectionSettings::instance();
    const QString direct = cs.ConnectString;
    data::ConnectionSpec through = data::ConnectionSpec::fromConnectString(direct, cs.UserName, cs.Password);
    through.host = QStringLiteral("127.0.0.1");
    through.port = relay.port();
    cs.ConnectString = through.toConnectString();
    data::ResetConnections();
    const std::chrono::milliseconds usual = common::card::cardWaitLimit();
    common::card::setCardWaitLimit(std::chrono::seconds(3));
    struct Restore {
        data::ConnectionSettings& cs;
        QString direct;
        std::chrono::milliseconds usual;
        ~Restore() {
            cs.ConnectString = direct;
            data::ResetConnections();
            common::card::setCardWaitLimit(usual);
        }
    } restore{cs, direct, usual};

    signIn({QStringLiteral("CCProcessing"), QStringLiteral("PCard")});
    configure(common::card::kPayflow);
    const int order = addCardOrder();
    addCharge(order, 100, QStringLiteral("0"));
    auto w = openFromDesk(order);
    ASSERT_NE(w, nullptr);
    chooseShipment(w, 1);
    peer().answer({200, QStringLiteral("RESULT=0&PNREF=V61&RESPMSG=Approved"), 1, false});
    const int sent = peer().requests().size();
    prompter().reset();
    // The link stops as soon as the request reaches the gateway, before it approves.
    std::thread cut([&relay, sent] {
        QElapsedTimer waited;
        waited.start();
        while (peer().requests().size() <= sent && waited.elapsed() < 20000) QThread::msleep(10);
        relay.stall();
    });
    QElapsedTimer pressed;
    pressed.start();
    click(w, QStringLiteral("cmdCharge"));
    const qint64 took = pressed.elapsed();
    cut.join();
    EXPECT_LT(took, 30000);
    EXPECT_EQ(peer().requests().size(), sent + 1);
    ASSERT_EQ(prompter().messages().size(), 1) << prompter().messages().join('|').toStdString();
    const QString said = prompter().messages().first();
    EXPECT_TRUE(said.startsWith(QStringLiteral("The card was charged, but the transaction could not be recorded yet (")))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("reference V61 when the database can take it"))) << said.toStdString();
    EXPECT_EQ(text(w, "txtCharged"), QStringLiteral("$150.00"));
    EXPECT_EQ(text(w, "txtChargeAmount"), QStringLiteral("$0.00"));
    EXPECT_TRUE(child<QPushButton>(w, QStringLiteral("cmdCharge"))->isEnabled());
    click(w, QStringLiteral("cmdCharge"));
    EXPECT_EQ(peer().requests().size(), sent + 1);

    // A Charge while the link is still down: the check before the request is bounded too.
    typeInto(w, QStringLiteral("txtChargeAmount"), QStringLiteral("$5.00"));
    prompter().reset();
    prompter().answerYes();
    pressed.restart();
    click(w, QStringLiteral("cmdCharge"));
    EXPECT_LT(pressed.elapsed(), 30000);
    EXPECT_EQ(peer().requests().size(), sent + 1);
    ASSERT_EQ(prompter().messages().size(), 1) << prompter().messages().join('|').toStdString();
    EXPECT_TRUE(
        prompter().messages().first().startsWith(QStringLiteral("This workstation cannot record the charge now, so nothing "
                                                                "was sent to the card gateway")))
        << prompter().messages().first().toStdString();

    relay.resume();
    expectRecordedOnce(order, QStringLiteral("V61"), QStringLiteral("$150.00"), QStringLiteral("$0.00"), sent + 1);
}

TEST_P(CardWindowTest, NeedsTheRight) {
    signIn({QStringLiteral("PCard")});
    prompter().reset();
    EXPECT_EQ(ui::WindowRegistry::openAvailable(billing::kCreditCardTransWindow, ui::OpenPattern::O), nullptr);
    EXPECT_EQ(prompter().messages(), QStringList{ui::kNoRightMessage});
}

TESSARY_ENGINES(CardWindowTest);

}  // namespace
