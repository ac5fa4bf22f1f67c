// The card gateway client against a local HTTPS gateway: the exact bytes of both gateways'
// requests for values holding "&", "=", an apostrophe and non-ASCII letters; every canned
// answer with its outcome and its row (or none); the time-out, an untrusted certificate, a
// row that cannot be written, the refusals; and no full card number left anywhere.

#include "CardFixture.h"

#include "common/Session.h"
#include "common/card/CardApprovals.h"
#include "platform/data/Connections.h"
#include "platform/data/FaultHook.h"
#include "platform/data/Procedures.h"
#include "platform/trace/Trace.h"
#include "platform/types/MoneyValue.h"
#include "platform/ui/WindowRegistry.h"
#include "support/Readers.h"
#include "support/TcpRelay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QScopeGuard>
#include <QThread>
#include <QTimeZone>
#include <functional>

using namespace billingtest;
using common::card::ProcessCardSale;
using common::card::SaleOutcome;
using testsupport::GatewayRule;

namespace {

class CardGatewayTest : public CardTest {
protected:
    int requestCount() { return peer().requests().size(); }
    // The deadline stored with the order's (only) charge, UTC.
    static QDateTime deadlineOf(int order) {
        const QVariant stored =
            data::MainConnection().scalar(QStringLiteral("SELECT \"Deadline\" FROM \"CardCharges\" WHERE \"OrderId\" = ?"), {order});
        return QDateTime(stored.toDateTime().date(), stored.toDateTime().time(), QTimeZone::utc());
    }
    // An approval of $12.50 for ship sequence 2 under `reference`, kept on this workstation with
    // its charge started (as an earlier build kept it), then recorded from there.
    static void keepAndRecordApproval(int order, const QString& reference) {
        common::card::CardTransaction a;
        a.order = {billingCustomer(), order};
        a.shipSeqNo = 2;
        a.when = QDateTime::currentDateTime();
        a.amount = Money::fromDouble(12.5);
        a.reference = reference;
        a.result = QStringLiteral("0");
        const common::card::CardChargeStart start = common::card::startCardCharge(a.order, a.shipSeqNo, a.amount);
        a.chargeId = start.charge.id;
        EXPECT_EQ(common::card::keepCardApproval(a, start.charge), QString());
        common::card::recordKeptCardApprovals();
    }
    // Another order's charge, which no workstation sends any more, settled as charged under each
    // typed reference: each is refused as the approval of $12.50 that `order` has recorded under
    // it, and the other order counts nothing and its charge stays under way.
    void expectSettlingRefused(int order, int other, const QStringList& typed) {
        const QString id = common::card::startCardCharge({billingCustomer(), other}, 2, Money::fromDouble(20)).charge.id;
        for (const QString& t : typed) {
            const common::card::CardRecord settled = common::card::settleCardCharge(id, true, t);
            EXPECT_EQ(settled.outcome, common::card::CardRecording::Failed) << t.toStdString();
            EXPECT_TRUE(settled.error.contains(QStringLiteral("is recorded already, as the approval of $12.50 for order %1 ").arg(order)))
                << settled.error.toStdString();
        }
        EXPECT_EQ(transactions(other).count(), 0);
        EXPECT_EQ(chargeStates(other), QStringLiteral("U"));
    }
};

// The custom headers in the order they came, each "name: value".
QStringList gatewayHeaders(const testsupport::GatewayRequest& r) {
    QStringList out;
    for (const auto& [name, value] : r.headers)
        if (name == QLatin1String("Content-Type") || name.startsWith(QLatin1String("X-VPS"))) out << name + ": " + value;
    return out;
}

TEST_P(CardGatewayTest, PayflowRequestCarriesLengthTaggedValues) {
    // The whole TIMEOUT is left when the request goes out, its way to the gateway set aside.
    common::card::setCardDeadlineMargin(std::chrono::seconds(4));
    configure(common::card::kPayflow, 7);
    peer().answer({200, QStringLiteral("RESULT=0&PNREF=V1&RESPMSG=Approved"), 0, false});
    common::card::ProcessCardSale(sale(517));
    const auto requests = peer().requests();
    ASSERT_FALSE(requests.isEmpty());
    const auto& r = requests.last();
    EXPECT_EQ(r.requestLine, QStringLiteral("POST / HTTP/1.1"));
    EXPECT_EQ(gatewayHeaders(r), (QStringList{QStringLiteral("Content-Type: text/namevalue"), QStringLiteral("X-VPS-Timeout: 7"),
                                              QStringLiteral("X-VPS-Request-ID: 517-2")}));
    EXPECT_EQ(QString::fromUtf8(r.body),
              QStringLiteral("USER[8]=web'user&VENDOR[8]=Vénd&or&PARTNER[8]=Part=ner&PWD[10]=p&ss=wörd&TRXTYPE[1]=S&"
                             "TENDER[1]=C&ACCT[16]=4111111111111111&EXPDATE[4]=0527&AMT[5]=12.50&ZIP[7]=K1A 0B1&"
                             "COMMENT1[5]=517-2&COMMENT2[11]=PO&1=O'Neil&STREET[29]=12 O'Brien & Söhne = Straße"));
}

TEST_P(CardGatewayTest, SecondGatewayPostsAFormEncodedBody) {
    configure(common::card::kUsBank);
    peer().answer({200, QStringLiteral("ssl_result=0\n"), 0, false});
    common::card::ProcessCardSale(sale(517));
    const auto requests = peer().requests();
    ASSERT_FALSE(requests.isEmpty());
    const auto& r = requests.last();
    // Nothing in the address: card data and credentials travel in the body only.
    EXPECT_EQ(r.requestLine, QStringLiteral("POST /process HTTP/1.1"));
    EXPECT_EQ(r.header(QStringLiteral("Content-Type")), QStringLiteral("application/x-www-form-urlencoded"));
    const QString expected = QStringLiteral(
        "ssl_merchant_id=M%261&ssl_user_id=us%27er&ssl_pin=P%3D1&ssl_transaction_type=ccsale&"
        "ssl_card_number=4111111111111111&ssl_exp_date=0527&ssl_amount=12.50&"
        "ssl_avs_address=12%20O%27Brien%20%26%20S%C3%B6hne%20%3D%20Stra%C3%9Fe&ssl_avs_zip=K1A%200B1&"
        "ssl_show_form=false&ssl_result_format=ASCII&ssl_cvv2cvc2_indicator=0&ssl_cvv2cvc2=000&ssl_card_present=N&"
        "ssl_invoice_number=517-2");
    EXPECT_EQ(QString::fromLatin1(r.body), expected);
    // Python's own form reader gets every value back.
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QStringLiteral("import sys,json,urllib.parse;print(json.dumps(dict(urllib.parse."
                                                       "parse_qsl(sys.stdin.read(),keep_blank_values=True))))")});
    python.write(r.body);
    python.closeWriteChannel();
    ASSERT_TRUE(python.waitForFinished(20000));
    const QJsonObject read = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    EXPECT_EQ(read.value(QStringLiteral("ssl_avs_address")).toString(), QStringLiteral("12 O'Brien & Söhne = Straße"));
    EXPECT_EQ(read.value(QStringLiteral("ssl_pin")).toString(), QStringLiteral("P=1"));
    EXPECT_EQ(read.value(QStringLiteral("ssl_user_id")).toString(), QStringLiteral("us'er"));
}

