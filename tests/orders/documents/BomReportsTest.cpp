// The catalogue's bill-of-materials listings: several products printed from "Customer BOM
// Printing", one listing printed or shown, the products without one always shown, and the
// reprint window.

#include "DocumentFixture.h"
#include "common/Session.h"
#include "orders/documents/BomReports.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataGrid.h"
#include "platform/data/Connections.h"
#include "platform/report/ReportViewer.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/WindowRegistry.h"
#include "support/Drive.h"
#include "support/Readers.h"
#include "support/ScriptedPrompter.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <gtest/gtest.h>

using namespace doctest;
using namespace orders::documents;
using database::sample::kDemandProduct;
using database::sample::kRerouteType;
using database::sample::kStockProduct;
using database::sample::kSubProduct;
using testsupport::prompter;

class BomReportsTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        install({QStringLiteral("Bom"), QStringLiteral("Landscape")});
        setPrinters({{QStringLiteral("BOMPRINTER"), QStringLiteral("Bom")}, {QStringLiteral("BOMCOPIES"), QStringLiteral("abc")},
                     {QStringLiteral("LANDSCAPEORDERPRINTER"), QStringLiteral("Landscape")}});
    }
};

TEST_P(BomReportsTest, SelectedProductsPrintOneListingEach) {
    QPointer<QWidget> w = ui::WindowRegistry::create(QStringLiteral("BOMReport"));
    ASSERT_TRUE(w);
    w->show();
    auto* rows = testsupport::child<controls::DataControl>(w, QStringLiteral("TData1"));
    // Only the active manufactured products with bill-of-materials lines.
    ASSERT_EQ(rows->rowCount(), 2);
    EXPECT_EQ(rows->recordset().valueAt(0, rows->recordset().fieldIndex(QStringLiteral("ProductIdentifier"))).toString(),
              kDemandProduct);
    auto* grid = testsupport::child<controls::DataGrid>(w, QStringLiteral("TDBGrid1"));
    grid->clearSelection();
    testsupport::click(w, QStringLiteral("cmdPrintReport"));  // nothing selected: nothing prints
    EXPECT_TRUE(jobs().isEmpty());
    grid->selectAll();
    testsupport::click(w, QStringLiteral("cmdPrintReport"));
    ASSERT_EQ(jobs().size(), 2);
    EXPECT_TRUE(jobs()[0].text().contains(QStringLiteral("Product: %1").arg(kDemandProduct)));
    EXPECT_TRUE(jobs()[0].text().contains(QStringLiteral("CMP-BINDER")));
    EXPECT_TRUE(jobs()[1].text().contains(QStringLiteral("CMP-SHEET")));
    EXPECT_EQ(jobs()[1].printer, QStringLiteral("Bom"));
    EXPECT_EQ(jobs()[1].copies, 1);
    EXPECT_EQ(Session::instance().bomReport().BomReportProductId, kSubProduct);
    // Another customer: the list follows.
    useCustomer(CustomerKey(QStringLiteral("NEW1"), QString(), QString()), QStringLiteral("Newcomer"));
    RefreshForms();
    EXPECT_EQ(rows->rowCount(), 2);
    data::MainConnection().exec(QStringLiteral("DELETE FROM \"Customer Product Detail\" WHERE \"CustomerId\" = 'NEW1'"));
    RefreshForms();
    EXPECT_EQ(rows->rowCount(), 0);
    delete w.data();
}

TEST_P(BomReportsTest, FilterButtonKeepsTheFilterAndTheWindowGoesToTheTopLeftWhenActivated) {
    Session::instance().codeLists().ListFilter.clear();
    QMdiArea area;
    area.resize(900, 700);
    area.show();
    QPointer<QWidget> w = ui::WindowRegistry::create(QStringLiteral("BOMReport"));
    ASSERT_TRUE(w);
    QMdiSubWindow* sub = area.addSubWindow(w);
    sub->show();
    sub->move(120, 80);
    area.setActiveSubWindow(nullptr);
    area.setActiveSubWindow(sub);
    EXPECT_EQ(sub->pos(), QPoint(0, 0));

    auto* rows = testsupport::child<controls::DataControl>(w, QStringLiteral("TData1"));
    auto* grid = testsupport::child<controls::DataGrid>(w, QStringLiteral("TDBGrid1"));
    ASSERT_EQ(rows->rowCount(), 2);
    rows->press(controls::NavButton::Filter);  // filter entry
    EXPECT_TRUE(grid->allowUpdate());
    EXPECT_EQ(grid->marqueeStyle(), 6);
    grid->model()->setData(grid->model()->index(0, 0), kSubProduct, Qt::EditRole);
    rows->press(controls::NavButton::Filter);  // back to browsing, the filter kept
    EXPECT_FALSE(grid->allowUpdate());
    EXPECT_EQ(grid->marqueeStyle(), 3);
    EXPECT_EQ(rows->rowCount(), 1);
    EXPECT_FALSE(Session::instance().codeLists().ListFilter.isEmpty());
    Session::instance().codeLists().ListFilter.clear();
    delete w.data();
}

