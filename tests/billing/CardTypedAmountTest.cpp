// The amount the clerk types into the card window stays as typed: through each refusal of
// Charge (its message box in front and gone again), a decline, and a switch to another window
// and back, and the next press sends it. When what the order has been charged changed
// meanwhile, or the order's total did, the rest replaces it and the clerk is told what happened;
// more than the rest goes out only after the clerk's Yes.

#include "CardWindowFixture.h"

#include "billing/CreditCardTrans.h"
#include "platform/data/Connection.h"
#include "support/Drive.h"
#include "support/ScriptedPrompter.h"

#include <QLabel>
#include <QLineEdit>
#include <functional>
#include <memory>

using namespace billingtest;
using namespace testsupport;

namespace {

class CardTypedAmountTest : public CardWindowFixture {
protected:
    void SetUp() override {
        CardWindowFixture::SetUp();
        signIn({QStringLiteral("CCProcessing"), QStringLiteral("PCard")});
        configure(common::card::kPayflow);
    }
};

struct Refusal {
    const char* name;
    QString typed;                              // what the clerk types into Process Amt
    std::function<void(QWidget*)> spoil, mend;  // what makes Charge refuse, and what mends it
    QString told;                               // in the refusal's message
};

// For each refusal: $20.00 typed of the $150.00 left, Charge refused (its message box shown and
// closed), the window left for the desk and made active again: the box still holds $20.00, and
// once the cause is mended the next press sends $20.00. An amount that is itself refused stays
// too, and is refused again, never replaced by the rest.
TEST_P(CardTypedAmountTest, ATypedAmountStaysThroughEveryRefusalAndIsWhatTheNextPressSends) {
    const auto nothing = [](QWidget*) {};
    const auto declines = [](QWidget*) { peer().answer({200, QStringLiteral("RESULT=12&RESPMSG=Declined"), 0, false}); };
    const QString typed = QStringLiteral("$20.00");
    const QList<Refusal> refusals{
        {"no ship sequence", typed, [](QWidget* w) { chooseShipment(w, -1); }, [](QWidget* w) { chooseShipment(w, 1); },
         billing::kNoShipSequenceMessage},
        {"no card number", typed, [](QWidget* w) { typeInto(w, QStringLiteral("txtCreditCard"), QString()); },
         [](QWidget* w) { typeInto(w, QStringLiteral("txtCreditCard"), QStringLiteral("4012888888881881")); },
         billing::kNoCardNumberMessage},
        {"no gateway chosen", typed, [this](QWidget*) { configure(QString()); }, [this](QWidget*) { configure(common::card::kPayflow); },
         QStringLiteral("No card gateway is chosen")},
        {"declined", typed, declines, nothing, QString()},
        {"amount not whole cents", QStringLiteral("12.505"), nothing, nothing, QStringLiteral("12.505")},
        {"no amount", QString(), nothing, nothing, QStringLiteral("The amount to process is not an amount.")},
        {"amount $0.00", QStringLiteral("$0.00"), nothing, nothing, QStringLiteral("must be more than $0.00")},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        const int order = addCardOrder();
        auto w = openFromDesk(order);
        ASSERT_NE(w, nullptr);
        chooseShipment(w, 1);
        EXPECT_EQ(text(w, "txtChargeAmount"), QStringLiteral("$150.00"));
        typeInto(w, QStringLiteral("txtChargeAmount"), r.typed);
        r.spoil(w);
        const int sent = peer().requests().size();
        const bool declined = QLatin1String(r.name) == QLatin1String("declined");
        {
            RealMessageBoxes boxes;
            click(w, QStringLiteral("cmdCharge"));
            settle();
            const QStringList said = boxes.takeTexts();
            if (!r.told.isEmpty()) {
                ASSERT_EQ(said.size(), 1) << said.join('|').toStdString();
                EXPECT_TRUE(said.first().contains(r.told)) << said.first().toStdString();
            }
        }
        EXPECT_EQ(peer().requests().size(), sent + (declined ? 1 : 0));
        EXPECT_TRUE(w->isActiveWindow());
        EXPECT_EQ(text(w, "txtChargeAmount"), r.typed);
        prompter().reset();
        reactivate(w);
        EXPECT_EQ(text(w, "txtChargeAmount"), r.typed);
        EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().messages().join('|').toStdString();

        r.mend(w);
        reactivate(w);
        peer().answer({200, QStringLiteral("RESULT=0&PNREF=T%1&RESPMSG=Approved").arg(order), 0, false});
        click(w, QStringLiteral("cmdCharge"));
        if (r.typed == typed) {
            EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().messages().join('|').toStdString();
            ASSERT_EQ(peer().requests().size(), sent + (declined ? 2 : 1));
            EXPECT_TRUE(peer().requests().last().body.contains("&AMT[5]=20.00&")) << peer().requests().last().body.constData();
            if (QLatin1String(r.name) == QLatin1String("no card number"))
                EXPECT_TRUE(peer().requests().last().body.contains("ACCT[16]=4012888888881881&"));
            EXPECT_EQ(charged(order), Money::fromDouble(20));
            EXPECT_EQ(text(w, "txtChargeAmount"), QStringLiteral("$130.00"));
        } else {
            // Refused again: the clerk's amount is never turned into the rest.
            EXPECT_EQ(prompter().messages().size(), 1);
            EXPECT_EQ(peer().requests().size(), sent);
            EXPECT_EQ(text(w, "txtChargeAmount"), r.typed);
            EXPECT_EQ(charged(order), Money());
        }
        closeWindows();
    }
}

// Another workstation charges the order while the clerk has $20.00 typed: made active again,
// the window replaces the typed amount by what is left now and says so, once (the window is
// active again when its message box closes); the next press sends that. Made active again
// with nothing changed, it says nothing more.
TEST_P(CardTypedAmountTest, AChargeByAnotherWorkstationReplacesTheTypedAmountAndTellsTheClerk) {
    const int order = addCardOrder();
    auto w = openFromDesk(order);
    ASSERT_NE(w, nullptr);
    chooseShipment(w, 1);
    typeInto(w, QStringLiteral("txtChargeAmount"), QStringLiteral("$20.00"));
    addCharge(order, 100, QStringLiteral("0"));
    QStringList told;
    {
        RealMessageBoxes boxes;
        reactivate(w);
        settle();
        told = boxes.takeTexts();
    }
    ASSERT_EQ(told.size(), 1) << told.join('|').toStdString();
    EXPECT_TRUE(w->isActiveWindow());
    const QString said = told.first();
    EXPECT_TRUE(
        said.startsWith(QStringLiteral("The order was charged meanwhile: it has been charged $100.00, not $0.00 as this window "
                                       "showed. The amount typed to process ($20.00) was replaced by what is left to process "
                                       "($50.00).")))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("Charged meanwhile: $100.00 for ship sequence 1"))) << said.toStdString();
    EXPECT_TRUE(
        said.endsWith(QStringLiteral("Order total: $150.00. Charged now: $100.00. Left to process: $50.00. Press Charge to charge "
                                     "$50.00, or type another amount.")))
        << said.toStdString();
    EXPECT_EQ(text(w, "txtCharged"), QStringLiteral("$100.00"));
    EXPECT_EQ(text(w, "txtChargeAmount"), QStringLiteral("$50.00"));

    prompter().reset();
    reactivate(w);
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().messages().join('|').toStdString();
    const int sent = peer().requests().size();
    peer().answer({200, QStringLiteral("RESULT=0&PNREF=T2&RESPMSG=Approved"), 0, false});
    click(w, QStringLiteral("cmdCharge"));
    ASSERT_EQ(peer().requests().size(), sent + 1);
    EXPECT_TRUE(peer().requests().last().body.contains("&AMT[5]=50.00&"));
    EXPECT_EQ(charged(order), Money::fromDouble(150));
}

