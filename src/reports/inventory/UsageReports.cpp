#include "reports/inventory/UsageReports.h"

#include "common/Session.h"
#include "database/StockQueries.h"
#include "platform/controls/BoundInputs.h"
#include "platform/data/Connection.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/report/ReportData.h"
#include "platform/types/DateText.h"
#include "platform/types/Money.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/WindowRegistry.h"
#include "reports/inventory/InventoryReportData.h"
#include "reports/orders/CodeList.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <cstdint>

namespace reports::inventory {

namespace {

// A product key as the database compares it: trimmed, letter case aside.
QString productKeyOf(const QVariant& v) { return v.toString().trimmed().toUpper(); }

// The day of a date or date-time that an aggregate returns (a text on some engines).
QDate dayOfValue(const QVariant& v) {
    if (v.isNull()) return {};
    if (v.metaType().id() == QMetaType::QDate) return v.toDate();
    if (v.metaType().id() == QMetaType::QDateTime) return v.toDateTime().date();
    return QDate::fromString(v.toString().left(10), QStringLiteral("yyyy-MM-dd"));
}

// Parameters: customer id, division, department, product, start, end, stages ("A, B").
data::Recordset usageProvider(const QVariantList& p) {
    QStringList stages;
    for (const QString& s : p.value(6).toString().split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!s.trimmed().isEmpty()) stages << s.trimmed();
    return usageRows(keyFromParameters(p), p.value(3).toString(), p.value(4).toDate(), p.value(5).toDate(), stages);
}

// Parameters: customer id, division, department, start, end.
data::Recordset cycleCountProvider(const QVariantList& p) {
    return cycleCountRows(keyFromParameters(p), p.value(3).toDate(), p.value(4).toDate());
}

// Parameters: customer id, division, department, cutoff.
data::Recordset agedProvider(const QVariantList& p) { return agedRows(keyFromParameters(p), p.value(3).toDate()); }

// The customer's name for a heading, from the first three parameters.
data::Recordset usageCustomerProvider(const QVariantList& p) { return customerHeading(keyFromParameters(p)); }

const report::ProviderRegistration usageRowsProvider(QStringLiteral("inventory.usage"), usageProvider);
const report::ProviderRegistration cycleCountRowsProvider(QStringLiteral("inventory.cycleCount"), cycleCountProvider);
const report::ProviderRegistration agedRowsProvider(QStringLiteral("inventory.aged"), agedProvider);
const report::ProviderRegistration usageCustomerRowsProvider(QStringLiteral("inventory.customer"), usageCustomerProvider);

controls::DateInput* usageDateBox(QWidget* parent, const char* name) {
    auto* d = new controls::DateInput(parent);
    d->setObjectName(QString::fromLatin1(name));
    return d;
}

}  // namespace

data::Recordset usageRows(const CustomerKey& key, const QString& product, const QDate& start, const QDate& end,
                          const QStringList& stages) {
    QString sql =
        QStringLiteral(
            "SELECT d.\"PubId\", (SELECT MIN(c.\"Description\") FROM \"Customer Product Identification\" c "
            "WHERE c.\"CustomerId\" = d.\"CustomerId\" AND c.\"Division\" = d.\"Division\" AND c.\"Department\" = d.\"Department\" "
            "AND c.\"ProductIdentifier\" = d.\"PubId\") AS \"Description\", h.\"OrderId\", h.\"OrdDte\", h.\"OrdTyp\", d.\"Status\", "
            "h.\"ActualDte\", d.\"Qty\" FROM \"Order Detail\" d INNER JOIN \"Order Header\" h ON h.\"CustomerId\" = d.\"CustomerId\" "
            "AND h.\"Division\" = d.\"Division\" AND h.\"Department\" = d.\"Department\" AND h.\"OrderId\" = d.\"OrderId\" WHERE ") +
        CustomerKey::where(QStringLiteral("d")) + QStringLiteral(" AND h.\"OrdDte\" >= ? AND h.\"OrdDte\" <= ?");
    QVariantList params = key.values() << dayStartOf(start) << types::endOfDay(end);
    if (!product.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND d.\"PubId\" = ?");
        params << product.trimmed();
    }
    if (!stages.isEmpty()) {
        sql += QStringLiteral(" AND d.\"Status\" IN (%1)").arg(placeholders(int(stages.size())));
        for (const QString& s : stages) params << s;
    }
    sql += QStringLiteral(" ORDER BY d.\"PubId\", h.\"OrdDte\", h.\"OrderId\", d.\"SeqNo\"");
    return data::OpenReadOnlyRecordset(sql, QString(), params);
}

