// The tree editor's two saves, on both engines: the catalogue save replaces only the top
// product's stored lines in one transaction (a failure at any statement leaves the stored
// bill of materials as it was), and the order-line save writes the line's rows back into
// the order editor's working set whole, with HasBOM, the price and the shipment question.

#include "BomTreeFixture.h"

#include "components/BomCatalogue.h"
#include "components/BomWorkingSet.h"
#include "platform/data/FaultHook.h"
#include "support/FaultSweep.h"

#include <QDate>

namespace bomtreetest {
namespace {

class BomTreeSavesTest : public BomTreeFixture {
protected:
    QStringList storedLines(const QString& product) {
        data::Recordset rows = data::MainConnection().select(
            "SELECT \"ComponentId\", \"Type\", \"Quantity\", \"RevisionNumber\" FROM \"Customer Product Detail\" "
            "WHERE \"ProductIdentifier\" = ? ORDER BY \"AutoId\"",
            {product}, QString(), true);
        QStringList out;
        for (rows.moveFirst(); !rows.eof(); rows.moveNext())
            out << QString("%1 %2 %3 %4").arg(rows.value(0).toString(), rows.value(1).toString(),
                                              QString::number(rows.value(2).toDouble()), rows.value(3).toString());
        return out;
    }
    // The order editor's rows of a line as "ComponentId Quantity Price ExtPrice".
    QStringList orderRows(int seq) const {
        const data::Recordset& rows = order_->bomRows();
        QStringList out;
        for (int r = 0; r < rows.count(); ++r) {
            if (rows.valueAt(r, rows.fieldIndex("SeqNo")).toInt() != seq) continue;
            out << QString("%1 %2 %3 %4")
                       .arg(rows.valueAt(r, rows.fieldIndex("ComponentId")).toString().trimmed(),
                            rows.valueAt(r, rows.fieldIndex("Quantity")).value<Money>().toString(),
                            rows.valueAt(r, rows.fieldIndex("Price")).value<Money>().toString(),
                            rows.valueAt(r, rows.fieldIndex("ExtPrice")).value<Money>().toString());
        }
        return out;
    }
    QVariant lineValue(int seq, const char* field) const {
        data::Recordset lines = order_->lines().clone();
        lines.find([seq](const data::Recordset& r) { return r.value("SeqNo").toInt() == seq; }, true);
        return lines.value(field);
    }
    void setLine(int seq, const char* field, const QVariant& value) {
        data::Recordset lines = order_->lines().clone();
        lines.find([seq](const data::Recordset& r) { return r.value("SeqNo").toInt() == seq; }, true);
        orders::core::setField(lines, field, value);
    }
    void ensureOrder() {
        if (!order_) order_ = orders::core::OrderWorkingSet::open(orders::core::kModeEdit, orderKey(), storedOrderId());
    }
};

TEST_P(BomTreeSavesTest, TheCatalogueSaveWritesOnlyTheTopProductsLines) {
    Session::instance().bomTree().BomProductRev = "B";
    openCatalogue();
    Session::instance().bomTree().BomProductRev = "B";
    selectGridRow("CMP-BINDER");
    child<controls::DataControl>(tree_, "datBOM")->press(controls::NavButton::Delete);
    // The sub-product's lines are deleted from the working set only through their P line;
    // what the tree shows of them is not written.
    click(tree_, "cmdSave");
    EXPECT_EQ(result_, QDialog::Accepted) << prompter().lastMessage().toStdString();
    EXPECT_EQ(Session::instance().bomTree().BomOrderId, 0);
    EXPECT_EQ(storedLines(sample::kDemandProduct), QStringList{"SUB-210 P 2 B"});
    EXPECT_EQ(storedLines(sample::kSubProduct), (QStringList{"CMP-SHEET C 50 A", "CMP-TAB C 5 A"}));
    const QVariant revised = data::MainConnection().scalar(
        "SELECT \"CustomerRevisedDate\" FROM \"Customer Product Identification\" WHERE \"ProductIdentifier\" = ?",
        {sample::kDemandProduct});
    EXPECT_EQ(revised.toDate(), QDate::currentDate());
}

TEST_P(BomTreeSavesTest, AFailingCatalogueSaveLeavesTheStoredBomUnchanged) {
    components::BomTreeSet set(data::Recordset::inMemory(components::bomWorkingFields()));
    for (const QVariantHash& row : components::catalogueBomRows(orderKey(), sample::kDemandProduct)) set.append(row);
    set.assignKeyNumbers();
    set.deleteLine(1);
    const components::CatalogueBomTarget target{orderKey(), sample::kDemandProduct, "A", "BOMUS"};
    const int statements = expectAllOrNothing(data::MainConnection(), [&] { components::saveCatalogueBom(set, target); });
    EXPECT_GE(statements, 4);
    // Through the window: the message, and the editor stays open with its working set.
    openCatalogue();
    data::failStatement(data::MainConnection(), 2);
    click(tree_, "cmdSave");
    data::clearFault(data::MainConnection());
    EXPECT_TRUE(prompter().lastMessage().startsWith("The following error occurred while attemping to update the BOM.  \n\nError: "))
        << prompter().lastMessage().toStdString();
    EXPECT_NE(result_, QDialog::Accepted);
    EXPECT_EQ(gridRows(), (QStringList{"1 CMP-BINDER", "2 SUB-210"}));
    EXPECT_EQ(storedLines(sample::kDemandProduct), (QStringList{"CMP-BINDER C 1 A", "SUB-210 P 2 A"}));
}

TEST_P(BomTreeSavesTest, AnOrderLineSaveReplacesOnlyThatLinesRowsAndSetsHasBomAndPrice) {
    ensureOrder();
    // Line 1 carries rows of its own, which must stay as they are.
    data::Recordset& bom = order_->bomRows();
    bom.addNew();
    for (auto [f, v] : {std::pair<const char*, QVariant>{"SeqNo", 1}, {"ProductIdentifier", sample::kStockProduct},
                        {"ComponentId", "CMP-X"}, {"Type", "C"}, {"Quantity", QVariant::fromValue(Money::fromWhole(3))},
                        {"Price", QVariant::fromValue(Money::fromWhole(2))}})
        bom.setValue(f, v);
    bom.update();
    setLine(2, "AutoAttach", false);
    const QStringList lineOneBefore = orderRows(1);
    openOrderLine(2);
    selectGridRow("SUB-210");
    child<controls::DataControl>(tree_, "datBOM")->press(controls::NavButton::Delete);
    click(tree_, "cmdSave");
    EXPECT_EQ(result_, QDialog::Accepted) << prompter().lastMessage().toStdString();
    EXPECT_TRUE(prompter().questions().isEmpty());
    EXPECT_EQ(orderRows(1), lineOneBefore);
    EXPECT_EQ(orderRows(2), QStringList{"CMP-BINDER 1.0000 1.0000 1.0000"});
    EXPECT_TRUE(lineValue(2, "HasBOM").toBool());
    EXPECT_EQ(lineValue(2, "Price").value<Money>(), Money::fromWhole(1));
    // Emptied: no rows, no BOM, priced 0.
    openOrderLine(2);
    selectGridRow("CMP-BINDER");
    child<controls::DataControl>(tree_, "datBOM")->press(controls::NavButton::Delete);
    click(tree_, "cmdSave");
    EXPECT_TRUE(orderRows(2).isEmpty());
    EXPECT_FALSE(lineValue(2, "HasBOM").toBool());
    EXPECT_EQ(lineValue(2, "Price").value<Money>(), Money());
    // A line that keeps its own price (AutoAttach True) keeps it.
    setLine(2, "AutoAttach", true);
    setLine(2, "Price", QVariant::fromValue(Money::fromWhole(45)));
    openOrderLine(2);
    click(tree_, "cmdSave");
    EXPECT_EQ(lineValue(2, "Price").value<Money>(), Money::fromWhole(45));
}

TEST_P(BomTreeSavesTest, TheShipmentQuestionComesOnlyWhenARoutedLinesPriceWouldChange) {
    ensureOrder();
    setLine(2, "AutoAttach", false);
    setLine(2, "ShipSeqNo", 3);
    setLine(1, "ShipSeqNo", 3);
    struct Case {
        const char* orderType;
        bool priceAlreadyTotal;
        bool asked;
    };
    // Same price, or an order type without automatic rerouting: no question.
    for (const Case& c : {Case{"RR", true, false}, Case{"PO", false, false}}) {
        setLine(2, "Price", QVariant::fromValue(c.priceAlreadyTotal ? Money::fromWhole(111) : Money::fromWhole(7)));
        openOrderLine(2);
        Session::instance().bomTree().BomOrderType = QString::fromLatin1(c.orderType);
        prompter().reset();
        click(tree_, "cmdSave");
        EXPECT_EQ(prompter().questions().size(), c.asked ? 1 : 0) << c.orderType;
        EXPECT_EQ(result_, QDialog::Accepted) << c.orderType;
    }
    // A price that would change: No leaves everything as it was and the editor open.
    setLine(2, "Price", QVariant::fromValue(Money::fromWhole(7)));
    const QStringList before = orderRows(2);
    openOrderLine(2);
    selectGridRow("CMP-BINDER");
    child<controls::DataControl>(tree_, "datBOM")->press(controls::NavButton::Delete);
    prompter().reset();
    prompter().answerNo();
    click(tree_, "cmdSave");
    EXPECT_EQ(prompter().questions().size(), 1);
    EXPECT_NE(result_, QDialog::Accepted);
    EXPECT_EQ(orderRows(2), before);
    EXPECT_EQ(lineValue(1, "ShipSeqNo").toInt(), 3);
    // Yes: the shipment's lines leave it, then the rows are written back.
    prompter().answerYes();
    click(tree_, "cmdSave");
    EXPECT_EQ(result_, QDialog::Accepted);
    EXPECT_EQ(lineValue(1, "ShipSeqNo").toInt(), 0);
    EXPECT_EQ(lineValue(2, "Status").toString().trimmed(), "REC");
    EXPECT_EQ(orderRows(2).size(), 3);
    EXPECT_EQ(lineValue(2, "Price").value<Money>(), Money::fromWhole(110));
}

TEST_P(BomTreeSavesTest, AnOverLongCommentIsRefusedInOrderLineMode) {
    openOrderLine(2);
    data::Recordset& rows = tree_->workingSet().rows();
    rows.moveFirst();
    rows.setValue("Comments", QString(121, QLatin1Char('x')));
    rows.update();
    const QStringList before = (ensureOrder(), orderRows(2));
    click(tree_, "cmdSave");
    EXPECT_TRUE(prompter().lastMessage().contains("has 121 characters")) << prompter().lastMessage().toStdString();
    EXPECT_NE(result_, QDialog::Accepted);
    EXPECT_EQ(orderRows(2), before);
}

TESSARY_ENGINES(BomTreeSavesTest);

}  // namespace
}  // namespace bomtreetest
