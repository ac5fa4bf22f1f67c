// The order editor's Save: checks, header preparation, validation, the header's version
// check, the whole-order write in one transaction, and what follows the commit.

#include "orders/editor/OrderEdit.h"

#include "orders/editor/OrderLineStatus.h"
#include "orders/editor/OrderTotals.h"
#include "orders/editor/OrderWrites.h"

#include "common/FieldRules.h"
#include "common/OrderMailHook.h"
#include "common/OrderRoutingHook.h"
#include "common/Session.h"
#include "common/UserRights.h"
#include "platform/cipher/TextCipher.h"
#include "platform/controls/BoundInputs.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataList.h"
#include "platform/controls/StagedSave.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/data/Transaction.h"
#include "platform/trace/Trace.h"
#include "platform/types/Money.h"
#include "platform/types/Values.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Prompter.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <functional>
#include <QDateTime>
#include <QPushButton>
#include <QTime>
#include <QRadioButton>
#include <QTabWidget>
#include <optional>

namespace orders {

namespace {

const QString kEmptyDate = QStringLiteral("__/__/____");

// The free-text header columns that are cleaned before the save: a double quote becomes a
// backquote (apostrophes are stored as typed).
const QStringList& cleanedColumns() {
    static const QStringList columns = {
        QStringLiteral("ShAddr1"), QStringLiteral("ShAddr2"),  QStringLiteral("CCName"),   QStringLiteral("CCAddr1"),
        QStringLiteral("CCAddr2"), QStringLiteral("CCCity"),   QStringLiteral("CCAccountCode"), QStringLiteral("CCSt"),
        QStringLiteral("CCZip"),   QStringLiteral("ShCity"),   QStringLiteral("Tolvcomm"), QStringLiteral("Tolvicomm"),
        QStringLiteral("Comment"), QStringLiteral("ShCtry"),   QStringLiteral("Email"),    QStringLiteral("F39No"),
        QStringLiteral("ReqFirst"), QStringLiteral("ReqInit"), QStringLiteral("ReqLast"),  QStringLiteral("MailCd"),
        QStringLiteral("ShName1"), QStringLiteral("ShName2"),  QStringLiteral("ReqPhone"), QStringLiteral("ShStprov"),
        QStringLiteral("Dept"),    QStringLiteral("ShPostal")};
    return columns;
}

// The card columns: stored enciphered, shown in clear to users with PCard only.
const QStringList& cardColumns() {
    static const QStringList columns = {QStringLiteral("CCNo"), QStringLiteral("CCACode")};
    return columns;
}

struct Failure {
    int number = 0;
    QString description;
    bool concurrency = false;
};

Failure failureOf(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const data::DbError& e) {
        return {e.number(), e.description(), e.kind() == data::ErrorKind::Concurrency};
    } catch (const ConversionError& e) {
        return {13, QString::fromStdString(e.what())};
    } catch (const std::exception& e) {
        return {5, QString::fromStdString(e.what())};
    }
}

QString concurrencyText(const Failure& f) {
    return QStringLiteral("The order you are editing has been changed by another process user.  "
                          "Please reopen the order and make your changes again.\r\n\r\nError: %1: %2")
        .arg(f.number)
        .arg(f.description);
}

bool isWeekend(const QDate& d) { return d.isValid() && d.dayOfWeek() >= 6; }

}  // namespace

// --- header preparation ---------------------------------------------------------------------

void OrderEdit::CipherCardNumber(bool decipher) {
    cipher::TextCipher box;
    for (const QString& column : cardColumns()) {
        const QString text = trimBlanks(valueText(set_->headerValue(column)));
        if (text.isEmpty()) continue;
        const cipher::CipherResult r = decipher ? box.Decrypt(text) : box.Encrypt(text);
        if (!r.ok) {
            // A stored value that does not decipher is shown as it is stored.
            if (decipher) continue;
            throw data::DbError(data::ErrorKind::Parameter, QStringLiteral("The card data cannot be enciphered: ") + r.error);
        }
        QString value = r.text;
        if (decipher) value = trimBlanks(value).replace(QLatin1Char(' '), QLatin1Char('-'));
        set_->setHeaderValue(column, value);
    }
    datOrderHeader_->loadInputs();
}

