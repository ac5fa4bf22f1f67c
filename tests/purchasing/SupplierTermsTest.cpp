// The supplier terms window in its four modes on its stock analysis host, the checks of
// Save in their order, one row per supplier and one primary supplier per item and type
// (on add and on change), and its write all-or-nothing.

#include "VendorFixture.h"

#include "common/Session.h"
#include "platform/controls/DataControl.h"
#include "platform/data/Connections.h"
#include "platform/data/FaultHook.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/WindowRegistry.h"
#include "purchasing/SupplierTerms.h"
#include "support/Drive.h"
#include "support/FaultSweep.h"
#include "support/HostileNumbers.h"
#include "support/LockHolder.h"
#include "support/ScriptedPrompter.h"
#include "support/WindowRef.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <memory>

using namespace testsupport;
using namespace vendortest;

namespace {

const QString kTermsItem = QStringLiteral("P-100");
const QString kTermsMode = QStringLiteral("FinishedGoodsEditMode");

// A stand-in for a stock analysis window: its supplier list (TDCSuppliers, the item's rows
// of one type) and its item data control.
struct TermsHost {
    TermsHost(const QString& name, const QString& type, const char* itemControl) {
        window.setObjectName(name);
        suppliers = new controls::DataControl(&window);
        suppliers->setObjectName(QStringLiteral("TDCSuppliers"));
        suppliers->setRecordSource(QStringLiteral("SELECT * FROM \"Finished Goods\" WHERE \"ProductId\" = ? AND \"Type\" = '%1' ORDER BY \"SuppId\"").arg(type));
        suppliers->declareParameters({QStringLiteral("pItem")});
        suppliers->setParameter(QStringLiteral("pItem"), kTermsItem);
        item = new controls::DataControl(&window);
        item->setObjectName(QLatin1String(itemControl));
        item->setRecordSource(QStringLiteral("SELECT * FROM \"Vendor Identification\""));
        suppliers->refresh();
        item->refresh();
        window.show();
    }
    void standOn(const QString& suppId) {
        suppliers->find([&](const data::Recordset& r) { return r.value(QStringLiteral("SuppId")).toString() == suppId; }, true);
    }
    QWidget window;
    controls::DataControl* suppliers;
    controls::DataControl* item;
};

class SupplierTermsTest : public VendorTest {
protected:
    void SetUp() override {
        VendorTest::SetUp();
        for (const char* name : {"ALPHA", "BETA"}) addVendor(QLatin1String(name));
        addTerms(QStringLiteral("ALPHA"), QStringLiteral("P"), true);
        Session::instance().stock().CurrentProductId = kTermsItem;
        Session::instance().stock().CurrentComponentId = kTermsItem;
        products_ = std::make_unique<TermsHost>(QStringLiteral("ProductInventory"), QStringLiteral("P"), "TDCProducts");
        components_ = std::make_unique<TermsHost>(QStringLiteral("ComponentInventory"), QStringLiteral("C"), "TDCComponents");
    }
    void TearDown() override {
        products_.reset();
        components_.reset();
        VendorTest::TearDown();
    }
    static void addTerms(const QString& supplier, const QString& type, bool primary) {
        data::MainConnection().insert(QStringLiteral("Finished Goods"),
                                      {{QStringLiteral("ProductId"), kTermsItem}, {QStringLiteral("SuppId"), supplier},
                                       {QStringLiteral("IsPrimary"), primary ? -1 : 0}, {QStringLiteral("UOM"), QStringLiteral("EA")},
                                       {QStringLiteral("UnitPrice"), 2.0}, {QStringLiteral("Type"), type}});
    }
    // Opens the window in a mode, as the host does.
    static void open(const QString& mode) {
        Session::instance().codeLists().editMode(kTermsMode) = mode;
        OwnedWindow<QWidget> window(ui::WindowRegistry::create(QStringLiteral("FinishedGoodsUpdate")));
        ASSERT_NE(window, nullptr);
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        ui::ModalRunner::exec(qobject_cast<QDialog*>(window.get()));
    }
    // Fills supplier, unit and price, sets the primary box and saves; closes when refused.
    static void saveWith(const QString& supplier, bool primary, const QString& price = QStringLiteral("4.5")) {
        ui::ModalRunner::setDriver(QStringLiteral("FinishedGoodsUpdate"), [=](QDialog* d) {
            auto* suppliers = child<QComboBox>(d, QStringLiteral("cboSupp"));
            if (suppliers->isEnabled()) suppliers->setCurrentIndex(suppliers->findText(supplier));
            auto* units = child<QComboBox>(d, QStringLiteral("cboUOM"));
            units->setCurrentIndex(units->findText(QStringLiteral("Each")));
            child<QCheckBox>(d, QStringLiteral("chkPrimary"))->setChecked(primary);
            typeInto(d, QStringLiteral("txtUnitPrice"), price);
            click(d, QStringLiteral("cmdSave"));
            if (d->isVisible()) click(d, QStringLiteral("cmdCancel"));
        });
    }
    static int terms(const QString& where, const QVariantList& params = {}) { return count(QStringLiteral("Finished Goods"), where, params); }
    std::unique_ptr<TermsHost> products_;
    std::unique_ptr<TermsHost> components_;
};

TEST_P(SupplierTermsTest, EachModeSetsItsCaptionItemAndSupplierList) {
    addTerms(QStringLiteral("ALPHA"), QStringLiteral("C"), false);
    components_->suppliers->refresh();
    products_->standOn(QStringLiteral("ALPHA"));
    components_->standOn(QStringLiteral("ALPHA"));
    struct Case {
        const char* mode;
        const char* caption;
        const char* label;
        bool primary;
        bool supplierEnabled;
    };
    const Case cases[] = {{"A", "Finished Goods Add", "Product ID:", false, true},
                          {"CA", "Raw Materials Add", "Component ID:", false, true},
                          {"E", "Finished Goods Update", "Product ID:", true, false},
                          {"CE", "Raw Materials Update", "Component ID:", false, false}};
    for (const Case& c : cases) {
        bool seen = false;
        ui::ModalRunner::setDriver(QStringLiteral("FinishedGoodsUpdate"), [&](QDialog* d) {
            seen = true;
            EXPECT_EQ(d->windowTitle(), QLatin1String(c.caption)) << c.mode;
            EXPECT_EQ(child<QLabel>(d, QStringLiteral("lblProductID"))->text(), QLatin1String(c.label)) << c.mode;
            EXPECT_EQ(child<QLineEdit>(d, QStringLiteral("txtPubId"))->text(), kTermsItem) << c.mode;
            EXPECT_EQ(child<QCheckBox>(d, QStringLiteral("chkPrimary"))->isChecked(), c.primary) << c.mode;
            EXPECT_EQ(child<QComboBox>(d, QStringLiteral("cboSupp"))->isEnabled(), c.supplierEnabled) << c.mode;
            click(d, QStringLiteral("cmdCancel"));
        });
        open(QLatin1String(c.mode));
        EXPECT_TRUE(seen) << c.mode;
        EXPECT_EQ(Session::instance().codeLists().editMode(kTermsMode), QStringLiteral(".")) << c.mode;
    }
    EXPECT_EQ(terms(QStringLiteral("1 = 1")), 2);
}

TEST_P(SupplierTermsTest, SaveAsksForSupplierUnitAndAPositivePriceInTurn) {
    ui::ModalRunner::setDriver(QStringLiteral("FinishedGoodsUpdate"), [](QDialog* d) {
        click(d, QStringLiteral("cmdSave"));
        auto* suppliers = child<QComboBox>(d, QStringLiteral("cboSupp"));
        suppliers->setCurrentIndex(suppliers->findText(QStringLiteral("BETA")));
        click(d, QStringLiteral("cmdSave"));
        auto* units = child<QComboBox>(d, QStringLiteral("cboUOM"));
        units->setCurrentIndex(units->findText(QStringLiteral("Each")));
        click(d, QStringLiteral("cmdSave"));
        typeInto(d, QStringLiteral("txtUnitPrice"), QStringLiteral("0"));
        click(d, QStringLiteral("cmdSave"));
        click(d, QStringLiteral("cmdCancel"));
    });
    open(QStringLiteral("A"));
    EXPECT_EQ(prompter().messages(), QStringList({QStringLiteral("A Supplier Is Required!"), QStringLiteral("Unit Of Measure Is Required!"),
                                                  QStringLiteral("A Unit Price Is Required!"),
                                                  QStringLiteral("Unit Price Must Be Greater Than 0!")}));
    EXPECT_EQ(terms(QStringLiteral("1 = 1")), 1);
}

TEST_P(SupplierTermsTest, OneRowPerSupplierAndOnePrimaryPerItemAndTypeOnAddAndOnChange) {
    const int fetches = products_->item->fetchCount();
    saveWith(QStringLiteral("ALPHA"), false);  // the product has ALPHA already
    open(QStringLiteral("A"));
    saveWith(QStringLiteral("BETA"), true);  // ALPHA is the primary supplier
    open(QStringLiteral("A"));
    saveWith(QStringLiteral("BETA"), false);
    open(QStringLiteral("A"));
    EXPECT_EQ(prompter().messages(), QStringList({QStringLiteral("This Supplier Already Exists For this Product.\r\nCan Not Add!"),
                                                  QStringLiteral("There is Already A Primary Supplier For this Product!")}));
    EXPECT_EQ(terms(QStringLiteral("\"Type\" = 'P'")), 2);
    EXPECT_EQ(products_->suppliers->value(QStringLiteral("SuppId")).toString(), QStringLiteral("BETA"));
    EXPECT_EQ(products_->item->fetchCount(), fetches + 1);
    prompter().reset();

    // The component of the same id is apart: ALPHA may supply it as its primary.
    saveWith(QStringLiteral("ALPHA"), true);
    open(QStringLiteral("CA"));
    EXPECT_TRUE(prompter().messages().isEmpty());

    // A change: BETA cannot become a second primary; ALPHA stays primary.
    products_->standOn(QStringLiteral("BETA"));
    saveWith(QString(), true);
    open(QStringLiteral("E"));
    products_->standOn(QStringLiteral("ALPHA"));
    saveWith(QString(), true, QStringLiteral("6"));
    open(QStringLiteral("E"));
    EXPECT_EQ(prompter().messages(), QStringList({QStringLiteral("There is Already A Primary Supplier For this Product!")}));
    EXPECT_EQ(terms(QStringLiteral("\"Type\" = 'P' AND \"IsPrimary\" <> 0")), 1);
    EXPECT_EQ(terms(QStringLiteral("\"Type\" = 'P' AND \"SuppId\" = 'ALPHA' AND \"UnitPrice\" = 6")), 1);
}

TEST_P(SupplierTermsTest, AFailureAfterTheSaveSaysTheSupplierWasSaved) {
    saveWith(QStringLiteral("BETA"), false);
    data::failFirstStatementAfterCommit(data::MainConnection());
    open(QStringLiteral("A"));
    data::clearFault(data::MainConnection());
    ASSERT_EQ(prompter().messages().size(), 1) << prompter().messages().join('|').toStdString();
    EXPECT_EQ(prompter().messages().first().section(QLatin1Char('\n'), 0, 0),
              QStringLiteral("The supplier was saved, but the lists could not be read again."));
    EXPECT_EQ(terms(QStringLiteral("\"SuppId\" = 'BETA'")), 1);
}

// A price or lead time the boxes refuse stops the save: nothing is stored rounded or cut
// at a misplaced comma; every number box meets the hostile texts.
TEST_P(SupplierTermsTest, RefusedNumbersAreNeverSaved) {
    const std::pair<const char*, const char*> cases[] = {
        {"txtUnitPrice", "12,50"}, {"txtLeadDays", "2.5"}, {"txtLastOrdQty", "2147483648"}, {"txtUnitPrice", "100000"}};
    for (const auto& [box, typed] : cases) {
        SCOPED_TRACE(typed);
        prompter().reset();
        ui::ModalRunner::setDriver(QStringLiteral("FinishedGoodsUpdate"), [&](QDialog* d) {
            auto* suppliers = child<QComboBox>(d, QStringLiteral("cboSupp"));
            suppliers->setCurrentIndex(suppliers->findText(QStringLiteral("BETA")));
            auto* units = child<QComboBox>(d, QStringLiteral("cboUOM"));
            units->setCurrentIndex(units->findText(QStringLiteral("Each")));
            typeInto(d, QStringLiteral("txtUnitPrice"), QStringLiteral("4.5"));
            typeInto(d, QString::fromLatin1(box), QString::fromLatin1(typed));
            click(d, QStringLiteral("cmdSave"));
            EXPECT_TRUE(d->isVisible());
            click(d, QStringLiteral("cmdCancel"));
        });
        open(QStringLiteral("A"));
        EXPECT_FALSE(prompter().messages().isEmpty());
        EXPECT_EQ(terms(QStringLiteral("1 = 1")), 1);
    }
    QStringList met;
    ui::ModalRunner::setDriver(QStringLiteral("FinishedGoodsUpdate"), [&](QDialog* d) {
        met = expectNumberBoxesRefuseOrStoreExactly(d);
        click(d, QStringLiteral("cmdCancel"));
    });
    open(QStringLiteral("A"));
    EXPECT_EQ(met, QStringList({QStringLiteral("txtLastOrdQty"), QStringLiteral("txtUnitPrice"), QStringLiteral("txtLeadDays")}));
}

TEST_P(SupplierTermsTest, ASaveWithoutVendorsIsRefusedAndAFailedWriteLeavesNothing) {
    signIn(QStringLiteral("VIEWR"));
    saveWith(QStringLiteral("BETA"), false);
    open(QStringLiteral("A"));
    EXPECT_EQ(prompter().messages(), QStringList({ui::kNoRightMessage}));
    EXPECT_EQ(terms(QStringLiteral("1 = 1")), 1);

    purchasing::SupplierTermsRow row;
    row.productId = kTermsItem;
    row.suppId = QStringLiteral("BETA");
    row.unitPrice = 3;
    row.type = QStringLiteral("P");
    expectAllOrNothing(data::MainConnection(), [&] { purchasing::SaveSupplierTerms(row, true); }, {QStringLiteral("Finished Goods")});
    purchasing::SupplierTermsRow original = row;
    original.suppId = QStringLiteral("ALPHA");
    expectAllOrNothing(data::MainConnection(), [&] { purchasing::SaveSupplierTerms(row, false, original); }, {QStringLiteral("Finished Goods")});
}

// Two workstations adding the same supplier to the product at the same moment, on
// PostgreSQL: the other's row, not yet committed when this save looked for one, makes this
// save's write wait and then meet it. The window refuses in its own words, never in the
// database's, and the product keeps one row of the supplier.
TEST_P(SupplierTermsTest, ASupplierAddedAtTheSameMomentElsewhereIsRefusedInTheWindowsOwnWords) {
    if (engine() != data::Engine::PostgreSQL) GTEST_SKIP() << "two workstations writing at the same moment";
    {
        LockHolder other(
            db(),
            [](data::Connection& c) {
                c.exec(QStringLiteral("INSERT INTO \"Finished Goods\" (\"ProductId\", \"SuppId\", \"Type\") VALUES (?, 'BETA', 'P')"),
                       {kTermsItem});
            },
            LockHolder::End::Commit);
        saveWith(QStringLiteral("BETA"), false);
        open(QStringLiteral("A"));
        ASSERT_EQ(other.finish(), QString());
    }
    EXPECT_EQ(prompter().messages(), QStringList({QStringLiteral("This Supplier Already Exists For this Product.\r\nCan Not Add!")}));
    EXPECT_EQ(terms(QStringLiteral("\"SuppId\" = 'BETA'")), 1);
}

TESSARY_ENGINES(SupplierTermsTest);

}  // namespace
