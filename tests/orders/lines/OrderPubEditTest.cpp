// The line editor as the order editor's user meets it, on both engines: opened by name on
// the order's working set, its layout by customer and order type, a new line's number and
// defaults, the product typed or picked, the save's checks and questions in their order,
// the history rows, and a save that fails leaving the working set as it was.

#include "common/Session.h"
#include "common/UserRights.h"
#include "common/Values.h"
#include "orders/core/OrderWorkingSet.h"
#include "orders/editor/OrderEditorEntry.h"
#include "platform/controls/BoundInputs.h"
#include "platform/controls/DataControl.h"
#include "platform/data/Connections.h"
#include "platform/data/FaultHook.h"
#include "platform/data/Procedures.h"
#include "platform/types/Money.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/WindowRegistry.h"
#include "support/Drive.h"
#include "support/HostileNumbers.h"
#include "support/OrderFixture.h"
#include "support/ScriptedPrompter.h"
#include "support/WindowRef.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace testsupport;
namespace sample = database::sample;

namespace {

// The vendor and distribution-location lists come from procedures of other subsystems;
// until those are registered the tests give them empty stand-ins.
void lineEditorListStandIns() {
    using namespace data;
    if (!Procedures::find("proc_SelectVendId"))
        Procedures::add({"proc_SelectVendId", {in("@pOutSource", ColType::Int16)}, [](ProcContext& ctx) {
                             ctx.setRows(Recordset::detached({{"VendId", ColType::Text, 10}, {"VendName", ColType::Text, 40}}));
                         }});
    if (!Procedures::find("proc_SelectDistributionLocationByProduct"))
        Procedures::add({"proc_SelectDistributionLocationByProduct",
                         {in("@pCustomerID", ColType::Text, 7), in("@pDivision", ColType::Text, 10),
                          in("@pDepartment", ColType::Text, 10), in("@pProductIdentifier", ColType::Text, 40)},
                         [](ProcContext& ctx) {
                             ctx.setRows(Recordset::detached({{"DistributionLocation", ColType::Text, 50},
                                                              {"DistributionLocationID", ColType::Int32, 0}}));
                         }});
}

class OrderPubEditTest : public OrderTest {
protected:
    void SetUp() override {
        OrderTest::SetUp();
        lineEditorListStandIns();
        prompter().reset();
        signIn({{"Qty", true}, {"Billing", true}});
        set_ = orders::core::OrderWorkingSet::open(orders::core::kModeEdit, orderKey(), storedOrderId());
    }
    void TearDown() override {
        delete dialog_.data();
        ui::ModalRunner::clearDrivers();
        OrderTest::TearDown();
    }
    void signIn(const QVariantHash& rights) {
        data::Connection& c = data::MainConnection();
        c.exec("DELETE FROM \"Security\" WHERE \"UserId\" = ?", {"CLERK"});
        QVariantHash row{{"UserId", "CLERK"}, {"UserName", "Clerk"}};
        for (auto it = rights.cbegin(); it != rights.cend(); ++it) row.insert(it.key(), it.value());
        c.insert("Security", row);
        Session::instance().setCurrentUserId("CLERK");
        ResetUserRights();
    }
    void product(const char* column, const QVariant& value, const QString& id = sample::kStockProduct) {
        data::MainConnection().exec(QString("UPDATE \"Customer Product Identification\" SET \"%1\" = ? WHERE "
                                            "\"ProductIdentifier\" = ?").arg(column),
                                    {value, id});
    }

