#include "orders/documents/BomViewers.h"

#include "common/Session.h"
#include "orders/documents/CallOuts.h"
#include "orders/documents/Certificates.h"
#include "orders/documents/DocumentJobs.h"
#include "orders/documents/PackSlip.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataGrid.h"
#include "platform/report/ReportViewer.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/WindowRegistry.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace orders::documents {

namespace {

// A dot, filled for a line with a bill of materials.
QPixmap dot(bool filled) {
    QPixmap p(12, 12);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::darkGreen);
    painter.setBrush(filled ? QBrush(Qt::darkGreen) : QBrush(Qt::NoBrush));
    painter.drawEllipse(QRectF(1.5, 1.5, 9, 9));
    return p;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

report::ReportViewer* viewerControl(QDialog* window) {
    auto* viewer = new report::ReportViewer(window);
    viewer->setObjectName(QStringLiteral("CRViewer1"));
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(viewer);
    return viewer;
}

}  // namespace

QVBOMReport::QVBOMReport(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("QVBOMReport"));
    setWindowTitle(QStringLiteral("BOM/CoC Printing"));
    datOrderDetail_ = new controls::DataControl(this);
    datOrderDetail_->setObjectName(QStringLiteral("datOrderDetail"));
    datOrderDetail_->setCaption(QStringLiteral("Products"));
    datOrderDetail_->setProcedureSource(QStringLiteral("proc_SelectOrderDetails"));
    datOrderDetail_->declareParameters(
        {QStringLiteral("pCustomerId"), QStringLiteral("pDivision"), QStringLiteral("pDepartment"), QStringLiteral("pOrderId")});
    tgOrderDetail_ = new controls::DataGrid(this);
    tgOrderDetail_->setObjectName(QStringLiteral("tgOrderDetail"));
    tgOrderDetail_->setDataControl(datOrderDetail_);
    tgOrderDetail_->setAllowUpdate(false);
    tgOrderDetail_->addPictureColumn(QStringLiteral("HasBOM"));
    for (const QVariant& v : {QVariant(true), QVariant(-1), QVariant(1)})
        tgOrderDetail_->setPictureTranslation(QStringLiteral("HasBOM"), v, dot(true));
    for (const QVariant& v : {QVariant(false), QVariant(0)}) tgOrderDetail_->setPictureTranslation(QStringLiteral("HasBOM"), v, dot(false));
    tgOrderDetail_->addColumn(QStringLiteral("Product Identifier"), QStringLiteral("PubId"));
    tgOrderDetail_->addColumn(QStringLiteral("Revision Number"), QStringLiteral("PubRev"));
    tgOrderDetail_->addColumn(QStringLiteral("Description"), QStringLiteral("Description"));

    auto* print = button(this, "cmdPrint", QStringLiteral("Print BOM"));
    auto* printAll = button(this, "cmdPrintAll", QStringLiteral("Print All BOMs"));
    auto* view = button(this, "cmdView", QStringLiteral("View"));
    auto* printCoc = button(this, "cmdPrintCOC", QStringLiteral("Print CoC"));
    auto* printAllCoc = button(this, "cmdPrintAllCOC", QStringLiteral("Print All CoC"));
    auto* close = button(this, "cmdClose", QStringLiteral("Close"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {print, printAll, view, printCoc, printAllCoc}) buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tgOrderDetail_, 1);
    layout->addWidget(datOrderDetail_);
    layout->addLayout(buttons);
    resize(720, 380);

    printAll->setEnabled(!usesCallOutPickList(Session::instance().bomTree().BomOrderCustomer));
    connect(datOrderDetail_, &controls::DataControl::willOpenData, this, [this] {
        const OrderRef order = Session::instance().bomTree().bomOrder();
        setCustomerKeyParameters(*datOrderDetail_, order.customer);
        datOrderDetail_->setParameter(QStringLiteral("pOrderId"), order.orderId);
    });
    const auto callOuts = QStringLiteral("QvBOMReportView");
    const auto certificates = QStringLiteral("QVCOCReportView");
    // Each button: its check, the line or all lines, the viewer's mode, the viewer.
    const auto wire = [this](QPushButton* b, Check check, bool line, const QString& viewer, std::function<void()> mode) {
        connect(b, &QPushButton::clicked, this, [=, this] {
            openViewer(b, check, viewer, [=, this] {
                line ? setLineContext() : setAllLinesContext();
                mode();
            });
        });
    };
    BomTreeHandOver& context = Session::instance().bomTree();
    wire(print, Check::LineWithBom, true, callOuts, [&context] { context.BomPrintFromOrder = true; });
    wire(view, Check::LineWithBom, true, callOuts, [&context] { context.BomPrintFromOrder = false; });
    wire(printAll, Check::None, false, callOuts, [&context] { context.BomPrintFromOrder = true; });
    wire(printCoc, Check::Line, true, certificates, [&context] { context.CocPrintRequested = true; });
    wire(printAllCoc, Check::None, false, certificates, [&context] { context.CocPrintRequested = true; });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    documentHandler([this] { datOrderDetail_->refresh(); });
}