// Sets the order's total from a connection of its own, as another workstation's save does.
void setTotalElsewhere(testsupport::TestDatabase& db, int order, double total) {
    const std::unique_ptr<data::Connection> other = db.otherConnection();
    CardTest::setCardOrderTotal(*other, order, total);
}

// The order ($150.00, $100.00 charged) open with $30.00 typed when another workstation lowers
// its total to $120.00 or raises it to $200.00. Made active again, the window shows the new
// total and replaces the typed amount by the new rest; pressed as it stands, it sends nothing.
// Either way the clerk is told the typed amount, the new total, what is charged and the rest,
// and the next press sends that rest: never more than the order's total.
TEST_P(CardTypedAmountTest, ATypedAmountGivesWayWhenTheOrdersTotalChangedMeanwhile) {
    const struct {
        double total;
        const char* totalText;
        const char* rest;
        const char* amt;  // the rest as the request carries it
    } totals[] = {{120, "$120.00", "$20.00", "AMT[5]=20.00&"}, {200, "$200.00", "$100.00", "AMT[6]=100.00&"}};
    for (const auto& t : totals) {
        for (const bool pressed : {false, true}) {
            SCOPED_TRACE(std::string(t.totalText) + (pressed ? ", pressed" : ", made active again"));
            int order = 0;
            auto w = openOrderToCharge(order, QStringLiteral("V%1%2").arg(int(t.total)).arg(pressed));
            ASSERT_NE(w, nullptr);
            typeInto(w, QStringLiteral("txtChargeAmount"), QStringLiteral("$30.00"));
            const int sent = peer().requests().size();
            setTotalElsewhere(db(), order, t.total);
            prompter().reset();
            if (pressed) click(w, QStringLiteral("cmdCharge"));
            else reactivate(w);
            EXPECT_EQ(peer().requests().size(), sent);
            EXPECT_EQ(chargeStates(order), QString());
            const QString rest = QString::fromLatin1(t.rest), total = QString::fromLatin1(t.totalText);
            const QString expected =
                QStringLiteral(
                    "The order's total changed meanwhile: it is %1, not $150.00 as this window showed.%2 The amount typed "
                    "to process ($30.00) was replaced by what is left to process (%3).\n\nOrder total: %1. Charged now: "
                    "$100.00. Left to process: %3. Press Charge %4to charge %3, or type another amount.")
                    .arg(
                        total,
                        pressed
                            ? QStringLiteral(" Nothing was sent to the card gateway for order %1, and the card was not charged.").arg(order)
                            : QString(),
                        rest, pressed ? QStringLiteral("again ") : QString());
            EXPECT_EQ(prompter().messages(), QStringList{expected});
            EXPECT_EQ(text(w, "txtOrderTotal"), total);
            EXPECT_EQ(text(w, "txtChargeAmount"), rest);
            if (pressed) EXPECT_EQ(child<QLabel>(w, QStringLiteral("lblChargedMessage"))->text(), billing::kTotalChangedMessage);

            prompter().reset();
            click(w, QStringLiteral("cmdCharge"));
            EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().messages().join('|').toStdString();
            ASSERT_EQ(peer().requests().size(), sent + 1);
            EXPECT_TRUE(peer().requests().last().body.contains(t.amt)) << peer().requests().last().body.constData();
            EXPECT_EQ(charged(order), Money::fromDouble(t.total));
            closeWindows();
        }
    }
}

