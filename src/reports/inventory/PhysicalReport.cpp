#include "reports/inventory/PhysicalReport.h"

#include "common/Session.h"
#include "platform/data/DbError.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/WindowRegistry.h"
#include "reports/inventory/InventoryReportData.h"
#include "reports/inventory/StockroomReport.h"
#include "reports/orders/CodeList.h"
#include "reports/orders/PerformanceReport.h"

#include <QGroupBox>
#include <QVBoxLayout>

namespace reports::inventory {

namespace {

common::reports::ReportWindowOptions physicalReportOptions() {
    common::reports::ReportWindowOptions o;
    o.reportFile = QStringLiteral("physicalcount.rpt");
    o.caption = QStringLiteral("Physical Count Report");
    o.label = QStringLiteral("Physical Count");
    o.okButton = true;
    o.fixedExportPrefix = QStringLiteral("\\PhysicalCount");
    o.printerPrompt = true;
    o.viewerPrompt = false;
    return o;
}

}  // namespace

PhysicalReport::PhysicalReport(QWidget* parent) : common::reports::ReportWindow(QStringLiteral("PhysicalReport"), physicalReportOptions(), parent) {
    auto* fraStockrooms = new QGroupBox(QStringLiteral("Stockroom (Hold ctrl for multiple)"), this);
    fraStockrooms->setObjectName(QStringLiteral("fraStockroomHoldCtrlForMulti"));
    lstStockrooms_ = new reports::orders::CodeList(true, fraStockrooms);
    lstStockrooms_->setObjectName(QStringLiteral("lstStockrooms"));
    (new QVBoxLayout(fraStockrooms))->addWidget(lstStockrooms_);
    criteriaArea()->addWidget(fraStockrooms);
    fillLists();
}

void PhysicalReport::fillLists() {
    try {
        lstStockrooms_->setRows(codeRows(QStringLiteral("Stockrooms"), QStringLiteral("Code"), customer()));
    } catch (const data::DbError& e) {
        ui::msg(common::reports::processingErrorMessage(e.number(), e.description()));
    }
}

std::optional<common::reports::Refusal> PhysicalReport::check() {
    if (lstStockrooms_->selectedCodes().isEmpty())
        return common::reports::Refusal{QStringLiteral("You MUST select at least ONE stockroom!"), lstStockrooms_};
    return std::nullopt;
}

QVariantList PhysicalReport::parameters(common::reports::Destination) { return {reports::orders::customerName(customer())}; }

void PhysicalReport::prepare(report::Report& report, common::reports::Destination destination) {
    ComputeProgress progress(this);
    report.setDataSource(QStringLiteral("rows"),
                         stockroomRows(customer(), lstStockrooms_->selectedCodes(), std::nullopt, progress.stepper()));
    common::reports::ReportWindow::prepare(report, destination);
}

namespace {
const ui::WindowRegistration physicalReportRegistration({QStringLiteral("PhysicalReport"), ui::WindowKind::Dialog,
                                                         [] { return static_cast<QWidget*>(new PhysicalReport); }, QString()});
}

}  // namespace reports::inventory
