#include "orders/core/OrderSave.h"

#include "database/OrderLock.h"
#include "orders/core/OrderLineStatus.h"
#include "orders/core/OrderTotals.h"
#include "orders/core/OrderTypeFlags.h"
#include "orders/core/OrderWorkingSet.h"
#include "orders/core/OrderWrites.h"
#include "orders/core/RerouteOrder.h"
#include "orders/core/RouteOrderDetail.h"
#include "orders/core/RoutingErrors.h"
#include "orders/core/StatusMail.h"
#include "platform/cipher/TextCipher.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/data/Procedures.h"
#include "platform/data/Transaction.h"
#include "platform/types/Money.h"
#include "platform/types/Values.h"

#include <QDate>
#include <QScopeGuard>
#include <QStringList>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

namespace orders::core {

namespace {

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

// What a card column shows when its stored value does not decipher with this key.
const QString kUnreadableCardText = QStringLiteral("(unreadable with this key)");

// The stored card text as it is shown in clear (blanks as dashes); none when it does not
// decipher with this installation's key.
std::optional<QString> shownCardText(const cipher::TextCipher& box, const QString& stored) {
    if (stored.isEmpty()) return QString();
    const cipher::CipherResult r = box.Decrypt(stored);
    if (!r.ok) return std::nullopt;
    return trimBlanks(r.text).replace(QLatin1Char(' '), QLatin1Char('-'));
}

}  // namespace

// --- header preparation ---------------------------------------------------------------------

// Deciphering shows the stored card data in clear; a value this installation's key cannot
// decipher shows as unreadable. Enciphering always leaves cipher text in the header: when the
// user may change the card data, what the box holds is enciphered, unless it still shows the
// stored value (or the unreadable mark), which is written back as stored; otherwise the stored
// cipher text is written back whatever the box holds.
void CipherCardNumber(OrderWorkingSet& set, bool decipher, bool mayChange) {
    cipher::TextCipher box;
    for (const QString& column : cardColumns()) {
        const QString stored = set.storedCardText(column);
        if (decipher) {
            if (stored.isEmpty()) continue;
            set.setHeaderValue(column, shownCardText(box, stored).value_or(kUnreadableCardText));
            continue;
        }
        const QString text = trimBlanks(valueText(set.headerValue(column)));
        QString cipherText = stored;
        if (mayChange && text != stored && text != kUnreadableCardText && text != shownCardText(box, stored)) {
            cipherText.clear();
            if (!text.isEmpty()) {
                const cipher::CipherResult r = box.Encrypt(text);
                if (!r.ok)
                    throw data::DbError(data::ErrorKind::Parameter, QStringLiteral("The card data cannot be enciphered: ") + r.error);
                cipherText = r.text;
            }
        }
        set.setHeaderValue(column, cipherText);
        set.setStoredCardText(column, cipherText);
    }
}

void SetDueDateFromOrderType(OrderWorkingSet& set, const QString& orderType) {
    const int days = OrderTypeDays(set.customer(), orderType);
    const data::ProcResult r = data::CallProcedure(
        QStringLiteral("proc_AddBusinessDays"),
        {{QStringLiteral("pStartDate"), set.headerValue(QStringLiteral("OrdDte"))}, {QStringLiteral("@pDays"), days}});
    set.setHeaderValue(QStringLiteral("DueDte"), r.out(QStringLiteral("@pEndDate")));
}

void PrepareHeaderForSave(OrderWorkingSet& set, const HeaderPreparation& how) {
    if (!how.cardType.isEmpty()) set.setHeaderValue(QStringLiteral("CCType"), how.cardType);
    // The charges follow the working lines the order is saved with, priced by their BOMs first.
    if (!set.isClosed()) RollUpOrderBOMs(set);
    CalcOrderTotals(set);
    // The PO fee is charged when a third party PO number is given, as the order's totals charge it.
    const bool poGiven = !trimBlanks(valueText(set.headerValue(QStringLiteral("ThirdPartyPO")))).isEmpty();
    set.setHeaderValue(QStringLiteral("CurPOAmount"), QVariant::fromValue(Money::fromWhole(poGiven ? 5 : 0)));
    CipherCardNumber(set, false, how.encipherCard);
    if (!trimBlanks(how.orderType).isEmpty() && how.dueDateBlank) SetDueDateFromOrderType(set, how.orderType);
    for (const QString& column : cleanedColumns()) {
        const QVariant v = set.headerValue(column);
        if (v.typeId() != QMetaType::QString || !v.toString().contains(QLatin1Char('"'))) continue;
        set.setHeaderValue(column, v.toString().replace(QLatin1Char('"'), QLatin1Char('`')));
    }
}

// --- the order checks -----------------------------------------------------------------------

namespace {

QString splitTypeOf(const data::Recordset& lines) { return valueText(lines.value(QStringLiteral("SplitType"))); }

// The first open line whose bill of materials does not fit its split type. Given a clone,
// so that the walk leaves the grid's current line where the user put it.
QString lineBomFailure(data::Recordset lines) {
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

bool isWeekend(const QDate& d) { return d.isValid() && d.dayOfWeek() >= 6; }

}  // namespace

QList<OrderCheck> ValidateOrder(const OrderWorkingSet& set, const OrderTypeFlags& flags) {
    const OrderWorkingSet* s = &set;
    const QString type = trimBlanks(valueText(set.headerValue(QStringLiteral("OrdTyp")))).toUpper();
    static const QStringList modalityTypes = {QStringLiteral("DR"), QStringLiteral("PD"), QStringLiteral("PR"),
                                              QStringLiteral("RP")};
    static const QStringList shipToTypes = {QStringLiteral("VK"), QStringLiteral("DL"), QStringLiteral("ET"),
                                            QStringLiteral("FP"), QStringLiteral("MB"), QStringLiteral("MI"),
                                            QStringLiteral("KA"), QStringLiteral("TP"), QStringLiteral("LC")};
    const bool needOriginator = type == QLatin1String("ET");
    const bool needModality =
        modalityTypes.contains(type) && set.customer().customerId.left(2).toUpper() == QLatin1String("KM");
    const bool needShipTo = shipToTypes.contains(type);
    auto blank = [s](const QString& column) { return IsBlank(trimBlanks(valueText(s->headerValue(column)))); };
    // A date before the order's date; a date not given is never earlier.
    auto earlier = [s](const QString& column) {
        const QVariant v = s->headerValue(column);
        if (v.isNull() || !v.isValid()) return false;
        return v.toDate() < s->headerValue(QStringLiteral("OrdDte")).toDate();
    };
    auto required = [blank](const char* column, const char* message, bool needed) {
        const QString c = QString::fromLatin1(column);
        return OrderCheck{c, QString::fromLatin1(message), [blank, c, needed] { return needed && blank(c); }};
    };
    auto notEarlier = [earlier](const char* column, const char* message) {
        const QString c = QString::fromLatin1(column);
        return OrderCheck{c, QString::fromLatin1(message), [earlier, c] { return earlier(c); }};
    };
    QList<OrderCheck> checks = {
        {QString(), QStringLiteral("At least one line item is required!"), [s] { return s->lines().isEmpty(); }},
        required("OrdTyp", "Order Type Is Required!", true),
        required("Originator", "Originator is Required!", needOriginator),
        required("Modality", "Modality is Required!", needModality),
        required("ShName1", "Ship to Name1 is Required!", needShipTo),
        required("ShAddr1", "Ship to Address1 is Required!", needShipTo),
        required("ShCity", "City is Required!", needShipTo),
        required("ShStprov", "State is Required!", needShipTo),
        required("ShPostal", "Zip Code is Required!", needShipTo),
        required("ShCtry", "Country is Required!", needShipTo),
        required("ShipMeth", "Shipping Method is Required!", true),
        {QStringLiteral("DueDte"), QStringLiteral("Due Date cannot be on a Weekend!"),
         [s] { return isWeekend(s->headerValue(QStringLiteral("DueDte")).toDate()); }},
        notEarlier("DueDte", "The Due Date is earlier than the Order Date."),
        notEarlier("ActualDte", "The Actual Date is earlier than the Order Date."),
        notEarlier("ModifyDte", "The Modify Date is earlier than the Order Date."),
    };
    const bool checkBom = flags.CheckBOM;
    const QString bomMessage = checkBom ? lineBomFailure(set.lines().clone()) : QString();
    if (!bomMessage.isEmpty()) checks.append({QString(), bomMessage, [] { return true; }});
    checks.append({QString(),
                   QStringLiteral("You cannot have an item in Inventory or On Release if the shipping method is "
                                  "TolvaneTech Inventory."),
                   [s] {
                       return trimBlanks(valueText(s->headerValue(QStringLiteral("ShipMeth")))) == QLatin1String("TLVN INV") &&
                              anyInventoryLine(s->lines().clone());
                   }});
    return checks;
}

QString firstFailedCheck(const QList<OrderCheck>& checks) {
    for (const OrderCheck& check : checks)
        if (check.failed && check.failed()) return check.message;
    return QString();
}

// --- the writes and the steps after the commit ------------------------------------------------

OrderSave::OrderSave(OrderRef order) : state_(std::make_shared<State>()) { state_->order = std::move(order); }

OrderSave& OrderSave::route(bool emailErrors, const QString& errorRecipient) {
    // (The steps live in the state: they reach it weakly, the after-commit action holds it.)
    std::weak_ptr<State> weak = state_;
    state_->steps.append([weak, emailErrors, errorRecipient] {
        const std::shared_ptr<State> s = weak.lock();
        const SavedBefore saved(kSavedNotRouted);
        // Routing's own commit of unknown outcome keeps the status mail with it: found stored
        // later, the mail goes then, once.
        if (RouteOrderDetail(s->order, emailErrors, errorRecipient, [s] { sendMailOnce(*s); })) s->mailDue = true;
        ProcessHoldOrderDetail(s->order, emailErrors, errorRecipient);
    });
    return *this;
}

OrderSave& OrderSave::hold(bool emailErrors, const QString& errorRecipient) {
    State* s = state_.get();
    s->steps.append([s, emailErrors, errorRecipient] {
        const SavedBefore saved(kSavedNotRouted);
        ProcessHoldOrderDetail(s->order, emailErrors, errorRecipient);
    });
    return *this;
}

OrderSave& OrderSave::mail(std::function<QString()> orderStatus, const QString& sender) {
    State* s = state_.get();
    s->mailStatus = std::move(orderStatus);
    s->mailSender = sender;
    s->steps.append([s] {
        if (s->mailDue) sendMailOnce(*s);
    });
    return *this;
}

void OrderSave::sendMailOnce(State& s) {
    if (!s.mailStatus || std::exchange(s.mailSent, true)) return;
    QString from = s.mailSender;
    SendStatusMail(s.order, s.mailStatus(), from);
}

OrderSave& OrderSave::then(std::function<void()> step) {
    state_->steps.append(std::move(step));
    return *this;
}

bool OrderSave::run(const std::function<bool(data::Connection&)>& writes) {
    data::Connection& connection = data::MainConnection();
    data::Transaction transaction(connection);
    try {
        // A stored order's header before anything of it (database/OrderLock.h), so that two
        // workstations writing one order wait in turn.
        if (state_->order.orderId > 0) database::lockOrderHeader(connection, state_->order.customer.values() << state_->order.orderId);
        if (!writes(connection)) {
            // Nothing written: a transaction this save joined goes on, and no step runs.
            transaction.commit();
            return false;
        }
    } catch (const data::DbError& e) {
        // Rolled back as the scope ends. A failure of the database itself (a lost connection,
        // a time-out) says so, for its plain words tell nothing of the order.
        if (data::DbError::plainDescription(e.kind()).isEmpty()) throw;
        throw e.sayingNothingSaved();
    } catch (const OverflowError&) {
        // A total or quantity past what its type holds fails the save as the database's own
        // refusal of a number too large does.
        throw data::DbError::fromEngine(data::ErrorKind::NumericOverflow, QString::fromLatin1(OverflowError::kText));
    }
    // The steps run as the transaction's after-commit action; an error of theirs is kept and
    // handed to the caller once the commit has returned. A commit whose answer was lost keeps
    // them until the server says it was stored: they run then, with no caller waiting, and
    // what they report names the order.
    struct Outcome {
        std::exception_ptr failure;
        bool callerWaits = true;
    };
    auto outcome = std::make_shared<Outcome>();
    transaction.afterCommit([state = state_, outcome] {
        state->committed = true;
        std::optional<ReportsNameOrder> named;
        if (!outcome->callerWaits) named.emplace(state->order.orderId);
        try {
            for (const auto& step : state->steps) step();
        } catch (...) {
            if (!outcome->callerWaits) throw;
            outcome->failure = std::current_exception();
        }
    });
    {
        const auto returned = qScopeGuard([outcome] { outcome->callerWaits = false; });
        transaction.commit();
    }
    if (outcome->failure) std::rethrow_exception(outcome->failure);
    return true;
}

}  // namespace orders::core
