#include "reports/orders/ShipmentSummary.h"

#include "platform/controls/BoundInputs.h"
#include "platform/data/Connections.h"
#include "platform/data/Procedures.h"
#include "platform/report/ReportData.h"
#include "platform/types/DateText.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/WindowRegistry.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTime>
#include <QVBoxLayout>

namespace reports::orders {

namespace {

const QString kAll = QStringLiteral("ALL");
// What the window passes for a choice of "ALL".
const QString kAnyValue = QStringLiteral("%");

bool anyValue(const QVariant& v) { return v.toString().trimmed() == kAnyValue; }

// A LIKE pattern ("%" any text, "_" one character) as an anchored, case-blind expression.
QRegularExpression likeExpression(const QString& pattern) {
    QString rx;
    for (const QChar ch : pattern) {
        if (ch == QLatin1Char('%')) rx += QStringLiteral(".*");
        else if (ch == QLatin1Char('_')) rx += QLatin1Char('.');
        else rx += QRegularExpression::escape(QString(ch));
    }
    return QRegularExpression(QRegularExpression::anchoredPattern(rx),
                              QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
}

// The rows of ShipmentSummaryMke: the shipments of the shipping system's database in the
// date range (both whole days) and of the shipper, joined to their orders in the main
// database for the customer and the ship-to, and matched on the reference (the order
// number the shipment went out under). A customer key part or shipper of "%" (the choice
// "ALL") takes every value; any other is compared whole, "_" and "%" in it included.
data::Recordset shipmentRows(const QVariantList& p) {
    const QDate start = p.value(4).toDate(), end = p.value(5).toDate();
    QString shipmentsSql = QStringLiteral(
        "SELECT \"OrderId\", \"ShipSeqNo\", \"ShipDate\", \"Carrier\", \"TrackingNo\" FROM \"Shipments\" "
        "WHERE \"ShipDate\" >= ? AND \"ShipDate\" <= ?");
    QVariantList shipmentArgs{QDateTime(start, QTime(0, 0)), types::endOfDay(end)};
    if (!anyValue(p.value(7))) {
        shipmentsSql += QStringLiteral(" AND COALESCE(\"Carrier\", '') = ?");
        shipmentArgs << p.value(7).toString();
    }
    shipmentsSql += QStringLiteral(" ORDER BY \"ShipDate\", \"OrderId\", \"ShipSeqNo\" NULLS FIRST, \"AutoId\"");
    const data::Recordset shipments = data::QelmConnection().select(shipmentsSql, shipmentArgs, QString(), true);
    QString ordersSql = QStringLiteral(
        "SELECT h.\"OrderId\", c.\"Name\", h.\"ShName1\", h.\"ShCity\", h.\"ShStprov\" "
        "FROM \"Order Header\" h LEFT JOIN \"Customer Identification\" c ON c.\"CustomerId\" = h.\"CustomerId\" "
        "AND c.\"Division\" = h.\"Division\" AND c.\"Department\" = h.\"Department\" WHERE 1 = 1");
    QVariantList orderArgs;
    const char* keyColumns[] = {"CustomerId", "Division", "Department"};
    for (int i = 0; i < 3; ++i) {
        if (anyValue(p.value(i + 1))) continue;
        ordersSql += QStringLiteral(" AND h.\"%1\" = ?").arg(QLatin1String(keyColumns[i]));
        orderArgs << p.value(i + 1).toString().trimmed();
    }
    const data::Recordset orders = data::OpenReadOnlyRecordset(ordersSql, QString(), orderArgs);
    QHash<int, int> orderRow;
    for (int r = 0; r < orders.count(); ++r) orderRow.insert(orders.valueAt(r, 0).toInt(), r);
    const QRegularExpression reference = likeExpression(p.value(6).toString());

    data::Recordset out = data::Recordset::inMemory(
        {{QStringLiteral("CustomerName"), data::ColType::Text, 60}, {QStringLiteral("OrderId"), data::ColType::Int32},
         {QStringLiteral("ShipSeqNo"), data::ColType::Int32},      {QStringLiteral("ShipDate"), data::ColType::DateTime},
         {QStringLiteral("Shipper"), data::ColType::Text, 10},     {QStringLiteral("TrackingNo"), data::ColType::Text, 50},
         {QStringLiteral("ShName1"), data::ColType::Text, 128},    {QStringLiteral("ShCity"), data::ColType::Text, 64},
         {QStringLiteral("ShStprov"), data::ColType::Text, 25}});
    for (int r = 0; r < shipments.count(); ++r) {
        const int orderId = shipments.valueAt(r, 0).toInt();
        const auto o = orderRow.constFind(orderId);
        if (o == orderRow.constEnd() || !reference.match(QString::number(orderId)).hasMatch()) continue;
        out.appendRow({orders.valueAt(*o, 1), orderId, shipments.valueAt(r, 1), shipments.valueAt(r, 2),
                       shipments.valueAt(r, 3), shipments.valueAt(r, 4), orders.valueAt(*o, 2), orders.valueAt(*o, 3),
                       orders.valueAt(*o, 4)});
    }
    return out;
}

const report::ProviderRegistration shipmentRowsProvider(QStringLiteral("shipments.summary"), shipmentRows);

// The heading's customer and shipper as the user chose them: "ALL" for "%".
data::Recordset shipmentChoices(const QVariantList& p) {
    const auto shown = [](const QVariant& v) { return anyValue(v) ? kAll : v.toString().trimmed(); };
    QString customer = kAll;
    if (!(anyValue(p.value(1)) && anyValue(p.value(2)) && anyValue(p.value(3))))
        customer = QStringList{shown(p.value(1)), shown(p.value(2)), shown(p.value(3))}.join(QLatin1Char(' ')).trimmed();
    data::Recordset out = data::Recordset::inMemory(
        {{QStringLiteral("CustomerChoice"), data::ColType::Text, 60}, {QStringLiteral("ShipperChoice"), data::ColType::Text, 60}});
    out.appendRow({customer, shown(p.value(7))});
    return out;
}

const report::ProviderRegistration shipmentChoicesProvider(QStringLiteral("shipments.choices"), shipmentChoices);

common::reports::ReportWindowOptions shipmentOptions() {
    common::reports::ReportWindowOptions o;
    o.reportFile = QStringLiteral("ShipmentSummaryMke.rpt");
    o.caption = QStringLiteral("Shipment Summary");
    o.label = QStringLiteral("Shipment Summary");
    o.browseName = QStringLiteral("ShipmentSummary.xlsx");
    o.browseFollowsFile = true;
    o.closesAfterExport = true;
    o.fileCheckFirst = true;
    o.printerPrompt = true;
    o.viewerPrompt = true;
    return o;
}

}  // namespace

QString referencePattern(const QString& typed, bool beginsWith, bool contains) {
    const QString t = typed.trimmed();
    if (t.isEmpty()) return QStringLiteral("%");
    if (beginsWith) return t + QLatin1Char('%');
    if (contains) return QLatin1Char('%') + t + QLatin1Char('%');
    return t;
}

ShipmentSummary::ShipmentSummary(QWidget* parent) : common::reports::ReportWindow(QStringLiteral("ShipmentSummary"), shipmentOptions(), parent) {
    auto* frame = new QGroupBox(QStringLiteral("Selection Criteria"), this);
    frame->setObjectName(QStringLiteral("fraCriteria"));
    auto* form = new QFormLayout(frame);
    cboCustomers_ = new QComboBox(frame);
    cboCustomers_->setObjectName(QStringLiteral("cboCustomers"));
    cboCustomers_->setEditable(true);
    cboCustomers_->setInsertPolicy(QComboBox::NoInsert);
    cboCustomers_->setMinimumContentsLength(30);
    auto* label1 = new QLabel(QStringLiteral("Customer:"), frame);
    label1->setObjectName(QStringLiteral("Label1"));
    form->addRow(label1, cboCustomers_);
    cboShipper_ = new QComboBox(frame);
    cboShipper_->setObjectName(QStringLiteral("cboShipper"));
    auto* label2 = new QLabel(QStringLiteral("Shipper:"), frame);
    label2->setObjectName(QStringLiteral("Label2"));
    form->addRow(label2, cboShipper_);

    auto* refFrame = new QGroupBox(frame);
    auto* ref = new QHBoxLayout(refFrame);
    auto* lblReferenceNum = new QLabel(QStringLiteral("Ref Num:"), refFrame);
    lblReferenceNum->setObjectName(QStringLiteral("lblReferenceNum"));
    txtReferenceNum_ = new QLineEdit(refFrame);
    txtReferenceNum_->setObjectName(QStringLiteral("txtReferenceNum"));
    optBegins_ = new QRadioButton(QStringLiteral("Begins With"), refFrame);
    optBegins_->setObjectName(QStringLiteral("optBegins"));
    optContains_ = new QRadioButton(QStringLiteral("Contains"), refFrame);
    optContains_->setObjectName(QStringLiteral("optContains"));
    ref->addWidget(lblReferenceNum);
    ref->addWidget(txtReferenceNum_, 1);
    ref->addWidget(optBegins_);
    ref->addWidget(optContains_);
    form->addRow(refFrame);

    auto* dates = new QHBoxLayout;
    txtStartDate_ = new controls::DateInput(frame);
    txtStartDate_->setObjectName(QStringLiteral("txtStartDate"));
    txtEndDate_ = new controls::DateInput(frame);
    txtEndDate_->setObjectName(QStringLiteral("txtEndDate"));
    auto* lblDateRange = new QLabel(QStringLiteral("Date range:"), frame);
    lblDateRange->setObjectName(QStringLiteral("lblDateRange"));
    auto* lblDateRangeTo = new QLabel(QStringLiteral("To"), frame);
    lblDateRangeTo->setObjectName(QStringLiteral("lblDateRangeTo"));
    dates->addWidget(txtStartDate_);
    dates->addWidget(lblDateRangeTo);
    dates->addWidget(txtEndDate_);
    dates->addStretch();
    form->addRow(lblDateRange, dates);
    criteriaArea()->addWidget(frame);

    cboShipper_->addItem(kAll);
    LoadShippers();
}

void ShipmentSummary::LoadShippers() {
    // An unreachable shipping database leaves the list at "ALL" and says why.
    try {
        data::OpenQelmConnection();
        const data::ProcResult r = data::CallProcedurePositional(QStringLiteral("proc_SelectShippersFromQELM"), {},
                                                                 data::QelmConnection());
        for (int i = 0; i < r.rows.count(); ++i) {
            const QVariant shipper = r.rows.valueAt(i, r.rows.fieldIndex(QStringLiteral("Shipper")));
            if (!shipper.isNull()) cboShipper_->addItem(shipper.toString());
        }
    } catch (const data::DbError& e) {
        ui::msg(common::reports::processingErrorMessage(e.number(), e.description()));
    }
}

QList<CustomerNameRow> ShipmentSummary::LoadCustomers() {
    data::OpenConnection();
    const data::ProcResult r = data::CallProcedurePositional(QStringLiteral("proc_SelectCustomerNames"), {},
                                                             data::MainConnection());
    QList<CustomerNameRow> rows;
    for (int i = 0; i < r.rows.count(); ++i) {
        const auto v = [&](const char* name) { return r.rows.valueAt(i, r.rows.fieldIndex(QLatin1String(name))).toString(); };
        rows.append({v("Name"), v("CustomerID"), v("Division"), v("Department")});
    }
    return rows;
}

void ShipmentSummary::activated() {
    if (customersFilled_) return;
    customersFilled_ = true;
    cboCustomers_->addItem(kAll);
    try {
        tdCustomers_ = LoadCustomers();
    } catch (const data::DbError& e) {
        ui::msg(common::reports::processingErrorMessage(e.number(), e.description()));
    }
    for (const CustomerNameRow& c : tdCustomers_) cboCustomers_->addItem(c.Name);
    cboCustomers_->setCurrentIndex(0);
}

std::optional<common::reports::Refusal> ShipmentSummary::check() {
    if (txtStartDate_->value().isNull() || txtEndDate_->value().isNull()) return common::reports::Refusal{common::reports::kInvalidDatesMessage, nullptr};
    const QDate start = txtStartDate_->value().toDate(), end = txtEndDate_->value().toDate();
    criteria_.clear();
    const QString customer = cboCustomers_->currentText();
    if (customer == kAll) {
        criteria_ << kAnyValue << kAnyValue << kAnyValue;
    } else {
        const CustomerNameRow* found = nullptr;
        for (const CustomerNameRow& c : tdCustomers_)
            if (c.Name == customer) {
                found = &c;
                break;
            }
        if (!found) throw report::ReportError(QStringLiteral("The customer \"%1\" was not found.").arg(customer));
        criteria_ << found->CustomerID << found->Division << found->Department;
    }
    criteria_ << start << end << referencePattern(txtReferenceNum_->text(), optBegins_->isChecked(), optContains_->isChecked());
    criteria_ << (cboShipper_->currentText() == kAll ? kAnyValue : cboShipper_->currentText());
    if (start > end) return common::reports::Refusal{common::reports::kDateOrderMessage, nullptr};
    return std::nullopt;
}

QVariantList ShipmentSummary::parameters(common::reports::Destination destination) {
    return QVariantList{destination != common::reports::Destination::File} << criteria_;
}

namespace {
const ui::WindowRegistration shipmentSummaryRegistration({QStringLiteral("ShipmentSummary"), ui::WindowKind::Dialog,
                                                          [] { return static_cast<QWidget*>(new ShipmentSummary); }, QString()});
}

}  // namespace reports::orders
