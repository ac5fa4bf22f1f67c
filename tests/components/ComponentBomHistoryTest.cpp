// The BOM history viewer opened from the product list: the rows of the listed product of
// the current customer, every revision, and the whole description of the chosen row; and
// the rows the catalogue saves record: one per line added, changed or removed.

#include "FlatComponentFixture.h"

#include "catalogue/ProductList.h"
#include "components/BomCatalogue.h"
#include "components/BomHistory.h"
#include "components/BomTreeSet.h"
#include "components/BomWorkingSet.h"
#include "components/FlatBomEditor.h"
#include "platform/controls/DataControl.h"
#include "platform/data/Connections.h"
#include "platform/types/Values.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/WindowRegistry.h"
#include "support/Drive.h"

#include <QDateTime>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

using namespace components;
using namespace testsupport;
namespace sample = database::sample;

namespace {

class ComponentBomHistoryTest : public FlatComponentTest {
protected:
    void SetUp() override {
        FlatComponentTest::SetUp();
        signInWith({QStringLiteral("Products"), QStringLiteral("Inventory"), QStringLiteral("ProductBOMS")});
        showMainArea();
    }
    void addHistory(const CustomerKey& key, const QString& product, const QString& component, const QString& text,
                    int minute) {
        data::MainConnection().insert(QStringLiteral("Customer Product Detail History"),
                                      {{QStringLiteral("CustomerId"), key.customerId}, {QStringLiteral("Division"), key.division},
                                       {QStringLiteral("Department"), key.department},
                                       {QStringLiteral("ProductIdentifier"), product},
                                       {QStringLiteral("ComponentId"), component}, {QStringLiteral("Description"), text},
                                       {QStringLiteral("UserId"), QStringLiteral("ANN")},
                                       {QStringLiteral("cDateTime"), QDateTime(QDate(2026, 3, 2), QTime(9, minute))}});
    }
    // The history rows of the kit as "component | user | description", oldest first.
    QStringList kitHistory() {
        data::Recordset rows = data::MainConnection().select(
            QStringLiteral("SELECT \"ComponentId\", \"UserId\", \"Description\", \"cDateTime\" FROM "
                           "\"Customer Product Detail History\" WHERE \"ProductIdentifier\" = ? ORDER BY \"AutoId\""),
            {sample::kDemandProduct});
        QStringList out;
        for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
            EXPECT_LE(qAbs(rows.value(3).toDateTime().secsTo(QDateTime::currentDateTime())), 120);
            out << valueText(rows.value(0)) + QStringLiteral(" | ") + valueText(rows.value(1)) + QStringLiteral(" | ") +
                       valueText(rows.value(2));
        }
        return out;
    }
    // The kit's own stored lines as working rows.
    QList<QVariantHash> kitLines() {
        QList<QVariantHash> lines;
        for (const QVariantHash& row : catalogueBomRows(orderKey(), sample::kDemandProduct))
            if (sameProduct(row.value(QStringLiteral("ProductIdentifier")).toString(), sample::kDemandProduct)) lines << row;
        return lines;
    }
    // The components the history window lists for the kit, opened from the product list.
    QStringList shownHistory() {
        auto* list = qobject_cast<catalogue::CustomerMaintenance*>(ui::WindowRegistry::open(QStringLiteral("CustomerMaintenance")));
        settle();
        list->TData2->find(
            [](const data::Recordset& r) { return r.value(QStringLiteral("ProductIdentifier")).toString() == sample::kDemandProduct; },
            true);
        QStringList components;
        ui::ModalRunner::setDriver(kBomHistoryWindow, [&](QDialog* d) {
            settle();
            data::Recordset rows = dynamic_cast<BOMHistory*>(d)->TData1->recordset().clone();
            for (rows.moveFirst(); !rows.eof(); rows.moveNext()) components << rows.value(QStringLiteral("ComponentId")).toString();
            d->reject();
        });
        list->ShowBomHistory();
        return components;
    }
};

