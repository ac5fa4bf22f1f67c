#pragma once
// The card world on both engines: the billing customer's order with an enciphered card,
// bill-to details, totals and two ship sequences; the program folder's VK.INI with the
// gateway settings (the merchant's values enciphered) pointing at the local test gateway;
// the per-user file with the Payflow user and password; a signed-in user with chosen
// rights; the trace log and the terminal's messages kept for reading.

#include "BillingFixture.h"

#include "common/card/CardGateway.h"
#include "support/CardGatewayPeer.h"

#include <QTemporaryDir>

namespace data {
class Connection;
}

namespace billingtest {

inline const QString kCardNumber = QStringLiteral("4111111111111111");

class CardTest : public BillingTest {
public:
    // The current total of an order of addCardOrder made `total` as a save makes it, on `c`:
    // ship sequence 2's line priced anew and the order's current charges stored.
    static void setCardOrderTotal(data::Connection& c, int order, double total);

protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    static testsupport::CardGatewayPeer& peer() { return *peer_; }
    // Writes [CCPROCESSING] and chooses the gateway; trusted: the peer's certificate is the CA file;
    // port: where the requests go in place of the peer (a relay to it), when above 0.
    void configure(const QString& processor, int timeoutSeconds = 10, bool trusted = true, int port = 0);
    void signIn(const QStringList& rights);
    // An order with the card 4111111111111111, expiry 5/2027 and lines on ship sequences 1 and
    // 2: $60.00 and 5 x $15.00, with $10.00 handling and the $5.00 PO fee its current total is
    // $150.00, stored as the program's saves store it.
    int addCardOrder();
    // The order's transactions as the window lists them.
    data::Recordset transactions(int orderId);
    // What the order counts as charged (proc_SelectCCInfo).
    Money charged(int orderId);
    // The states of the order's card charges, oldest first: "A D U".
    QString chargeStates(int orderId);
    // A sale of the order as the window prepares one: ship sequence 2, $12.50.
    common::card::CardSale sale(int orderId);
    // The gateway's approval (result "0") of `amount` for the order's ship sequence under
    // `reference`, on the card shown as ************1111, taken now; it names no charge.
    static common::card::CardTransaction approval(int orderId, int shipSeqNo, double amount, const QString& reference);
    // Every text the run left where a card number must never be: the trace log, the
    // terminal's messages, and the database outside the enciphered card columns.
    QString leftBehind();

private:
    static testsupport::CardGatewayPeer* peer_;
    QTemporaryDir programDir_;
    QTemporaryDir userDir_;
};

}  // namespace billingtest