// Both gateways get every amount to the cent with a decimal point, as the gateway received it:
// whole amounts keep their ".00", a ten keeps its "0", and no thousands separator goes out.
TEST_P(CardGatewayTest, EachGatewayGetsTheAmountToTheCent) {
    const struct {
        double amount;
        const char* payflow;
        const char* second;
    } amounts[] = {{2, "&AMT[4]=2.00&", "&ssl_amount=2.00&"},
                   {12.5, "&AMT[5]=12.50&", "&ssl_amount=12.50&"},
                   {1234.05, "&AMT[7]=1234.05&", "&ssl_amount=1234.05&"}};
    for (const QString& gateway : {common::card::kPayflow, common::card::kUsBank}) {
        configure(gateway);
        peer().answer(
            {200, gateway == common::card::kPayflow ? QStringLiteral("RESULT=0&PNREF=A{n}") : QStringLiteral("ssl_result=0\n"), 0, false});
        for (const auto& a : amounts) {
            SCOPED_TRACE(gateway.toStdString() + " " + std::to_string(a.amount));
            common::card::CardSale s = sale(517);
            s.amount = Money::fromDouble(a.amount);
            const int sent = requestCount();
            ProcessCardSale(s);
            ASSERT_EQ(requestCount(), sent + 1);
            const QByteArray body = peer().requests().last().body;
            EXPECT_TRUE(body.contains(gateway == common::card::kPayflow ? a.payflow : a.second)) << body.constData();
        }
    }
}

