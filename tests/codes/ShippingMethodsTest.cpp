// What only the shipping methods window has: the charges by weight of the current method
// with their editor, the carrier accounts, the locks of filter entry and the delete of a
// method with its charges.

#include "common/lists/CodeListPane.h"
#include "codes/shipping/ShippingMethodMaintenance.h"
#include "common/Session.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataGrid.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/types/Money.h"
#include "platform/ui/ModalRunner.h"
#include "codes/support/CodeTableFixture.h"
#include "support/Drive.h"
#include "support/ScriptedPrompter.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace common::lists;
using codes::shipping::ShippingMethodMaintenance;
using namespace codestest;
using namespace testsupport;

namespace {

class ShippingMethodsTest : public ::testing::TestWithParam<data::Engine> {
protected:
    void SetUp() override {
        database_ = std::make_unique<CodeDatabase>(GetParam());
        const CodeTable& methods = *CodeTables::find(QStringLiteral("ShippingMethodMaintenance"));
        seedRow(methods, kFirst, QStringLiteral("GROUND"), QStringLiteral("Ground"));
        seedRow(methods, kFirst, QStringLiteral("AIR"), QStringLiteral("Air"));
        seedRow(methods, kSecond, QStringLiteral("GROUND"), QStringLiteral("Other customer's"));
        addCharge(kFirst, QStringLiteral("GROUND"), 2.0, 7.5);
        addCharge(kFirst, QStringLiteral("GROUND"), 1.0, 5.25);
        addCharge(kFirst, QStringLiteral("AIR"), 1.0, 20);
        addAccount(kFirst, QStringLiteral("AIR"), QStringLiteral("ACC-9"));
        addAccount(kFirst, QStringLiteral("GROUND"), QStringLiteral("ACC-1"));
    }
    void TearDown() override {
        closeList(window_);
        database_.reset();
    }

    static void addCharge(const CustomerKey& key, const QString& code, double weight, double charge) {
        data::MainConnection().insert(QStringLiteral("Shipping Charges"),
                                      {{QStringLiteral("CustomerId"), key.customerId},
                                       {QStringLiteral("Division"), key.division},
                                       {QStringLiteral("Department"), key.department},
                                       {QStringLiteral("Code"), code},
                                       {QStringLiteral("Weight"), weight},
                                       {QStringLiteral("Charge"), QVariant::fromValue(Money::fromDouble(charge))}});
    }
    static void addAccount(const CustomerKey& key, const QString& method, const QString& account) {
        data::MainConnection().insert(QStringLiteral("Postage"), {{QStringLiteral("CustomerId"), key.customerId},
                                                                  {QStringLiteral("Division"), key.division},
                                                                  {QStringLiteral("Department"), key.department},
                                                                  {QStringLiteral("AccountNo"), account},
                                                                  {QStringLiteral("ChargeCustomer"), true},
                                                                  {QStringLiteral("ShippingMethod"), method}});
    }
    static int count(const QString& sql, const QVariantList& params = {}) {
        return data::MainConnection().scalar(sql, params).toInt();
    }

    ShippingMethodMaintenance* open() {
        window_ = openList(QStringLiteral("ShippingMethodMaintenance"));
        return qobject_cast<ShippingMethodMaintenance*>(window_.data());
    }
    controls::DataControl* methods() const { return window_->mainPane()->dataControl(); }
    controls::DataControl* charges() const { return window()->charges()->dataControl(); }
    controls::DataControl* accounts() const { return window()->carrierAccounts()->dataControl(); }
    ShippingMethodMaintenance* window() const { return qobject_cast<ShippingMethodMaintenance*>(window_.data()); }
    QList<double> weights() const {
        QList<double> out;
        for (int i = 0; i < charges()->rowCount(); ++i)
            out << charges()->recordset().valueAt(i, charges()->recordset().fieldIndex(QStringLiteral("Weight"))).toDouble();
        return out;
    }
    void moveToMethod(const QString& code) {
        methods()->find([&](const data::Recordset& r) { return r.value(QStringLiteral("Code")).toString() == code; }, true);
        settle();
    }

    std::unique_ptr<CodeDatabase> database_;
    QPointer<CodeListWindow> window_;
};

}  // namespace