data::Recordset cycleCountRows(const CustomerKey& key, const QDate& start, const QDate& end) {
    return data::OpenReadOnlyRecordset(
        QStringLiteral("SELECT a.\"AdjDate\", a.\"AdjTime\", a.\"Type\", a.\"PubId\", a.\"Stockroom\", a.\"LocInStockroom\", "
                       "a.\"oldQty\", a.\"Qty\", %1 AS \"Difference\", a.\"UserId\" FROM \"Adjustments\" a WHERE ")
                .arg(database::ledgerChangeSql(QStringLiteral("a"))) +
            CustomerKey::where(QStringLiteral("a")) +
            QStringLiteral(" AND a.\"ReasonCode\" = 'PHYSCL' AND a.\"AdjDate\" >= ? AND a.\"AdjDate\" <= ? "
                           "ORDER BY a.\"AdjDate\", a.\"AdjTime\", a.\"AutoId\""),
        QString(), key.values() << start << end);
}

data::Recordset agedRows(const CustomerKey& key, const QDate& cutoff) {
    const data::Recordset stocked = data::OpenReadOnlyRecordset(
        QStringLiteral("SELECT c.\"ProductIdentifier\", MIN(c.\"Description\"), MIN(c.\"RolledUpCost\"), MIN(o.\"Qty\") "
                       "FROM \"Customer Product Identification\" c INNER JOIN \"Product Locations\" o "
                       "ON o.\"CustomerId\" = c.\"CustomerId\" AND o.\"Division\" = c.\"Division\" AND o.\"Department\" = c.\"Department\" "
                       "AND o.\"ProductIdentifier\" = c.\"ProductIdentifier\" AND o.\"Type\" = 'P' "
                       "AND COALESCE(o.\"Stockroom\", '') = '' AND o.\"LocInStockroom\" = 'TOLVANE ONHAND' WHERE ") +
            CustomerKey::where(QStringLiteral("c")) +
            QStringLiteral(" AND o.\"Qty\" > 0 GROUP BY c.\"ProductIdentifier\" ORDER BY c.\"ProductIdentifier\""),
        QString(), key.values());
    // The last day each product moved: its ledger entries other than counts, and its
    // shipped order lines.
    QHash<QString, QDate> last;
    const auto later = [&](const data::Recordset& rs) {
        for (int r = 0; r < rs.count(); ++r) {
            const QDate d = dayOfValue(rs.valueAt(r, 1));
            QDate& known = last[productKeyOf(rs.valueAt(r, 0))];
            if (d.isValid() && (!known.isValid() || d > known)) known = d;
        }
    };
    later(data::OpenReadOnlyRecordset(
        QStringLiteral("SELECT \"PubId\", MAX(\"AdjDate\") FROM \"Adjustments\" WHERE ") + CustomerKey::where() +
            QStringLiteral(" AND \"Type\" = 'P' AND COALESCE(\"ReasonCode\", '') <> 'PHYSCL' GROUP BY \"PubId\""),
        QString(), key.values()));
    later(data::OpenReadOnlyRecordset(
        QStringLiteral("SELECT d.\"PubId\", MAX(h.\"ActualDte\") FROM \"Order Detail\" d INNER JOIN \"Order Header\" h "
                       "ON h.\"CustomerId\" = d.\"CustomerId\" AND h.\"Division\" = d.\"Division\" AND h.\"Department\" = d.\"Department\" "
                       "AND h.\"OrderId\" = d.\"OrderId\" WHERE ") +
            CustomerKey::where(QStringLiteral("d")) + QStringLiteral(" AND h.\"ActualDte\" IS NOT NULL GROUP BY d.\"PubId\""),
        QString(), key.values()));

    using data::ColType;
    data::Recordset out = data::Recordset::inMemory(
        {{QStringLiteral("ProductIdentifier"), ColType::Text, 40}, {QStringLiteral("Description"), ColType::Text, 65},
         {QStringLiteral("OnHand"), ColType::Int32},               {QStringLiteral("LastActivity"), ColType::Date},
         {QStringLiteral("DaysIdle"), ColType::Int32},             {QStringLiteral("Cost"), ColType::Money},
         {QStringLiteral("Value"), ColType::Money}});
    for (int r = 0; r < stocked.count(); ++r) {
        const QDate moved = last.value(productKeyOf(stocked.valueAt(r, 0)));
        if (moved.isValid() && moved >= cutoff) continue;
        const qint64 onHand = stocked.valueAt(r, 3).toLongLong();
        const Money cost = stocked.valueAt(r, 2).isNull()
                               ? Money()
                               : data::Connection::fromStorage(stocked.valueAt(r, 2), ColType::Money).value<Money>();
        out.appendRow({stocked.valueAt(r, 0), stocked.valueAt(r, 1), onHand, moved.isValid() ? QVariant(moved) : QVariant(),
                       moved.isValid() ? QVariant(int(moved.daysTo(cutoff))) : QVariant(), QVariant::fromValue(cost),
                       QVariant::fromValue(cost * std::int64_t(onHand))});
    }
    return out;
}

