// The card window while a charge runs: its controls greyed from the press until the outcome
// is shown, the gateway's request sent on a thread of its own while the window answers and
// counts down to the latest moment of the answer, and a close asked meanwhile carried out once
// the outcome is recorded. Nothing else of the program starts until the charge has ended
// (ui::WindowHold).

#include "billing/CreditCardTrans.h"

#include "common/card/CardCharges.h"
#include "platform/controls/DataList.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Prompter.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <atomic>
#include <exception>
#include <thread>
#include <utility>

namespace billing {
namespace card = common::card;

namespace {

// How often the countdown is shown anew: often enough that it steps by whole seconds.
constexpr int kCountdownMilliseconds = 250;

}  // namespace

// Every input of the charge and every button, greyed while it runs: a click, key or Alt letter
// given meanwhile reaches nothing that acts. The focus stays in the window, on nothing a key
// can press. Other windows' activation and work falling due wait until the charge has ended
// (endChargeHold).
void CreditCardTrans::beginChargeWait() {
    charging_ = true;
    hold_ = std::make_unique<ui::WindowHold>(this);
    closeAsked_ = programStays_ = false;
    outcomeTold_ = {};
    focusBeforeCharge_ = focusWidget();
    for (const auto& [box, column] : recordBoxes_) box->setEnabled(false);
    for (QWidget* w : std::initializer_list<QWidget*>{txtCreditCard_, txtChargeAmount_, cboPackShipNum_, cmdCharge_, cmdSettle_, cmdClose_})
        w->setEnabled(false);
    setFocus(Qt::OtherFocusReason);
}

// Runs `send` on a thread of its own and waits for its reply with the window answering: paints,
// timers and the window's own events go on, and the label counts down to `answerBy`. A click or
// key given meanwhile reaches nothing; a close of this window or of the program reaches their
// own close handling, which says what becomes of it. The database is not used by the thread:
// its connections stay on this one, and no transaction of the charge is open while it waits.
net::HttpsReply CreditCardTrans::awaitGateway(const std::function<net::HttpsReply()>& send,
                                              std::chrono::steady_clock::time_point answerBy) {
    net::HttpsReply reply;
    std::exception_ptr failed;
    std::atomic<bool> done{false};
    QEventLoop loop;
    std::thread worker([&] {
        try {
            reply = send();
        } catch (...) {
            failed = std::current_exception();
        }
        done = true;
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    QTimer countdown;
    connect(&countdown, &QTimer::timeout, this, [this, answerBy] { showWaiting(answerBy); });
    showWaiting(answerBy);
    countdown.start(kCountdownMilliseconds);
    // A loop that returns before the reply has come (the application is ending) leaves the
    // rest of the wait, bounded by the request's own time-out, to the join.
    while (!done)
        if (hold_->exec(loop) != 0) break;
    worker.join();
    countdown.stop();
    if (failed) std::rethrow_exception(failed);
    return reply;
}

// That the window waits for the gateway, and at most how long, in whole seconds rounded up.
void CreditCardTrans::showWaiting(std::chrono::steady_clock::time_point answerBy) {
    const qint64 left = std::chrono::duration_cast<std::chrono::milliseconds>(answerBy - std::chrono::steady_clock::now()).count();
    const qint64 seconds = std::max<qint64>(0, (left + 999) / 1000);
    QString text = kWaitingMessage.arg(seconds == 1 ? QStringLiteral("1 SECOND") : QStringLiteral("%1 SECONDS").arg(seconds));
    if (programStays_) text += QLatin1Char('\n') + kProgramStaysMessage;
    if (closeAsked_) text += QLatin1Char('\n') + kClosesAfterMessage;
    lblChargedMessage_->setText(text);
}

// The outcome is recorded and shown. What is still queued of a click or key is delivered now,
// to controls still greyed (and to other windows, which the hold keeps it from), so that only a
// press given after the window showed the outcome (and the amount it put into Process Amt) can
// charge, and so is a close asked while the answer was recorded; then what the sale had to say
// is told, the controls come back, and a close asked meanwhile is carried out.
void CreditCardTrans::endChargeWait() {
    QCoreApplication::processEvents();
    tellOutcome();
    for (const auto& [box, column] : recordBoxes_) box->setEnabled(true);
    for (QWidget* w : std::initializer_list<QWidget*>{txtCreditCard_, txtChargeAmount_, cboPackShipNum_, cmdCharge_, cmdClose_})
        w->setEnabled(true);
    cmdSettle_->setEnabled(settleOffered());
    charging_ = false;
    if (focusBeforeCharge_ && focusBeforeCharge_->isEnabled()) focusBeforeCharge_->setFocus(Qt::OtherFocusReason);
    if (closeAsked_) close();
}

// The charge has ended, its messages shown: other windows take the activation they were given
// meanwhile, and work that fell due runs.
void CreditCardTrans::endChargeHold() { hold_.reset(); }

// The order, the charge and its outcome as the label shows it, with what the sale had to say, in
// one box; the window closes once it is read.
QString CreditCardTrans::outcomeBeforeCloseText(const card::SaleResult& result, const card::CardSale& sale) const {
    QString text = QStringLiteral("Order %1, the charge of %2 for ship sequence %3: %4")
                       .arg(order_.orderId)
                       .arg(card::cardAmountText(sale.amount))
                       .arg(sale.shipSeqNo)
                       .arg(lblChargedMessage_->text());
    if (!result.message.isEmpty()) text += QStringLiteral("\n\n") + result.message;
    return text + QStringLiteral("\n\nThe card window closes now, as was asked while the charge waited.");
}

// Closed at any moment of the wait, its recording too, the window would take its label with
// it: an outcome other than an approval is told in the box that names the order. Otherwise what
// the sale had to say, if anything.
void CreditCardTrans::tellOutcome() {
    const OutcomeTold told = std::exchange(outcomeTold_, {});
    const bool beforeClose = closeAsked_ && !told.beforeClose.isEmpty();
    if (!beforeClose && told.message.isEmpty()) return;
    const ui::NormalCursor pointer;
    if (beforeClose) ui::msg(told.beforeClose, ui::MessageIcon::Warning);
    else ui::msg(told.message, told.icon);
}

void CreditCardTrans::closeEvent(QCloseEvent* event) {
    if (!charging_) {
        QWidget::closeEvent(event);
        return;
    }
    event->ignore();
    if (closeAsked_) return;
    closeAsked_ = true;
    lblChargedMessage_->setText(lblChargedMessage_->text() + QLatin1Char('\n') + kClosesAfterMessage);
}

// The main window asks before it closes every window: while a charge runs, the program stays
// open (this window could not be closed under it), and the label says so.
bool CreditCardTrans::mayCloseWhileCharging() {
    if (!charging_) return true;
    if (programStays_) return false;
    programStays_ = true;
    lblChargedMessage_->setText(lblChargedMessage_->text() + QLatin1Char('\n') + kProgramStaysMessage);
    return false;
}

}  // namespace billing
