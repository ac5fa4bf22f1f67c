// The component picker's type and reference filters as a user meets them: the types of
// "Component Type" in its drop-down, and Filter narrowing and sorting the list by them.

#include "FlatComponentFixture.h"

#include "common/Session.h"
#include "components/BomPickers.h"
#include "platform/controls/DataControl.h"
#include "platform/data/Connections.h"
#include "platform/types/Values.h"
#include "platform/ui/WindowRegistry.h"
#include "support/Drive.h"
#include "support/WindowRef.h"

#include <QComboBox>
#include <QPointer>
#include <gtest/gtest.h>

using namespace testsupport;
namespace sample = database::sample;

namespace {

class ComponentPickerFilterTest : public FlatComponentTest {
protected:
    void TearDown() override {
        delete picker_.data();
        FlatComponentTest::TearDown();
    }
    void classify(const char* component, const char* type, const char* reference) {
        data::MainConnection().exec(QStringLiteral("UPDATE \"Component Definition\" SET \"CompType\" = ?, \"ReferenceId\" = ? "
                                                   "WHERE \"ComponentId\" = ?"),
                                    {QString::fromLatin1(type), QString::fromLatin1(reference), QString::fromLatin1(component)});
    }
    QStringList listed() {
        QStringList ids;
        data::Recordset rows = picker_->list()->recordset().clone();
        for (rows.moveFirst(); !rows.eof(); rows.moveNext()) ids << valueText(rows.value(QStringLiteral("ComponentId")));
        return ids;
    }
    WindowRef<components::BomLinePicker> picker_;
};

TEST_P(ComponentPickerFilterTest, TypeAndReferenceNarrowAndSortTheList) {
    // Binding is only a type the customer's component carries: offered all the same.
    for (const char* lineage : {"Paper/Cover", "Paper"})
        data::MainConnection().insert(QStringLiteral("Component Type"), {{QStringLiteral("Lineage"), QString::fromLatin1(lineage)}});
    classify("CMP-BINDER", "Binding", "REF-9");
    classify("CMP-SHEET", "Paper/Cover", "REF-1");
    classify("CMP-TAB", "Paper", "XREF-2");
    BomTreeHandOver& bom = Session::instance().bomTree();
    bom.BomProductId = sample::kDemandProduct;
    bom.BomComponentFilter = sample::kDemandProduct;
    picker_ = qobject_cast<components::BomLinePicker*>(ui::WindowRegistry::create(QStringLiteral("BOMComponentEdit")));
    ASSERT_TRUE(picker_);
    picker_->show();
    settle();
    auto* types = child<QComboBox>(picker_, QStringLiteral("cboType"));
    QStringList offered;
    for (int i = 0; i < types->count(); ++i) offered << types->itemText(i);
    EXPECT_EQ(offered, (QStringList{QString(), QStringLiteral("Binding"), QStringLiteral("Paper"), QStringLiteral("Paper/Cover")}));

    types->setCurrentIndex(types->findText(QStringLiteral("Paper")));
    click(picker_, QStringLiteral("optType"));
    click(picker_, QStringLiteral("cmdFilter"));
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("CMP-TAB"), QStringLiteral("CMP-SHEET")}));
    typeInto(picker_, QStringLiteral("txtReferenceId"), QStringLiteral(" ref- "));
    click(picker_, QStringLiteral("cmdFilter"));
    EXPECT_EQ(listed(), QStringList{QStringLiteral("CMP-SHEET")});
    click(picker_, QStringLiteral("cmdClear"));
    click(picker_, QStringLiteral("optReferenceId"));
    click(picker_, QStringLiteral("cmdFilter"));
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("CMP-SHEET"), QStringLiteral("CMP-BINDER"), QStringLiteral("CMP-TAB")}));
}

TESSARY_ENGINES(ComponentPickerFilterTest);

}  // namespace