// Each message that replaces a typed $20.00 names what happened, gives both amounts, and says
// what the next press sends, which it then does: a press that finds the order charged
// meanwhile, and the clerk's own Settle as not charged.
TEST_P(CardTypedAmountTest, TheMessageThatReplacesATypedAmountSaysWhatHappenedAndWhatThePressSends) {
    const QString underWay = QStringLiteral("0e6a3c2e-8d1b-4c7e-9f00-0000000000b1");
    const struct {
        const char* name;
        double underWay;                  // a charge under way before the window opens
        std::function<void(int)> happen;  // what happens while $20.00 stands typed
        const char* button;
        QString opens, ends;
        const char* amt;  // what the next press sends
    } cases[] = {
        {"charged meanwhile", 0, [this](int order) { addCharge(order, 50, QStringLiteral("0")); }, "cmdCharge",
         QStringLiteral("The order was charged meanwhile: it has been charged $50.00, not $0.00 as this window showed. Nothing was "
                        "sent to the card gateway for order {order}, and the card was not charged. The amount typed to process ($20.00) "
                        "was replaced by what is left to process ($100.00).\n\nCharged meanwhile: $50.00 for ship sequence 1 "),
         QStringLiteral("\n\nOrder total: $150.00. Charged now: $50.00. Left to process: $100.00. Press Charge again to charge "
                        "$100.00, or type another amount."),
         "AMT[6]=100.00&"},
        {"settled as not charged", 50, [](int) { prompter().answerNo(); }, "cmdSettle",
         QStringLiteral("The charge of $50.00 for ship sequence 2 that you settled as not charged no longer counts as charged: the "
                        "order has been charged $0.00, not $50.00 as this window showed. The amount typed to process ($20.00) was "
                        "replaced by what is left to process ($150.00).\n\nOrder total: $150.00. Charged now: $0.00. Left to "
                        "process: $150.00. "),
         QStringLiteral("Press Charge to charge $150.00, or type another amount."), "AMT[6]=150.00&"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int order = addCardOrder();
        if (c.underWay > 0) addChargeUnderWay(order, c.underWay, underWay);
        auto w = openFromDesk(order);
        ASSERT_NE(w, nullptr);
        chooseShipment(w, 1);
        typeInto(w, QStringLiteral("txtChargeAmount"), QStringLiteral("$20.00"));
        const int sent = peer().requests().size();
        prompter().reset();
        c.happen(order);
        click(w, QString::fromLatin1(c.button));
        EXPECT_EQ(peer().requests().size(), sent);
        ASSERT_EQ(prompter().messages().size(), 1) << prompter().messages().join('|').toStdString();
        const QString said = prompter().messages().first();
        EXPECT_TRUE(said.startsWith(QString(c.opens).replace(QStringLiteral("{order}"), QString::number(order)))) << said.toStdString();
        EXPECT_TRUE(said.endsWith(c.ends)) << said.toStdString();

        prompter().reset();
        peer().answer({200, QStringLiteral("RESULT=0&PNREF=W%1&RESPMSG=Approved").arg(order), 0, false});
        click(w, QStringLiteral("cmdCharge"));
        EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().messages().join('|').toStdString();
        ASSERT_EQ(peer().requests().size(), sent + 1);
        EXPECT_TRUE(peer().requests().last().body.contains(c.amt)) << peer().requests().last().body.constData();
        EXPECT_EQ(charged(order), Money::fromDouble(150));
        closeWindows();
    }
}

// More than is left to charge goes out only after the clerk's Yes to a question that names the
// amount and the rest: No sends nothing and keeps the amount typed. A Yes given while another
// workstation lowered the total sends nothing either.
TEST_P(CardTypedAmountTest, AnAmountAboveTheRestIsSentOnlyAfterYes) {
    int order = 0;
    auto w = openOrderToCharge(order, QStringLiteral("V80"));
    ASSERT_NE(w, nullptr);
    typeInto(w, QStringLiteral("txtChargeAmount"), QStringLiteral("80"));
    const int sent = peer().requests().size();
    prompter().reset();
    prompter().answerNo();
    click(w, QStringLiteral("cmdCharge"));
    EXPECT_EQ(prompter().questions(),
              QStringList{QStringLiteral("Charge $80.00? That is more than is left to charge on the order: $50.00 (order total "
                                         "$150.00, charged $100.00).\n\nYes: $80.00 is sent to the card gateway. No: nothing is sent.")});
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().messages().join('|').toStdString();
    EXPECT_EQ(peer().requests().size(), sent);
    EXPECT_EQ(chargeStates(order), QString());
    EXPECT_EQ(text(w, "txtChargeAmount"), QStringLiteral("80"));

    // The total lowered while the question waits: the Yes was given on a rest that is gone.
    prompter().reset();
    prompter().whileAsked([this, order] { setTotalElsewhere(db(), order, 140); });
    prompter().answerYes();
    click(w, QStringLiteral("cmdCharge"));
    EXPECT_EQ(peer().requests().size(), sent);
    EXPECT_EQ(chargeStates(order), QString());
    ASSERT_EQ(prompter().messages().size(), 1);
    EXPECT_TRUE(prompter().messages().first().startsWith(QStringLiteral("The order's total changed meanwhile: it is $140.00, not $150.00")))
        << prompter().messages().first().toStdString();

    typeInto(w, QStringLiteral("txtChargeAmount"), QStringLiteral("80"));
    prompter().reset();
    prompter().answerYes();
    click(w, QStringLiteral("cmdCharge"));
    EXPECT_EQ(prompter().questions().size(), 1);
    ASSERT_EQ(peer().requests().size(), sent + 1);
    EXPECT_TRUE(peer().requests().last().body.contains("&AMT[5]=80.00&")) << peer().requests().last().body.constData();
    EXPECT_EQ(charged(order), Money::fromDouble(180));
}

TESSARY_ENGINES(CardTypedAmountTest);

}  // namespace