TEST_P(ShippingMethodsTest, TheDetailListsFollowTheCurrentMethod) {
    ASSERT_TRUE(open());
    EXPECT_EQ(window_->windowTitle(), QStringLiteral("Shipping Method Maintenance"));
    ASSERT_EQ(methods()->rowCount(), 2);
    EXPECT_EQ(methods()->value(QStringLiteral("Code")).toString(), QStringLiteral("AIR"));
    EXPECT_EQ(weights(), QList<double>{1.0});
    EXPECT_EQ(accounts()->value(QStringLiteral("AccountNo")).toString(), QStringLiteral("ACC-9"));
    moveToMethod(QStringLiteral("GROUND"));
    EXPECT_EQ(weights(), (QList<double>{1.0, 2.0}));
    EXPECT_EQ(window()->charges()->grid()->model()->index(0, 1).data().toString(), QStringLiteral("$5.25"));
    EXPECT_EQ(accounts()->rowCount(), 1);
    EXPECT_EQ(accounts()->value(QStringLiteral("AccountNo")).toString(), QStringLiteral("ACC-1"));
}

TEST_P(ShippingMethodsTest, ChargesByWeightWithinTheirMethod) {
    ASSERT_TRUE(open());
    moveToMethod(QStringLiteral("GROUND"));

    // A weight the method has already: refused, nothing written.
    driveEditor(QStringLiteral("ShippingChargesUpdate"), [](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Add Shipping Charge"));
        // The whole title fits at the starting size.
        EXPECT_GT(d->width(), QFontMetrics(d->font()).horizontalAdvance(d->windowTitle()) + 90);
        typeInto(d, QStringLiteral("txtWeight"), QStringLiteral("2"));
        typeInto(d, QStringLiteral("txtCharge"), QStringLiteral("9"));
        click(d, QStringLiteral("cmdSave"));
        EXPECT_TRUE(d->isVisible());
        click(d, QStringLiteral("cmdExit"));
    });
    click(window_, QStringLiteral("tdCharges_btnAdd"));
    EXPECT_EQ(prompter().lastMessage(), QStringLiteral("A Shipping Charge for this weight already exists! Cannot Add!"));

    // A new weight: stored under the current method and customer, current in the list.
    driveEditor(QStringLiteral("ShippingChargesUpdate"), [](QDialog* d) {
        typeInto(d, QStringLiteral("txtWeight"), QStringLiteral("1.5"));
        typeInto(d, QStringLiteral("txtCharge"), QStringLiteral("1,234.5"));
        click(d, QStringLiteral("cmdSave"));
    });
    click(window_, QStringLiteral("tdCharges_btnAdd"));
    EXPECT_EQ(weights(), (QList<double>{1.0, 1.5, 2.0}));
    EXPECT_EQ(charges()->value(QStringLiteral("Weight")).toDouble(), 1.5);
    EXPECT_EQ(charges()->value(QStringLiteral("Charge")).value<Money>(), Money::fromDouble(1234.5));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"Shipping Charges\" WHERE \"Code\" = 'GROUND' AND \"Weight\" = 1.5 "
                                   "AND \"CustomerId\" = 'CUST1'")),
              1);
    EXPECT_EQ(methods()->value(QStringLiteral("Code")).toString(), QStringLiteral("GROUND"));

    // The same weight under another method is accepted.
    moveToMethod(QStringLiteral("AIR"));
    driveEditor(QStringLiteral("ShippingChargesUpdate"), [](QDialog* d) {
        typeInto(d, QStringLiteral("txtWeight"), QStringLiteral("1.5"));
        typeInto(d, QStringLiteral("txtCharge"), QStringLiteral("30"));
        click(d, QStringLiteral("cmdSave"));
    });
    click(window_, QStringLiteral("tdCharges_btnAdd"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"Shipping Charges\" WHERE \"Weight\" = 1.5")), 2);

    // Edit: the weight is locked, the charge changes; a blank weight on add is refused.
    driveEditor(QStringLiteral("ShippingChargesUpdate"), [](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Edit Shipping Charge"));
        EXPECT_FALSE(child(d, QStringLiteral("txtWeight"))->isEnabled());
        typeInto(d, QStringLiteral("txtCharge"), QStringLiteral("31"));
        click(d, QStringLiteral("cmdSave"));
    });
    click(window_, QStringLiteral("cmdEditCharges"));
    EXPECT_EQ(charges()->value(QStringLiteral("Charge")).value<Money>(), Money::fromDouble(31));
    driveEditor(QStringLiteral("ShippingChargesUpdate"), [](QDialog* d) {
        typeInto(d, QStringLiteral("txtCharge"), QStringLiteral("4"));
        click(d, QStringLiteral("cmdSave"));
        click(d, QStringLiteral("cmdExit"));
    });
    click(window_, QStringLiteral("tdCharges_btnAdd"));
    EXPECT_EQ(prompter().lastMessage(), QStringLiteral("Weight is required"));
    EXPECT_TRUE(window_->isVisible());
}

