// The line pickers over an open tree editor, on both engines: the filter texts as the list
// procedure receives them, the duplicate rules (a product once in the whole bill of
// materials; a component once per product), and a catalogue sub-product's level taking no
// new lines.

#include "BomTreeFixture.h"

#include "components/BomPickers.h"

#include <QLineEdit>
#include <QRadioButton>

namespace bomtreetest {
namespace {

class BomPickersTest : public BomTreeFixture {
protected:
    void TearDown() override {
        delete picker_.data();
        BomTreeFixture::TearDown();
    }
    WindowRef<components::BomLinePicker> openPicker(const QString& name) {
        delete picker_.data();
        picker_ = qobject_cast<components::BomLinePicker*>(ui::WindowRegistry::create(name));
        EXPECT_NE(picker_.data(), nullptr);
        picker_->show();
        settle();
        return picker_;
    }
    bool pickRow(const char* field, const QString& value) {
        return picker_->list()->find([&](const data::Recordset& r) { return r.value(field).toString().trimmed() == value; }, true);
    }
    WindowRef<components::BomLinePicker> picker_;
};

TEST_P(BomPickersTest, TheProductFilterReachesTheListAsTyped) {
    openCatalogue();
    openPicker("BOMProductEdit");
    struct Case {
        const char* typed;
        bool contains;
        const char* sent;
    };
    for (const Case& c : {Case{" ABC ", true, "%ABC"}, Case{"ABC", false, "ABC"}, Case{"   ", true, ""}}) {
        typeInto(picker_, "txtProductNumber", QString::fromLatin1(c.typed));
        click(picker_, c.contains ? "optContains" : "optBegin");
        click(picker_, "cmdApply");
        EXPECT_EQ(picker_->list()->parameter("pProductIdentifier").toString(), QString::fromLatin1(c.sent)) << c.typed;
    }
    click(picker_, "cmdClear");
    EXPECT_TRUE(child<QLineEdit>(picker_, "txtProductNumber")->text().isEmpty());
    EXPECT_TRUE(child<QRadioButton>(picker_, "optBegin")->isChecked());
}

TEST_P(BomPickersTest, AProductAlreadyInTheBomIsRefusedAtEveryLevel) {
    openCatalogue();
    openPicker("BOMProductEdit");
    click(picker_, "cmdApply");
    ASSERT_TRUE(pickRow("ProductIdentifier", sample::kSubProduct));
    prompter().reset();
    click(picker_, "cmdAdd");
    EXPECT_EQ(prompter().messages(), QStringList{"This product is already used in this BOM."});
    // Add can be used again at once with another row: it hands over to the line editor.
    ASSERT_TRUE(pickRow("ProductIdentifier", sample::kStockProduct));
    QString mode, type;
    ui::ModalRunner::setDriver("BOMComponentEditUpdate", [&](QDialog* d) {
        mode = Session::instance().bomTree().BomLineEditMode;
        type = Session::instance().bomTree().BomLineType;
        d->reject();
    });
    prompter().reset();
    click(picker_, "cmdAdd");
    if (ui::WindowRegistry::has("BOMComponentEditUpdate")) {
        EXPECT_EQ(mode, "A");
        EXPECT_EQ(type, "P");
    }
    EXPECT_TRUE(child<QPushButton>(picker_, "cmdAdd")->isEnabled());
}

TEST_P(BomPickersTest, ACatalogueSubProductsLevelTakesNoNewLines) {
    openCatalogue();
    tree_->selectNode("P2");
    openPicker("BOMProductEdit");
    EXPECT_FALSE(child<QPushButton>(picker_, "cmdAdd")->isEnabled());
    click(picker_, "cmdApply");
    EXPECT_FALSE(child<QPushButton>(picker_, "cmdAdd")->isEnabled());
    // An order line's bill of materials takes lines at every level.
    openOrderLine(2);
    tree_->selectNode("P2");
    openPicker("BOMProductEdit");
    EXPECT_TRUE(child<QPushButton>(picker_, "cmdAdd")->isEnabled());
}

TEST_P(BomPickersTest, AComponentIsRefusedOnlyWhereItsProductAlreadyHasIt) {
    for (const char* id : {"CMP-BINDER", "CMP-SHEET"})
        data::MainConnection().insert("Component Definition",
                                      {{"CustomerId", orderKey().customerId}, {"Division", orderKey().division},
                                       {"Department", orderKey().department}, {"ComponentId", id},
                                       {"Description", QString::fromLatin1(id).toLower()}, {"BaselinePrice", 1.5}});
    const bool standIn = !ui::WindowRegistry::has("BOMComponentEditUpdate");
    if (standIn)
        ui::WindowRegistry::add({"BOMComponentEditUpdate", ui::WindowKind::Dialog, [] {
                                     auto* d = new QDialog;
                                     d->setObjectName("BOMComponentEditUpdate");
                                     return d;
                                 }});
    ui::ModalRunner::setDriver("BOMComponentEditUpdate", [](QDialog* d) { d->reject(); });
    openOrderLine(2);
    openPicker("BOMComponentEdit");
    typeInto(picker_, "txtComponentId", " cmp-s ");
    click(picker_, "cmdFilter");
    EXPECT_EQ(picker_->list()->rowCount(), 1);
    ASSERT_TRUE(pickRow("ComponentId", "CMP-SHEET"));
    prompter().reset();
    click(picker_, "cmdAdd");  // the kit itself has no sheet line: on to the line editor
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().lastMessage().toStdString();
    tree_->selectNode("P2");  // the sub-product has one
    click(picker_, "cmdAdd");
    EXPECT_EQ(prompter().messages(), QStringList{"This component is already used in this product."});
    if (standIn) ui::WindowRegistry::remove("BOMComponentEditUpdate");
}

TESSARY_ENGINES(BomPickersTest);

}  // namespace
}  // namespace bomtreetest