// Each canned answer: what the sale says, the row it leaves (or none), and what becomes of its
// charge: approved, declined, or left under way when the outcome is unknown. After all of
// them no full card number is anywhere but in the enciphered card column.
TEST_P(CardGatewayTest, EachAnswerGivesItsOutcomeAndRow) {
    const int order = addCardOrder();
    const struct {
        const char* name;
        QString processor;
        GatewayRule rule;
        common::card::SaleOutcome outcome;
        const char* result;
        bool row;
        const char* message;       // RespMsg of the row
        const char* reference;     // PNRef
        const char* avs;           // AVSAddr and AVSZip, "|"-joined
        const char* approval;      // AuthCodeSent and AuthCodeRecv
    } cases[] = {
        {"approve",
         common::card::kPayflow,
         {200, QStringLiteral("RESULT=0&PNREF=V19A&RESPMSG=Approved&AUTHCODE=010101&AVSADDR=Y&AVSZIP=N"), 0, false},
         common::card::SaleOutcome::Approved,
         "0",
         true,
         "Approved",
         "V19A",
         "Y|N",
         "010101"},
        {"decline",
         common::card::kPayflow,
         {200, QStringLiteral("RESULT=12&PNREF=V19B&RESPMSG=Declined"), 0, false},
         common::card::SaleOutcome::Declined,
         "12",
         true,
         "Declined",
         "V19B",
         "|",
         ""},
        {"only exactly 0 approves",
         common::card::kPayflow,
         {200, QStringLiteral("RESULT=00&RESPMSG=Odd"), 0, false},
         common::card::SaleOutcome::Declined,
         "00",
         true,
         "Odd",
         "",
         "|",
         ""},
        {"value holding =, name twice",
         common::card::kPayflow,
         {200, QStringLiteral("RESULT=4&RESPMSG=A=B&RESULT=0&PNREF=P=Q&"), 0, false},
         common::card::SaleOutcome::Approved,
         "0",
         true,
         "A=B",
         "P=Q",
         "|",
         ""},
        {"no result",
         common::card::kPayflow,
         {200, QStringLiteral("PNREF=V19C&RESPMSG=Oops"), 0, false},
         common::card::SaleOutcome::Unknown,
         "",
         false,
         "",
         "",
         "",
         ""},
        {"status 500", common::card::kPayflow, {500, QString(), 0, false}, common::card::SaleOutcome::Unknown, "", false, "", "", "", ""},
        {"dropped", common::card::kPayflow, {200, QString(), 0, true}, common::card::SaleOutcome::Unknown, "", false, "", "", "", ""},
        {"reply over 64 KiB is cut",
         common::card::kPayflow,
         {200, QStringLiteral("RESULT=0&PNREF=V19D&RESPMSG=") + QString(70 * 1024, QLatin1Char('A')), 0, false},
         common::card::SaleOutcome::Unknown,
         "",
         false,
         "",
         "",
         "",
         ""},
        {"second gateway approves",
         common::card::kUsBank,
         {200,
          QStringLiteral("ssl_result=0\r\nssl_result_message=APPROVAL\r\nssl_txn_id=T1\r\nssl_approval_code=123456\r\n"
                         "ssl_avs_response=Y\r\n"),
          0, false},
         common::card::SaleOutcome::Approved,
         "0",
         true,
         "APPROVAL",
         "T1",
         "Y|Y",
         "123456"},
        {"second gateway's error lines",
         common::card::kUsBank,
         {200, QStringLiteral("errorCode=4000\nerrorName=Invalid Card\nerrorMessage=The card is bad\n"), 0, false},
         common::card::SaleOutcome::Declined,
         "4000",
         true,
         "Invalid Card",
         "",
         "|",
         ""},
        {"gateway named in small letters",
         QStringLiteral("Payflow"),
         {200, QStringLiteral("RESULT=0"), 0, false},
         common::card::SaleOutcome::NoGateway,
         "",
         false,
         "",
         "",
         "",
         ""},
    };
    // Two cases of the table carry a value with "=": the first "=" alone splits.
    for (const auto& c : cases) {
        configure(c.processor);
        peer().answer(c.rule);
        const int before = transactions(order).count();
        const qsizetype statesBefore = chargeStates(order).split(QLatin1Char(' '), Qt::SkipEmptyParts).size();
        const int sent = requestCount();
        common::card::CardSale s = sale(order);
        const common::card::SaleResult r = common::card::ProcessCardSale(s);
        EXPECT_EQ(r.outcome, c.outcome) << c.name << " " << r.message.toStdString();
        EXPECT_EQ(r.resultCode, QString::fromUtf8(c.result)) << c.name;
        EXPECT_EQ(requestCount() - sent, c.outcome == common::card::SaleOutcome::NoGateway ? 0 : 1) << c.name;
        // The gateway is chosen when the program starts: the refusal says a change counts after a restart.
        if (c.outcome == common::card::SaleOutcome::NoGateway) {
            EXPECT_TRUE(r.message.contains(QStringLiteral("counts after a restart"))) << c.name;
        }
        if (c.outcome == common::card::SaleOutcome::Unknown) {
            EXPECT_TRUE(r.message.contains(QStringLiteral("check the transaction at the gateway before charging again"))) << c.name;
            EXPECT_TRUE(r.message.contains(QStringLiteral("counts as charged on every workstation, until it is settled"))) << c.name;
        }
        // Its charge: approved, declined, or under way while the outcome is not known.
        const QStringList states = chargeStates(order).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QString charge = c.outcome == common::card::SaleOutcome::Approved   ? QStringLiteral("A")
                               : c.outcome == common::card::SaleOutcome::Declined ? QStringLiteral("D")
                               : c.outcome == common::card::SaleOutcome::Unknown  ? QStringLiteral("U")
                                                                                  : QString();
        EXPECT_EQ(states.size(), statesBefore + (charge.isEmpty() ? 0 : 1)) << c.name;
        if (!charge.isEmpty() && !states.isEmpty()) EXPECT_EQ(states.last(), charge) << c.name;
        const data::Recordset rows = transactions(order);
        ASSERT_EQ(rows.count(), before + (c.row ? 1 : 0)) << c.name;
        if (!c.row) continue;
        const int last = rows.count() - 1;
        auto v = [&](const char* f) { return rows.valueAt(last, rows.fieldIndex(QString::fromLatin1(f))).toString(); };
        EXPECT_EQ(v("Result"), QString::fromUtf8(c.result)) << c.name;
        EXPECT_EQ(v("RespMsg"), QString::fromUtf8(c.message)) << c.name;
        EXPECT_EQ(v("PNRef"), QString::fromUtf8(c.reference)) << c.name;
        EXPECT_EQ(v("AVSAddr") + QLatin1Char('|') + v("AVSZip"), QString::fromUtf8(c.avs)) << c.name;
        EXPECT_EQ(v("AuthCodeSent"), QString::fromUtf8(c.approval)) << c.name;
        EXPECT_EQ(v("AuthCodeRecv"), QString::fromUtf8(c.approval)) << c.name;
        EXPECT_EQ(v("Account"), QStringLiteral("************1111")) << c.name;
        EXPECT_EQ(v("ShipSeqNo"), QStringLiteral("2")) << c.name;
        EXPECT_EQ(v("ExpDate"), QStringLiteral("0527")) << c.name;
        EXPECT_EQ(v("Comment1"), QStringLiteral("%1-2").arg(order)) << c.name;
        EXPECT_EQ(v("Comment2"), QStringLiteral("PO&1=O'Neil")) << c.name;
        EXPECT_EQ(v("TransType"), QStringLiteral("C")) << c.name;
        EXPECT_EQ(v("OrigId"), QString()) << c.name;
        EXPECT_EQ(v("Address"), QStringLiteral("12 O'Brien & Söhne = Straße")) << c.name;
        EXPECT_EQ(moneyOfValue(rows.valueAt(last, rows.fieldIndex(QStringLiteral("Amount")))), Money::fromDouble(12.5)) << c.name;
    }
    // Charged counts the approved rows and the charges under way: three approvals and four
    // outcomes unknown, of $12.50 each; declines count nothing.
    EXPECT_EQ(charged(order), Money::fromDouble(87.5));
    EXPECT_FALSE(leftBehind().contains(kCardNumber));
    EXPECT_FALSE(leftBehind().contains(QStringLiteral("4111-1111-1111-1111")));
}

