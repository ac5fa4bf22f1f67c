// The BOM line editor as the tree and flat editors use it: captions by mode and type, the
// override box only for an order line, the validation messages, adding a component from
// the picker's row, adding a product with its own bill of materials, refusing duplicate
// products and cycles, read-only levels of a catalogue bill, and comments that an order
// line's rows cannot hold refused whole.

#include "FlatComponentFixture.h"

#include "common/Session.h"
#include "components/BomLineEditor.h"
#include "components/BomWorkingSet.h"
#include "platform/data/Connections.h"
#include "platform/types/Money.h"
#include "platform/types/MoneyValue.h"
#include "platform/types/Values.h"
#include "platform/ui/ModalRunner.h"
#include "support/Drive.h"
#include "support/ScriptedPrompter.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <functional>
#include <gtest/gtest.h>

using namespace components;
using namespace testsupport;
namespace sample = database::sample;

namespace {

class ComponentLineEditorTest : public FlatComponentTest {
protected:
    // A working set holding the kit's own two lines.
    void SetUp() override {
        FlatComponentTest::SetUp();
        appendBomRow(lines, {{QStringLiteral("ProductIdentifier"), sample::kDemandProduct},
                             {QStringLiteral("ComponentId"), QStringLiteral("CMP-BINDER")},
                             {QStringLiteral("Type"), QStringLiteral("C")}, {QStringLiteral("Quantity"), 1.0},
                             {QStringLiteral("BOMSeq"), 10}, {QStringLiteral("KeyNo"), 1}});
        appendBomRow(lines, {{QStringLiteral("ProductIdentifier"), sample::kDemandProduct},
                             {QStringLiteral("ComponentId"), QStringLiteral("NOTE-1")},
                             {QStringLiteral("Type"), QStringLiteral("C")}, {QStringLiteral("Quantity"), 2.0},
                             {QStringLiteral("BOMSeq"), 20}, {QStringLiteral("KeyNo"), 2}});
    }
    BomLineRequest request(const QString& mode, const QString& type, qint32 orderId = 0,
                           const QString& parent = sample::kDemandProduct) {
        BomLineRequest r;
        r.lines = lines;
        r.mode = mode;
        r.lineType = type;
        r.orderId = orderId;
        r.productId = sample::kDemandProduct;
        r.parentId = parent;
        r.parentRev = QStringLiteral("A");
        r.changed = [this] { ++changes; };
        return r;
    }
    static QVariantHash component(const QString& id) {
        return {{QStringLiteral("ComponentId"), id}, {QStringLiteral("Description"), QStringLiteral("Tab")},
                {QStringLiteral("DefaultBOMSeq"), 40}, {QStringLiteral("BaselinePrice"), QVariant::fromValue(Money::fromDouble(0.1))},
                {QStringLiteral("TolvaneTechCost"), QVariant::fromValue(Money::fromDouble(0.05))}};
    }
    static QVariantHash product(const QString& id) {
        return {{QStringLiteral("ProductIdentifier"), id}, {QStringLiteral("RevisionNumber"), QStringLiteral("A")},
                {QStringLiteral("Description"), QStringLiteral("Picked product")},
                {QStringLiteral("Price"), QVariant::fromValue(Money::fromDouble(4.0))}};
    }
    // Runs the editor on the request; the driver sees it open and may type and press.
    bool run(const BomLineRequest& r, const std::function<void(QDialog*)>& drive) {
        ui::ModalRunner::setDriver(kBomLineEditorWindow, [drive](QDialog* d) {
            settle();
            drive(d);
            if (d->isVisible()) d->reject();
        });
        return EditBomLine(r);
    }
    QStringList column(const QString& field) {
        QStringList out;
        data::Recordset walk = lines.clone();
        for (walk.moveFirst(); !walk.eof(); walk.moveNext()) out << valueText(walk.value(field)).trimmed();
        return out;
    }