TEST_P(ComponentBomHistoryTest, CatalogueSavesRecordOneRowPerLineAddedChangedOrRemoved) {
    // The tree editor's save: the binder removed, the sub-product's quantity changed, tabs added.
    BomTreeSet set(data::Recordset::inMemory(bomWorkingFields()));
    for (const QVariantHash& row : kitLines()) set.append(row);
    set.assignKeyNumbers();
    ASSERT_TRUE(set.findRow(1));
    ASSERT_EQ(valueText(set.rows().value(QStringLiteral("ComponentId"))), QStringLiteral("CMP-BINDER"));
    set.deleteLine(1);
    ASSERT_TRUE(set.findRow(2));
    set.rows().setValue(QStringLiteral("Quantity"), 3.0);
    set.rows().update();
    set.append({{QStringLiteral("ProductIdentifier"), sample::kDemandProduct}, {QStringLiteral("ComponentId"), QStringLiteral("CMP-TAB")},
                {QStringLiteral("Type"), QStringLiteral("C")}, {QStringLiteral("Quantity"), 4.0}, {QStringLiteral("BOMSeq"), 30}});
    saveCatalogueBom(set, {orderKey(), sample::kDemandProduct, QStringLiteral("A"), QStringLiteral("TREEUS")});
    const QStringList treeRows{
        QStringLiteral("CMP-BINDER | TREEUS | Component CMP-BINDER removed (revision A, quantity 1, Include In NUV's no, "
                       "Exclude From Invoice no, comments \"\", BOM sequence 10)."),
        QStringLiteral("SUB-210 | TREEUS | Product SUB-210 changed: quantity 2 to 3."),
        QStringLiteral("CMP-TAB | TREEUS | Component CMP-TAB added: revision A, quantity 4, Include In NUV's no, "
                       "Exclude From Invoice no, comments \"\", BOM sequence 30.")};
    EXPECT_EQ(kitHistory(), treeRows);

    // The flat editor's save: the same lines again record nothing; a new comment, one row.
    data::Recordset lines = newBomWorkingSet();
    for (const QVariantHash& row : kitLines()) appendBomRow(lines, row);
    saveCatalogueBom(orderKey(), sample::kDemandProduct, QStringLiteral("A"), lines, QStringLiteral("FLATUS"));
    EXPECT_EQ(kitHistory(), treeRows);
    ASSERT_TRUE(lines.find(
        [](const data::Recordset& r) { return valueText(r.value(QStringLiteral("ComponentId"))) == QLatin1String("CMP-TAB"); },
        true));
    lines.setValue(QStringLiteral("Comments"), QStringLiteral("Shrink-wrap"));
    lines.update();
    saveCatalogueBom(orderKey(), sample::kDemandProduct, QStringLiteral("A"), lines, QStringLiteral("FLATUS"));
    EXPECT_EQ(kitHistory(), treeRows + QStringList{QStringLiteral(
                                           "CMP-TAB | FLATUS | Component CMP-TAB changed: comments \"\" to \"Shrink-wrap\".")});

    EXPECT_EQ(shownHistory(), (QStringList{QStringLiteral("CMP-BINDER"), QStringLiteral("SUB-210"), QStringLiteral("CMP-TAB"),
                                           QStringLiteral("CMP-TAB")}));
}

TEST_P(ComponentBomHistoryTest, ShowsTheListedProductsChangesAndAWholeDescription) {
    const QString longText = QStringLiteral("Quantity of the binder raised from 1 to 2 for the spring catalogue; ").repeated(5);
    addHistory(orderKey(), sample::kDemandProduct, QStringLiteral("CMP-BINDER"), longText, 10);
    addHistory(orderKey(), sample::kDemandProduct, QStringLiteral("SUB-210"), QStringLiteral("Revision B line"), 20);
    addHistory({QStringLiteral("OTHER"), QStringLiteral("X"), QStringLiteral("Y")}, sample::kDemandProduct,
               QStringLiteral("CMP-ELSE"), QStringLiteral("Another customer's"), 30);
    auto* list = qobject_cast<catalogue::CustomerMaintenance*>(ui::WindowRegistry::open(QStringLiteral("CustomerMaintenance")));
    ASSERT_NE(list, nullptr);
    settle();
    ASSERT_TRUE(list->TData2->find(
        [](const data::Recordset& r) { return r.value(QStringLiteral("ProductIdentifier")).toString() == sample::kDemandProduct; },
        true));
    QStringList components;
    QString shown;
    ui::ModalRunner::setDriver(kBomHistoryDescriptionWindow, [&](QDialog* d) {
        settle();
        shown = child<QPlainTextEdit>(d, QStringLiteral("txtDescription"))->toPlainText();
        d->reject();
    });
    ui::ModalRunner::setDriver(kBomHistoryWindow, [&](QDialog* d) {
        settle();
        EXPECT_EQ(d->windowTitle(), QStringLiteral("BOM History"));
        auto* history = dynamic_cast<BOMHistory*>(d);
        data::Recordset rows = history->TData1->recordset().clone();
        for (rows.moveFirst(); !rows.eof(); rows.moveNext()) components << rows.value(QStringLiteral("ComponentId")).toString();
        history->TData1->moveFirst();
        click(d, QStringLiteral("cmdViewDescription"));
        click(d, QStringLiteral("cmdClose"));
    });
    list->ShowBomHistory();
    EXPECT_EQ(components, (QStringList{QStringLiteral("CMP-BINDER"), QStringLiteral("SUB-210")}));
    EXPECT_EQ(shown, longText.trimmed());  // text is stored right-trimmed
}

TESSARY_ENGINES(ComponentBomHistoryTest);

}  // namespace
