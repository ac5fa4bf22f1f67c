// The card window charges against the order's total as it stands: the current charges that the
// order editor's save stores and its Current frame shows (the stored, original ones only for an
// order that has none); what is left is that total in cents less what is charged, never below
// $0.00; a charge's start decides on the same total, and a save lowering it while a charge starts
// is either read by the start or reads the charge under way; a refund is asked only of money
// approved above the total.

#include "CardWindowFixture.h"

#include "billing/CreditCardTrans.h"
#include "common/Session.h"
#include "common/card/CardTotalCheck.h"
#include "orders/core/OrderTotals.h"
#include "orders/core/OrderWorkingSet.h"
#include "orders/desk/OrderDesk.h"
#include "orders/editor/OrderEdit.h"
#include "platform/controls/DataGrid.h"
#include "platform/data/Connections.h"
#include "platform/data/FaultHook.h"
#include "platform/data/Transaction.h"
#include "platform/types/MoneyValue.h"
#include "platform/ui/WindowRegistry.h"
#include "support/Drive.h"
#include "support/ScriptedPrompter.h"
#include "support/StoredTotals.h"
#include "support/Workstations.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace billingtest;
using namespace testsupport;

namespace {

// Sets the order's current total on the connection, as a save of the editor writes it.
void setTotal(data::Connection& c, int order, const char* total) {
    const QVariant money = QVariant::fromValue(*Money::parse(QLatin1String(total)));
    c.exec(QStringLiteral("UPDATE \"Order Header\" SET \"CurOrderSubtotal\" = ?, \"CurHandling\" = ?, \"CurOrderTotal\" = ? "
                          "WHERE \"OrderId\" = ?"),
           {money, QVariant::fromValue(Money()), money, order});
}

class CardOrderTotalTest : public CardWindowFixture {
protected:
    // The order's card window at its first ship sequence: a total of $148.76 of which $100.75
    // is approved, the $48.01 rest to charge.
    testsupport::WindowRef<QWidget> openWithTheRestToCharge(int order) {
        setTotal(data::MainConnection(), order, "148.76");
        addCharge(order, 100.75, QStringLiteral("0"));
        auto w = openFromDesk(order);
        if (w) chooseShipment(w, 1);
        return w;
    }

    void SetUp() override {
        CardWindowFixture::SetUp();
        signIn({QStringLiteral("CCProcessing"), QStringLiteral("PCard")});
        configure(common::card::kPayflow);
    }

    // An order of the card world opened in the order editor, its lines made 2 x $40.00 and
    // 3 x $12.25 there (or `first` x `firstPrice` and 3 x `secondPrice`), and saved: $116.75,
    // with $10.00 handling and the $5.00 PO fee $131.75. `prepare` changes the order before it
    // is opened; `saved` is handed the editor after the save.
    int orderSavedByTheEditor(int first = 2, const char* firstPrice = "40.00", const char* secondPrice = "12.25",
                              const std::function<void(int)>& prepare = {}, const std::function<void(QWidget*)>& saved = {}) {
        const int order = addCardOrder();
        if (prepare) prepare(order);
        data::MainConnection().exec(
            QStringLiteral("UPDATE \"Order Header\" SET \"ShipMeth\" = 'UPS', \"DueDte\" = ? WHERE \"OrderId\" = ?"),
            {at(2024, 3, 11), order});
        Session::instance().orderEdit().OrderEditMode = orders::core::kModeEdit;
        OwnedWindow<orders::editor::OrderEdit> editor(
            qobject_cast<orders::editor::OrderEdit*>(ui::WindowRegistry::create(QStringLiteral("OrderEdit"))));
        EXPECT_NE(editor, nullptr);
        if (!editor) return order;
        editor->setAttribute(Qt::WA_DeleteOnClose, false);
        EXPECT_TRUE(editor->openOrder(orders::core::kModeEdit, {billingCustomer(), order}));
        editor->show();
        settle();
        data::Recordset& lines = editor->workingSet().lines();
        for (lines.moveFirst(); !lines.eof(); lines.moveNext()) {
            const bool isFirst = lines.value(QStringLiteral("SeqNo")).toInt() == 1;
            orders::core::setField(lines, QStringLiteral("Qty"), isFirst ? first : 3);
            orders::core::setField(lines, QStringLiteral("Price"),
                                   QVariant::fromValue(*Money::parse(QLatin1String(isFirst ? firstPrice : secondPrice))));
        }
        prompter().reset();
        editor->findChild<QPushButton*>(QStringLiteral("cmdSave"))->click();
        settle();
        EXPECT_TRUE(editor->editResult().saved) << prompter().messages().join('|').toStdString();
        if (saved) saved(editor.get());
        return order;
    }

