// The customer list and the account editor, driven as a user does: the checks of Save in
// their order, text stored as typed, keys locked while editing, a new account made current
// with every open customer window following, and no account deleted from the navigator.

#include "CustomerTestFixture.h"

#include "common/Session.h"
#include "platform/controls/BoundInputs.h"
#include "platform/controls/DataControl.h"
#include "platform/data/Connections.h"
#include "platform/ui/ModalRunner.h"
#include "support/Drive.h"
#include "support/ScriptedPrompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>

using namespace customertest;
using namespace testsupport;

namespace {

// A window that shows the current customer's rows, as the order desk will: it notes each
// requery and the customer it requeried for.
class CustomerRowsProbe : public QWidget, public CustomerRows {
public:
    void requeryCustomerRows() override {
        ++requeries;
        seen = Session::instance().currentCustomer();
    }
    int requeries = 0;
    CustomerKey seen;
};

class CustomerListTest : public CustomerAccountsTest {
protected:
    static data::Recordset account(const QString& id) {
        data::Recordset r = data::MainConnection().select(
            QStringLiteral("SELECT * FROM \"Customer Identification\" WHERE \"CustomerId\" = ?"), {id});
        r.moveFirst();
        return r;
    }
    static int accounts() {
        return data::MainConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM \"Customer Identification\"")).toInt();
    }
    controls::DataControl* customers() { return child<controls::DataControl>(list_.get(), QStringLiteral("datCustomers")); }
};

}  // namespace

TEST_P(CustomerListTest, SaveRefusesBlankIdThenBlankNameThenADuplicateKey) {
    openCustomerList();
    const int before = accounts();
    ui::ModalRunner::setDriver(QStringLiteral("CustomerMaintenanceEdit"), [](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Update Customer"));
        typeInto(d, QStringLiteral("cCustomerId"), QStringLiteral("   "));
        click(d, QStringLiteral("cmdSave"));
        typeInto(d, QStringLiteral("cCustomerId"), orderCustomer().customerId);
        typeInto(d, QStringLiteral("cDIVISION"), orderCustomer().division);
        typeInto(d, QStringLiteral("cDEPARTMENT"), orderCustomer().department);
        click(d, QStringLiteral("cmdSave"));
        typeInto(d, QStringLiteral("cNAME"), QStringLiteral("Second Ordway"));
        click(d, QStringLiteral("cmdSave"));
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(child<QLineEdit>(d, QStringLiteral("cNAME"))->text(), QStringLiteral("Second Ordway"));  // kept
        click(d, QStringLiteral("cmdExit"));
    });
    click(list_.get(), QStringLiteral("cmdAdd"));
    EXPECT_EQ(prompter().messages(),
              QStringList({QStringLiteral("Customer Id is a required field"), QStringLiteral("Name Is Required!"),
                           QStringLiteral("This Customer/Division/Department already exists! Cannot Add!")}));
    EXPECT_EQ(accounts(), before);
    EXPECT_EQ(Session::instance().codeLists().editMode(QStringLiteral("CustomerEditMode")), QStringLiteral("."));
}

