#include "stock/levels/ComponentReceipt.h"

#include "common/Session.h"
#include "common/UnknownSave.h"
#include "database/CostLayers.h"
#include "database/OnHand.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataList.h"
#include "platform/controls/FieldText.h"
#include "platform/controls/WorkField.h"
#include "platform/data/Connection.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/data/Transaction.h"
#include "platform/trace/Trace.h"
#include "platform/types/Money.h"
#include "platform/types/MoneyValue.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/WindowRegistry.h"
#include "stock/levels/AnalysisWidgets.h"
#include "stock/levels/SharedInventory.h"

#include <QDateTime>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace stock::levels {
namespace {

const QString kReceiptSource = QStringLiteral("ComponentReceipt");

}  // namespace

const CustomerKey& componentPurchaseKey() {
    static const CustomerKey key(QStringLiteral("128"), QStringLiteral("Tolvane"), QStringLiteral("Supplies"));
    return key;
}

std::optional<QString> saveComponentReceipt(const ComponentReceiptEntry& e, bool* lineChanged) {
    if (lineChanged) *lineChanged = false;
    if (e.purchaseId <= 0 || e.seqNo <= 0 || !e.shown) return kPickComponentLine;
    // The quantity as the number reader takes it ("1,500" is 1500); refused or below 1, it is refused.
    const controls::TypedNumber typed = controls::readTypedNumber(e.quantity, data::ColType::Int32);
    if (typed.refused() || typed.value.isNull() || typed.value.toLongLong() < 1) return kPositiveQuantity;
    const int qty = int(typed.value.toLongLong());

    data::Connection& c = data::MainConnection();
    data::Transaction tx(c);
    // The line read locked: the receipt is decided, and its layer made, on what is stored,
    // never on what the window read before another user re-costed, changed or closed it.
    const std::optional<StoredPurchaseLine> line = lockPurchaseLine(c, e.purchaseId, e.seqNo);
    if (std::optional<QString> changed = purchaseLineChange(line, e.seqNo, componentPurchaseKey(), e.componentId, *e.shown)) {
        tx.commit();  // nothing written: a caller's transaction goes on
        if (lineChanged) *lineChanged = true;
        return changed;
    }
    ReceivePurchaseLine(e.purchaseId, e.seqNo, qty, e.userId);
    const QDateTime now = QDateTime::currentDateTime();
    if (database::keepsLayers(c, e.key)) {
        database::NewLayer layer;
        layer.qty = qty;
        layer.cost = line->cost;
        layer.sell = line->sell;
        layer.refId = e.purchaseId;
        layer.seqNo = e.seqNo;
        layer.userId = e.userId;
        layer.reasonCode = QStringLiteral("REC");
        layer.valDate = now;
        layer.owned = line->owned;
        const int valId = database::insertLayer(c, database::componentLayers(), e.key, e.componentId.trimmed(), layer);
        database::insertLayerHistory(
            c, database::componentLayers(),
            {e.userId, now, qty, line->cost, line->sell, QStringLiteral("REC"), valId, e.purchaseId, e.seqNo, line->owned});
    }
    // The quantity before, from the write itself (a receipt on another workstation at the
    // same moment is counted in it).
    const int before = database::adjustOnHand(c, e.key, e.componentId, qty, QStringLiteral("C")) - qty;
    InsertAdjustments(e.key, now.date(), now.time().toString(QStringLiteral("HH:mm:ss")), e.userId, qty, e.componentId.trimmed(),
                      QStringLiteral("C"), QString(), database::kOnHandLocation, QStringLiteral("REC"), QString(), before, 0);
    c.exec(QStringLiteral("UPDATE \"Component Definition\" SET \"LastAdjustment\" = ? WHERE ") + CustomerKey::where() +
               QStringLiteral(" AND \"ComponentId\" = ?"),
           QVariantList{now.date()} + e.key.values() + QVariantList{e.componentId.trimmed()});
    tx.commit();
    return std::nullopt;
}

ComponentReceipt::ComponentReceipt(QWidget* parent) : QDialog(parent), customer_(Session::instance().currentCustomer()) {
    setObjectName(kComponentReceipt);
    setWindowTitle(QStringLiteral("Component Receipt"));
    resize(520, 200);

    txtComponentId = new QLineEdit(this);
    txtComponentId->setObjectName(QStringLiteral("txtComponentId"));
    txtComponentId->setReadOnly(true);
    tdPO = new controls::DataControl(this);
    tdPO->setObjectName(QStringLiteral("tdPO"));
    tdPO->hide();
    tdPurchaseDetail = new controls::DataControl(this);
    tdPurchaseDetail->setObjectName(QStringLiteral("tdPurchaseDetail"));
    tdPurchaseDetail->hide();
    cboPO = new controls::DataCombo(this);
    cboPO->setObjectName(QStringLiteral("cboPO"));
    cboPO->setRowSource(tdPO, QStringLiteral("PurchaseOrder"), QStringLiteral("PurchaseID"));
    cboLine = new controls::DataCombo(this);
    cboLine->setObjectName(QStringLiteral("cboLine"));
    cboLine->setRowSource(tdPurchaseDetail, QStringLiteral("LineText"), QStringLiteral("seqno"));
    txtQty = new QLineEdit(this);
    txtQty->setObjectName(QStringLiteral("txtQty"));
    cmdSave = namedButton(QStringLiteral("cmdSave"), QStringLiteral("&Save"), this);
    cmdCancel = namedButton(QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"), this);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Component ID:"), txtComponentId);
    form->addRow(QStringLiteral("Purchase Order:"), cboPO);
    form->addRow(QStringLiteral("PO Line:"), cboLine);
    form->addRow(QStringLiteral("Quantity:"), txtQty);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(tdPO);
    layout->addWidget(tdPurchaseDetail);
    layout->addLayout(buttons);

    connect(cboPO, &QComboBox::activated, this, [this] {
        trace::guard(kReceiptSource, QStringLiteral("Sub cboPO_Click"), [this] { fillLines(); });
    });
    connect(cmdSave, &QPushButton::clicked, this, [this] {
        trace::guard(kReceiptSource, QStringLiteral("Sub cmdSave_Click"), [this] { cmdSave_Click(); });
    });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    trace::guard(kReceiptSource, QStringLiteral("Sub Form_Load"), [this] {
        const QString component = Session::instance().stock().CurrentComponentId.trimmed();
        txtComponentId->setText(component);
        tdPO->setRecordset(SelectOpenPurchaseOrdersByProdID(componentPurchaseKey(), component));
        cboPO->setCurrentIndex(-1);
    });
}

