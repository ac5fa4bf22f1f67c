// Distribution-charge ranges: quantities read strictly, the checks of Save in their order,
// the overlap rule with every example of the range editor's description plus the enclosing
// range and the edit in place; and the range and contact editors driven from the account
// editor's lists.

#include "CustomerTestFixture.h"

#include "billing/DistributionCharges.h"
#include "customers/ChargeRangeRules.h"
#include "database/OrderSample.h"
#include "platform/controls/BoundInputs.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataList.h"
#include "platform/data/Connections.h"
#include "platform/ui/ModalRunner.h"
#include "support/Drive.h"
#include "support/HostileNumbers.h"
#include "support/ScriptedPrompter.h"

#include "common/Session.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QDialog>

using namespace customertest;
using namespace testsupport;
using customers::RangeFocus;

namespace {

TEST(ChargeRangeRulesTest, QuantitiesAreReadStrictly) {
    EXPECT_EQ(customers::parseQuantity(QStringLiteral("")), 0.0);
    EXPECT_EQ(customers::parseQuantity(QStringLiteral(" 250 ")), 250.0);
    EXPECT_EQ(customers::parseQuantity(QStringLiteral("2.5")), 2.5);
    EXPECT_EQ(customers::parseQuantity(QStringLiteral("1,000")), 1000.0);  // as every number box reads it
    EXPECT_EQ(customers::parseQuantity(QStringLiteral("0.00005")), 0.00005);
    for (const char* bad : {"12,50", "abc", "5x", "1.2.3", "--1", "1e3"})
        EXPECT_FALSE(customers::parseQuantity(QString::fromLatin1(bad))) << bad;
}

TEST(ChargeRangeRulesTest, SaveChecksRunInTheirOrder) {
    struct Case {
        const char* type;
        bool minimum;
        const char* code;
        double start, end;
        double amount, packaging;
        const char* message;  // empty: passes
        RangeFocus focus;
    };
    const Case cases[] = {
        {"", false, "", 1, 2, 1, 0, "Range Type is Required!", RangeFocus::Unchanged},
        {"E", true, "", 1, 2, 1, 0, "Minimum Amount cannot be checked if Range Type is Each!", RangeFocus::Unchanged},
        {"E", false, "", 0, 2, 1, 0, "Start Quanity is Required!", RangeFocus::Start},
        {"E", false, "SHIP", 0, 2, 1, 0, "", RangeFocus::Unchanged},
        {"E", false, "SHIP", 0, 0, 1, 0, "End Quanity is Required!", RangeFocus::End},
        {"E", false, "", 1, 2, 0, 0, "An Amount is Required!", RangeFocus::Amount},
        {"E", false, "", 1, 2, -1, 0, "Amount Must Be Greater Than 0!", RangeFocus::Amount},
        {"E", false, "", 5, 5, 1, 0, "", RangeFocus::Unchanged},
        {"E", false, "", 6, 5, 1, 0, "Start Quanity can not be Greater than End Quanity!", RangeFocus::Start},
        {"B", false, "", 1, 2, 1, 2, "Minimum Amount MUST be checked if Range Type is Block!", RangeFocus::Unchanged},
        {"B", true, "", 1, 2, 1, 2, "No Packaging amount can be set if range type is Block!", RangeFocus::RangeType},
        {"P", false, "", 1, 2, 1, 2, "", RangeFocus::Unchanged},
    };
    for (const Case& c : cases) {
        customers::RangeValues v{QString::fromLatin1(c.type), c.minimum, QString::fromLatin1(c.code), c.start, c.end,
                                 Money::fromDouble(c.amount), Money::fromDouble(c.packaging)};
        const auto r = customers::checkRange(v);
        EXPECT_EQ(r ? r->message : QString(), QString::fromLatin1(c.message)) << c.type << " " << c.start << ".." << c.end;
        if (r) {
            EXPECT_EQ(r->focus, c.focus) << c.message;
            EXPECT_EQ(r->clearPackaging, c.focus == RangeFocus::RangeType);
        }
    }
}

TEST(ChargeRangeRulesTest, OverlapRuleWithEveryExample) {
    struct Case {
        double storedStart, storedEnd;
        double start, end;
        bool ship;
        const char* message;  // empty: passes
    };
    const Case cases[] = {
        {1, 10, 10, 20, false, "StartQty already in use!"},
        {1, 10, 10, 20, true, ""},
        {1, 10, 5, 8, false, "StartQty and EndQty already in use!"},
        {1, 10, 1, 10, false, "StartQty and EndQty already in use!"},
        {1, 10, 1, 10, true, "StartQty and EndQty already in use!"},
        {1, 10, 11, 20, false, ""},
        {21, 30, 15, 25, false, "EndQty already in use!"},
        {21, 30, 15, 21, false, "EndQty already in use!"},
        {21, 30, 15, 21, true, ""},
        {5, 10, 1, 50, false, "StartQty and EndQty already in use!"},  // encloses the stored range
        {5, 10, 1, 50, true, "StartQty and EndQty already in use!"},
        {5, 10, 1, 4, false, ""},
    };
    for (const Case& c : cases) {
        const auto r = customers::overlapRefusal(c.start, c.end, c.ship, {{c.storedStart, c.storedEnd}});
        EXPECT_EQ(r ? r->message : QString(), QString::fromLatin1(c.message))
            << c.storedStart << ".." << c.storedEnd << " with " << c.start << ".." << c.end << (c.ship ? " SHIP" : "");
    }
}

class ChargeRangeTest : public CustomerAccountsTest {
protected:
    void SetUp() override {
        CustomerAccountsTest::SetUp();
        for (const char* code : {"MAIN", "BILL"})
            insertFor(orderCustomer(), QStringLiteral("Contact Types"),
                      {{QStringLiteral("Code"), QString::fromLatin1(code)}, {QStringLiteral("Description"), QString::fromLatin1(code) + QStringLiteral(" contact")}});
    }
    static QVariant rangeId(const char* type, const char* code, double start) {
        return data::MainConnection().scalar(
            QStringLiteral("SELECT \"AutoId\" FROM \"Distrib Charges\" WHERE \"CustomerId\" = ? AND \"OrderType\" = ? AND \"DistChargeCode\" = ? AND \"StartQty\" = ?"),
            {orderCustomer().customerId, QString::fromLatin1(type), QString::fromLatin1(code), start});
    }
    static void addRange(const QString& type, const char* code, double start, double end) {
        insertFor(orderCustomer(), QStringLiteral("Distrib Charges"),
                  {{QStringLiteral("OrderType"), type}, {QStringLiteral("DistChargeCode"), QString::fromLatin1(code)},
                   {QStringLiteral("RangeType"), QStringLiteral("E")}, {QStringLiteral("StartQty"), start},
                   {QStringLiteral("EndQty"), end}, {QStringLiteral("Amount"), 1.0}});
    }
    // Opens the account editor on the fixture account and runs `inside` in it.
    void inAccountEditor(const std::function<void(QDialog*)>& inside) {
        openCustomerList();
        auto* dc = child<controls::DataControl>(list_.get(), QStringLiteral("datCustomers"));
        ASSERT_TRUE(dc->find([](const data::Recordset& r) { return r.value(QStringLiteral("CustomerId")).toString() == QLatin1String("ORD100"); }, true));
        bool ran = false;
        ui::ModalRunner::setDriver(QStringLiteral("CustomerMaintenanceEdit"), [&](QDialog* d) {
            ran = true;
            inside(d);
            click(d, QStringLiteral("cmdExit"));
        });
        click(list_.get(), QStringLiteral("cmdEdit"));
        EXPECT_TRUE(ran);
    }
    static void chooseOrderType(QDialog* d, const QString& type) {
        auto* types = child<QComboBox>(d, QStringLiteral("cboChargeOrderType"));
        types->setCurrentIndex(types->findData(type));
    }
};

}  // namespace

