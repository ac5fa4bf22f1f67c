#include "purchasing/POReportView.h"

#include "platform/report/Printers.h"
#include "platform/report/ReportViewer.h"
#include "platform/trace/Trace.h"
#include "platform/ui/WindowRegistry.h"

#include <QApplication>
#include <QVBoxLayout>

namespace purchasing {
namespace {

const QString kReportViewWindow = QStringLiteral("POReportView");

ui::WindowRegistration reportViewRegistration({kReportViewWindow, ui::WindowKind::Dialog, [] { return new POReportView; }});

}  // namespace

POReportView::POReportView(QWidget* parent) : QDialog(parent) {
    setObjectName(kReportViewWindow);
    setWindowTitle(QStringLiteral("PO Report"));
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    CRViewer1_ = new report::ReportViewer(this);
    CRViewer1_->setObjectName(QStringLiteral("CRViewer1"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(CRViewer1_);
    resize(900, 700);
    // The viewer's print button prints the report through the print dialog.
    connect(CRViewer1_, &report::ReportViewer::printButtonClicked, this, [this](bool* useDefault) {
        *useDefault = false;
        trace::guard(kReportViewWindow, QStringLiteral("CRViewer1_PrintButtonClicked"), [this] { report_.printWithDialog(); });
    });
}

report::Report POReportView::purchaseOrderReport(qint32 purchaseId) {
    report::Report po = report::Report::open(QStringLiteral("PO.rpt"));
    po.setParameter(1, purchaseId);
    return po;
}

void POReportView::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    ShowPOReport();
}

void POReportView::closeEvent(QCloseEvent* event) {
    report_ = report::Report();
    QDialog::closeEvent(event);
}

void POReportView::ShowPOReport() {
    bool printed = false;
    const bool shown = trace::guard(kReportViewWindow, QStringLiteral("ShowPOReport"), [this, &printed] {
        report_ = purchaseOrderReport(PurchaseId);
        // Printing goes to the default printer, without a dialog. With no printer the order
        // stays in the viewer as a print preview, whose Print asks for a printer or a PDF file.
        const report::InstalledPrinter printer = report::PrintSpooler::instance().defaultPrinter();
        if (POPrint && !printer.isNull()) {
            report::PrintSpooler::instance().print(report_, printer, 1, true);
            printed = true;
            return;
        }
        CRViewer1_->setReport(report_);
        setWindowState(windowState() | Qt::WindowMaximized);
        QApplication::processEvents();
    });
    // Printed (or failed): the window closes by itself.
    if (printed || !shown) QMetaObject::invokeMethod(this, &QDialog::accept, Qt::QueuedConnection);
}

}  // namespace purchasing