void ComponentReceipt::fillLines() {
    const int purchaseId = cboPO->boundText().toInt();
    data::Recordset lines =
        SelectOpenPurchaseDetailsByProdID(componentPurchaseKey(), txtComponentId->text(), purchaseId);
    // Each line keeps the terms it was read with, so that the receipt is refused when they
    // changed before it is saved.
    QList<data::FieldInfo> fields{controls::workField(QStringLiteral("seqno"), data::ColType::Int32),
                                  controls::workField(QStringLiteral("LineText"), data::ColType::Text, 120),
                                  controls::workField(QStringLiteral("OrderQty"), data::ColType::Int64),
                                  controls::workField(QStringLiteral("vkCost"), data::ColType::Money),
                                  controls::workField(QStringLiteral("vkSell"), data::ColType::Money),
                                  controls::workField(QStringLiteral("vkOwned"), data::ColType::Int32)};
    QList<QVariantList> rows;
    for (lines.moveFirst(); !lines.eof(); lines.moveNext()) {
        const QVariant ordered = lines.value(QStringLiteral("OrderQty"));
        rows << QVariantList{lines.value(QStringLiteral("seqno")),
                             QStringLiteral("%1: ordered %2, received %3")
                                 .arg(lines.value(QStringLiteral("seqno")).toInt())
                                 .arg(ordered.toInt())
                                 .arg(lines.value(QStringLiteral("RecQty")).toInt()),
                             ordered.toLongLong(),
                             QVariant::fromValue(moneyOfValue(lines.value(QStringLiteral("vkCost")))),
                             QVariant::fromValue(moneyOfValue(lines.value(QStringLiteral("vkSell")))),
                             lines.value(QStringLiteral("vkOwned")).toInt()};
    }
    tdPurchaseDetail->setRowArray(fields, rows);
    cboLine->setCurrentIndex(rows.size() == 1 ? 0 : -1);
}

std::optional<ShownPurchaseLine> ComponentReceipt::shownLine(int seqNo) {
    if (seqNo <= 0 ||
        !tdPurchaseDetail->find([seqNo](const data::Recordset& r) { return r.value(QStringLiteral("seqno")).toInt() == seqNo; }, true))
        return std::nullopt;
    ShownPurchaseLine shown;
    shown.orderQty = tdPurchaseDetail->value(QStringLiteral("OrderQty")).toLongLong();
    shown.cost = moneyOfValue(tdPurchaseDetail->value(QStringLiteral("vkCost")));
    shown.sell = moneyOfValue(tdPurchaseDetail->value(QStringLiteral("vkSell")));
    shown.owned = tdPurchaseDetail->value(QStringLiteral("vkOwned")).toInt() != 0;
    return shown;
}

void ComponentReceipt::cmdSave_Click() {
    ui::BusyCursor busy;
    ComponentReceiptEntry e;
    e.key = customer_;
    e.userId = Session::instance().currentUserId();
    e.componentId = txtComponentId->text();
    e.purchaseId = cboPO->currentIndex() < 0 ? 0 : cboPO->boundText().toInt();
    e.seqNo = cboLine->currentIndex() < 0 ? 0 : cboLine->boundText().toInt();
    e.quantity = txtQty->text();
    e.shown = shownLine(e.seqNo);
    std::optional<QString> refused;
    bool lineChanged = false;
    try {
        refused = saveComponentReceipt(e, &lineChanged);
    } catch (const data::DbError& error) {
        // Perhaps saved: the window closes, so that the receipt is checked before it is keyed again.
        if (CloseOnUnknownCommit(error, this)) return;
        refused = QStringLiteral("No Changes Saved") + QStringLiteral("\r\n\r\n") + error.description();
    }
    if (refused) {
        ui::NormalCursor normal;
        ui::msg(*refused, ui::MessageIcon::Warning);
        if (lineChanged) {
            // The order's open lines as they are stored now, standing on the line the user
            // had picked while it is still open, and on none otherwise.
            fillLines();
            if (shownLine(e.seqNo)) cboLine->setBoundText(e.seqNo);
            else cboLine->setCurrentIndex(-1);  // never another line than the one picked
        }
        return;
    }
    accept();
}

namespace {
const ui::WindowRegistration componentReceiptRegistration({kComponentReceipt, ui::WindowKind::Dialog,
                                                           [] { return new ComponentReceipt; }, QStringLiteral("Inventory")});
}  // namespace

}  // namespace stock::levels
