#include "reports/inventory/StockroomReport.h"

#include "common/Session.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/ui/Prompter.h"
#include "reports/orders/PerformanceReport.h"
#include "platform/ui/WindowRegistry.h"
#include "reports/inventory/InventoryReportData.h"
#include "reports/orders/CodeList.h"

#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace reports::inventory {

namespace {

common::reports::ReportWindowOptions stockroomReportOptions() {
    common::reports::ReportWindowOptions o;
    o.reportFile = QStringLiteral("StockroomNEW.rpt");
    o.caption = QStringLiteral("Stockroom Dictionary Items");
    o.label = QStringLiteral("Stockroom Dictionary");
    o.okButton = true;
    o.fixedExportPrefix = QStringLiteral("\\Stockroom");
    o.printerPrompt = true;
    o.viewerPrompt = false;
    return o;
}

}  // namespace

data::Recordset stockroomRows(const CustomerKey& key, const QStringList& stockrooms,
                              const std::optional<QStringList>& modalities, const ComputeStep& step) {
    computeStep(step);
    const QVariantList k = key.values();
    QVariantList params = k;
    for (const QString& s : stockrooms) params << s;
    params << k << k;
    if (modalities)
        for (const QString& m : *modalities) params << m;
    const QString sql =
        QStringLiteral(
            "SELECT DISTINCT pl.\"Stockroom\", RTRIM(COALESCE(cpi.\"Modality\", '')) AS \"Modality\", cpi.\"ProductIdentifier\", "
            "cpi.\"RevisionNumber\", cpi.\"Description\", cpi.\"PackageQuantity\", cpi.\"ProprietaryCode\", tot.\"Qty\" "
            "FROM \"Customer Product Identification\" cpi "
            "INNER JOIN \"Product Locations\" pl ON %3 "
            "AND pl.\"ProductIdentifier\" = cpi.\"ProductIdentifier\" AND pl.\"Type\" = 'P' AND pl.\"Stockroom\" IN (%1) "
            "INNER JOIN \"Product Locations\" tot ON %4 "
            "AND tot.\"ProductIdentifier\" = cpi.\"ProductIdentifier\" AND tot.\"Type\" = 'P' "
            "AND COALESCE(tot.\"Stockroom\", '') = '' AND tot.\"LocInStockroom\" = 'TOLVANE ONHAND' "
            "WHERE %5 AND cpi.\"Obsolete\" = 0 "
            "%2"
            "ORDER BY cpi.\"ProductIdentifier\", cpi.\"RevisionNumber\" NULLS FIRST, pl.\"Stockroom\"")
            .arg(placeholders(int(stockrooms.size())),
                 modalities ? QStringLiteral("AND cpi.\"Modality\" IN (%1) ").arg(placeholders(int(modalities->size()))) : QString(),
                 CustomerKey::where(QStringLiteral("pl")), CustomerKey::where(QStringLiteral("tot")),
                 CustomerKey::where(QStringLiteral("cpi")));
    data::Recordset rows = data::OpenReadOnlyRecordset(sql, QString(), params);
    computeStep(step);
    return rows;
}

StockroomReport::StockroomReport(QWidget* parent)
    : common::reports::ReportWindow(QStringLiteral("StockroomReport"), stockroomReportOptions(), parent) {
    auto* fraStockrooms = new QGroupBox(QStringLiteral("Stockroom (Hold ctrl for multiple)"), this);
    fraStockrooms->setObjectName(QStringLiteral("fraStockroomHoldCtrlForMulti"));
    lstStockrooms_ = new reports::orders::CodeList(true, fraStockrooms);
    lstStockrooms_->setObjectName(QStringLiteral("lstStockrooms"));
    (new QVBoxLayout(fraStockrooms))->addWidget(lstStockrooms_);
    auto* fraModality = new QGroupBox(QStringLiteral("Modality (Hold ctrl for multiple)"), this);
    fraModality->setObjectName(QStringLiteral("fraModality"));
    lstModalities_ = new reports::orders::CodeList(true, fraModality);
    lstModalities_->setObjectName(QStringLiteral("lstModalities"));
    lstModalities_->setHeaderLabels({QStringLiteral("Modality"), QStringLiteral("Description")});
    (new QVBoxLayout(fraModality))->addWidget(lstModalities_);
    criteriaArea()->addWidget(fraStockrooms);
    criteriaArea()->addWidget(fraModality);
    fillLists();
}

void StockroomReport::fillLists() {
    const CustomerKey& key = customer();
    try {
        lstStockrooms_->setRows(codeRows(QStringLiteral("Stockrooms"), QStringLiteral("Code"), key));
        QList<QPair<QString, QString>> modalities{{kNoModalityCode, kNoModalityDescription}};
        modalities << codeRows(QStringLiteral("Modality Codes"), QStringLiteral("Modality"), key);
        lstModalities_->setRows(modalities);
    } catch (const data::DbError& e) {
        ui::msg(common::reports::processingErrorMessage(e.number(), e.description()));
    }
}

std::optional<common::reports::Refusal> StockroomReport::check() {
    if (lstStockrooms_->selectedCodes().isEmpty())
        return common::reports::Refusal{QStringLiteral("You MUST select at least ONE stockroom!"), lstStockrooms_};
    if (lstModalities_->selectedCodes().isEmpty())
        return common::reports::Refusal{QStringLiteral("You MUST select at least ONE modality!"), lstModalities_};
    return std::nullopt;
}

QVariantList StockroomReport::parameters(common::reports::Destination) { return {reports::orders::customerName(customer())}; }

void StockroomReport::prepare(report::Report& report, common::reports::Destination destination) {
    ComputeProgress progress(this);
    report.setDataSource(QStringLiteral("rows"),
                         stockroomRows(customer(), lstStockrooms_->selectedCodes(), lstModalities_->selectedCodes(), progress.stepper()));
    common::reports::ReportWindow::prepare(report, destination);
}

namespace {
const ui::WindowRegistration stockroomReportRegistration({QStringLiteral("StockroomReport"), ui::WindowKind::Dialog,
                                                          [] { return static_cast<QWidget*>(new StockroomReport); }, QString()});
}

}  // namespace reports::inventory