TEST_P(CardGatewayTest, ATimeOutAnswersInTimeAndSaysTheOutcomeIsUnknown) {
    const int order = addCardOrder();
    // Enough left before the deadline to send it, the request's way set aside.
    common::card::setCardDeadlineMargin(std::chrono::seconds(3));
    configure(common::card::kPayflow, 2);
    peer().answer({200, QStringLiteral("RESULT=0"), 10, false});
    QElapsedTimer took;
    took.start();
    const common::card::SaleResult r = common::card::ProcessCardSale(sale(order));
    EXPECT_LT(took.elapsed(), 3000);
    EXPECT_EQ(r.outcome, common::card::SaleOutcome::Unknown);
    EXPECT_TRUE(r.message.contains(QStringLiteral("Whether the card was charged is unknown")));
    EXPECT_EQ(transactions(order).count(), 0);
}

// The write of a charge's row under way is held (a slow link to the database) until only part
// of the time before its deadline is left. The gateway is then told a time-out that ends by
// that deadline, in whole seconds, as the peer receives it; or, when too little is left once
// 3 seconds are set aside for the request's way (less than half of TIMEOUT, or not a whole
// second), nothing goes out and the charge ends as not sent. A time-out of 0 is never told.
TEST_P(CardGatewayTest, TheGatewayIsToldOnlyTheTimeLeftBeforeTheChargesDeadline) {
    const struct {
        const char* what;
        int timeout;         // TIMEOUT, seconds
        qint64 leftAfterMs;  // what the held write leaves of the time before the deadline
        bool sent;
    } cases[] = {
        {"most of TIMEOUT left", 4, 6400, true},
        {"less than half of TIMEOUT left", 4, 4500, false},
        {"less than a second left", 1, 3800, false},
    };
    const std::chrono::milliseconds margin(4000);
    common::card::setCardDeadlineMargin(margin);
    data::Connection& c = data::MainConnection();
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        configure(common::card::kPayflow, k.timeout);
        const int order = addCardOrder();
        peer().answer({200, QStringLiteral("RESULT=0&PNREF=VT%1").arg(k.timeout * 10000 + k.leftAfterMs), 0, false});
        const int sent = requestCount();
        // Held once the deadline was read: from the database's clock then, it ends no later
        // than TIMEOUT and the margin later.
        data::watchStatements(c, [&](const QString& sql) {
            if (!sql.contains(QStringLiteral("INSERT INTO \"CardCharges\""))) return;
            data::watchStatements(c, nullptr);
            const QDateTime release = data::DatabaseNowUtc(c).addMSecs(k.timeout * 1000 + margin.count() - k.leftAfterMs);
            while (data::DatabaseNowUtc(c) < release) QThread::msleep(20);
        });
        const common::card::SaleResult r = common::card::ProcessCardSale(sale(order));
        data::clearFault(c);
        const QVariant stored = c.scalar(QStringLiteral("SELECT \"Deadline\" FROM \"CardCharges\" WHERE \"OrderId\" = ?"), {order});
        const QDateTime deadline(stored.toDateTime().date(), stored.toDateTime().time(), QTimeZone::utc());
        ASSERT_TRUE(deadline.isValid());
        const QList<testsupport::GatewayRequest> requests = peer().requests().mid(sent);
        for (const testsupport::GatewayRequest& request : requests) {
            bool number = false;
            const int told = request.header(QStringLiteral("X-VPS-Timeout")).toInt(&number);
            EXPECT_TRUE(number && told >= 1 && told <= k.timeout) << request.header(QStringLiteral("X-VPS-Timeout")).toStdString();
            EXPECT_LE(request.received.addSecs(told), deadline)
                << "received " << request.received.toString(Qt::ISODateWithMs).toStdString() << ", told " << told << " s, deadline "
                << deadline.toString(Qt::ISODateWithMs).toStdString();
        }
        EXPECT_EQ(requests.size(), k.sent ? 1 : 0);
        EXPECT_EQ(r.outcome, k.sent ? common::card::SaleOutcome::Approved : common::card::SaleOutcome::NotSent) << r.message.toStdString();
        EXPECT_EQ(chargeStates(order), k.sent ? QStringLiteral("A") : QStringLiteral("N"));
    }
}

