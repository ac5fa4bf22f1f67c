#include "orders/documents/BomReports.h"

#include "common/UserRights.h"
#include "common/lists/ListFilter.h"
#include "orders/documents/CallOuts.h"
#include "orders/documents/DocumentJobs.h"
#include "orders/documents/OrderPrinters.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataGrid.h"
#include "platform/report/ReportViewer.h"
#include "platform/types/CustomerKey.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/WindowRegistry.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace orders::documents {

namespace {

const QString kNoBom = QStringLiteral("NOBOM");
const QString kListing = QStringLiteral("BOMREPORT");

// The current customer's active manufactured products with bill-of-materials lines.
const QString kProductsWithBom = QStringLiteral(
    "SELECT i.* FROM \"Customer Product Identification\" i INNER JOIN (SELECT DISTINCT \"ProductIdentifier\", "
    "\"CustomerId\", \"Division\", \"Department\" FROM \"Customer Product Detail\") d ON i.\"CustomerId\" = d.\"CustomerId\" "
    "AND i.\"Division\" = d.\"Division\" AND i.\"Department\" = d.\"Department\" AND i.\"ProductIdentifier\" = "
    "d.\"ProductIdentifier\" WHERE ") + CustomerKey::where("i") + QStringLiteral(" AND i.\"Status\" = 0 "
    "AND i.\"SDType\" = 'D' ORDER BY i.\"ProductIdentifier\", i.\"RevisionNumber\"");

void printOnBomPrinter(const report::Report& r) {
    const BomPrinter printer = bomPrinter();
    report::printOrPreview(r, printer.printer, printer.copies, false);
}

}  // namespace

report::Report bomListing() {
    const BomReportHandOver& listing = Session::instance().bomReport();
    const CustomerKey key = listing.key();
    return openDocument(QStringLiteral("BOMReport.rpt"), {CustomerName(key), key.customerId, key.division, key.department,
                                                          listing.BomReportProductId});
}

BOMReport::BOMReport(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("BOMReport"));
    setWindowTitle(QStringLiteral("Customer BOM Printing"));
    TData1_ = new controls::DataControl(this);
    TData1_->setObjectName(QStringLiteral("TData1"));
    TData1_->setCaption(QStringLiteral("Products"));
    TData1_->setRecordSource(kProductsWithBom);
    TData1_->declareParameters({QStringLiteral("pCustomerId"), QStringLiteral("pDivision"), QStringLiteral("pDepartment")});
    TDBGrid1_ = new controls::DataGrid(this);
    TDBGrid1_->setObjectName(QStringLiteral("TDBGrid1"));
    TDBGrid1_->setDataControl(TData1_);
    TDBGrid1_->setAllowUpdate(false);
    TDBGrid1_->setMarqueeStyle(3);
    TDBGrid1_->setMultiSelect(true);
    TDBGrid1_->addColumn(QStringLiteral("Product Identifier"), QStringLiteral("ProductIdentifier"));
    TDBGrid1_->addColumn(QStringLiteral("Revision Number"), QStringLiteral("RevisionNumber"));
    TDBGrid1_->addColumn(QStringLiteral("Description"), QStringLiteral("Description"));
    auto* print = new QPushButton(QStringLiteral("Print"), this);
    print->setObjectName(QStringLiteral("cmdPrintReport"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(print);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(TDBGrid1_, 1);
    layout->addWidget(TData1_);
    layout->addLayout(buttons);
    resize(640, 420);
    connect(TData1_, &controls::DataControl::willOpenData, this, &BOMReport::TData1_WillOpenData);
    connect(TData1_, &controls::DataControl::buttonPressed, this, [this](controls::NavButton button, bool*) {
        if (button == controls::NavButton::Filter)
            documentHandler([this] { common::lists::toggleListFilter(TData1_, TDBGrid1_); });
    });
    connect(print, &QPushButton::clicked, this, [this] { documentHandler([this] { cmdPrintReport_Click(); }); });
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    documentHandler([this] { TData1_->refresh(); });
}

void BOMReport::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!sub || sub == frame_) return;
    frame_ = sub;
    connect(sub, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates before, Qt::WindowStates now) {
        if (now.testFlag(Qt::WindowActive) && !before.testFlag(Qt::WindowActive)) Form_Activate();
    });
    if (sub->windowState().testFlag(Qt::WindowActive)) Form_Activate();
}

// Whenever it becomes the active window it moves to the top left corner of the main
// window's client area.
void BOMReport::Form_Activate() {
    if (frame_) frame_->move(0, 0);
}

void BOMReport::requeryCustomerRows() {
    documentHandler([this] { TData1_->refresh(); });
}

void BOMReport::TData1_WillOpenData() {
    listCustomer_ = Session::instance().currentCustomer();
    setCustomerKeyParameters(*TData1_, listCustomer_);
}

// The listings are those of the customer whose products the list shows.
void BOMReport::cmdPrintReport_Click() {
    const CustomerKey key = listCustomer_;
    BomReportHandOver& listing = Session::instance().bomReport();
    for (int position : TDBGrid1_->selectedPositions()) {
        ui::BusyCursor busy;
        listing.BomReportCustomerId = key.paddedId();
        listing.BomReportDivision = key.paddedDivision();
        listing.BomReportDepartment = key.paddedDepartment();
        TData1_->setPosition(position);
        listing.BomReportProductId = TData1_->value(QStringLiteral("ProductIdentifier")).toString();
        listing.BomReportRevision = TData1_->value(QStringLiteral("RevisionNumber")).toString();
        printOnBomPrinter(bomListing());
    }
}

BOMReportView::BOMReportView(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("BOMReportView"));
    CRViewer1_ = new report::ReportViewer(this);
    CRViewer1_->setObjectName(QStringLiteral("CRViewer1"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(CRViewer1_);
    resize(820, 640);
    BomReportHandOver& listing = Session::instance().bomReport();
    BomTreeHandOver& context = Session::instance().bomTree();
    const QString mode = listing.BomReportMode;
    // The list of products without a bill of materials is always shown.
    const bool print = mode == kListing && context.BomPrintFromOrder;
    listing.BomReportMode = QStringLiteral(".");
    if (print) context.BomPrintFromOrder = false;
    printedOnLoad_ = true;
    documentHandler([&] {
        ui::BusyCursor busy;
        if (mode == kNoBom) {
            setWindowTitle(QStringLiteral("Products Without a BOM"));
            CRViewer1_->setReport(openDocument(QStringLiteral("ProductwoBOM.rpt"),
                                               {listing.BomReportCustomerId, listing.BomReportDivision, listing.BomReportDepartment}));
        } else if (mode == kListing) {
            setWindowTitle(QStringLiteral("BOM Listing"));
            const report::Report r = bomListing();
            if (print) {
                printOnBomPrinter(r);
                return;
            }
            CRViewer1_->setReport(r);
            CRViewer1_->setPrintButtonVisible(UserHasRight(QStringLiteral("PrintProductBOMs")));
        } else {
            throw report::ReportError(QStringLiteral("No bill-of-materials listing was asked for."));
        }
        printedOnLoad_ = false;
    });
}

namespace {

const ui::WindowRegistration bomReportWindow({QStringLiteral("BOMReport"), ui::WindowKind::Child,
                                              [] { return new BOMReport; }, QString()});
const ui::WindowRegistration bomReportViewWindow({QStringLiteral("BOMReportView"), ui::WindowKind::Dialog,
                                                  [] { return windowLeftToShow<BOMReportView>(); },
                                                  QString()});

}  // namespace

}  // namespace orders::documents
