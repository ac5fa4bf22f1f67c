// The order type list and editor: new types start empty and unticked, switched-on routing
// flags stay on, and the carried columns come back unchanged.

#include "OrderFixture.h"

#include "codes/order/CheckColumn.h"

#include "platform/controls/BoundInputs.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataGrid.h"
#include "platform/data/Connections.h"
#include "platform/types/Money.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/WindowRegistry.h"
#include "support/Drive.h"
#include "support/ScriptedPrompter.h"
#include "support/WindowRef.h"

#include <QDialog>
#include <QLocale>
#include <memory>

using namespace ordertest;
using namespace testsupport;

namespace {

class OrderTypeWindowTest : public OrderCodesTest {
protected:
    void openList() {
        list.reset(ui::WindowRegistry::create(QStringLiteral("OrderTypeMaintenance")));
        ASSERT_TRUE(list);
        data = child<controls::DataControl>(list.get(), QStringLiteral("TData1"));
        grid = child<controls::DataGrid>(list.get(), QStringLiteral("TDBGrid1"));
    }
    static data::Recordset stored(const char* code) {
        data::Recordset r = data::MainConnection().select(
            QStringLiteral("SELECT * FROM \"Order Types\" WHERE \"CustomerId\" = ? AND \"OrdTyp\" = ?"),
            {kCustomer.customerId, QString::fromLatin1(code)});
        r.moveFirst();
        return r;
    }

    OwnedWindow<QWidget> list;
    controls::DataControl* data = nullptr;
    controls::DataGrid* grid = nullptr;
};

}  // namespace

TEST_P(OrderTypeWindowTest, ANewTypeStartsUntickedWithZeroFeesUnderTheCurrentCustomer) {
    insertFor(kCustomer, QStringLiteral("Order Types"), {{QStringLiteral("OrdTyp"), QStringLiteral("ZZ")}});
    openList();
    ui::ModalRunner::setDriver(QStringLiteral("OrderTypeUpdate"), [](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Add Order Type"));
        for (const char* box : {"chkEmailOrders", "chkAutoReRoute", "chkAutoShippingInv", "chkAutoPrint"}) {
            EXPECT_FALSE(child<controls::CheckInput>(d, QString::fromLatin1(box))->isChecked()) << box;
            EXPECT_TRUE(child(d, QString::fromLatin1(box))->isEnabled()) << box;
        }
        EXPECT_EQ(child<controls::NumberInput>(d, QStringLiteral("txtLinesIncluded"))->text(), QStringLiteral("0"));
        EXPECT_EQ(child<controls::NumberInput>(d, QStringLiteral("txtOrderFee"))->text(), QStringLiteral("0.00"));
        typeInto(d, QStringLiteral("cCode"), QStringLiteral("RU"));
        typeInto(d, QStringLiteral("cDescription"), QStringLiteral("Rush"));
        typeInto(d, QStringLiteral("txtOrderFee"), QStringLiteral("1234.5"));
        child<controls::CheckInput>(d, QStringLiteral("chkAutoReRoute"))->click();
        click(d, QStringLiteral("cmdSave"));
    });
    click(list.get(), QStringLiteral("TData1_btnAdd"));
    const data::Recordset r = stored("RU");
    ASSERT_EQ(r.count(), 1);
    EXPECT_EQ(r.value(QStringLiteral("Description")).toString(), QStringLiteral("Rush"));
    EXPECT_EQ(r.value(QStringLiteral("OrderFee")).value<Money>(), Money::fromDouble(1234.5));
    EXPECT_EQ(r.value(QStringLiteral("LineFee")).value<Money>(), Money());
    EXPECT_TRUE(r.value(QStringLiteral("AutoReroute")).toBool());
    EXPECT_FALSE(r.value(QStringLiteral("EmailSurvey")).toBool());
    EXPECT_TRUE(r.value(QStringLiteral("CheckBOM")).isNull());  // not shown: left empty
    EXPECT_EQ(data->value(QStringLiteral("OrdTyp")).toString(), QStringLiteral("RU"));
    EXPECT_EQ(grid->model()->index(0, 0).data().toString(), QStringLiteral("RU"));
}