TEST_P(ChargeRangeTest, StoredRangesNearANewOneComeFromItsOwnTypeAndCodeWithoutTheEditedRow) {
    using database::sample::kPlainType;
    addRange(kPlainType, "", 1, 10);
    addRange(kPlainType, "HAND", 1, 10);
    addRange(database::sample::kRerouteType, "", 1, 10);
    const CustomerKey key = orderCustomer();
    EXPECT_EQ(customers::rangesNear(key, kPlainType, QString(), 5, 8, QVariant()).size(), 1);
    EXPECT_EQ(customers::rangesNear(key, kPlainType, QString(), 11, 20, QVariant()).size(), 0);
    // Editing the stored 1..10 in place to 1..12: it does not meet itself.
    const QVariant self = rangeId("PO", "", 1);
    EXPECT_TRUE(customers::rangesNear(key, kPlainType, QString(), 1, 12, self).isEmpty());
}

TEST_P(ChargeRangeTest, TheRangeEditorRefusesBadInputAndAnOverlapThenAddsAndRepositionsTheList) {
    addRange(database::sample::kPlainType, "", 1, 10);
    inAccountEditor([](QDialog* d) {
        chooseOrderType(d, database::sample::kPlainType);
        EXPECT_EQ(child<QComboBox>(d, QStringLiteral("cboCharges"))->itemText(0), QStringLiteral("ALL"));
        ui::ModalRunner::setDriver(QStringLiteral("DistributionChargesEdit"), [](QDialog* e) {
            EXPECT_EQ(e->windowTitle(), QStringLiteral("Add Charges"));
            EXPECT_EQ(Session::instance().distCharge().DistChargeOrderType, database::sample::kPlainType);
            child<controls::DataCombo>(e, QStringLiteral("cRangeType"))->setBoundText(QStringLiteral("E"));
            typeInto(e, QStringLiteral("StartQty"), QStringLiteral("12,50"));
            typeInto(e, QStringLiteral("EndQty"), QStringLiteral("2000"));
            typeInto(e, QStringLiteral("Amount"), QStringLiteral("0.25"));
            click(e, QStringLiteral("cmdSave"));
            typeInto(e, QStringLiteral("StartQty"), QStringLiteral("abc"));
            click(e, QStringLiteral("cmdSave"));
            typeInto(e, QStringLiteral("StartQty"), QStringLiteral("5"));
            click(e, QStringLiteral("cmdSave"));  // encloses 1..10? no: starts inside it
            typeInto(e, QStringLiteral("StartQty"), QStringLiteral("10.5"));
            click(e, QStringLiteral("cmdSave"));
        });
        click(d, QStringLiteral("cmdAddCharge"));
        auto* ranges = child<controls::DataControl>(d, QStringLiteral("TDCharges"));
        EXPECT_EQ(ranges->rowCount(), 3);  // with the fixture's SHIP range
        EXPECT_DOUBLE_EQ(ranges->value(QStringLiteral("StartQty")).toDouble(), 10.5);
    });
    EXPECT_EQ(prompter().messages(),
              QStringList({customers::quantityRefusal(QStringLiteral("12,50")), customers::quantityRefusal(QStringLiteral("abc")),
                           QStringLiteral("StartQty already in use!")}));
    EXPECT_TRUE(rangeId("PO", "", 10.5).isValid());
    EXPECT_EQ(Session::instance().distCharge().DistChargeOrderType, QStringLiteral("."));
}