void OrderEdit::PrepareHeaderForSave() {
    const std::pair<const char*, const char*> types[] = {{"optMasterCard", "M"}, {"optVisa", "V"}, {"optAMEX", "E"}};
    for (const auto& [name, code] : types)
        if (findChild<QRadioButton*>(QString::fromLatin1(name))->isChecked())
            set_->setHeaderValue(QStringLiteral("CCType"), QString::fromLatin1(code));
    // The charges follow the working lines the order is saved with.
    CalcOrderTotals(*set_);
    // The PO fee is charged when a third party PO number is given, as the order's totals charge it.
    const bool poGiven = !trimBlanks(valueText(set_->headerValue(QStringLiteral("ThirdPartyPO")))).isEmpty();
    set_->setHeaderValue(QStringLiteral("CurPOAmount"), QVariant::fromValue(Money::fromWhole(poGiven ? 5 : 0)));
    if (isNewOrderMode(mode_) || UserHasRight(QStringLiteral("PCard"))) CipherCardNumber(false);
    const QString due = trimBlanks(txtDueDate_->maskedText());
    if (!trimBlanks(txtOrderType_->currentText()).isEmpty() && (due.isEmpty() || due == kEmptyDate))
        SetDueDateFromOrderType();
    for (const QString& column : cleanedColumns()) {
        const QVariant v = set_->headerValue(column);
        if (v.typeId() != QMetaType::QString || !v.toString().contains(QLatin1Char('"'))) continue;
        set_->setHeaderValue(column, v.toString().replace(QLatin1Char('"'), QLatin1Char('`')));
    }
    datOrderHeader_->loadInputs();
}

// --- validation -----------------------------------------------------------------------------

namespace {

// One check of the validation: the message when it fails (empty when it passes) and the
// control that then takes the focus (none for the line checks).
struct OrderCheck {
    std::function<QString()> failure;
    QWidget* focus = nullptr;
};

QString fails(bool failed, const char* message) { return failed ? QString::fromLatin1(message) : QString(); }

QString splitTypeOf(const data::Recordset& lines) { return valueText(lines.value(QStringLiteral("SplitType"))); }

// The first open line whose bill of materials does not fit its split type. Given a clone,
// so that the walk leaves the grid's current line where the user put it.
QString lineBomFailure(data::Recordset lines, bool checkBom) {
    if (!checkBom) return QString();
    for (lines.moveFirst(); !lines.eof(); lines.moveNext()) {
        if (IsClosedStatus(valueText(lines.value(QStringLiteral("Status"))))) continue;
        const QVariant hasBom = lines.value(QStringLiteral("HasBOM"));
        if (hasBom.isNull() || !hasBom.isValid()) continue;
        const QString split = splitTypeOf(lines);
        // The message names the line and what mends it.
        const QString line = QStringLiteral("Line %1 (%2): ")
                                 .arg(valueText(lines.value(QStringLiteral("SeqNo"))),
                                      trimBlanks(valueText(lines.value(QStringLiteral("PubId")))));
        if (!hasBom.toBool() && split == QLatin1String("D"))
            return line + QStringLiteral("'Manufacture' Items require a BOM. Attach its BOM with BOM or Atch All BOM on the "
                                         "Publications tab.");
        if (hasBom.toBool() && (split == QLatin1String("S") || split == QLatin1String("O")))
            return line + QStringLiteral("'Inventory' or 'On Release' Items can not have a BOM. Remove it with Clear BOMs on "
                                         "the Publications tab.");
    }
    return QString();
}

bool anyInventoryLine(data::Recordset lines) {
    for (lines.moveFirst(); !lines.eof(); lines.moveNext())
        if (splitTypeOf(lines) == QLatin1String("S") || splitTypeOf(lines) == QLatin1String("O")) return true;
    return false;
}

}  // namespace