    // The save of another workstation on `c`: ship sequence 2's line lowered to 3 x $15.00 (an
    // order of addCardOrder goes from $150.00 to $120.00), the current charges stored, and its
    // check of the total against what was charged.
    static QString lowerTheTotal(data::Connection& c, int order) {
        c.exec(QStringLiteral("UPDATE \"Order Detail\" SET \"Qty\" = 3 WHERE \"OrderId\" = ? AND \"SeqNo\" = 2"), {order});
        orders::core::storeOrderTotals(c, billingCustomer(), order);
        return common::card::chargedAboveTotalText(c, {billingCustomer(), order});
    }
    // Presses Charge with the gateway approving under `reference`: the charge goes out unasked
    // and silent, as one request carrying `amount` ("31.75").
    static void chargeApprovedUnasked(QWidget* w, const QString& reference, const QString& amount) {
        peer().answer({200, QStringLiteral("RESULT=0&PNREF=%1&RESPMSG=Approved").arg(reference), 0, false});
        const int sent = peer().requests().size();
        prompter().reset();
        click(w, QStringLiteral("cmdCharge"));
        EXPECT_TRUE(prompter().questions().isEmpty()) << prompter().questions().join('|').toStdString();
        EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().messages().join('|').toStdString();
        ASSERT_EQ(peer().requests().size(), sent + 1);
        EXPECT_TRUE(peer().requests().last().body.contains(QStringLiteral("&AMT[%1]=%2&").arg(amount.size()).arg(amount).toLatin1()))
            << peer().requests().last().body.constData();
    }
    // What a save of the order, as it stands, says of its total against what it was charged.
    static QString saveCheckSays(int order) {
        data::Connection& main = data::MainConnection();
        data::Transaction tx(main);
        const QString said = common::card::chargedAboveTotalText(main, {billingCustomer(), order});
        tx.commit();
        return said;
    }
    // The same save in a transaction of its own on another connection.
    QString lowerTheTotalElsewhere(int order) {
        const std::unique_ptr<data::Connection> other = db().otherConnection();
        data::Transaction tx(*other);
        const QString said = lowerTheTotal(*other, order);
        tx.commit();
        return said;
    }
};

// The editor's order in the card window: its current figures, with $100.00 charged the rest of
// $31.75, charged with no question; then Process Amt shows $0.00, and a second charge is asked
// about, naming the total, and sends nothing on No.
TEST_P(CardOrderTotalTest, AnOrderTheEditorSavedIsChargedOnItsCurrentTotal) {
    const int order = orderSavedByTheEditor();
    addCharge(order, 100, QStringLiteral("0"));
    auto w = openFromDesk(order);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(text(w, "txtOrderSubtotal"), QStringLiteral("$116.75"));
    EXPECT_EQ(text(w, "txtHandling"), QStringLiteral("$10.00"));
    EXPECT_EQ(text(w, "txtOrderTotal"), QStringLiteral("$131.75"));
    EXPECT_EQ(text(w, "txtCharged"), QStringLiteral("$100.00"));
    EXPECT_EQ(text(w, "txtChargeAmount"), QStringLiteral("$31.75"));

    chooseShipment(w, 1);
    chargeApprovedUnasked(w, QStringLiteral("E1"), QStringLiteral("31.75"));
    const qsizetype sent = peer().requests().size();
    EXPECT_EQ(child<QLabel>(w, QStringLiteral("lblChargedMessage"))->text(), billing::kChargedMessage);
    EXPECT_EQ(text(w, "txtCharged"), QStringLiteral("$131.75"));
    EXPECT_EQ(text(w, "txtChargeAmount"), QStringLiteral("$0.00"));
    reactivate(w);
    EXPECT_EQ(text(w, "txtChargeAmount"), QStringLiteral("$0.00"));

    typeInto(w, QStringLiteral("txtChargeAmount"), QStringLiteral("$12.50"));
    prompter().reset();
    prompter().answerNo();
    click(w, QStringLiteral("cmdCharge"));
    EXPECT_EQ(prompter().questions(),
              QStringList{QStringLiteral("Charge $12.50? That is more than is left to charge on the order: $0.00 (order total "
                                         "$131.75, charged $131.75).\n\nYes: $12.50 is sent to the card gateway. No: nothing is sent.")});
    EXPECT_EQ(peer().requests().size(), sent);
    EXPECT_EQ(approvedRows(order), QStringLiteral("100.00  (no charge), 31.75 E1"));
}

// Wisconsin's 5.5% tax on $3.00 and on $13.00 leaves a half cent: an order saved by the editor
// stores $3.1650 and $13.7150, and the editor's Current frame, the desk's row and the card window
// show them rounded as money rounds, $3.16 and $13.72, and offer that to charge.
TEST_P(CardOrderTotalTest, HalfCentTotalsShowRoundedAsMoneyRoundsEverywhere) {
    data::Connection& c = data::MainConnection();
    const CustomerKey key = billingCustomer();
    c.insert(QStringLiteral("Counties"), {{QStringLiteral("CustomerId"), key.customerId},
                                          {QStringLiteral("Division"), key.division},
                                          {QStringLiteral("Department"), key.department},
                                          {QStringLiteral("CountyIdent"), QStringLiteral("DANE")},
                                          {QStringLiteral("taxRate"), QVariant::fromValue(*Money::parse(QStringLiteral("0.055")))}});
    // Taxed in Wisconsin, with no handling and no PO fee: the tax is the only charge.
    const auto wisconsin = [&c](int order) {
        c.exec(QStringLiteral("DELETE FROM \"Distrib Charges\" WHERE \"OrderType\" = 'DS' AND \"DistChargeCode\" = 'HAND'"));
        c.exec(QStringLiteral("UPDATE \"Order Header\" SET \"BillToStProv\" = 'WI', \"CountyCode\" = 'DANE', \"ThirdPartyPO\" = '' "
                              "WHERE \"OrderId\" = ?"),
               {order});
    };
    const struct {
        const char* price;
        const char* stored;
        const char* tax;
        const char* total;
    } cases[] = {{"3.00", "3.1650", "$0.16", "$3.16"}, {"13.00", "13.7150", "$0.72", "$13.72"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.price);
        QStringList current;
        const int order = orderSavedByTheEditor(1, k.price, "0.00", wisconsin, [&current](QWidget* editor) {
            for (const char* box : {"txtCurSubtotal", "txtCurHandling", "txtCurTax", "txtCurOrderTotal"})
                current << child<QLineEdit>(editor, QString::fromLatin1(box))->text();
        });
        EXPECT_EQ(storedAmount(order, "CurOrderTotal"), k.stored);
        EXPECT_EQ(current.join(' ').toStdString(), QStringLiteral("$%1 $0.00 %2 %3").arg(k.price, k.tax, k.total).toStdString());
        auto w = openFromDesk(order);
        ASSERT_NE(w, nullptr);
        QStringList shown;
        for (const char* box : {"txtOrderSubtotal", "txtHandling", "txtOrderTotal", "txtChargeAmount"}) shown << text(w, box);
        EXPECT_EQ(shown.join(' ').toStdString(), QStringLiteral("$%1 $0.00 %2 %2").arg(k.price, k.total).toStdString());
        // The desk's row shows the order's amounts in the same format.
        auto* grid = child<controls::DataGrid>(ui::WindowRegistry::find(orders::desk::kOrderMaintWindow), QStringLiteral("tgOrders"));
        const auto cell = [grid](int row, const char* field) {
            return grid->model()->index(row, grid->columnOf(QString::fromLatin1(field))).data().toString();
        };
        int row = 0;
        while (row < grid->model()->rowCount() && cell(row, "OrderId") != QString::number(order)) ++row;
        ASSERT_LT(row, grid->model()->rowCount());
        EXPECT_EQ(QStringList({cell(row, "CurOrderSubtotal"), cell(row, "CurTax"), cell(row, "CurOrderTotal")}).join(' ').toStdString(),
                  QStringLiteral("$%1 %2 %3").arg(k.price, k.tax, k.total).toStdString());
        closeWindows();
    }
}

// Totals of a half cent ($13.72 stored 13.7150, $3.16 stored 3.1650): the rest is the total in
// cents less what is charged, whatever the parity of the cents charged. Charged, the parts add up
// to the total shown, nothing is left, and a save finds nothing charged above the total. The
// rest typed in another form is sent with no question.
TEST_P(CardOrderTotalTest, TheRestIsTheTotalInCentsLessWhatIsCharged) {
    const struct {
        const char* stored;
        const char* shown;
        std::vector<double> charged;
        const char* rest;
        const char* typed;  // typed in place of the rest offered, when given
    } cases[] = {
        {"13.7150", "$13.72", {0.75}, "12.97", nullptr}, {"13.7150", "$13.72", {1.01}, "12.71", nullptr},
        {"13.7150", "$13.72", {5.01}, "8.71", nullptr},  {"3.1650", "$3.16", {0.75}, "2.41", nullptr},
        {"3.1650", "$3.16", {1.01}, "2.15", nullptr},    {"13.7150", "$13.72", {2.00, 0.75}, "10.97", "10.97"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.stored) + " less " + std::to_string(k.charged.front()));
        const int order = addCardOrder();
        data::MainConnection().exec(QStringLiteral("UPDATE \"Order Header\" SET \"CurOrderSubtotal\" = ?, \"CurHandling\" = ?, "
                                                   "\"CurOrderTotal\" = ? WHERE \"OrderId\" = ?"),
                                    {QVariant::fromValue(*Money::parse(QLatin1String(k.stored))), QVariant::fromValue(Money()),
                                     QVariant::fromValue(*Money::parse(QLatin1String(k.stored))), order});
        for (const double c : k.charged) addCharge(order, c, QStringLiteral("0"));
        auto w = openFromDesk(order);
        ASSERT_NE(w, nullptr);
        const QString rest = QString::fromLatin1(k.rest);
        EXPECT_EQ(text(w, "txtOrderTotal"), QString::fromLatin1(k.shown));
        EXPECT_EQ(text(w, "txtChargeAmount"), QLatin1Char('$') + rest);
        chooseShipment(w, 1);
        if (k.typed) typeInto(w, QStringLiteral("txtChargeAmount"), QString::fromLatin1(k.typed));
        chargeApprovedUnasked(w, QStringLiteral("H{n}"), rest);
        EXPECT_EQ(text(w, "txtCharged"), QString::fromLatin1(k.shown));
        EXPECT_EQ(text(w, "txtChargeAmount"), QStringLiteral("$0.00"));
        EXPECT_EQ(saveCheckSays(order), QString());
        closeWindows();
    }
}

