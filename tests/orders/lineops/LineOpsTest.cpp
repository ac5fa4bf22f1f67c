// The order lines' operations in the order editor's working set, on both engines: the
// status change with its refusals and shipment question, the ship-date prompt, the lines'
// bills of materials, split and removal, and the box editor.

#include "orders/editor/HistoryDialogs.h"
#include "orders/core/LineBoms.h"
#include "orders/core/LineRemoval.h"
#include "orders/editor/LineSplit.h"
#include "orders/core/LineStatusChange.h"
#include "orders/editor/LineStatusWindows.h"
#include "orders/core/OrderWorkingSet.h"
#include "orders/core/OrderWrites.h"
#include "orders/editor/ShippingInfoEdit.h"

#include "common/Session.h"
#include "database/OrderSample.h"
#include "platform/controls/FieldText.h"
#include "platform/data/Connections.h"
#include "platform/data/Transaction.h"
#include "platform/types/Money.h"
#include "platform/types/MoneyValue.h"
#include "platform/types/Values.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/WindowRegistry.h"
#include "support/Drive.h"
#include "support/FaultSweep.h"
#include "support/HostileNumbers.h"
#include "support/OrderFixture.h"
#include "support/ScriptedPrompter.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <memory>

using namespace orders::core;
using namespace orders::editor;
using testsupport::prompter;

namespace {

// A registered window, owned by the test.
QWidget* make(const QString& name) {
    QWidget* w = ui::WindowRegistry::create(name);
    if (w) w->setAttribute(Qt::WA_DeleteOnClose, false);
    return w;
}

class LineOpsTest : public testsupport::OrderTest {
protected:
    void SetUp() override {
        testsupport::OrderTest::SetUp();
        prompter().reset();
        shipDatePrompt() = {};
        set = OrderWorkingSet::open(kModeEdit, orderKey(), storedOrderId());
    }
    // The value of a field of the line with that SeqNo.
    QVariant line(int seqNo, const QString& field) {
        data::Recordset rows = set->lines().clone();
        for (rows.moveFirst(); !rows.eof(); rows.moveNext())
            if (rows.value("SeqNo").toInt() == seqNo) return rows.value(field);
        return QVariant();
    }
    void setLine(int seqNo, const QString& field, const QVariant& value) {
        data::Recordset rows = set->lines().clone();
        for (rows.moveFirst(); !rows.eof(); rows.moveNext())
            if (rows.value("SeqNo").toInt() == seqNo) setField(rows, field, value);
    }
    // The box editor, shown over the working set in the given mode.
    std::unique_ptr<ShippingInfoEdit> openBoxEditor(const QString& mode) {
        std::unique_ptr<ShippingInfoEdit> dialog(dynamic_cast<ShippingInfoEdit*>(make(kBoxEditorWindow)));
        if (!dialog) return dialog;
        OrderDialogContext context;
        context.boxEditMode = mode;
        dialog->takeWorkingSet(*set, context);
        dialog->show();
        return dialog;
    }
    int bomRowsOf(int seqNo) {
        int n = 0;
        const data::Recordset& rows = set->bomRows();
        for (int r = 0; r < rows.count(); ++r) n += rows.valueAt(r, rows.fieldIndex("SeqNo")).toInt() == seqNo;
        return n;
    }
    // The courier and postage account the box editor offers.
    void addCourierAndAccount() {
        data::MainConnection().exec(
            "INSERT INTO \"Postage\" (\"CustomerId\", \"Division\", \"Department\", \"AccountNo\", "
            "\"ShippingMethod\") VALUES (?, ?, ?, ?, ?)",
            {orderKey().customerId, orderKey().division, orderKey().department, "ACC-1", "FDX"});
        data::MainConnection().exec(
            "INSERT INTO \"Shipping Methods\" (\"CustomerId\", \"Division\", \"Department\", "
            "\"Code\", \"Description\") VALUES ('KM1000', '', '', 'FDX', 'Fedex ground')");
    }
    void TearDown() override {
        ui::ModalRunner::clearDrivers();
        testsupport::OrderTest::TearDown();
    }
    static int rows(const QString& table, const QString& where, const QVariantList& params) {
        return data::MainConnection()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(data::q(table), where), params)
            .toInt();
    }
    // A component row of a line's BOM.
    void addBomRow(int seqNo, const QString& product, const QString& component) {
        data::Recordset& bom = set->bomRows();
        bom.addNew();
        bom.setValue("SeqNo", seqNo);
        bom.setValue("ProductIdentifier", product);
        bom.setValue("ComponentId", component);
        bom.setValue("Type", "C");
        bom.update();
    }
    void setType(const QString& type) { set->setHeaderValue("OrdTyp", type); }
    OrderTypeFlags flags() { return LoadOrderTypeFlags(orderKey(), set->headerValue("OrdTyp").toString()); }
    // The ship-date prompt answered with a date (or cancelled when date is empty).
    static void answerShipDate(const QString& date) {
        ui::ModalRunner::setDriver("ShipDateEdit", [date](QDialog* d) {
            if (date.isEmpty()) {
                testsupport::click(d, "cmdCancel");
                return;
            }
            testsupport::child<QLineEdit>(d, "txtShipDate")->setText(date);
            testsupport::click(d, "cmdSave");
        });
    }
    static ShipDateAsker prompt() {
        return [] {
            std::unique_ptr<QWidget> w(make("ShipDateEdit"));
            ui::ModalRunner::exec(qobject_cast<QDialog*>(w.get()));
        };
    }
    std::unique_ptr<OrderWorkingSet> set;
};

