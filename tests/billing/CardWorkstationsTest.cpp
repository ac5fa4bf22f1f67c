// Two workstations and one order, on PostgreSQL, each a process of its own against the local
// card gateway: the second is offered only the rest while the first holds an approval it
// could not record yet, and the first records it once its database takes its writes again;
// and when the first is killed while the gateway holds its reply (so that nothing of the
// approval reaches its disk), the second sees the charge under way, settles it after checking
// at the gateway once the request's deadline has passed, and charges only the rest. Settle
// waits for a workstation that sends, also on SQLite with that workstation reaching the file
// through a link, and for the request's deadline when the sender's lock session is lost. A
// settling and an approval under one gateway reference at one moment decide on each other. The
// card is never charged more than the order owes, and each approval has one row.

#include "CardWindowFixture.h"

#include "billing/CreditCardTrans.h"
#include "common/Session.h"
#include "common/UserRights.h"
#include "common/card/CardApprovals.h"
#include "common/card/CardCharges.h"
#include "platform/cipher/TextCipher.h"
#include "platform/data/Connections.h"
#include "platform/data/FaultHook.h"
#include "platform/data/Transaction.h"
#include "platform/settings/IniFile.h"
#include "platform/trace/Trace.h"
#include "platform/types/MoneyValue.h"
#include "support/Drive.h"
#include "support/ScriptedPrompter.h"
#include "support/Workstations.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>

using namespace billingtest;
using namespace testsupport;

