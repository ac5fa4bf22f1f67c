// The line editor's Save: the checks and questions first, then the line written back into
// the working lines with its history rows and the order's charges recomputed, all or nothing.

#include "orders/lines/OrderPubEdit.h"

#include "common/OrderStages.h"
#include "common/Session.h"
#include "common/UserRights.h"
#include "common/Values.h"
#include "orders/core/OrderWorkingSet.h"
#include "orders/core/LinePricing.h"
#include "orders/core/LineRules.h"
#include "orders/core/OrderTotals.h"
#include "platform/controls/BoundInputs.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/FieldText.h"
#include "platform/controls/RecordHandOver.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/trace/Trace.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Prompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTime>

namespace orders::lines {

// The steps of one Save, with the answers given so far.
class OrderPubEditSave {
public:
    explicit OrderPubEditSave(OrderPubEdit& w) : w_(w) {}
    // True when the line was kept; false when Save stops with the dialog open. Throws when
    // the write-back fails (the working set is then as it was).
    bool run();

private:
    bool checks();
    bool validate();
    void prepare();
    bool catalogueCheck();
    bool quantityOnRerouting();
    bool shipmentToCancel() const;
    void writeLine();
    void appendHistories();
    void markProblem();
    bool differs(const char* field) const;

    OrderPubEdit& w_;
    bool problem_ = false;
};

namespace {

QString f(const char* name) { return QString::fromLatin1(name); }

bool ticked(const QVariant& v) { return !IsBlank(v) && v.toBool(); }

}  // namespace

bool OrderPubEditSave::validate() {
    core::LineCheck c;
    c.addMode = w_.addMode_;
    c.seqNoText = w_.txtSeqNo_->text();
    c.pubIdText = w_.txtPubId_->text();
    c.statusText = w_.cboPubStat_->currentText();
    c.billAsCode = w_.cBillAs_->currentData().toString();
    c.proprietaryText = w_.cboProp_->currentText();
    c.qtyText = w_.txtQty_->text();
    c.orderType = w_.orderType();
    c.workingStatus = NullToText(w_.working(f("Status")));
    c.qtyRight = UserHasRight(f("Qty"));
    c.manualShipRight = UserHasRight(f("ManualShip"));
    c.flags = w_.flags_;
    const CustomerKey key = w_.set_->customer();
    c.isProductionStage = [key](const QString& stage) { return IsProductionStage(key, stage); };
    if (w_.addMode_) {
        // The numbers of the working lines and of the stored lines, removed ones included.
        for (auto it = w_.set_->loadedLines().cbegin(); it != w_.set_->loadedLines().cend(); ++it) c.takenSeqNos << it.key();
        data::Recordset walk = w_.set_->lines().clone();
        for (walk.moveFirst(); !walk.eof(); walk.moveNext()) c.takenSeqNos << NullToZero(walk.value(f("SeqNo"))).toInt();
    }
    if (const auto refusal = core::lineCheckRefusal(c)) {
        ui::NormalCursor normal;
        ui::msg(refusal->message);
        if (QWidget* focus = w_.controls_.value(refusal->focus)) focus->setFocus();
        return false;
    }
    const QString bom = core::bomQuestion(c.billAsCode, w_.flags_.CheckBOM, ticked(w_.copy(f("HasBOM"))));
    ui::NormalCursor normal;
    return bom.isEmpty() || ui::ask(bom);
}

// PrepareLineForSave: vendor codes, billing boxes, cleaned texts, no BOM on stock lines.
void OrderPubEditSave::prepare() {
    auto vendor = [this](QComboBox* list, const char* field) {
        if (list->currentText().trimmed().isEmpty()) list->setCurrentIndex(-1);
        w_.setCopy(f(field), list->currentIndex() < 0 ? QString() : list->currentData().toString());
    };
    vendor(w_.cboPrint_, "PrintOutTo");
    vendor(w_.cboFinish_, "FinishOutTo");
    for (const char* box : {"ReadyToBill", "DoNotBill", "Billed"})
        if (!ticked(w_.copy(f(box)))) w_.setCopy(f(box), false);
    for (const char* text : {"PubRev", "Description", "Comment"})
        w_.setCopy(f(text), NullToText(w_.copy(f(text))).replace(QLatin1Char('"'), QLatin1Char('`')));
    const QString split = NullToText(w_.copy(f("SplitType")));
    if ((split == QLatin1String("O") || split == QLatin1String("S")) && w_.flags_.CheckBOM) w_.setCopy(f("HasBOM"), false);
}

bool OrderPubEditSave::catalogueCheck() {
    const data::Recordset row = core::catalogueRow(data::MainConnection(), w_.set_->customer(), w_.txtPubId_->text());
    ui::NormalCursor normal;
    if (row.isEmpty()) {
        if (!ui::ask(QStringLiteral("WARNING! This Product ID does NOT exist in the Stockroom Dictionary! Continue?"))) return false;
        problem_ = true;
        return true;
    }
    if (ticked(row.value(f("Obsolete"))) && w_.addMode_) {
        ui::msg(QStringLiteral("This Item is Obsolete and can NOT be ordered!"));
        w_.txtPubId_->setFocus();
        return false;
    }
    const int maxOrder = NullToZero(row.value(f("MaxOrder"))).toInt();
    if (maxOrder > 0 && NullToZero(w_.copy(f("Qty"))).toLongLong() > maxOrder) {
        if (!ui::ask(QStringLiteral("WARNING! You have ordered more than the maximum allowed! Continue?"))) return false;
        problem_ = true;
    }
    return true;
}

bool OrderPubEditSave::differs(const char* field) const {
    return NullToText(w_.working(f(field))) != NullToText(w_.copy(f(field)));
}

bool OrderPubEditSave::quantityOnRerouting() {
    if (w_.addMode_ || !w_.flags_.AutoReroute || !differs("Qty")) return true;
    ui::NormalCursor normal;
    if (!ui::ask(QStringLiteral("Changing the quantity on this item will set the status back to REC and cause it to reroute.") +
                 QStringLiteral("  Are you sure you want to continue? ")))
        return false;
    w_.setCopy(f("Status"), QStringLiteral("REC"));
    w_.loadCombos();
    return true;
}

// A change that cancels the shipment the line is in (on an order type that reroutes).
bool OrderPubEditSave::shipmentToCancel() const {
    const int shipment = NullToZero(w_.copy(f("ShipSeqNo"))).toInt();
    if (shipment <= 0 || !w_.flags_.AutoReroute) return false;
    const QString status = NullToText(w_.copy(f("Status")));
    const bool statusMatters = differs("Status") && !IsProductionStage(w_.set_->customer(), status);
    const bool location = NullToZero(w_.working(f("DistributionLocationID"))).toString() !=
                          NullToZero(w_.copy(f("DistributionLocationID"))).toString();
    return differs("Qty") || statusMatters || differs("Price") || differs("SplitType") || location;
}

bool OrderPubEditSave::checks() {
    if (!w_.datOrderDetail_->commitInputs()) return false;
    w_.storeCombos();
    if (!validate()) return false;
    prepare();
    if (!catalogueCheck() || !quantityOnRerouting()) return false;
    if (w_.cboDistribLoc_->currentIndex() >= 0)
        w_.setCopy(f("DistributionLocationID"), w_.cboDistribLoc_->currentData().toInt());
    return true;
}

// The copy into the working lines: a new row in add mode, the edited line otherwise.
void OrderPubEditSave::writeLine() {
    w_.setCopy(f("Description"), NullToText(w_.copy(f("Description"))).replace(QLatin1Char('"'), QStringLiteral("''")));
    w_.setCopy(f("SDQty"), NullToZero(w_.copy(f("Qty"))).toInt());
    if (!w_.addMode_ && NullToText(w_.copy(f("Status"))) != w_.StatusAtOpen.trimmed())
        w_.setCopy(f("StatusDate"), QDate::currentDate());
    data::Recordset& lines = w_.set_->lines();
    if (w_.addMode_)
        lines.addNew();
    else
        lines.setPosition(w_.workingRow_);
    controls::DataControl target;
    target.setRecordset(lines);
    controls::SaveEditRecord(w_.datOrderDetail_, &target);
    lines.update();
}

// The history rows of a changed modify date and a changed status, once the line is kept.
void OrderPubEditSave::appendHistories() {
    const int seq = NullToZero(w_.copy(f("SeqNo"))).toInt();
    const QVariant modify = w_.txtModifyDate_->value();
    ModifyReasonHandOver& reason = Session::instance().modifyReason();
    if (!IsBlank(modify) && modify.toDate() != w_.ModifyDateAtOpen) {
        data::Recordset& rows = w_.set_->modHistory();
        rows.addNew();
        rows.setValue(f("SeqNo"), seq);
        rows.setValue(f("cDateTime"), QDate::currentDate());
        rows.setValue(f("ModifyDte"), modify);
        rows.setValue(f("ReasonId"), reason.ModifyReasonId);
        rows.setValue(f("Comments"), reason.ModifyComment);
        rows.update();
    }
    if (!w_.addMode_ && NullToText(w_.copy(f("Status"))) != w_.StatusAtOpen.trimmed()) {
        data::Recordset& rows = w_.set_->lineStatHistory();
        rows.addNew();
        rows.setValue(f("SeqNo"), seq);
        rows.setValue(f("OldStatus"), w_.StatusAtOpen);
        rows.setValue(f("StatusDate"), QDate::currentDate());
        // Stored as text of at most 11 characters, as the status menu writes it.
        rows.setValue(f("StatusTime"), QTime::currentTime().toString(QStringLiteral("hh:mm:ss AP")));
        rows.setValue(f("NewStatus"), w_.copy(f("Status")));
        rows.update();
    }
}

void OrderPubEditSave::markProblem() {
    if (!problem_) return;
    core::setField(w_.set_->header(), f("Problem"), true);
    if (QWidget* editor = w_.context_.orderEditor)
        if (auto* box = editor->findChild<QCheckBox*>(f("chkProblem"))) box->setChecked(true);
}

bool OrderPubEditSave::run() {
    if (!checks()) return false;
    core::WorkingSetEdit edit(*w_.set_);
    if (shipmentToCancel()) {
        ui::NormalCursor normal;
        if (!ConfirmCancelShipment(NullToZero(w_.copy(f("ShipSeqNo"))).toInt(), w_.set_->lines())) return false;
        w_.setCopy(f("ShipSeqNo"), 0);
    }
    writeLine();
    appendHistories();
    markProblem();
    core::CalcOrderTotals(*w_.set_);
    edit.commit();
    ModifyReasonHandOver& reason = Session::instance().modifyReason();
    reason.ModifyReasonId = 0;
    reason.ModifyComment.clear();
    return true;
}

namespace {

// What an unexpected failure of Save shows. The working set is as it was; the line editor
// closes and the order editor stays open.
void unableToUpdate(ui::BusyCursor& busy, int number, const QString& description) {
    busy.release();
    ui::msg(QStringLiteral("Unable to update record.\nError Number %1\n%2").arg(number).arg(description));
}

}  // namespace

void OrderPubEdit::cmdSave_Click() {
    ui::BusyCursor busy;
    bool saved = false;
    try {
        saved = OrderPubEditSave(*this).run();
    } catch (const data::DbError& e) {
        unableToUpdate(busy, e.number(), e.description());
        QDialog::reject();
        return;
    } catch (const std::exception& e) {
        unableToUpdate(busy, 0, QString::fromUtf8(e.what()));
        QDialog::reject();
        return;
    }
    if (!saved) return;
    Session::instance().productLookup().LookupFromCaller = false;
    Session::instance().orderEdit().OrderLineEditMode = QStringLiteral(".");
    accept();
}

}  // namespace orders::lines