TEST_P(OrderTypeWindowTest, EditingKeepsRoutingFlagsOnAndCarriesTheMailTextsUnchanged) {
    const QString longText = QStringLiteral("<p>Thank you for your order.</p><br>").repeated(400);  // over 8192
    ASSERT_GT(longText.size(), 8192);
    insertFor(kCustomer, QStringLiteral("Order Types"),
              {{QStringLiteral("OrdTyp"), QStringLiteral("ST")},
               {QStringLiteral("Description"), QStringLiteral("Standard")},
               {QStringLiteral("AutoReroute"), true},
               {QStringLiteral("AutoShippingInv"), false},
               {QStringLiteral("CheckBOM"), false},
               {QStringLiteral("PrintPrice"), true},
               {QStringLiteral("EmailSurvey"), true},
               {QStringLiteral("EmailText"), longText},
               {QStringLiteral("EmailSubject"), QStringLiteral("Your order")},
               {QStringLiteral("Days"), 4}});
    openList();
    EXPECT_EQ(qobject_cast<codes::order::YesNoColumnDelegate*>(grid->itemDelegateForColumn(2))
                  ->displayText(grid->model()->index(0, 2).data(), QLocale::c()),
              QStringLiteral("Yes"));
    ui::ModalRunner::setDriver(QStringLiteral("OrderTypeUpdate"), [](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Edit Order Type"));
        EXPECT_FALSE(child(d, QStringLiteral("cCode"))->isEnabled());
        EXPECT_FALSE(child(d, QStringLiteral("chkAutoReRoute"))->isEnabled());   // on: locked
        EXPECT_TRUE(child(d, QStringLiteral("chkAutoShippingInv"))->isEnabled()); // off: may be ticked
        EXPECT_TRUE(child(d, QStringLiteral("chkEmailOrders"))->isEnabled());
        EXPECT_EQ(child<controls::NumberInput>(d, QStringLiteral("txtLineFee"))->text(), QStringLiteral("0.00"));
        typeInto(d, QStringLiteral("cDescription"), QStringLiteral("Standard 2"));
        click(d, QStringLiteral("cmdSave"));
    });
    click(list.get(), QStringLiteral("cmdChange1"));
    const data::Recordset r = stored("ST");
    EXPECT_EQ(r.value(QStringLiteral("Description")).toString(), QStringLiteral("Standard 2"));
    EXPECT_EQ(r.value(QStringLiteral("EmailText")).toString(), longText);
    EXPECT_EQ(r.value(QStringLiteral("EmailSubject")).toString(), QStringLiteral("Your order"));
    EXPECT_TRUE(r.value(QStringLiteral("AutoReroute")).toBool());
    EXPECT_TRUE(r.value(QStringLiteral("PrintPrice")).toBool());
    EXPECT_FALSE(r.value(QStringLiteral("CheckBOM")).isNull());
    EXPECT_FALSE(r.value(QStringLiteral("CheckBOM")).toBool());
    EXPECT_TRUE(r.value(QStringLiteral("LandedCost")).isNull());
    EXPECT_EQ(r.value(QStringLiteral("Days")).toInt(), 4);  // not the editor's column
}

TEST_P(OrderTypeWindowTest, ADuplicateOrBlankCodeIsRefused) {
    insertFor(kCustomer, QStringLiteral("Order Types"), {{QStringLiteral("OrdTyp"), QStringLiteral("RU")}});
    insertFor(kOther, QStringLiteral("Order Types"), {{QStringLiteral("OrdTyp"), QStringLiteral("XX")}});
    openList();
    ui::ModalRunner::setDriver(QStringLiteral("OrderTypeUpdate"), [](QDialog* d) {
        typeInto(d, QStringLiteral("cCode"), QStringLiteral("  "));
        click(d, QStringLiteral("cmdSave"));
        typeInto(d, QStringLiteral("cCode"), QStringLiteral("ru"));
        click(d, QStringLiteral("cmdSave"));
        typeInto(d, QStringLiteral("cCode"), QStringLiteral("XX"));  // another customer's code
        click(d, QStringLiteral("cmdSave"));
    });
    click(list.get(), QStringLiteral("TData1_btnAdd"));
    EXPECT_EQ(prompter().messages(), (QStringList{QStringLiteral("Code is required"), QStringLiteral("This Code already exists.")}));
    EXPECT_EQ(countRows(QStringLiteral("Order Types"), QStringLiteral("\"CustomerId\" = ?"), {kCustomer.customerId}), 2);
}

TESSARY_ENGINES(OrderTypeWindowTest);
