// Per-customer field rules and the per-window hide/disable rows, from fixture rows.

#include "platform/controls/BoundInputs.h"
#include "common/FieldRules.h"
#include "platform/controls/WindowHelpers.h"
#include "platform/data/Connections.h"
#include "support/DbFixture.h"
#include "support/ScriptedPrompter.h"

#include <QApplication>
#include <QTabWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace controls;
using namespace testsupport;

namespace {

const CustomerKey kOwn(QStringLiteral("OWN"), QStringLiteral("D"), QStringLiteral("P"));
const CustomerKey kOther(QStringLiteral("OTHER"), QStringLiteral("D"), QStringLiteral("P"));

// An editor with a text, a date, a check box and a number on two tab pages.
struct Editor {
    QWidget window;
    QTabWidget* tabs;
    TextInput* txtName;
    DateInput* txtDue;
    CheckInput* chkRush;
    NumberInput* txtQty;

    Editor() {
        window.setObjectName(QStringLiteral("FixtureEdit"));
        auto* layout = new QVBoxLayout(&window);
        tabs = new QTabWidget(&window);
        tabs->setObjectName(QStringLiteral("SSTab1"));
        layout->addWidget(tabs);
        auto* page0 = new QWidget;
        auto* page1 = new QWidget;
        tabs->addTab(page0, QStringLiteral("General"));
        tabs->addTab(page1, QStringLiteral("Dates"));
        auto* l0 = new QVBoxLayout(page0);
        auto* l1 = new QVBoxLayout(page1);
        txtName = new TextInput(page0);
        txtName->setObjectName(QStringLiteral("txtName"));
        chkRush = new CheckInput(page0);
        chkRush->setObjectName(QStringLiteral("chkRush"));
        chkRush->setCheckState(Qt::Unchecked);
        txtQty = new NumberInput(page0);
        txtQty->setObjectName(QStringLiteral("txtQty"));
        txtDue = new DateInput(page1);
        txtDue->setObjectName(QStringLiteral("txtDue"));
        l0->addWidget(txtName);
        l0->addWidget(chkRush);
        l0->addWidget(txtQty);
        l1->addWidget(txtDue);
        window.show();
    }
};

class FieldRulesTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        define(QStringLiteral("txtName"), QStringLiteral("Requester Name"), 0);
        define(QStringLiteral("txtDue"), QStringLiteral("Due Date"), 1);
        define(QStringLiteral("chkRush"), QStringLiteral("Rush"), 0);
        define(QStringLiteral("txtQty"), QStringLiteral("Quantity"), 0);
        define(QStringLiteral("txtGone"), QStringLiteral("Gone"), 0);
    }
    static void define(const QString& column, const QString& caption, int tab) {
        data::MainConnection().insert(QStringLiteral("Form_Field_Definitions"),
                                      {{QStringLiteral("FormName"), QStringLiteral("FixtureEdit")},
                                       {QStringLiteral("FormColumnName"), column},
                                       {QStringLiteral("FormUserColName"), caption},
                                       {QStringLiteral("ssTabFieldON"), tab}});
    }
    static void rule(const CustomerKey& key, const QString& column, bool disabled, bool required) {
        data::MainConnection().insert(QStringLiteral("Form_Fields_Required"),
                                      {{QStringLiteral("CustomerId"), key.customerId},
                                       {QStringLiteral("Division"), key.division},
                                       {QStringLiteral("Department"), key.department},
                                       {QStringLiteral("FormName"), QStringLiteral("FixtureEdit")},
                                       {QStringLiteral("FormColumnName"), column},
                                       {QStringLiteral("Disabled"), disabled},
                                       {QStringLiteral("Required"), required}});
    }
    static bool yellow(QWidget* w) { return w->palette().color(QPalette::Base) == QColor(255, 255, 0); }
};

}  // namespace

TEST_P(FieldRulesTest, ApplyModeColoursRequiredAndDisablesDisabledControls) {
    rule(kOwn, QStringLiteral("txtName"), false, true);
    rule(kOwn, QStringLiteral("txtQty"), true, false);
    rule(kOwn, QStringLiteral("txtDue"), true, true);
    rule(kOwn, QStringLiteral("txtGone"), true, true);  // no such control: skipped
    Editor e;
    EXPECT_FALSE(CheckRequiredFields(false, &e.window, kOwn));
    EXPECT_TRUE(yellow(e.txtName));
    EXPECT_TRUE(e.txtName->isEnabled());
    EXPECT_FALSE(e.txtQty->isEnabled());
    EXPECT_FALSE(yellow(e.txtQty));
    EXPECT_FALSE(e.txtDue->isEnabled());
    EXPECT_TRUE(yellow(e.txtDue));
    EXPECT_TRUE(e.chkRush->isEnabled());
}