// A weight is kept to the two places its box shows, and a weight the method has to two
// places (one an earlier build kept as typed included) is a duplicate.
TEST_P(ShippingMethodsTest, AWeightIsKeptToTwoPlacesAndComparedSo) {
    addCharge(kFirst, QStringLiteral("GROUND"), 3.004, 8);
    ASSERT_TRUE(open());
    moveToMethod(QStringLiteral("GROUND"));
    for (const char* typed : {"2.004", "1.999", "3", "0.996"}) {
        SCOPED_TRACE(typed);
        prompter().reset();
        driveEditor(QStringLiteral("ShippingChargesUpdate"), [typed](QDialog* d) {
            typeInto(d, QStringLiteral("txtWeight"), QString::fromLatin1(typed));
            typeInto(d, QStringLiteral("txtCharge"), QStringLiteral("9.99"));
            click(d, QStringLiteral("cmdSave"));
            EXPECT_TRUE(d->isVisible());
            click(d, QStringLiteral("cmdExit"));
        });
        click(window_, QStringLiteral("tdCharges_btnAdd"));
        EXPECT_EQ(prompter().lastMessage(), QStringLiteral("A Shipping Charge for this weight already exists! Cannot Add!"));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"Shipping Charges\" WHERE \"Code\" = 'GROUND'")), 3);
    }
    driveEditor(QStringLiteral("ShippingChargesUpdate"), [](QDialog* d) {
        typeInto(d, QStringLiteral("txtWeight"), QStringLiteral("2.456"));
        typeInto(d, QStringLiteral("txtCharge"), QStringLiteral("1,000.05"));
        click(d, QStringLiteral("cmdSave"));
    });
    click(window_, QStringLiteral("tdCharges_btnAdd"));
    EXPECT_EQ(weights(), (QList<double>{1.0, 2.0, 2.46, 3.004}));
    EXPECT_EQ(charges()->value(QStringLiteral("Weight")).toDouble(), 2.46);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"Shipping Charges\" WHERE \"Code\" = 'GROUND' AND \"Weight\" = ?"), {2.46}), 1);
    EXPECT_EQ(charges()->value(QStringLiteral("Charge")).value<Money>(), Money::fromRaw(10000500));
}

TEST_P(ShippingMethodsTest, AChargeWithAMisplacedCommaIsRefusedNotReadAsAnotherAmount) {
    ASSERT_TRUE(open());
    moveToMethod(QStringLiteral("GROUND"));
    for (const char* typed : {"12,50", "1,2"}) {
        SCOPED_TRACE(typed);
        prompter().reset();
        driveEditor(QStringLiteral("ShippingChargesUpdate"), [typed](QDialog* d) {
            typeInto(d, QStringLiteral("txtWeight"), QStringLiteral("7"));
            typeInto(d, QStringLiteral("txtCharge"), QString::fromLatin1(typed));
            click(d, QStringLiteral("cmdSave"));
            EXPECT_TRUE(d->isVisible());
            click(d, QStringLiteral("cmdExit"));
        });
        click(window_, QStringLiteral("tdCharges_btnAdd"));
        ASSERT_FALSE(prompter().messages().isEmpty());
        EXPECT_TRUE(prompter().lastMessage().contains(QString::fromLatin1(typed))) << prompter().lastMessage().toStdString();
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"Shipping Charges\" WHERE \"Weight\" = 7")), 0);
    }
}

TEST_P(ShippingMethodsTest, TheChargeIsShownWithADollarSign) {
    ASSERT_TRUE(open());
    moveToMethod(QStringLiteral("AIR"));
    driveEditor(QStringLiteral("ShippingChargesUpdate"), [](QDialog* d) {
        auto* charge = child<QLineEdit>(d, QStringLiteral("txtCharge"));
        EXPECT_EQ(charge->text(), QStringLiteral("$ 20.00"));
        // What is shown once the box is left, for what was typed.
        const QList<QPair<QString, QString>> cases = {{QStringLiteral("-5"), QStringLiteral("-$ 5.00")},
                                                      {QStringLiteral("0"), QStringLiteral("$0.00")},
                                                      {QStringLiteral("$ 1,234.5"), QStringLiteral("$ 1,234.50")}};
        for (const auto& [typed, shown] : cases) {
            // Typed into the box that has the focus: nothing is reformatted while typing.
            QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
            QApplication::sendEvent(charge, &in);
            charge->selectAll();
            charge->del();
            QTest::keyClicks(charge, typed);
            EXPECT_EQ(charge->text(), typed);
            leave(d, QStringLiteral("txtCharge"));
            EXPECT_EQ(charge->text(), shown) << typed.toStdString();
        }
        click(d, QStringLiteral("cmdSave"));
    });
    click(window_, QStringLiteral("cmdEditCharges"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"Shipping Charges\" WHERE \"Code\" = 'AIR' AND \"Charge\" = 1234.5")), 1);

    // A new charge shows "$0.00" until a charge is typed; the weight has no sign.
    driveEditor(QStringLiteral("ShippingChargesUpdate"), [](QDialog* d) {
        EXPECT_EQ(child<QLineEdit>(d, QStringLiteral("txtCharge"))->text(), QStringLiteral("$0.00"));
        EXPECT_EQ(child<QLineEdit>(d, QStringLiteral("txtWeight"))->text(), QString());
        typeInto(d, QStringLiteral("txtWeight"), QStringLiteral("3"));
        leave(d, QStringLiteral("txtWeight"));
        EXPECT_EQ(child<QLineEdit>(d, QStringLiteral("txtWeight"))->text(), QStringLiteral("3.00"));
        click(d, QStringLiteral("cmdExit"));
    });
    click(window_, QStringLiteral("tdCharges_btnAdd"));
}

