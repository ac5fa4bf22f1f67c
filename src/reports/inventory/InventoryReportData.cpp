#include "reports/inventory/InventoryReportData.h"

#include "common/dialogs/Progress.h"
#include "common/reports/ReportWindow.h"
#include "platform/data/Connections.h"
#include "reports/orders/PerformanceReport.h"

#include <QStringList>

namespace reports::inventory {

ComputeProgress::ComputeProgress(QWidget* parent) : progress_(std::make_unique<Progress>(parent)) {
    progress_->setStage(QStringLiteral("Calculating...."));
    progress_->allowCancel();
    progress_->show();
}

ComputeProgress::~ComputeProgress() { progress_->unload(); }

void ComputeProgress::step() {
    Progress::yield();
    if (progress_->cancelled()) throw common::reports::RunCancelled();
}

QString placeholders(int n) {
    QStringList marks;
    for (int i = 0; i < std::max(1, n); ++i) marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

QList<QPair<QString, QString>> codeRows(const QString& table, const QString& codeColumn, const CustomerKey& key) {
    const data::Recordset rs = data::OpenReadOnlyRecordset(
        QStringLiteral("SELECT \"%2\", \"Description\" FROM \"%1\" WHERE %3 ORDER BY \"%2\"")
            .arg(table, codeColumn, CustomerKey::where()),
        QString(), key.values());
    QList<QPair<QString, QString>> rows;
    for (int r = 0; r < rs.count(); ++r)
        rows.append({rs.valueAt(r, 0).toString().trimmed(), rs.valueAt(r, 1).toString().trimmed()});
    return rows;
}

common::reports::ReportWindowOptions parameterWindowOptions(const char* file, const char* caption, const char* label) {
    common::reports::ReportWindowOptions o;
    o.reportFile = QString::fromLatin1(file);
    o.caption = QString::fromLatin1(caption);
    o.label = QString::fromLatin1(label);
    o.browseFollowsFile = true;
    o.closesAfterExport = true;
    return o;
}

data::Recordset customerHeading(const CustomerKey& key) {
    data::Recordset rs = data::Recordset::inMemory({{QStringLiteral("CustomerName"), data::ColType::Text, 100}});
    rs.appendRow({reports::orders::customerName(key)});
    return rs;
}

QVariantList paddedKeyParameters(const CustomerKey& k) {
    return {k.paddedId(), k.paddedDivision(), k.paddedDepartment()};
}

CustomerKey keyFromParameters(const QVariantList& p, int first) {
    return {p.value(first).toString(), p.value(first + 1).toString(), p.value(first + 2).toString()};
}

QDateTime dayStartOf(const QDate& d) { return QDateTime(d, QTime(0, 0)); }

}  // namespace reports::inventory
