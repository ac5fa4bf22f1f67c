#include "stock/movements/AdjustmentsUpdate.h"

#include "common/AfterSave.h"
#include "common/UnknownSave.h"
#include "common/Session.h"
#include "database/OnHand.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataList.h"
#include "platform/controls/WindowHelpers.h"
#include "platform/controls/WorkField.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/trace/Trace.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/WindowRegistry.h"
#include "stock/levels/InventoryHandOver.h"
#include "stock/movements/MovementWidgets.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace stock::movements {
namespace {

const QString kLegacySource = QStringLiteral("Vk210102");

data::Recordset legacyRows(const QString& sql, const QVariantList& values) {
    return data::MainConnection().select(sql, values, QString(), true);
}

controls::DataCombo* legacyPicker(const QString& name, controls::DataControl* rows, const QString& shown, const QString& bound,
                                  QWidget* parent) {
    auto* c = new controls::DataCombo(parent);
    c->setObjectName(name);
    c->setRowSource(rows, shown, bound);
    return c;
}

// Text is stored as typed: leaving a box turns a double quote into a backquote only.
void cleanText(QLineEdit* box) {
    if (box->text().contains(QLatin1Char('"'))) box->setText(box->text().replace(QLatin1Char('"'), QLatin1Char('`')));
}

QWidget* openerWindow(bool component) {
    return ui::WindowRegistry::find(component ? QStringLiteral("ComponentInventory") : QStringLiteral("ProductInventory"));
}

}  // namespace

