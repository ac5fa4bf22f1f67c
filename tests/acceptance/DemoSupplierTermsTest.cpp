// A newcomer's first start with the demo data: supplier terms for the placed stock item,
// added from its stock analysis window as a clerk adds them, are saved with the unit its
// catalogue row names.

#include "FirstStart.h"

#include "common/Session.h"
#include "database/StockSample.h"
#include "platform/data/Connections.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/WindowRegistry.h"
#include "stock/levels/ProductInventory.h"
#include "support/Drive.h"
#include "support/ScriptedPrompter.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QDialog>

namespace {

using testsupport::child;
using testsupport::click;
using testsupport::prompter;

TEST(DemoSupplierTerms, SupplierTermsAreSavedOnTheDemo) {
    const acceptance::FirstStartHome home;
    ASSERT_TRUE(home.error.isEmpty()) << home.error.toStdString();
    const acceptance::FirstStartSession session(home);
    const QString product = database::stocksample::kPlacedProduct;
    Session::instance().stock().CurrentProductId = product;
    QStringList units;
    ui::ModalRunner::setDriver(QStringLiteral("FinishedGoodsUpdate"), [&](QDialog* d) {
        auto* suppliers = child<QComboBox>(d, QStringLiteral("cboSupp"));
        suppliers->setCurrentIndex(suppliers->findText(QStringLiteral("Harlow Printing")));
        auto* unit = child<QComboBox>(d, QStringLiteral("cboUOM"));
        for (int i = 0; i < unit->count(); ++i) units << unit->itemText(i);
        unit->setCurrentIndex(unit->findText(QStringLiteral("Each")));
        testsupport::typeInto(d, QStringLiteral("txtUnitPrice"), QStringLiteral("4.5"));
        click(d, QStringLiteral("cmdSave"));
        if (d->isVisible()) click(d, QStringLiteral("cmdCancel"));
    });
    ui::ModalRunner::setDriver(stock::levels::kProductInventory, [](QDialog* d) {
        click(d, QStringLiteral("cmdAddSupplier"));
        d->accept();
    });
    ui::WindowRegistry::openAvailable(stock::levels::kProductInventory, ui::OpenPattern::M);
    ui::ModalRunner::clearDrivers();

    EXPECT_TRUE(units.contains(QStringLiteral("Each"))) << units.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(prompter().messages().contains(QStringLiteral("Unit Of Measure Is Required!")))
        << prompter().messages().join(QLatin1Char('|')).toStdString();
    const data::Recordset saved = data::MainConnection().select(
        QStringLiteral("SELECT t.\"UOM\", t.\"UnitPrice\" FROM \"Finished Goods\" t JOIN \"Vendor Identification\" v ON "
                       "v.\"VendId\" = t.\"SuppId\" WHERE t.\"ProductId\" = ? AND t.\"Type\" = 'P' AND v.\"VendName\" = ?"),
        {product, QStringLiteral("Harlow Printing")});
    ASSERT_EQ(saved.count(), 1) << prompter().messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(saved.valueAt(0, 0).toString(), QStringLiteral("EA"));
    EXPECT_DOUBLE_EQ(saved.valueAt(0, 1).toDouble(), 4.5);
}

}  // namespace