    // Opens the line editor on the working set: "A" a new line, "E" the line seq.
    WindowRef<QDialog> open(const QString& mode, int seq = 0, orders::core::OrderWorkingSet* set = nullptr) {
        orders::core::OrderWorkingSet& s = set ? *set : *set_;
        if (seq) {
            EXPECT_TRUE(s.lines().find([seq](const data::Recordset& r) { return r.value("SeqNo").toInt() == seq; }, true));
        }
        delete dialog_.data();
        dialog_ = qobject_cast<QDialog*>(ui::WindowRegistry::create(orders::editor::kLineEditorWindow));
        auto* takes = dynamic_cast<orders::editor::OrderWorkingSetDialog*>(dialog_.data());
        EXPECT_NE(takes, nullptr);
        if (!takes) return nullptr;
        result_ = -1;
        QObject::connect(dialog_, &QDialog::finished, [this](int r) { result_ = r; });
        takes->takeWorkingSet(s, {mode, QString(), nullptr});
        dialog_->show();
        settle();
        return dialog_;
    }
    QString text(const char* name) const { return child<QLineEdit>(dialog_, name)->text(); }
    QVariant line(int seq, const char* field) const {
        data::Recordset walk = set_->lines().clone();
        walk.find([seq](const data::Recordset& r) { return r.value("SeqNo").toInt() == seq; }, true);
        return walk.eof() ? QVariant() : walk.value(field);
    }
    void chooseStatus(const QString& stage) {
        auto* list = child<QComboBox>(dialog_, "cboPubStat");
        ASSERT_GE(list->findText(stage), 0) << stage.toStdString();
        list->setCurrentIndex(list->findText(stage));
        emit list->activated(list->currentIndex());
    }
    void chooseBillAs(const char* code) {
        auto* list = child<QComboBox>(dialog_, "cBillAs");
        list->setCurrentIndex(list->findData(QString::fromLatin1(code)));
    }
    bool closedSaved() const {
        const bool saved = result_ == QDialog::Accepted && !(dialog_ && dialog_->isVisible());
        if (!saved)
            for (const Shown& s : prompter().shown()) ADD_FAILURE() << s.kind.toStdString() << ": " << s.text.toStdString();
        return saved;
    }
    // Every row of the working set as text.
    QString workingSetText() const {
        QString out;
        for (const data::Recordset* rs : {&set_->header(), &set_->lines(), &set_->bomRows(), &set_->modHistory(),
                                          &set_->lineStatHistory()}) {
            data::Recordset walk = rs->clone();
            for (walk.moveFirst(); !walk.eof(); walk.moveNext()) {
                for (int i = 0; i < walk.fieldCount(); ++i) out += valueText(walk.value(i)) + "|";
                out += "\n";
            }
        }
        return out;
    }

