#include "CardFixture.h"

#include "common/Session.h"
#include "common/UserRights.h"
#include "common/card/CardCharges.h"
#include "orders/core/OrderTotals.h"
#include "platform/cipher/TextCipher.h"
#include "platform/data/Connections.h"
#include "platform/data/Procedures.h"
#include "platform/data/Transaction.h"
#include "platform/settings/IniFile.h"
#include "platform/trace/Trace.h"
#include "platform/types/Money.h"
#include "platform/types/MoneyValue.h"

#include <QFile>
#include <QMutex>

namespace billingtest {
namespace {

QStringList& terminal() {
    static QStringList lines;
    return lines;
}
QMutex terminalLock;
QtMessageHandler previousHandler = nullptr;
std::chrono::milliseconds usualDeadlineMargin{0};

void keepMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    {
        QMutexLocker lock(&terminalLock);
        terminal() << text;
    }
    if (previousHandler) previousHandler(type, context, text);
}

QString enciphered(const QString& text) { return cipher::TextCipher().Encrypt(text).text; }

QString tableText(const QString& table, const QStringList& skip) {
    const data::Recordset rows = data::MainConnection().select(QStringLiteral("SELECT * FROM ") + data::q(table));
    QStringList out;
    for (int r = 0; r < rows.count(); ++r)
        for (int c = 0; c < rows.fieldCount(); ++c)
            if (!skip.contains(rows.field(c).name)) out << rows.valueAt(r, c).toString();
    return out.join(QLatin1Char('|'));
}

}  // namespace

testsupport::CardGatewayPeer* CardTest::peer_ = nullptr;

void CardTest::SetUpTestSuite() { peer_ = new testsupport::CardGatewayPeer; }

void CardTest::TearDownTestSuite() {
    delete peer_;
    peer_ = nullptr;
}

void CardTest::SetUp() {
    BillingTest::SetUp();
    ASSERT_TRUE(peer_->started());
    cipher::installKey({QString(44, QLatin1Char('c')), 48});
    settings::setProgramFolder(programDir_.path());
    settings::setCommandArgument(QString());
    qputenv("AppData", userDir_.path().toLocal8Bit());
    trace::setLogFilePath(userDir_.filePath(QStringLiteral("trace.log")));
    terminal().clear();
    // A charge's deadline is its gateway's time-out alone: one started without a request can be
    // settled at once.
    usualDeadlineMargin = common::card::cardDeadlineMargin();
    common::card::setCardDeadlineMargin(std::chrono::milliseconds(0));
    previousHandler = qInstallMessageHandler(keepMessage);
    const QString user = settings::userIniPath();
    WriteIniString(user, QStringLiteral("Misc"), QStringLiteral("ONE"), enciphered(QStringLiteral("web'user")));
    WriteIniString(user, QStringLiteral("Misc"), QStringLiteral("TWO"), enciphered(QStringLiteral("p&ss=wörd")));
    signIn({QStringLiteral("CCProcessing")});
}

void CardTest::TearDown() {
    qInstallMessageHandler(previousHandler);
    previousHandler = nullptr;
    Session::instance().settings().CcProcessor.clear();
    common::card::setCardDeadlineMargin(usualDeadlineMargin);
    settings::setProgramFolder(QString());
    qunsetenv("AppData");
    trace::setLogFilePath(QString());
    cipher::installKey({});
    BillingTest::TearDown();
}

void CardTest::configure(const QString& processor, int timeoutSeconds, bool trusted, int port) {
    Session::instance().settings().CcProcessor = processor;
    peer_->writeGatewaySettings(programDir_.filePath(settings::kSharedIniName), timeoutSeconds, trusted, port);
}

void CardTest::signIn(const QStringList& rights) {
    data::Connection& c = data::MainConnection();
    c.exec(QStringLiteral("DELETE FROM \"Security\" WHERE \"UserId\" = 'CARD'"));
    QVariantHash row{{QStringLiteral("UserId"), QStringLiteral("CARD")}, {QStringLiteral("UserName"), QStringLiteral("Card")}};
    for (const QString& r : rights) row.insert(r, true);
    c.insert(QStringLiteral("Security"), row);
    Session::instance().setCurrentUserId(QStringLiteral("CARD"));
    ResetUserRights();
}

