// The product list and the product editor as a user meets them: messages on an empty
// list and without rights, the filter, adding and changing a product through the editor,
// the status warning, the release rule, and a save that fails part way.

#include "CatalogueFixture.h"

#include "catalogue/ProductEditor.h"
#include "catalogue/ProductList.h"
#include "catalogue/ProductRecord.h"
#include "database/OnHand.h"
#include "platform/controls/BoundInputs.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataList.h"
#include "platform/data/Connections.h"
#include "platform/data/FaultHook.h"
#include "platform/types/Money.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/WindowRegistry.h"
#include "support/Drive.h"
#include "support/FaultSweep.h"
#include "support/HostileNumbers.h"
#include "support/ScriptedPrompter.h"
#include "support/WindowRef.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <gtest/gtest.h>

using namespace catalogue;
using namespace testsupport;
using data::MainConnection;
namespace sample = database::sample;

namespace {

const QString kNoRights = QStringLiteral("You do NOT have the rights to access this screen!");

class ProductWindowsTest : public CatalogueTest {
protected:
    // Runs the editor through the list's button with a driver.
    void withEditor(const QString& listButton, std::function<void(CustomerProductIdentificationMaintenance*)> drive) {
        ui::ModalRunner::setDriver(QStringLiteral("CustomerProductIdentificationMaintenance"), [drive](QDialog* d) {
            auto* editor = qobject_cast<CustomerProductIdentificationMaintenance*>(d);
            settle();
            drive(editor);
            if (editor->isVisible()) editor->reject();
        });
        click(list_, listButton);
    }
    static void pickStatus(QWidget* editor, const QString& name) {
        auto* combo = child<controls::DataCombo>(editor, QStringLiteral("cStatus"));
        const int i = combo->findText(name);
        ASSERT_GE(i, 0) << name.toStdString();
        combo->setCurrentIndex(i);
        emit combo->activated(i);
        settle();
    }
    QStringList listedProducts() {
        QStringList ids;
        data::Recordset rs = list_->TData2->recordset().clone();
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) ids << rs.value(QStringLiteral("ProductIdentifier")).toString();
        return ids;
    }
    WindowRef<CustomerMaintenance> list_;
};

TEST_P(ProductWindowsTest, AnEmptyListAndMissingRightsSayWhy) {
    switchToEmptyCustomer();
    list_ = openList();
    ASSERT_TRUE(list_);
    struct Case {
        const char* button;
        QString message;
    };
    const Case withRights[] = {
        {"cmdDetail", QStringLiteral("Nothing to Show!")},     {"cmdChange1", QStringLiteral("Nothing to Change!")},
        {"cmdAdjust", QStringLiteral("No Product Selected!")}, {"cmdReceive", QStringLiteral("No Product Selected!")},
        {"cmdValuations", QStringLiteral("No Product Selected!")}, {"cmdViewBOM", QStringLiteral("Nothing to Print!")},
        {"cmdPrintBOM", QStringLiteral("Nothing to Print!")},  {"cmdCopyProduct", QStringLiteral("Nothing to copy!")},
        {"cmdThumbnail", QStringLiteral("No Products Found!")}, {"cmdInventory", QString()},
    };
    for (const Case& c : withRights) {
        prompter().reset();
        click(list_, QString::fromLatin1(c.button));
        EXPECT_EQ(prompter().messages(), c.message.isEmpty() ? QStringList{} : QStringList{c.message}) << c.button;
    }
    signInWith({});
    const char* const needRights[] = {"cmdAdd1", "cmdChange1", "cmdAdjust", "cmdReceive", "cmdViewBOM", "cmdCopyProduct"};
    for (const char* b : needRights) {
        prompter().reset();
        click(list_, QString::fromLatin1(b));
        EXPECT_EQ(prompter().messages(), QStringList{kNoRights}) << b;
    }
}

TEST_P(ProductWindowsTest, ChangingTheCustomerReplacesLabelsAndList) {
    list_ = openList();
    EXPECT_EQ(child<QLabel>(list_, QStringLiteral("lblClient"))->text(), orderKey().customerId);
    EXPECT_TRUE(listedProducts().contains(sample::kStockProduct));
    switchToEmptyCustomer();
    settle();
    EXPECT_EQ(child<QLabel>(list_, QStringLiteral("lblClient"))->text(), QStringLiteral("NOPROD"));
    EXPECT_EQ(child<QLabel>(list_, QStringLiteral("lblName"))->text(), QStringLiteral("Empty"));
    EXPECT_TRUE(listedProducts().isEmpty());
}

