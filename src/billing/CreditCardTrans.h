#pragma once
// The card sale window: one order's card and bill-to details, its totals and the amount
// already charged, its charges under way, and its card transactions. The user picks a ship
// sequence, checks the amount to process and presses Charge; the sale goes to
// ProcessCardSale and the list of transactions is read again. While the gateway answers, the
// window waits with the charge's controls greyed, saying how long it may still wait. A charge
// under way that no workstation can complete is settled here (Settle), after checking at the
// gateway. It opens on the order desk's current order.

#include "common/card/CardGateway.h"
#include "common/card/CardResettle.h"
#include "platform/types/OrderRef.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/WindowHold.h"

#include <QPointer>
#include <QWidget>
#include <optional>
#include <chrono>
#include <memory>

class QCloseEvent;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace controls {
class DataCombo;
class DataControl;
class DataGrid;
}  // namespace controls

namespace billing {

inline const QString kCreditCardTransWindow = QStringLiteral("CreditCardTrans");

class CreditCardTrans : public QWidget {
    Q_OBJECT
public:
    explicit CreditCardTrans(const OrderRef& order, QWidget* parent = nullptr);

    const OrderRef& order() const { return order_; }

protected:
    bool event(QEvent* event) override;
    // While a charge waits for its gateway the window stays open: it closes by itself once the
    // charge's outcome is recorded and shown.
    void closeEvent(QCloseEvent* event) override;

private:
    void build();
    QHBoxLayout* buildButtons();
    bool loadOrder();
    void datCCInfo_OpenDataComplete();
    void Form_Activate();
    void showCharged(const common::card::ChargedNow& charged);
    void showTotals(const QVariant& subtotal, const QVariant& handling, const QVariant& total);
    void tellChangedMeanwhile(const common::card::SaleResult& result);
    void cmdCharge_Click();
    void cmdSettle_Click();
    void settleAgain();
    // The clerk's word on a charge checked at the gateway: charged (under the reference typed)
    // or not. Empty on Cancel, or when no reference is typed (the clerk is told).
    struct SettledAs {
        bool charged = false;
        QString reference;
    };
    std::optional<SettledAs> askSettledAs(const QString& question);
    bool stillContradicted(const QString& chargeId);
    void afterCharge(const common::card::SaleResult& result, Money amount);
    // The wait of a charge for its gateway (CreditCardTransWait.cpp): the charge's controls
    // greyed from its start, the window answering and counting down while the request is out
    // (input then reaching nothing, a close answered on the label), the controls back only once
    // whatever is still queued of a click or key has reached them greyed, and the rest of the
    // program held until the charge has ended (endChargeHold).
    void beginChargeWait();
    net::HttpsReply awaitGateway(const std::function<net::HttpsReply()>& send, std::chrono::steady_clock::time_point answerBy);
    void showWaiting(std::chrono::steady_clock::time_point answerBy);
    void endChargeWait();
    void endChargeHold();
    bool mayCloseWhileCharging();
    // A charge that ended without an approval after a close was asked during its wait (its
    // recording too): a box names the order and the outcome before the window closes.
    QString outcomeBeforeCloseText(const common::card::SaleResult& result, const common::card::CardSale& sale) const;
    void tellOutcome();
    // How a reading of the order's total and what it has been charged treats an amount the
    // clerk typed.
    enum class Typed {
        Keep,    // kept while both figures are unchanged; else replaced by the rest, and told
        Replace  // replaced by the rest; the caller tells the clerk
    };
    // settledNotCharged: the charge the clerk has just settled as not charged, which is why
    // what the order has been charged went down.
    void rereadCharged(Typed typed = Typed::Keep, const QString& settledNotCharged = QString());
    void rereadTransactions(Typed typed = Typed::Keep, const QString& settledNotCharged = QString());
    Money restToProcess() const;
    void setAmountToProcess();
    bool amountTyped() const;
    void tellTypedAmountReplaced(const common::card::RestShown& shown, const QList<common::card::CountedCharge>& counted,
                                 const QString& typed, const QString& settledNotCharged);
    QString whatChanged(const common::card::RestShown& shown, Money total, Money charged, const common::card::CountedCharge* settled) const;
    QString typedReplaced(const QString& typed) const;
    QString chargesChanged(const QList<common::card::CountedCharge>& before, const QList<common::card::CountedCharge>& now) const;
    QString leftToProcess(const QString& pressCharge) const;
    bool moreThanLeftConfirmed(Money amount);
    void setOrderParameters(controls::DataControl* dc);
    void showKeptApprovals();
    void showChargesUnderWay();
    void showLateApprovals();
    bool settleOffered() const;

