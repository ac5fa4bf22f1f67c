#include "billing/CardReports.h"

#include "platform/controls/BoundInputs.h"
#include "platform/data/Connections.h"
#include "platform/report/ReportData.h"
#include "platform/types/DateText.h"
#include "platform/ui/WindowRegistry.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>

namespace billing {

using common::reports::Destination;
using common::reports::Refusal;

CardReportWindow::CardReportWindow(const QString& name, common::reports::ReportWindowOptions options, bool wholeDayTimes,
                                   QWidget* parent)
    : ReportWindow(name, std::move(options), parent), wholeDayTimes_(wholeDayTimes) {
    auto* row = new QHBoxLayout;
    auto date = [this](const char* n) {
        auto* d = new controls::DateInput(this);
        d->setObjectName(QString::fromLatin1(n));
        return d;
    };
    txtStartDate_ = date("txtStartDate");
    txtEndDate_ = date("txtEndDate");
    auto label = [this](const char* n, const char* text) {
        auto* l = new QLabel(QString::fromLatin1(text), this);
        l->setObjectName(QString::fromLatin1(n));
        return l;
    };
    row->addWidget(label("lblDateRange", "Date range:"));
    row->addWidget(txtStartDate_);
    row->addWidget(label("lblTo", "To"));
    row->addWidget(txtEndDate_);
    row->addStretch();
    criteriaArea()->addLayout(row);
}

std::optional<Refusal> CardReportWindow::check() { return common::reports::checkDateRange(txtStartDate_, txtEndDate_); }

QVariantList CardReportWindow::parameters(Destination) {
    const QDate start = txtStartDate_->value().toDate(), end = txtEndDate_->value().toDate();
    if (!wholeDayTimes_) return {start, end};
    const QString format = QStringLiteral("MM/dd/yyyy HH:mm:ss");
    return {QDateTime(start, QTime(0, 0, 0)).toString(format), QDateTime(end, QTime(23, 59, 59)).toString(format)};
}

namespace {

// A bound of the period: its first moment, or (`last`) the last millisecond of its last day
// or second, compared with `<=`.
QDateTime boundOf(const QVariant& v, bool last) {
    if (v.userType() == QMetaType::QDate) return last ? types::endOfDay(v.toDate()) : QDateTime(v.toDate(), QTime(0, 0));
    const QDateTime dt = types::parseDateTime(v.toString()).value_or(QDateTime());
    return last ? dt.addMSecs(999) : dt;
}

const QString kCustomer = CustomerKey::displaySql(QStringLiteral("t")) + QStringLiteral(" AS \"Customer\"");

// Parameters: first and last day. Every card transaction of those days, by customer and time.
// Charged, which the totals sum, holds the amount of an approved row that counts; a declined
// row is listed with its amount but nothing charged. A row that another took the place of is
// listed as "Replaced", its message saying why, with no amount: it counts in no total.
data::Recordset transactionRows(const QVariantList& p) {
    return data::OpenReadOnlyRecordset(
        QStringLiteral("SELECT ") + kCustomer +
            QStringLiteral(", t.\"TransDate\", t.\"OrderId\", t.\"ShipSeqNo\", t.\"Account\", CASE WHEN t.\"ReplacedBy\" IS NULL "
                           "THEN t.\"Amount\" END AS \"Amount\", CASE WHEN t.\"ReplacedBy\" IS NULL AND t.\"Result\" = '0' THEN "
                           "t.\"Amount\" END AS \"Charged\", CASE WHEN t.\"ReplacedBy\" IS NULL THEN t.\"Result\" ELSE 'Replaced' END "
                           "AS \"Result\", "
                           "t.\"RespMsg\", t.\"PNRef\", t.\"AuthCodeRecv\", t.\"Comment2\" FROM \"CreditCardTransactions\" t "
                           "WHERE t.\"TransDate\" >= ? AND t.\"TransDate\" <= ? ORDER BY t.\"CustomerId\", t.\"Division\", "
                           "t.\"Department\", t.\"TransDate\", t.\"TransId\""),
        QString(), {boundOf(p.value(0), false), boundOf(p.value(1), true)});
}

// Parameters: first and last moment. The approved charges of that time (a settled row that its
// charge's own approval replaced is none), each under the bill types of its shipment's lines
// ("PB", or "DS, PB" for a shipment of both).
data::Recordset reconciliationRows(const QVariantList& p) {
    data::Recordset charges = data::OpenReadOnlyRecordset(
        QStringLiteral("SELECT t.\"TransId\", ") + kCustomer +
            QStringLiteral(
                ", t.\"TransDate\", t.\"OrderId\", t.\"ShipSeqNo\", t.\"Amount\", t.\"PNRef\", "
                "d.\"BillType\" FROM \"CreditCardTransactions\" t LEFT JOIN \"Order Detail\" d ON "
                "d.\"OrderId\" = t.\"OrderId\" AND d.\"ShipSeqNo\" = t.\"ShipSeqNo\" WHERE t.\"Result\" = '0' "
                "AND t.\"ReplacedBy\" IS NULL AND t.\"TransDate\" >= ? AND t.\"TransDate\" <= ? ORDER BY t.\"TransId\", d.\"BillType\""),
        QString(), {boundOf(p.value(0), false), boundOf(p.value(1), true)});
    data::Recordset rows = data::Recordset::detached({{QStringLiteral("Bill Type"), data::ColType::Text},
                                                      {QStringLiteral("Customer"), data::ColType::Text},
                                                      {QStringLiteral("TransDate"), data::ColType::DateTime},
                                                      {QStringLiteral("OrderId"), data::ColType::Int32},
                                                      {QStringLiteral("ShipSeqNo"), data::ColType::Int32},
                                                      {QStringLiteral("Amount"), data::ColType::Money},
                                                      {QStringLiteral("PNRef"), data::ColType::Text}});
    QList<QVariantList> out;
    for (int i = 0; i < charges.count();) {
        const QVariant id = charges.valueAt(i, 0);
        QStringList types;
        int j = i;
        for (; j < charges.count() && charges.valueAt(j, 0) == id; ++j) {
            const QString type = charges.valueAt(j, 7).toString().trimmed();
            if (!type.isEmpty() && !types.contains(type)) types << type;
        }
        out << QVariantList{types.isEmpty() ? QStringLiteral("(none)") : types.join(QStringLiteral(", ")),
                            charges.valueAt(i, 1), charges.valueAt(i, 2), charges.valueAt(i, 3), charges.valueAt(i, 4),
                            charges.valueAt(i, 5), charges.valueAt(i, 6)};
        i = j;
    }
    std::stable_sort(out.begin(), out.end(), [](const QVariantList& a, const QVariantList& b) {
        return a.at(0).toString() < b.at(0).toString();
    });
    for (const QVariantList& r : out) rows.appendRow(r);
    return rows;
}

const report::ProviderRegistration transactionsProvider(QStringLiteral("billing.cardTransactions"), transactionRows);
const report::ProviderRegistration reconciliationProvider(QStringLiteral("billing.cardReconciliation"), reconciliationRows);

common::reports::ReportWindowOptions options(const char* file, const char* caption, const char* label, const char* browseName) {
    common::reports::ReportWindowOptions o;
    o.reportFile = QString::fromLatin1(file);
    o.caption = QString::fromLatin1(caption);
    o.label = QString::fromLatin1(label);
    o.browseName = QString::fromLatin1(browseName);
    o.browseFollowsFile = true;
    o.closesAfterExport = true;
    return o;
}

const ui::WindowRegistration cardReport(
    {QStringLiteral("CreditCardReport"), ui::WindowKind::Dialog,
     [] {
         return new CardReportWindow(QStringLiteral("CreditCardReport"),
                                     options("CreditCardReport.rpt", "Credit Card", "Credit Card", "CreditCardReport.xlsx"),
                                     false);
     },
     QStringLiteral("CCProcessing")});
const ui::WindowRegistration reconReport(
    {QStringLiteral("CreditCardReconReport"), ui::WindowKind::Dialog,
     [] {
         return new CardReportWindow(
             QStringLiteral("CreditCardReconReport"),
             options("CCByBillType.rpt", "Credit Card Recon Report", "Credit Card recon", "CreditCardReconReport.xlsx"), true);
     },
     QStringLiteral("CCProcessing")});

}  // namespace

}  // namespace billing
