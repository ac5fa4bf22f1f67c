// The order editor's Save through the order's save (OrderSave): the editor's own checks,
// the header preparation, the order checks with their controls, the whole-order write in one
// transaction, and what follows the commit.

#include "common/NamedCustomers.h"
#include "orders/editor/OrderEdit.h"

#include "orders/core/OrderWrites.h"

#include "common/FieldRules.h"
#include "common/Session.h"
#include "common/UserEmailAddress.h"
#include "common/UserRights.h"
#include "common/card/CardTotalCheck.h"
#include "mail/UnsentOrderMail.h"
#include "platform/controls/BoundInputs.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataList.h"
#include "platform/controls/ValidationList.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/data/Transaction.h"
#include "platform/trace/Trace.h"
#include "platform/types/CustomerKey.h"
#include "platform/types/Money.h"
#include "platform/types/Values.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Prompter.h"

#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTime>
#include <functional>
#include <memory>
#include <optional>

namespace orders::editor {

namespace {

const QString kEmptyDate = QStringLiteral("__/__/____");

struct Failure {
    int number = 0;
    QString description;
    bool concurrency = false;
    QString unresolvedCommit;  // a commit whose outcome is not known
};

Failure failureOf(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const data::DbError& e) {
        return {e.number(), e.description(), e.kind() == data::ErrorKind::Concurrency, e.unresolvedCommit()};
    } catch (const ConversionError& e) {
        return {13, QString::fromStdString(e.what())};
    } catch (const std::exception& e) {
        return {5, QString::fromStdString(e.what())};
    }
}

// A save that failed before its writes were done stored nothing: a database that could not be
// reached says so.
std::exception_ptr nothingStored(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const data::DbError& e) {
        return std::make_exception_ptr(e.asWriteFailure());
    } catch (...) {
        return error;
    }
}

QString concurrencyText(const Failure& f) {
    return QStringLiteral("The order you are editing has been changed by another process user.  "
                          "Please reopen the order and make your changes again.\r\n\r\nError: %1: %2")
        .arg(f.number)
        .arg(f.description);
}

}  // namespace

// --- the widget half of the save's stages ----------------------------------------------------

core::HeaderPreparation OrderEdit::headerPreparation() const {
    core::HeaderPreparation how;
    const std::pair<const char*, const char*> types[] = {{"optMasterCard", "M"}, {"optVisa", "V"}, {"optAMEX", "E"}};
    for (const auto& [name, code] : types)
        if (findChild<QRadioButton*>(QString::fromLatin1(name))->isChecked()) how.cardType = QString::fromLatin1(code);
    how.encipherCard = core::isNewOrderMode(mode_) || UserHasRight(QStringLiteral("PCard"));
    how.orderType = txtOrderType_->currentText();
    const QString due = trimBlanks(txtDueDate_->maskedText());
    how.dueDateBlank = due.isEmpty() || due == kEmptyDate;
    return how;
}

namespace {

// The control that shows a header column the order checks name.
const QHash<QString, QString>& checkedControls() {
    static const QHash<QString, QString> controls = {
        {QStringLiteral("OrdTyp"), QStringLiteral("txtOrderType")},  {QStringLiteral("Originator"), QStringLiteral("cboOriginator")},
        {QStringLiteral("Modality"), QStringLiteral("cboModality")}, {QStringLiteral("ShName1"), QStringLiteral("txtN1")},
        {QStringLiteral("ShAddr1"), QStringLiteral("txtA1")},        {QStringLiteral("ShCity"), QStringLiteral("txtCity")},
        {QStringLiteral("ShStprov"), QStringLiteral("txtSt")},       {QStringLiteral("ShPostal"), QStringLiteral("txtZip")},
        {QStringLiteral("ShCtry"), QStringLiteral("txtCtry")},       {QStringLiteral("ShipMeth"), QStringLiteral("cboShippingMethod")},
        {QStringLiteral("DueDte"), QStringLiteral("txtDueDate")},    {QStringLiteral("ActualDte"), QStringLiteral("txtActualDate")},
        {QStringLiteral("ModifyDte"), QStringLiteral("txtModifyDate")}};
    return controls;
}

}  // namespace

bool OrderEdit::checkOrder() {
    controls::ValidationList list;
    for (const core::OrderCheck& check : core::ValidateOrder(*set_, flags_)) {
        // A header check turns to the first page and focuses its control; a line check neither.
        QWidget* focus = check.column.isEmpty() ? nullptr : control(checkedControls().value(check.column));
        list.add(check.failed, focus, check.message, focus ? 0 : -1);
    }
    if (!list.firstFailure()) return true;
    ui::NormalCursor normal;
    return list.run(SSTab1_);
}

// --- Save -----------------------------------------------------------------------------------------

namespace {

// The pending modify reasons, kept so that a failed save can put them back.
struct PendingReasons {
    qint32 headerReasonId;
    QString headerComment;
    ModifyReasonHandOver shared;
};

}  // namespace