TEST_P(ProductWindowsTest, PrintBomFollowsItsRightAndTheFilterBar) {
    signInWith({QStringLiteral("ProductBOMS")});
    list_ = openList();
    auto* print = child<QWidget>(list_, QStringLiteral("cmdPrintBOM"));
    EXPECT_FALSE(print->isEnabled());
    list_->TData2->press(controls::NavButton::Filter);  // opens the bar
    list_->TData2->press(controls::NavButton::Filter);  // closes it: the right is asked again
    EXPECT_FALSE(print->isEnabled());
    signInWith({QStringLiteral("ProductBOMS"), QStringLiteral("PrintProductBOMs")});
    list_->TData2->press(controls::NavButton::Filter);
    EXPECT_FALSE(print->isEnabled());
    list_->TData2->press(controls::NavButton::Filter);
    EXPECT_TRUE(print->isEnabled());
    list_->showProduct(sample::kDemandProduct);
    signInWith({QStringLiteral("ProductBOMS")});  // lost after the bar closed: tested again when pressed
    prompter().reset();
    click(list_, QStringLiteral("cmdPrintBOM"));
    EXPECT_EQ(prompter().messages(), QStringList{kNoRights});
    // The listing and the tree editor are not built yet: they say so.
    signInWith({QStringLiteral("ProductBOMS"), QStringLiteral("PrintProductBOMs")});
    prompter().reset();
    QStringList unavailable;
    for (const QString& name : {QStringLiteral("BOMReportView"), QStringLiteral("CustBOMTree")})
        if (!ui::WindowRegistry::has(name)) unavailable << QStringLiteral("The window %1 is not available.").arg(name);
    if (unavailable.size() == 2) {  // once either window is built, its own tests take over
        click(list_, QStringLiteral("cmdViewBOM"));
        click(list_, QStringLiteral("cmdDetail"));
        EXPECT_EQ(prompter().messages(), unavailable);
        EXPECT_EQ(Session::instance().bomTree().BomProductId, sample::kDemandProduct);
        EXPECT_EQ(Session::instance().bomTree().BomOrderId, 0);
    }
}

TEST_P(ProductWindowsTest, TheFilterFindsWhatItSays) {
    for (const char* id : {"abc-1", "XABC-2", "AB-3", "zz-abc"})
        MainConnection().insert(kProductTable, {{QStringLiteral("CustomerId"), orderKey().customerId},
                                                {QStringLiteral("Division"), orderKey().division},
                                                {QStringLiteral("Department"), orderKey().department},
                                                {QStringLiteral("ProductIdentifier"), QString::fromLatin1(id)},
                                                {QStringLiteral("Status"), 0}});
    list_ = openList();
    typeInto(list_, QStringLiteral("txtProductNumber"), QStringLiteral(" abc "));
    click(list_, QStringLiteral("optContains"));
    click(list_, QStringLiteral("cmdApply"));
    EXPECT_EQ(listedProducts(), (QStringList{QStringLiteral("abc-1"), QStringLiteral("XABC-2"), QStringLiteral("zz-abc")}));
    click(list_, QStringLiteral("optBegin"));
    click(list_, QStringLiteral("cmdApply"));
    EXPECT_EQ(listedProducts(), QStringList{QStringLiteral("abc-1")});
    click(list_, QStringLiteral("cmdClear"));
    EXPECT_EQ(listedProducts(), QStringList{QStringLiteral("abc-1")});  // unchanged until Filter
    click(list_, QStringLiteral("chkShowObsolete"));
    click(list_, QStringLiteral("cmdApply"));
    EXPECT_TRUE(listedProducts().contains(sample::kObsoleteProduct));
}

