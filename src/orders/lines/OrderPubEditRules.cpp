// The line editor's handlers inside the window: the product typed or picked, the status
// chosen, the price override, the modify and billed dates, the BOM tree and Cancel.

#include "orders/lines/OrderPubEdit.h"

#include "common/OrderStages.h"
#include "common/Session.h"
#include "common/Values.h"
#include "database/OnHand.h"
#include "orders/core/OrderWorkingSet.h"
#include "orders/core/LinePricing.h"
#include "orders/core/LineRules.h"
#include "orders/lines/PublicationLookup.h"
#include "platform/controls/BoundInputs.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/FieldText.h"
#include "platform/data/Connections.h"
#include "platform/types/CustomerKey.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/WindowRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <optional>

namespace orders::lines {

namespace {

QString statusText(const QVariant& code) {
    const QVariant text = data::MainConnection().scalar(
        QStringLiteral("SELECT \"Description\" FROM \"ProductStatus\" WHERE \"Code\" = ?"), {code.toInt()});
    return text.isValid() && !IsBlank(text) ? text.toString().trimmed() : QStringLiteral("Unknown");
}

}  // namespace

// The product lookup of the product box: the catalogue row's defaults for the line, its
// on-hand quantity and its distribution locations.
void OrderPubEdit::txtPubId_LostFocus() {
    const QString typed = txtPubId_->text().trimmed();
    if (typed.isEmpty() || typed == DistribLocProductId) return;
    const QString product = QString(txtPubId_->text()).replace(QLatin1Char('"'), QLatin1Char('`'));
    setCopy(QStringLiteral("PubId"), product);
    DistribLocProductId = product.trimmed().toUpper();
    const CustomerKey& key = set_->customer();
    data::Connection& c = data::MainConnection();
    const data::Recordset row = core::catalogueRow(c, key, product);
    if (!row.isEmpty()) {
        const int status = NullToZero(row.value(QStringLiteral("Status"))).toInt();
        const QString id = NullToText(row.value(QStringLiteral("ProductIdentifier")));
        if (addMode_ && status == 4) {
            ui::msg(productObsoleteMessage(id));
            return;
        }
        if (addMode_ && status > 0 && !ui::ask(productStatusQuestion(id, statusText(status)))) return;
        QString split = NullToText(row.value(QStringLiteral("SDType")));
        if (split.isEmpty()) split = QStringLiteral("D");
        auto money = [&row](const char* column) { return QVariant::fromValue(moneyOrZero(row.value(QLatin1String(column)))); };
        setCopy(QStringLiteral("SplitType"), split);
        setCopy(QStringLiteral("Description"), NullToText(row.value(QStringLiteral("Description"))));
        setCopy(QStringLiteral("PubRev"), NullToText(row.value(QStringLiteral("RevisionNumber"))));
        setCopy(QStringLiteral("BillType"), NullToText(row.value(QStringLiteral("BillType"))));
        setCopy(QStringLiteral("AutoAttach"), NullToZero(row.value(QStringLiteral("OverrideRollUp"))).toInt() != 0);
        setCopy(QStringLiteral("Price"), money("Price"));
        setCopy(QStringLiteral("RetailPrice"), money("RetailPrice"));
        setCopy(QStringLiteral("UnitPrice"), split == QLatin1String("D") ? money("Price") : money("CustCost"));
        setCopy(QStringLiteral("Cost"), money("RolledUpCost"));
        loadCombos();
        updatePriceBoxes();
    }
    if (const std::optional<qint64> onHand = database::onHandQty(c, key, product.trimmed())) setCopy(QStringLiteral("OHQty"), *onHand);
    FillDistributionLocations();
}

void OrderPubEdit::cmdLookup_Click() {
    ProductLookupHandOver& lookup = Session::instance().productLookup();
    lookup.LookupFromCaller = true;
    // Only a pick made in this opening is taken over.
    lookup.LookupCancelled = true;
    lookup.LookupStartText = txtPubId_->text();
    lookup.LookupOrderType = orderType();
    {
        ui::BusyCursor busy;
        cmdLookup_->setEnabled(false);
        PublicationLookup dialog(set_->customer(), this);
        busy.release();
        ui::ModalRunner::exec(&dialog);
        cmdLookup_->setEnabled(true);
    }
    if (!lookup.LookupCancelled) takeOverPick();
}

// The product picked in the search, taken once.
void OrderPubEdit::takeOverPick() {
    ProductLookupHandOver& lookup = Session::instance().productLookup();
    lookup.LookupCancelled = true;
    setCopy(QStringLiteral("PubId"), lookup.LookupProductId);
    setCopy(QStringLiteral("Description"), lookup.LookupProductDesc);
    const QString split = lookup.LookupProductSdType.trimmed();
    setCopy(QStringLiteral("SplitType"), split.isEmpty() ? QStringLiteral("D") : split);
    loadCombos();
    txtPubId_LostFocus();
}

// The tree editor on the line's own bill of materials, with the whole line's context. The
// tree editor changes the working line; the copy then takes its HasBOM and Price.
void OrderPubEdit::cmdBOM_Click() {
    if (addMode_ || workingRow_ < 0) return;
    // A sequence number the reader refuses opens nothing: the box says why.
    const std::optional<qlonglong> seq = controls::typedWholeNumber(txtSeqNo_->text());
    if (!seq) {
        txtSeqNo_->commitToField();
        txtSeqNo_->setFocus();
        return;
    }
    BomTreeHandOver& bom = Session::instance().bomTree();
    const qint32 orderId = set_->orderId();
    bom.BomOrderId = orderId == 0 ? -1 : orderId;
    bom.BomOrderCustomer = set_->customer();
    bom.BomOrderLineSeq = int(*seq);
    bom.BomOrderType = orderType();
    bom.BomProductId = txtPubId_->text();
    bom.BomProductRev = txtRev_->text();
    ui::BusyCursor busy;
    cmdBOM_->setEnabled(false);
    // A window the registry makes deletes itself when it closes.
    QPointer<QWidget> tree = ui::WindowRegistry::create(editor::kBomTreeWindow);
    if (auto* dialog = qobject_cast<QDialog*>(tree.data())) {
        if (auto* takes = dynamic_cast<editor::OrderWorkingSetDialog*>(dialog)) takes->takeWorkingSet(*set_, context_);
        busy.release();
        ui::ModalRunner::exec(dialog);
    }
    delete tree.data();
    cmdBOM_->setEnabled(true);
    data::Recordset& lines = set_->lines();
    lines.setPosition(workingRow_);
    if (!lines.bof() && !lines.eof()) {
        setCopy(QStringLiteral("HasBOM"), lines.value(QStringLiteral("HasBOM")));
        setCopy(QStringLiteral("Price"), lines.value(QStringLiteral("Price")));
    }
}

void OrderPubEdit::cmdCancel_Click() { reject(); }

void OrderPubEdit::reject() {
    Session::instance().productLookup().LookupFromCaller = false;
    Session::instance().orderEdit().OrderLineEditMode = QStringLiteral(".");
    QDialog::reject();
}

void OrderPubEdit::updatePriceBoxes() {
    const bool typed = chkOverridePrice_->isChecked();
    txtPrice_->setReadOnly(!typed);
    txtCost_->setReadOnly(!typed);
}

void OrderPubEdit::chkOverridePrice_LostFocus() {
    if (chkOverridePrice_->isChecked()) return;
    priceLine();
}

// The line priced again: from its own bill of materials, or from the product's tiers and
// rolled-up cost.
void OrderPubEdit::priceLine() {
    datOrderDetail_->commitInputs();
    // A sequence or quantity the reader refuses prices nothing: its box has said why.
    const std::optional<qlonglong> typedSeq = controls::typedWholeNumber(txtSeqNo_->text());
    const std::optional<qlonglong> typedQty = controls::typedWholeNumber(txtQty_->text());
    if (!typedSeq || !typedQty) return;
    const int seq = int(*typedSeq);
    const QString product = txtPubId_->text().trimmed();
    const QVariant hasBom = copy(QStringLiteral("HasBOM"));
    const QString split = cBillAs_->currentData().toString();
    Money price;
    Money cost;
    if (!IsBlank(hasBom) && hasBom.toBool() && (split == QLatin1String("D") || !flags_.CheckBOM)) {
        const core::BomRollUp p = core::RollUpLineBOMPrice(set_->bomRows(), seq, product);
        const core::BomRollUp k = core::RollUpLineBOMCost(set_->bomRows(), seq, product);
        if (!p.ok() || !k.ok()) {
            ui::msg(core::bomCycleMessage(p.ok() ? k.cycleProduct : p.cycleProduct));
            return;
        }
        price = p.amount;
        cost = k.amount;
    } else {
        const core::TierRequest request{set_->customer(), product, txtRev_->text(), *typedQty, orderUserId()};
        price = core::GetTierPrice(data::MainConnection(), request);
        cost = core::GetRolledUpCost(data::MainConnection(), set_->customer(), product);
    }
    setCopy(QStringLiteral("Price"), QVariant::fromValue(price));
    setCopy(QStringLiteral("Cost"), QVariant::fromValue(cost));
}

// The order's user number (Order Header.UserID), whose own and group tiers apply: the
// working header's when it carries one, else the stored order's; Null for a new order.
QVariant OrderPubEdit::orderUserId() const {
    if (set_->header().hasField(QStringLiteral("UserID"))) return set_->headerValue(QStringLiteral("UserID"));
    if (set_->orderId() <= 0) return QVariant();
    const CustomerKey& key = set_->customer();
    return data::MainConnection().scalar(
        QStringLiteral("SELECT \"UserID\" FROM \"Order Header\" WHERE ") + CustomerKey::where() + QStringLiteral(" AND \"OrderId\" = ?"),
        key.values() << set_->orderId());
}

// CheckChosenLineStatus.
void OrderPubEdit::cboPubStat_Click() {
    core::StatusChoice choice;
    choice.chosen = cboPubStat_->currentText();
    choice.billAsCode = cBillAs_->currentData().toString();
    choice.shipSeqNo = NullToZero(copy(QStringLiteral("ShipSeqNo"))).toInt();
    choice.workingStatus = NullToText(working(QStringLiteral("Status")));
    choice.flags = flags_;
    const CustomerKey key = set_->customer();
    choice.isProductionStage = [key](const QString& stage) { return IsProductionStage(key, stage); };
    if (const auto refusal = core::chosenStatusRefusal(choice)) {
        ui::msg(refusal->message);
        setCopy(QStringLiteral("Status"), choice.workingStatus);
        loadCombos();
    } else {
        setCopy(QStringLiteral("Status"), cboPubStat_->currentData().toString());
    }
    const QString now = cboPubStat_->currentText().trimmed();
    if (!core::isShipDateStatus(LastChosenStatus) && core::isShipDateStatus(now)) {
        txtShipDate_->setEnabled(true);
        setCopy(QStringLiteral("ShipDate"), QDate::currentDate());
    } else if (core::isShipDateStatus(LastChosenStatus) && !core::isShipDateStatus(now)) {
        txtShipDate_->setEnabled(false);
        setCopy(QStringLiteral("ShipDate"), NullValue());
    }
    LastChosenStatus = now;
}

void OrderPubEdit::txtModifyDate_LostFocus() {
    const QVariant typed = txtModifyDate_->value();
    if (IsBlank(typed) || typed.toDate() == LastModifyDate) return;
    LastModifyDate = typed.toDate();
    ui::WindowRegistry::open(editor::kModifyReasonWindow, ui::OpenPattern::M);
}

void OrderPubEdit::billedDateLeft(controls::DateInput* box, QString& atOpen, const QString& question) {
    if (box->maskedText() != QLatin1String("__/__/____") || atOpen.isEmpty()) return;
    if (ui::ask(question)) {
        atOpen.clear();
        return;
    }
    box->setValue(QDate::fromString(atOpen, QStringLiteral("MM/dd/yyyy")));
    box->commitToField();
    box->setFocus();
}

}  // namespace orders::lines