TEST_P(LineOpsTest, ThreeLinesToAnEndStageTakeTheDateAndTheBilledLineIsRefused) {
    setType(database::sample::kPlainType);
    setLine(1, "ShipQty", 0);
    setLine(3, "PrintBilledDate", QDate(2026, 1, 5));
    answerShipDate("02/03/2027");
    ChangeLineStatus(*set, "SHIP", {0, 1, 2}, flags(), prompt());
    EXPECT_EQ(prompter().messages(), QStringList{"Line Item # 3 has been closed and CANNOT be updated."});
    for (int seq : {1, 2}) {
        EXPECT_EQ(line(seq, "Status").toString(), "SHIP");
        EXPECT_EQ(line(seq, "StatusDate").toDate(), QDate::currentDate());
        EXPECT_EQ(line(seq, "ShipDate").toDate(), QDate(2027, 2, 3));
    }
    EXPECT_EQ(line(1, "ShipQty").toInt(), 10);     // had a number: takes Qty
    EXPECT_TRUE(line(2, "ShipQty").isNull());       // had none: stays empty
    EXPECT_EQ(line(3, "Status").toString(), "HOLD");
    ASSERT_EQ(set->lineStatHistory().count(), 2);
    const data::Recordset& h = set->lineStatHistory();
    EXPECT_EQ(h.valueAt(0, h.fieldIndex("OldStatus")).toString(), "STK");
    EXPECT_EQ(h.valueAt(1, h.fieldIndex("OldStatus")).toString(), "DMND");
    EXPECT_EQ(h.valueAt(1, h.fieldIndex("NewStatus")).toString(), "SHIP");
    EXPECT_EQ(set->lines().position(), 2);  // the last line handled is current
}

TEST_P(LineOpsTest, CancelledPromptChangesNothingAndAStageWithoutPromptTakesNoOldDate) {
    setType(database::sample::kPlainType);
    answerShipDate("");
    ChangeLineStatus(*set, "COMP", {0, 1}, flags(), prompt());
    EXPECT_EQ(prompter().messages(), QStringList{"Status update cancelled by user!"});
    EXPECT_TRUE(shipDatePrompt().ShipDateEditCancelled);
    EXPECT_EQ(line(1, "Status").toString(), "STK");
    EXPECT_EQ(set->lineStatHistory().count(), 0);
    // A date left by an earlier change is not taken by a change that asked for none.
    shipDatePrompt().NewShipDate = "01/01/2020";
    ChangeLineStatus(*set, "PACK", {0}, flags(), prompt());
    EXPECT_EQ(line(1, "Status").toString(), "PACK");
    EXPECT_TRUE(line(1, "ShipDate").isNull());
}

TEST_P(LineOpsTest, RerouteTypeRefusesUnroutedProductionAndAsksBeforeBreakingAShipment) {
    // The stored order's type reroutes automatically.
    ChangeLineStatus(*set, "PROD", {0, 1, 2}, flags(), prompt());
    EXPECT_EQ(prompter().messages().size(), 3);
    EXPECT_TRUE(prompter().lastMessage().startsWith("You cannot put an item in to this status"));
    EXPECT_EQ(set->lineStatHistory().count(), 0);

    setLine(1, "ShipSeqNo", 4);
    setLine(3, "ShipSeqNo", 4);
    prompter().reset();
    prompter().answerNo();
    ChangeLineStatus(*set, "BACK", {0}, flags(), prompt());
    EXPECT_EQ(line(1, "Status").toString(), "STK");
    prompter().answerYes();
    ChangeLineStatus(*set, "BACK", {0}, flags(), prompt());
    EXPECT_EQ(prompter().questions().size(), 2);
    EXPECT_EQ(line(1, "Status").toString(), "BACK");
    EXPECT_EQ(line(1, "ShipSeqNo").toInt(), 0);
    EXPECT_EQ(line(3, "Status").toString(), "REC");  // the rest of the shipment
    EXPECT_EQ(line(3, "ShipSeqNo").toInt(), 0);
}