// The request reaches the gateway 2 s after it left: a relay passes on every byte toward the
// peer 2 s late, those of the secure handshake too, which so uses up part of the time before
// the deadline. The time Payflow is told, counted from when the peer received the request,
// ends by the charge's stored deadline; where too little would be left for that, nothing is
// sent and the charge ends as not sent.
TEST_P(CardGatewayTest, TheTimeToldCoversARequestThatArrivesTwoSecondsLate) {
    testsupport::TcpRelay late(QStringLiteral("127.0.0.1"), peer().port(), 2.0);
    ASSERT_TRUE(late.started());
    const struct {
        const char* what;
        int marginMs;  // what the deadline adds to TIMEOUT
        bool sent;
    } cases[] = {
        {"the handshake leaves too little", 1000, false},
        {"the handshake leaves enough", 5000, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        common::card::setCardDeadlineMargin(std::chrono::milliseconds(k.marginMs));
        configure(common::card::kPayflow, 8, true, late.port());
        const int order = addCardOrder();
        peer().answer({200, QStringLiteral("RESULT=0&PNREF=L%1").arg(k.marginMs), 0, false});
        const int sent = requestCount();
        const common::card::SaleResult r = ProcessCardSale(sale(order));
        const QDateTime deadline = deadlineOf(order);
        ASSERT_TRUE(deadline.isValid());
        const QList<testsupport::GatewayRequest> requests = peer().requests().mid(sent);
        for (const testsupport::GatewayRequest& request : requests) {
            const int told = request.header(QStringLiteral("X-VPS-Timeout")).toInt();
            EXPECT_GE(told, 1);
            EXPECT_LE(request.received.addSecs(told), deadline)
                << "received " << request.received.toString(Qt::ISODateWithMs).toStdString() << ", told " << told << " s, deadline "
                << deadline.toString(Qt::ISODateWithMs).toStdString();
        }
        EXPECT_EQ(requests.size(), k.sent ? 1 : 0);
        EXPECT_EQ(r.outcome, k.sent ? SaleOutcome::Approved : SaleOutcome::NotSent) << r.message.toStdString();
        EXPECT_EQ(chargeStates(order), k.sent ? QStringLiteral("A") : QStringLiteral("N"));
    }
}

// A gateway that takes the connection but never answers the secure handshake: the connection
// times out before any byte of the request went out, so for either gateway the charge ends as
// not sent, counts nothing, and the clerk is told that nothing was charged.
TEST_P(CardGatewayTest, AHandshakeThatTimesOutEndsTheChargeAsNotSent) {
    // A socket that listens and never accepts: the system completes each TCP connection alone.
    const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(silent, 0);
    const auto closing = qScopeGuard([silent] { ::close(silent); });
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(silent, 8), 0);
    ASSERT_EQ(::getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length), 0);
    common::card::setCardDeadlineMargin(std::chrono::seconds(3));
    for (const QString& processor : {common::card::kPayflow, common::card::kUsBank}) {
        SCOPED_TRACE(processor.toStdString());
        configure(processor, 2, true, ntohs(address.sin_port));
        const int order = addCardOrder();
        const common::card::SaleResult r = ProcessCardSale(sale(order));
        EXPECT_EQ(r.outcome, SaleOutcome::NotSent) << r.message.toStdString();
        EXPECT_TRUE(r.message.contains(QStringLiteral("Nothing was charged."))) << r.message.toStdString();
        EXPECT_FALSE(r.message.contains(QStringLiteral("unknown"))) << r.message.toStdString();
        EXPECT_EQ(chargeStates(order), QStringLiteral("N"));
        EXPECT_EQ(charged(order), Money());
    }
}

