// The order editor's validation, one case per check, and the header fields that act when
// the user leaves them.

#include "OrderEditFixture.h"

#include "common/Session.h"
#include "platform/controls/BoundInputs.h"
#include "platform/data/Connections.h"
#include "platform/data/Procedures.h"
#include "platform/types/Values.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/WindowRegistry.h"
#include "support/Drive.h"
#include "support/HostileNumbers.h"
#include "support/ScriptedPrompter.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <optional>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTime>
#include <functional>
#include <gtest/gtest.h>

using namespace editortest;
using testsupport::child;
using testsupport::prompter;

namespace {

class OrderEditFieldsTest : public OrderEditTest {
protected:
    // The last working day before today (the order date of a new order).
    static QDate lastWorkingDayBeforeToday() {
        QDate d = QDate::currentDate().addDays(-1);
        while (d.dayOfWeek() >= 6) d = d.addDays(-1);
        return d;
    }
    static QDate nextSaturday() {
        QDate d = QDate::currentDate().addDays(1);
        while (d.dayOfWeek() != 6) d = d.addDays(1);
        return d;
    }
    static QString focusedName(orders::editor::OrderEdit& editor) {
        return editor.focusWidget() ? editor.focusWidget()->objectName() : QString();
    }
};

TEST_P(OrderEditFieldsTest, ValidationReportsTheFirstFailedCheckAndGoesToItsControl) {
    using orders::editor::OrderEdit;
    using Step = std::function<void(OrderEdit&)>;
    auto header = [](const char* column, QVariant value) {
        return [column, value](OrderEdit& e) { setHeader(e, column, value); };
    };
    auto line = [](const char* split, bool hasBom, const char* status = "ENTR") {
        return [=](OrderEdit& e) {
            e.workingSet().lines().moveFirst();
            orders::core::setField(e.workingSet().lines(), "SplitType", split);
            orders::core::setField(e.workingSet().lines(), "HasBOM", hasBom);
            orders::core::setField(e.workingSet().lines(), "Status", status);
        };
    };
    auto shipToAllBut = [](const char* blank) {
        return [blank](OrderEdit& e) {
            setHeader(e, "OrdTyp", "VK");
            for (const char* c : {"ShName1", "ShAddr1", "ShCity", "ShStprov", "ShPostal", "ShCtry"})
                setHeader(e, c, QString::fromLatin1(c) == QLatin1String(blank) ? QString() : QStringLiteral("x"));
        };
    };
    struct Case {
        const char* name;
        Step change;
        const char* message;
        const char* focus;
        const char* customer = nullptr;  // another current customer
    };
    const QDateTime before(lastWorkingDayBeforeToday(), QTime(0, 0));
    const Case cases[] = {
        {"no lines", [](OrderEdit& e) { e.workingSet().lines().clearRows(); }, "At least one line item is required!", ""},
        {"no order type", header("OrdTyp", QString()), "Order Type Is Required!", "txtOrderType"},
        {"ET without originator", header("OrdTyp", "et "), "Originator is Required!", "cboOriginator"},
        {"DR without modality for a KM customer", header("OrdTyp", "dr"), "Modality is Required!", "cboModality", "KM7"},
        {"ship-to name", shipToAllBut("ShName1"), "Ship to Name1 is Required!", "txtN1"},
        {"ship-to address", shipToAllBut("ShAddr1"), "Ship to Address1 is Required!", "txtA1"},
        {"city", shipToAllBut("ShCity"), "City is Required!", "txtCity"},
        {"state", shipToAllBut("ShStprov"), "State is Required!", "txtSt"},
        {"zip", shipToAllBut("ShPostal"), "Zip Code is Required!", "txtZip"},
        {"country", shipToAllBut("ShCtry"), "Country is Required!", "txtCtry"},
        {"no ship method", header("ShipMeth", QString()), "Shipping Method is Required!", "cboShippingMethod"},
        {"due on a Saturday", header("DueDte", QDateTime(nextSaturday(), QTime(0, 0))), "Due Date cannot be on a Weekend!",
         "txtDueDate"},
        {"due before the order", header("DueDte", before), "The Due Date is earlier than the Order Date.", "txtDueDate"},
        {"actual before the order", header("ActualDte", before), "The Actual Date is earlier than the Order Date.",
         "txtActualDate"},
        {"modify before the order", header("ModifyDte", before), "The Modify Date is earlier than the Order Date.",
         "txtModifyDate"},
        {"manufacture without BOM", line("D", false), "Line 1 (BK-100): 'Manufacture' Items require a BOM. Attach its BOM with BOM or Atch All BOM on the Publications tab.",
         ""},
        {"inventory with BOM", line("S", true), "Line 1 (BK-100): 'Inventory' or 'On Release' Items can not have a BOM. Remove it with Clear BOMs on the "
         "Publications tab.",
         ""},
        {"inventory line under TLVN INV", [](OrderEdit& e) { setHeader(e, "ShipMeth", "TLVN INV"); },
         "You cannot have an item in Inventory or On Release if the shipping method is TolvaneTech Inventory.", ""},
        {"a closed inventory line counts for TLVN INV too",
         [line](OrderEdit& e) {
             line("O", true, "SHIP")(e);
             setHeader(e, "ShipMeth", "TLVN INV");
         },
         "You cannot have an item in Inventory or On Release if the shipping method is TolvaneTech Inventory.", ""},
        {"all checks pass", [](OrderEdit&) {}, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session::instance().setCurrentCustomer(
            c.customer ? CustomerKey(c.customer, QString(), QString()) : orderKey(), Session::Refresh::ByCaller);
        auto editor = openEditor(orders::core::kModeAdd, 0);
        setHeader(*editor, "OrdTyp", database::sample::kPlainType);
        setHeader(*editor, "ShipMeth", "UPS");
        addLine(editor->workingSet(), 1, database::sample::kStockProduct, "S", 1);
        editor->LoadOrderTypeFlags();
        c.change(*editor);
        prompter().reset();
        EXPECT_EQ(editor->checkOrder(), QString(c.message).isEmpty());
        EXPECT_EQ(prompter().messages(), QString(c.message).isEmpty() ? QStringList() : QStringList{c.message});
        if (*c.focus) {
            EXPECT_EQ(focusedName(*editor), c.focus);
        }
    }
}

TEST_P(OrderEditFieldsTest, LeavingTheOrderTypeSetsTheDueDateAndRefusesWebTypes) {
    auto editor = openEditor(orders::core::kModeAdd, 0);
    auto* type = child<QComboBox>(editor.get(), "txtOrderType");
    type->setEditText(database::sample::kRerouteType);
    testsupport::leave(editor.get(), "txtOrderType");
    const QDate due = editor->workingSet().headerValue("DueDte").toDate();
    const data::ProcResult third = data::CallProcedure(
        "proc_AddBusinessDays", {{"pStartDate", QDateTime(QDate::currentDate(), QTime(0, 0))},
                                 {"@pDays", database::sample::kRerouteDays}});
    EXPECT_EQ(due, third.out("@pEndDate").toDate());
    EXPECT_TRUE(editor->orderTypeFlags().AutoReroute);
    // A type without a row is due on the fifth business day.
    type->setEditText("ZZ");
    testsupport::leave(editor.get(), "txtOrderType");
    const data::ProcResult fifth = data::CallProcedure(
        "proc_AddBusinessDays", {{"pStartDate", QDateTime(QDate::currentDate(), QTime(0, 0))}, {"@pDays", 5}});
    EXPECT_EQ(editor->workingSet().headerValue("DueDte").toDate(), fifth.out("@pEndDate").toDate());
    EXPECT_FALSE(editor->orderTypeFlags().AutoReroute);
    type->setEditText("PR");
    testsupport::leave(editor.get(), "txtOrderType");
    EXPECT_EQ(editor->workingSet().headerValue("ShipMeth").toString(), "TLVN INV");
    prompter().reset();
    type->setEditText("GB");
    testsupport::leave(editor.get(), "txtOrderType");
    EXPECT_EQ(prompter().messages(),
              QStringList{"You cannot manually place this order. It must be done through the website."});
    EXPECT_EQ(type->currentText(), "");
    // A copy may be of type GB, and PR leaves its ship method alone.
    auto copy = openEditor(orders::core::kModeCopy, storedOrderId());
    auto* copyType = child<QComboBox>(copy.get(), "txtOrderType");
    copyType->setEditText("PR");
    testsupport::leave(copy.get(), "txtOrderType");
    EXPECT_EQ(copy->workingSet().headerValue("ShipMeth").toString(), "UPS");
}

TEST_P(OrderEditFieldsTest, TheClockNumberFillsTheRequester) {
    auto editor = openEditor(orders::core::kModeAdd, 0);
    testsupport::typeInto(editor.get(), "txtClockNo", "c1001");
    EXPECT_EQ(child<QLineEdit>(editor.get(), "txtFName")->text(), "Siobhan");
    EXPECT_EQ(editor->workingSet().headerValue("ReqLast").toString(), "O'Brien");
    // An unknown clock number changes nothing; a double quote is kept as a backquote.
    testsupport::typeInto(editor.get(), "txtClockNo", "X\"1'");
    EXPECT_EQ(child<QLineEdit>(editor.get(), "txtClockNo")->text(), "X`1'");
    EXPECT_EQ(child<QLineEdit>(editor.get(), "txtFName")->text(), "Siobhan");
}

// Answers every question Yes through a real modal box, which takes the focus while it is
// open, as the message box a user sees does.
class ModalYesPrompter final : public ui::Prompter {
public:
    void message(const QString&, ui::MessageIcon, const QString&) override {}
    bool question(const QString&, const QString&, bool) override {
        QDialog box;
        auto* edit = new QLineEdit(&box);
        box.show();
        QApplication::setActiveWindow(&box);
        edit->setFocus();
        QApplication::processEvents();
        box.hide();
        if (returnTo) QApplication::setActiveWindow(returnTo);  // as the window manager does
        QApplication::processEvents();
        ++asked;
        return true;
    }
    ui::Answer questionYesNoCancel(const QString&, const QString&) override { return ui::Answer::Yes; }
    bool confirm(const QString&, const QString&) override { return true; }
    std::optional<QString> input(const QString&, const QString&, const QString&, bool) override { return {}; }
    std::optional<ui::PrinterChoice> choosePrinter(const ui::PrinterChoice&, const QString&) override { return {}; }
    std::optional<QString> chooseFolder(const QString&, const QString&) override { return {}; }
    std::optional<QString> chooseOpenFile(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QString> chooseSaveFile(const QString&, const QString&, const QString&) override { return {}; }
    int asked = 0;
    QWidget* returnTo = nullptr;
};

TEST_P(OrderEditFieldsTest, AfterYesToAnEarlyDueDateTheFocusGoesWhereTheUserWasGoing) {
    auto editor = openEditor(orders::core::kModeAdd, 0);
    editor->show();
    QApplication::setActiveWindow(editor.get());
    QApplication::processEvents();
    auto* due = child<QLineEdit>(editor.get(), "txtDueDate");
    auto* clock = child<QLineEdit>(editor.get(), "txtClockNo");
    due->setFocus();
    QApplication::processEvents();
    due->selectAll();
    QTest::keyClicks(due, "01022020");
    auto modal = std::make_shared<ModalYesPrompter>();
    modal->returnTo = editor.get();
    {
        struct Restore {
            ~Restore() { ui::Prompter::install(std::shared_ptr<ui::Prompter>(&prompter(), [](ui::Prompter*) {})); }
        } restore;
        ui::Prompter::install(modal);
        clock->setFocus(Qt::MouseFocusReason);  // the user clicks the clock number
        QApplication::processEvents();
    }
    EXPECT_EQ(modal->asked, 1);
    EXPECT_EQ(editor->workingSet().headerValue("DueDte").toDate(), QDate(2020, 1, 2));
    EXPECT_EQ(focusedName(*editor), QStringLiteral("txtClockNo"));
    EXPECT_EQ(QApplication::focusWidget(), clock);
}

TEST_P(OrderEditFieldsTest, EveryNumberBoxRefusesOrStoresExactly) {
    auto editor = openEditor(orders::core::kModeAdd, 0);
    EXPECT_FALSE(testsupport::expectNumberBoxesRefuseOrStoreExactly(editor.get()).isEmpty());
}

TEST_P(OrderEditFieldsTest, AnEarlyDueDateIsAskedAboutAndSameAsShipToCopiesTheAddress) {
    auto editor = openEditor(orders::core::kModeAdd, 0);
    testsupport::typeInto(editor.get(), "txtDueDate", QDate::currentDate().addDays(30).toString("MMddyyyy"));
    const QString entered = child<QLineEdit>(editor.get(), "txtDueDate")->text();
    prompter().answerNo();
    testsupport::typeInto(editor.get(), "txtDueDate", "01022020");
    EXPECT_EQ(prompter().questions(), QStringList{"The Due Date is earlier than the current Date.\r\nAre you sure?"});
    EXPECT_EQ(child<QLineEdit>(editor.get(), "txtDueDate")->text(), entered);
    prompter().answerYes();
    testsupport::typeInto(editor.get(), "txtDueDate", "01022020");
    EXPECT_EQ(editor->workingSet().headerValue("DueDte").toDate(), QDate(2020, 1, 2));

    setHeader(*editor, "ShAddr1", "12 Canal St");
    setHeader(*editor, "ShCity", "Dayton");
    setHeader(*editor, "ShAddr3", "Floor 3");
    auto* same = child<QCheckBox>(editor.get(), "chkSameAsShipTo");
    same->click();
    EXPECT_EQ(editor->workingSet().headerValue("CCAddr1").toString(), "12 Canal St");
    EXPECT_EQ(editor->workingSet().headerValue("CCCity").toString(), "Dayton");
    same->click();
    EXPECT_EQ(child<QLineEdit>(editor.get(), "txtCCAddr1")->text(), "");
}

// A dialog of the order road, as the line editor will be: it takes the working set and
// changes it all-or-nothing.
class FakeLineEditor : public QDialog, public orders::editor::OrderWorkingSetDialog {
public:
    FakeLineEditor() { setObjectName("OrderPubEdit"); }
    void takeWorkingSet(orders::core::OrderWorkingSet& set, const orders::editor::OrderDialogContext& context) override {
        set_ = &set;
        mode_ = context.lineEditMode;
    }
    orders::core::OrderWorkingSet* set_ = nullptr;
    QString mode_;
};

// Takes a registered window away for one test and puts it back afterwards.
class WindowAway {
public:
    explicit WindowAway(const QString& name) : name_(name) {
        if (const ui::WindowInfo* info = ui::WindowRegistry::info(name)) saved_ = *info;
        ui::WindowRegistry::remove(name);
    }
    ~WindowAway() {
        if (saved_) ui::WindowRegistry::add(*saved_);
        else ui::WindowRegistry::remove(name_);
    }
    WindowAway(const WindowAway&) = delete;
    WindowAway& operator=(const WindowAway&) = delete;

private:
    QString name_;
    std::optional<ui::WindowInfo> saved_;
};

// A header number box holding what it refused keeps it while a dialog of the order road
// opens and closes (the header is shown again after it), so the save refuses it in turn.
TEST_P(OrderEditFieldsTest, ARefusedHeaderNumberStaysWhileALineIsAdded) {
    const WindowAway lineEditor(QStringLiteral("OrderPubEdit"));
    auto editor = openEditor(orders::core::kModeAdd, 0);
    auto* box = child<QLineEdit>(editor.get(), "txtBulk");
    ASSERT_TRUE(box->isEnabled());
    const QVariant before = editor->workingSet().headerValue("BulkCnt");
    prompter().reset();
    testsupport::typeInto(editor.get(), "txtBulk", "2.5");
    EXPECT_EQ(prompter().messages(), QStringList{"\"2.5\" is not a whole number."});
    ui::WindowRegistry::add({"OrderPubEdit", ui::WindowKind::Dialog, [] { return new FakeLineEditor; }, {}});
    ui::ModalRunner::setDriver("OrderPubEdit", [](QDialog* d) { d->reject(); });
    editor->findChild<controls::DataControl*>("datWorkingOrderDetail")->press(controls::NavButton::Add);
    ui::WindowRegistry::remove("OrderPubEdit");
    EXPECT_EQ(box->text(), QStringLiteral("2.5")) << "kept for correction";
    EXPECT_EQ(valueText(editor->workingSet().headerValue("BulkCnt")), valueText(before));
    prompter().reset();
    testsupport::click(editor.get(), "cmdSave");
    EXPECT_EQ(prompter().messages().value(0), QStringLiteral("\"2.5\" is not a whole number."));
    EXPECT_TRUE(editor->isVisible());
}

TEST_P(OrderEditFieldsTest, DialogsOfTheOrderRoadGetTheWorkingSetByName) {
    const WindowAway lineEditor(QStringLiteral("OrderPubEdit"));
    auto editor = openEditor(orders::core::kModeAdd, 0);
    prompter().reset();
    testsupport::click(editor.get(), "cmdEdit");
    EXPECT_EQ(prompter().messages(), QStringList{"Nothing to Change!"});
    testsupport::click(editor.get(), "cmdHistory");
    EXPECT_EQ(prompter().lastMessage(), "No History Found!");
    addLine(editor->workingSet(), 1, database::sample::kStockProduct, "S", 1);
    prompter().reset();
    testsupport::click(editor.get(), "cmdEdit");
    EXPECT_EQ(prompter().messages(), QStringList{"OrderPubEdit is not available."});

    QString seenMode;
    int seenBomOrderId = 0;
    ui::WindowRegistry::add({"OrderPubEdit", ui::WindowKind::Dialog, [] { return new FakeLineEditor; }, {}});
    ui::ModalRunner::setDriver("OrderPubEdit", [&](QDialog* d) {
        auto* fake = static_cast<FakeLineEditor*>(d);
        seenMode = fake->mode_;
        seenBomOrderId = Session::instance().bomTree().BomOrderId;
        orders::core::WorkingSetEdit edit(*fake->set_);
        fake->set_->lines().moveFirst();
        orders::core::setField(fake->set_->lines(), "Qty", 7);
        if (seenMode == "E") edit.commit();  // the add is cancelled: nothing stays
        fake->set_->lines().addNew();
        orders::core::setField(fake->set_->lines(), "SeqNo", 2);
        d->accept();
    });
    testsupport::click(editor.get(), "cmdEdit");
    EXPECT_EQ(seenMode, "E");
    EXPECT_EQ(seenBomOrderId, -1);  // a new order
    EXPECT_EQ(Session::instance().orderEdit().OrderLineEditMode, "E");
    EXPECT_EQ(editor->workingSet().lines().count(), 2);
    EXPECT_EQ(editor->workingSet().lines().valueAt(0, editor->workingSet().lines().fieldIndex("Qty")).toInt(), 7);
    // The navigator's add opens the line editor to add; a cancelled change leaves nothing.
    editor->findChild<controls::DataControl*>("datWorkingOrderDetail")->press(controls::NavButton::Add);
    EXPECT_EQ(seenMode, "A");
    EXPECT_EQ(editor->workingSet().lines().count(), 2);
    EXPECT_EQ(editor->workingSet().lines().valueAt(0, editor->workingSet().lines().fieldIndex("Qty")).toInt(), 7);
    ui::WindowRegistry::remove("OrderPubEdit");
}

}  // namespace

TESSARY_ENGINES(OrderEditFieldsTest);

namespace {

TEST_P(OrderEditFieldsTest, TheBomButtonsCheckTheLineAndHandTheTreeEditorItsLine) {
    const WindowAway tree(orders::editor::kBomTreeWindow);
    auto editor = openEditor(orders::core::kModeEdit, storedOrderId());
    orders::core::OrderWorkingSet& set = editor->workingSet();
    struct Case {
        int position;
        const char* status;
        const char* message;
    };
    const Case cases[] = {{0, "SHIP", "Can not edit BOM for closed item!"},
                          {0, "STK", "No BOM for 'Inventory' Items!"},
                          {1, "DMND", "CustBOMTree is not available."}};
    for (const Case& c : cases) {
        set.lines().setPosition(c.position);
        orders::core::setField(set.lines(), "Status", c.status);
        prompter().reset();
        testsupport::click(editor.get(), "cmdBOM");
        EXPECT_EQ(prompter().messages(), QStringList{c.message});
    }
    const BomTreeHandOver& bom = Session::instance().bomTree();
    EXPECT_EQ(bom.BomOrderLineSeq, 2);
    EXPECT_EQ(bom.BomProductId, database::sample::kDemandProduct);
    EXPECT_EQ(bom.BomOrderType, database::sample::kRerouteType);
    // Clear BOMs: the current line loses its BOM rows; a closed line keeps them.
    const int rowsBefore = set.bomRows().count();
    auto* lines = editor->findChild<controls::DataControl*>("datWorkingOrderDetail");
    lines->setPosition(1);
    testsupport::click(editor.get(), "cmdClearBOM");
    EXPECT_FALSE(set.lines().valueAt(1, set.lines().fieldIndex("HasBOM")).toBool());
    EXPECT_LT(set.bomRows().count(), rowsBefore);
    lines->setPosition(0);
    orders::core::setField(set.lines(), "Status", "SHIP");
    prompter().reset();
    testsupport::click(editor.get(), "cmdClearBOM");
    EXPECT_EQ(prompter().messages(), QStringList{"Line Item # 1 has been closed and CANNOT be updated."});
}

}  // namespace

namespace {

TEST_P(OrderEditFieldsTest, TheDeskOpensTheEditorThroughOneEntry) {
    ui::ModalRunner::setDriver("OrderEdit", [](QDialog* d) {
        auto* editor = static_cast<orders::editor::OrderEdit*>(d);
        setHeader(*editor, "ShName1", "Through the entry");
        d->findChild<QPushButton*>("cmdSave")->click();
    });
    const orders::editor::OrderEditResult saved = orders::editor::OpenOrderEditor("E", {orderKey(), storedOrderId()});
    EXPECT_EQ(Session::instance().orderEdit().OrderEditMode, "E");
    EXPECT_TRUE(saved.saved) << prompter().lastMessage().toStdString();
    EXPECT_EQ(saved.orderId, storedOrderId());
    EXPECT_EQ(scalar("SELECT \"ShName1\" FROM \"Order Header\" WHERE \"OrderId\" = ?", {storedOrderId()}).toString(),
              "Through the entry");
    ui::ModalRunner::setDriver("OrderEdit", [](QDialog* d) { d->findChild<QPushButton*>("cmdClose")->click(); });
    EXPECT_FALSE(orders::editor::OpenOrderEditor("C", {orderKey(), storedOrderId()}).saved);
    EXPECT_EQ(rows("Order Header"), 1);
    // An order the customer does not have opens nothing.
    prompter().reset();
    EXPECT_FALSE(orders::editor::OpenOrderEditor("E", {orderKey(), storedOrderId() + 100}).saved);
    EXPECT_EQ(prompter().messages().size(), 1);
}

}  // namespace