TEST_P(LineOpsTest, MenuOffersTheTypesStagesAndAChoiceChangesTheCurrentLine) {
    EXPECT_EQ(OfferedStages(*set, flags()), (QStringList{"REC", "BACK", "PROD"}));
    setType(database::sample::kPlainType);
    std::unique_ptr<QWidget> w(make(kStatusMenuWindow));
    auto* menu = dynamic_cast<OrderStatusMenu*>(w.get());
    ASSERT_NE(menu, nullptr);
    menu->takeWorkingSet(*set, {});
    QStringList offered;
    QMenu* sub = menu->findChild<QMenu*>("mnuChangeStatus");
    for (QAction* a : sub->actions()) offered << a->text();
    EXPECT_EQ(offered, (QStringList{"REC", "HOLD", "STK", "BACK", "DMND", "PROD", "SHIP", "COMP"}));
    set->lines().setPosition(1);
    ui::ModalRunner::setDriver("OrderStatusMenu", [sub](QDialog*) { sub->actions().at(3)->trigger(); });
    ui::ModalRunner::exec(menu);
    EXPECT_EQ(line(2, "Status").toString(), "BACK");
    EXPECT_EQ(line(1, "Status").toString(), "STK");
}

TEST_P(LineOpsTest, ShipDatePromptRefusesBadDates) {
    for (const QString& bad : {QString("02/30/2024"), QString("01/01/1700"), QString("")}) {
        prompter().reset();
        std::unique_ptr<QWidget> w(make("ShipDateEdit"));
        auto* d = qobject_cast<QDialog*>(w.get());
        d->show();
        testsupport::child<QLineEdit>(d, "txtShipDate")->setText(bad);
        testsupport::click(d, "cmdSave");
        EXPECT_EQ(prompter().messages(), QStringList{"You must enter a valid Ship Date!"}) << bad.toStdString();
        EXPECT_TRUE(d->isVisible());
    }
}

// The roll-up example: a component row of 2.0000 and three of sub-product X, whose rows
// are 1.5000 and 0.2500, give X 1.7500 / 5.2500 and the line 7.2500.
TEST_P(LineOpsTest, RollUpExampleAndCycleAndLineWithoutRows) {
    data::Recordset& bom = set->bomRows();
    bom.clearRows();
    auto row = [&](const QString& product, const QString& component, const QString& type, const char* qty,
                   const char* ext) {
        bom.addNew();
        bom.setValue("SeqNo", 2);
        bom.setValue("ProductIdentifier", product);
        bom.setValue("ComponentId", component);
        bom.setValue("Type", type);
        bom.setValue("Quantity", QVariant::fromValue(*Money::parse(qty)));
        bom.setValue("ExtPrice", QVariant::fromValue(*Money::parse(ext)));
        bom.setValue("ExtCost", QVariant::fromValue(*Money::parse(ext)));
        bom.setValue("OverridePrice", 0);
        bom.update();
    };
    const QString kit = database::sample::kDemandProduct;
    row(kit, "CMP-A", "C", "1", "2.0000");
    row(kit, "X", "P", "3", "0");
    row("X", "CMP-B", "C", "1", "1.5000");
    row("X", "CMP-C", "C", "1", "0.2500");
    setLine(2, "AutoAttach", false);
    setLine(1, "HasBOM", true);  // a BOM without rows keeps its price
    setLine(1, "AutoAttach", false);
    const QVariant price1 = line(1, "Price");
    EXPECT_TRUE(RollUpOrderLineBoms(*set).isEmpty());
    EXPECT_EQ(line(2, "Price").value<Money>(), *Money::parse("7.25"));
    EXPECT_EQ(bom.valueAt(1, bom.fieldIndex("Price")).value<Money>(), *Money::parse("1.75"));
    EXPECT_EQ(bom.valueAt(1, bom.fieldIndex("ExtPrice")).value<Money>(), *Money::parse("5.25"));
    EXPECT_EQ(line(1, "Price"), price1);

    row("X", kit, "P", "1", "0");  // X contains the kit: a cycle
    setLine(2, "Price", QVariant::fromValue(*Money::parse("9")));
    const QStringList messages = RollUpOrderLineBoms(*set);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains("KIT-200 > X > KIT-200")) << messages.first().toStdString();
    EXPECT_EQ(line(2, "Price").value<Money>(), *Money::parse("9"));

    // Rows rolled up before the cycle was met are put back as they were.
    bom.clearRows();
    row(kit, "Y", "P", "2", "0");
    row("Y", "CMP-D", "C", "1", "0.5000");
    row(kit, "X", "P", "1", "0");
    row("X", kit, "P", "1", "0");
    ASSERT_EQ(RollUpOrderLineBoms(*set).size(), 1);
    EXPECT_EQ(bom.valueAt(0, bom.fieldIndex("ExtPrice")).value<Money>(), Money());
    EXPECT_TRUE(bom.valueAt(0, bom.fieldIndex("Price")).isNull());
    EXPECT_EQ(line(2, "Price").value<Money>(), *Money::parse("9"));
}

