#include "reports/inventory/ValuationReports.h"

#include "common/Session.h"
#include "database/CostLayers.h"
#include "platform/controls/BoundInputs.h"
#include "platform/data/Connection.h"
#include "platform/data/Connections.h"
#include "platform/report/ReportData.h"
#include "platform/types/DateText.h"
#include "platform/types/Money.h"
#include "platform/ui/WindowRegistry.h"
#include "reports/inventory/InventoryReportData.h"
#include "reports/orders/PerformanceReport.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMap>
#include <QVBoxLayout>
#include <cstdint>

namespace reports::inventory {

namespace {

Money moneyOf(const QVariant& v) {
    return v.isNull() ? Money() : data::Connection::fromStorage(v, data::ColType::Money).value<Money>();
}

// The product's description, one row per product whatever its revisions.
const QString kValuationDescription = QStringLiteral(
    "(SELECT MIN(c.\"Description\") FROM \"Customer Product Identification\" c WHERE c.\"CustomerId\" = v.\"CustomerId\" "
    "AND c.\"Division\" = v.\"Division\" AND c.\"Department\" = v.\"Department\" "
    "AND c.\"ProductIdentifier\" = v.\"ProductIdentifier\")");

// Parameters: printed (true) or exported, customer id, division, department.
data::Recordset valuationProvider(const QVariantList& p) { return valuationRows(keyFromParameters(p, 1)); }

// Parameters: customer id, division, department, start, end, ownership restricted, firm-owned.
Ownership ownershipOf(const QVariant& restricted, const QVariant& firmOwned) {
    if (!restricted.toBool()) return Ownership::All;
    return firmOwned.toBool() ? Ownership::FirmOwned : Ownership::NotFirmOwned;
}

data::Recordset valuationSummaryProvider(const QVariantList& p) {
    return valuationSummaryRows(keyFromParameters(p), p.value(3).toDate(), p.value(4).toDate(), ownershipOf(p.value(5), p.value(6)));
}

// The summary's heading: the customer and the ownership level.
data::Recordset valuationHeadingProvider(const QVariantList& p) {
    const CustomerKey key = keyFromParameters(p);
    data::Recordset rs = data::Recordset::inMemory(
        {{QStringLiteral("CustomerName"), data::ColType::Text, 100}, {QStringLiteral("Ownership"), data::ColType::Text, 40}});
    static const char* const kOwnershipCaptions[] = {"All", "Tolvane Owned", "Non-Tolvane Owned"};
    rs.appendRow({reports::orders::customerName(key),
                  QString::fromLatin1(kOwnershipCaptions[int(ownershipOf(p.value(5), p.value(6)))])});
    return rs;
}

// The valuation report's heading: the customer.
data::Recordset valuationCustomerProvider(const QVariantList& p) { return customerHeading(keyFromParameters(p, 1)); }

const report::ProviderRegistration valuationRowsProvider(QStringLiteral("inventory.valuation"), valuationProvider);
const report::ProviderRegistration valuationSummaryRowsProvider(QStringLiteral("inventory.valuationSummary"),
                                                                valuationSummaryProvider);
const report::ProviderRegistration valuationCustomerRowsProvider(QStringLiteral("inventory.valuationCustomer"),
                                                                 valuationCustomerProvider);
const report::ProviderRegistration valuationHeadingRowsProvider(QStringLiteral("inventory.valuationHeading"),
                                                                valuationHeadingProvider);

common::reports::ReportWindowOptions valuationOptions(const char* file, const char* caption, const char* label) {
    common::reports::ReportWindowOptions o = parameterWindowOptions(file, caption, label);
    o.displayClearsFile = false;  // choosing Display leaves the file box as it was
    return o;
}

}  // namespace

data::Recordset valuationRows(const CustomerKey& key) {
    const data::Recordset found = data::OpenReadOnlyRecordset(
        QStringLiteral("SELECT v.\"ProductIdentifier\", ") + kValuationDescription +
            QStringLiteral(" AS \"Description\", v.\"ValDate\", v.\"Qty\", v.\"Cost\", v.\"Sell\", v.\"VKOwned\" "
                           "FROM \"ProductValuations\" v WHERE ") +
            CustomerKey::where(QStringLiteral("v")) + QStringLiteral(" AND v.\"Qty\" > 0 ORDER BY v.\"ProductIdentifier\", ") +
            database::receivedOrder(QStringLiteral("v")),
        QString(), key.values());
    using data::ColType;
    data::Recordset out = data::Recordset::inMemory(
        {{QStringLiteral("ProductIdentifier"), ColType::Text, 40}, {QStringLiteral("Description"), ColType::Text, 65},
         {QStringLiteral("ValDate"), ColType::DateTime},           {QStringLiteral("Qty"), ColType::Int32},
         {QStringLiteral("Cost"), ColType::Money},                 {QStringLiteral("Value"), ColType::Money},
         {QStringLiteral("Sell"), ColType::Money},                 {QStringLiteral("Owned"), ColType::Text, 3}});
    for (int r = 0; r < found.count(); ++r) {
        const qint64 qty = found.valueAt(r, 3).toLongLong();
        const Money cost = moneyOf(found.valueAt(r, 4));
        out.appendRow({found.valueAt(r, 0), found.valueAt(r, 1), found.valueAt(r, 2), qty, QVariant::fromValue(cost),
                       QVariant::fromValue(cost * std::int64_t(qty)), QVariant::fromValue(moneyOf(found.valueAt(r, 5))),
                       found.valueAt(r, 6).toInt() != 0 ? QStringLiteral("Yes") : QStringLiteral("No")});
    }
    return out;
}

data::Recordset valuationSummaryRows(const CustomerKey& key, const QDate& start, const QDate& end, Ownership ownership) {
    // Every change of a layer is in its history, except the quantity the layer was made with
    // where its writer kept no history row for it (a receipt, a new layer of the layer
    // window, a layer brought in): that is the layer's quantity less its history, dated at
    // the layer's date.
    QString owned;
    QVariantList ownedParams;
    if (ownership != Ownership::All) {
        owned = QStringLiteral(" AND COALESCE(v.\"VKOwned\", 0) = ?");
        ownedParams << (ownership == Ownership::FirmOwned ? 1 : 0);
    }
    const QString sql = QStringLiteral("SELECT v.\"ProductIdentifier\", ") + kValuationDescription +
                        QStringLiteral(
                            " AS \"Description\", h.\"AdjDate\", h.\"Qty\", h.\"Cost\" FROM \"ProductValuationHistory\" h "
                            "INNER JOIN \"ProductValuations\" v ON v.\"VALID\" = h.\"VALID\" WHERE ") +
                        CustomerKey::where(QStringLiteral("v")) + QStringLiteral(" AND h.\"AdjDate\" <= ?") + owned +
                        QStringLiteral(" UNION ALL SELECT v.\"ProductIdentifier\", ") + kValuationDescription +
                        QStringLiteral(
                            " AS \"Description\", v.\"ValDate\", v.\"Qty\" - COALESCE((SELECT SUM(x.\"Qty\") FROM "
                            "\"ProductValuationHistory\" x WHERE x.\"VALID\" = v.\"VALID\"), 0), v.\"Cost\" "
                            "FROM \"ProductValuations\" v WHERE ") +
                        CustomerKey::where(QStringLiteral("v")) + QStringLiteral(" AND (v.\"ValDate\" IS NULL OR v.\"ValDate\" <= ?)") +
                        owned + QStringLiteral(" ORDER BY 1");
    const QVariantList params = (key.values() << types::endOfDay(end)) + ownedParams + (key.values() << types::endOfDay(end)) + ownedParams;
    const data::Recordset found = data::OpenReadOnlyRecordset(sql, QString(), params);

    struct Figures {
        QString description;
        qint64 beginQty = 0, inQty = 0, outQty = 0, endQty = 0;
        Money begin, in, out, end;
    };
    QMap<QString, Figures> byProduct;  // ordered by product
    const QDateTime from = dayStartOf(start);
    for (int r = 0; r < found.count(); ++r) {
        Figures& f = byProduct[found.valueAt(r, 0).toString()];
        f.description = found.valueAt(r, 1).toString();
        const qint64 qty = found.valueAt(r, 3).toLongLong();
        const Money value = moneyOf(found.valueAt(r, 4)) * std::int64_t(qty);
        f.endQty += qty;
        f.end += value;
        if (found.valueAt(r, 2).toDateTime() < from) {
            f.beginQty += qty;
            f.begin += value;
        } else if (qty > 0) {
            f.inQty += qty;
            f.in += value;
        } else {
            f.outQty -= qty;
            f.out -= value;
        }
    }
    using data::ColType;
    data::Recordset out = data::Recordset::inMemory(
        {{QStringLiteral("ProductIdentifier"), ColType::Text, 40}, {QStringLiteral("Description"), ColType::Text, 65},
         {QStringLiteral("BeginQty"), ColType::Int64},             {QStringLiteral("BeginValue"), ColType::Money},
         {QStringLiteral("InQty"), ColType::Int64},                {QStringLiteral("InValue"), ColType::Money},
         {QStringLiteral("OutQty"), ColType::Int64},               {QStringLiteral("OutValue"), ColType::Money},
         {QStringLiteral("EndQty"), ColType::Int64},               {QStringLiteral("EndValue"), ColType::Money}});
    for (auto it = byProduct.cbegin(); it != byProduct.cend(); ++it) {
        const Figures& f = it.value();
        if (f.beginQty == 0 && f.inQty == 0 && f.outQty == 0 && f.endQty == 0 && f.end.raw() == 0) continue;
        out.appendRow({it.key(), f.description, f.beginQty, QVariant::fromValue(f.begin), f.inQty, QVariant::fromValue(f.in),
                       f.outQty, QVariant::fromValue(f.out), f.endQty, QVariant::fromValue(f.end)});
    }
    return out;
}

ProductValuationReport::ProductValuationReport(QWidget* parent)
    : common::reports::ReportWindow(QStringLiteral("ProductValuationReport"),
                                    valuationOptions("ProductValuation.rpt", "Product Valuation Report", "Product Valuation"),
                                    parent) {}

QVariantList ProductValuationReport::parameters(common::reports::Destination destination) {
    // The first parameter is true for the printed and shown report, false for the workbook.
    return QVariantList{destination != common::reports::Destination::File} + paddedKeyParameters(customer());
}

ProductValuationSummaryRpt::ProductValuationSummaryRpt(QWidget* parent)
    : common::reports::ReportWindow(QStringLiteral("ProductValuationSummaryRpt"), [] {
          common::reports::ReportWindowOptions o =
              valuationOptions("ProductValuationSummary.rpt", "Valuation Summary Report", "Product Valuation Summary");
          o.fileCheckFirst = true;
          return o;
      }(), parent) {
    auto* fraCriteria = new QGroupBox(QStringLiteral("Selection Criteria"), this);
    fraCriteria->setObjectName(QStringLiteral("fraCriteria"));
    auto* rows = new QVBoxLayout(fraCriteria);
    auto* dates = new QHBoxLayout;
    auto* lblDateRange = new QLabel(QStringLiteral("Date range:"), fraCriteria);
    lblDateRange->setObjectName(QStringLiteral("lblDateRange"));
    txtStartDate_ = new controls::DateInput(fraCriteria);
    txtStartDate_->setObjectName(QStringLiteral("txtStartDate"));
    auto* lblDateRangeTo = new QLabel(QStringLiteral("To"), fraCriteria);
    lblDateRangeTo->setObjectName(QStringLiteral("lblDateRangeTo"));
    txtEndDate_ = new controls::DateInput(fraCriteria);
    txtEndDate_->setObjectName(QStringLiteral("txtEndDate"));
    dates->addWidget(lblDateRange);
    dates->addWidget(txtStartDate_);
    dates->addWidget(lblDateRangeTo);
    dates->addWidget(txtEndDate_);
    rows->addLayout(dates);
    auto* owner = new QHBoxLayout;
    auto* label1 = new QLabel(QStringLiteral("Ownership:"), fraCriteria);
    label1->setObjectName(QStringLiteral("Label1"));
    cboOwnership_ = new QComboBox(fraCriteria);
    cboOwnership_->setObjectName(QStringLiteral("cboOwnership"));
    cboOwnership_->addItem(QStringLiteral("All"), 0);
    cboOwnership_->addItem(QStringLiteral("Tolvane Owned"), 1);
    cboOwnership_->addItem(QStringLiteral("Non-Tolvane Owned"), 2);
    cboOwnership_->setCurrentIndex(-1);
    label1->setBuddy(cboOwnership_);
    owner->addWidget(label1);
    owner->addWidget(cboOwnership_, 1);
    rows->addLayout(owner);
    criteriaArea()->addWidget(fraCriteria);
}

std::optional<common::reports::Refusal> ProductValuationSummaryRpt::check() {
    const QVariant start = txtStartDate_->value(), end = txtEndDate_->value();
    if (start.isNull() || end.isNull()) return common::reports::Refusal{common::reports::kInvalidDatesMessage, nullptr};
    if (cboOwnership_->currentText().isEmpty())
        return common::reports::Refusal{QStringLiteral("Please select an ownership level"), cboOwnership_};
    if (start.toDate() > end.toDate()) return common::reports::Refusal{common::reports::kDateOrderMessage, nullptr};
    return std::nullopt;
}

QVariantList ProductValuationSummaryRpt::parameters(common::reports::Destination) {
    const int level = cboOwnership_->currentIndex();
    return paddedKeyParameters(customer()) << txtStartDate_->value().toDate() << txtEndDate_->value().toDate() << (level != 0)
                                 << (level == 1);
}

namespace {
const ui::WindowRegistration productValuationRegistration(
    {QStringLiteral("ProductValuationReport"), ui::WindowKind::Dialog,
     [] { return static_cast<QWidget*>(new ProductValuationReport); }, QString()});
const ui::WindowRegistration productValuationSummaryRegistration(
    {QStringLiteral("ProductValuationSummaryRpt"), ui::WindowKind::Dialog,
     [] { return static_cast<QWidget*>(new ProductValuationSummaryRpt); }, QString()});
}  // namespace

}  // namespace reports::inventory