// The gateway's reference sent with blanks about it is stored without them, whether the reply
// is recorded at once or kept on this workstation (as an earlier build kept it) and recorded
// from there: a settling of another order's charge under that reference, in any letter case,
// finds it and is refused.
TEST_P(CardGatewayTest, AReferenceSentWithBlanksIsStoredAndFoundWithout) {
    configure(common::card::kPayflow);
    const std::pair<const char*, std::function<void(int, const QString&)>> roads[] = {
        {"the reply",
         [this](int order, const QString& sent) {
             peer().answer({200, QStringLiteral("RESULT=0&PNREF=%1&RESPMSG=Approved").arg(sent), 0, false});
             EXPECT_EQ(ProcessCardSale(sale(order)).outcome, SaleOutcome::Approved);
         }},
        {"the kept approval", [](int order, const QString& sent) { keepAndRecordApproval(order, sent); }},
    };
    int n = 0;
    for (const auto& [road, approve] : roads) {
        SCOPED_TRACE(road);
        const int order = addCardOrder(), other = addCardOrder();
        const QString reference = QStringLiteral("AP%1").arg(++n);
        approve(order, QLatin1Char(' ') + reference + QLatin1Char(' '));
        const data::Recordset rows = transactions(order);
        ASSERT_EQ(rows.count(), 1);
        EXPECT_EQ(rows.valueAt(0, rows.fieldIndex(QStringLiteral("PNRef"))).toString(), reference);
        expectSettlingRefused(order, other, {reference, QLatin1Char(' ') + reference.toLower()});
    }
}