DetailedInventoryUsage::DetailedInventoryUsage(QWidget* parent)
    : common::reports::ReportWindow(QStringLiteral("DetailedInventoryUsage"), [] {
          common::reports::ReportWindowOptions o =
              parameterWindowOptions("DetailedInventoryUsage.rpt", "Detailed Inventory Usage", "Detailed Inventory Usage");
          o.browseInExportFolder = false;
          return o;
      }(), parent) {
    auto* form = new QFormLayout;
    txtProductIdentifier_ = new QLineEdit(this);
    txtProductIdentifier_->setObjectName(QStringLiteral("txtProductIdentifier"));
    txtStartDate_ = usageDateBox(this, "txtStartDate");
    txtEndDate_ = usageDateBox(this, "txtEndDate");
    lstStatusCode_ = new reports::orders::CodeList(false, this);
    lstStatusCode_->setObjectName(QStringLiteral("lstStatusCode"));
    lstStatusCode_->setHeaderLabels({QStringLiteral("Stage")});
    lstStatusCode_->header()->hide();
    form->addRow(QStringLiteral("Publication #"), txtProductIdentifier_);
    form->addRow(QStringLiteral("Start Date"), txtStartDate_);
    form->addRow(QStringLiteral("End Date"), txtEndDate_);
    form->addRow(QStringLiteral("Status Codes"), lstStatusCode_);
    criteriaArea()->addLayout(form);
    fillLists();
}

void DetailedInventoryUsage::fillLists() {
    try {
        QList<QPair<QString, QString>> stages;
        for (const auto& [stage, description] : reports::orders::statusStageRows(customer()))
            stages.append({stage, stage});
        lstStatusCode_->setRows(stages);
    } catch (const data::DbError& e) {
        ui::msg(common::reports::processingErrorMessage(e.number(), e.description()));
    }
}

std::optional<common::reports::Refusal> DetailedInventoryUsage::check() {
    // The report needs both dates; an empty box is named, not handed to the report.
    if (txtStartDate_->value().isNull()) return common::reports::Refusal{kStartDateRequired, txtStartDate_};
    if (txtEndDate_->value().isNull()) return common::reports::Refusal{kEndDateRequired, txtEndDate_};
    return std::nullopt;
}

QVariantList DetailedInventoryUsage::parameters(common::reports::Destination) {
    return paddedKeyParameters(customer()) << txtProductIdentifier_->text() << txtStartDate_->value() << txtEndDate_->value()
                                           << lstStatusCode_->selectedCodes().join(QStringLiteral(", "));
}

frmCycleCountReport::frmCycleCountReport(QWidget* parent)
    : common::reports::ReportWindow(QStringLiteral("frmCycleCountReport"),
                                    parameterWindowOptions("CycleCountReport.rpt", "Cycle Count Report", "Cycle Count"), parent) {
    auto* row = new QHBoxLayout;
    txtStartDate_ = usageDateBox(this, "txtStartDate");
    txtEndDate_ = usageDateBox(this, "txtEndDate");
    row->addWidget(new QLabel(QStringLiteral("Date range:"), this));
    row->addWidget(txtStartDate_);
    row->addWidget(new QLabel(QStringLiteral("To"), this));
    row->addWidget(txtEndDate_);
    criteriaArea()->addLayout(row);
}

std::optional<common::reports::Refusal> frmCycleCountReport::check() {
    return common::reports::checkDateRange(txtStartDate_, txtEndDate_);
}

QVariantList frmCycleCountReport::parameters(common::reports::Destination) {
    return paddedKeyParameters(customer()) << txtStartDate_->value().toDate() << txtEndDate_->value().toDate();
}

AgedInventoryReport::AgedInventoryReport(QWidget* parent)
    : common::reports::ReportWindow(QStringLiteral("AgedInventoryReport"), [] {
          common::reports::ReportWindowOptions o = parameterWindowOptions("AgedInventory.rpt", "Aged Inventory Report", "Aged Inventory");
          o.browseName = QStringLiteral("AgedInventoryReport.xlsx");
          return o;
      }(), parent) {
    auto* row = new QHBoxLayout;
    txtCutOff_ = usageDateBox(this, "txtCutOff");
    row->addWidget(new QLabel(QStringLiteral("Cutoff:"), this));
    row->addWidget(txtCutOff_);
    row->addStretch();
    criteriaArea()->addLayout(row);
}

std::optional<common::reports::Refusal> AgedInventoryReport::check() {
    if (txtCutOff_->value().isNull()) return common::reports::Refusal{QStringLiteral("Pease enter a valid cutoff date."), txtCutOff_};
    return std::nullopt;
}

QVariantList AgedInventoryReport::parameters(common::reports::Destination) {
    return paddedKeyParameters(customer()) << txtCutOff_->value().toDate();
}

namespace {
const ui::WindowRegistration detailedUsageRegistration({QStringLiteral("DetailedInventoryUsage"), ui::WindowKind::Child,
                                                        [] { return static_cast<QWidget*>(new DetailedInventoryUsage); }, QString()});
const ui::WindowRegistration cycleCountRegistration({QStringLiteral("frmCycleCountReport"), ui::WindowKind::Dialog,
                                                     [] { return static_cast<QWidget*>(new frmCycleCountReport); }, QString()});
const ui::WindowRegistration agedInventoryRegistration({QStringLiteral("AgedInventoryReport"), ui::WindowKind::Dialog,
                                                        [] { return static_cast<QWidget*>(new AgedInventoryReport); }, QString()});
}  // namespace

}  // namespace reports::inventory
