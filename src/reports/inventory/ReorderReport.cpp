#include "reports/inventory/ReorderReport.h"

#include "common/Session.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/WindowRegistry.h"
#include "reports/inventory/InventoryReportData.h"
#include "reports/orders/CodeList.h"
#include "reports/orders/PerformanceReport.h"

#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QVBoxLayout>

namespace reports::inventory {

namespace {

common::reports::ReportWindowOptions reorderReportOptions() {
    common::reports::ReportWindowOptions o;
    o.reportFile = QStringLiteral("reorder.rpt");
    o.caption = QStringLiteral("Reorder Report");
    o.label = QStringLiteral("Reorder");
    o.okButton = true;
    o.fixedExportPrefix = QStringLiteral("\\Reorder");
    o.printerPrompt = true;
    o.viewerPrompt = false;
    return o;
}

// Open purchase-order numbers of the older tables by component id (upper case, trimmed):
// lines not reconciled on orders not received.
QHash<QString, QStringList> openPurchaseOrders() {
    const data::Recordset rs = data::OpenReadOnlyRecordset(
        QStringLiteral("SELECT DISTINCT d.\"ComponentId\", d.\"PONo\" FROM \"PODetail\" d INNER JOIN \"POHeader\" h "
                       "ON d.\"PONo\" = h.\"PONo\" WHERE h.\"Status\" <> 'RECD' AND d.\"ReconDate\" IS NULL "
                       "ORDER BY d.\"ComponentId\", d.\"PONo\""));
    QHash<QString, QStringList> byComponent;
    for (int r = 0; r < rs.count(); ++r)
        byComponent[rs.valueAt(r, 0).toString().trimmed().toUpper()] << rs.valueAt(r, 1).toString().trimmed();
    return byComponent;
}

}  // namespace

QString openPoText(const QStringList& numbers) {
    if (numbers.isEmpty()) return QString();
    QString text;
    for (const QString& n : numbers) text += QStringLiteral(", ") + n;
    text.remove(0, 1);
    if (text.size() > 100) {
        text.truncate(100);
        const qsizetype comma = text.lastIndexOf(QLatin1Char(','));
        if (comma >= 0) text.truncate(comma);
    }
    return text;
}

data::Recordset reorderRows(const CustomerKey& key, const QStringList& stockrooms, const QList<int>& sources,
                            const ComputeStep& step) {
    computeStep(step);
    const QVariantList k = key.values();
    QVariantList params = k;
    params << k;
    for (const int s : sources) params << s;
    for (const QString& s : stockrooms) params << s;
    const QString sql = QStringLiteral(
        "SELECT DISTINCT cpi.\"ProductIdentifier\", cpi.\"Description\", cpi.\"BreakPt\", cpi.\"MaxOH\", pli.\"Qty\" AS \"OnHand\", "
        "pl.\"Stockroom\", cpi.\"Modality\", cpi.\"BillType\", cpi.\"ReorderQty\", "
        "(SELECT SUM(od2.\"Qty\") FROM \"Order Detail\" od2 WHERE od2.\"SplitType\" = 'D' AND od2.\"Status\" IN ('DMND', 'ENTR', 'DIST') "
        "AND od2.\"PubId\" = cpi.\"ProductIdentifier\" AND od2.\"CustomerId\" = cpi.\"CustomerId\" "
        "AND od2.\"Division\" = cpi.\"Division\" AND od2.\"Department\" = cpi.\"Department\") AS \"OpenManufacturing\" "
        "FROM \"Customer Product Identification\" cpi "
        "INNER JOIN \"Product Locations\" pl ON pl.\"Type\" = 'P' AND pl.\"ProductIdentifier\" = cpi.\"ProductIdentifier\" "
        "AND pl.\"CustomerId\" = cpi.\"CustomerId\" AND pl.\"Division\" = cpi.\"Division\" AND pl.\"Department\" = cpi.\"Department\" "
        "INNER JOIN \"Product Locations\" pli ON pli.\"ProductIdentifier\" = cpi.\"ProductIdentifier\" "
        "AND pli.\"CustomerId\" = cpi.\"CustomerId\" AND pli.\"Division\" = cpi.\"Division\" AND pli.\"Department\" = cpi.\"Department\" "
        "AND pli.\"LocInStockroom\" = 'TOLVANE ONHAND' AND pli.\"Type\" = 'P' AND COALESCE(pli.\"Stockroom\", '') = '' "
        "WHERE NOT EXISTS (SELECT 1 FROM \"Order Detail\" od INNER JOIN \"Order Header\" oh ON oh.\"CustomerId\" = od.\"CustomerId\" "
        "AND oh.\"Division\" = od.\"Division\" AND oh.\"Department\" = od.\"Department\" AND oh.\"OrderId\" = od.\"OrderId\" "
        "WHERE %3 AND od.\"PubId\" = cpi.\"ProductIdentifier\" "
        "AND oh.\"OrdStatus\" = 'OPEN' AND oh.\"OrdTyp\" IN ('RP', 'PR')) "
        "AND %4 "
        "AND cpi.\"Status\" = 0 AND cpi.\"DoNotReorder\" = 0 AND cpi.\"SDType\" IN ('S', 'O') "
        "AND (pli.\"Qty\" - COALESCE((SELECT SUM(od3.\"Qty\") FROM \"Order Detail\" od3 WHERE od3.\"SplitType\" IN ('S', 'O') "
        "AND od3.\"Status\" IN ('STK', 'HOLD', 'PACK') AND od3.\"PubId\" = cpi.\"ProductIdentifier\" "
        "AND od3.\"CustomerId\" = cpi.\"CustomerId\" AND od3.\"Division\" = cpi.\"Division\" "
        "AND od3.\"Department\" = cpi.\"Department\"), 0)) <= cpi.\"BreakPt\" "
        "AND cpi.\"InvProc\" IN (%1) AND COALESCE(pl.\"Stockroom\", '') IN (%2) "
        "ORDER BY cpi.\"ProductIdentifier\", pl.\"Stockroom\" NULLS FIRST")
                            .arg(placeholders(int(sources.size())), placeholders(int(stockrooms.size())),
                                 CustomerKey::where(QStringLiteral("od")), CustomerKey::where(QStringLiteral("cpi")));
    const data::Recordset found = data::OpenReadOnlyRecordset(sql, QString(), params);
    computeStep(step);
    const QHash<QString, QStringList> openPos = found.isEmpty() ? QHash<QString, QStringList>() : openPurchaseOrders();

    using data::ColType;
    data::Recordset out = data::Recordset::inMemory({{QStringLiteral("ProductIdentifier"), ColType::Text, 40},
                                                     {QStringLiteral("Description"), ColType::Text, 65},
                                                     {QStringLiteral("BreakPt"), ColType::Int32},
                                                     {QStringLiteral("MaxOH"), ColType::Int32},
                                                     {QStringLiteral("OnHand"), ColType::Int32},
                                                     {QStringLiteral("Stockroom"), ColType::Text, 4},
                                                     {QStringLiteral("Qty"), ColType::Int32},
                                                     {QStringLiteral("TolvaneOwned"), ColType::Bool},
                                                     {QStringLiteral("OpenPOS"), ColType::Text, 1000},
                                                     {QStringLiteral("Modality"), ColType::Text, 10},
                                                     {QStringLiteral("BillType"), ColType::Text, 2},
                                                     {QStringLiteral("ReorderQty"), ColType::Int32},
                                                     {QStringLiteral("OpenManufacturing"), ColType::Int64}});
    const auto whole = [&](int r, int c) { return found.valueAt(r, c).isNull() ? qint64{0} : found.valueAt(r, c).toLongLong(); };
    for (int r = 0; r < found.count(); ++r) {
        computeStep(step, r);
        const QString product = found.valueAt(r, 0).toString();
        out.appendRow({found.valueAt(r, 0), found.valueAt(r, 1), whole(r, 2), whole(r, 3), whole(r, 4), found.valueAt(r, 5), 0, true,
                       openPoText(openPos.value(product.trimmed().toUpper())), found.valueAt(r, 6), found.valueAt(r, 7),
                       whole(r, 8), whole(r, 9)});
    }
    return out;
}

ReorderReport::ReorderReport(QWidget* parent) : common::reports::ReportWindow(QStringLiteral("ReorderReport"), reorderReportOptions(), parent) {
    auto* fraStockrooms = new QGroupBox(QStringLiteral("Stockroom (Hold ctrl for multiple)"), this);
    fraStockrooms->setObjectName(QStringLiteral("fraStockroomHoldCtrlForMulti"));
    lstStockrooms_ = new reports::orders::CodeList(true, fraStockrooms);
    lstStockrooms_->setObjectName(QStringLiteral("lstStockrooms"));
    auto* frame = new QVBoxLayout(fraStockrooms);
    frame->addWidget(lstStockrooms_);
    auto* label10 = new QLabel(QStringLiteral("Inventory Source:"), fraStockrooms);
    label10->setObjectName(QStringLiteral("Label10"));
    lstInventoryProc_ = new reports::orders::CodeList(false, fraStockrooms);
    lstInventoryProc_->setObjectName(QStringLiteral("lstInventoryProc"));
    frame->addWidget(label10);
    frame->addWidget(lstInventoryProc_);
    criteriaArea()->addWidget(fraStockrooms);
    fillLists();
}

void ReorderReport::fillLists() {
    const CustomerKey& key = customer();
    try {
        QList<QPair<QString, QString>> stockrooms{{QString(), kNoStockroomAssigned}};
        stockrooms << codeRows(QStringLiteral("Stockrooms"), QStringLiteral("Code"), key);
        lstStockrooms_->setRows(stockrooms);
        const data::Recordset sources = data::OpenReadOnlyRecordset(
            QStringLiteral("SELECT \"Code\", \"Description\" FROM \"Inventory Procurement\" ORDER BY \"Code\""));
        QList<QPair<QString, QString>> rows;
        for (int r = 0; r < sources.count(); ++r)
            rows.append({sources.valueAt(r, 0).toString(), sources.valueAt(r, 1).toString().trimmed()});
        lstInventoryProc_->setRows(rows);
    } catch (const data::DbError& e) {
        ui::msg(common::reports::processingErrorMessage(e.number(), e.description()));
    }
}

std::optional<common::reports::Refusal> ReorderReport::check() {
    if (lstStockrooms_->selectedCodes().isEmpty())
        return common::reports::Refusal{QStringLiteral("You MUST select at least ONE stockroom!"), lstStockrooms_};
    if (lstInventoryProc_->selectedCodes().isEmpty())
        return common::reports::Refusal{QStringLiteral("You MUST select at least one inventory source!"), lstInventoryProc_};
    return std::nullopt;
}

QVariantList ReorderReport::parameters(common::reports::Destination) { return {reports::orders::customerName(customer())}; }

void ReorderReport::prepare(report::Report& report, common::reports::Destination destination) {
    QList<int> sources;
    for (const QString& s : lstInventoryProc_->selectedCodes()) sources << s.toInt();
    ComputeProgress progress(this);
    report.setDataSource(QStringLiteral("rows"), reorderRows(customer(), lstStockrooms_->selectedCodes(), sources, progress.stepper()));
    common::reports::ReportWindow::prepare(report, destination);
}

namespace {
const ui::WindowRegistration reorderReportRegistration({QStringLiteral("ReorderReport"), ui::WindowKind::Dialog,
                                                        [] { return static_cast<QWidget*>(new ReorderReport); }, QString()});
}

}  // namespace reports::inventory
