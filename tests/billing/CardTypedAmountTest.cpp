// The amount the clerk types into the card window stays as typed: through each refusal of
// Charge (its message box in front and gone again), a decline, and a switch to another window
// and back, and the next press sends it. When what the order has been charged changed
// meanwhile, the rest replaces it and the clerk is told.

#include "CardWindowFixture.h"

#include "billing/CreditCardTrans.h"
#include "platform/ui/Prompter.h"
#include "support/Drive.h"
#include "support/ScriptedPrompter.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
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

// While it lives, the window's messages are real message boxes, each read and closed with its
// OK button as the clerk does; the window they stood in front of becomes active again, as the
// desktop makes it (the offscreen platform leaves no window active).
class RealMessageBoxes {
public:
    RealMessageBoxes() {
        ui::Prompter::install(std::make_shared<ui::WidgetPrompter>());
        reader_.setInterval(10);
        QObject::connect(&reader_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) return;
            said_ << box->text();
            const QPointer<QWidget> front = box->parentWidget() ? box->parentWidget()->window() : nullptr;
            box->button(QMessageBox::Ok)->click();
            if (!front) return;
            front->activateWindow();
            QApplication::setActiveWindow(front);
        });
        reader_.start();
    }
    ~RealMessageBoxes() {
        ui::Prompter::install(std::shared_ptr<ui::Prompter>(&prompter(), [](ui::Prompter*) {}));
    }
    QStringList take() { return std::exchange(said_, {}); }

private:
    QTimer reader_;
    QStringList said_;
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
            const QStringList said = boxes.take();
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
            EXPECT_TRUE(peer().requests().last().body.contains("&AMT[2]=20&")) << peer().requests().last().body.constData();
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
        told = boxes.take();
    }
    ASSERT_EQ(told.size(), 1) << told.join('|').toStdString();
    EXPECT_TRUE(w->isActiveWindow());
    const QString said = told.first();
    EXPECT_TRUE(
        said.startsWith(QStringLiteral("The order was charged meanwhile: it has been charged $100.00, not $0.00 as this window "
                                       "showed. The amount typed to process ($20.00) was replaced by what is left to process.")))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("Charged meanwhile: $100.00 for ship sequence 1"))) << said.toStdString();
    EXPECT_TRUE(
        said.endsWith(QStringLiteral("Charged now: $100.00. Left to process: $50.00. Press Charge to charge it, or type another "
                                     "amount.")))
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
    EXPECT_TRUE(peer().requests().last().body.contains("&AMT[2]=50&"));
    EXPECT_EQ(charged(order), Money::fromDouble(150));
}

TESSARY_ENGINES(CardTypedAmountTest);

}  // namespace