namespace {

const QString kProgramFolder = QStringLiteral("CARD_PROGRAM_FOLDER");
const QString kOrder = QStringLiteral("CARD_ORDER");

// This process as a card workstation of the test: its database, the test's gateway settings,
// a user folder of its own, and the clerk CARD signed in with the card rights.
std::optional<Workstation> cardWorkstation() {
    std::optional<Workstation> w = thisWorkstation();
    if (!w) return w;
    cipher::installKey({QString(44, QLatin1Char('c')), 48});
    settings::setProgramFolder(w->values.value(kProgramFolder));
    const QString user = QDir(w->folder).filePath(QStringLiteral("user-%1").arg(w->number));
    QDir().mkpath(user);
    qputenv("AppData", user.toLocal8Bit());
    trace::setLogFilePath(QDir(user).filePath(QStringLiteral("trace.log")));
    const auto enciphered = [](const QString& text) { return cipher::TextCipher().Encrypt(text).text; };
    WriteIniString(settings::userIniPath(), QStringLiteral("Misc"), QStringLiteral("ONE"), enciphered(QStringLiteral("web'user")));
    WriteIniString(settings::userIniPath(), QStringLiteral("Misc"), QStringLiteral("TWO"), enciphered(QStringLiteral("p&ss=wörd")));
    Session::instance().settings().CcProcessor = common::card::kPayflow;
    // A charge's deadline is its gateway's time-out alone.
    common::card::setCardDeadlineMargin(std::chrono::milliseconds(0));
    Session::instance().setCurrentCustomer(billingCustomer(), Session::Refresh::ByCaller);
    Session::instance().setCurrentUserId(QStringLiteral("CARD"));
    ResetUserRights();
    // As the start does.
    common::card::recordKeptCardApprovals();
    common::card::recordKeptCardApprovalsAfterCommits();
    return w;
}

int workstationOrder(const Workstation& w) { return w.values.value(kOrder).toInt(); }

// The window's charges under way, up to where each started.
QString underWay(QWidget* w) { return child<QLabel>(w, QStringLiteral("lblUnderWay"))->text().section(QStringLiteral(", started"), 0, 0); }

QString charged(QWidget* w) {
    return CardWindowFixture::text(w, "txtCharged") + QLatin1Char('/') + CardWindowFixture::text(w, "txtChargeAmount");
}

// Workstation 1 charges $50.00, approved, but cannot record it; it goes on working in other
// windows once workstation 2 is done, and its next commit records the approval.
// Workstation 2 opens the order meanwhile and charges what it is offered.
TEST(CardSecondWorkstationWorker, ChargesWhenStartedAsAWorkstation) {
    const std::optional<Workstation> ws = cardWorkstation();
    if (!ws) return;
    const int order = workstationOrder(*ws);
    QStringList seen;
    if (ws->number == 1) {
        auto w = CardWindowFixture::openFromDesk(order);
        ASSERT_NE(w, nullptr);
        CardWindowFixture::chooseShipment(w, 1);
        typeInto(w, QStringLiteral("txtChargeAmount"), QStringLiteral("$50.00"));
        // The record's first statement, after the charge was noted under way, fails.
        data::failStatementAfterCommit(data::MainConnection(), 1);
        click(w, QStringLiteral("cmdCharge"));
        data::clearFault(data::MainConnection());
        seen << prompter().messages().join(QLatin1Char('|')).left(50) << charged(w);
        CardWindowFixture::closeWindows();
        ws->barrier(QStringLiteral("approved"));
        ws->barrier(QStringLiteral("offered"));
        // Another window's save: the database takes this workstation's writes again.
        data::Transaction other;
        data::MainConnection().exec(QStringLiteral("UPDATE \"Order Header\" SET \"BillToPhone\" = '555' WHERE \"OrderId\" = ?"), {order});
        other.commit();
        seen << (QFile::exists(common::card::cardApprovalsPath()) ? QStringLiteral("kept") : QStringLiteral("recorded"));
    } else {
        ws->barrier(QStringLiteral("approved"));
        auto w = CardWindowFixture::openFromDesk(order);
        ASSERT_NE(w, nullptr);
        seen << charged(w) << underWay(w);
        CardWindowFixture::chooseShipment(w, 1);
        prompter().reset();
        click(w, QStringLiteral("cmdCharge"));
        seen << prompter().messages().join(QLatin1Char('|')) << charged(w);
        CardWindowFixture::closeWindows();
        ws->barrier(QStringLiteral("offered"));
    }
    ws->writeResult(seen.join(QStringLiteral(" ; ")).toUtf8());
    data::ResetConnections();
}

// Workstation 1 charges $50.00 and is killed while the gateway holds its reply. Workstation 2,
// started afterwards, opens the order, settles the charge under way as charged (the clerk
// found it at the gateway under VA1), and charges what it is then offered.
TEST(CardKilledWorkstationWorker, ChargesWhenStartedAsAWorkstation) {
    const std::optional<Workstation> ws = cardWorkstation();
    if (!ws) return;
    const int order = workstationOrder(*ws);
    auto w = CardWindowFixture::openFromDesk(order);
    ASSERT_NE(w, nullptr);
    CardWindowFixture::chooseShipment(w, 1);
    QStringList seen;
    if (ws->number == 1) {
        typeInto(w, QStringLiteral("txtChargeAmount"), QStringLiteral("$50.00"));
        click(w, QStringLiteral("cmdCharge"));
        ADD_FAILURE() << "the workstation was not killed";
        return;
    }
    seen << charged(w) << underWay(w);
    prompter().reset();
    prompter().answerYes();
    prompter().answerText(QStringLiteral("VA1"));
    click(w, QStringLiteral("cmdSettle"));
    seen << charged(w);
    click(w, QStringLiteral("cmdCharge"));
    seen << prompter().messages().join(QLatin1Char('|')) << charged(w);
    CardWindowFixture::closeWindows();
    ws->writeResult(seen.join(QStringLiteral(" ; ")).toUtf8());
    data::ResetConnections();
}

const QString kOrders = QStringLiteral("CARD_ORDERS");

// Both workstations open each order, offered $50.00, and press Charge at one moment.
TEST(CardRaceWorker, ChargesWhenStartedAsAWorkstation) {
    const std::optional<Workstation> ws = cardWorkstation();
    if (!ws) return;
    QStringList seen;
    for (const QString& order : ws->values.value(kOrders).split(QLatin1Char(','))) {
        auto w = CardWindowFixture::openFromDesk(order.toInt());
        ASSERT_NE(w, nullptr);
        CardWindowFixture::chooseShipment(w, 1);
        prompter().reset();
        ws->barrier(QStringLiteral("press ") + order);
        click(w, QStringLiteral("cmdCharge"));
        seen << prompter().messages().join(QLatin1Char('|')).left(31) + QLatin1Char(':') + charged(w);
        CardWindowFixture::closeWindows();
        ws->barrier(QStringLiteral("done ") + order);
    }
    ws->writeResult(seen.join(QStringLiteral(" ; ")).toUtf8());
    data::ResetConnections();
}

// Workstation 1 charges $50.00 while the gateway holds its reply.
TEST(CardHeldChargeWorker, ChargesWhenStartedAsAWorkstation) {
    const std::optional<Workstation> ws = cardWorkstation();
    if (!ws) return;
    auto w = CardWindowFixture::openFromDesk(workstationOrder(*ws));
    ASSERT_NE(w, nullptr);
    CardWindowFixture::chooseShipment(w, 1);
    typeInto(w, QStringLiteral("txtChargeAmount"), QStringLiteral("$50.00"));
    click(w, QStringLiteral("cmdCharge"));
    ws->writeResult((prompter().messages().join(QLatin1Char('|')) + QLatin1Char(':') + charged(w)).toUtf8());
    CardWindowFixture::closeWindows();
    data::ResetConnections();
}

// What the two workstations of a round write at one moment: workstation 1 settles a charge as
// charged; workstation 2 records an approval by the reply's record, from its file, or by a
// decision on an older build's entry; kFirst names the one whose write lands first, held
// uncommitted until the other has written too or waits for it.
const QString kSettleCharge = QStringLiteral("CARD_SETTLE_CHARGE");
const QString kSettleReference = QStringLiteral("CARD_SETTLE_REFERENCE");
const QString kApprovalRoad = QStringLiteral("CARD_APPROVAL_ROAD");
const QString kApprovalCharge = QStringLiteral("CARD_APPROVAL_CHARGE");
const QString kApprovalReference = QStringLiteral("CARD_APPROVAL_REFERENCE");
const QString kFirst = QStringLiteral("CARD_FIRST");

TEST(CardReferenceRaceWorker, WritesWhenStartedAsAWorkstation) {
    const std::optional<Workstation> ws = cardWorkstation();
    if (!ws) return;
    using namespace common::card;
    auto value = [&ws](const QString& name) { return ws->values.value(name); };
    std::function<QString()> write;
    if (ws->number == 1) {
        write = [&] {
            const CardRecord r = settleCardCharge(value(kSettleCharge), true, value(kSettleReference));
            return r.outcome == CardRecording::Stored ? QStringLiteral("settled") : QStringLiteral("refused: ") + r.error;
        };
    } else {
        CardTransaction a;
        a.order = {billingCustomer(), workstationOrder(*ws)};
        a.shipSeqNo = 1;
        a.when = QDateTime::currentDateTime();
        a.account = QStringLiteral("************1111");
        a.amount = Money::fromDouble(50);
        a.reference = value(kApprovalReference);
        a.result = QStringLiteral("0");
        a.chargeId = value(kApprovalCharge);
        const QString road = value(kApprovalRoad);
        if (road == QLatin1String("file"))
            EXPECT_EQ(keepCardApproval(a, {a.chargeId, cardDatabaseIdentity(), cardDatabaseName()}), QString());
        write = [a, road] {
            if (road == QLatin1String("file")) return QStringLiteral("recorded: ") + recordKeptCardApprovals();
            const CardRecord r = road == QLatin1String("reply") ? recordCardApproval(a) : settleCardCharge(a.chargeId, true, a.reference);
            return r.outcome == CardRecording::Stored ? QStringLiteral("recorded: ") + r.told : QStringLiteral("refused: ") + r.error;
        };
    }
    QString result;
    ws->barrier(QStringLiteral("start"));
    if (value(kFirst).toInt() == ws->number) {
        data::Transaction held;
        result = write();
        ws->mark(QStringLiteral("written"));
        ws->waitForOrForItsLockWait(QStringLiteral("done"));
        held.commit();
    } else {
        ws->waitFor(QStringLiteral("written"));
        result = write();
        ws->mark(QStringLiteral("done"));
    }
    ws->writeResult(QString::number(ws->number).toUtf8() + ": " + result.toUtf8());
    data::ResetConnections();
}

const char* const kOnAServer = "these workstations share a database on a server";

class CardWorkstationsTest : public CardWindowFixture {
protected:
    void SetUp() override {
        CardWindowFixture::SetUp();
        signIn({QStringLiteral("CCProcessing"), QStringLiteral("PCard")});
        configure(common::card::kPayflow);
        order_ = addCardOrder();
    }
    // On SQLite the workstations reach the database file through a symbolic link to it, this
    // process by its own path.
    QHash<QString, QString> values() {
        QHash<QString, QString> v{{kProgramFolder, settings::programFolder()}, {kOrder, QString::number(order_)}};
        if (engine() == data::Engine::SQLite) {
            const QString file = data::MainConnection().spec().database;
            const QString link = QDir(db().tempPath()).filePath(QStringLiteral("linked.db"));
            if (!QFileInfo(link).isSymLink()) EXPECT_TRUE(QFile::link(file, link));
            v.insert(kWorkstationConnectString, QStringLiteral("Provider=SQLite;Data Source=") + link);
        }
        return v;
    }
    int order_ = 0;
};

TEST_P(CardWorkstationsTest, ASecondWorkstationIsOfferedOnlyTheRestWhileTheFirstHoldsAnUnrecordedApproval) {
    if (engine() == data::Engine::SQLite) GTEST_SKIP() << kOnAServer;
    const int sent = peer().requests().size();
    peer().answer({200, QStringLiteral("RESULT=0&PNREF=V%1&RESPMSG=Approved").arg(order_), 0, false});
    const QStringList results = runTwoWorkstations(db(), QStringLiteral("CardSecondWorkstationWorker.*"), values());
    ASSERT_EQ(results.size(), 2);
    // Sorted: workstation 2's "$50.00/..." comes before workstation 1's "The card...".
    EXPECT_EQ(results.at(0).toStdString(),
              "$50.00/$100.00 ; Charges under way, counted as charged until their outcome is recorded or they are settled: $50.00 for ship "
              "sequence 2 ;  ; "
              "$150.00/$0.00");
    EXPECT_EQ(results.at(1).toStdString(), "The card was charged, but the transaction could no ; $50.00/$100.00 ; recorded");
    EXPECT_EQ(peer().requests().size(), sent + 2);
    // The second workstation's row first: the first's approval is recorded after it.
    EXPECT_EQ(approvedRows(order_).toStdString(), QStringLiteral("100.00 V%1, 50.00 V%1").arg(order_).toStdString());
    EXPECT_EQ(charged(order_), Money::fromDouble(150));
    EXPECT_EQ(chargeStates(order_), QStringLiteral("A A"));
}

TEST_P(CardWorkstationsTest, AWorkstationKilledBeforeItKeptTheApprovalLeavesItsChargeUnderWay) {
    if (engine() == data::Engine::SQLite) GTEST_SKIP() << kOnAServer;
    const int sent = peer().requests().size();
    // The gateway holds its reply to the first workstation until long after it is killed.
    peer().answer({200, QStringLiteral("RESULT=0&PNREF=VA1&RESPMSG=Approved"), 60, false});
    QTemporaryDir folder;
    const std::unique_ptr<QProcess> first =
        startWorkstation(1, folder.path(), db(), QStringLiteral("CardKilledWorkstationWorker.*"), values());
    QElapsedTimer waited;
    waited.start();
    while (peer().requests().size() <= sent && waited.elapsed() < 120000) QThread::msleep(20);
    ASSERT_EQ(peer().requests().size(), sent + 1) << "the first workstation's request did not come";
    first->kill();
    ASSERT_TRUE(first->waitForFinished(20000));
    EXPECT_EQ(chargeStates(order_), QStringLiteral("U"));
    // Its request could be answered until its deadline.
    waitForDeadlines(order_);

    peer().answer({200, QStringLiteral("RESULT=0&PNREF=VB1&RESPMSG=Approved"), 0, false});
    const std::unique_ptr<QProcess> second =
        startWorkstation(2, folder.path(), db(), QStringLiteral("CardKilledWorkstationWorker.*"), values());
    const QByteArray result = finishWorkstation(*second, 2, folder.path());
    EXPECT_EQ(result.toStdString(),
              "$50.00/$100.00 ; Charges under way, counted as charged until their outcome is recorded or they are settled: $50.00 for ship "
              "sequence 2 ; "
              "$50.00/$100.00 ;  ; $150.00/$0.00");
    EXPECT_EQ(peer().requests().size(), sent + 2);
    EXPECT_EQ(approvedRows(order_).toStdString(), "50.00 VA1, 100.00 VB1");
    EXPECT_EQ(charged(order_), Money::fromDouble(150));
    EXPECT_EQ(chargeStates(order_), QStringLiteral("C A"));
}

// Two workstations press Charge on one order at one moment, each offered the $50.00 left, for
// order after order: one charge goes out, the other workstation sends nothing and is told what
// was charged meanwhile. The card is never charged more than the order owes.
TEST_P(CardWorkstationsTest, TwoWorkstationsPressingChargeAtOnceChargeTheRestOnce) {
    if (engine() == data::Engine::SQLite) GTEST_SKIP() << kOnAServer;
    QStringList orders;
    for (int i = 0; i < 4; ++i) {
        const int order = addCardOrder();
        addCharge(order, 100, QStringLiteral("0"));
        orders << QString::number(order);
    }
    const int sent = peer().requests().size();
    peer().answer({200, QStringLiteral("RESULT=0&PNREF=VR{n}&RESPMSG=Approved"), 0.2, false});
    QHash<QString, QString> v = values();
    v.insert(kOrders, orders.join(QLatin1Char(',')));
    const QStringList results = runTwoWorkstations(db(), QStringLiteral("CardRaceWorker.*"), v);
    ASSERT_EQ(results.size(), 2);
    EXPECT_EQ(peer().requests().size(), sent + orders.size());
    for (const QString& order : orders) {
        EXPECT_EQ(charged(order.toInt()), Money::fromDouble(150)) << order.toStdString();
        EXPECT_EQ(chargeStates(order.toInt()), QStringLiteral("A")) << order.toStdString();
    }
    // Each order: one workstation charged it without a word, the other was told; both show it charged.
    const QStringList seen = (results.at(0) + QStringLiteral(" ; ") + results.at(1)).split(QStringLiteral(" ; "));
    EXPECT_EQ(seen.count(QStringLiteral(":$150.00/$0.00")), orders.size()) << results.join('\n').toStdString();
    EXPECT_EQ(seen.count(QStringLiteral("The order was charged meanwhile:$150.00/$0.00")), orders.size())
        << results.join('\n').toStdString();
}

// Settle while another workstation's request is held by the gateway: refused, naming the
// workstation and the time, in the window and again under the charge's locks; its approval is
// then recorded into its charge, and the card was charged once. Settle after such a workstation
// is killed: allowed as soon as its request's deadline has passed. On SQLite the workstation
// that sends reaches the database file through a symbolic link.
TEST_P(CardWorkstationsTest, SettleWaitsForTheWorkstationThatSendsTheCharge) {
    const QString host = QSysInfo::machineHostName();
    for (const bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "killed" : "answered");
        order_ = addCardOrder();
        addCharge(order_, 100, QStringLiteral("0"));
        const int sent = peer().requests().size();
        peer().answer({200, QStringLiteral("RESULT=0&PNREF=VH%1&RESPMSG=Approved").arg(killed), killed ? 60.0 : 4.0, false});
        QTemporaryDir folder;
        const std::unique_ptr<QProcess> first =
            startWorkstation(1, folder.path(), db(), QStringLiteral("CardHeldChargeWorker.*"), values());
        QElapsedTimer waited;
        waited.start();
        while (peer().requests().size() <= sent && waited.elapsed() < 120000) QThread::msleep(20);
        ASSERT_EQ(peer().requests().size(), sent + 1) << "the first workstation's request did not come";

        auto w = openFromDesk(order_);
        ASSERT_NE(w, nullptr);
        prompter().reset();
        click(w, QStringLiteral("cmdSettle"));
        EXPECT_TRUE(prompter().questions().isEmpty());
        ASSERT_EQ(prompter().messages().size(), 1);
        const QString said = prompter().messages().first();
        EXPECT_EQ(said.count(QStringLiteral("workstation %1 started it on ").arg(host)), 1) << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("its outcome will be recorded when it arrives"))) << said.toStdString();
        // Asked again where it is decided, under the charge's locks, past the window's look.
        const common::card::CardRecord refused = common::card::settleCardCharge(chargeUnderWay(order_), false, QString());
        EXPECT_EQ(refused.outcome, common::card::CardRecording::Failed);
        EXPECT_TRUE(refused.error.contains(QStringLiteral("workstation %1 started it on ").arg(host))) << refused.error.toStdString();
        EXPECT_EQ(chargeStates(order_), QStringLiteral("U"));
        closeWindows();

        if (!killed) {
            EXPECT_EQ(finishWorkstation(*first, 1, folder.path()).toStdString(), ":$150.00/$0.00");
            EXPECT_EQ(chargeStates(order_), QStringLiteral("A"));
        } else {
            first->kill();
            ASSERT_TRUE(first->waitForFinished(20000));
            waitForDeadlines(order_);
            w = openFromDesk(order_);
            ASSERT_NE(w, nullptr);
            prompter().reset();
            prompter().answerNo();
            click(w, QStringLiteral("cmdSettle"));
            EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().messages().join('|').toStdString();
            EXPECT_EQ(chargeStates(order_), QStringLiteral("X"));
            closeWindows();
        }
        EXPECT_EQ(peer().requests().size(), sent + 1);
        EXPECT_EQ(charged(order_), Money::fromDouble(killed ? 100 : 150));
    }
}