bool QVBOMReport::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate)
        setWindowTitle(QStringLiteral("BOM/CoC Printing for Order# ") + QString::number(Session::instance().bomTree().BomOrderId));
    return QDialog::event(e);
}

void QVBOMReport::setLineContext() {
    BomTreeHandOver& context = Session::instance().bomTree();
    context.BomComponentFilter = datOrderDetail_->value(QStringLiteral("PubId")).toString();
    context.BomRevisionFilter = datOrderDetail_->value(QStringLiteral("PubRev")).toString();
    context.BomOrderLineSeq = datOrderDetail_->value(QStringLiteral("SeqNo")).toInt();
    context.BomOrderLineData = datOrderDetail_;
}

void QVBOMReport::setAllLinesContext() {
    BomTreeHandOver& context = Session::instance().bomTree();
    context.BomComponentFilter = QStringLiteral("%");
    context.BomRevisionFilter = QStringLiteral("%");
    context.BomOrderLineSeq = 0;
    context.BomOrderLineData = datOrderDetail_;
}

void QVBOMReport::openViewer(QPushButton* pressed, Check check, const QString& viewer, const std::function<void()>& setContext) {
    documentHandler([&] {
        if (check != Check::None && (datOrderDetail_->rowCount() == 0 || datOrderDetail_->position() < 0)) {
            ui::msg(QStringLiteral("No Product Selected!"));
            return;
        }
        if (check == Check::LineWithBom && !datOrderDetail_->value(QStringLiteral("HasBOM")).toBool()) {
            ui::msg(QStringLiteral("No BOM has been attached to this product!"));
            return;
        }
        ui::BusyCursor busy;
        pressed->setEnabled(false);
        struct Enable {
            QPushButton* b;
            ~Enable() { b->setEnabled(true); }
        } enable{pressed};
        setContext();
        ui::WindowRegistry::open(viewer, ui::OpenPattern::M);
    });
}

QvBOMReportView::QvBOMReportView(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("QvBOMReportView"));
    setWindowTitle(QStringLiteral("View BOM"));
    CRViewer1_ = viewerControl(this);
    const BomTreeHandOver& context = Session::instance().bomTree();
    const bool view = !context.BomPrintFromOrder && context.BomComponentFilter != QStringLiteral("%");
    printedOnLoad_ = !view;
    documentHandler([&] {
        ui::BusyCursor busy;
        if (context.BomComponentFilter == QStringLiteral("%")) {
            PrintBomCallOuts(context.bomOrder());
            return;
        }
        const std::optional<report::Report> sheet = PrintOrderBomCallOuts(context.bomOrder(), context.BomOrderLineSeq, view);
        if (sheet) CRViewer1_->setReport(*sheet);
    });
    if (view) setWindowState(windowState() | Qt::WindowMaximized);
}

QVCOCReportView::QVCOCReportView(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("QVCOCReportView"));
    setWindowTitle(QStringLiteral("PrintCFC"));
    viewerControl(this);
    ui::BusyCursor busy;
    const BomTreeHandOver& context = Session::instance().bomTree();
    if (context.BomComponentFilter == QStringLiteral("%"))
        PrintCertificateReports(context.bomOrder());
    else
        PrintOrderCertificates(context.bomOrder(), context.BomOrderLineSeq);
}

namespace {

const ui::WindowRegistration qvBomReport({QStringLiteral("QVBOMReport"), ui::WindowKind::Dialog,
                                          [] { return new QVBOMReport; }, QString()});
// The viewers print while they are made; a window is left to show only for a sheet to view.
const ui::WindowRegistration qvBomReportView({QStringLiteral("QvBOMReportView"), ui::WindowKind::Dialog,
                                              [] { return windowLeftToShow<QvBOMReportView>(); },
                                              QString()});
const ui::WindowRegistration qvCocReportView({QStringLiteral("QVCOCReportView"), ui::WindowKind::Dialog,
                                              []() -> QWidget* {
                                                  delete new QVCOCReportView;
                                                  return nullptr;
                                              },
                                              QString()});

}  // namespace

}  // namespace orders::documents