TEST_P(ProductWindowsTest, AddingAProductThroughTheEditor) {
    addLocations();
    list_ = openList();
    withEditor(QStringLiteral("cmdAdd1"), [](CustomerProductIdentificationMaintenance* e) {
        EXPECT_TRUE(child<QWidget>(e, QStringLiteral("cPRODUCTIDENTIFIER"))->isEnabled());
        EXPECT_FALSE(child<QWidget>(e, QStringLiteral("chkReleaseToProduction"))->isEnabled());
        EXPECT_EQ(child<controls::DateInput>(e, QStringLiteral("txtCustomerRevisedDate"))->value().toDate(), QDate::currentDate());
        typeInto(e, QStringLiteral("cPRODUCTIDENTIFIER"), QStringLiteral("bk-100"));  // another case of BK-100
        typeInto(e, QStringLiteral("cDESCRIPTION"), QStringLiteral("O'Neil \"pocket\" guide"));
        click(e, QStringLiteral("cmdSave"));
        EXPECT_EQ(prompter().lastMessage(), QStringLiteral("This Product already exists! Cannot Add!"));
        typeInto(e, QStringLiteral("cPRODUCTIDENTIFIER"), QStringLiteral("it's"));
        click(e, QStringLiteral("cmdSave"));
        EXPECT_EQ(prompter().lastMessage(), QStringLiteral("' is an invalid character!"));
        typeInto(e, QStringLiteral("cPRODUCTIDENTIFIER"), QStringLiteral("  NEW-7  "));
        auto* available = child<QListWidget>(e, QStringLiteral("lstDistLocList"));
        available->item(available->count() - 1)->setSelected(true);  // Default, last in name order
        click(e, QStringLiteral("cmdDistLocAdd"));
        child<QComboBox>(e, QStringLiteral("cboSD"))->setCurrentText(QStringLiteral("Inventory"));
        click(e, QStringLiteral("cmdSave"));
        EXPECT_FALSE(e->isVisible());
    });
    EXPECT_EQ(productValue(QStringLiteral("NEW-7"), QStringLiteral("Description")), QStringLiteral("O'Neil `pocket` guide"));
    EXPECT_EQ(productValue(QStringLiteral("NEW-7"), QStringLiteral("SDType")), QStringLiteral("S"));
    EXPECT_EQ(database::onHandQty(MainConnection(), orderKey(), QStringLiteral("NEW-7")), std::optional<int>(0));
    EXPECT_EQ(ProductIdentificationEditMode(), QStringLiteral("."));
    EXPECT_EQ(list_->TData2->value(QStringLiteral("ProductIdentifier")).toString(), QStringLiteral("NEW-7"));
}

TEST_P(ProductWindowsTest, AFailedSaveLeavesNothingAndTheEditorInItsMode) {
    addLocations();
    list_ = openList();
    const QString before = databaseSnapshot(MainConnection());
    int failedInTransaction = 0;
    withEditor(QStringLiteral("cmdAdd1"), [&](CustomerProductIdentificationMaintenance* e) {
        typeInto(e, QStringLiteral("cPRODUCTIDENTIFIER"), QStringLiteral("FAIL-1"));
        auto* available = child<QListWidget>(e, QStringLiteral("lstDistLocList"));
        available->item(0)->setSelected(true);
        click(e, QStringLiteral("cmdDistLocAdd"));
        // Each statement of the save fails in turn, until the save gets past its commit.
        for (int n = 1; n < 60 && ProductIdentificationEditMode() == QLatin1String("A"); ++n) {
            prompter().reset();
            data::failStatement(MainConnection(), n);
            click(e, QStringLiteral("cmdSave"));
            data::clearFault(MainConnection());
            if (ProductIdentificationEditMode() != QLatin1String("A")) break;
            EXPECT_TRUE(e->isVisible()) << n;
            EXPECT_EQ(prompter().messages().size(), 1) << n;
            EXPECT_EQ(databaseSnapshot(MainConnection()), before) << "statement " << n;
            if (prompter().lastMessage().startsWith(QStringLiteral(
                    "The following error occurred while attemping to update the inventory item.  \r\n\r\nError: ")))
                ++failedInTransaction;
        }
    });
    EXPECT_GE(failedInTransaction, 5);
    EXPECT_EQ(countRows(kProductTable, QStringLiteral("FAIL-1")), 1);  // the last run got through
}

