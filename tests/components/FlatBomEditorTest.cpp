// The flat BOM editor as a user meets it: the caption by mode, the working lines filled
// once from the catalogue or from the order line, the navigator's delete, the catalogue
// save (every revision replaced, one transaction, a refused line rolling everything back)
// and the order-mode save into the order editor's working set, every column kept.

#include "FlatComponentFixture.h"

#include "components/FlatBomEditor.h"
#include "orders/core/OrderWorkingSet.h"
#include "platform/controls/DataControl.h"
#include "platform/data/Connections.h"
#include "platform/types/Values.h"
#include "platform/ui/WindowRegistry.h"
#include "support/Drive.h"
#include "support/FaultSweep.h"
#include "support/ScriptedPrompter.h"
#include "support/WindowRef.h"

#include <gtest/gtest.h>
#include <QPointer>

using namespace components;
using namespace testsupport;
namespace sample = database::sample;

namespace {

class FlatBomEditorTest : public FlatComponentTest {
protected:
    // Opens the editor on the kit with the given order context; shows it (first activation).
    WindowRef<CustomerBOMs> open(qint32 orderId, orders::core::OrderWorkingSet* set = nullptr, qint32 seqNo = 0) {
        delete editor_.data();
        BomTreeHandOver& bom = Session::instance().bomTree();
        bom.BomOrderId = orderId;
        bom.BomProductId = sample::kDemandProduct;
        bom.BomProductRev = QStringLiteral("B");
        bom.BomOrderLineSeq = seqNo;
        editor_ = dynamic_cast<CustomerBOMs*>(ui::WindowRegistry::create(kFlatBomWindow));
        if (set) editor_->takeWorkingSet(*set, {});
        editor_->show();
        settle();
        return editor_;
    }
    data::Recordset& working() { return editor_->datWorkingCustomerProductDetail->recordset(); }
    QStringList storedLines() {
        data::Recordset rows = data::MainConnection().select(
            QStringLiteral("SELECT \"ComponentId\", \"RevisionNumber\" FROM \"Customer Product Detail\" "
                           "WHERE \"ProductIdentifier\" = ? ORDER BY \"ComponentId\""),
            {sample::kDemandProduct});
        QStringList out;
        for (rows.moveFirst(); !rows.eof(); rows.moveNext())
            out << rows.value(0).toString() + QLatin1Char('/') + rows.value(1).toString();
        return out;
    }
    void addStoredLine(const QString& component, const QString& revision) {
        data::MainConnection().insert(QStringLiteral("Customer Product Detail"),
                                      {{QStringLiteral("CustomerId"), orderKey().customerId},
                                       {QStringLiteral("Division"), orderKey().division},
                                       {QStringLiteral("Department"), orderKey().department},
                                       {QStringLiteral("ProductIdentifier"), sample::kDemandProduct},
                                       {QStringLiteral("RevisionNumber"), revision},
                                       {QStringLiteral("ComponentId"), component}, {QStringLiteral("Type"), QStringLiteral("C")},
                                       {QStringLiteral("Quantity"), 3.0}, {QStringLiteral("NUV"), 0},
                                       {QStringLiteral("Invoice"), 0}});
    }
    static int lineRows(orders::core::OrderWorkingSet& set, int seqNo) {
        int n = 0;
        data::Recordset rows = set.bomRows().clone();
        for (rows.moveFirst(); !rows.eof(); rows.moveNext()) n += rows.value(QStringLiteral("SeqNo")).toInt() == seqNo;
        return n;
    }
    static QVariant lineValue(orders::core::OrderWorkingSet& set, int seqNo, const QString& field) {
        data::Recordset lines = set.lines().clone();
        lines.find([seqNo](const data::Recordset& r) { return r.value(QStringLiteral("SeqNo")).toInt() == seqNo; }, true);
        return lines.value(field);
    }

    void TearDown() override {
        delete editor_.data();
        FlatComponentTest::TearDown();
    }

