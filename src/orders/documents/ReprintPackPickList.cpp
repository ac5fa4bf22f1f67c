#include "orders/documents/ReprintPackPickList.h"

#include "common/Session.h"
#include "orders/documents/DocumentJobs.h"
#include "orders/documents/PackSlip.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataList.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/WindowRegistry.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace orders::documents {

ReprintPackPickList::ReprintPackPickList(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ReprintPackPickList"));
    setWindowTitle(QStringLiteral("Reprint Pack List"));
    datShipments_ = new controls::DataControl(this);
    datShipments_->setObjectName(QStringLiteral("datShipments"));
    datShipments_->hide();
    datShipments_->setProcedureSource(QStringLiteral("proc_SelectOrderShipments"));
    datShipments_->declareParameters(
        {QStringLiteral("pCustomerId"), QStringLiteral("pDivision"), QStringLiteral("pDepartment"), QStringLiteral("pOrderId")});
    auto* combo = new controls::DataCombo(this);
    combo->setObjectName(QStringLiteral("cboPackShipNum"));
    combo->setRowSource(datShipments_, QStringLiteral("OrderNo"), QStringLiteral("ShipSeqNo"));
    cboPackShipNum_ = combo;
    auto* print = new QPushButton(QStringLiteral("Print"), this);
    print->setObjectName(QStringLiteral("cmdPrint"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Shipment Num:"), this));
    row->addWidget(combo, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(print);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons);
    connect(datShipments_, &controls::DataControl::willOpenData, this, &ReprintPackPickList::datShipments_WillOpenData);
    connect(print, &QPushButton::clicked, this, [this] { documentHandler([this] { cmdPrint_Click(); }); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    documentHandler([this] { datShipments_->refresh(); });
    if (cboPackShipNum_->count() > 0) cboPackShipNum_->setCurrentIndex(0);
}

bool ReprintPackPickList::event(QEvent* e) {
    // Every activation selects the first shipment; an empty list stays as it is.
    if (e->type() == QEvent::WindowActivate && cboPackShipNum_->count() > 0 && cboPackShipNum_->currentIndex() < 0)
        cboPackShipNum_->setCurrentIndex(0);
    return QDialog::event(e);
}

void ReprintPackPickList::datShipments_WillOpenData() {
    const OrderRef order = Session::instance().currentOrder().ref();
    setCustomerKeyParameters(*datShipments_, order.customer);
    datShipments_->setParameter(QStringLiteral("pOrderId"), order.orderId);
}

void ReprintPackPickList::cmdPrint_Click() {
    ui::BusyCursor busy;
    bool ok = false;
    const QVariant chosen = static_cast<controls::DataCombo*>(cboPackShipNum_)->boundText();
    const qint32 shipSeqNo = cboPackShipNum_->currentIndex() >= 0 ? chosen.toString().trimmed().toInt(&ok) : 0;
    if (!ok) {
        ui::NormalCursor normal;
        ui::msg(QStringLiteral("Please select a valid shipment number."));
        return;
    }
    hide();
    const CurrentOrderHandOver& order = Session::instance().currentOrder();
    try {
        printPickListFor(order.ref(), shipSeqNo, order.CurrentOrderType, false, QString());
    } catch (...) {
        show();  // a list that could not be prepared leaves the window to try again or cancel
        throw;
    }
    accept();
}

namespace {
const ui::WindowRegistration reprintWindow({QStringLiteral("ReprintPackPickList"), ui::WindowKind::Dialog,
                                            [] { return new ReprintPackPickList; }, QString()});
}  // namespace

}  // namespace orders::documents
