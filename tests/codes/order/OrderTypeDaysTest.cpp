// The order types of the current customer with their days, and the days editor.

#include "OrderFixture.h"
#include "common/Session.h"

#include "codes/order/OrderTypeDays.h"

#include "platform/controls/BoundInputs.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataGrid.h"
#include "platform/data/Connections.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/WindowRegistry.h"
#include "support/Drive.h"
#include "support/HostileNumbers.h"
#include "support/ScriptedPrompter.h"
#include "support/WindowRef.h"

#include <QTest>
#include <memory>

using namespace ordertest;
using namespace testsupport;
using codes::order::OrderTypeDays;

namespace {

class OrderTypeDaysTest : public OrderCodesTest {
protected:
    static void type(const CustomerKey& key, const char* code, const char* description, QVariant days) {
        insertFor(key, QStringLiteral("Order Types"),
                  {{QStringLiteral("OrdTyp"), QString::fromLatin1(code)},
                   {QStringLiteral("Description"), QString::fromLatin1(description)},
                   {QStringLiteral("Days"), days}});
    }
    static OwnedWindow<OrderTypeDays> open() {
        return OwnedWindow<OrderTypeDays>(qobject_cast<OrderTypeDays*>(ui::WindowRegistry::create(QStringLiteral("OrderTypeDays"))));
    }
    static QVariant storedDays(const char* code) {
        return data::MainConnection().scalar(
            QStringLiteral("SELECT \"Days\" FROM \"Order Types\" WHERE \"CustomerId\" = ? AND \"OrdTyp\" = ?"),
            {kCustomer.customerId, QString::fromLatin1(code)});
    }
};

}  // namespace

TEST_P(OrderTypeDaysTest, ListsTheCurrentCustomersTypesWithTheirDays) {
    type(kCustomer, "RU", "Rush", 2);
    type(kCustomer, "ST", "Standard", QVariant());
    type(kOther, "XX", "Other customer", 9);
    auto w = open();
    ASSERT_TRUE(w);
    auto* m = w->grid()->model();
    ASSERT_EQ(m->rowCount(), 2);
    EXPECT_EQ(m->index(0, 0).data().toString(), QStringLiteral("RU"));
    EXPECT_EQ(m->index(0, 2).data().toString(), QStringLiteral("2"));
    EXPECT_EQ(m->index(1, 1).data().toString(), QStringLiteral("Standard"));
    EXPECT_EQ(m->index(1, 2).data().toString(), QString());
    EXPECT_FALSE(m->flags(m->index(0, 2)) & Qt::ItemIsEditable);
}

TEST_P(OrderTypeDaysTest, EditChangesTheDaysOfTheChosenType) {
    type(kCustomer, "RU", "Rush", 2);
    type(kCustomer, "ST", "Standard", 5);
    auto w = open();
    w->dataControl()->setPosition(1);
    ui::ModalRunner::setDriver(QStringLiteral("OrderTypeDaysEdit"), [&w](QDialog* d) {
        EXPECT_EQ(Session::instance().codeLists().editMode(QStringLiteral("OrderTypeDaysEditMode")), QStringLiteral("E"));
        EXPECT_FALSE(child(w.get(), QStringLiteral("cmdEdit"))->isEnabled());
        EXPECT_EQ(child<controls::TextInput>(d, QStringLiteral("txtOrdTyp"))->text(), QStringLiteral("ST"));
        typeInto(d, QStringLiteral("txtDays"), QStringLiteral("7"));
        click(d, QStringLiteral("cmdSave"));
    });
    click(w.get(), QStringLiteral("cmdEdit"));
    EXPECT_EQ(storedDays("ST").toInt(), 7);
    EXPECT_EQ(storedDays("RU").toInt(), 2);
    EXPECT_EQ(w->grid()->model()->index(1, 2).data().toString(), QStringLiteral("7"));
    EXPECT_TRUE(child(w.get(), QStringLiteral("cmdEdit"))->isEnabled());

    // Cancel, and Escape as Cancel, write nothing; Enter on the row runs Edit.
    ui::ModalRunner::setDriver(QStringLiteral("OrderTypeDaysEdit"), [](QDialog* d) {
        typeInto(d, QStringLiteral("txtDays"), QStringLiteral("30"));
        click(d, QStringLiteral("cmdCancel"));
    });
    click(w.get(), QStringLiteral("cmdEdit"));
    EXPECT_EQ(storedDays("ST").toInt(), 7);
    ui::ModalRunner::setDriver(QStringLiteral("OrderTypeDaysEdit"), [](QDialog* d) {
        typeInto(d, QStringLiteral("txtDays"), QStringLiteral("30"));
        QTest::keyClick(child(d, QStringLiteral("txtDays")), Qt::Key_Escape);
        EXPECT_FALSE(d->isVisible());
    });
    w->grid()->setFocus();
    QTest::keyClick(w->grid(), Qt::Key_Return);
    EXPECT_EQ(Session::instance().codeLists().editMode(QStringLiteral("OrderTypeDaysEditMode")), QStringLiteral("."));
    EXPECT_EQ(storedDays("ST").toInt(), 7);
}

TEST_P(OrderTypeDaysTest, TheDaysBoxRefusesOrStoresExactly) {
    type(kCustomer, "ST", "Standard", 5);
    auto w = open();
    QStringList met;
    ui::ModalRunner::setDriver(QStringLiteral("OrderTypeDaysEdit"), [&met](QDialog* d) {
        met = expectNumberBoxesRefuseOrStoreExactly(d);
        click(d, QStringLiteral("cmdCancel"));
    });
    click(w.get(), QStringLiteral("cmdEdit"));
    EXPECT_EQ(met, QStringList{QStringLiteral("txtDays")});
    EXPECT_EQ(storedDays("ST").toInt(), 5);
}

TEST_P(OrderTypeDaysTest, AnEmptyListHasNothingToChange) {
    type(kOther, "XX", "Other customer", 9);
    auto w = open();
    click(w.get(), QStringLiteral("cmdEdit"));
    EXPECT_EQ(prompter().messages(), QStringList{QStringLiteral("Nothing to Change!")});
}

TESSARY_ENGINES(OrderTypeDaysTest);
