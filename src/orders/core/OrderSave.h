#pragma once
// The save of an order, in the stages every writer of an order runs:
//   1. header preparation (PrepareHeaderForSave): card type and cipher, charges, PO fee,
//      a due date from the order type, free text cleaned;
//   2. the order checks as data (ValidateOrder): a window reports the first that fails;
//   3. the writes in one transaction (OrderSave::run), each stored row's version compared
//      inside the statement that writes it, so a change made elsewhere meanwhile fails
//      the whole save;
//   4. after the commit, as the transaction's after-commit actions: routing, the hold step,
//      the status mail and the writer's own steps, in the order the writer added them.
// Each writer runs the stages it needs and no more: the order editor all of them; the
// back-order run and the quick quantity change their writes and their steps after the
// commit; an import the numbering and the writes.
//
//   OrderSave save(set.ref());
//   mail::UnsentOrderMail unsent;   // told once the save is done
//   save.route(false, QString()).mail([&] { return status; }, sender);
//   save.run([&](data::Connection& c) {
//       const OrderWriteResult w = WriteOrder(set, context, c);
//       save.setOrderId(w.orderId);
//       if (w.stageMailDue) save.setMailDue();
//       return true;
//   });

#include "platform/types/OrderRef.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

namespace data {
class Connection;
}

namespace orders::core {

class OrderWorkingSet;
struct OrderTypeFlags;

// --- 1. header preparation ----------------------------------------------------------------

struct HeaderPreparation {
    QString cardType;           // "M", "V" or "E" as chosen; empty leaves CCType as it is
    bool encipherCard = false;  // a new order, or a user with the PCard right: the card data may change
    QString orderType;          // the order type as entered
    bool dueDateBlank = false;  // no due date was entered
};

// The header as it is saved: the card type, the current charges over the working lines
// (CalcOrderTotals, after the lines' BOM roll-up) with the PO fee, the card data as cipher text,
// the due date from the order type when none was entered, and a double quote in the free
// text columns turned into a backquote.
void PrepareHeaderForSave(OrderWorkingSet& set, const HeaderPreparation& how);

// Deciphers (decipher true) the header's stored card number and access code for display,
// blanks as dashes; a stored value this installation's key cannot decipher shows as
// "(unreadable with this key)". Enciphering (decipher false) always leaves cipher text: when
// `mayChange` (a new order, a user with PCard) a changed value is enciphered, otherwise, and for
// a value shown as stored, the stored cipher text is written back. One that cannot be
// enciphered throws.
void CipherCardNumber(OrderWorkingSet& set, bool decipher, bool mayChange = true);

// The due date: the order date plus the order type's business days.
void SetDueDateFromOrderType(OrderWorkingSet& set, const QString& orderType);

// --- 2. the order checks -----------------------------------------------------------------

// One check of the order before its save, in the order they are reported.
struct OrderCheck {
    QString column;   // the header column it concerns; empty for a check of the lines
    QString message;  // shown when it fails
    std::function<bool()> failed;
};

// The checks of the order with its type's flags (the working set must outlive them).
QList<OrderCheck> ValidateOrder(const OrderWorkingSet& set, const OrderTypeFlags& flags);

// The message of the first check that fails, or empty when all pass.
QString firstFailedCheck(const QList<OrderCheck>& checks);

// --- 3 and 4. the writes and the steps after the commit -------------------------------------

class OrderSave {
public:
    explicit OrderSave(OrderRef order);

    const OrderRef& order() const { return state_->order; }
    // The number a new order took in its writes, for the steps after the commit.
    void setOrderId(qint32 orderId) { state_->order.orderId = orderId; }
    // A line reached one of the customer's e-mail stages: the mail step sends.
    void setMailDue() { state_->mailDue = true; }
    bool mailDue() const { return state_->mailDue; }

    // Steps after the commit, run in the order added.
    // RouteOrderDetail (a line routed into an e-mail stage makes the mail due), then
    // ProcessHoldOrderDetail. Both report their own errors. When routing's own commit is of
    // unknown outcome, the mail it made due waits with that commit and goes once it is found
    // stored (if the mail step has not sent it by then).
    OrderSave& route(bool emailErrors, const QString& errorRecipient);
    // ProcessHoldOrderDetail alone; it reports its own errors.
    OrderSave& hold(bool emailErrors, const QString& errorRecipient);
    // The status mail, when it is due, in the status `orderStatus` gives then, from `sender`;
    // once per save, whichever road sends it. A mail that cannot go out is kept by the
    // writer's mail::UnsentOrderMail.
    OrderSave& mail(std::function<QString()> orderStatus, const QString& sender);
    // A step of the writer's own (its working state, release, documents).
    OrderSave& then(std::function<void()> step);

    // Runs `writes` in one transaction on the main connection. They return false when they
    // wrote nothing: no step runs, and a transaction the save joined goes on. When they throw, the
    // transaction rolls back and the error goes to the caller (a lost connection or a
    // time-out then says that nothing was saved). Once committed the steps run; one that
    // throws ends them and its error goes to the caller, the save staying done (committed()).
    // The routing steps (route, hold) report their errors as failures after the save
    // (SavedBefore): the order was saved but not routed. Returns whether the writes were
    // committed.
    bool run(const std::function<bool(data::Connection&)>& writes);
    // Whether the writes were committed, also when a step after them threw.
    bool committed() const { return state_->committed; }

private:
    // Shared with the after-commit action, which may outlive this object when the save
    // joins a transaction that commits later.
    struct State {
        OrderRef order;
        bool mailDue = false;
        bool committed = false;
        QList<std::function<void()>> steps;
        // The status mail (mail()): its status and sender, and whether it went out.
        std::function<QString()> mailStatus;
        QString mailSender;
        bool mailSent = false;
    };
    // Sends the status mail unless it went out already or the writer asked for none.
    static void sendMailOnce(State& s);
    std::shared_ptr<State> state_;
};

}  // namespace orders::core
