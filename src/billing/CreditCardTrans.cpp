#include "billing/CreditCardTrans.h"

#include "common/AfterSave.h"
#include "common/UserRights.h"
#include "common/card/CardApprovals.h"
#include "common/card/CardResettle.h"
#include "common/card/CardTotalCheck.h"
#include "orders/desk/OrderDesk.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/DataList.h"
#include "platform/controls/FieldText.h"
#include "platform/data/Connection.h"
#include "platform/data/Connections.h"
#include "platform/data/Procedures.h"
#include "platform/data/Recordset.h"
#include "platform/data/WaitLimit.h"
#include "platform/trace/Trace.h"
#include "platform/types/DateText.h"
#include "platform/types/MoneyValue.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/WindowManners.h"
#include "platform/ui/WindowRegistry.h"

#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>
#include <tuple>

namespace billing {
namespace card = common::card;
namespace {

// The gateway's result codes as the list shows them: the approving one by what it means, any
// other as the gateway gave it.
const QString kResultCodes = card::kApprovedCode + QStringLiteral("=Approved");
const QString kCardSource = QStringLiteral("CreditCardTrans");

QString moneyText(const QVariant& value) {
    return value.isNull() || !value.isValid() ? QString() : controls::formatMoney(moneyOfValue(value));
}

// A charge under way as the window names it: amount, ship sequence, start, workstation, user;
// one that stands for an approval an older build kept, with the entry's time and reference.
QString underWayText(const data::Recordset& rows, int r) {
    auto v = [&](const char* f) { return rows.valueAt(r, rows.fieldIndex(QString::fromLatin1(f))); };
    if (const QVariant kept = v("KeptReference"); !kept.isNull())
        return QStringLiteral(
                   "%1 for ship sequence %2, approved on %3 under the gateway's reference %4 as an older build kept it on %5, "
                   "not recorded from its file: check it at the card gateway")
            .arg(moneyText(v("Amount")), v("ShipSeqNo").toString(), types::general(v("Started").toDateTime()), kept.toString(),
                 v("Workstation").toString());
    return QStringLiteral("%1 for ship sequence %2, started %3 on %4 by %5")
        .arg(moneyText(v("Amount")), v("ShipSeqNo").toString(), types::general(v("Started").toDateTime()), v("Workstation").toString(),
             v("UserId").toString());
}

// A charge counted as charged, as the clerk is told of it: amount, ship sequence, where, when, state.
QString countedText(const card::CountedCharge& c) {
    const QString where = c.kind == card::CountedCharge::Kind::Kept ? QStringLiteral("this workstation")
                          : c.workstation.trimmed().isEmpty()       ? QStringLiteral("a workstation not recorded")
                                                                    : c.workstation.trimmed();
    const QString state = c.kind == card::CountedCharge::Kind::UnderWay ? QStringLiteral("under way")
                          : c.kind == card::CountedCharge::Kind::Kept   ? QStringLiteral("approved, not yet recorded")
                                                                        : QStringLiteral("approved");
    return QStringLiteral("%1 for ship sequence %2 on %3 at %4 (%5)")
        .arg(moneyText(QVariant::fromValue(c.amount)))
        .arg(c.shipSeqNo)
        .arg(where, types::general(c.when), state);
}

QLineEdit* lineBox(QWidget* parent, const QString& name, bool readOnly) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(readOnly);
    return box;
}

}  // namespace

CreditCardTrans::CreditCardTrans(const OrderRef& order, QWidget* parent) : QWidget(parent), order_(order) {
    setObjectName(kCreditCardTransWindow);
    setWindowTitle(QStringLiteral("Credit Card Transactions"));
    setAttribute(Qt::WA_DeleteOnClose);
    build();
    trace::guard(kCardSource, QStringLiteral("Form_Load"), [this] {
        // Approvals this workstation keeps go to the database first, where it can take them.
        keptNotice_ = card::recordKeptCardApprovals();
        loadOrder();
        // A charge is held on a connection of its own (CardChargeHold), made while the database
        // answers.
        card::prepareCardChargeHolds();
    });
    readSinceActive_ = true;
    resize(sizeHint().expandedTo(QSize(900, 560)));
}

// Reads the order's rows: the lists before the card record, so that an approval kept whose
// row is listed counts once. When the database cannot give them, says once why the order
// cannot be shown, in place of each list's own message.
bool CreditCardTrans::loadOrder() {
    QString failure;
    for (controls::DataControl* dc : {datCreditCardTrans_, datUnderWay_, datCCInfo_, datShipments_}) {
        const QMetaObject::Connection told =
            connect(dc, &controls::DataControl::error, this, [&failure](const controls::DataError& e, bool* cancelDisplay) {
                failure = e.description;
                *cancelDisplay = true;
            });
        const bool read = dc->refresh();
        disconnect(told);
        if (read) continue;
        ui::msg(QStringLiteral("The card transactions of order %1 cannot be shown.\n\n%2").arg(order_.orderId).arg(failure),
                ui::MessageIcon::Critical);
        return false;
    }
    return true;
}

