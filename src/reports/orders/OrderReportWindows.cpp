#include "reports/orders/OrderReportWindows.h"

#include "platform/controls/BoundInputs.h"
#include "platform/ui/WindowRegistry.h"
#include "reports/orders/CodeList.h"

#include <QDate>
#include <QDateTime>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTime>
#include <QVBoxLayout>

namespace reports::orders {

namespace {

CodeList* framedList(QVBoxLayout* into, QWidget* parent, const char* frame, const char* frameCaption, const char* list) {
    auto* box = new QGroupBox(QString::fromLatin1(frameCaption), parent);
    box->setObjectName(QString::fromLatin1(frame));
    auto* l = new QVBoxLayout(box);
    auto* codes = new CodeList(true, box);
    codes->setObjectName(QString::fromLatin1(list));
    l->addWidget(codes);
    into->addWidget(box);
    return codes;
}

controls::DateInput* dateBox(QWidget* parent, const char* name) {
    auto* d = new controls::DateInput(parent);
    d->setObjectName(QString::fromLatin1(name));
    return d;
}

QVariantList keyParameters(const CustomerKey& k) { return {k.paddedId(), k.paddedDivision(), k.paddedDepartment()}; }

common::reports::ReportWindowOptions family(const char* file, const char* caption, const char* label) {
    common::reports::ReportWindowOptions o;
    o.reportFile = QString::fromLatin1(file);
    o.caption = QString::fromLatin1(caption);
    o.label = QString::fromLatin1(label);
    return o;
}

}  // namespace

OrderStatusReport::OrderStatusReport(QWidget* parent)
    : common::reports::ReportWindow(QStringLiteral("OrderStatusReport"),
                   family("OrderStatusReport.rpt", "Order Status Report", "Order Status"), parent) {
    auto* form = new QFormLayout;
    txtBeginDate_ = dateBox(this, "txtBeginDate");
    txtEndDate_ = dateBox(this, "txtEndDate");
    txtProductIdentifier_ = new QLineEdit(this);
    txtProductIdentifier_->setObjectName(QStringLiteral("txtProductIdentifier"));
    form->addRow(QStringLiteral("Start Date:"), txtBeginDate_);
    form->addRow(QStringLiteral("End Date:"), txtEndDate_);
    form->addRow(QStringLiteral("Part #: (optional)"), txtProductIdentifier_);
    criteriaArea()->addLayout(form);
    auto* lists = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    lstOrderTypes_ = framedList(left, this, "fraOrderTypes", "Order Types", "lstOrderTypes");
    lstStatuses_ = framedList(right, this, "fraOrderStatuses", "Order Status Codes", "lstStatuses");
    lists->addLayout(left);
    lists->addLayout(right);
    criteriaArea()->addLayout(lists);
    fillLists();
    activated();
}

void OrderStatusReport::fillLists() {
    lstOrderTypes_->setRows(orderTypeRows(customer(), false));
    lstStatuses_->setRows(statusStageRows(customer()));
}

void OrderStatusReport::activated() {
    txtBeginDate_->setValue(QDate::currentDate().addDays(-30));
    txtEndDate_->setValue(QDate::currentDate());
}

QVariantList OrderStatusReport::parameters(common::reports::Destination) {
    QVariantList p = keyParameters(customer());
    p << lstOrderTypes_->selectedCodes().join(QStringLiteral(", "));
    // The report reads the whole first and last day of the range from these.
    const QVariant start = txtBeginDate_->value(), end = txtEndDate_->value();
    p << (start.isNull() ? QVariant() : QVariant(QDateTime(start.toDate(), QTime(0, 0, 1))));
    p << (end.isNull() ? QVariant() : QVariant(QDateTime(end.toDate(), QTime(23, 59, 59))));
    p << txtProductIdentifier_->text().trimmed();
    p << lstStatuses_->selectedCodes().join(QStringLiteral(", "));
    return p;
}

OpenOrderReport::OpenOrderReport(QWidget* parent)
    : common::reports::ReportWindow(QStringLiteral("OpenOrderReport"), family("OpenOrderReport.rpt", "Open Order Report", "Open Order"),
                   parent) {
    lstOrderTypes_ = framedList(criteriaArea(), this, "fraOrderTypes", "Order Types", "lstOrderTypes");
    fillLists();
}

void OpenOrderReport::fillLists() { lstOrderTypes_->setRows(orderTypeRows(customer(), false)); }

QVariantList OpenOrderReport::parameters(common::reports::Destination) {
    return keyParameters(customer()) << lstOrderTypes_->selectedCodes().join(QStringLiteral(", "));
}

OpenPrintOrderReport::OpenPrintOrderReport(QWidget* parent)
    : common::reports::ReportWindow(QStringLiteral("OpenPrintOrderReport"),
                   family("PrintOrderStatus.rpt", "Open Print / Reprint Report", "Print Order Status"), parent) {}

QVariantList OpenPrintOrderReport::parameters(common::reports::Destination) { return keyParameters(customer()); }

frmOrderVolume::frmOrderVolume(QWidget* parent)
    : common::reports::ReportWindow(QStringLiteral("frmOrderVolume"), [] {
          common::reports::ReportWindowOptions o = family("OrderVolumeReport.rpt", "Order Volume", "Order Volume");
          o.browseFollowsFile = true;
          o.closesAfterExport = true;
          return o;
      }(), parent) {
    auto* row = new QHBoxLayout;
    txtStartDate_ = dateBox(this, "txtStartDate");
    txtEndDate_ = dateBox(this, "txtEndDate");
    row->addWidget(new QLabel(QStringLiteral("Date range:"), this));
    row->addWidget(txtStartDate_);
    row->addWidget(new QLabel(QStringLiteral("To"), this));
    row->addWidget(txtEndDate_);
    criteriaArea()->addLayout(row);
}

std::optional<common::reports::Refusal> frmOrderVolume::check() { return common::reports::checkDateRange(txtStartDate_, txtEndDate_); }

QVariantList frmOrderVolume::parameters(common::reports::Destination) {
    return {txtStartDate_->value().toDate().toString(QStringLiteral("MM/dd/yyyy")),
            txtEndDate_->value().toDate().toString(QStringLiteral("MM/dd/yyyy"))};
}

namespace {

template <typename W>
ui::WindowInfo reportWindow(const char* name) {
    return {QString::fromLatin1(name), ui::WindowKind::Dialog, [] { return static_cast<QWidget*>(new W); }, QString()};
}

const ui::WindowRegistration orderStatusRegistration(reportWindow<OrderStatusReport>("OrderStatusReport"));
const ui::WindowRegistration openOrderRegistration(reportWindow<OpenOrderReport>("OpenOrderReport"));
const ui::WindowRegistration openPrintOrderRegistration(reportWindow<OpenPrintOrderReport>("OpenPrintOrderReport"));
const ui::WindowRegistration orderVolumeRegistration(reportWindow<frmOrderVolume>("frmOrderVolume"));

}  // namespace

}  // namespace reports::orders
