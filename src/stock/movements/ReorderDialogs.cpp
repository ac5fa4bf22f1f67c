#include "stock/movements/ReorderDialogs.h"

#include "common/Session.h"
#include "platform/controls/BoundInputs.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/RecordHandOver.h"
#include "platform/data/DbError.h"
#include "platform/trace/Trace.h"
#include "platform/types/MoneyValue.h"
#include "platform/types/Values.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/WindowRegistry.h"
#include "stock/movements/ReorderHandOver.h"
#include "stock/movements/ReorderRecords.h"
#include "stock/movements/ReorderReview.h"

#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace stock::movements {
namespace {

const QString kEditSource = QStringLiteral("Vk230101");
const QString kHistorySource = QStringLiteral("Vk230102");

QPushButton* dialogButton(const QString& name, const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

}  // namespace

ReOrderEdit::ReOrderEdit(controls::DataControl* source, QWidget* parent) : QDialog(parent), source_(source) {
    setObjectName(kReorderEdit);
    setWindowTitle(QStringLiteral("Edit Re-Order"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    TData1 = new controls::DataControl(this);
    TData1->setObjectName(QStringLiteral("TData1"));
    TData1->hide();
    TData1->setWorkingLayout(data::workingLayout(QStringLiteral("ReOrders"),
                                                 {QStringLiteral("CustomerId"), QStringLiteral("Division"), QStringLiteral("Department"),
                                                  QStringLiteral("PubId"), QStringLiteral("Qty"), QStringLiteral("Released"),
                                                  QStringLiteral("RelDate"), QStringLiteral("UserId"), QStringLiteral("Dollars")}),
                             1);
    txtQty = new controls::NumberInput(this);
    txtQty->setObjectName(QStringLiteral("txtQty"));
    txtQty->setDisplayFormat(QStringLiteral("####0;;0"));
    txtQty->setEditFormat(QStringLiteral("####0"));
    txtQty->setRange(-99999, 99999);
    txtQty->bind(TData1, QStringLiteral("Qty"));
    txtDoll = new controls::NumberInput(this);
    txtDoll->setObjectName(QStringLiteral("txtDoll"));
    txtDoll->setDisplayFormat(QStringLiteral("$###,###,###,##0.00;;$0.00"));
    txtDoll->setEditFormat(QStringLiteral("$###,###,###,##0.00"));
    // Unbound: the box's text is the amount Save stores, so it takes no more than the cents it shows.
    txtDoll->setNumberType(data::ColType::Money);
    txtDoll->setDecimals(2);
    chkRelease = new controls::CheckInput(this);
    chkRelease->setObjectName(QStringLiteral("chkRelease"));
    chkRelease->bind(TData1, QStringLiteral("Released"));
    cmdSave = dialogButton(QStringLiteral("cmdSave"), QStringLiteral("Save"), this);
    cmdCancel = dialogButton(QStringLiteral("cmdCancel"), QStringLiteral("Cancel"), this);

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Re-Order Qty:"), txtQty);
    form->addRow(QStringLiteral("Re-Order $:"), txtDoll);
    form->addRow(QStringLiteral("Release:"), chkRelease);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);
    layout->addWidget(TData1);
    resize(300, 150);

    connect(txtQty, &QLineEdit::textEdited, this, [this] { txtQty_Change(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] {
        trace::guard(kEditSource, QStringLiteral("Sub cmdSave_Click"), [this] { cmdSave_Click(); });
    });
    connect(cmdCancel, &QPushButton::clicked, this, &ReOrderEdit::cmdCancel_Click);

    controls::LoadEditRecord(source_, TData1);
}

void ReOrderEdit::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (activated_) return;
    activated_ = true;
    // Without the unit cost and the stored dollars the boxes would not show the record: the
    // editor closes and its Save writes nothing.
    if (!trace::guard(kEditSource, QStringLiteral("Sub Form_Activate"), [this] { Form_Activate(); })) {
        loadFailed_ = true;
        QMetaObject::invokeMethod(
            this, [this] { reject(); }, Qt::QueuedConnection);
    }
}

void ReOrderEdit::Form_Activate() {
    const Session& s = Session::instance();
    const std::optional<Money> cost = reorderUnitCost(s.currentCustomer(), NullToText(TData1->value(QStringLiteral("PubId"))));
    unitCost_ = cost.value_or(Money());
    txtDoll->setValue(QVariant::fromValue(moneyOfValue(source_->value(QStringLiteral("Dollars")))));
}

void ReOrderEdit::txtQty_Change() {
    const QVariant qty = txtQty->value();
    const std::int64_t n = IsNullValue(qty) || !qty.isValid() ? 0 : qty.toLongLong();
    txtDoll->setValue(QVariant::fromValue(unitCost_ * n));
}

void ReOrderEdit::cmdSave_Click() {
    if (loadFailed_) {
        ui::msg(QStringLiteral("The re-order could not be read completely, so nothing is saved. Please reopen it."));
        return;
    }
    ui::BusyCursor busy;
    // A box that refuses its text stops the save: it said why and holds the focus.
    std::optional<QVariant> qty;
    {
        ui::NormalCursor normal;
        qty = txtQty->checkedValue();
    }
    if (!qty) return;
    if (IsBlank(*qty) || qty->toLongLong() == 0) {
        {
            ui::NormalCursor normal;
            ui::msg(QStringLiteral("A Quantity is Required!"));
        }
        txtQty->setFocus();
        return;
    }
    std::optional<QVariant> dollars;
    {
        ui::NormalCursor normal;
        dollars = txtDoll->checkedValue();
    }
    if (!dollars) return;
    const bool release = chkRelease->checkValue() == 1;
    try {
        source_->setValue(QStringLiteral("RelDate"), release ? QVariant(QDate::currentDate()) : QVariant());
        source_->setValue(QStringLiteral("UserId"), release ? Session::instance().currentUserId().trimmed() : QString());
        source_->setValue(QStringLiteral("Released"), release ? -1 : 0);
        source_->setValue(QStringLiteral("Qty"), qty->toInt());
        source_->setValue(QStringLiteral("Dollars"), QVariant::fromValue(moneyOfValue(*dollars)));
        source_->update();
    } catch (const data::DbError& e) {
        source_->cancelUpdate();
        if (e.kind() != data::ErrorKind::Concurrency) throw;
        concurrencyFailed();
        return;
    } catch (...) {
        // The review's row keeps what the database holds; the window keeps what was entered.
        source_->cancelUpdate();
        throw;
    }
    accept();
}

// Another workstation saved the record since the review read it: the review reads its
// records again, so it shows what was saved there, and the user redoes the edit on that.
void ReOrderEdit::concurrencyFailed() {
    const int position = source_->position();
    {
        ui::NormalCursor normal;
        ui::msg(data::kConcurrencyMessage);
    }
    source_->requery();
    if (source_->rowCount() > 0) source_->setPosition(std::clamp(position, 0, source_->rowCount() - 1));
    reject();
}

void ReOrderEdit::cmdCancel_Click() {
    ui::BusyCursor busy;
    reject();
}

ReOrderHistory::ReOrderHistory(QWidget* parent) : QDialog(parent) {
    setObjectName(kReorderHistory);
    setWindowTitle(QStringLiteral("Re-Order History"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    TData1 = new controls::DataControl(this);
    TData1->setObjectName(QStringLiteral("TData1"));
    TData1->setNavigatorVisible(false);
    TData1->setRecordSource(QStringLiteral("SELECT * FROM \"ReOrders\" WHERE ") + CustomerKey::where() +
                            QStringLiteral(" AND \"PubId\" = ? ORDER BY \"RelDate\" DESC NULLS LAST, \"AutoId\" DESC"));
    TData1->declareParameters({QStringLiteral("pCUSTOMERID"), QStringLiteral("pDIVISION"), QStringLiteral("pDEPARTMENT"),
                               QStringLiteral("pPRODUCTID")});
    tgMain = new controls::DataGrid(this);
    tgMain->setObjectName(QStringLiteral("tgMain"));
    tgMain->setDataControl(TData1);
    tgMain->addColumns({{QStringLiteral("Qty"), QStringLiteral("Qty"), {}},
                        {QStringLiteral("Released Date"), QStringLiteral("RelDate"), QStringLiteral("MM/DD/YYYY")},
                        {QStringLiteral("UserId"), QStringLiteral("UserId"), {}},
                        {QStringLiteral("Dollars"), QStringLiteral("Dollars"), QStringLiteral("$#,##0.00")}});
    cmdExit = dialogButton(QStringLiteral("cmdExit"), QStringLiteral("Exit"), this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tgMain, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdExit);
    layout->addLayout(buttons);
    layout->addWidget(TData1);
    resize(460, 320);

    connect(TData1, &controls::DataControl::willOpenData, this, [this] {
        const CustomerKey key = Session::instance().currentCustomer();
        TData1->setParameter(QStringLiteral("pCUSTOMERID"), key.customerId);
        TData1->setParameter(QStringLiteral("pDIVISION"), key.division);
        TData1->setParameter(QStringLiteral("pDEPARTMENT"), key.department);
        TData1->setParameter(QStringLiteral("pPRODUCTID"), reorderHandOver().ReorderHistoryProductId);
    });
    connect(cmdExit, &QPushButton::clicked, this, [this] {
        ui::BusyCursor busy;
        accept();
    });
    trace::guard(kHistorySource, QStringLiteral("Sub TData1_OpenData"), [this] { TData1->refresh(); });
}

namespace {

// The editor works on the reorder record the open review shows.
QWidget* makeReorderEdit() {
    auto* review = qobject_cast<ReorderReview*>(ui::WindowRegistry::find(kReorderReview));
    if (!review || review->TDCReOrder->rowCount() == 0 || review->TDCReOrder->position() < 0) return nullptr;
    return new ReOrderEdit(review->TDCReOrder);
}

const ui::WindowRegistration reorderEditRegistration({kReorderEdit, ui::WindowKind::Dialog, makeReorderEdit, {}});
const ui::WindowRegistration reorderHistoryRegistration({kReorderHistory, ui::WindowKind::Dialog, [] { return new ReOrderHistory; }, {}});

}  // namespace

}  // namespace stock::movements