bool OrderEdit::ValidateOrder() {
    const QString type = trimBlanks(valueText(set_->headerValue(QStringLiteral("OrdTyp")))).toUpper();
    static const QStringList modalityTypes = {QStringLiteral("DR"), QStringLiteral("PD"), QStringLiteral("PR"),
                                              QStringLiteral("RP")};
    static const QStringList shipToTypes = {QStringLiteral("VK"), QStringLiteral("DL"), QStringLiteral("ET"),
                                            QStringLiteral("FP"), QStringLiteral("MB"), QStringLiteral("MI"),
                                            QStringLiteral("KA"), QStringLiteral("TP"), QStringLiteral("LC")};
    const bool needOriginator = type == QLatin1String("ET");
    const bool needModality =
        modalityTypes.contains(type) && set_->customer().customerId.left(2).toUpper() == QLatin1String("KM");
    const bool needShipTo = shipToTypes.contains(type);
    auto blank = [this](const char* name) {
        QWidget* w = control(QString::fromLatin1(name));
        if (auto* combo = qobject_cast<QComboBox*>(w)) return IsBlank(combo->currentText());
        return IsBlank(qobject_cast<QLineEdit*>(w)->text());
    };
    auto earlier = [this](const char* name) {
        auto* box = findChild<controls::DateInput*>(QString::fromLatin1(name));
        if (box->maskedText() == kEmptyDate || box->value().isNull()) return false;
        return box->value().toDate() < set_->headerValue(QStringLiteral("OrdDte")).toDate();
    };
    auto at = [this](const char* name) { return control(QString::fromLatin1(name)); };
    QList<OrderCheck> checks = {
        {[this] { return fails(set_->lines().isEmpty(), "At least one line item is required!"); }},
        {[&] { return fails(blank("txtOrderType"), "Order Type Is Required!"); }, at("txtOrderType")},
        {[&] { return fails(needOriginator && blank("cboOriginator"), "Originator is Required!"); }, at("cboOriginator")},
        {[&] { return fails(needModality && blank("cboModality"), "Modality is Required!"); }, at("cboModality")}};
    const std::pair<const char*, const char*> shipTo[] = {
        {"txtN1", "Ship to Name1 is Required!"}, {"txtA1", "Ship to Address1 is Required!"},
        {"txtCity", "City is Required!"},        {"txtSt", "State is Required!"},
        {"txtZip", "Zip Code is Required!"},     {"txtCtry", "Country is Required!"}};
    for (const auto& [name, message] : shipTo)
        checks.append({[&, name, message] { return fails(needShipTo && blank(name), message); }, at(name)});
    checks << OrderCheck{[&] { return fails(blank("cboShippingMethod"), "Shipping Method is Required!"); },
                         at("cboShippingMethod")}
           << OrderCheck{[this] { return fails(isWeekend(txtDueDate_->value().toDate()), "Due Date cannot be on a Weekend!"); },
                         at("txtDueDate")}
           << OrderCheck{[&] { return fails(earlier("txtDueDate"), "The Due Date is earlier than the Order Date."); },
                         at("txtDueDate")}
           << OrderCheck{[&] { return fails(earlier("txtActualDate"), "The Actual Date is earlier than the Order Date."); },
                         at("txtActualDate")}
           << OrderCheck{[&] { return fails(earlier("txtModifyDate"), "The Modify Date is earlier than the Order Date."); },
                         at("txtModifyDate")}
           << OrderCheck{[this] { return lineBomFailure(set_->lines().clone(), flags_.CheckBOM); }}
           << OrderCheck{[this] {
                  return fails(trimBlanks(cboShippingMethod_->currentText()) == QLatin1String("TLVN INV") &&
                                   anyInventoryLine(set_->lines().clone()),
                               "You cannot have an item in Inventory or On Release if the shipping method is "
                               "TolvaneTech Inventory.");
              }};
    for (const OrderCheck& check : checks) {
        const QString message = check.failure();
        if (message.isEmpty()) continue;
        ui::NormalCursor normal;
        ui::msg(message);
        if (check.focus) {
            SSTab1_->setCurrentIndex(0);
            check.focus->setFocus();
        }
        return false;
    }
    return true;
}