TEST_P(CustomerListTest, AnAddIsStoredAsTypedAndBecomesCurrentForEveryOpenCustomerWindow) {
    CustomerRowsProbe desk;
    openCustomerList();
    ui::ModalRunner::setDriver(QStringLiteral("CustomerMaintenanceEdit"), [](QDialog* d) {
        EXPECT_TRUE(child(d, QStringLiteral("cCustomerId"))->isEnabled());
        EXPECT_FALSE(child(d, QStringLiteral("cmdCopyOtherCustomerTables"))->isEnabled());
        EXPECT_EQ(d->findChild<QWidget*>(QStringLiteral("TData3")), nullptr);  // no contacts before the first save
        typeInto(d, QStringLiteral("cCustomerId"), QStringLiteral("OBR1"));
        typeInto(d, QStringLiteral("cNAME"), QStringLiteral("O'Brien \"North\""));
        typeInto(d, QStringLiteral("cCITY"), QStringLiteral("Dun Laoghaire"));
        typeInto(d, QStringLiteral("cZIP"), QStringLiteral("123456789"));
        child<QCheckBox>(d, QStringLiteral("chkTaxExempt"))->click();
        click(d, QStringLiteral("cmdSave"));
    });
    prompter().answerNo();  // no set-up copy
    click(list_.get(), QStringLiteral("cmdAdd"));
    EXPECT_EQ(prompter().questions(),
              QStringList({QStringLiteral("Would You Like to Copy Another Customer's Tables Into This One?")}));
    const data::Recordset r = account(QStringLiteral("OBR1"));
    ASSERT_EQ(r.count(), 1);
    EXPECT_EQ(r.value(QStringLiteral("Name")).toString(), QStringLiteral("O'Brien `North`"));
    EXPECT_EQ(r.value(QStringLiteral("City")).toString(), QStringLiteral("Dun Laoghaire"));
    EXPECT_EQ(r.value(QStringLiteral("PostalCode")).toString(), QStringLiteral("12345-6789"));
    EXPECT_EQ(r.value(QStringLiteral("Division")).toString(), QString());
    EXPECT_EQ(r.value(QStringLiteral("OrderId")).toInt(), 1);
    EXPECT_TRUE(r.value(QStringLiteral("Exempt")).toBool());
    EXPECT_FALSE(r.value(QStringLiteral("Inactive")).toBool());
    EXPECT_FALSE(r.value(QStringLiteral("PackingSlip")).toBool());
    EXPECT_TRUE(r.value(QStringLiteral("State")).isNull() || r.value(QStringLiteral("State")).toString().isEmpty());

    const CustomerKey current = Session::instance().currentCustomer();
    EXPECT_EQ(current, CustomerKey(QStringLiteral("OBR1"), QString(), QString()));
    EXPECT_EQ(current.paddedId(), QStringLiteral("OBR1   "));
    EXPECT_EQ(desk.requeries, 1);
    EXPECT_EQ(desk.seen, current);
    EXPECT_EQ(customers()->value(QStringLiteral("CustomerId")).toString(), QStringLiteral("OBR1"));
}

TEST_P(CustomerListTest, EditingLocksTheKeyAndLeavesTheCurrentCustomer) {
    addAccount(kSecondAccount, QStringLiteral("Second"));
    openCustomerList();
    ASSERT_TRUE(customers()->find([](const data::Recordset& r) { return r.value(QStringLiteral("CustomerId")).toString() == QLatin1String("SEC200"); }, true));
    CustomerRowsProbe desk;
    ui::ModalRunner::setDriver(QStringLiteral("CustomerMaintenanceEdit"), [](QDialog* d) {
        for (const char* key : {"cCustomerId", "cDIVISION", "cDEPARTMENT"}) EXPECT_FALSE(child(d, QString::fromLatin1(key))->isEnabled()) << key;
        EXPECT_EQ(child<QLineEdit>(d, QStringLiteral("cCustomerId"))->text(), QStringLiteral("SEC200"));
        EXPECT_TRUE(child(d, QStringLiteral("cmdCopyOtherCustomerTables"))->isEnabled());
        typeInto(d, QStringLiteral("cNAME"), QStringLiteral("Second & Sons"));
        click(d, QStringLiteral("cmdSave"));
    });
    click(list_.get(), QStringLiteral("cmdEdit"));
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().lastMessage().toStdString();
    EXPECT_EQ(account(QStringLiteral("SEC200")).value(QStringLiteral("Name")).toString(), QStringLiteral("Second & Sons"));
    EXPECT_EQ(Session::instance().currentCustomer(), orderCustomer());
    EXPECT_EQ(desk.requeries, 0);
}