    OrderRef order_;
    bool shown_ = false;
    bool readSinceActive_ = false;  // the figures were read since the window was last left
    Money charged_;                 // what txtCharged shows
    Money total_;                   // what txtOrderTotal shows
    QList<common::card::CountedCharge> counted_;  // what that counts
    QString amountSet_;                           // what the window last put into txtChargeAmount
    int amountShown_ = 0;                         // new amounts the window has put into txtChargeAmount
    int amountAtPress_ = -1;                      // amountShown_ when Charge was last pressed down
    common::card::GatewaySettings gateway_;  // read at every activation
    QString plainCardNumber_;  // the card record's number, deciphered
    controls::DataControl* datCCInfo_ = nullptr;
    controls::DataControl* datCreditCardTrans_ = nullptr;
    controls::DataControl* datShipments_ = nullptr;
    controls::DataControl* datUnderWay_ = nullptr;  // the order's charges under way
    QLineEdit* txtCreditCard_ = nullptr;
    QLineEdit* txtMonth_ = nullptr;
    QLineEdit* txtYear_ = nullptr;
    QLineEdit* txtBillToAddr1_ = nullptr;
    QLineEdit* txtBillToPostal_ = nullptr;
    QLineEdit* txtOrderSubtotal_ = nullptr;
    QLineEdit* txtHandling_ = nullptr;
    QLineEdit* txtOrderTotal_ = nullptr;
    QLineEdit* txtCharged_ = nullptr;
    QLineEdit* txtChargeAmount_ = nullptr;
    controls::DataCombo* cboPackShipNum_ = nullptr;
    QPushButton* cmdCharge_ = nullptr;
    QPushButton* cmdSettle_ = nullptr;
    QLabel* lblChargedMessage_ = nullptr;
    QLabel* lblNotRecorded_ = nullptr;  // the approvals kept on this workstation, not yet recorded
    QLabel* lblUnderWay_ = nullptr;     // the order's charges under way
    QLabel* lblLateApprovals_ = nullptr;  // approvals recorded after their charge had ended
    QStringList lateTold_;                // what it says
    // The order's settles that a gateway's approval contradicts, as the window last read them.
    QList<common::card::ContradictedSettle> contradicted_;
    QString keptNotice_;                // what the last recording of kept approvals could not record here
    controls::DataGrid* tgCreditCardTrans_ = nullptr;
    QList<std::pair<QLineEdit*, QString>> recordBoxes_;  // box, column of the card record
    QPushButton* cmdClose_ = nullptr;
    bool charging_ = false;                // a charge runs: from its press until its outcome is shown
    bool closeAsked_ = false;              // and the window was asked to close meanwhile
    bool programStays_ = false;            // or the main window was, which stays open
    QPointer<QWidget> focusBeforeCharge_;  // where the focus was when Charge was pressed
    std::unique_ptr<ui::WindowHold> hold_;  // the rest of the program, held from the press until the charge has ended
    // What the charge's end tells, once what is still queued has been heard.
    struct OutcomeTold {
        QString beforeClose;  // the box naming the order, for an outcome other than an approval, if the window closes
        QString message;      // else what the sale had to say, if anything
        ui::MessageIcon icon = ui::MessageIcon::None;
    };
    OutcomeTold outcomeTold_;
};

// The messages of the charge.
inline const QString kChargedMessage = QStringLiteral("AMOUNT SUCESSFULLY CHARGED");
inline const QString kErrorMessage = QStringLiteral("ERROR");
// A decline, with the gateway's message (or its result code when it gave none).
inline const QString kDeclinedMessage = QStringLiteral("THE CARD WAS DECLINED: %1");
// While the request is out: the longest the gateway may still take ("38 SECONDS", "1 SECOND").
inline const QString kWaitingMessage = QStringLiteral("WAITING FOR THE CARD GATEWAY: AT MOST %1 MORE");
inline const QString kClosesAfterMessage = QStringLiteral("THE WINDOW CLOSES ONCE THE CHARGE'S OUTCOME IS RECORDED.");
inline const QString kProgramStaysMessage =
    QStringLiteral("THE PROGRAM CANNOT CLOSE WHILE A CHARGE WAITS FOR ITS GATEWAY: CLOSE IT ONCE THE OUTCOME IS SHOWN.");
inline const QString kUnknownOutcomeMessage = QStringLiteral("OUTCOME UNKNOWN");
inline const QString kChargedMeanwhileMessage = QStringLiteral("NOTHING SENT: THE ORDER WAS CHARGED MEANWHILE");
inline const QString kTotalChangedMessage = QStringLiteral("NOTHING SENT: THE ORDER'S TOTAL CHANGED MEANWHILE");
inline const QString kNoShipSequenceMessage = QStringLiteral("Please select a ship sequence number!");
inline const QString kNoCardNumberMessage = QStringLiteral("There is no card number to charge!");
inline const QString kNoReferenceMessage =
    QStringLiteral("The gateway's reference of the charge is needed to settle it as charged: nothing was changed.");

}  // namespace billing