TEST_P(FieldRulesTest, CheckModeReportsAndFocusesTheFirstEmptyRequiredControl) {
    rule(kOwn, QStringLiteral("txtQty"), false, true);  // a number control is never empty
    rule(kOwn, QStringLiteral("txtGone"), false, true);
    rule(kOwn, QStringLiteral("txtDue"), false, true);
    rule(kOwn, QStringLiteral("chkRush"), false, true);
    Editor e;
    QApplication::setActiveWindow(&e.window);
    e.txtName->setText(QStringLiteral("   "));
    ASSERT_TRUE(CheckRequiredFields(true, &e.window, kOwn));
    EXPECT_TRUE(fieldRules().RequiredFieldMissing);
    EXPECT_EQ(fieldRules().FieldRuleColumns.value(fieldRules().RequiredFieldIndex), QStringLiteral("txtDue"));
    ReportRequiredField(&e.window, e.tabs);
    EXPECT_EQ(prompter().lastMessage(), QStringLiteral("Due Date is a Required Entry"));
    EXPECT_EQ(e.tabs->currentIndex(), 1);
    EXPECT_TRUE(e.txtDue->hasFocus());

    // The date filled: the unchecked box is next; the grey state counts as filled.
    e.txtDue->setText(QStringLiteral("01/05/2004"));
    ASSERT_TRUE(CheckRequiredFields(true, &e.window, kOwn));
    EXPECT_EQ(fieldRules().FieldRuleCaptions.value(fieldRules().RequiredFieldIndex), QStringLiteral("Rush"));
    e.chkRush->setCheckState(Qt::PartiallyChecked);
    EXPECT_FALSE(CheckRequiredFields(true, &e.window, kOwn));
}

TEST_P(FieldRulesTest, ACustomersOwnRulesReplaceTheDefaultSet) {
    rule(CustomerKey::all(), QStringLiteral("txtName"), false, true);
    rule(CustomerKey::all(), QStringLiteral("txtQty"), true, false);
    rule(kOwn, QStringLiteral("chkRush"), true, false);
    Editor own;
    CheckRequiredFields(false, &own.window, kOwn);
    EXPECT_FALSE(yellow(own.txtName));
    EXPECT_TRUE(own.txtQty->isEnabled());
    EXPECT_FALSE(own.chkRush->isEnabled());
    EXPECT_FALSE(CheckRequiredFields(true, &own.window, kOwn));

    Editor other;
    CheckRequiredFields(false, &other.window, kOther);
    EXPECT_TRUE(yellow(other.txtName));
    EXPECT_FALSE(other.txtQty->isEnabled());
    EXPECT_TRUE(CheckRequiredFields(true, &other.window, kOther));
    EXPECT_EQ(fieldRules().FieldRuleCaptions.value(fieldRules().RequiredFieldIndex), QStringLiteral("Requester Name"));
}

TEST_P(FieldRulesTest, AWindowWithoutDefinitionsDoesNotActOnAnotherWindowsLists) {
    rule(kOwn, QStringLiteral("txtName"), false, true);
    Editor e;
    ASSERT_TRUE(CheckRequiredFields(true, &e.window, kOwn));
    QWidget stranger;
    stranger.setObjectName(QStringLiteral("Stranger"));
    auto* txtName = new TextInput(&stranger);
    txtName->setObjectName(QStringLiteral("txtName"));
    data::MainConnection().insert(QStringLiteral("Form_Fields_Required"),
                                  {{QStringLiteral("CustomerId"), kOwn.customerId},
                                   {QStringLiteral("Division"), kOwn.division},
                                   {QStringLiteral("Department"), kOwn.department},
                                   {QStringLiteral("FormName"), QStringLiteral("Stranger")},
                                   {QStringLiteral("FormColumnName"), QStringLiteral("txtName")},
                                   {QStringLiteral("Disabled"), true},
                                   {QStringLiteral("Required"), true}});
    EXPECT_FALSE(CheckRequiredFields(true, &stranger, kOwn));
    EXPECT_TRUE(txtName->isEnabled());
    EXPECT_TRUE(fieldRules().FieldRuleColumns.isEmpty());
}

TEST_P(FieldRulesTest, ApplyFieldControlHidesAndDisablesByNameWithoutRegardToCase) {
    for (const auto& [field, action] : {std::pair{"TXTNAME", "H"}, {"txtQty", "I"}, {"chkRush", "h"}}) {
        data::MainConnection().insert(QStringLiteral("QVFieldControl"), {{QStringLiteral("Form"), QStringLiteral("FixtureEdit")},
                                                                          {QStringLiteral("Field"), QString::fromLatin1(field)},
                                                                          {QStringLiteral("Action"), QString::fromLatin1(action)}});
    }
    Editor e;
    ApplyFieldControl(&e.window);
    EXPECT_TRUE(e.txtName->isHidden());
    EXPECT_FALSE(e.txtQty->isEnabled());
    EXPECT_FALSE(e.chkRush->isHidden());
    EXPECT_TRUE(e.chkRush->isEnabled());
}

TESSARY_ENGINES(FieldRulesTest);