TEST_P(ChargeRangeTest, TheRangeEditorsNumberBoxesRefuseWhatTheyCannotStoreExactly) {
    // The amounts are number boxes; the quantities are read when the range is saved.
    QStringList met;
    inAccountEditor([&met, this](QDialog* d) {
        chooseOrderType(d, database::sample::kPlainType);
        ui::ModalRunner::setDriver(QStringLiteral("DistributionChargesEdit"), [&met](QDialog* e) {
            met = expectNumberBoxesRefuseOrStoreExactly(e);
            prompter().reset();
            e->reject();
        });
        click(d, QStringLiteral("cmdAddCharge"));
        for (const QString& typed : hostileNumbers()) {
            SCOPED_TRACE(typed.toStdString());
            const int before = data::MainConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM \"Distrib Charges\"")).toInt();
            prompter().reset();
            ui::ModalRunner::setDriver(QStringLiteral("DistributionChargesEdit"), [&typed](QDialog* e) {
                child<controls::DataCombo>(e, QStringLiteral("cRangeType"))->setBoundText(QStringLiteral("E"));
                typeInto(e, QStringLiteral("StartQty"), typed);
                typeInto(e, QStringLiteral("EndQty"), typed);
                typeInto(e, QStringLiteral("Amount"), QStringLiteral("1"));
                click(e, QStringLiteral("cmdSave"));
                if (e->isVisible()) e->reject();
            });
            click(d, QStringLiteral("cmdAddCharge"));
            const int after = data::MainConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM \"Distrib Charges\"")).toInt();
            if (!prompter().messages().isEmpty()) {
                EXPECT_EQ(after, before);
                continue;
            }
            // Taken: a range from exactly the typed quantity (less the blanks around it) to itself.
            static const QRegularExpression plain(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
            ASSERT_TRUE(plain.match(typed.trimmed()).hasMatch()) << "taken although it is no plain number";
            EXPECT_EQ(after, before + 1);
            EXPECT_TRUE(rangeId("PO", "", typed.trimmed().toDouble()).isValid());
        }
    });
    met.sort();
    EXPECT_EQ(met, QStringList({QStringLiteral("Amount"), QStringLiteral("txtPAmount")}));
}