// The session that holds a sending workstation's charge is ended at the server while the
// gateway holds its request: Settle is refused all the same until the request's deadline, and
// the approval is recorded into the charge still under way. The card is charged once.
TEST_P(CardWorkstationsTest, ALostLockSessionDoesNotLetSettleThroughBeforeTheDeadline) {
    if (engine() == data::Engine::SQLite) GTEST_SKIP() << kOnAServer;
    configure(common::card::kPayflow, 20);
    addCharge(order_, 100, QStringLiteral("0"));
    const int sent = peer().requests().size();
    peer().answer({200, QStringLiteral("RESULT=0&PNREF=VS1&RESPMSG=Approved"), 6.0, false});
    QTemporaryDir folder;
    const std::unique_ptr<QProcess> first = startWorkstation(1, folder.path(), db(), QStringLiteral("CardHeldChargeWorker.*"), values());
    QElapsedTimer waited;
    waited.start();
    while (peer().requests().size() <= sent && waited.elapsed() < 120000) QThread::msleep(20);
    ASSERT_EQ(peer().requests().size(), sent + 1) << "the first workstation's request did not come";

    // Process locks are the only one-key advisory locks: the first workstation's hold.
    data::Connection& c = data::MainConnection();
    const QString holds = QStringLiteral(
        "FROM pg_locks WHERE locktype = 'advisory' AND objsubid = 1 AND granted AND pid <> pg_backend_pid() AND database = "
        "(SELECT oid FROM pg_database WHERE datname = current_database())");
    ASSERT_TRUE(c.scalar(QStringLiteral("SELECT pg_terminate_backend(pid) ") + holds).toBool());
    waited.restart();
    while (c.scalar(QStringLiteral("SELECT COUNT(*) ") + holds).toInt() > 0 && waited.elapsed() < 120000) QThread::msleep(20);
    ASSERT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) ") + holds).toInt(), 0);

    auto w = openFromDesk(order_);
    ASSERT_NE(w, nullptr);
    prompter().reset();
    click(w, QStringLiteral("cmdSettle"));
    EXPECT_TRUE(prompter().questions().isEmpty());
    ASSERT_EQ(prompter().messages().size(), 1);
    EXPECT_TRUE(prompter().messages().first().contains(QStringLiteral("the card gateway can still answer its request until")))
        << prompter().messages().first().toStdString();
    const common::card::CardRecord refused = common::card::settleCardCharge(chargeUnderWay(order_), false, QString());
    EXPECT_EQ(refused.outcome, common::card::CardRecording::Failed);
    EXPECT_TRUE(refused.error.contains(QStringLiteral("the card gateway can still answer its request until")))
        << refused.error.toStdString();
    closeWindows();

    EXPECT_EQ(finishWorkstation(*first, 1, folder.path()).toStdString(), ":$150.00/$0.00");
    EXPECT_EQ(chargeStates(order_), QStringLiteral("A"));
    EXPECT_EQ(peer().requests().size(), sent + 1);
    EXPECT_TRUE(approvedRows(order_).endsWith(QStringLiteral("), 50.00 VS1"))) << approvedRows(order_).toStdString();
    EXPECT_EQ(charged(order_), Money::fromDouble(150));
}