void OrderEdit::addHeaderModHistoryRow() {
    ModifyReasonHandOver& shared = Session::instance().modifyReason();
    if (shared.ModifyReasonId > 0 || headerReasonId_ > 0) {
        data::Recordset& rows = set_->modHistory();
        rows.addNew();
        rows.setValue(QStringLiteral("SeqNo"), 0);
        rows.setValue(QStringLiteral("cDateTime"), QDateTime(QDate::currentDate(), QTime(0, 0)));
        rows.setValue(QStringLiteral("ModifyDte"), txtModifyDate_->value());
        const bool header = headerReasonId_ > 0;
        rows.setValue(QStringLiteral("ReasonId"), header ? headerReasonId_ : shared.ModifyReasonId);
        rows.setValue(QStringLiteral("Comments"), header ? headerComment_ : shared.ModifyComment);
        rows.update();
    }
    headerReasonId_ = 0;
    shared.ModifyReasonId = 0;
}

// Whether Save may go on: the web-only order types and the customer's required fields.
bool OrderEdit::saveAllowed() {
    const QString type = txtOrderType_->currentText();
    if (mode_ == core::kModeAdd && common::isWebOnlyOrderType(type, set_->customer().customerId)) {
        refuseWebOrderType();
        return false;
    }
    if (CheckRequiredFields(true, this, set_->customer()) && fieldRules().RequiredFieldMissing) {
        ReportRequiredField(this, SSTab1_);
        return false;
    }
    return true;
}

void OrderEdit::reportSaveFailure(const std::exception_ptr& error, bool inTransaction) {
    const Failure f = failureOf(error);
    QString text;
    if (!f.unresolvedCommit.isEmpty()) text = f.description;  // perhaps saved: no word of an error in adding or updating it
    else if (f.concurrency || f.number == 6160) text = concurrencyText(f);
    else if (mode_ == core::kModeAdd && !inTransaction)
        text = QStringLiteral("The following error occurred while attemping to add the order.  \r\n\r\nError %1: %2")
                   .arg(f.number)
                   .arg(f.description);
    else
        text = QStringLiteral("The following error occurred while attemping to update the order.  \r\n\r\nError: %1: %2")
                   .arg(f.number)
                   .arg(f.description);
    ui::NormalCursor normal;
    ui::msg(text);
}

void OrderEdit::cmdSave_Click() {
    ui::BusyCursor busy;
    try {
        resolveEarlierSave();
    } catch (...) {
        reportSaveFailure(std::current_exception(), true);
        return;
    }
    // A save that does not commit leaves the order as the user left it.
    core::WorkingSetEdit undo(*set_);
    const PendingReasons reasons{headerReasonId_, headerComment_, Session::instance().modifyReason()};
    auto putBack = [&] {
        undo.undo();
        headerReasonId_ = reasons.headerReasonId;
        headerComment_ = reasons.headerComment;
        Session::instance().modifyReason() = reasons.shared;
        cmdSave_->setEnabled(true);
        refreshHeaderControls();
    };
    bool inTransaction = false;
    bool wrote = false;
    core::OrderWriteResult written;
    try {
        webTypeRefused_ = false;
        // Leaving the order type has refused it already: one message is enough.
        if (!leaveFocusedField() || webTypeRefused_ || !datOrderHeader_->commitInputs() || !saveAllowed()) {
            undo.commit();
            return;
        }
        LoadOrderTypeFlags();
        core::PrepareHeaderForSave(*set_, headerPreparation());
        datOrderHeader_->loadInputs();
        cmdSave_->setEnabled(false);
        if (!checkOrder()) {
            putBack();
            return;
        }
        addHeaderModHistoryRow();
        const core::OrderWriteContext context{core::isNewOrderMode(mode_), mode_ == core::kModeAdd, Session::instance().currentUserId(),
                                        storedOrdTyp_, storedOrdDte_, storedProblem_};
        // After the commit: rerouting and mail, each reported on its own without undoing the
        // save; then the working set is the stored order from now on, and the editor closes.
        // They may run after the editor has gone (a commit whose answer was lost, found stored
        // later): they hold what they need, never the editor.
        core::OrderSave save(set_->ref());
        if (!set_->isClosed() && flags_.AutoReroute) save.route(false, QString());
        auto status = std::make_shared<QString>();
        if (!chkSuppressEmail_->isChecked()) save.mail([status] { return *status; }, GetUserEmailAddress());
        // A mail that cannot go out is told once the editor has closed on the saved order: a
        // second save would not send it, so there is nothing to try again.
        mail::UnsentOrderMail unsent;
        // An order whose current total, as this save stores it, is below what it has been
        // charged by card: read as this save leaves it and told after the commit.
        QString chargedAbove;
        inTransaction = true;
        save.run([&](data::Connection& connection) {
            // The header's and each stored row's version are compared inside the statements
            // that write them: a change made elsewhere since the editor loaded fails the save.
            written = core::WriteOrder(*set_, context, connection);
            wrote = true;
            *status = valueText(set_->headerValue(QStringLiteral("OrdStatus")));
            save.setOrderId(written.orderId);
            if (written.stageMailDue || earlierMailDue_) save.setMailDue();
            if (!core::isNewOrderMode(mode_))
                chargedAbove = common::card::chargedAboveTotalText(connection, {set_->customer(), written.orderId});
            return true;
        });
        // This save's routing and mail stand for those of an earlier save found stored.
        earlierMailDue_ = false;
        earlierFollowUp_.clear();
        undo.commit();
        takeSavedOrder(written);
        closing_ = true;
        accept();
        unsent.tell(kSavedMailNotSent);
        if (!chargedAbove.isEmpty()) ui::msg(chargedAbove, ui::MessageIcon::Warning);
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (keepUnknownSave(error, wrote, written)) {
            undo.commit();
            cmdSave_->setEnabled(true);
            refreshHeaderControls();
        } else {
            putBack();
        }
        reportSaveFailure(wrote ? error : nothingStored(error), inTransaction);
    }
}