TEST_P(ProductWindowsTest, AFailureAfterTheSaveSaysTheProductWasSavedAndTheEditorCloses) {
    addLocations();
    list_ = openList();
    withEditor(QStringLiteral("cmdAdd1"), [&](CustomerProductIdentificationMaintenance* e) {
        typeInto(e, QStringLiteral("cPRODUCTIDENTIFIER"), QStringLiteral("AFTER-1"));
        auto* available = child<QListWidget>(e, QStringLiteral("lstDistLocList"));
        available->item(0)->setSelected(true);
        click(e, QStringLiteral("cmdDistLocAdd"));
        data::failFirstStatementAfterCommit(MainConnection());
        click(e, QStringLiteral("cmdSave"));
        data::clearFault(MainConnection());
        EXPECT_FALSE(e->isVisible());
    });
    ASSERT_EQ(prompter().messages().size(), 1) << prompter().messages().join('|').toStdString();
    EXPECT_EQ(prompter().messages().first().section(QLatin1Char('\n'), 0, 0),
              QStringLiteral("The product was saved, but its price from the cost layers or the product list could not be "
                             "brought up to date."));
    EXPECT_EQ(countRows(kProductTable, QStringLiteral("AFTER-1")), 1);
}

TEST_P(ProductWindowsTest, AProductChangedOnAnotherWorkstationIsNotOverwritten) {
    list_ = openList();
    list_->showProduct(sample::kStockProduct);
    withEditor(QStringLiteral("cmdChange1"), [&](CustomerProductIdentificationMaintenance* e) {
        // Another workstation saves the product while this editor is open.
        MainConnection().exec(QStringLiteral("UPDATE \"Customer Product Identification\" SET \"Price\" = ?, "
                                             "\"Description\" = ? WHERE \"ProductIdentifier\" = ?"),
                              {QVariant::fromValue(Money::fromWhole(77)), QStringLiteral("Theirs"), sample::kStockProduct});
        typeInto(e, QStringLiteral("cDESCRIPTION"), QStringLiteral("Mine"));
        e->TData1->recordset().setValue(QStringLiteral("Price"), QVariant::fromValue(Money::fromWhole(5)));
        click(e, QStringLiteral("cmdSave"));
        EXPECT_TRUE(e->isVisible());
        EXPECT_TRUE(prompter().lastMessage().startsWith(
            QStringLiteral("The inventory item you are editing has been changed by another process user.  Please reopen "
                           "the item and make your changes again.\r\n\r\nError: ")))
            << prompter().lastMessage().toStdString();
    });
    EXPECT_EQ(productValue(sample::kStockProduct, QStringLiteral("Description")), QStringLiteral("Theirs"));
    EXPECT_EQ(MainConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM \"Customer Product Identification Price History\"")).toInt(), 0);
}

// Every number box of the editor, the price box among them, refuses a misplaced comma and
// the other hostile texts with a message or takes them exactly; a refused price is never saved.
TEST_P(ProductWindowsTest, EveryNumberBoxRefusesOrStoresExactly) {
    list_ = openList();
    list_->showProduct(sample::kStockProduct);
    const QString price = productValue(sample::kStockProduct, QStringLiteral("Price"));
    withEditor(QStringLiteral("cmdChange1"), [&](CustomerProductIdentificationMaintenance* e) {
        auto* overridePrice = child<QCheckBox>(e, QStringLiteral("chkOverridePrice"));
        if (!overridePrice->isChecked()) overridePrice->click();
        settle();
        const QStringList met = expectNumberBoxesRefuseOrStoreExactly(e);
        for (const char* box : {"tdbnPRICE", "cRetailPrice", "txtBreakPt", "txtMaxOH"})
            EXPECT_TRUE(met.contains(QLatin1String(box))) << box;
        prompter().reset();
        typeInto(e, QStringLiteral("tdbnPRICE"), QStringLiteral("12,50"));
        EXPECT_EQ(prompter().messages(),
                  QStringList{QStringLiteral(
                      "\"12,50\" is not a valid number. A comma may only separate groups of three digits, as in 1,234.56.")});
        click(e, QStringLiteral("cmdSave"));
        EXPECT_TRUE(e->isVisible());
    });
    EXPECT_EQ(productValue(sample::kStockProduct, QStringLiteral("Price")), price);
}