// An "and up" range typed with an end past 32 bits is kept exactly and billed as the rules
// give: 300 units of an each-unit range from 101 to 10,000,000,000 at 0.10, with no block,
// are 30.00.
TEST_P(ChargeRangeTest, AnAndUpRangeTypedPast32BitsIsKeptAndBilledWhole) {
    inAccountEditor([](QDialog* d) {
        chooseOrderType(d, database::sample::kPlainType);
        ui::ModalRunner::setDriver(QStringLiteral("DistributionChargesEdit"), [](QDialog* e) {
            child<controls::DataCombo>(e, QStringLiteral("cRangeType"))->setBoundText(QStringLiteral("E"));
            typeInto(e, QStringLiteral("StartQty"), QStringLiteral("101"));
            typeInto(e, QStringLiteral("EndQty"), QStringLiteral("10000000000"));
            typeInto(e, QStringLiteral("Amount"), QStringLiteral("0.10"));
            click(e, QStringLiteral("cmdSave"));
        });
        click(d, QStringLiteral("cmdAddCharge"));
    });
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().lastMessage().toStdString();
    EXPECT_EQ(data::MainConnection()
                  .scalar(QStringLiteral("SELECT \"EndQty\" FROM \"Distrib Charges\" WHERE \"AutoId\" = ?"), {rangeId("PO", "", 101)})
                  .toDouble(),
              10000000000.0);
    billing::ChargeRanges ranges;
    ranges.load(orderCustomer());
    EXPECT_EQ(ranges.shipmentCharge(database::sample::kPlainType, QString(), 300).toString(), QStringLiteral("30.0000"));
}

TEST_P(ChargeRangeTest, ARangeIsEditedInPlaceKeepingItsChargeCode) {
    addRange(database::sample::kPlainType, "", 1, 10);
    addRange(database::sample::kPlainType, "", 20, 30);
    inAccountEditor([](QDialog* d) {
        chooseOrderType(d, database::sample::kPlainType);
        auto* ranges = child<controls::DataControl>(d, QStringLiteral("TDCharges"));
        ASSERT_TRUE(ranges->find([](const data::Recordset& r) { return r.value(QStringLiteral("StartQty")).toDouble() == 1; }, true));
        ui::ModalRunner::setDriver(QStringLiteral("DistributionChargesEdit"), [](QDialog* e) {
            EXPECT_EQ(e->windowTitle(), QStringLiteral("Charges Update"));
            EXPECT_FALSE(child(e, QStringLiteral("cboDistChCode"))->isEnabled());
            typeInto(e, QStringLiteral("EndQty"), QStringLiteral("20"));
            click(e, QStringLiteral("cmdSave"));  // touches 20..30
            typeInto(e, QStringLiteral("EndQty"), QStringLiteral("12"));
            click(e, QStringLiteral("cmdSave"));
        });
        click(d, QStringLiteral("cmdEditCharge"));
    });
    EXPECT_EQ(prompter().messages(), QStringList({QStringLiteral("EndQty already in use!")}));
    EXPECT_EQ(data::MainConnection().scalar(QStringLiteral("SELECT \"EndQty\" FROM \"Distrib Charges\" WHERE \"AutoId\" = ?"),
                                            {rangeId("PO", "", 1)}).toDouble(), 12.0);
}

// Quantities too small for a plain number's usual text (0.00005 prints "5e-05" as a double)
// show in plain decimal, and Save with nothing changed stores them unchanged.
TEST_P(ChargeRangeTest, StoredQuantitiesOfTenThousandthsAreSavedAgainUnchanged) {
    addRange(database::sample::kPlainType, "", 0.00005, 0.0001);
    inAccountEditor([](QDialog* d) {
        chooseOrderType(d, database::sample::kPlainType);
        auto* ranges = child<controls::DataControl>(d, QStringLiteral("TDCharges"));
        ASSERT_TRUE(ranges->find([](const data::Recordset& r) { return r.value(QStringLiteral("StartQty")).toDouble() == 0.00005; }, true));
        ui::ModalRunner::setDriver(QStringLiteral("DistributionChargesEdit"), [](QDialog* e) {
            EXPECT_EQ(child<QLineEdit>(e, QStringLiteral("StartQty"))->text(), QStringLiteral("0.00005"));
            EXPECT_EQ(child<QLineEdit>(e, QStringLiteral("EndQty"))->text(), QStringLiteral("0.0001"));
            click(e, QStringLiteral("cmdSave"));
            EXPECT_FALSE(e->isVisible());
        });
        click(d, QStringLiteral("cmdEditCharge"));
    });
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().lastMessage().toStdString();
    const QVariant id = rangeId("PO", "", 0.00005);
    ASSERT_TRUE(id.isValid());
    EXPECT_EQ(
        data::MainConnection().scalar(QStringLiteral("SELECT \"EndQty\" FROM \"Distrib Charges\" WHERE \"AutoId\" = ?"), {id}).toDouble(),
        0.0001);
}

