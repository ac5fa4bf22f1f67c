// The vendor windows reached from the component stock analysis: its Vendors button lists the
// analysed component's vendor links, and its Add Supplier writes the component's supplier
// terms, which its supplier list then shows.

#include "common/Session.h"
#include "common/UserRights.h"
#include "platform/controls/DataControl.h"
#include "platform/data/Connections.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/WindowRegistry.h"
#include "support/Drive.h"
#include "support/ScriptedPrompter.h"
#include "support/StockFixture.h"

#include <QComboBox>
#include <QDialog>
#include <gtest/gtest.h>

using namespace testsupport;
namespace ss = database::stocksample;

namespace {

const QString kOpenedComponent = QStringLiteral("CMP-LNK");

class VendorOpenersTest : public StockTest {
protected:
    void SetUp() override {
        StockTest::SetUp();
        prompter().reset();
        ui::ModalRunner::clearDrivers();
        ui::ModalRunner::setScripted(true);
        data::Connection& c = data::MainConnection();
        c.insert(QStringLiteral("Security"), {{QStringLiteral("UserId"), QStringLiteral("LINKR")}, {QStringLiteral("Vendors"), true}});
        Session::instance().setCurrentUserId(QStringLiteral("LINKR"));
        ResetUserRights();
        Session::instance().setCurrentCustomer(orderKey(), Session::Refresh::ByCaller);
        const QVariantHash key{{QStringLiteral("CustomerId"), orderKey().customerId},
                               {QStringLiteral("Division"), orderKey().division},
                               {QStringLiteral("Department"), orderKey().department}};
        QVariantHash component = key;
        component.insert(QStringLiteral("ComponentId"), kOpenedComponent);
        component.insert(QStringLiteral("Description"), QStringLiteral("Spiral binding"));
        c.insert(QStringLiteral("Component Definition"), component);
        QVariantHash unit = key;
        unit.insert(QStringLiteral("Code"), QStringLiteral("ZQ"));
        unit.insert(QStringLiteral("Description"), QStringLiteral("Zq pack"));
        c.insert(QStringLiteral("Unit Of Measure"), unit);
        QVariantHash link = key;
        link.insert(QStringLiteral("ComponentId"), kOpenedComponent);
        link.insert(QStringLiteral("Type"), QStringLiteral("C"));
        link.insert(QStringLiteral("VendId"), ss::kVendId);
        link.insert(QStringLiteral("IsPrimary"), 0);
        link.insert(QStringLiteral("Price"), 4.0);
        c.insert(QStringLiteral("ComponentVendors"), link);
        Session::instance().stock().CurrentComponentId = kOpenedComponent;
    }
    void TearDown() override {
        ui::ModalRunner::clearDrivers();
        EXPECT_TRUE(ui::ModalRunner::undriven().isEmpty()) << ui::ModalRunner::undriven().join(',').toStdString();
        ui::ModalRunner::setScripted(false);
        Session::instance().reset();
        StockTest::TearDown();
    }
};

TEST_P(VendorOpenersTest, TheComponentAnalysisOpensItsVendorLinksAndAddsItsSupplierTerms) {
    QString linksTitle;
    int linkRows = -1;
    ui::ModalRunner::setDriver(QStringLiteral("ComponentVendors"), [&](QDialog* d) {
        linksTitle = d->windowTitle();
        linkRows = child<controls::DataControl>(d, QStringLiteral("TData2"))->rowCount();
        click(d, QStringLiteral("cmdClose"));
    });
    ui::ModalRunner::setDriver(QStringLiteral("FinishedGoodsUpdate"), [](QDialog* d) {
        auto* suppliers = child<QComboBox>(d, QStringLiteral("cboSupp"));
        suppliers->setCurrentIndex(suppliers->findText(QStringLiteral("Papermill Supply Co."), Qt::MatchStartsWith));
        auto* units = child<QComboBox>(d, QStringLiteral("cboUOM"));
        units->setCurrentIndex(units->findText(QStringLiteral("Zq pack")));
        typeInto(d, QStringLiteral("txtUnitPrice"), QStringLiteral("2.5"));
        click(d, QStringLiteral("cmdSave"));
    });
    int supplierRows = -1;
    ui::ModalRunner::setDriver(QStringLiteral("ComponentInventory"), [&](QDialog* d) {
        click(d, QStringLiteral("cmdVendors"));
        click(d, QStringLiteral("cmdAddSupplier"));
        supplierRows = child<controls::DataControl>(d, QStringLiteral("TDCSuppliers"))->rowCount();
        d->accept();
    });
    ui::WindowRegistry::openAvailable(QStringLiteral("ComponentInventory"), ui::OpenPattern::M);
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().messages().join('|').toStdString();
    EXPECT_EQ(linksTitle, QStringLiteral("Vendors for Component ") + kOpenedComponent);
    EXPECT_EQ(linkRows, 1);
    EXPECT_EQ(supplierRows, 1);
    EXPECT_EQ(data::MainConnection()
                  .scalar(QStringLiteral("SELECT COUNT(*) FROM \"Finished Goods\" WHERE \"ProductId\" = ? AND \"SuppId\" = ? AND \"Type\" = 'C' "
                                         "AND \"UOM\" = 'ZQ' AND \"UnitPrice\" = 2.5"),
                          {kOpenedComponent, ss::kVendId})
                  .toInt(),
              1);
}

TESSARY_ENGINES(VendorOpenersTest);

}  // namespace