    WindowRef<CustomerBOMs> editor_;
};

TEST_P(FlatBomEditorTest, CaptionFollowsTheMode) {
    const std::pair<qint32, QString> cases[] = {
        {0, "KIT-200 - Bill of Material Maintenance"},
        {1234, "KIT-200 - Bill of Material Maintenance for Order# 1234"},
        {-1, "KIT-200 - Bill of Material Maintenance for New Order"},
    };
    for (const auto& [orderId, caption] : cases) EXPECT_EQ(open(orderId)->windowTitle(), caption);
    delete editor_.data();
    EXPECT_EQ(Session::instance().bomTree().BomOrderId, 0);
}

TEST_P(FlatBomEditorTest, CatalogueSaveReplacesEveryRevisionWithTheWorkingLines) {
    addStoredLine(QStringLiteral("CMP-OLD"), QStringLiteral("0"));
    auto w = open(0);
    EXPECT_EQ(working().count(), 3);
    working().moveFirst();
    const QString removed = valueText(working().value(QStringLiteral("ComponentId")));
    w->datWorkingCustomerProductDetail->press(controls::NavButton::Delete);
    EXPECT_EQ(working().count(), 2);
    click(w, QStringLiteral("cmdSave"));
    EXPECT_TRUE(!editor_ || !editor_->isVisible());
    const QStringList stored = storedLines();
    EXPECT_EQ(stored.size(), 2);
    for (const QString& line : stored) {
        EXPECT_TRUE(line.endsWith(QStringLiteral("/B"))) << line.toStdString();
        EXPECT_FALSE(line.startsWith(removed + QLatin1Char('/'))) << line.toStdString();
    }
}

TEST_P(FlatBomEditorTest, ARefusedLineRollsTheWholeSaveBackAndKeepsTheWindowOpen) {
    const QStringList before = storedLines();
    auto w = open(0);
    working().moveLast();
    working().setValue(QStringLiteral("Quantity"), QVariant());
    working().update();
    click(w, QStringLiteral("cmdSave"));
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(prompter().lastMessage().startsWith(
        QStringLiteral("The following error occurred while attemping to update the BOM.  \n\nError: ")));
    EXPECT_EQ(storedLines(), before);
}

TEST_P(FlatBomEditorTest, CatalogueSaveIsAllOrNothing) {
    addStoredLine(QStringLiteral("CMP-OLD"), QStringLiteral("0"));
    open(0);
    const int statements = expectAllOrNothing(data::MainConnection(), [&] {
        saveCatalogueBom(orderKey(), sample::kDemandProduct, QStringLiteral("B"), working(), QStringLiteral("TEST"));
    });
    EXPECT_GE(statements, 5);
}

TEST_P(FlatBomEditorTest, EmptyWorkingLinesSayNothingToChangeOrDelete) {
    auto w = open(0);
    working().clearRows();
    w->datWorkingCustomerProductDetail->rowsChanged();
    w->datWorkingCustomerProductDetail->press(controls::NavButton::Delete);
    w->tgBOM_DblClick();
    EXPECT_EQ(prompter().messages(), (QStringList{QStringLiteral("Nothing to Delete!"), QStringLiteral("Nothing to Change!")}));
}

TEST_P(FlatBomEditorTest, OrderModeSaveReplacesOnlyTheLinesRowsAndKeepsEveryColumn) {
    auto set = orders::core::OrderWorkingSet::open(orders::core::kModeEdit, orderKey(), storedOrderId());
    const int otherRows = set->bomRows().count() - lineRows(*set, 2);
    auto w = open(storedOrderId(), set.get(), 2);
    ASSERT_EQ(working().count(), 4);
    working().moveLast();  // the sub-product's tab line goes
    w->datWorkingCustomerProductDetail->press(controls::NavButton::Delete);
    click(w, QStringLiteral("cmdSave"));
    EXPECT_TRUE(!editor_ || !editor_->isVisible());
    EXPECT_EQ(lineRows(*set, 2), 3);
    EXPECT_EQ(set->bomRows().count() - lineRows(*set, 2), otherRows);
    data::Recordset rows = set->bomRows().clone();
    ASSERT_TRUE(rows.find([](const data::Recordset& r) {
        return r.value(QStringLiteral("SeqNo")).toInt() == 2 && valueText(r.value(QStringLiteral("Type"))) == QLatin1String("P");
    }, true));
    EXPECT_EQ(valueText(rows.value(QStringLiteral("ComponentRev"))), QStringLiteral("A"));  // not shown, still kept
    EXPECT_NEAR(rows.value(QStringLiteral("ExtPrice")).toDouble(), 2.0, 1e-9);
    EXPECT_TRUE(lineValue(*set, 2, QStringLiteral("HasBOM")).toBool());
    EXPECT_EQ(Session::instance().bomTree().BomOrderId, 0);
}

TEST_P(FlatBomEditorTest, OrderModeSaveWithoutLinesLeavesHasBomAndCancelChangesNothing) {
    auto set = orders::core::OrderWorkingSet::open(orders::core::kModeEdit, orderKey(), storedOrderId());
    auto w = open(storedOrderId(), set.get(), 2);
    working().clearRows();
    click(w, QStringLiteral("cmdCancel"));
    EXPECT_EQ(lineRows(*set, 2), 4);
    w = open(storedOrderId(), set.get(), 2);
    working().clearRows();
    click(w, QStringLiteral("cmdSave"));
    EXPECT_EQ(lineRows(*set, 2), 0);
    EXPECT_TRUE(lineValue(*set, 2, QStringLiteral("HasBOM")).toBool());
}

TESSARY_ENGINES(FlatBomEditorTest);

}  // namespace