// A settling as charged and an approval under one gateway reference at one moment, on two
// workstations, the one held open until the other has written or waits for it: each decides on
// what the other wrote. Settled first under a reference that the approval of another order's
// charge then brings (from the file, or by a decision on an older build's entry), the approval
// is recorded and told, naming the settled charge, in both orders' windows; the approval first,
// the settling is refused. A charge settled under a mistyped reference while its approval is
// recorded from the file counts once. No charge counts twice untold.
TEST_P(CardWorkstationsTest, ASettlingAndAnApprovalUnderOneReferenceAtOneMomentDecideOnEachOther) {
    if (engine() == data::Engine::SQLite) GTEST_SKIP() << kOnAServer;
    using namespace common::card;
    const struct {
        const char* name;
        int first;
        const char* road;
        bool sameCharge;  // the settling is of the approval's own charge, under a mistyped reference
    } rounds[] = {
        {"settled, then an approval from the file", 1, "file", false},
        {"an approval by the reply's record, then settled", 2, "reply", false},
        {"settled, then an older build's entry decided", 1, "older", false},
        {"settled under a mistyped reference, then its approval from the file", 1, "file", true},
    };
    data::Connection& c = data::MainConnection();
    auto counting = [&c](const QString& reference) {
        return c
            .scalar(QStringLiteral("SELECT COUNT(*) FROM \"CreditCardTransactions\" WHERE \"PNRef\" = ? AND \"Result\" = '0' AND "
                                   "\"ReplacedBy\" IS NULL"),
                    {reference})
            .toInt();
    };
    int n = 0;
    for (const auto& round : rounds) {
        SCOPED_TRACE(round.name);
        const int mine = addCardOrder(), other = addCardOrder();
        const QString reference = QStringLiteral("RR%1").arg(++n);
        // Started here and no longer held: both can be settled at once.
        auto charge = [](int order) { return startCardCharge({billingCustomer(), order}, 1, Money::fromDouble(50)).charge.id; };
        QString approvalCharge;
        if (QLatin1String(round.road) == QLatin1String("older")) {
            // The older build's entry noted as a charge under way of its order, here.
            QJsonObject o{{QStringLiteral("database"), cardSettingsText()},
                          {QStringLiteral("customerId"), billingCustomer().customerId},
                          {QStringLiteral("division"), billingCustomer().division},
                          {QStringLiteral("department"), billingCustomer().department},
                          {QStringLiteral("orderId"), mine},
                          {QStringLiteral("shipSeqNo"), 1},
                          {QStringLiteral("when"), QStringLiteral("2026-03-02T10:15:30.000")},
                          {QStringLiteral("amount"), QStringLiteral("50")},
                          {QStringLiteral("reference"), reference},
                          {QStringLiteral("result"), QStringLiteral("0")}};
            for (const char* name :
                 {"account", "expDate", "comment1", "comment2", "address", "zip", "message", "approvalCode", "avsAddress", "avsZip"})
                o.insert(QLatin1String(name), QString());
            QFile file(cardApprovalsPath());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QJsonDocument(QJsonArray{o}).toJson());
            file.close();
            recordKeptCardApprovals();
            approvalCharge = chargeUnderWay(mine);
            ASSERT_FALSE(approvalCharge.isEmpty());
        } else {
            approvalCharge = charge(mine);
        }
        QHash<QString, QString> v = values();
        v.insert(kOrder, QString::number(mine));
        v.insert(kApprovalRoad, QLatin1String(round.road));
        v.insert(kApprovalCharge, approvalCharge);
        v.insert(kApprovalReference, reference);
        v.insert(kSettleCharge, round.sameCharge ? approvalCharge : charge(other));
        v.insert(kSettleReference, round.sameCharge ? QStringLiteral("RY%1").arg(n) : reference);
        v.insert(kFirst, QString::number(round.first));
        const QStringList results = runTwoWorkstations(db(), QStringLiteral("CardReferenceRaceWorker.*"), v);
        ASSERT_EQ(results.size(), 2);
        const QString& settling = results.at(0);
        const QString& approving = results.at(1);
        if (round.sameCharge) {
            EXPECT_EQ(settling.toStdString(), "1: settled");
            EXPECT_TRUE(approving.contains(QStringLiteral("the gateway's reference %1 and amount $50.00 are recorded for it in place of "
                                                          "the reference RY%2 and amount $50.00")
                                               .arg(reference)
                                               .arg(n)))
                << approving.toStdString();
            EXPECT_EQ(charged(mine), Money::fromDouble(50));
            EXPECT_EQ(counting(reference), 1);
        } else if (round.first == 1) {
            EXPECT_EQ(settling.toStdString(), "1: settled");
            EXPECT_TRUE(approving.contains(QStringLiteral("is recorded already as the approval of $50.00 for order %1 of %2, ship "
                                                          "sequence 1, whose charge was settled as charged under the gateway's "
                                                          "reference %3 by CARD on ")
                                               .arg(other)
                                               .arg(billingCustomer().display(), reference)))
                << approving.toStdString();
            EXPECT_EQ(counting(reference), 2);
            for (const int order : {mine, other}) {
                QStringList charges;
                EXPECT_EQ(unseenDoubledReferences({billingCustomer(), order}, &charges).size(), 1) << order;
            }
        } else {
            EXPECT_TRUE(settling.startsWith(QStringLiteral("1: refused: the gateway's reference %1 is recorded already, as the approval "
                                                           "of $50.00 for order %2")
                                                .arg(reference)
                                                .arg(mine)))
                << settling.toStdString();
            EXPECT_TRUE(approving.startsWith(QStringLiteral("2: recorded"))) << approving.toStdString();
            EXPECT_EQ(counting(reference), 1);
            EXPECT_EQ(chargeStates(other), QStringLiteral("U"));
        }
        EXPECT_EQ(charged(mine), Money::fromDouble(50));
    }
}

TESSARY_ENGINES(CardWorkstationsTest);

}  // namespace