    std::unique_ptr<orders::core::OrderWorkingSet> set_;
    WindowRef<QDialog> dialog_;
    int result_ = -1;  // how the dialog ended (it deletes itself when it closes)
};

TEST_P(OrderPubEditTest, LayoutByCustomerAndOrderType) {
    struct Case {
        const char* customer;
        const char* type;
        bool unit, retail, print;
    };
    const Case cases[] = {
        {"KRV1000", "PO", true, true, false}, {"KM1000", "PO", true, false, false}, {"PZ1000", "PO", false, true, false},
        {"ACME", "PR", false, false, true},   {"ACME", "PD", false, false, true},   {"ACME", "RP", false, false, true},
        {"ACME", "", false, false, false},    {"ACME", "pr", false, false, false},
    };
    for (const Case& k : cases) {
        orders::core::OrderWorkingSet set(CustomerKey(k.customer, "", ""));
        set.setHeaderValue("OrdTyp", QString::fromLatin1(k.type));
        auto d = open("A", 0, &set);
        auto shown = [d](const char* name) { return !child<QWidget>(d, name)->isHidden(); };
        EXPECT_EQ(shown("txtUnitPrice"), k.unit) << k.customer << " " << k.type;
        EXPECT_EQ(shown("txtRetailPrice"), k.retail) << k.customer << " " << k.type;
        EXPECT_EQ(shown("fraPrint"), k.print) << k.customer << " " << k.type;
        EXPECT_EQ(shown("fraImpressionCounts"), k.print) << k.customer << " " << k.type;
        EXPECT_EQ(shown("fraForInternalUse"), k.print) << k.customer << " " << k.type;
        EXPECT_EQ(shown("cboProp"), k.print) << k.customer << " " << k.type;
        delete dialog_.data();
    }
}

TEST_P(OrderPubEditTest, ANewLineIsNumberedAndDefaultedOnce) {
    auto d = open("A");
    EXPECT_EQ(d->windowTitle(), "Add Publication");
    EXPECT_EQ(text("txtSeqNo"), "4");
    EXPECT_EQ(text("txtQty"), "1");
    EXPECT_EQ(child<QComboBox>(d, "cboPubStat")->currentText(), "REC");
    EXPECT_EQ(child<QComboBox>(d, "cBillAs")->currentData().toString(), "D");
    EXPECT_FALSE(child<QWidget>(d, "cmdBOM")->isEnabled());
    // The description box takes what its column holds and no more, as the user types.
    typeInto(d, "txtDesc", QString(100, QLatin1Char('x')));
    EXPECT_EQ(text("txtDesc").size(), 65);
    typeInto(d, "txtQty", "7");
    // A lookup closed without a pick changes nothing, and the defaults are not applied again.
    ui::ModalRunner::setDriver("PublicationLookup", [](QDialog* lookup) { click(lookup, "cmdClose"); });
    click(d, "cmdLookup");
    EXPECT_EQ(text("txtQty"), "7");
    EXPECT_EQ(text("txtPubId"), "");
}

TEST_P(OrderPubEditTest, APickIsTakenOnceAndFillsTheLine) {
    auto d = open("A");
    ui::ModalRunner::setDriver("PublicationLookup", [](QDialog* lookup) {
        typeInto(lookup, "txtPubId", "KIT");
        click(lookup, "cmdSearch");
        click(lookup, "cmdUse");
    });
    click(d, "cmdLookup");
    EXPECT_EQ(text("txtPubId"), sample::kDemandProduct);
    EXPECT_EQ(text("txtDesc"), "Starter kit");
    EXPECT_EQ(text("txtRev"), "A");
    EXPECT_EQ(child<QComboBox>(d, "cBillAs")->currentData().toString(), "D");
    EXPECT_EQ(text("txtOnHand"), "0");
    EXPECT_EQ(child<controls::NumberInput>(d, "txtPrice")->value().value<Money>(), Money::fromWhole(45));
    // The same pick is not taken again by a later lookup that is closed.
    typeInto(d, "txtPubId", sample::kStockProduct);
    ui::ModalRunner::setDriver("PublicationLookup", [](QDialog* lookup) { lookup->close(); });
    click(d, "cmdLookup");
    EXPECT_EQ(text("txtPubId"), sample::kStockProduct);
    EXPECT_EQ(child<QComboBox>(d, "cBillAs")->currentData().toString(), "S");
    EXPECT_EQ(text("txtOnHand"), QString::number(sample::kStockOnHand));
}

TEST_P(OrderPubEditTest, ObsoleteProductsAreRefusedOnNewLinesOnly) {
    auto d = open("A");
    typeInto(d, "txtPubId", sample::kObsoleteProduct);
    EXPECT_EQ(prompter().lastMessage(), "Item OLD-300 is obsolete and cannot be ordered. If you feel this is in error please "
                                        "contact Document Control.");
    EXPECT_EQ(text("txtDesc"), "");
    click(d, "cmdSave");
    EXPECT_EQ(prompter().lastMessage(), "This Item is Obsolete and can NOT be ordered!");
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(set_->lines().count(), 3);

    // An existing line of the product still saves.
    set_->lines().moveFirst();
    orders::core::setField(set_->lines(), "PubId", sample::kObsoleteProduct);
    open("E", 1);
    click(dialog_, "cmdSave");
    EXPECT_TRUE(closedSaved());
}

TEST_P(OrderPubEditTest, AMissingProductAddedWithYesTicksProblem) {
    auto d = open("A");
    typeInto(d, "txtPubId", "NOT-THERE");
    prompter().answerNo();
    click(d, "cmdSave");
    EXPECT_EQ(prompter().questions(), QStringList{"WARNING! This Product ID does NOT exist in the Stockroom Dictionary! Continue?"});
    EXPECT_TRUE(d->isVisible());
    EXPECT_FALSE(set_->headerValue("Problem").toBool());
    EXPECT_EQ(set_->lines().count(), 3);

    prompter().answerYes();
    click(d, "cmdSave");
    EXPECT_TRUE(closedSaved());
    EXPECT_TRUE(set_->headerValue("Problem").toBool());
    EXPECT_EQ(line(4, "PubId").toString().trimmed(), "NOT-THERE");
    EXPECT_EQ(line(4, "SDQty").toInt(), 1);
    EXPECT_EQ(Session::instance().orderEdit().OrderLineEditMode, ".");
}

TEST_P(OrderPubEditTest, MaxOrderTenPassesElevenAsks) {
    product("MaxOrder", 10);
    struct Case {
        const char* qty;
        bool asked;
    };
    for (const Case& k : {Case{"10", false}, Case{"11", true}}) {
        prompter().reset();
        if (k.asked) prompter().answerYes();
        auto d = open("A");
        typeInto(d, "txtPubId", sample::kStockProduct);
        typeInto(d, "txtQty", k.qty);
        click(d, "cmdSave");
        EXPECT_TRUE(closedSaved()) << k.qty;
        EXPECT_EQ(prompter().questions(),
                  k.asked ? QStringList{"WARNING! You have ordered more than the maximum allowed! Continue?"} : QStringList{})
            << k.qty;
        EXPECT_EQ(set_->headerValue("Problem").toBool(), k.asked) << k.qty;
    }
}

TEST_P(OrderPubEditTest, SaveChecksStopInOrderWithTheirMessages) {
    struct Case {
        const char* what;
        const char* seq;
        const char* product;
        const char* qty;
        const char* message;
    };
    const Case cases[] = {
        {"number blank", "", "", "1", "An Seq Number is Required!"},
        {"number taken", "2", "BK-100", "1", "Seq Number 2 is already used on this order!"},
        {"product blank", "9", "", "1", "A Publication ID is Required!"},
        {"quantity blank", "9", "BK-100", "", "A Quanity is Required!"},
        {"quantity negative", "9", "BK-100", "-3", "Quantity must be greater than 0!"},
    };
    for (const Case& k : cases) {
        prompter().reset();
        auto d = open("A");
        typeInto(d, "txtSeqNo", k.seq);
        typeInto(d, "txtPubId", k.product);
        typeInto(d, "txtQty", k.qty);
        click(d, "cmdSave");
        EXPECT_EQ(prompter().messages(), QStringList{k.message}) << k.what;
        EXPECT_TRUE(d->isVisible()) << k.what;
    }
    // Without the right Qty a quantity 0 passes, a negative one never does.
    signIn({});
    auto d = open("A");
    typeInto(d, "txtPubId", sample::kStockProduct);
    typeInto(d, "txtQty", "-1");
    prompter().reset();
    click(d, "cmdSave");
    EXPECT_EQ(prompter().lastMessage(), "Quantity can not be negative!");
    typeInto(d, "txtQty", "0");
    click(d, "cmdSave");
    EXPECT_TRUE(closedSaved());
    EXPECT_EQ(set_->lines().count(), 4);
}

// A quantity is a whole number: a fraction, a misplaced comma, an exponent or what no column
// holds is refused in the box and stops the save; every number box meets the hostile texts.
TEST_P(OrderPubEditTest, EveryNumberBoxRefusesOrStoresExactly) {
    const QVariant qty = line(1, "Qty");
    for (const char* typed : {"2.5", "12,50", "1e20", "1e3", "nan"}) {
        SCOPED_TRACE(typed);
        auto d = open("E", 1);
        prompter().reset();
        typeInto(d, "txtQty", typed);
        EXPECT_EQ(prompter().messages().size(), 1);
        click(d, "cmdSave");
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(line(1, "Qty"), qty);
    }
    const QStringList met = expectNumberBoxesRefuseOrStoreExactly(open("E", 1));
    EXPECT_TRUE(met.contains("txtQty"));
}

TEST_P(OrderPubEditTest, StockLineWithABomAsksAndLosesIt) {
    auto d = open("E", 2);  // the demand product with its bill of materials
    chooseBillAs("S");
    prompter().answerNo();
    click(d, "cmdSave");
    ASSERT_EQ(prompter().questions().size(), 1);
    EXPECT_EQ(prompter().questions().at(0), "An 'Inventory' or 'On Release' item can not have a BOM.\r\nThe BOM will be "
                                             "deleted. Do you wish to continue?");
    EXPECT_TRUE(d->isVisible());
    prompter().answerYes();
    click(d, "cmdSave");
    EXPECT_TRUE(closedSaved());
    EXPECT_FALSE(line(2, "HasBOM").toBool());
    EXPECT_EQ(line(2, "SplitType").toString().trimmed(), "S");
}

TEST_P(OrderPubEditTest, StatusChangeWritesItsHistoryRowAfterTheLine) {
    auto d = open("E", 3);  // "HOLD"
    EXPECT_EQ(d->windowTitle(), "Edit Publication");
    chooseStatus("REC");
    click(d, "cmdSave");
    EXPECT_TRUE(closedSaved());
    EXPECT_EQ(line(3, "Status").toString().trimmed(), "REC");
    EXPECT_EQ(line(3, "StatusDate").toDate(), QDate::currentDate());
    data::Recordset& hist = set_->lineStatHistory();
    ASSERT_EQ(hist.count(), 1);
    hist.moveFirst();
    EXPECT_EQ(hist.value("SeqNo").toInt(), 3);
    EXPECT_EQ(hist.value("OldStatus").toString().trimmed(), "HOLD");
    EXPECT_EQ(hist.value("NewStatus").toString().trimmed(), "REC");
    EXPECT_EQ(set_->modHistory().count(), 0);
}

TEST_P(OrderPubEditTest, QuantityChangeOnAReroutingOrderCancelsTheShipment) {
    for (int seq : {1, 3}) {
        EXPECT_TRUE(set_->lines().find([seq](const data::Recordset& r) { return r.value("SeqNo").toInt() == seq; }, true));
        orders::core::setField(set_->lines(), "ShipSeqNo", 3);
    }
    auto d = open("E", 1);
    typeInto(d, "txtQty", "11");
    prompter().answerYes();
    prompter().answerYes();
    click(d, "cmdSave");
    ASSERT_EQ(prompter().questions().size(), 2);
    EXPECT_TRUE(prompter().questions().at(0).startsWith("Changing the quantity on this item will set the status back to REC"));
    EXPECT_TRUE(closedSaved());
    for (int seq : {1, 3}) {
        EXPECT_EQ(line(seq, "ShipSeqNo").toInt(), 0) << seq;
        EXPECT_EQ(line(seq, "Status").toString().trimmed(), "REC") << seq;
    }
    EXPECT_EQ(line(1, "Qty").toInt(), 11);
}

TEST_P(OrderPubEditTest, PriceFromTheTiersOfWhatIsEdited) {
    // An order without a user: the tiers for everyone, by the quantity typed.
    data::MainConnection().exec("UPDATE \"Order Header\" SET \"UserID\" = NULL");
    auto d = open("E", 1);
    auto* override = child<QCheckBox>(d, "chkOverridePrice");
    struct Case {
        const char* qty;
        const char* price;
    };
    // A quantity with a thousands separator is priced as the number it is, never as 1.
    for (const Case& k : {Case{"50", "12.5"}, Case{"150", "11"}, Case{"1,500", "11"}}) {
        typeInto(d, "txtQty", k.qty);
        click(d, "chkOverridePrice");
        click(d, "chkOverridePrice");  // unticked again: priced
        EXPECT_FALSE(override->isChecked());
        EXPECT_EQ(child<controls::NumberInput>(d, "txtPrice")->value().value<Money>(), *Money::parse(k.price)) << k.qty;
    }
}

TEST_P(OrderPubEditTest, BomButtonPassesTheLineAndTakesBackWhatTheTreeChanged) {
    const bool standIn = !ui::WindowRegistry::has(orders::editor::kBomTreeWindow);
    if (standIn)
        ui::WindowRegistry::add({orders::editor::kBomTreeWindow, ui::WindowKind::Dialog, [] {
                                     auto* d = new QDialog;
                                     d->setObjectName(orders::editor::kBomTreeWindow);
                                     return d;
                                 }});
    BomTreeHandOver seen;
    ui::ModalRunner::setDriver(orders::editor::kBomTreeWindow, [&](QDialog* tree) {
        seen = Session::instance().bomTree();
        // The tree editor reprices the working line and keeps its bill of materials.
        orders::core::setField(set_->lines(), "Price", QVariant::fromValue(Money::fromWhole(77)));
        tree->reject();
    });
    open("A");
    EXPECT_FALSE(child<QWidget>(dialog_, "cmdBOM")->isEnabled());
    auto d = open("E", 2);
    click(d, "cmdBOM");
    EXPECT_EQ(seen.BomOrderId, storedOrderId());
    EXPECT_EQ(seen.BomOrderLineSeq, 2);
    EXPECT_EQ(seen.BomOrderType.trimmed(), sample::kRerouteType);
    EXPECT_EQ(seen.BomProductId.trimmed(), sample::kDemandProduct);
    EXPECT_EQ(seen.BomProductRev.trimmed(), "A");
    EXPECT_EQ(child<controls::NumberInput>(d, "txtPrice")->value().value<Money>(), Money::fromWhole(77));
    click(d, "cmdSave");
    EXPECT_TRUE(closedSaved());
    EXPECT_EQ(line(2, "Price").value<Money>(), Money::fromWhole(77));
    EXPECT_TRUE(line(2, "HasBOM").toBool());
    if (standIn) ui::WindowRegistry::remove(orders::editor::kBomTreeWindow);
}

// Enter in a field saves the line; it never opens Lookup.
TEST_P(OrderPubEditTest, EnterInAFieldSavesTheLine) {
    auto d = open("E", 1);
    bool lookedUp = false;
    ui::ModalRunner::setDriver("PublicationLookup", [&](QDialog* lookup) {
        lookedUp = true;
        lookup->close();
    });
    QApplication::setActiveWindow(d);
    typeInto(d, "txtQty", "6");
    // The line is routed: the quantity change asks before it goes back to REC.
    prompter().answerYes();
    QTest::keyClick(child<QLineEdit>(d, "txtQty"), Qt::Key_Return);
    settle();
    EXPECT_FALSE(lookedUp);
    EXPECT_EQ(prompter().questions().size(), 1);
    EXPECT_TRUE(closedSaved());
    EXPECT_EQ(line(1, "Qty").toInt(), 6);
}

TEST_P(OrderPubEditTest, AFailingSaveLeavesTheWorkingSetAndClosesOnlyTheLineEditor) {
    // Every statement the save runs fails in turn; the working set is then as it was.
    for (int n = 1;; ++n) {
        prompter().reset();
        const QString before = workingSetText();
        auto d = open("E", 3);
        chooseStatus("REC");
        data::failStatement(data::MainConnection(), n);
        click(d, "cmdSave");
        const int ran = data::statementsExecuted(data::MainConnection());
        data::clearFault(data::MainConnection());
        if (ran < n) {
            EXPECT_TRUE(closedSaved());
            EXPECT_GT(n, 1);
            break;
        }
        EXPECT_TRUE(prompter().lastMessage().startsWith("Unable to update record.\nError Number ")) << n;
        EXPECT_EQ(result_, QDialog::Rejected) << n;
        EXPECT_EQ(workingSetText(), before) << n;
    }
}

TESSARY_ENGINES(OrderPubEditTest);

}  // namespace