// An order of $148.76 with $100.75 approved, the $48.01 left charging on ship sequence 2, and
// another workstation's save setting its total to $119.26 or $178.26: while the charge waits for
// the gateway, or once its outcome is recorded and before the window reads the order again.
// Whatever the timing, the $29.50 to refund (approved) is told once, across both clerks, and
// nothing when declined; the $29.50 left by a raise is told once too, and Process Amt shows it.
// A message naming the charge under way asks no refund of it.
TEST_P(CardOrderTotalTest, ARefundOrARestLeftBySaveMeanwhileIsToldOnceWhateverTheTiming) {
    enum class When {
        DuringTheWait,
        AfterTheRecord
    };
    const struct {
        const char* what;
        When when;
        const char* savedTotal;
        bool approved;
        int refunds, rests;  // told across both clerks
        const char* processAmt;
    } cases[] = {
        {"lowered during the wait, approved", When::DuringTheWait, "119.26", true, 1, 0, "$0.00"},
        {"lowered after the record, approved", When::AfterTheRecord, "119.26", true, 1, 0, "$0.00"},
        {"lowered during the wait, declined", When::DuringTheWait, "119.26", false, 0, 0, "$18.51"},
        {"lowered after the record, declined", When::AfterTheRecord, "119.26", false, 0, 0, "$18.51"},
        {"raised during the wait, approved", When::DuringTheWait, "178.26", true, 0, 1, "$29.50"},
        {"raised after the record, approved", When::AfterTheRecord, "178.26", true, 0, 1, "$29.50"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        const int order = addCardOrder();
        auto w = openWithTheRestToCharge(order);
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(text(w, "txtChargeAmount"), QStringLiteral("$48.01"));
        peer().answer({200, QStringLiteral("RESULT=%1&PNREF=T%2&RESPMSG=Answered").arg(k.approved ? 0 : 12).arg(order), 0, false});
        QString saveSaid = QStringLiteral("not saved");
        const auto save = [&] {
            const std::unique_ptr<data::Connection> other = db().otherConnection();
            data::Transaction tx(*other);
            setTotal(*other, order, k.savedTotal);
            saveSaid = common::card::chargedAboveTotalText(*other, {billingCustomer(), order});
            tx.commit();
        };
        prompter().reset();
        if (k.when == When::DuringTheWait) chargeHeld(w, save);
        else
            chargeHeld(
                w, [] {}, save);
        const QString all = (QStringList{saveSaid} + prompter().messages()).join(QStringLiteral("\n\n"));
        EXPECT_EQ(all.count(QStringLiteral("to be refunded at the card gateway")), k.refunds) << all.toStdString();
        if (k.refunds > 0)
            EXPECT_TRUE(all.contains(QStringLiteral("the card was charged $29.50 more than the total"))) << all.toStdString();
        EXPECT_EQ(all.count(QStringLiteral("is left to charge")), k.rests) << all.toStdString();
        if (k.rests > 0) EXPECT_TRUE(all.contains(QStringLiteral("$29.50 is left to charge"))) << all.toStdString();
        if (saveSaid.contains(QStringLiteral("under way")))
            EXPECT_TRUE(saveSaid.contains(QStringLiteral("nothing of them is to be refunded now"))) << saveSaid.toStdString();
        EXPECT_EQ(text(w, "txtChargeAmount"), QString::fromLatin1(k.processAmt));
        // Told once: a later save says only what every save says of money approved above the total.
        EXPECT_EQ(saveCheckSays(order).count(QStringLiteral("is left to charge")), 0);
        closeWindows();
    }
}

// PostgreSQL: the other workstation's save has written the order's total ($119.26 or $178.26)
// before the approval of the $48.01 is recorded, and checks and commits only once the charging
// window, having read the order before that commit, marks its outcome shown. The saving clerk
// is told the refund or the rest, the charging clerk nothing, and Process Amt is read after the
// save: never $0.00 from the read before it.
TEST_P(CardOrderTotalTest, ASaveCommittedAfterTheWindowReadIsToldToTheSavingClerk) {
    if (engine() != data::Engine::PostgreSQL) GTEST_SKIP() << "an embedded database lets one writer in at a time";
    const struct {
        const char* savedTotal;
        const char* told;
        const char* processAmt;
    } cases[] = {{"119.26", "the card was charged $29.50 more than the total", "$0.00"}, {"178.26", "$29.50 is left to charge", "$29.50"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.savedTotal);
        const int order = addCardOrder();
        auto w = openWithTheRestToCharge(order);
        ASSERT_NE(w, nullptr);
        peer().answer({200, QStringLiteral("RESULT=0&PNREF=R%1&RESPMSG=Approved").arg(order), 0, false});
        std::atomic<bool> written{false};
        QString saveSaid, failure;
        std::unique_ptr<std::thread> other;
        prompter().reset();
        chargeHeld(w, [&] {
            other = std::make_unique<std::thread>([&] {
                try {
                    auto c = db().otherConnection();
                    data::Transaction tx(*c);
                    setTotal(*c, order, k.savedTotal);
                    written = true;
                    // Until the approval is recorded and the window waits for this save's header.
                    QElapsedTimer waited;
                    waited.start();
                    while (!(c->scalar(QStringLiteral("SELECT \"State\" FROM \"CardCharges\" WHERE \"OrderId\" = ?"), {order}).toString() ==
                                 QLatin1String("A") &&
                             anotherSessionWaitsFor(*c))) {
                        if (waited.elapsed() > 20000) throw std::runtime_error("the window never waited for the save");
                        QThread::msleep(5);
                    }
                    saveSaid = common::card::chargedAboveTotalText(*c, {billingCustomer(), order});
                    tx.commit();
                } catch (const std::exception& e) {
                    failure = QString::fromUtf8(e.what());
                    written = true;
                }
            });
            while (!written) QThread::msleep(5);
        });
        ASSERT_NE(other, nullptr);
        other->join();
        EXPECT_EQ(failure, QString());
        EXPECT_TRUE(saveSaid.contains(QString::fromLatin1(k.told))) << saveSaid.toStdString();
        EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().messages().join('|').toStdString();
        EXPECT_EQ(text(w, "txtChargeAmount"), QString::fromLatin1(k.processAmt));
        closeWindows();
    }
}

// Charged more than its total (an order lowered after its charge), the order offers $0.00, never
// a negative rest.
TEST_P(CardOrderTotalTest, AnOrderChargedAboveItsTotalOffersNothing) {
    const int order = addCardOrder();
    addCharge(order, 160.25, QStringLiteral("0"));
    auto w = openFromDesk(order);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(text(w, "txtOrderTotal"), QStringLiteral("$150.00"));
    EXPECT_EQ(text(w, "txtCharged"), QStringLiteral("$160.25"));
    EXPECT_EQ(text(w, "txtChargeAmount"), QStringLiteral("$0.00"));
}

// The card window's figures for each form of an order's charges: the current ones whenever the
// order has any, the stored ones of an order that has none (a row an earlier build or another
// program wrote, a demo order). The save's check compares the same total.
TEST_P(CardOrderTotalTest, TheFiguresAreTheCurrentChargesOrTheStoredOnesOfAnOrderWithout) {
    auto money = [](const char* amount) { return amount ? QVariant::fromValue(*Money::parse(QLatin1String(amount))) : QVariant(); };
    const struct {
        const char* what;
        const char *curSubtotal, *curHandling, *curTotal;
        const char *subtotal, *handling, *total;
        const char *shownSubtotal, *shownHandling, *shownTotal;
    } cases[] = {
        {"current and stored", "90.50", "10.00", "104.9260", "140.00", "10.00", "150.00", "$90.50", "$10.00", "$104.93"},
        {"current only", "3.00", "0.00", "3.1649", nullptr, nullptr, nullptr, "$3.00", "$0.00", "$3.16"},
        {"stored only (a demo order)", nullptr, nullptr, nullptr, "277.50", nullptr, "277.50", "$277.50", "", "$277.50"},
        {"current total alone", nullptr, nullptr, "0.00", "140.00", "10.00", "150.00", "", "", "$0.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int order = addCardOrder();
        data::MainConnection().exec(
            QStringLiteral("UPDATE \"Order Header\" SET \"CurOrderSubtotal\" = ?, \"CurHandling\" = ?, \"CurOrderTotal\" = ?, "
                           "\"OrderSubtotal\" = ?, \"Handling\" = ?, \"OrderTotal\" = ? WHERE \"OrderId\" = ?"),
            {money(c.curSubtotal), money(c.curHandling), money(c.curTotal), money(c.subtotal), money(c.handling), money(c.total), order});
        auto w = openFromDesk(order);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(text(w, "txtOrderSubtotal"), QString::fromLatin1(c.shownSubtotal));
        EXPECT_EQ(text(w, "txtHandling"), QString::fromLatin1(c.shownHandling));
        EXPECT_EQ(text(w, "txtOrderTotal"), QString::fromLatin1(c.shownTotal));
        EXPECT_EQ(text(w, "txtChargeAmount"),
                  QString::fromLatin1(c.shownTotal).isEmpty() ? QStringLiteral("$0.00") : QString::fromLatin1(c.shownTotal));
        closeWindows();
        // Charged a cent above that total, the order is said to be charged above it.
        addCharge(order, moneyOfValue(money(c.curTotal ? c.curTotal : c.total)).rounded(2).toDouble() + 0.01, QStringLiteral("0"));
        const QString said = saveCheckSays(order);
        EXPECT_TRUE(said.contains(QStringLiteral("total, %1, is below").arg(QString::fromLatin1(c.shownTotal))) &&
                    said.contains(QStringLiteral("charged $0.01 more than the total")))
            << said.toStdString();
    }
}

// PostgreSQL: another workstation's save lowers the order from $150.00 to $120.00 while the
// clerk's charge of the $50.00 left starts. Saved first, the start waits for it and reads the new
// total: nothing is sent, and the clerk is told that the total changed. Started first, the save's
// check waits for the start and reads its charge under way: the save says that the order
// would be charged $30.00 more than its total once that charge is approved. Never is $150.00
// charged on $120.00 unseen.
TEST_P(CardOrderTotalTest, ASaveLoweringTheTotalWhileAChargeStartsIsToldOrRefused) {
    if (engine() != data::Engine::PostgreSQL) GTEST_SKIP() << "an embedded database lets one writer in at a time";
    // The save first: its transaction holds the check's lock until the start waits for it.
    int order = 0;
    auto w = openOrderToCharge(order, QStringLiteral("S1"));
    ASSERT_NE(w, nullptr);
    int sent = peer().requests().size();
    QString saveSaid = QStringLiteral("not saved");
    prompter().reset();
    actWhileAnotherWorkstationWrites(
        db(), [&](data::Connection& c) { saveSaid = lowerTheTotal(c, order); }, [&] { click(w, QStringLiteral("cmdCharge")); });
    EXPECT_EQ(saveSaid.toStdString(), "");
    EXPECT_EQ(peer().requests().size(), sent);
    EXPECT_EQ(chargeStates(order), QString());
    ASSERT_EQ(prompter().messages().size(), 1) << prompter().messages().join('|').toStdString();
    EXPECT_TRUE(prompter().messages().first().startsWith(
        QStringLiteral("The order's total changed meanwhile: it is $120.00, not $150.00 as this window showed.")))
        << prompter().messages().first().toStdString();
    EXPECT_EQ(child<QLabel>(w, QStringLiteral("lblChargedMessage"))->text(), billing::kTotalChangedMessage);
    EXPECT_EQ(text(w, "txtChargeAmount"), QStringLiteral("$20.00"));
    closeWindows();

    // The start first: the save arrives while the start's transaction holds the order's lock,
    // before its charge under way is committed.
    w = openOrderToCharge(order, QStringLiteral("S2"));
    ASSERT_NE(w, nullptr);
    sent = peer().requests().size();
    saveSaid = QStringLiteral("not saved");
    std::atomic<bool> saved{false};
    std::unique_ptr<std::thread> other;
    QString failure;
    data::Connection& main = data::MainConnection();
    data::watchStatements(main, [&](const QString& sql) {
        if (other || !sql.startsWith(QLatin1String("INSERT")) || !sql.contains(QLatin1String("\"CardCharges\""))) return;
        other = std::make_unique<std::thread>([&] {
            try {
                auto c = db().otherConnection();
                data::Transaction tx(*c);
                saveSaid = lowerTheTotal(*c, order);
                tx.commit();
            } catch (const std::exception& e) {
                failure = QString::fromUtf8(e.what());
            }
            saved = true;
        });
        // Until the save waits for this start, or has saved without waiting.
        QElapsedTimer waited;
        waited.start();
        while (!saved && !anotherSessionWaitsFor(main) && waited.elapsed() < 20000) QThread::msleep(5);
    });
    prompter().reset();
    click(w, QStringLiteral("cmdCharge"));
    data::watchStatements(main, {});
    ASSERT_NE(other, nullptr) << "the charge did not start";
    other->join();
    EXPECT_EQ(failure, QString());
    ASSERT_EQ(peer().requests().size(), sent + 1);
    EXPECT_TRUE(peer().requests().last().body.contains("&AMT[5]=50.00&")) << peer().requests().last().body.constData();
    EXPECT_TRUE(saveSaid.startsWith(QStringLiteral("Order %1's total, $120.00, is below what it will have been charged by card if "
                                                   "its charges under way are approved: $50.00 under way")
                                        .arg(order)))
        << saveSaid.toStdString();
    EXPECT_TRUE(saveSaid.contains(QStringLiteral("nothing of them is to be refunded now"))) << saveSaid.toStdString();
    EXPECT_FALSE(saveSaid.contains(QStringLiteral("to be refunded at the card gateway"))) << saveSaid.toStdString();
}

TESSARY_ENGINES(CardOrderTotalTest);

}  // namespace