// A reference that either gateway's reply, or an approval kept here, carries with a zero-width
// space, a byte-order mark, a tab or a NUL at an end is stored without it: a settling of another
// order's charge under the bare reference, or under it with such a character, finds it and is
// refused, and the money counts once.
TEST_P(CardGatewayTest, AReferenceSentWithInvisibleCharactersAtItsEndsIsStoredAndFoundWithout) {
    const QChar nul(0);
    const struct {
        const char* name;
        QString processor;
        QString sent;  // the reference as the gateway sends it
        bool kept;     // kept on this workstation and recorded from there
    } cases[] = {
        {"a tab after", common::card::kPayflow, QStringLiteral("PAD2\t"), false},
        {"a zero-width space before", common::card::kPayflow, QStringLiteral("\u200BPAD3"), false},
        {"a NUL after", common::card::kPayflow, QStringLiteral("PAD4") + nul, false},
        {"byte-order marks about it, second gateway", common::card::kUsBank, QStringLiteral("\uFEFFPAD5\uFEFF"), false},
        {"a tab after, second gateway", common::card::kUsBank, QStringLiteral("PAD6\t"), false},
        {"a zero-width space after, kept", common::card::kPayflow, QStringLiteral("PAD7\u200B"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        configure(c.processor);
        const int order = addCardOrder(), other = addCardOrder();
        QString bare = c.sent;
        bare.remove(QChar(0x200B)).remove(QChar(0xFEFF)).remove(QLatin1Char('\t')).remove(nul);
        if (c.kept) {
            keepAndRecordApproval(order, c.sent);
        } else {
            peer().answer({200,
                           c.processor == common::card::kPayflow
                               ? QStringLiteral("RESULT=0&PNREF=%1&RESPMSG=Approved").arg(c.sent)
                               : QStringLiteral("ssl_result=0\r\nssl_result_message=APPROVAL\r\nssl_txn_id=%1\r\n").arg(c.sent),
                           0, false});
            common::card::CardSale s = sale(order);
            s.amount = Money::fromDouble(12.5);
            const common::card::SaleResult r = ProcessCardSale(s);
            EXPECT_EQ(r.outcome, SaleOutcome::Approved) << r.message.toStdString();
            EXPECT_EQ(r.reply.reference, bare);
        }
        const data::Recordset rows = transactions(order);
        ASSERT_EQ(rows.count(), 1);
        EXPECT_EQ(rows.valueAt(0, rows.fieldIndex(QStringLiteral("PNRef"))).toString(), bare);
        // Settled under the bare reference, under the one the gateway sent, or otherwise marked.
        expectSettlingRefused(order, other, {bare, c.sent, bare.toLower() + QChar(0x200B)});
        EXPECT_EQ(charged(order), Money::fromDouble(12.5));
    }
}

// A settling as charged under a reference of nothing but a zero-width space, a byte-order mark,
// a tab or a NUL is refused and writes nothing.
TEST_P(CardGatewayTest, ASettlingUnderAReferenceOfInvisibleCharactersAloneIsRefused) {
    const int order = addCardOrder();
    const QString id = common::card::startCardCharge({billingCustomer(), order}, 2, Money::fromDouble(20)).charge.id;
    for (const QString& typed : {QStringLiteral("\u200B"), QStringLiteral("\uFEFF\t"), QString(QChar(0))}) {
        const common::card::CardRecord settled = common::card::settleCardCharge(id, true, typed);
        EXPECT_EQ(settled.outcome, common::card::CardRecording::Failed);
        EXPECT_TRUE(settled.error.contains(QStringLiteral("only under the gateway's reference"))) << settled.error.toStdString();
    }
    EXPECT_EQ(transactions(order).count(), 0);
    EXPECT_EQ(chargeStates(order), QStringLiteral("U"));
}

TEST_P(CardGatewayTest, AnUntrustedCertificateIsRefusedAndWritesNothing) {
    const int order = addCardOrder();
    common::card::setCardDeadlineMargin(std::chrono::seconds(3));
    configure(common::card::kPayflow, 5, false);
    peer().answer({200, QStringLiteral("RESULT=0"), 0, false});
    const int sent = requestCount();
    const common::card::SaleResult r = common::card::ProcessCardSale(sale(order));
    EXPECT_EQ(r.outcome, common::card::SaleOutcome::NotSent);
    EXPECT_TRUE(r.message.contains(QStringLiteral("secure connection"))) << r.message.toStdString();
    EXPECT_EQ(requestCount(), sent);
    EXPECT_EQ(transactions(order).count(), 0);
    // Its charge ends as not sent, and counts nothing.
    EXPECT_EQ(chargeStates(order), QStringLiteral("N"));
    EXPECT_EQ(charged(order), Money());
}

TEST_P(CardGatewayTest, AnApprovalThatCannotBeRecordedSaysSo) {
    const int order = addCardOrder();
    configure(common::card::kPayflow);
    peer().answer({200, QStringLiteral("RESULT=0&PNREF=V77"), 0, false});
    // The record's first statement, after the charge was noted under way.
    data::failStatementAfterCommit(data::MainConnection(), 1);
    const common::card::SaleResult r = common::card::ProcessCardSale(sale(order));
    data::clearFault(data::MainConnection());
    EXPECT_EQ(r.outcome, common::card::SaleOutcome::Approved);
    EXPECT_FALSE(r.recorded);
    EXPECT_TRUE(r.message.startsWith(QStringLiteral("The card was charged, but the transaction could not be recorded")));
    EXPECT_TRUE(r.message.contains(QStringLiteral("V77")));
    EXPECT_EQ(transactions(order).count(), 0);
    // Its charge stays under way, and counts as charged.
    EXPECT_EQ(chargeStates(order), QStringLiteral("U"));
    EXPECT_EQ(charged(order), Money::fromDouble(12.5));
    EXPECT_FALSE(leftBehind().contains(kCardNumber));
}

TEST_P(CardGatewayTest, RefusedSalesSendNothing) {
    const int order = addCardOrder();
    configure(common::card::kPayflow);
    peer().answer({200, QStringLiteral("RESULT=0"), 0, false});
    const int sent = requestCount();
    for (double amount : {0.0, -5.0}) {
        common::card::CardSale s = sale(order);
        s.amount = Money::fromDouble(amount);
        EXPECT_EQ(common::card::ProcessCardSale(s).outcome, common::card::SaleOutcome::Refused) << amount;
    }
    signIn({QStringLiteral("PCard")});
    const common::card::SaleResult noRight = common::card::ProcessCardSale(sale(order));
    EXPECT_EQ(noRight.outcome, common::card::SaleOutcome::Refused);
    EXPECT_EQ(noRight.message, ui::kNoRightMessage);
    EXPECT_EQ(requestCount(), sent);
    EXPECT_EQ(transactions(order).count(), 0);
}

// A reply whose values hold a NUL and another control character: the approval is recorded
// with those characters made U+FFFD, the clerk is told nothing more, and the trace log keeps
// the fields as the gateway sent them (a NUL shown as \x00). The next approval is recorded too;
// nothing stays kept.
TEST_P(CardGatewayTest, AReplyHoldingANulIsRecordedAndTheNextApprovalToo) {
    const int order = addCardOrder();
    configure(common::card::kPayflow);
    const struct {
        QString answer, reference, message;
    } approvals[] = {
        {QStringLiteral("RESULT=0&PNREF=V5") + QChar(0) + QStringLiteral("A&RESPMSG=Appro") + QChar(7) + QStringLiteral("ved"),
         QStringLiteral("V5") + QChar::ReplacementCharacter + QLatin1Char('A'),
         QStringLiteral("Appro") + QChar::ReplacementCharacter + QStringLiteral("ved")},
        {QStringLiteral("RESULT=0&PNREF=V6&RESPMSG=Approved"), QStringLiteral("V6"), QStringLiteral("Approved")},
    };
    for (const auto& a : approvals) {
        peer().answer({200, a.answer, 0, false});
        const common::card::SaleResult r = ProcessCardSale(sale(order));
        EXPECT_EQ(r.outcome, SaleOutcome::Approved) << a.reference.toStdString();
        EXPECT_TRUE(r.recorded) << r.message.toStdString();
        EXPECT_EQ(r.message, QString()) << r.message.toStdString();
    }
    const data::Recordset rows = transactions(order);
    ASSERT_EQ(rows.count(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(rows.valueAt(i, rows.fieldIndex(QStringLiteral("PNRef"))).toString(), approvals[i].reference);
        EXPECT_EQ(rows.valueAt(i, rows.fieldIndex(QStringLiteral("RespMsg"))).toString(), approvals[i].message);
        EXPECT_EQ(moneyOfValue(rows.valueAt(i, rows.fieldIndex(QStringLiteral("Amount")))), Money::fromDouble(12.5));
    }
    EXPECT_EQ(chargeStates(order), QStringLiteral("A A"));
    EXPECT_FALSE(QFile::exists(common::card::cardApprovalsPath()));
    QFile log(trace::logFilePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString traced = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(traced.contains(QStringLiteral("RESULT=0 | PNREF=V5\\x00A | RESPMSG=Appro\\x07ved"))) << traced.toStdString();
    EXPECT_FALSE(leftBehind().contains(kCardNumber));
}

// A database whose identity row was deleted by hand: an approval could not be kept for it, so
// nothing is sent and nothing written, and the clerk is told why.
TEST_P(CardGatewayTest, ADatabaseWithoutItsIdentityChargesNothing) {
    const int order = addCardOrder();
    configure(common::card::kPayflow);
    peer().answer({200, QStringLiteral("RESULT=0&PNREF=V8"), 0, false});
    data::MainConnection().exec(QStringLiteral("DELETE FROM \"__schema\" WHERE \"name\" = 'identity'"));
    const int sent = requestCount();
    const common::card::SaleResult r = ProcessCardSale(sale(order));
    EXPECT_EQ(r.outcome, SaleOutcome::Refused);
    EXPECT_EQ(r.message, QStringLiteral("Nothing was sent to the card gateway and the card was not charged.\nThe %1 holds no identity "
                                        "(its row \"identity\" in \"__schema\" is missing), so an approval could not be kept on "
                                        "this workstation to be recorded in it later. No card can be charged on it until it has "
                                        "one again.")
                             .arg(common::card::cardDatabaseName()));
    EXPECT_EQ(requestCount(), sent);
    EXPECT_EQ(chargeStates(order), QString());
    EXPECT_EQ(transactions(order).count(), 0);
}

TEST(CardValues, ExpiryAmountAndMask) {
    using namespace billing;
    const struct {
        const char* in;
        const char* out;
    } years[] = {{"2027", "27"}, {"27", "27"}, {" 27 ", " 27 "}, {"7", "7"}}, months[] = {{"5", "05"}, {"12", "12"}, {"x", "x"}};
    for (const auto& y : years) EXPECT_EQ(common::card::expiryYearText(QString::fromLatin1(y.in)), QString::fromLatin1(y.out)) << y.in;
    for (const auto& m : months) EXPECT_EQ(common::card::expiryMonthText(QString::fromLatin1(m.in)), QString::fromLatin1(m.out)) << m.in;
    EXPECT_EQ(common::card::amountText(Money::fromDouble(12.5)), QStringLiteral("12.50"));
    EXPECT_EQ(common::card::amountText(Money::fromDouble(100)), QStringLiteral("100.00"));
    EXPECT_EQ(common::card::amountText(Money::fromDouble(0.055)), QStringLiteral("0.06"));
    EXPECT_EQ(common::card::maskCardNumber(QStringLiteral("4111-1111-1111-1234")), QStringLiteral("************1234"));
    EXPECT_EQ(common::card::maskCardNumber(QStringLiteral("12")), QStringLiteral("****************"));
}

TESSARY_ENGINES(CardGatewayTest);

}  // namespace