TEST_P(LineOpsTest, ClearKeepsABilledLinesBomAndClearsTheOthers) {
    addBomRow(1, database::sample::kStockProduct, "CMP-9");
    setLine(1, "HasBOM", true);
    setLine(2, "DistBilledDate", QDate(2026, 2, 1));
    const int kitRows = bomRowsOf(2);
    ASSERT_GT(kitRows, 0);
    ClearLineBoms(*set, {0, 1});
    EXPECT_EQ(prompter().messages(), QStringList{"Line Item # 2 has been closed and CANNOT be updated."});
    EXPECT_EQ(bomRowsOf(2), kitRows);
    EXPECT_TRUE(line(2, "HasBOM").toBool());
    EXPECT_EQ(bomRowsOf(1), 0);
    EXPECT_FALSE(line(1, "HasBOM").toBool());
}

TEST_P(LineOpsTest, SplitEightIntoSevenAndOneCopiesTheBomThroughTheDialog) {
    setLine(2, "Qty", 8);
    set->lines().setPosition(1);
    const int kitRows = bomRowsOf(2);
    std::unique_ptr<QWidget> w(make(kSplitWindow));
    auto* dialog = dynamic_cast<frmOrderSplit*>(w.get());
    ASSERT_NE(dialog, nullptr);
    dialog->takeWorkingSet(*set, {});
    dialog->show();
    EXPECT_EQ(testsupport::child<QLineEdit>(dialog, "txtRemain")->text(), "7");
    testsupport::typeInto(dialog, "txtSplit", "7");
    EXPECT_EQ(testsupport::child<QLineEdit>(dialog, "txtRemain")->text(), "1");
    testsupport::child<QToolButton>(dialog->findChild<QWidget*>("updownRemain"), "down")->click();
    EXPECT_EQ(testsupport::child<QLineEdit>(dialog, "txtRemain")->text(), "1");  // spinning stays in range
    EXPECT_TRUE(prompter().messages().isEmpty());
    // A text the reader refuses, or a quantity outside 1 .. 7, is said once and kept as
    // typed, never read as another number.
    testsupport::child<QLineEdit>(dialog, "txtRemain")->setFocus();  // where the user types
    for (const char* refused : {"abc", "2.5", "1,00", "-3", "70"}) {
        prompter().reset();
        testsupport::typeInto(dialog, "txtRemain", refused);
        EXPECT_EQ(testsupport::child<QLineEdit>(dialog, "txtRemain")->text(), refused);
        EXPECT_EQ(prompter().messages().size(), 1) << refused;
    }
    // An arrow beside a quantity outside the range says so and changes nothing.
    prompter().reset();
    testsupport::child<QToolButton>(dialog->findChild<QWidget*>("updownRemain"), "down")->click();
    EXPECT_EQ(prompter().messages(), QStringList{"The value must be between 1 and 7!"});
    EXPECT_EQ(testsupport::child<QLineEdit>(dialog, "txtRemain")->text(), "70");
    // Split with a refused text splits nothing and keeps the dialog.
    prompter().reset();
    testsupport::typeInto(dialog, "txtSplit", "2.5");
    testsupport::click(dialog, "cmdSplit");
    EXPECT_FALSE(prompter().messages().isEmpty());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(set->lines().count(), 3);
    EXPECT_EQ(line(2, "Qty").toInt(), 8);
    testsupport::typeInto(dialog, "txtSplit", "1");
    testsupport::click(dialog, "cmdSplit");
    EXPECT_EQ(line(2, "Qty").toInt(), 7);
    EXPECT_EQ(line(4, "Qty").toInt(), 1);
    EXPECT_EQ(line(4, "PubId").toString(), database::sample::kDemandProduct);
    EXPECT_TRUE(line(4, "LastTimestamp").isNull());
    EXPECT_EQ(bomRowsOf(4), kitRows);
    EXPECT_EQ(bomRowsOf(2), kitRows);
    EXPECT_EQ(set->lines().position(), 1);
}

