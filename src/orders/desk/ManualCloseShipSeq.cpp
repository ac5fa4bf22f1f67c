// Manual close of one shipment from the order desk.

#include "orders/desk/ManualCloseShipSeq.h"

#include "common/Session.h"
#include "orders/desk/DeskControls.h"
#include "orders/desk/ShippingTransaction.h"
#include "platform/controls/FieldText.h"
#include "platform/data/DbError.h"
#include "platform/data/Procedures.h"
#include "platform/trace/Trace.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/WindowRegistry.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

namespace orders::desk {

namespace {

const QString kManualCloseShipSeqWindow = QStringLiteral("ManualCloseShipSeq");

}  // namespace

ManualCloseShipSeq::ManualCloseShipSeq(QWidget* parent) : QDialog(parent) {
    setObjectName(kManualCloseShipSeqWindow);
    setWindowTitle(QStringLiteral("Manual Close Order"));
    auto* grid = new QGridLayout(this);
    cboPackShipNum_ = new QComboBox(this);
    cboPackShipNum_->setObjectName(QStringLiteral("cboPackShipNum"));
    txtTotal_ = new QLineEdit(this);
    txtTotal_->setObjectName(QStringLiteral("txtTotal"));
    grid->addWidget(deskLabel(this, QStringLiteral("Label3"), QStringLiteral("Shipment Num:")), 0, 0);
    grid->addWidget(cboPackShipNum_, 0, 1);
    grid->addWidget(deskLabel(this, QStringLiteral("lblTotal"), QStringLiteral("Shipment Total:")), 1, 0);
    grid->addWidget(txtTotal_, 1, 1);
    auto* row = new QHBoxLayout;
    auto* close = deskButton(this, QStringLiteral("cmdClose"), QStringLiteral("Close"));
    auto* cancel = deskButton(this, QStringLiteral("cmdCancel"), QStringLiteral("Cancel"));
    row->addWidget(close);
    row->addWidget(cancel);
    grid->addLayout(row, 2, 0, 1, 2);
    connect(close, &QPushButton::clicked, this,
            [this] { trace::guard(kManualCloseShipSeqWindow, QStringLiteral("Sub cmdClose_Click"), [this] { cmdClose_Click(); }); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // datShipments: the open shipments of the desk's order, under the order's own customer
    // (read once here: another customer made current meanwhile changes nothing).
    order_ = Session::instance().currentOrder().ref();
    trace::guard(kManualCloseShipSeqWindow, QStringLiteral("Sub datShipments_WillOpenData"), [&] {
        const CustomerKey& key = order_.customer;
        datShipments_ = data::CallProcedure(QStringLiteral("proc_SelectOpenOrderShipments"),
                                            {{QStringLiteral("@pCustomerId"), key.customerId},
                                             {QStringLiteral("@pDivision"), key.division},
                                             {QStringLiteral("@pDepartment"), key.department},
                                             {QStringLiteral("@pOrderId"), order_.orderId}})
                            .rows;
    });
    for (int i = 0; i < datShipments_.count(); ++i)
        cboPackShipNum_->addItem(datShipments_.valueAt(i, datShipments_.fieldIndex(QStringLiteral("OrderNo"))).toString(),
                                 datShipments_.valueAt(i, datShipments_.fieldIndex(QStringLiteral("ShipSeqNo"))));
    cboPackShipNum_->setCurrentIndex(-1);
}

void ManualCloseShipSeq::cmdClose_Click() {
    ui::BusyCursor busy;
    const int chosen = cboPackShipNum_->currentIndex();
    if (chosen < 0 || chosen >= datShipments_.count()) {
        busy.release();
        ui::msg(QStringLiteral("Please select a valid shipment number."));
        return;
    }
    const controls::TypedNumber typed = controls::readTypedAmount(txtTotal_->text(), data::ColType::Money);
    const std::optional<Money> total =
        typed.refused() || typed.value.isNull() ? std::nullopt : std::optional<Money>(typed.value.value<Money>());
    if (!total || total->raw() < 0) {
        busy.release();
        ui::msg(QStringLiteral("Please enter the shipment total as a number of 0 or more."));
        txtTotal_->setFocus();
        return;
    }
    // The values come from the chosen shipment's own row.
    datShipments_.setPosition(chosen);
    ShippingTransaction t;
    t.scanCode = datShipments_.value(QStringLiteral("OrderNo")).toString();
    t.shipTo = shipToOf(datShipments_);
    t.total = *total;
    t.customer = order_.customer;
    t.orderId = datShipments_.value(QStringLiteral("OrderId")).toInt();
    hide();
    try {
        SendShippingTransaction(t);
    } catch (const data::DbError& e) {
        show();  // the user learns of the failure and may try again or cancel
        if (e.kind() != data::ErrorKind::DuplicateKey) throw;
        busy.release();
        ui::msg(kShipmentPendingMessage);
        return;
    }
    busy.release();
    ui::msg(QStringLiteral("Please wait at least 10 minutes for this order to close"));
    accept();
}

namespace {
const ui::WindowRegistration manualCloseShipSeq(
    {kManualCloseShipSeqWindow, ui::WindowKind::Dialog, [] { return new ManualCloseShipSeq; }, {}});
}  // namespace

}  // namespace orders::desk
