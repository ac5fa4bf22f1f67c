#include "common/reports/ReportViewerWindow.h"

#include "common/Session.h"
#include "common/reports/ReportWindow.h"
#include "platform/data/DbError.h"
#include "platform/report/ReportViewer.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Prompter.h"

#include <QShowEvent>
#include <QVBoxLayout>

namespace common::reports {

ReportViewerWindow::ReportViewerWindow(const QString& objectName, const QString& caption, QWidget* parent)
    : QDialog(parent), customer_(Session::instance().currentCustomer()) {
    setObjectName(objectName);
    setWindowTitle(caption);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    crViewer1_ = new report::ReportViewer(this);
    crViewer1_->setObjectName(QStringLiteral("CRViewer1"));
    layout->addWidget(crViewer1_);
    connect(crViewer1_, &report::ReportViewer::printButtonClicked, this, &ReportViewerWindow::viewerPrint);
    setWindowState(Qt::WindowMaximized);
}

void ReportViewerWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (loaded_) return;
    loaded_ = true;
    ui::BusyCursor busy;
    try {
        report_ = load();
        crViewer1_->setReport(report_);
    } catch (const data::DbError& e) {
        busy.release();
        ui::msg(processingErrorMessage(e.number(), e.description()));
    } catch (const report::ReportError& e) {
        busy.release();
        ui::msg(processingErrorMessage(kReportEngineErrorNumber, e.message()));
    }
}

void ReportViewerWindow::viewerPrint(bool* useDefault) {
    *useDefault = false;
    try {
        printReport(report_, true);
    } catch (const report::ReportError& e) {
        ui::msg(processingErrorMessage(kReportEngineErrorNumber, e.message()));
    } catch (const data::DbError& e) {
        ui::msg(processingErrorMessage(e.number(), e.description()));
    }
}

}  // namespace common::reports