    data::Recordset lines = newBomWorkingSet();
    int changes = 0;
};

TEST_P(ComponentLineEditorTest, CaptionsAndTheOverrideBoxFollowModeTypeAndOrder) {
    struct Case {
        QString mode, type;
        qint32 orderId;
        QString caption;
        bool overrideShown;
    };
    const Case cases[] = {
        {"A", "C", 0, "Add Component to BOM", false},
        {"A", "P", 0, "Add Product to BOM", false},
        {"E", "", 0, "Edit BOM Component", false},
        {"E", "", 1234, "Edit BOM Component", true},
        {"A", "C", -1, "Add Component to BOM", true},
    };
    for (const Case& c : cases) {
        BomLineRequest r = request(c.mode, c.type, c.orderId);
        r.picked = c.type == "P" ? product(QStringLiteral("P-X")) : component(QStringLiteral("CMP-TAB"));
        lines.moveFirst();
        run(r, [&](QDialog* d) {
            EXPECT_EQ(d->windowTitle(), c.caption);
            EXPECT_EQ(child<QCheckBox>(d, QStringLiteral("chkOverridePrice"))->isVisibleTo(d), c.overrideShown);
            EXPECT_EQ(child<QLabel>(d, QStringLiteral("lblOverridePrice"))->isVisibleTo(d), c.overrideShown);
        });
    }
    EXPECT_EQ(changes, 0);
}

TEST_P(ComponentLineEditorTest, RefusesQuantitiesAndSequencesThatAreNotNumbersOrInRange) {
    struct Case {
        const char* quantity;
        const char* seq;
        QString message;
        const char* price = nullptr;  // typed over the picked price when given
    };
    const QString whole = QStringLiteral("The BOM Sequence must be a whole number from 0 to 2147483647.");
    const QString notAmount = QStringLiteral("The Price must be an amount. Please enter a number such as 12.50.");
    const Case cases[] = {
        {"abc", "1", "The Quantity must be numeric. Please enter a number."},
        {"nan", "1", "The Quantity must be numeric. Please enter a number."},
        {"inf", "1", "The Quantity must be numeric. Please enter a number."},
        {"100000000000000000000", "1", "The Quantity is too large for this price. Please enter a smaller number."},
        {"1e3", "1", "The Quantity must be numeric. Please enter a number."},  // an exponent is no number typed
        {"0", "1", "The Quantity must be greater than zero. Please enter a number larger than zero."},
        {"-2", "1", "The Quantity must be greater than zero. Please enter a number larger than zero."},
        {"3", "x", "The BOM Sequence must be numeric. Please enter a number."},
        {"3", "-1", "The BOM Sequence must be greater than or equal to zero. Please enter a number larger than or equal to zero."},
        {"3", "10000000000", whole},
        {"3", "1e3", "The BOM Sequence must be numeric. Please enter a number."},
        {"3", "2.5", whole},
        {"3", "1", notAmount, "nan"},
        {"3", "1", notAmount, "inf"},
        {"3", "1", notAmount, "1e20"},
        {"3", "1", notAmount, "1.23456"},  // more places than money keeps: refused, not rounded
        {"12,50", "1", "The Quantity must be numeric. Please enter a number."},
        // A first group of 0 is a decimal comma, never a thousand.
        {"0,125", "1", "The Quantity must be numeric. Please enter a number."},
        {"0,750", "1", "The Quantity must be numeric. Please enter a number."},
        {"-0,500", "1", "The Quantity must be numeric. Please enter a number."},
        {"00,125", "1", "The Quantity must be numeric. Please enter a number."},
        {"3", "1", notAmount, "0,125"},
        {"3", "1", notAmount, "0,750"},
        {"3", "1", notAmount, "-0,500"},
        {"3", "1", notAmount, "00,125"},
        {"3", "1", notAmount, "12,50"},
    };
    for (const Case& c : cases) {
        BomLineRequest r = request(QStringLiteral("A"), QStringLiteral("C"));
        r.picked = component(QStringLiteral("CMP-TAB"));
        EXPECT_FALSE(run(r, [&](QDialog* d) {
            typeInto(d, QStringLiteral("txtQuantity"), QString::fromLatin1(c.quantity));
            typeInto(d, QStringLiteral("txtBOMSeq"), QString::fromLatin1(c.seq));
            if (c.price) typeInto(d, QStringLiteral("txtPrice"), QString::fromLatin1(c.price));
            click(d, QStringLiteral("cmdSave"));
            EXPECT_TRUE(d->isVisible());
        }));
        ASSERT_FALSE(prompter().shown().isEmpty());
        EXPECT_EQ(prompter().shown().last().text, c.message) << c.quantity << " " << c.seq;
        EXPECT_EQ(prompter().shown().last().title, QStringLiteral("Component Validiation"));
    }
    EXPECT_EQ(lines.count(), 2);
}

TEST_P(ComponentLineEditorTest, AddsAComponentFromThePickersRow) {
    BomLineRequest r = request(QStringLiteral("A"), QStringLiteral("C"));
    r.picked = component(QStringLiteral("CMP-TAB"));
    ASSERT_TRUE(run(r, [](QDialog* d) {
        EXPECT_EQ(child<QLineEdit>(d, QStringLiteral("txtQuantity"))->text(), QStringLiteral("1"));
        EXPECT_EQ(child<QLineEdit>(d, QStringLiteral("txtBOMSeq"))->text(), QStringLiteral("40"));
        typeInto(d, QStringLiteral("txtQuantity"), QStringLiteral("3"));
        click(d, QStringLiteral("cmdSave"));
    }));
    EXPECT_EQ(changes, 1);
    ASSERT_EQ(lines.count(), 3);
    EXPECT_EQ(valueText(lines.value(QStringLiteral("ComponentId"))), QStringLiteral("CMP-TAB"));
    EXPECT_EQ(valueText(lines.value(QStringLiteral("ProductIdentifier"))), sample::kDemandProduct);
    EXPECT_EQ(valueText(lines.value(QStringLiteral("RevisionNumber"))), QStringLiteral("A"));
    EXPECT_EQ(valueText(lines.value(QStringLiteral("Type"))), QStringLiteral("C"));
    EXPECT_EQ(lines.value(QStringLiteral("Quantity")).toDouble(), 3.0);
    EXPECT_EQ(lines.value(QStringLiteral("BOMSeq")).toInt(), 40);
    EXPECT_NEAR(lines.value(QStringLiteral("ExtPrice")).toDouble(), 0.3, 1e-9);
    EXPECT_NEAR(lines.value(QStringLiteral("Cost")).toDouble(), 0.05, 1e-9);
    EXPECT_TRUE(lines.value(QStringLiteral("KeyNo")).isNull());
    EXPECT_EQ(Session::instance().bomTree().BomLineEditMode, QStringLiteral("."));
}

// A comma between groups of three is a thousands separator in the quantity and the price.
TEST_P(ComponentLineEditorTest, StoresGroupedQuantitiesAndPricesAsTheThousandsTheyAre) {
    struct Case {
        const char* quantity;
        const char* price;
        double storedQuantity;
        Money storedPrice, extPrice;
    };
    const Case cases[] = {
        {"1,250", "0.40", 1250.0, Money::fromRaw(4000), Money::fromRaw(5000000)},
        {"2", "1,250.75", 2.0, Money::fromRaw(12507500), Money::fromRaw(25015000)},
        {"3", "1,000.005", 3.0, Money::fromRaw(10000050), Money::fromRaw(30000150)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.price);
        BomLineRequest r = request(QStringLiteral("A"), QStringLiteral("C"));
        r.picked = component(QStringLiteral("CMP-TAB"));
        ASSERT_TRUE(run(r, [&](QDialog* d) {
            typeInto(d, QStringLiteral("txtQuantity"), QString::fromLatin1(c.quantity));
            typeInto(d, QStringLiteral("txtPrice"), QString::fromLatin1(c.price));
            click(d, QStringLiteral("cmdSave"));
        }));
        EXPECT_EQ(lines.value(QStringLiteral("Quantity")).toDouble(), c.storedQuantity);
        EXPECT_EQ(moneyOfValue(lines.value(QStringLiteral("Price"))), c.storedPrice);
        EXPECT_EQ(moneyOfValue(lines.value(QStringLiteral("ExtPrice"))), c.extPrice);
    }
    EXPECT_TRUE(prompter().shown().isEmpty());
}

TEST_P(ComponentLineEditorTest, AddsAProductWithItsOwnBillAndRefusesDuplicatesAndCycles) {
    BomLineRequest r = request(QStringLiteral("A"), QStringLiteral("P"));
    r.picked = product(sample::kSubProduct);
    ASSERT_TRUE(run(r, [](QDialog* d) { click(d, QStringLiteral("cmdSave")); }));
    EXPECT_EQ(column(QStringLiteral("ProductIdentifier")),
              (QStringList{sample::kDemandProduct, sample::kDemandProduct, sample::kSubProduct, sample::kSubProduct,
                           sample::kDemandProduct}));
    EXPECT_EQ(column(QStringLiteral("ComponentId")).mid(2),
              (QStringList{QStringLiteral("CMP-SHEET"), QStringLiteral("CMP-TAB"), sample::kSubProduct}));
    EXPECT_EQ(valueText(lines.value(QStringLiteral("ComponentRev"))), QStringLiteral("A"));
    EXPECT_EQ(lines.value(QStringLiteral("BOMSeq")).toInt(), 0);

    // The sub-product again, the top product, and a product whose own bill holds the sub-product.
    data::MainConnection().insert(QStringLiteral("Customer Product Detail"),
                                  {{QStringLiteral("CustomerId"), orderKey().customerId},
                                   {QStringLiteral("Division"), orderKey().division},
                                   {QStringLiteral("Department"), orderKey().department},
                                   {QStringLiteral("ProductIdentifier"), sample::kStockProduct},
                                   {QStringLiteral("ComponentId"), QStringLiteral(" sub-210 ")},
                                   {QStringLiteral("Type"), QStringLiteral("P")}, {QStringLiteral("Quantity"), 1.0}});
    for (const QString& picked : {sample::kSubProduct, QStringLiteral(" kit-200"), sample::kStockProduct}) {
        BomLineRequest again = request(QStringLiteral("A"), QStringLiteral("P"));
        again.picked = product(picked);
        EXPECT_FALSE(run(again, [](QDialog* d) { click(d, QStringLiteral("cmdSave")); }));
        EXPECT_EQ(prompter().lastMessage(), QStringLiteral("Duplicate products are not allowed in the same BOM."));
        EXPECT_EQ(prompter().shown().last().title, QStringLiteral("Product Validiation"));
    }
    EXPECT_EQ(lines.count(), 5);
}

TEST_P(ComponentLineEditorTest, AProductWhoseBillContainsItselfIsReportedNotWalkedForEver) {
    // LOOP-1 holds LOOP-2, which holds LOOP-1.
    for (const auto& [parent, child] : {std::pair{"LOOP-1", "LOOP-2"}, std::pair{"LOOP-2", "LOOP-1"}})
        data::MainConnection().insert(QStringLiteral("Customer Product Detail"),
                                      {{QStringLiteral("CustomerId"), orderKey().customerId},
                                       {QStringLiteral("Division"), orderKey().division},
                                       {QStringLiteral("Department"), orderKey().department},
                                       {QStringLiteral("ProductIdentifier"), QString::fromLatin1(parent)},
                                       {QStringLiteral("ComponentId"), QString::fromLatin1(child)},
                                       {QStringLiteral("Type"), QStringLiteral("P")}, {QStringLiteral("Quantity"), 1.0}});
    BomLineRequest r = request(QStringLiteral("A"), QStringLiteral("P"));
    r.picked = product(QStringLiteral("LOOP-1"));
    EXPECT_FALSE(run(r, [](QDialog* d) { click(d, QStringLiteral("cmdSave")); }));
    EXPECT_TRUE(prompter().lastMessage().contains(QStringLiteral("LOOP-1 > LOOP-2 > LOOP-1")));
    EXPECT_EQ(lines.count(), 2);
}

TEST_P(ComponentLineEditorTest, ChangesTheCurrentLine) {
    lines.moveFirst();
    lines.moveNext();
    ASSERT_TRUE(run(request(QStringLiteral("E"), QString()), [](QDialog* d) {
        EXPECT_EQ(child<QLineEdit>(d, QStringLiteral("txtComponentId"))->text(), QStringLiteral("NOTE-1"));
        typeInto(d, QStringLiteral("txtQuantity"), QStringLiteral("5"));
        typeInto(d, QStringLiteral("txtComments"), QStringLiteral("O'Brien's note"));
        click(d, QStringLiteral("chkNUV"));
        click(d, QStringLiteral("cmdSave"));
    }));
    EXPECT_EQ(lines.count(), 2);
    EXPECT_EQ(valueText(lines.value(QStringLiteral("ComponentId"))), QStringLiteral("NOTE-1"));
    EXPECT_EQ(lines.value(QStringLiteral("Quantity")).toDouble(), 5.0);
    EXPECT_EQ(valueText(lines.value(QStringLiteral("Comments"))), QStringLiteral("O'Brien's note"));
    EXPECT_EQ(lines.value(QStringLiteral("NUV")).toInt(), 1);
    EXPECT_EQ(lines.value(QStringLiteral("KeyNo")).toInt(), 2);
}

TEST_P(ComponentLineEditorTest, CatalogueLevelsBelowTheTopAndUsersWithoutTheRightCannotSave) {
    auto refused = [&](const BomLineRequest& r) {
        run(r, [](QDialog* d) {
            auto* save = child<QWidget>(d, QStringLiteral("cmdSave"));
            EXPECT_FALSE(save->isEnabled());
            static_cast<BOMComponentEditUpdate*>(d)->cmdSave_Click();  // a press in code is refused too
            EXPECT_TRUE(d->isVisible());
        });
    };
    lines.moveFirst();
    refused(request(QStringLiteral("E"), QString(), 0, sample::kSubProduct));
    signInWith({QStringLiteral("Products")});
    refused(request(QStringLiteral("E"), QString(), 0));
    EXPECT_EQ(changes, 0);
    // An order line's bill may be changed at any level.
    lines.moveFirst();
    EXPECT_TRUE(run(request(QStringLiteral("E"), QString(), 77, sample::kSubProduct),
                    [](QDialog* d) { click(d, QStringLiteral("cmdSave")); }));
}

TEST_P(ComponentLineEditorTest, CommentsAnOrderLinesRowsCannotHoldAreRefusedNotCut) {
    const QString longText(121, QLatin1Char('x'));
    lines.moveFirst();
    EXPECT_FALSE(run(request(QStringLiteral("E"), QString(), 1234), [&](QDialog* d) {
        typeInto(d, QStringLiteral("txtComments"), longText);
        click(d, QStringLiteral("cmdSave"));
    }));
    EXPECT_EQ(prompter().lastMessage(), QStringLiteral("The comments of an order line's BOM can hold at most 120 characters."));
    EXPECT_TRUE(lines.value(QStringLiteral("Comments")).isNull());
    // The catalogue's lines hold them.
    EXPECT_TRUE(run(request(QStringLiteral("E"), QString(), 0), [&](QDialog* d) {
        typeInto(d, QStringLiteral("txtComments"), longText);
        click(d, QStringLiteral("cmdSave"));
    }));
    EXPECT_EQ(valueText(lines.value(QStringLiteral("Comments"))), longText);
}

TESSARY_ENGINES(ComponentLineEditorTest);

}  // namespace