TEST_P(ProductWindowsTest, AnEditorWhoseOpeningFailedClosesAndWritesNothing) {
    addLocations();
    MainConnection().insert(QStringLiteral("Customer Product Distribution Location"),
                            {{QStringLiteral("CustomerId"), orderKey().customerId},
                             {QStringLiteral("Division"), orderKey().division},
                             {QStringLiteral("Department"), orderKey().department},
                             {QStringLiteral("ProductIdentifier"), sample::kStockProduct},
                             {QStringLiteral("DistributionLocationID"), 3}});
    list_ = openList();
    list_->showProduct(sample::kStockProduct);
    const QString before = databaseSnapshot(MainConnection());
    int failedOpenings = 0;
    // Each read of the opening fails in turn, until an opening gets through.
    for (int n = 1; n < 40; ++n) {
        prompter().reset();
        bool failed = false, driven = false;
        ui::ModalRunner::setDriver(QStringLiteral("CustomerProductIdentificationMaintenance"), [&](QDialog* d) {
            driven = true;
            auto* editor = qobject_cast<CustomerProductIdentificationMaintenance*>(d);
            data::clearFault(MainConnection());
            failed = !prompter().messages().isEmpty();
            if (!failed) return;
            click(editor, QStringLiteral("cmdSave"));  // were it still open, its Save writes nothing
            settle();
            EXPECT_FALSE(editor->isVisible()) << n;
        });
        data::failStatement(MainConnection(), n);
        click(list_, QStringLiteral("cmdChange1"));
        data::clearFault(MainConnection());
        if (driven && !failed) break;
        if (!driven) EXPECT_FALSE(prompter().messages().isEmpty()) << n;  // failed before the editor showed
        else ++failedOpenings;
        EXPECT_EQ(databaseSnapshot(MainConnection()), before) << "statement " << n;
    }
    EXPECT_GE(failedOpenings, 1);
}

TEST_P(ProductWindowsTest, ObsoleteForAProductInAnActiveBomAsksAndNoRestores) {
    list_ = openList();
    list_->showProduct(sample::kSubProduct);  // a product line of the active KIT-200
    withEditor(QStringLiteral("cmdChange1"), [](CustomerProductIdentificationMaintenance* e) {
        EXPECT_FALSE(child<QWidget>(e, QStringLiteral("cPRODUCTIDENTIFIER"))->isEnabled());
        auto* revised = child<controls::DateInput>(e, QStringLiteral("txtCustomerRevisedDate"));
        const QVariant revisedBefore = revised->value();
        prompter().answerNo();
        pickStatus(e, QStringLiteral("Obsolete"));
        EXPECT_EQ(prompter().questions(),
                  QStringList{QStringLiteral("This item is in a BOM for an active product,Do you want to continue with the changes?")});
        EXPECT_EQ(child<QComboBox>(e, QStringLiteral("cStatus"))->currentText(), QStringLiteral("Active"));
        EXPECT_EQ(e->TData1->value(QStringLiteral("Status")).toInt(), 0);
        EXPECT_EQ(revised->value(), revisedBefore);
        prompter().answerYes();
        pickStatus(e, QStringLiteral("Obsolete"));
        EXPECT_EQ(revised->value().toDate(), QDate::currentDate());
        pickStatus(e, QStringLiteral("Run Out"));  // never asks
        EXPECT_EQ(prompter().questions().size(), 2);
    });
    list_->showProduct(sample::kDemandProduct);  // used in no BOM: no question
    withEditor(QStringLiteral("cmdChange1"), [](CustomerProductIdentificationMaintenance* e) {
        prompter().reset();
        pickStatus(e, QStringLiteral("Obsolete"));
        EXPECT_TRUE(prompter().questions().isEmpty());
        // Release: KIT-200 has a bill of materials, so the tick stays.
        auto* release = child<QCheckBox>(e, QStringLiteral("chkReleaseToProduction"));
        release->click();
        EXPECT_TRUE(release->isChecked());
    });
    list_->showProduct(sample::kStockProduct);  // no bill of materials: the tick is refused
    withEditor(QStringLiteral("cmdChange1"), [](CustomerProductIdentificationMaintenance* e) {
        auto* release = child<QCheckBox>(e, QStringLiteral("chkReleaseToProduction"));
        release->click();
        EXPECT_FALSE(release->isChecked());
        EXPECT_EQ(prompter().lastMessage(), QStringLiteral("Can NOT release!\r\nNo BOM attached!"));
        release->click();  // every tick is tested, not only the first
        EXPECT_FALSE(release->isChecked());
    });
}