// A quantity box takes every digit pasted into it, and Save refuses what does not fit with a
// message that names the whole text: more significant digits than a stored number shows again,
// or an end past the whole numbers billing reads. Nothing is cut to fewer digits and saved.
TEST_P(ChargeRangeTest, AQuantityThatDoesNotFitIsRefusedWholeNeverCut) {
    const struct {
        const char* end;
        const char* message;
    } cases[] = {
        {"1234567890123456", "\"1234567890123456\" has more digits than a number here can keep (15 at most)."},
        {"10000000000000000000", "The value must be between -9007199254740992 and 9007199254740992!"},
    };
    const auto count = [] { return data::MainConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM \"Distrib Charges\"")).toInt(); };
    const int before = count();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.end);
        prompter().reset();
        inAccountEditor([&c](QDialog* d) {
            chooseOrderType(d, database::sample::kPlainType);
            ui::ModalRunner::setDriver(QStringLiteral("DistributionChargesEdit"), [&c](QDialog* e) {
                child<controls::DataCombo>(e, QStringLiteral("cRangeType"))->setBoundText(QStringLiteral("E"));
                typeInto(e, QStringLiteral("StartQty"), QStringLiteral("101"));
                auto* end = child<QLineEdit>(e, QStringLiteral("EndQty"));
                EXPECT_EQ(enterNumber(end, QString::fromLatin1(c.end), NumberWay::Pasted), QString::fromLatin1(c.end));
                typeInto(e, QStringLiteral("Amount"), QStringLiteral("0.10"));
                click(e, QStringLiteral("cmdSave"));
                EXPECT_TRUE(e->isVisible());
                e->reject();
            });
            click(d, QStringLiteral("cmdAddCharge"));
        });
        EXPECT_EQ(prompter().messages(), QStringList{QString::fromLatin1(c.message)});
        EXPECT_EQ(count(), before);
    }
}

TEST_P(ChargeRangeTest, AContactNeedsATypeAndJoinsTheAccountsList) {
    const int before = rowsOf(QStringLiteral("Customer Contacts"), orderCustomer());
    inAccountEditor([](QDialog* d) {
        ui::ModalRunner::setDriver(QStringLiteral("CustomerContactMaintenance"), [](QDialog* e) {
            EXPECT_EQ(e->windowTitle(), QStringLiteral("Update Customer Contacts"));
            typeInto(e, QStringLiteral("cFIRSTNAME"), QStringLiteral("Sean \"Jack\""));
            typeInto(e, QStringLiteral("cLASTNAME"), QStringLiteral("O'Neill"));
            typeInto(e, QStringLiteral("cPHONENUMBER"), QStringLiteral("6145550199"));
            click(e, QStringLiteral("cmdSave"));
            EXPECT_TRUE(e->isVisible());
            EXPECT_EQ(child<QLineEdit>(e, QStringLiteral("cFIRSTNAME"))->text(), QStringLiteral("Sean `Jack`"));
            child<controls::DataCombo>(e, QStringLiteral("TDBCombo1"))->setBoundText(QStringLiteral("MAIN"));
            click(e, QStringLiteral("cmdSave"));
        });
        click(d, QStringLiteral("cmdAddContact"));
        auto* contacts = child<controls::DataControl>(d, QStringLiteral("TData3"));
        EXPECT_EQ(contacts->value(QStringLiteral("ContactType")).toString(), QStringLiteral("MAIN"));
    });
    EXPECT_EQ(prompter().messages(), QStringList({QStringLiteral("Contact Type is Required!")}));
    EXPECT_EQ(rowsOf(QStringLiteral("Customer Contacts"), orderCustomer()), before + 1);
    data::Recordset r = data::MainConnection().select(
        QStringLiteral("SELECT * FROM \"Customer Contacts\" WHERE \"CustomerId\" = ? AND \"ContactType\" = 'MAIN'"), {orderCustomer().customerId});
    r.moveFirst();
    EXPECT_EQ(r.value(QStringLiteral("LastName")).toString(), QStringLiteral("O'Neill"));
    EXPECT_EQ(r.value(QStringLiteral("PhoneNumber")).toString(), QStringLiteral("(614) 555-0199"));
    EXPECT_EQ(r.value(QStringLiteral("Division")).toString(), orderCustomer().division);
}

TESSARY_ENGINES(ChargeRangeTest);