TEST_P(ShippingMethodsTest, FilterEntryInTheMethodListLocksTheChargesEditAndAdd) {
    ASSERT_TRUE(open());
    QPushButton* edit = window()->charges()->editButton();
    click(window_, QStringLiteral("TData1_btnFilter"));
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_FALSE(charges()->isButtonEnabled(controls::NavButton::Add));
    EXPECT_TRUE(charges()->isButtonEnabled(controls::NavButton::Delete));
    // A charge can still be deleted meanwhile.
    prompter().answerYes();
    click(window_, QStringLiteral("tdCharges_btnDelete"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"Shipping Charges\" WHERE \"Code\" = 'AIR'")), 0);
    click(window_, QStringLiteral("TData1_btnFilter"));
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_TRUE(charges()->isButtonEnabled(controls::NavButton::Add));
}

TEST_P(ShippingMethodsTest, CarrierAccountsAreListedAndDeletedAfterTheQuestion) {
    ASSERT_TRUE(open());
    ASSERT_EQ(accounts()->rowCount(), 1);
    prompter().answerNo();
    click(window_, QStringLiteral("TData2_btnDelete"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"Postage\"")), 2);
    prompter().answerYes();
    click(window_, QStringLiteral("TData2_btnDelete"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"Postage\" WHERE \"AccountNo\" = 'ACC-9'")), 0);
    EXPECT_EQ(accounts()->rowCount(), 0);
    EXPECT_TRUE(Session::instance().codeLists().LastNavButton.isEmpty());
    click(window_, QStringLiteral("cmdEdit"));
    EXPECT_EQ(prompter().lastMessage(), QStringLiteral("Nothing to change!"));
}

TEST_P(ShippingMethodsTest, DeletingAMethodTakesItsChargesInOneTransaction) {
    ASSERT_TRUE(open());
    moveToMethod(QStringLiteral("GROUND"));
    prompter().answerYes();
    click(window_, QStringLiteral("TData1_btnDelete"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"Shipping Methods\" WHERE \"CustomerId\" = 'CUST1'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"Shipping Charges\" WHERE \"Code\" = 'GROUND'")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"Shipping Charges\" WHERE \"Code\" = 'AIR'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"Postage\"")), 2);  // accounts stay
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"Shipping Methods\" WHERE \"CustomerId\" = 'CUST2'")), 1);
    EXPECT_EQ(methods()->value(QStringLiteral("Code")).toString(), QStringLiteral("AIR"));
    EXPECT_EQ(weights(), QList<double>{1.0});
}

TEST_P(ShippingMethodsTest, AChargeChangedMeanwhileIsReportedAndOnlyTheEditorCloses) {
    ASSERT_TRUE(open());
    moveToMethod(QStringLiteral("GROUND"));
    database_->db().otherConnection()->exec(
        QStringLiteral("UPDATE \"Shipping Charges\" SET \"Charge\" = 99 WHERE \"Code\" = 'GROUND' AND \"Weight\" = 1"));
    driveEditor(QStringLiteral("ShippingChargesUpdate"), [](QDialog* d) {
        typeInto(d, QStringLiteral("txtCharge"), QStringLiteral("6"));
        click(d, QStringLiteral("cmdSave"));
    });
    click(window_, QStringLiteral("cmdEditCharges"));
    EXPECT_EQ(prompter().lastMessage(), data::kConcurrencyMessage);
    ASSERT_TRUE(window_ && window_->isVisible());
    EXPECT_EQ(charges()->position(), 0);
    EXPECT_EQ(charges()->value(QStringLiteral("Charge")).value<Money>(), Money::fromDouble(99));
}

TESSARY_ENGINES(ShippingMethodsTest);