AdjustmentsUpdate::AdjustmentsUpdate(QWidget* parent) : QDialog(parent), customer_(Session::instance().currentCustomer()) {
    setObjectName(kAdjustmentsUpdate);
    mode_ = stock::levels::inventoryHandOver().AdjustmentEditMode;

    TData1 = hiddenData(QStringLiteral("TData1"), this);
    TData1->setWorkingLayout({controls::workField(QStringLiteral("CustomerId"), data::ColType::Text, 7),
                              controls::workField(QStringLiteral("Division"), data::ColType::Text, 10),
                              controls::workField(QStringLiteral("Department"), data::ColType::Text, 10),
                              controls::workField(QStringLiteral("AdjDate"), data::ColType::Date),
                              controls::workField(QStringLiteral("AdjTime"), data::ColType::Text, 11),
                              controls::workField(QStringLiteral("UserId"), data::ColType::Text, 5),
                              controls::workField(QStringLiteral("Qty"), data::ColType::Int32),
                              controls::workField(QStringLiteral("ReasonCode"), data::ColType::Text, 6),
                              controls::workField(QStringLiteral("Comment"), data::ColType::Text, 40),
                              controls::workField(QStringLiteral("PubId"), data::ColType::Text, 40),
                              controls::workField(QStringLiteral("Type"), data::ColType::Text, 1),
                              controls::workField(QStringLiteral("Stockroom"), data::ColType::Text, 4),
                              controls::workField(QStringLiteral("LocInStockroom"), data::ColType::Text, 25)},
                             1);
    TData2 = hiddenData(QStringLiteral("TData2"), this);
    TData3 = hiddenData(QStringLiteral("TData3"), this);
    TData4 = hiddenData(QStringLiteral("TData4"), this);

    txtPubId = namedLine(QStringLiteral("txtPubId"), this, false);
    cboStockroom = legacyPicker(QStringLiteral("cboStockroom"), TData4, QStringLiteral("Description"), QStringLiteral("Code"), this);
    cboLocation = legacyPicker(QStringLiteral("cboLocation"), TData3, QStringLiteral("Location"), QStringLiteral("Location"), this);
    cboReason = legacyPicker(QStringLiteral("cboReason"), TData2, QStringLiteral("Description"), QStringLiteral("Code"), this);
    txtQty = namedLine(QStringLiteral("txtQty"), this, false);
    txtQty->setValidator(controls::wholeNumberKeys(txtQty, 5, true));
    txtDesc = namedLine(QStringLiteral("txtDesc"), this, false);
    txtDesc->setMaxLength(40);
    cmd = new QPushButton(QStringLiteral("Save"), this);
    cmd->setObjectName(QStringLiteral("cmd"));
    cmd->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Product ID:"), txtPubId);
    form->addRow(QStringLiteral("Stockroom:"), cboStockroom);
    form->addRow(QStringLiteral("Location:"), cboLocation);
    form->addRow(QStringLiteral("Reason Code:"), cboReason);
    form->addRow(QStringLiteral("Quantity:"), txtQty);
    form->addRow(QStringLiteral("Comment:"), txtDesc);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmd);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    for (auto* dc : {TData1, TData2, TData3, TData4}) layout->addWidget(dc);
    resize(460, 250);

    connect(txtPubId, &QLineEdit::editingFinished, this, [this] { cleanText(txtPubId); });
    connect(txtDesc, &QLineEdit::editingFinished, this, [this] { cleanText(txtDesc); });
    connect(cboStockroom, &QComboBox::activated, this, [this] {
        trace::guard(kLegacySource, QStringLiteral("Sub TData1_FieldChangeComplete"), [this] {
            fillLocations();
            cboLocation->setCurrentIndex(-1);
        });
    });
    connect(cmd, &QPushButton::clicked, this, [this] { trace::guard(kLegacySource, QStringLiteral("Sub cmd_Click"), [this] { cmd_Click(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        trace::guard(kLegacySource, QStringLiteral("Sub cmdCancel_Click"), [this] { cmdCancel_Click(); });
    });

    trace::guard(kLegacySource, QStringLiteral("Sub Form_Load"), [this] { load(); });
}

controls::DataControl* AdjustmentsUpdate::listData() const {
    QWidget* opener = openerWindow(isComponentMode(mode_));
    return opener ? opener->findChild<controls::DataControl*>(isComponentMode(mode_) ? QStringLiteral("TDCLedger")
                                                                                     : QStringLiteral("TDCAdjustments"))
                  : nullptr;
}

controls::DataControl* AdjustmentsUpdate::itemData() const {
    QWidget* opener = openerWindow(isComponentMode(mode_));
    return opener ? opener->findChild<controls::DataControl*>(isComponentMode(mode_) ? QStringLiteral("TDCComponents")
                                                                                     : QStringLiteral("TDCProducts"))
                  : nullptr;
}

void AdjustmentsUpdate::load() {
    setWindowTitle(isAddMode(mode_) ? QStringLiteral("Adjustment") : QStringLiteral("Adjustment Update"));
    TData2->setRecordset(legacyRows(QStringLiteral("SELECT * FROM \"Reason Codes\" ORDER BY \"Description\", \"Code\""), {}));
    TData4->setRecordset(legacyRows(QStringLiteral("SELECT * FROM \"Stockrooms\" WHERE ") + CustomerKey::where() + QStringLiteral(" ORDER BY \"Code\""),
                                    customer_.values()));
    const bool editing = mode_ == QLatin1String("E") || mode_ == QLatin1String("CE");
    if (editing) {
        controls::DataControl* list = listData();
        if (!list || list->rowCount() <= 0 || list->position() < 0) throw std::runtime_error("The list has no current adjustment.");
        LoadedLedgerRow row;
        row.autoId = list->value(QStringLiteral("AutoId")).toLongLong();
        row.qty = list->value(QStringLiteral("Qty")).toInt();
        row.stockroom = list->value(QStringLiteral("Stockroom")).toString().trimmed();
        row.location = list->value(QStringLiteral("LocInStockroom")).toString().trimmed();
        loaded_ = row;
        for (const char* f : {"CustomerId", "Division", "Department", "AdjDate", "AdjTime", "UserId", "Qty", "ReasonCode", "Comment",
                              "PubId", "Type", "Stockroom", "LocInStockroom"}) {
            const QString field = QString::fromLatin1(f);
            const QVariant v = list->value(field);
            TData1->setValue(field, v.typeId() == QMetaType::QString ? QVariant(v.toString().trimmed()) : v);
        }
        txtPubId->setText(TData1->value(QStringLiteral("PubId")).toString());
        cboStockroom->setBoundText(row.stockroom);
        txtQty->setText(QString::number(row.qty));
        txtDesc->setText(TData1->value(QStringLiteral("Comment")).toString());
        cboReason->setBoundText(TData1->value(QStringLiteral("ReasonCode")).toString());
    } else {
        cboStockroom->setCurrentIndex(-1);
        cboReason->setCurrentIndex(-1);
    }
    fillLocations();
    if (editing) cboLocation->setBoundText(loaded_->location);
    else cboLocation->setCurrentIndex(-1);
}

void AdjustmentsUpdate::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    trace::guard(kLegacySource, QStringLiteral("Sub Form_Activate"), [this] { activate(); });
}

void AdjustmentsUpdate::activate() {
    if (!isAddMode(mode_)) return;
    controls::DataControl* item = itemData();
    if (!item || item->rowCount() <= 0) throw std::runtime_error("The stock analysis window has no current item.");
    const QString id = item->value(isComponentMode(mode_) ? QStringLiteral("ComponentId") : QStringLiteral("ProductIdentifier"))
                           .toString()
                           .trimmed();
    TData1->setValue(QStringLiteral("PubId"), id);
    txtPubId->setText(id);
}

// Before a stockroom is picked the list holds the customer's on-hand inventory location;
// afterwards the picked stockroom's inventory locations.
void AdjustmentsUpdate::fillLocations() {
    const QString stockroom = cboStockroom->currentIndex() < 0 ? QString() : cboStockroom->boundText().toString().trimmed();
    const QString base = QStringLiteral("SELECT * FROM \"Stockroom Detail\" WHERE ") + CustomerKey::where() + QStringLiteral(" AND \"Inventory\" = 1");
    TData3->setRecordset(stockroom.isEmpty()
                             ? legacyRows(base + QStringLiteral(" AND \"Location\" = ? ORDER BY \"Location\", \"Code\" LIMIT 1"),
                                          customer_.values() << database::kOnHandLocation)
                             : legacyRows(base + QStringLiteral(" AND \"Code\" = ? ORDER BY \"Location\""), customer_.values() << stockroom));
}

void AdjustmentsUpdate::cmd_Click() {
    ui::BusyCursor busy;
    cleanText(txtPubId);
    cleanText(txtDesc);
    Session& s = Session::instance();
    LegacyAdjustmentEntry e;
    e.mode = mode_;
    e.key = customer_;
    e.userId = s.currentUserId();
    e.itemId = isAddMode(mode_) ? txtPubId->text() : TData1->value(QStringLiteral("PubId")).toString();
    e.stockroom = cboStockroom->currentIndex() < 0 ? QString() : cboStockroom->boundText().toString();
    e.location = cboLocation->currentIndex() < 0 ? QString() : cboLocation->boundText().toString();
    e.reasonCode = cboReason->currentIndex() < 0 ? QString() : cboReason->boundText().toString();
    e.comment = txtDesc->text();
    e.quantity = txtQty->text();
    e.loaded = loaded_;
    LegacyOutcome out;
    try {
        out = postLegacyAdjustment(e);
    } catch (const data::DbError& error) {
        // Perhaps saved: the editor closes as on Cancel, so that the adjustment is never posted twice.
        if (!CloseOnUnknownCommit(error, this)) throw;
        stock::levels::inventoryHandOver().AdjustmentEditMode = QStringLiteral(".");
        return;
    }
    if (out.saved) {
        stock::levels::inventoryHandOver().AdjustmentEditCancelled = false;
        // Saved: the editor closes as after any save, even when the lists cannot be read again.
        AfterSave(QStringLiteral("The adjustment was saved, but the stock lists could not be read again."),
                  [&] { refreshOpener(out.autoId); });
        stock::levels::inventoryHandOver().AdjustmentEditMode = QStringLiteral(".");
    }
    // Refused because another user changed the row: the lists show it as it is stored now.
    if (out.reread) refreshOpener(out.autoId);
    if (!out.message.isEmpty()) {
        ui::NormalCursor normal;
        ui::msg(out.message, out.saved ? ui::MessageIcon::Warning : (out.closes ? ui::MessageIcon::Warning : ui::MessageIcon::None));
        if (QWidget* w = out.focus.isEmpty() ? nullptr : findChild<QWidget*>(out.focus)) w->setFocus();
    }
    if (out.closes) out.saved ? accept() : reject();
}

// The opener's lists show the saved row; the product list that opened the analysis stands
// on its product again.
void AdjustmentsUpdate::refreshOpener(qint64 autoId) {
    if (controls::DataControl* list = listData()) {
        RefreshRows(*list);
        list->find([autoId](const data::Recordset& r) { return r.value(QStringLiteral("AutoId")).toLongLong() == autoId; }, true);
    }
    if (controls::DataControl* item = itemData()) RefreshRows(*item);
    if (isComponentMode(mode_)) return;
    auto* products = qobject_cast<controls::DataControl*>(Session::instance().stock().ProductListData.data());
    if (!products || !products->isOpen()) return;
    const QString current = products->value(QStringLiteral("ProductIdentifier")).toString().trimmed();
    products->requery();
    products->find([&](const data::Recordset& r) {
        return r.value(QStringLiteral("ProductIdentifier")).toString().trimmed().compare(current, Qt::CaseInsensitive) == 0;
    }, true);
}

void AdjustmentsUpdate::cmdCancel_Click() {
    ui::BusyCursor busy;
    stock::levels::inventoryHandOver().AdjustmentEditMode = QStringLiteral(".");
    stock::levels::inventoryHandOver().AdjustmentEditCancelled = true;
    reject();
}

namespace {
const ui::WindowRegistration adjustmentsUpdateRegistration({kAdjustmentsUpdate, ui::WindowKind::Dialog,
                                                            [] { return new AdjustmentsUpdate; }, QString()});
}  // namespace

}  // namespace stock::movements