// --- the header's version ---------------------------------------------------------------------

void OrderEdit::CheckLastTimeStamp() {
    const CustomerKey& key = set_->customer();
    const QVariant stored = data::MainConnection().scalar(
        QStringLiteral("SELECT \"LastTimestamp\" FROM \"Order Header\" WHERE \"CustomerId\" = ? AND \"Division\" = ? "
                       "AND \"Department\" = ? AND \"OrderId\" = ?"),
        {key.customerId, key.division, key.department, set_->orderId()});
    const QVariant loaded = set_->headerValue(QStringLiteral("LastTimestamp"));
    if (!stored.isValid() || stored.isNull() || loaded.isNull() || stored.toLongLong() == loaded.toLongLong()) return;
    throw data::DbError(data::ErrorKind::Concurrency,
                        QStringLiteral("The order header has been modified by another user or process. Order: %1")
                            .arg(set_->orderId()));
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
    if (mode_ == kModeAdd && (type == QLatin1String("GB") ||
                              (type == QLatin1String("ET") && set_->customer().customerId == QLatin1String("MRQ1000")))) {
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
    if (f.concurrency || f.number == 6160)
        text = concurrencyText(f);
    else if (mode_ == kModeAdd && !inTransaction)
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
    // A save that does not commit leaves the order as the user left it.
    WorkingSetEdit undo(*set_);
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
    try {
        webTypeRefused_ = false;
        leaveFocusedField();
        // Leaving the order type has refused it already: one message is enough.
        if (webTypeRefused_ || !datOrderHeader_->commitInputs() || !saveAllowed()) {
            undo.commit();
            return;
        }
        LoadOrderTypeFlags();
        PrepareHeaderForSave();
        cmdSave_->setEnabled(false);
        if (!ValidateOrder()) {
            putBack();
            return;
        }
        if (!isNewOrderMode(mode_)) CheckLastTimeStamp();
        addHeaderModHistoryRow();
        OrderWriteContext context{isNewOrderMode(mode_), mode_ == kModeAdd, Session::instance().currentUserId(),
                                  storedOrdTyp_, storedOrdDte_, storedProblem_};
        inTransaction = true;
        data::Transaction transaction;
        const OrderWriteResult written = WriteOrder(*set_, context, data::MainConnection());
        transaction.commit();
        undo.commit();
        afterCommit(written);
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        putBack();
        reportSaveFailure(error, inTransaction);
    }
}

// After the commit: the working set is the stored order from now on, then rerouting and
// mail, each reported on its own without undoing the save; then the editor closes.
void OrderEdit::afterCommit(const OrderWriteResult& written) {
    set_->markSaved(written.orderId, written.lineVersions, written.boxVersions, written.headerVersion);
    storedOrdTyp_ = set_->headerValue(QStringLiteral("OrdTyp"));
    storedOrdDte_ = set_->headerValue(QStringLiteral("OrdDte"));
    storedProblem_ = set_->headerValue(QStringLiteral("Problem"));
    mode_ = kModeEdit;
    result_ = {true, written.orderId};
    cmdSave_->setEnabled(true);
    refreshHeaderControls();
    bool rerouteMailDue = false;
    if (!set_->isClosed() && flags_.AutoReroute) {
        rerouteMailDue = askRouteOrderDetail(written.orderId, 0, QString());
        askProcessHoldOrderDetail(written.orderId, 0, QString());
    }
    if (!chkSuppressEmail_->isChecked() && (written.stageMailDue || rerouteMailDue)) {
        OrderMailAsk ask{set_->customer(), written.orderId, valueText(set_->headerValue(QStringLiteral("OrdStatus"))),
                         userEmailAddress()};
        try {
            askOrderMail(ask);
        } catch (const std::exception&) {
            ui::NormalCursor normal;
            ui::msg(QStringLiteral("There was an error emailing the order. Please try again. \r\n\r\n"));
        }
    }
    closing_ = true;
    accept();
}

}  // namespace orders