TEST_P(CustomerListTest, YesToTheCopyQuestionSeedsTheNewAccountFromTheChosenOne) {
    openCustomerList();
    ui::ModalRunner::setDriver(QStringLiteral("CustomerMaintenanceEdit"), [](QDialog* d) {
        typeInto(d, QStringLiteral("cCustomerId"), QStringLiteral("NEW9"));
        typeInto(d, QStringLiteral("cDIVISION"), QStringLiteral("D1"));
        typeInto(d, QStringLiteral("cNAME"), QStringLiteral("Newco"));
        click(d, QStringLiteral("cmdSave"));
    });
    ui::ModalRunner::setDriver(QStringLiteral("CopyCustomer"), [](QDialog* d) {
        auto* source = child<controls::DataControl>(d, QStringLiteral("TData1"));
        ASSERT_TRUE(source->find([](const data::Recordset& r) { return r.value(QStringLiteral("CustomerId")).toString() == QLatin1String("ORD100"); }, true));
        child<QCheckBox>(d, QStringLiteral("chkOrderTypes"))->click();
        click(d, QStringLiteral("cmdCopy"));
    });
    prompter().answerYes();  // copy another customer's tables
    prompter().answerYes();  // continue
    click(list_.get(), QStringLiteral("cmdAdd"));
    EXPECT_EQ(prompter().questions().value(1),
              QStringLiteral("This Will Copy ALL SELECTED Tables From Customer Ordway Supply To New Customer Newco! Continue?"));
    const CustomerKey added(QStringLiteral("NEW9"), QStringLiteral("D1"), QString());
    EXPECT_EQ(rowsOf(QStringLiteral("Order Types"), added), rowsOf(QStringLiteral("Order Types"), orderCustomer()));
    EXPECT_EQ(rowsOf(QStringLiteral("Status Definitions"), added), 0);
    EXPECT_EQ(Session::instance().currentCustomer(), added);
}

// Saving an account unchanged keeps both states: a listed code and one the list lacks.
TEST_P(CustomerListTest, AnAccountSavedUnchangedKeepsItsStates) {
    addAccount(kSecondAccount, QStringLiteral("Second"));
    data::MainConnection().exec(QStringLiteral("UPDATE \"Customer Identification\" SET \"State\" = 'OH', \"BillingState\" = 'ZZ' "
                                               "WHERE \"CustomerId\" = ?"),
                                {kSecondAccount.customerId});
    openCustomerList();
    ASSERT_TRUE(customers()->find([](const data::Recordset& r) { return r.value(QStringLiteral("CustomerId")).toString() == QLatin1String("SEC200"); }, true));
    ui::ModalRunner::setDriver(QStringLiteral("CustomerMaintenanceEdit"), [](QDialog* d) {
        EXPECT_EQ(child<QComboBox>(d, QStringLiteral("TDBCombo1"))->currentText(), QStringLiteral("Ohio"));
        auto* billing = child<QComboBox>(d, QStringLiteral("TDBCombo2"));
        EXPECT_EQ(billing->currentIndex(), -1);
        EXPECT_EQ(billing->placeholderText(), QStringLiteral("ZZ"));  // shown as stored
        billing->setFocus();
        child(d, QStringLiteral("cNAME"))->setFocus();  // leaving the combo writes nothing new
        click(d, QStringLiteral("cmdSave"));
    });
    click(list_.get(), QStringLiteral("cmdEdit"));
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().lastMessage().toStdString();
    const data::Recordset r = account(QStringLiteral("SEC200"));
    EXPECT_EQ(r.value(QStringLiteral("State")).toString(), QStringLiteral("OH"));
    EXPECT_EQ(r.value(QStringLiteral("BillingState")).toString(), QStringLiteral("ZZ"));
}

TEST_P(CustomerListTest, TheNavigatorDeletesNoAccount) {
    openCustomerList();
    const int before = accounts();
    controls::DataControl* dc = customers();
    EXPECT_FALSE(dc->isButtonEnabled(controls::NavButton::Delete));
    dc->press(controls::NavButton::Delete);
    EXPECT_EQ(accounts(), before);
}

TESSARY_ENGINES(CustomerListTest);