// The split dialog's quantities, however they arrive: a whole number from 1 to the line's
// quantity less one is taken exactly and Split moves exactly that; anything else is said
// (the reader's message, or the range), kept as typed, and Split moves nothing.
TEST_P(LineOpsTest, TheSplitDialogTakesAQuantityInItsRangeExactlyOrRefusesIt) {
    QStringList texts = testsupport::hostileNumbers();
    texts.append({"-3", "0", "8", "70", "7"});
    for (const char* name : {"txtSplit", "txtRemain"})
        for (const testsupport::NumberWay way : testsupport::numberWays())
            for (const QString& typed : texts) {
                SCOPED_TRACE(std::string(name) + " <- " + typed.toStdString() + " (" + testsupport::wayName(way) + ")");
                set = OrderWorkingSet::open(kModeEdit, orderKey(), storedOrderId());
                setLine(2, "Qty", 8);
                set->lines().setPosition(1);
                std::unique_ptr<QWidget> w(make(kSplitWindow));
                auto* dialog = dynamic_cast<frmOrderSplit*>(w.get());
                ASSERT_NE(dialog, nullptr);
                dialog->takeWorkingSet(*set, {});
                dialog->show();
                auto* box = testsupport::child<QLineEdit>(dialog, name);
                prompter().reset();
                const QString held = testsupport::enterNumber(box, typed, way);
                const controls::TypedNumber read = controls::readTypedNumber(held, data::ColType::Int32);
                const qlonglong n = read.refused() ? 0 : read.value.toLongLong();
                const bool split = QLatin1String(name) == QLatin1String("txtSplit");
                if (read.refused() || n < 1 || n > 7) {
                    const QString said = read.refused() ? read.refusal : QStringLiteral("The value must be between 1 and 7!");
                    EXPECT_EQ(prompter().messages(), QStringList{said});
                    EXPECT_EQ(box->text(), held);
                    prompter().reset();
                    testsupport::click(dialog, "cmdSplit");
                    EXPECT_EQ(prompter().messages(), QStringList{said});
                    EXPECT_TRUE(dialog->isVisible());
                    EXPECT_EQ(set->lines().count(), 3);
                    EXPECT_EQ(line(2, "Qty").toInt(), 8);
                    continue;
                }
                EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().lastMessage().toStdString();
                testsupport::click(dialog, "cmdSplit");
                const int moved = split ? int(n) : 8 - int(n);
                EXPECT_EQ(line(2, "Qty").toInt(), 8 - moved);
                EXPECT_EQ(line(4, "Qty").toInt(), moved);
            }
}

TEST_P(LineOpsTest, SplitNeverLeavesAnEmptyLineAndTakesANumberAboveRemovedLines) {
    set->lines().setPosition(0);  // line 1, Qty 10
    EXPECT_FALSE(SplitOrderDetail(*set, 10));
    EXPECT_FALSE(SplitOrderDetail(*set, 0));
    EXPECT_EQ(set->lines().count(), 3);
    set->lines().setPosition(2);
    prompter().answerYes();
    EXPECT_TRUE(DeleteWorkingLine(*set, flags()));  // stored line 3 removed
    set->lines().setPosition(0);
    EXPECT_TRUE(SplitOrderDetail(*set, 4));
    EXPECT_EQ(line(4, "Qty").toInt(), 4);
    EXPECT_EQ(line(1, "Qty").toInt(), 6);
    EXPECT_EQ(bomRowsOf(4), 0);  // a line without BOM copies none
}

struct QuantityCase {
    const char* text;
    int previous;
    int expected;
};

TEST(ParseQuantityTest, ParseQuantityReadsNumbersOnly) {
    const QuantityCase cases[] = {{"1,000", 1, 1000}, {"-3", 1, -3},    {"2.5", 1, 1},         {"abc", 4, 4},
                                  {"", 4, 4},         {"12 \n", 1, 12}, {"99999999999", 2, 2}, {"1,00", 3, 3}};
    for (const QuantityCase& c : cases) EXPECT_EQ(ParseQuantity(c.text, c.previous), c.expected) << c.text;
}

TEST_P(LineOpsTest, DeleteWithoutLinesSaysSo) {
    while (!set->lines().isEmpty()) {
        set->lines().moveFirst();
        prompter().answerYes();
        ASSERT_TRUE(DeleteWorkingLine(*set, flags()));
    }
    EXPECT_EQ(set->bomRows().count(), 0);
    EXPECT_FALSE(DeleteWorkingLine(*set, flags()));
    EXPECT_EQ(prompter().messages(), QStringList{"Nothing to Delete!"});
}