int CardTest::addCardOrder() {
    // Handling: $10.00 a block for any count of products.
    data::Connection& c = data::MainConnection();
    if (!c.scalar(QStringLiteral("SELECT 1 FROM \"Distrib Charges\" WHERE \"OrderType\" = 'DS' AND \"DistChargeCode\" = 'HAND'")).isValid())
        addRange(QStringLiteral("DS"), QStringLiteral("HAND"), QStringLiteral("B"), 1, 99, 10);
    const int order = addOrder(QStringLiteral("DS"), {{QStringLiteral("CCNo"), enciphered(QStringLiteral("4111 1111 1111 1111"))},
                                                      {QStringLiteral("CCExpM"), 5},
                                                      {QStringLiteral("CCExpY"), 2027},
                                                      {QStringLiteral("BillToName"), QStringLiteral("Ann Lee")},
                                                      {QStringLiteral("BillToAddr1"), QStringLiteral("12 O'Brien & Söhne = Straße")},
                                                      {QStringLiteral("BillToPostal"), QStringLiteral("K1A 0B1")},
                                                      {QStringLiteral("ThirdPartyPO"), QStringLiteral("PO&1=O'Neil")}});
    auto line = [](int shipSeqNo, double price, int qty) {
        return QVariantHash{{QStringLiteral("ShipSeqNo"), shipSeqNo},
                            {QStringLiteral("Price"), QVariant::fromValue(Money::fromDouble(price))},
                            {QStringLiteral("Qty"), qty}};
    };
    addLine(order, 1, QStringLiteral("A-1"), QStringLiteral("SHIP"), at(2024, 3, 1), line(1, 60, 1));
    addLine(order, 2, QStringLiteral("A-2"), QStringLiteral("SHIP"), at(2024, 3, 2), line(2, 15, 5));
    // $60.00 and 5 x $15.00, $10.00 handling and the $5.00 PO fee: $150.00, stored as the saves
    // store an order's current charges. The original charges stay empty, as the program leaves them.
    orders::core::storeOrderTotals(c, billingCustomer(), order);
    return order;
}

void CardTest::setCardOrderTotal(data::Connection& c, int order, double total) {
    data::Transaction tx(c);
    c.exec(QStringLiteral("UPDATE \"Order Detail\" SET \"Price\" = ? WHERE \"OrderId\" = ? AND \"SeqNo\" = 2"),
           {QVariant::fromValue(Money::fromDouble((total - 75) / 5)), order});
    orders::core::storeOrderTotals(c, billingCustomer(), order);
    tx.commit();
}

data::Recordset CardTest::transactions(int orderId) {
    const CustomerKey k = billingCustomer();
    return data::CallProcedurePositional(QStringLiteral("proc_SelectCCTransactions"),
                                         {k.customerId, k.division, k.department, orderId}, data::MainConnection())
        .rows;
}

Money CardTest::charged(int orderId) {
    const CustomerKey k = billingCustomer();
    const data::Recordset info = data::CallProcedurePositional(QStringLiteral("proc_SelectCCInfo"),
                                                               {k.customerId, k.division, k.department, orderId}, data::MainConnection())
                                     .rows;
    return info.count() == 1 ? moneyOfValue(info.valueAt(0, info.fieldIndex(QStringLiteral("Charged")))) : Money::fromDouble(-1);
}

QString CardTest::chargeStates(int orderId) {
    const data::Recordset rows = data::MainConnection().select(
        QStringLiteral("SELECT \"State\" FROM \"CardCharges\" WHERE \"OrderId\" = ? ORDER BY \"Started\", \"ChargeId\""), {orderId});
    QStringList states;
    for (int r = 0; r < rows.count(); ++r) states << rows.valueAt(r, 0).toString();
    return states.join(QLatin1Char(' '));
}

common::card::CardTransaction CardTest::approval(int orderId, int shipSeqNo, double amount, const QString& reference) {
    common::card::CardTransaction a;
    a.order = {billingCustomer(), orderId};
    a.shipSeqNo = shipSeqNo;
    a.when = QDateTime::currentDateTime();
    a.account = QStringLiteral("************1111");
    a.amount = Money::fromDouble(amount);
    a.reference = reference;
    a.result = QStringLiteral("0");
    return a;
}

common::card::CardSale CardTest::sale(int orderId) {
    common::card::CardSale s;
    s.gateway = common::card::readGatewaySettings();
    const CustomerKey k = billingCustomer();
    s.orderId = orderId;
    s.shipSeqNo = 2;
    s.customerId = k.customerId;
    s.division = k.division;
    s.department = k.department;
    s.cardNumber = kCardNumber;
    s.expMonth = QStringLiteral("5");
    s.expYear = QStringLiteral("27");
    s.comment1 = QStringLiteral("%1-2").arg(orderId);
    s.comment2 = QStringLiteral("PO&1=O'Neil");
    s.amount = Money::fromDouble(12.5);
    s.street = QStringLiteral("12 O'Brien & Söhne = Straße");
    s.postalCode = QStringLiteral("K1A 0B1");
    return s;
}

QString CardTest::leftBehind() {
    QFile log(trace::logFilePath());
    QString text = log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    {
        QMutexLocker lock(&terminalLock);
        text += terminal().join(QLatin1Char('\n'));
    }
    text += tableText(QStringLiteral("CreditCardTransactions"), {});
    text += tableText(QStringLiteral("Order Header"), {QStringLiteral("CCNo"), QStringLiteral("CCACode")});
    return text;
}

}  // namespace billingtest