// A product without a cost opens with its bill of materials rolled up exactly: quantities
// times costs summed without binary error and rounded once (a half ten-thousandth to even),
// and the save stores that same amount, which the editor shows when opened again.
TEST_P(ProductWindowsTest, TheRolledUpCostIsTheExactSumShownAndStored) {
    const std::pair<const char*, const char*> components[] = {
        {"HC-A", "2.0250"}, {"HC-B", "0.3350"}, {"HC-C", "2.0005"}, {"HC-D", "0.7150"}};
    for (const auto& [id, cost] : components)
        MainConnection().insert(QStringLiteral("Component Definition"),
                                {{QStringLiteral("CustomerId"), orderKey().customerId},
                                 {QStringLiteral("Division"), orderKey().division},
                                 {QStringLiteral("Department"), orderKey().department},
                                 {QStringLiteral("ComponentId"), QString::fromLatin1(id)},
                                 {QStringLiteral("TolvaneTechCost"), QVariant::fromValue(*Money::parse(QString::fromLatin1(cost)))}});
    struct Case {
        QList<std::pair<double, const char*>> lines;  // quantity, component
        const char* shown;
    };
    const Case cases[] = {
        {{{3, "HC-A"}, {3, "HC-B"}}, "7.08"},                    // 6.075 + 1.005
        {{{3, "HC-A"}, {3, "HC-B"}, {1.5, "HC-C"}}, "10.0808"},  // + 3.00075: 10.08075
        {{{1.5, "HC-C"}, {1.5, "HC-D"}}, "4.0732"},              // 3.00075 + 1.0725: 4.07325
    };
    list_ = openList();
    for (const Case& c : cases) {
        MainConnection().exec(QStringLiteral("UPDATE \"Customer Product Identification\" SET \"RolledUpCost\" = NULL "
                                             "WHERE \"ProductIdentifier\" = ?"),
                              {sample::kSubProduct});
        MainConnection().exec(QStringLiteral("DELETE FROM \"Customer Product Detail\" WHERE \"ProductIdentifier\" = ?"),
                              {sample::kSubProduct});
        int seq = 0;
        for (const auto& [quantity, component] : c.lines)
            MainConnection().insert(QStringLiteral("Customer Product Detail"),
                                    {{QStringLiteral("CustomerId"), orderKey().customerId},
                                     {QStringLiteral("Division"), orderKey().division},
                                     {QStringLiteral("Department"), orderKey().department},
                                     {QStringLiteral("ProductIdentifier"), sample::kSubProduct},
                                     {QStringLiteral("RevisionNumber"), QStringLiteral("A")},
                                     {QStringLiteral("ComponentId"), QString::fromLatin1(component)},
                                     {QStringLiteral("Type"), QStringLiteral("C")},
                                     {QStringLiteral("Quantity"), quantity},
                                     {QStringLiteral("BOMSeq"), ++seq}});
        list_->showProduct(sample::kSubProduct);
        withEditor(QStringLiteral("cmdChange1"), [&](CustomerProductIdentificationMaintenance* e) {
            EXPECT_EQ(child<QLineEdit>(e, QStringLiteral("tdbnRolledUpCost"))->text().toStdString(), c.shown);
            click(e, QStringLiteral("cmdSave"));
            EXPECT_FALSE(e->isVisible()) << prompter().lastMessage().toStdString();
        });
        withEditor(QStringLiteral("cmdChange1"), [&](CustomerProductIdentificationMaintenance* e) {
            EXPECT_EQ(child<QLineEdit>(e, QStringLiteral("tdbnRolledUpCost"))->text().toStdString(), c.shown) << "stored";
        });
    }
}

TEST_P(ProductWindowsTest, TheVendorsButtonOpensTheVendorLinksOfTheEditedProduct) {
    list_ = openList();
    list_->showProduct(sample::kSubProduct);
    QString linksTitle;
    ui::ModalRunner::setDriver(QStringLiteral("ProductVendors"), [&linksTitle](QDialog* d) {
        linksTitle = d->windowTitle();
        click(d, QStringLiteral("cmdClose"));
    });
    withEditor(QStringLiteral("cmdChange1"), [](CustomerProductIdentificationMaintenance* e) { click(e, QStringLiteral("cmdVendors")); });
    EXPECT_EQ(linksTitle, QStringLiteral("Vendors for Product ") + sample::kSubProduct);
}

TESSARY_ENGINES(ProductWindowsTest);

}  // namespace