TEST_P(LineOpsTest, AStoredLineIsRemovedOnlyWhenItMayBeAndTheUserSaysSo) {
    auto seqNos = [&] {
        QList<int> out;
        data::Recordset rows = set->lines().clone();
        for (rows.moveFirst(); !rows.eof(); rows.moveNext()) out << rows.value("SeqNo").toInt();
        return out;
    };
    // Closed or billed: refused with the line's message, nothing asked.
    setLine(1, "Status", database::sample::kEndStage);
    setLine(2, "PrintBilledDate", QDate(2024, 1, 5));
    for (int position : {0, 1}) {
        prompter().reset();
        set->lines().setPosition(position);
        EXPECT_FALSE(DeleteWorkingLine(*set, flags()));
        EXPECT_EQ(prompter().messages(), QStringList{QStringLiteral("Line Item # %1 has been closed and CANNOT be updated.")
                                                         .arg(position + 1)});
        EXPECT_TRUE(prompter().questions().isEmpty());
    }
    // A stored line: asked first; No keeps it.
    set->lines().setPosition(2);
    prompter().reset();
    prompter().answerNo();
    EXPECT_FALSE(DeleteWorkingLine(*set, flags()));
    EXPECT_EQ(prompter().questions().size(), 1);
    EXPECT_EQ(seqNos(), (QList<int>{1, 2, 3}));
    // A routed line of a type that reroutes by itself: the shipment is cancelled first; No keeps it.
    setType(database::sample::kRerouteType);
    ASSERT_TRUE(flags().AutoReroute);
    setLine(3, "ShipSeqNo", 4);
    set->lines().setPosition(2);
    prompter().reset();
    prompter().answerYes();
    prompter().answerNo();
    EXPECT_FALSE(DeleteWorkingLine(*set, flags()));
    EXPECT_EQ(prompter().questions().size(), 2);
    EXPECT_EQ(seqNos(), (QList<int>{1, 2, 3}));
    prompter().answerYes();
    prompter().answerYes();
    EXPECT_TRUE(DeleteWorkingLine(*set, flags()));
    EXPECT_EQ(seqNos(), (QList<int>{1, 2}));
    // A stored box likewise.
    ASSERT_FALSE(set->boxes().isEmpty());
    set->boxes().moveFirst();
    const int boxes = set->boxes().count();
    prompter().answerNo();
    EXPECT_FALSE(DeleteWorkingBox(*set));
    EXPECT_EQ(set->boxes().count(), boxes);
    prompter().answerYes();
    EXPECT_TRUE(DeleteWorkingBox(*set));
    EXPECT_EQ(set->boxes().count(), boxes - 1);
}

TEST_P(LineOpsTest, TheNamedRollUpsGiveWhatTheLineTakes) {
    RollUpOrderLineBoms(*set);
    EXPECT_EQ(RollUpBOMPrice(*set, 2, database::sample::kDemandProduct), line(2, "Price").value<Money>());
    EXPECT_EQ(RollUpBOMCost(*set, 2, database::sample::kDemandProduct), line(2, "Cost").value<Money>());
    EXPECT_EQ(RollUpBOMPrice(*set, 1, database::sample::kStockProduct), Money());  // no rows
}

TEST_P(LineOpsTest, NewBoxTakesTheNextNumberAndTheShipDate) {
    addCourierAndAccount();
    set->boxes().setPosition(1);
    prompter().answerYes();
    ASSERT_TRUE(DeleteWorkingBox(*set));  // stored box 2 removed: a new box still takes 3
    const std::unique_ptr<ShippingInfoEdit> w = openBoxEditor(kModeAdd);
    ShippingInfoEdit* dialog = w.get();
    ASSERT_NE(dialog, nullptr);
    testsupport::click(dialog, "cmdSave");
    EXPECT_EQ(prompter().messages(), QStringList{"A Courier is required!"});
    auto* courier = testsupport::child<QComboBox>(dialog, "cboCourier");
    courier->setCurrentIndex(courier->findText("Fedex ground"));
    testsupport::click(dialog, "cmdSave");
    EXPECT_EQ(prompter().lastMessage(), "An Account number is required!");
    auto* account = testsupport::child<QComboBox>(dialog, "cboAccount");
    account->setCurrentIndex(account->findText("ACC-1"));
    EXPECT_TRUE(testsupport::child<QLineEdit>(dialog, "txtRatedCharge")->isReadOnly());
    testsupport::typeInto(dialog, "txtShipDate", "03/04/2027");
    testsupport::typeInto(dialog, "txtTrackingNo", "1Z\"9'9");
    testsupport::click(dialog, "cmdSave");
    ASSERT_EQ(set->boxes().count(), 2);
    data::Recordset& boxes = set->boxes();
    EXPECT_EQ(boxes.value("BoxId").toInt(), 3);
    EXPECT_EQ(boxes.value("Courier").toString(), "FDX");
    EXPECT_EQ(boxes.value("ShipDate").toDate(), QDate(2027, 3, 4));
    EXPECT_EQ(boxes.value("TrackingNo").toString(), "1Z`9'9");
}

