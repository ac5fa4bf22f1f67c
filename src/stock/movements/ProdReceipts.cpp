#include "stock/movements/ProdReceipts.h"

#include "common/Session.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/DataList.h"
#include "platform/trace/Trace.h"
#include "platform/types/MoneyValue.h"
#include "platform/types/Values.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/WindowRegistry.h"
#include "stock/levels/SharedInventory.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace stock::movements {

ProdReceipts::ProdReceipts(QWidget* parent) : StockFrame(kReceiptWindow, QStringLiteral("Receiving Transaction"), parent) {
    tdPO = new controls::DataControl(this);
    tdPO->setObjectName(QStringLiteral("tdPO"));
    tdPO->hide();
    tdPurchaseDetail = new controls::DataControl(this);
    tdPurchaseDetail->setObjectName(QStringLiteral("tdPurchaseDetail"));
    tdPurchaseDetail->hide();
    lblPO = new QLabel(QStringLiteral("PO"), this);
    lblPO->setObjectName(QStringLiteral("lblPO"));
    cboPO = new controls::DataCombo(this);
    cboPO->setObjectName(QStringLiteral("cboPO"));
    cboPO->setRowSource(tdPO, QStringLiteral("PurchaseOrder"), QStringLiteral("PurchaseID"));
    cboPO->setToolTip(QStringLiteral("Purchase Order"));
    lblPurchaseDetail = new QLabel(QStringLiteral("Select PO line number to receive"), this);
    lblPurchaseDetail->setObjectName(QStringLiteral("lblPurchaseDetail"));
    tgPurchaseDetail = new controls::DataGrid(this);
    tgPurchaseDetail->setObjectName(QStringLiteral("tgPurchaseDetail"));
    tgPurchaseDetail->setDataControl(tdPurchaseDetail);
    tgPurchaseDetail->setAllowUpdate(false);
    for (const auto& [caption, field] : std::initializer_list<std::pair<const char*, const char*>>{{"Line", "seqno"},
                                                                                                   {"Product", "ProductIdentifier"},
                                                                                                   {"Description", "Description"},
                                                                                                   {"Ordered", "OrderQty"},
                                                                                                   {"Received", "RecQty"},
                                                                                                   {"Open", "OpenQty"},
                                                                                                   {"Cost", "vkCost"},
                                                                                                   {"Sell", "vkSell"}})
        tgPurchaseDetail->addColumn(QLatin1String(caption), QLatin1String(field));
    tgPurchaseDetail->addColumn(QStringLiteral("Owned"), QStringLiteral("vkOwned"), QStringLiteral("Yes/No"));
    fields()->addWidget(lblPO, 0, 0);
    fields()->addWidget(cboPO, 0, 1);
    fields()->addWidget(lblPurchaseDetail, 1, 0, 1, 2);
    fields()->addWidget(tgPurchaseDetail, 2, 0, 1, 2);
    fields()->addWidget(tdPO, 3, 0);
    fields()->addWidget(tdPurchaseDetail, 3, 1);
    resize(560, 420);

    connect(tdPO, &controls::DataControl::openData, this, [this] {
        Session& s = Session::instance();
        tdPO->setRecordset(stock::levels::SelectOpenPurchaseOrdersByProdID(customer_, s.stock().StockProductId));
    });
    connect(tdPurchaseDetail, &controls::DataControl::moveComplete, this, &ProdReceipts::enableQuantity);
    connect(cboPO, &QComboBox::activated, this, [this] {
        trace::guard(source(), QStringLiteral("Sub cboPO_Click"), [this] { pickOrder(); });
    });
}

// The quantity is there from the start; where a receipt goes against a purchase-order line,
// it takes a value once a line is chosen.
void ProdReceipts::enableQuantity() {
    const bool line = tdPurchaseDetail->isOpen() && tdPurchaseDetail->rowCount() > 0 && tdPurchaseDetail->position() >= 0;
    lblQuantity->setEnabled(!keepsLayers_ || line);
    txtQty->setEnabled(!keepsLayers_ || line);
}

void ProdReceipts::afterPickers() {
    keepsLayers_ = stock::levels::SelectCustomerProductValuation(customer_);
    for (QWidget* w : std::initializer_list<QWidget*>{lblPO, cboPO, lblPurchaseDetail, tgPurchaseDetail}) w->setVisible(keepsLayers_);
    if (keepsLayers_) {
        tdPO->refresh();
        cboPO->setCurrentIndex(-1);
    } else if (!sized_) {
        // Without the order's lines the form needs no more height than its fields.
        sized_ = true;
        resize(width(), minimumSizeHint().height());
    }
    enableQuantity();
}

// The open lines of the order picked; the list's current row stays on that order.
void ProdReceipts::pickOrder() {
    const int purchaseId = cboPO->boundText().toInt();
    tdPO->setPosition(cboPO->currentIndex());
    Session& s = Session::instance();
    tdPurchaseDetail->setRecordset(stock::levels::SelectOpenPurchaseDetailsByProdID(customer_, s.stock().StockProductId, purchaseId));
    if (tdPurchaseDetail->rowCount() > 0) tdPurchaseDetail->setPosition(0);
    enableQuantity();
}

void ProdReceipts::cmdSave_Click() {
    ui::BusyCursor busy;
    ReceiptEntry e;
    static_cast<MovementEntry&>(e) = movementEntry();
    if (e.quantity.isEmpty()) txtQty->setText(QStringLiteral("0"));
    const QString kind = trimBlanks(Session::instance().stock().StockMovementKind);
    if (!kind.isEmpty() && kind != QLatin1String(".")) e.reasonCode = kind;
    e.keepsLayers = keepsLayers_;
    if (keepsLayers_ && !IsBlank(cboPO->boundText()) && tdPurchaseDetail->isOpen() && tdPurchaseDetail->position() >= 0) {
        ReceiptLine line;
        line.purchaseId = cboPO->boundText().toInt();
        line.seqNo = tdPurchaseDetail->value(QStringLiteral("seqno")).toInt();
        line.cost = moneyOfValue(tdPurchaseDetail->value(QStringLiteral("vkCost"))).toDouble();
        line.sell = moneyOfValue(tdPurchaseDetail->value(QStringLiteral("vkSell"))).toDouble();
        line.owned = tdPurchaseDetail->value(QStringLiteral("vkOwned")).toInt() != 0;
        line.orderQty = tdPurchaseDetail->value(QStringLiteral("OrderQty")).toLongLong();
        e.line = line;
    }
    const Outcome outcome = saveReceipt(e);
    finish(outcome);
    if (outcome.reread) showLinesAgain(e.line ? e.line->seqNo : 0);
}

// The picked order's open lines as they are stored now, standing on the line the user had
// picked while it is still open.
void ProdReceipts::showLinesAgain(int seqNo) {
    pickOrder();
    tdPurchaseDetail->find([seqNo](const data::Recordset& r) { return r.value(QStringLiteral("seqno")).toInt() == seqNo; }, true);
    enableQuantity();
}

namespace {
const ui::WindowRegistration receiptRegistration({kReceiptWindow, ui::WindowKind::Dialog, [] { return new ProdReceipts; },
                                           QStringLiteral("Inventory")});
}  // namespace

}  // namespace stock::movements
