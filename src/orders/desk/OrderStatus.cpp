#include "orders/desk/OrderStatus.h"

#include "common/Session.h"
#include "orders/documents/DocumentJobs.h"
#include "platform/report/Report.h"
#include "platform/report/ReportViewer.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/WindowRegistry.h"

#include <QVBoxLayout>

namespace orders::desk {

namespace {

const QString kOrderStatusWindow = QStringLiteral("OrderStatus");

// A report that cannot run has been reported; no window stays open for it.
const ui::WindowRegistration orderStatusRegistration({kOrderStatusWindow, ui::WindowKind::Dialog,
                                                      []() -> QWidget* {
                                                          auto* window = new OrderStatus;
                                                          if (window->loaded()) return window;
                                                          delete window;
                                                          return nullptr;
                                                      },
                                                      QString()});

}  // namespace

OrderStatus::OrderStatus(QWidget* parent) : QDialog(parent) {
    setObjectName(kOrderStatusWindow);
    setWindowTitle(QStringLiteral("Order Status Report"));
    crViewer_ = new report::ReportViewer(this);
    crViewer_->setObjectName(QStringLiteral("crViewer"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(crViewer_);
    resize(900, 700);
    connect(crViewer_, &report::ReportViewer::printButtonClicked, this,
            [this](bool* useDefault) { crViewer_PrintButtonClicked(useDefault); });
    documents::documentHandler([this] { Form_Load(); });
}

// The report of the desk's order under its own customer: the key blank-padded as held, the
// order number as a whole number.
void OrderStatus::Form_Load() {
    ui::BusyCursor busy;
    const OrderRef order = Session::instance().currentOrder().ref();
    const CustomerKey& key = order.customer;
    const report::Report report =
        documents::openDocument(QStringLiteral("OrderStatus.rpt"), {key.paddedId(), key.paddedDivision(), key.paddedDepartment(),
                                                         order.orderId});
    crViewer_->setReport(report);
    setWindowState(windowState() | Qt::WindowMaximized);
    loaded_ = true;
}

// The window prints the report itself: printer, copies and pages are asked first.
void OrderStatus::crViewer_PrintButtonClicked(bool* useDefault) {
    *useDefault = false;
    documents::documentHandler([this] { crViewer_->report().printWithDialog(); });
}

}  // namespace orders::desk