// The box editor's numbers, however they arrive: what the number reader takes is saved
// exactly (Qty 2.5 is no 3, Weight 12,50 no 1250, a text no empty value); what it refuses is
// said with its message, kept in the box, and nothing of the box changes.
TEST_P(LineOpsTest, TheBoxEditorSavesATypedNumberExactlyOrRefusesIt) {
    addCourierAndAccount();
    struct NumberBox {
        const char* box;
        const char* field;
        data::ColType type;
    };
    const NumberBox numberBoxes[] = {{"txtQty", "Qty", data::ColType::Int32},
                                     {"txtWeight", "Weight", data::ColType::Double},
                                     {"txtCharge", "ShipCharge", data::ColType::Money}};
    QStringList texts = testsupport::hostileNumbers();
    texts << "1,500"
          << "$4.25";
    // A charge stored with more places than cents is shown whole, so Save keeps it as it is.
    set->boxes().moveFirst();
    set->boxes().setValue("ShipCharge", QVariant::fromValue(*Money::parse("12.3456")));
    set->boxes().update();
    for (const NumberBox& number : numberBoxes)
        for (const testsupport::NumberWay way : testsupport::numberWays())
            for (const QString& typed : texts) {
                SCOPED_TRACE(std::string(number.box) + " <- " + typed.toStdString() + " (" + testsupport::wayName(way) + ")");
                set->boxes().moveFirst();
                const QString before = valueText(set->boxes().value(number.field));
                const std::unique_ptr<ShippingInfoEdit> w = openBoxEditor(kModeEdit);
                ShippingInfoEdit* dialog = w.get();
                ASSERT_NE(dialog, nullptr);
                for (const char* list : {"cboCourier", "cboAccount"}) {
                    auto* box = testsupport::child<QComboBox>(dialog, list);
                    box->setCurrentIndex(box->count() - 1);
                }
                auto* box = testsupport::child<QLineEdit>(dialog, number.box);
                const QString held = testsupport::enterNumber(box, typed, way);
                prompter().reset();
                testsupport::click(dialog, "cmdSave");
                // A "$" before an amount is no part of it; one inside it is refused with it.
                QString amount = held.trimmed();
                if (amount.startsWith('$')) amount.remove(0, 1);
                const controls::TypedNumber read = controls::readTypedNumber(amount, number.type);
                if (read.refused()) {
                    EXPECT_EQ(prompter().messages(), QStringList{read.refusal});
                    EXPECT_TRUE(dialog->isVisible());
                    EXPECT_EQ(box->text(), held);
                    EXPECT_EQ(valueText(set->boxes().value(number.field)), before);
                    continue;
                }
                EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().lastMessage().toStdString();
                const QVariant stored = set->boxes().value(number.field);
                if (number.type == data::ColType::Money) {
                    EXPECT_EQ(moneyOfValue(stored), read.value.value<Money>());
                } else {
                    EXPECT_EQ(stored.toDouble(), read.value.toDouble());
                    EXPECT_EQ(moneyOfValue(set->boxes().value("ShipCharge")), *Money::parse("12.3456"));
                }
            }
}