TEST_P(BomReportsTest, ListingPrintsAndClosesOrShowsProductsWithoutBomAreAlwaysShown) {
    BomReportHandOver& listing = Session::instance().bomReport();
    listing.BomReportMode = QStringLiteral("BOMREPORT");
    listing.BomReportCustomerId = key().paddedId();
    listing.BomReportDivision = key().paddedDivision();
    listing.BomReportDepartment = key().paddedDepartment();
    listing.BomReportProductId = kDemandProduct;
    Session::instance().bomTree().BomPrintFromOrder = true;
    EXPECT_EQ(ui::WindowRegistry::open(QStringLiteral("BOMReportView"), ui::OpenPattern::M), nullptr);
    ASSERT_EQ(jobs().size(), 1);
    EXPECT_TRUE(jobs()[0].text().contains(QStringLiteral("BOM Listing - Ordway Supply")));
    EXPECT_EQ(listing.BomReportMode, QStringLiteral("."));
    EXPECT_FALSE(Session::instance().bomTree().BomPrintFromOrder);

    // Products without a bill of materials: shown, even with the print flag left set.
    data::MainConnection().exec(QStringLiteral("DELETE FROM \"Customer Product Detail\" WHERE \"ProductIdentifier\" = ?"),
                                {kSubProduct});
    listing.BomReportMode = QStringLiteral("NOBOM");
    listing.BomReportCustomerId = key().paddedId();
    listing.BomReportDivision = key().paddedDivision();
    listing.BomReportDepartment = key().paddedDepartment();
    Session::instance().bomTree().BomPrintFromOrder = true;
    QString caption;
    QString pdf = QDir(QDir::tempPath()).filePath(QStringLiteral("nobom-%1.pdf").arg(QCoreApplication::applicationPid()));
    ui::ModalRunner::setDriver(QStringLiteral("BOMReportView"), [&](QDialog* d) {
        caption = d->windowTitle();
        testsupport::child<report::ReportViewer>(d, QStringLiteral("CRViewer1"))->report().exportPdf(pdf);
        d->reject();
    });
    ui::WindowRegistry::open(QStringLiteral("BOMReportView"), ui::OpenPattern::M);
    EXPECT_EQ(caption, QStringLiteral("Products Without a BOM"));
    const QString text = testsupport::pdfText(pdf);
    QFile::remove(pdf);
    EXPECT_TRUE(text.contains(kSubProduct));
    EXPECT_FALSE(text.contains(kDemandProduct));
    EXPECT_EQ(jobs().size(), 1);
}

TEST_P(BomReportsTest, ReprintListsTheShipmentsAndPrintsTheChosenOne) {
    const int order = newOrder(kRerouteType);
    addLine(order, 1, kStockProduct, QStringLiteral("STK"), 2);
    data::MainConnection().exec(QStringLiteral("UPDATE \"Order Detail\" SET \"ShipSeqNo\" = 2 WHERE \"OrderId\" = ?"), {order});
    Session::instance().currentOrder() = {order, kRerouteType, key()};
    // The desk's order keeps its customer, whichever customer is current meanwhile.
    Session::instance().setCurrentCustomer({QStringLiteral("OTHER"), QStringLiteral("X"), QStringLiteral("Y")},
                                           Session::Refresh::ByCaller);
    QPointer<QWidget> w = ui::WindowRegistry::create(QStringLiteral("ReprintPackPickList"));
    ASSERT_TRUE(w);
    w->show();
    testsupport::settle();
    auto* list = testsupport::child<QComboBox>(w, QStringLiteral("cboPackShipNum"));
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->itemText(0), QStringLiteral("VK%1-2").arg(order));
    testsupport::click(w, QStringLiteral("cmdPrint"));
    ASSERT_EQ(jobs().size(), 1);
    EXPECT_TRUE(jobs()[0].text().contains(QStringLiteral("Order %1 Shipment 2").arg(order)));
    EXPECT_EQ(viewed(order).toInt(), -1);
    delete w.data();

    // An order without shipments: nothing to choose, nothing printed.
    Session::instance().currentOrder() = {newOrder(kRerouteType), kRerouteType, key()};
    w = ui::WindowRegistry::create(QStringLiteral("ReprintPackPickList"));
    w->show();
    testsupport::click(w, QStringLiteral("cmdPrint"));
    EXPECT_EQ(prompter().lastMessage(), QStringLiteral("Please select a valid shipment number."));
    EXPECT_EQ(jobs().size(), 1);
    delete w.data();
}

TESSARY_ENGINES(BomReportsTest);