void CreditCardTrans::build() {
    auto data = [this](const char* name, const char* procedure) {
        auto* dc = new controls::DataControl(this);
        dc->setObjectName(QString::fromLatin1(name));
        dc->hide();
        dc->setProcedureSource(QString::fromLatin1(procedure));
        dc->declareParameters({QStringLiteral("pCustomerId"), QStringLiteral("pDivision"), QStringLiteral("pDepartment"),
                               QStringLiteral("pOrderId")});
        connect(dc, &controls::DataControl::willOpenData, this, [this, dc] { setOrderParameters(dc); });
        return dc;
    };
    datCCInfo_ = data("datCCInfo", "proc_SelectCCInfo");
    datCreditCardTrans_ = data("datCreditCardTrans", "proc_SelectCCTransactions");
    datShipments_ = data("datShipments", "proc_SelectOrderShipments");
    datUnderWay_ = data("datCCChargesUnderWay", "proc_SelectCCChargesUnderWay");
    connect(datCCInfo_, &controls::DataControl::openDataComplete, this, &CreditCardTrans::datCCInfo_OpenDataComplete);

    // The bill-to boxes show the card record; the window never saves it.
    auto* fraBillTo = new QGroupBox(QStringLiteral("Billing"), this);
    fraBillTo->setObjectName(QStringLiteral("fraBillTo"));
    auto* billTo = new QFormLayout(fraBillTo);
    const struct {
        const char* box;
        const char* label;
        const char* column;
    } boxes[] = {{"txtBillToName", "Name:", "BillToName"},       {"txtBillToCompany", "Company:", "BillToCompany"},
                 {"txtBillToAddr1", "Address 1:", "BillToAddr1"}, {"txtBillToAddr2", "Address 2:", "BillToAddr2"},
                 {"txtBillToCity", "City:", "BillToCity"},        {"txtBillToStProv", "State:", "BillToStProv"},
                 {"txtBillToPostal", "ZIP:", "BillToPostal"},     {"txtBillToCtry", "Country:", "BillToCtry"},
                 {"txtBillToPhone", "Phone:", "BillToPhone"},     {"txtBillToPO", "PO Number:", "ThirdPartyPO"}};
    for (const auto& b : boxes) {
        QLineEdit* box = lineBox(fraBillTo, QString::fromLatin1(b.box), false);
        billTo->addRow(QString::fromLatin1(b.label), box);
        recordBoxes_ << std::pair{box, QString::fromLatin1(b.column)};
    }
    txtBillToAddr1_ = findChild<QLineEdit*>(QStringLiteral("txtBillToAddr1"));
    txtBillToPostal_ = findChild<QLineEdit*>(QStringLiteral("txtBillToPostal"));

    auto* card = new QFormLayout;
    txtCreditCard_ = lineBox(this, QStringLiteral("txtCreditCard"), false);
    auto* lblCreditCard = new QLabel(QStringLiteral("Credit Card"), this);
    lblCreditCard->setObjectName(QStringLiteral("lblCreditCard"));
    card->addRow(lblCreditCard, txtCreditCard_);
    auto* expiry = new QHBoxLayout;
    txtMonth_ = lineBox(this, QStringLiteral("txtMonth"), false);
    txtYear_ = lineBox(this, QStringLiteral("txtYear"), false);
    txtMonth_->setMaxLength(2);
    txtYear_->setMaxLength(4);
    expiry->addWidget(txtMonth_);
    expiry->addWidget(new QLabel(QStringLiteral("/"), this));
    expiry->addWidget(txtYear_);
    card->addRow(QString(), expiry);
    recordBoxes_ << std::pair{txtMonth_, QStringLiteral("CCExpM")} << std::pair{txtYear_, QStringLiteral("CCExpY")};
    auto* txtSubtotal = new QLabel(QStringLiteral("Subtotal"), this);
    txtSubtotal->setObjectName(QStringLiteral("txtSubtotal"));
    QLineEdit* subtotal = txtOrderSubtotal_ = lineBox(this, QStringLiteral("txtOrderSubtotal"), true);
    card->addRow(txtSubtotal, subtotal);
    QLineEdit* handling = txtHandling_ = lineBox(this, QStringLiteral("txtHandling"), true);
    card->addRow(QStringLiteral("Handling:"), handling);
    txtOrderTotal_ = lineBox(this, QStringLiteral("txtOrderTotal"), true);
    card->addRow(QStringLiteral("Order Total:"), txtOrderTotal_);
    txtCharged_ = lineBox(this, QStringLiteral("txtCharged"), true);
    card->addRow(QStringLiteral("Charged:"), txtCharged_);
    for (QLineEdit* box : {subtotal, handling, txtOrderTotal_, txtCharged_}) box->setAlignment(Qt::AlignRight);
    txtChargeAmount_ = lineBox(this, QStringLiteral("txtChargeAmount"), false);
    txtChargeAmount_->setAlignment(Qt::AlignRight);
    card->addRow(QStringLiteral("Process Amt:"), txtChargeAmount_);
    cboPackShipNum_ = new controls::DataCombo(this);
    cboPackShipNum_->setObjectName(QStringLiteral("cboPackShipNum"));
    cboPackShipNum_->setRowSource(datShipments_, QStringLiteral("OrderNo"), QStringLiteral("OrderNo"));
    card->addRow(QStringLiteral("Ship Seq:"), cboPackShipNum_);

    QHBoxLayout* buttons = buildButtons();

    tgCreditCardTrans_ = new controls::DataGrid(this);
    tgCreditCardTrans_->setObjectName(QStringLiteral("tgCreditCardTrans"));
    tgCreditCardTrans_->setDataControl(datCreditCardTrans_);
    tgCreditCardTrans_->setAllowUpdate(false);
    tgCreditCardTrans_->addColumns({{QStringLiteral("Ship Seq"), QStringLiteral("ShipSeqNo"), {}},
                                    {QStringLiteral("Amount"), QStringLiteral("Amount"), controls::kShownMoneyFormat},
                                    {QStringLiteral("Date"), QStringLiteral("TransDate"), QStringLiteral("MM/DD/YYYY")},
                                    {QStringLiteral("Result"), QStringLiteral("Outcome"), kResultCodes},
                                    {QStringLiteral("Comment1"), QStringLiteral("Comment1"), {}},
                                    {QStringLiteral("Comment2"), QStringLiteral("Comment2"), {}},
                                    {QStringLiteral("TransType"), QStringLiteral("TransType"), {}},
                                    {QStringLiteral("PNRef"), QStringLiteral("PNRef"), {}},
                                    {QStringLiteral("RespMsg"), QStringLiteral("RespMsg"), {}},
                                    {QStringLiteral("AuthCodeRecv"), QStringLiteral("AuthCodeRecv"), {}},
                                    {QStringLiteral("AVSAddr"), QStringLiteral("AVSAddr"), {}},
                                    {QStringLiteral("AVSZip"), QStringLiteral("AVSZip"), {}}});

    auto* top = new QHBoxLayout;
    top->addWidget(fraBillTo, 1);
    top->addLayout(card, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(lblUnderWay_);
    layout->addWidget(lblLateApprovals_);
    layout->addWidget(lblNotRecorded_);
    layout->addLayout(buttons);
    layout->addWidget(tgCreditCardTrans_, 1);

    recordBoxes_ << std::pair{subtotal, QStringLiteral("OrderSubtotal")} << std::pair{handling, QStringLiteral("Handling")}
                 << std::pair{txtOrderTotal_, QStringLiteral("OrderTotal")} << std::pair{txtCharged_, QStringLiteral("Charged")};
}

// The labels of what was charged and of what is under way or kept, and the row of buttons.
QHBoxLayout* CreditCardTrans::buildButtons() {
    // As they stand, left to right, for Tab too; Enter presses the one that has the focus (no
    // button is pressed by Enter in a box: a charge goes out only when Charge is pressed).
    cmdSettle_ = new QPushButton(QStringLiteral("&Settle..."), this);
    cmdSettle_->setObjectName(QStringLiteral("cmdSettle"));
    cmdSettle_->setEnabled(false);
    cmdCharge_ = new QPushButton(QStringLiteral("&Charge"), this);
    cmdCharge_->setObjectName(QStringLiteral("cmdCharge"));
    auto* cmdClose = cmdClose_ = new QPushButton(QStringLiteral("C&lose"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    for (QPushButton* b : {cmdSettle_, cmdCharge_, cmdClose}) b->setAutoDefault(true);
    lblChargedMessage_ = new QLabel(this);
    lblChargedMessage_->setObjectName(QStringLiteral("lblChargedMessage"));
    lblChargedMessage_->setTextFormat(Qt::PlainText);  // it shows the gateway's own words
    for (QLabel** label : {&lblNotRecorded_, &lblUnderWay_, &lblLateApprovals_}) {
        *label = new QLabel(this);
        (*label)->setTextFormat(Qt::PlainText);  // they quote gateways' references and messages
        (*label)->setWordWrap(true);
        (*label)->hide();
    }
    lblNotRecorded_->setObjectName(QStringLiteral("lblNotRecorded"));
    lblLateApprovals_->setObjectName(QStringLiteral("lblLateApprovals"));
    lblUnderWay_->setObjectName(QStringLiteral("lblUnderWay"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lblChargedMessage_, 1);
    buttons->addWidget(cmdSettle_);
    buttons->addWidget(cmdCharge_);
    buttons->addWidget(cmdClose);
    connect(cmdCharge_, &QPushButton::pressed, this, [this] { amountAtPress_ = amountShown_; });
    connect(cmdCharge_, &QPushButton::clicked, this, [this] { trace::guard(kCardSource, QStringLiteral("cmdCharge_Click"), [this] { cmdCharge_Click(); }); });
    connect(cmdSettle_, &QPushButton::clicked, this,
            [this] { trace::guard(kCardSource, QStringLiteral("cmdSettle_Click"), [this] { cmdSettle_Click(); }); });
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    ui::escapeClicks(this, cmdClose);
    ui::setCloseQuestion(this, [this] { return mayCloseWhileCharging(); });
    // Alt and a button's underlined letter press it, wherever the focus is in the window.
    ui::childWindowKeys(this);
    return buttons;
}

void CreditCardTrans::setOrderParameters(controls::DataControl* dc) {
    dc->setParameter(QStringLiteral("pCustomerId"), order_.customer.customerId);
    dc->setParameter(QStringLiteral("pDivision"), order_.customer.division);
    dc->setParameter(QStringLiteral("pDepartment"), order_.customer.department);
    dc->setParameter(QStringLiteral("pOrderId"), order_.orderId);
}

// Fills the boxes from the card record. The card number is deciphered for the charge; users
// with the right PCard see it and may change it, the others see it masked and cannot.
void CreditCardTrans::datCCInfo_OpenDataComplete() {
    for (const auto& [box, column] : recordBoxes_) {
        const QVariant v = datCCInfo_->value(column);
        const bool money = column == QLatin1String("OrderSubtotal") || column == QLatin1String("Handling") ||
                           column == QLatin1String("OrderTotal") || column == QLatin1String("Charged");
        box->setText(money ? moneyText(v) : v.isNull() ? QString() : v.toString());
    }
    showChargesUnderWay();
    showLateApprovals();
    showKeptApprovals();
    showCharged(card::readChargedNow(data::MainConnection(), order_));
    total_ = moneyOfValue(datCCInfo_->value(QStringLiteral("OrderTotal")));
    plainCardNumber_ = card::DecipherCardNumber(datCCInfo_->value(QStringLiteral("CCNo")).toString());
    const bool pcard = UserHasRight(QStringLiteral("PCard"));
    txtCreditCard_->setText(pcard || plainCardNumber_.isEmpty() ? plainCardNumber_ : card::maskCardNumber(plainCardNumber_));
    txtCreditCard_->setReadOnly(!pcard);
}

bool CreditCardTrans::event(QEvent* e) {
    // Each activation, the first showing included (a window shown without becoming active too).
    const bool firstShow = e->type() == QEvent::Show && !shown_;
    if (firstShow) shown_ = true;
    // While a charge runs, the window reads nothing anew and changes no amount: the charge's
    // outcome does that.
    if ((firstShow || e->type() == QEvent::WindowActivate) && !charging_)
        trace::guard(kCardSource, QStringLiteral("Form_Activate"), [this] { Form_Activate(); });
    if (e->type() == QEvent::WindowDeactivate) readSinceActive_ = false;
    return QWidget::event(e);
}

// Made active again, the window shows the order's total and what it has been charged now:
// others may have changed either meanwhile (the charge itself is decided on what the database
// holds when it starts). An amount the clerk typed stays while both are unchanged (the window
// comes back from its own message box or from another window); once either has changed, the
// rest replaces it and the clerk is told.
void CreditCardTrans::Form_Activate() {
    gateway_ = card::readGatewaySettings();
    if (!readSinceActive_ && shown_) {
        readSinceActive_ = true;
        AfterSave(QStringLiteral("What the order has been charged could not be read again."), [this] { rereadTransactions(); });
        return;
    }
    if (!amountTyped()) setAmountToProcess();
}

// The charged figure, and what it counts.
void CreditCardTrans::showCharged(const card::ChargedNow& charged) {
    charged_ = charged.total;
    counted_ = charged.charges;
    txtCharged_->setText(moneyText(QVariant::fromValue(charged_)));
}

// The order's totals as read again.
void CreditCardTrans::showTotals(const QVariant& subtotal, const QVariant& handling, const QVariant& total) {
    txtOrderSubtotal_->setText(moneyText(subtotal));
    txtHandling_->setText(moneyText(handling));
    txtOrderTotal_->setText(moneyText(total));
    total_ = moneyOfValue(total);
}

// The order total in cents less what has been charged, never below $0.00.
Money CreditCardTrans::restToProcess() const { return card::RestShown{total_, charged_}.rest(); }

void CreditCardTrans::setAmountToProcess() {
    amountSet_ = controls::formatMoney(restToProcess());
    if (txtChargeAmount_->text() != amountSet_) ++amountShown_;
    txtChargeAmount_->setText(amountSet_);
}

// Process Amt holds something other than what the window last put there: the clerk's own amount.
bool CreditCardTrans::amountTyped() const { return txtChargeAmount_->text() != amountSet_; }

void CreditCardTrans::cmdCharge_Click() {
    // A press that went down before the window put a new amount into Process Amt (the click
    // that made the window active, as it read the order again) sends nothing: the clerk has not
    // seen that amount. The next press sends it.
    if (amountAtPress_ != amountShown_) {
        txtChargeAmount_->setFocus();
        return;
    }
    const QString chosen = cboPackShipNum_->currentIndex() >= 0 ? cboPackShipNum_->currentText() : QString();
    bool ok = true;
    int seq = 0;
    if (!chosen.trimmed().isEmpty()) {
        const qsizetype dash = chosen.indexOf(QLatin1Char('-'));
        seq = (dash < 0 ? chosen : chosen.mid(dash + 1)).trimmed().toInt(&ok);
    }
    if (chosen.isEmpty() || !ok || seq < 0 || seq > std::numeric_limits<qint16>::max()) {
        ui::msg(kNoShipSequenceMessage);
        cboPackShipNum_->setFocus();
        return;
    }
    // Cents only: an amount the gateway cannot charge as typed is refused, never rounded.
    const controls::TypedNumber typed = controls::readTypedAmount(txtChargeAmount_->text(), data::ColType::Money, 2);
    const std::optional<Money> amount =
        typed.refused() || typed.value.isNull() ? std::nullopt : std::optional<Money>(typed.value.value<Money>());
    if (!amount) {
        ui::msg(typed.refused() ? typed.refusal : QStringLiteral("The amount to process is not an amount."));
        txtChargeAmount_->setFocus();
        return;
    }
    // The deciphered number goes out, whoever is signed in; a user with PCard may have changed it.
    const QString cardNumber = txtCreditCard_->isReadOnly() ? plainCardNumber_ : txtCreditCard_->text();
    if (cardNumber.trimmed().isEmpty()) {
        ui::msg(kNoCardNumberMessage);
        txtCreditCard_->setFocus();
        return;
    }
    if (!moreThanLeftConfirmed(*amount)) {
        txtChargeAmount_->setFocus();
        return;
    }
    ui::BusyCursor busy;
    card::CardSale sale;
    sale.gateway = gateway_;
    sale.orderId = datCCInfo_->value(QStringLiteral("OrderId")).toInt();
    sale.shipSeqNo = static_cast<qint16>(seq);
    sale.customerId = datCCInfo_->value(QStringLiteral("CustomerId")).toString();
    sale.division = datCCInfo_->value(QStringLiteral("Division")).toString();
    sale.department = datCCInfo_->value(QStringLiteral("Department")).toString();
    sale.cardNumber = cardNumber;
    sale.expMonth = txtMonth_->text();
    sale.expYear = card::expiryYearText(txtYear_->text());
    sale.comment1 = QString::number(sale.orderId) + QLatin1Char('-') + QString::number(seq);
    sale.comment2 = datCCInfo_->value(QStringLiteral("ThirdPartyPO")).toString();
    sale.amount = amount->rounded(2);
    sale.street = txtBillToAddr1_->text();
    sale.postalCode = txtBillToPostal_->text();
    sale.shown = card::RestShown{total_, charged_};

    // The charge's controls stay greyed while the sale runs, and come back on every path once
    // its outcome is shown. Settle waits too: the window's own charge is not one to settle.
    beginChargeWait();
    const auto held = qScopeGuard([this] { endChargeHold(); });
    const auto greyed = qScopeGuard([this] { endChargeWait(); });
    sale.awaitReply = [this](const std::function<net::HttpsReply()>& send, std::chrono::steady_clock::time_point answerBy) {
        return awaitGateway(send, answerBy);
    };
    const card::SaleResult result = card::ProcessCardSale(sale);
    if (result.chargedMeanwhile || result.totalChanged) {
        busy.release();
        tellChangedMeanwhile(result);
        return;
    }
    afterCharge(result, sale.amount);
    // Told once what is still queued has been heard (endChargeWait), so that a close asked while
    // the answer was recorded is known when the box is chosen.
    if (result.outcome != card::SaleOutcome::Approved) outcomeTold_.beforeClose = outcomeBeforeCloseText(result, sale);
    // A refund or a rest that a save left meanwhile is in what the sale says, decided as its
    // approval was recorded.
    outcomeTold_.message = result.message;
    outcomeTold_.icon = result.outcome == card::SaleOutcome::Declined || result.outcome == card::SaleOutcome::Refused
                            ? ui::MessageIcon::Warning
                            : ui::MessageIcon::Critical;
}

// What the window shows after a charge: its outcome, what counts as charged and what is left
// to process, and the lists read again.
void CreditCardTrans::afterCharge(const card::SaleResult& result, Money amount) {
    switch (result.outcome) {
        case card::SaleOutcome::Approved:
            lblChargedMessage_->setText(kChargedMessage);
            break;
        case card::SaleOutcome::Unknown:
            lblChargedMessage_->setText(kUnknownOutcomeMessage);
            break;
        case card::SaleOutcome::Declined:
            lblChargedMessage_->setText(kDeclinedMessage.arg(result.reply.message.trimmed().isEmpty()
                                                                 ? QStringLiteral("result %1").arg(result.resultCode)
                                                                 : result.reply.message.trimmed()));
            break;
        default:
            lblChargedMessage_->setText(kErrorMessage);
            break;
    }
    if (result.outcome == card::SaleOutcome::Approved || result.outcome == card::SaleOutcome::Unknown) {
        // Whatever follows, the amount just charged (or whose charge is not known) counts as
        // charged and is no longer to process (also when the window becomes active again): a
        // second press after charging the rest sends nothing unless a new amount is typed.
        charged_ += amount;
        txtCharged_->setText(moneyText(QVariant::fromValue(charged_)));
        setAmountToProcess();
    }
    // An approval not known to be recorded is kept on this workstation's disk: the window says
    // so, and counts it whenever it opens until its row is read.
    if (result.outcome == card::SaleOutcome::Approved && !result.recorded) {
        showKeptApprovals();
        return;
    }
    if (!result.started) return;
    // Bounded like every wait after a charge, so that the window comes back.
    const data::WaitLimit bound(card::cardWaitLimit());
    if (result.outcome == card::SaleOutcome::Approved) {
        // Then marked shown after every save of the order that has begun: a save that comes
        // later leaves the rest to what this window shows; one this read came before was told
        // the rest, and the order is read once more so that Process Amt shows it too.
        AfterSave(QStringLiteral("The card transaction was saved, but the list of transactions or the amount charged could not be "
                                 "read again."),
                  [this, id = result.chargeId] {
                      rereadTransactions();
                      if (card::markClerkShown(order_, id, total_)) rereadCharged();
                  });
    } else if (result.recorded) {
        AfterSave(QStringLiteral("The card transaction was saved, but the list of transactions could not be read again."),
                  [this] { rereadTransactions(); });
    } else if (result.outcome != card::SaleOutcome::Declined) {
        AfterSave(QStringLiteral("The amount charged and the charges under way could not be read again."), [this] { rereadCharged(); });
    }
}

// An amount above what is left to charge (the total less what has been charged, as the window
// shows them) goes out only when the clerk says so; an amount of $0.00 or less is refused when
// it is sent, and asks nothing. Whether the amount may go out.
bool CreditCardTrans::moreThanLeftConfirmed(Money amount) {
    const Money left = restToProcess();
    if (amount.rounded(2) <= Money() || amount.rounded(2) <= left) return true;
    const QString sent = moneyText(QVariant::fromValue(amount.rounded(2)));
    return ui::Prompter::instance().question(
        QStringLiteral("Charge %1? That is more than is left to charge on the order: %2 (order total %3, charged %4).\n\nYes: %1 "
                       "is sent to the card gateway. No: nothing is sent.")
            .arg(sent, moneyText(QVariant::fromValue(left)), moneyText(QVariant::fromValue(total_)),
                 moneyText(QVariant::fromValue(charged_))),
        ui::kAppTitle, true);
}

// Nothing was sent: the order's total, or what it has been charged, was otherwise than the
// window showed. The window reads the order again and tells the clerk what changed (where,
// when), that an amount typed gave way to what is left now, and what a second press charges.
void CreditCardTrans::tellChangedMeanwhile(const card::SaleResult& result) {
    const card::RestShown shown{total_, charged_};
    const QString changed = chargesChanged(counted_, result.chargedNow.charges);
    const bool typedByClerk = amountTyped();
    const QString entered = txtChargeAmount_->text();
    lblChargedMessage_->setText(result.totalChanged ? kTotalChangedMessage : kChargedMeanwhileMessage);
    AfterSave(QStringLiteral("Nothing was charged, but the order's total and what it has been charged could not be read again."),
              [this] { rereadTransactions(Typed::Replace); });
    QString text = whatChanged(shown, result.totalChanged ? result.totalNow : shown.total,
                               result.chargedMeanwhile ? result.chargedNow.total : shown.charged, nullptr) +
                   QStringLiteral(" Nothing was sent to the card gateway for order %1, and the card was not charged.").arg(order_.orderId);
    if (typedByClerk && txtChargeAmount_->text() != entered) text += typedReplaced(entered);
    text += changed + leftToProcess(QStringLiteral("Press Charge again to charge %1, or type another amount."));
    ui::msg(text, ui::MessageIcon::Warning);
}

// An amount the clerk typed gave way to the rest, as the order's total or what it has been
// charged changed from `shown` (counting `counted`) while the window was not looking, or as the
// clerk settled `settledNotCharged` as not charged.
void CreditCardTrans::tellTypedAmountReplaced(const card::RestShown& shown, const QList<card::CountedCharge>& counted, const QString& typed,
                                              const QString& settledNotCharged) {
    // The charge settled here is named once, by what the clerk did.
    QList<card::CountedCharge> before = counted;
    std::optional<card::CountedCharge> settled;
    for (qsizetype i = 0; !settledNotCharged.isEmpty() && i < before.size(); ++i)
        if (before[i].key == settledNotCharged) {
            settled = before.takeAt(i);
            break;
        }
    QString text = whatChanged(shown, total_, charged_, settled ? &*settled : nullptr) + typedReplaced(typed);
    text += chargesChanged(before, counted_) + leftToProcess(QStringLiteral("Press Charge to charge %1, or type another amount."));
    ui::NormalCursor normal;
    ui::msg(text, ui::MessageIcon::Warning);
}

// What happened to the figures the window showed, now that the order's total is `total` and it
// has been charged `charged`: a sentence for each that changed.
QString CreditCardTrans::whatChanged(const card::RestShown& shown, Money total, Money charged, const card::CountedCharge* settled) const {
    auto money = [](Money m) { return moneyText(QVariant::fromValue(m)); };
    QStringList said;
    if (total.rounded(2) != shown.total.rounded(2))
        said << QStringLiteral("The order's total changed meanwhile: it is %1, not %2 as this window showed.")
                    .arg(money(total), money(shown.total));
    if (charged.rounded(2) == shown.charged.rounded(2)) return said.join(QLatin1Char(' '));
    const QString figure = QStringLiteral("has been charged %1, not %2 as this window showed.").arg(money(charged), money(shown.charged));
    if (settled)
        said << QStringLiteral(
                    "The charge of %1 for ship sequence %2 that you settled as not charged no longer counts as charged: the "
                    "order %3")
                    .arg(money(settled->amount), QString::number(settled->shipSeqNo), figure);
    else if (charged.rounded(2) > shown.charged.rounded(2)) said << QStringLiteral("The order was charged meanwhile: it ") + figure;
    else said << QStringLiteral("What the order has been charged went down meanwhile: it ") + figure;
    return said.join(QLatin1Char(' '));
}

// That the amount the clerk typed was replaced, with both amounts.
QString CreditCardTrans::typedReplaced(const QString& typed) const {
    return QStringLiteral(" The amount typed to process (%1) was replaced by what is left to process (%2).")
        .arg(typed.trimmed().isEmpty() ? QStringLiteral("blank") : typed, txtChargeAmount_->text());
}

// What counts as charged now and did not before, and what no longer counts, each a paragraph
// of its own; empty when the same charges count.
QString CreditCardTrans::chargesChanged(const QList<card::CountedCharge>& before, const QList<card::CountedCharge>& now) const {
    QSet<QString> was, is;
    for (const card::CountedCharge& c : before) was.insert(c.key);
    for (const card::CountedCharge& c : now) is.insert(c.key);
    QStringList added, gone;
    for (const card::CountedCharge& c : now)
        if (!was.contains(c.key)) added << countedText(c);
    for (const card::CountedCharge& c : before)
        if (!is.contains(c.key)) gone << countedText(c);
    QString text;
    if (!added.isEmpty()) text += QStringLiteral("\n\nCharged meanwhile: %1.").arg(added.join(QStringLiteral("; ")));
    if (!gone.isEmpty())
        text += QStringLiteral("\n\nNo longer counted as charged (declined, not sent or settled as not charged): %1.")
                    .arg(gone.join(QStringLiteral("; ")));
    return text;
}

// What the boxes say of the total, what is charged and what is left, and `pressCharge` (with
// the amount the next press sends) while something is left.
QString CreditCardTrans::leftToProcess(const QString& pressCharge) const {
    const bool left = restToProcess() > Money();
    return QStringLiteral("\n\nOrder total: %1. Charged now: %2. Left to process: %3. %4")
        .arg(txtOrderTotal_->text(), txtCharged_->text(), txtChargeAmount_->text(),
             left ? pressCharge.arg(txtChargeAmount_->text()) : QStringLiteral("Nothing is left to charge."));
}

// Settles the order's oldest charge under way, after the user has checked at the gateway:
// charged, with the gateway's reference, or not charged.
void CreditCardTrans::cmdSettle_Click() {
    if (!UserHasRight(QStringLiteral("CCProcessing"))) {
        ui::msg(ui::kNoRightMessage);
        return;
    }
    const data::Recordset& rows = datUnderWay_->recordset();
    if (rows.count() < 1) {
        settleAgain();
        return;
    }
    // The oldest that no workstation can finish any more; one still being sent is recorded
    // when its outcome arrives.
    int row = 0;
    auto id = [&rows](int r) { return rows.valueAt(r, rows.fieldIndex(QStringLiteral("ChargeId"))).toString(); };
    QString why;
    for (; row < rows.count(); ++row) {
        const QString notYet = card::whyNotSettledYet(data::MainConnection(), id(row));
        if (notYet.isEmpty()) break;
        if (why.isEmpty()) why = notYet;
    }
    if (row == rows.count() && !contradicted_.isEmpty()) {
        settleAgain();
        return;
    }
    if (row == rows.count()) {
        // The reason names its workstation and start.
        auto v = [&rows](const char* f) { return rows.valueAt(0, rows.fieldIndex(QString::fromLatin1(f))); };
        ui::msg(QStringLiteral("The charge under way of %1 for ship sequence %2 cannot be settled yet: %3.")
                    .arg(moneyText(v("Amount")), v("ShipSeqNo").toString(), why),
                ui::MessageIcon::Warning);
        return;
    }
    const QString chargeId = id(row);
    const std::optional<SettledAs> as = askSettledAs(
        QStringLiteral("Settle the charge under way of %1?\n\nCheck at the card gateway whether the card was charged first. Yes: it "
                       "was charged (the gateway's reference is asked next). No: it was not charged. Cancel: it stays under way.")
            .arg(underWayText(rows, row)));
    if (!as) return;
    const bool charged = as->charged;
    const QString reference = as->reference;
    const card::CardRecord settled = card::settleCardCharge(chargeId, charged, reference);
    AfterSave(QStringLiteral("The charge was settled, but the list of transactions or the amount charged could not be read again."),
              [this, settledNot = !charged && settled.outcome == card::CardRecording::Stored ? chargeId : QString()] {
                  rereadTransactions(Typed::Keep, settledNot);
              });
    if (settled.outcome == card::CardRecording::Stored) {
        if (!settled.told.isEmpty()) ui::msg(settled.told, ui::MessageIcon::Warning);
        return;
    }
    ui::msg(settled.outcome == card::CardRecording::Unknown
                ? QStringLiteral("The connection to the database was lost while the charge was being settled: it is not known whether "
                                 "it was. The window shows what the database holds now.")
                : QStringLiteral("The charge could not be settled (%1).").arg(settled.error),
            ui::MessageIcon::Warning);
}

// The order's charges under way, which count as charged on every workstation: listed above the
// approvals kept here, and Settle offered for them.
void CreditCardTrans::showChargesUnderWay() {
    const data::Recordset& rows = datUnderWay_->recordset();
    QStringList told;
    for (int r = 0; r < rows.count(); ++r) told << underWayText(rows, r);
    lblUnderWay_->setText(told.isEmpty() ? QString()
                                         : QStringLiteral("Charges under way, counted as charged until their outcome is recorded or "
                                                          "they are settled: %1.")
                                               .arg(told.join(QStringLiteral("; "))));
    lblUnderWay_->setVisible(!told.isEmpty());
    contradicted_ = card::contradictedSettles(data::MainConnection(), order_);
    cmdSettle_->setEnabled(settleOffered());
}

// Settle is offered while the order has charges under way, or a settle that a gateway's
// approval contradicts, to a user with the right CCProcessing; whether one can be settled yet
// is asked when it is pressed.
bool CreditCardTrans::settleOffered() const {
    return (datUnderWay_->recordset().count() > 0 || !contradicted_.isEmpty()) && UserHasRight(QStringLiteral("CCProcessing"));
}

// The order's approvals recorded after their charge had ended, and those recorded under a gateway
// reference that another charge's row holds too (where either charge is this order's), which no
// user with the right CCProcessing has seen yet in this order's window: said under the charges
// under way for as long as the window is open, and, shown to such a user, marked seen by that
// user, so that no other window of the order tells them again.
void CreditCardTrans::showLateApprovals() {
    QStringList charges, doubled;
    const QStringList told = card::unseenLateApprovals(order_, &charges) + card::unseenDoubledReferences(order_, &doubled);
    for (const QString& t : told)
        if (!lateTold_.contains(t)) lateTold_ << t;
    const bool marks = UserHasRight(QStringLiteral("CCProcessing"));
    QString text = lateTold_.join(QStringLiteral("\n\n"));
    if (marks && !lateTold_.isEmpty())
        text += QStringLiteral(
            "\n\nShown to you, this notice is marked as seen: it stays here while this window is open, and no card window shows "
            "it again.");
    lblLateApprovals_->setText(text);
    lblLateApprovals_->setVisible(!lateTold_.isEmpty());
    if (marks) {
        card::markLateApprovalsSeen(charges);
        card::markDoubledReferencesSeen(order_, doubled);
    }
}

// The order's approvals kept on this workstation whose row the list does not show: said under
// the boxes, and the sum of those whose charge is not listed under way (which counts already)
// returned, to count as charged. Told there too: approvals kept that cannot be recorded in this
// database, and a file of them that cannot be read.
void CreditCardTrans::showKeptApprovals() {
    QSet<QString> recorded;
    QList<std::tuple<QString, qint16, Money>> listed;  // reference, ship sequence, amount
    const data::Recordset& rows = datCreditCardTrans_->recordset();
    for (int r = 0; r < rows.count(); ++r) {
        auto v = [&](const char* f) { return rows.valueAt(r, rows.fieldIndex(QString::fromLatin1(f))); };
        if (const QString id = v("ChargeId").toString(); !id.isEmpty()) recorded.insert(id);
        listed.append({card::cardReferenceText(v("PNRef").toString()).toUpper(), static_cast<qint16>(v("ShipSeqNo").toInt()),
                       moneyOfValue(v("Amount"))});
    }
    // However many there are, the first few are named and the rest counted.
    constexpr qsizetype kNamed = 10;
    QStringList told;
    qsizetype unnamed = 0;
    for (const card::CardTransaction& a : card::keptCardApprovals(order_)) {
        // An older build's approval is listed when a row has its reference, ship sequence and amount.
        const bool shown = a.chargeId.isEmpty()
                               ? !card::blankCardReference(a.reference) &&
                                     listed.contains({card::cardReferenceText(a.reference).toUpper(), a.shipSeqNo, a.amount})
                               : recorded.contains(a.chargeId);
        if (shown) continue;
        if (told.size() == kNamed) ++unnamed;
        else told << QStringLiteral("%1 (reference %2)").arg(moneyText(QVariant::fromValue(a.amount)), a.reference);
    }
    if (unnamed > 0) told.last() += QStringLiteral(", and %1 more").arg(unnamed);
    QStringList said;
    if (!told.isEmpty())
        said << QStringLiteral(
                    "Charged but not yet known to be recorded: %1. It will be recorded when the database can take it; do not "
                    "charge it again.")
                    .arg(told.join(QStringLiteral(", ")));
    const QString fault = card::keptCardApprovalsFault();
    if (!fault.isEmpty()) said << fault;
    else if (!keptNotice_.isEmpty()) said << keptNotice_;
    lblNotRecorded_->setText(said.join(QStringLiteral("\n\n")));
    lblNotRecorded_->setVisible(!said.isEmpty());
}

// The order's transactions read anew, then what it has been charged.
void CreditCardTrans::rereadTransactions(Typed typed, const QString& settledNotCharged) {
    RefreshRows(*datCreditCardTrans_);
    rereadCharged(typed, settledNotCharged);
}

// The order's total and what it has been charged, read anew with its charges under way (and
// the approvals kept on this workstation whose row is not listed), and the amount to process
// set to the total less that, unless the clerk typed it and `typed` keeps it.
void CreditCardTrans::rereadCharged(Typed typed, const QString& settledNotCharged) {
    RefreshRows(*datUnderWay_);
    const data::Recordset info =
        data::CallProcedurePositional(QStringLiteral("proc_SelectCCInfo"),
                                      {order_.customer.customerId, order_.customer.division, order_.customer.department, order_.orderId},
                                      data::MainConnection())
            .rows;
    if (info.count() < 1) return;
    showChargesUnderWay();
    showLateApprovals();
    showKeptApprovals();
    const card::RestShown shown{total_, charged_};
    const QList<card::CountedCharge> counted = counted_;
    const bool typedByClerk = amountTyped();
    const QString entered = txtChargeAmount_->text();
    showCharged(card::readChargedNow(data::MainConnection(), order_));
    auto column = [&info](const char* name) { return info.valueAt(0, info.fieldIndex(QString::fromLatin1(name))); };
    showTotals(column("OrderSubtotal"), column("Handling"), column("OrderTotal"));
    // The rest the clerk typed against is the same while both figures are.
    const bool same = charged_.rounded(2) == shown.charged.rounded(2) && total_.rounded(2) == shown.total.rounded(2);
    if (typedByClerk && typed == Typed::Keep && same) return;
    setAmountToProcess();
    if (typedByClerk && typed == Typed::Keep) tellTypedAmountReplaced(shown, counted, entered, settledNotCharged);
}

namespace {

// Opens on the order desk's current order.
QWidget* openOnDeskOrder() {
    controls::DataControl* list = orders::desk::deskOrderList();
    if (!list || list->position() < 0) {
        ui::msg(QStringLiteral("No order is chosen on the order desk."));
        return nullptr;
    }
    const OrderRef order{CustomerKey(list->value(QStringLiteral("CustomerId")).toString(),
                                     list->value(QStringLiteral("Division")).toString(),
                                     list->value(QStringLiteral("Department")).toString()),
                         list->value(QStringLiteral("OrderId")).toInt()};
    return new CreditCardTrans(order);
}

const ui::WindowRegistration cardTransRegistration(
    {kCreditCardTransWindow, ui::WindowKind::Dialog, openOnDeskOrder, QStringLiteral("CCProcessing")});

}  // namespace

}  // namespace billing