// A stored weight too small for a plain number's usual text (0.0001, which prints "1e-04"
// as a double): the box shows it in plain decimal, and Save with nothing changed stores it
// unchanged.
TEST_P(LineOpsTest, AStoredWeightOfATenThousandthIsSavedAgainUnchanged) {
    addCourierAndAccount();
    data::Connection& c = data::MainConnection();
    const QString weightSql = QStringLiteral("SELECT \"Weight\" FROM \"Order Shipping Detail\" WHERE \"OrderId\" = ? AND \"BoxId\" = 1");
    ASSERT_EQ(c.exec(QStringLiteral("UPDATE \"Order Shipping Detail\" SET \"Weight\" = ?, \"Courier\" = 'FDX', \"AccountNumber\" = "
                                    "'ACC-1' WHERE \"OrderId\" = ? AND \"BoxId\" = 1"),
                     {0.0001, storedOrderId()})
                  .rowsAffected,
              1);
    set = OrderWorkingSet::open(kModeEdit, orderKey(), storedOrderId());
    set->boxes().moveFirst();
    ASSERT_EQ(set->boxes().value("BoxId").toInt(), 1);
    const std::unique_ptr<ShippingInfoEdit> w = openBoxEditor(kModeEdit);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(testsupport::child<QLineEdit>(w.get(), "txtWeight")->text(), "0.0001");
    testsupport::click(w.get(), "cmdSave");
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().lastMessage().toStdString();
    EXPECT_EQ(set->boxes().value("Weight").toDouble(), 0.0001);
    OrderWriteContext context;
    context.userId = "CLERK";
    context.storedOrdTyp = set->header().value("OrdTyp").toString();
    {
        data::Transaction t(c);
        WriteOrder(*set, context, c);
        t.commit();
    }
    EXPECT_EQ(c.scalar(weightSql, {storedOrderId()}).toDouble(), 0.0001);
}

// Through the order's writes: the status rows reach the history viewer, a removed stored
// line goes with its BOM rows, a new box is stored under its number; all or nothing.
TEST_P(LineOpsTest, SavedChangesShowInTheHistoryAndARemovedLineIsDeleted) {
    setType(database::sample::kPlainType);
    ChangeLineStatus(*set, "BACK", {0, 2}, flags(), prompt());
    set->lines().setPosition(1);
    prompter().answerYes();
    DeleteWorkingLine(*set, flags());
    set->boxes().addNew();
    set->boxes().setValue("BoxId", nextBoxId(*set));
    set->boxes().setValue("Courier", "UPS");
    set->boxes().update();
    OrderWriteContext context;
    context.userId = "CLERK";
    context.storedOrdTyp = database::sample::kRerouteType;
    data::Connection& c = data::MainConnection();
    auto write = [&] {
        WorkingSetEdit keep(*set);  // each run starts from the same working set
        data::Transaction t(c);
        WriteOrder(*set, context, c);
        t.commit();
    };
    EXPECT_GT(testsupport::expectAllOrNothing(c, write), 0);
    write();
    const int id = storedOrderId();
    EXPECT_EQ(rows("Order Detail", "\"OrderId\" = ? AND \"SeqNo\" = 2", {id}), 0);
    EXPECT_EQ(rows("Qv Customer Product Detail", "\"OrderId\" = ? AND \"SeqNo\" = 2", {id}), 0);
    EXPECT_EQ(rows("Order Detail", "\"OrderId\" = ? AND \"Status\" = 'BACK'", {id}), 2);
    EXPECT_EQ(rows("Order Shipping Detail", "\"OrderId\" = ? AND \"BoxId\" = 3", {id}), 1);

    Session::instance().historyOrderId() = {id, 3, orderKey()};
    std::unique_ptr<QWidget> w(make(kLineHistoryWindow));
    auto* grid = testsupport::child<QTableWidget>(w.get(), "tgHist");
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->item(0, 0)->text(), "HOLD");
    EXPECT_EQ(grid->item(0, 1)->text(), "BACK");
    EXPECT_EQ(grid->item(0, 4)->text(), "CLERK");
}

TEST_P(LineOpsTest, AttachGivesOpenLinesTheirCatalogueBomByCheckBomAndSplitType) {
    const QString kit = database::sample::kDemandProduct;
    setLine(2, "HasBOM", false);  // its stored rows go, the catalogue's come
    setLine(3, "PubId", kit);     // a stock line of the kit
    setLine(3, "HasBOM", false);
    setLine(1, "PubId", kit);     // a closed line of the kit
    setLine(1, "Status", "COMP");
    setLine(1, "HasBOM", false);
    OrderTypeFlags checked;
    checked.CheckBOM = true;
    EXPECT_TRUE(AttachAllLineBoms(*set, checked).isEmpty());
    EXPECT_TRUE(line(2, "HasBOM").toBool());
    EXPECT_GT(bomRowsOf(2), 0);
    EXPECT_FALSE(line(3, "HasBOM").toBool());
    EXPECT_EQ(bomRowsOf(3), 0);
    OrderTypeFlags unchecked;
    unchecked.CheckBOM = false;
    AttachProductBOMs(*set, unchecked);
    EXPECT_TRUE(line(3, "HasBOM").toBool());
    EXPECT_EQ(bomRowsOf(3), bomRowsOf(2));
    EXPECT_FALSE(line(1, "HasBOM").toBool());  // closed: never given one
    EXPECT_EQ(bomRowsOf(1), 0);
}

TESSARY_ENGINES(LineOpsTest);

}  // namespace