bool OrderEdit::keepUnknownSave(const std::exception_ptr& error, bool wrote, const core::OrderWriteResult& written) {
    // Only this save's own commit: a transaction refused because another one is not known
    // yet wrote nothing of the order.
    if (!wrote) return false;
    try {
        std::rethrow_exception(error);
    } catch (const data::DbError& e) {
        if (!earlierSave_.keep(e)) return false;
    } catch (...) {
        return false;
    }
    earlierWrite_ = EarlierSave{written,
                                set_->headerValue(QStringLiteral("OrdTyp")),
                                set_->headerValue(QStringLiteral("OrdDte")),
                                set_->headerValue(QStringLiteral("Problem")),
                                set_->modHistory().count(),
                                set_->lineStatHistory().count()};
    // The card boxes show the card as a stored order does, not its cipher text.
    core::CipherCardNumber(*set_, true, false);
    return true;
}

namespace {

// The rows of `rows` from `first` on.
QList<QVariantList> rowsFrom(const data::Recordset& rows, int first) {
    QList<QVariantList> out;
    for (int r = first; r < rows.count(); ++r) {
        QVariantList row;
        for (int f = 0; f < rows.fieldCount(); ++f) row << rows.valueAt(r, f);
        out << row;
    }
    return out;
}

}  // namespace

void OrderEdit::resolveEarlierSave() {
    if (!earlierWrite_) return;
    // Stored, its routing and mail wait for this save: run now, they would change the lines
    // this save is about to write against the versions that save left.
    data::FollowUp followUp;
    if (!earlierSave_.stored(followUp)) {
        // Not stored: the working set, as that save left it, is written anew.
        earlierWrite_.reset();
        return;
    }
    // None handed over: another road learnt "stored" first and ran them, mail included, and
    // they stood for those of any save before.
    const bool handedOver = !followUp.empty();
    earlierFollowUp_ = std::move(followUp);
    const EarlierSave earlier = *std::exchange(earlierWrite_, std::nullopt);
    // The history rows that save wrote are stored; those added since are still to write.
    const QList<QVariantList> laterMods = rowsFrom(set_->modHistory(), earlier.modHistoryRows);
    const QList<QVariantList> laterStats = rowsFrom(set_->lineStatHistory(), earlier.lineStatRows);
    const core::OrderWriteResult& w = earlier.written;
    set_->markSaved(w.orderId, w.lineVersions, w.boxVersions, w.headerVersion);
    for (const QVariantList& row : laterMods) set_->modHistory().appendRow(row);
    for (const QVariantList& row : laterStats) set_->lineStatHistory().appendRow(row);
    storedOrdTyp_ = earlier.ordTyp;
    storedOrdDte_ = earlier.ordDte;
    storedProblem_ = earlier.problem;
    // The mail that save made due, or carried from a save before it, goes with this save's
    // commit unless it went with that save's own follow-up.
    earlierMailDue_ = handedOver && (w.stageMailDue || earlierMailDue_);
    mode_ = core::kModeEdit;
    result_ = {true, w.orderId};
    // The header boxes are not read again here: they hold what was typed since.
}

void OrderEdit::takeSavedOrder(const core::OrderWriteResult& written) {
    set_->markSaved(written.orderId, written.lineVersions, written.boxVersions, written.headerVersion);
    storedOrdTyp_ = set_->headerValue(QStringLiteral("OrdTyp"));
    storedOrdDte_ = set_->headerValue(QStringLiteral("OrdDte"));
    storedProblem_ = set_->headerValue(QStringLiteral("Problem"));
    mode_ = core::kModeEdit;
    result_ = {true, written.orderId};
    cmdSave_->setEnabled(true);
    refreshHeaderControls();
}

}  // namespace orders::editor
