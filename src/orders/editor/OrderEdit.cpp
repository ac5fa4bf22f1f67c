#include "orders/editor/OrderEdit.h"

#include "orders/core/LineBoms.h"
#include "orders/core/LineRemoval.h"
#include "orders/core/OrderLineStatus.h"
#include "orders/core/OrderTotals.h"
#include "orders/editor/LineSplit.h"

#include <QPointer>
#include "orders/core/OrderWorkingLayouts.h"

#include "common/FieldRules.h"
#include "common/Session.h"
#include "common/UserRights.h"
#include "platform/controls/BoundInputs.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/DataList.h"
#include "platform/controls/WindowHelpers.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/trace/Trace.h"
#include "platform/types/Values.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/WindowManners.h"
#include "platform/ui/WindowRegistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QPointer>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>

namespace orders::editor {

namespace {

const QString kSource = QStringLiteral("OrderEdit");

void restorePointer() {
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

// The ship-method shortcuts: a single letter typed into the ship-method box.
QString shipMethodShortcut(const QString& text) {
    static const QHash<QString, QString> codes = {
        {QStringLiteral("G"), QStringLiteral("FE G")}, {QStringLiteral("O"), QStringLiteral("FE STD ON")},
        {QStringLiteral("T"), QStringLiteral("FE 2D")}, {QStringLiteral("D"), QStringLiteral("DHL")},
        {QStringLiteral("F"), QStringLiteral("FE G")}, {QStringLiteral("U"), QStringLiteral("UPS")},
        {QStringLiteral("C"), QStringLiteral("TLVN TRK")}};
    return codes.value(text);
}

}  // namespace

OrderEdit::OrderEdit(QWidget* parent) : QDialog(parent) {
    setObjectName(kOrderEditWindow);
    setWindowTitle(QStringLiteral("Order Edit"));
    // No customer until openOrder gives the order: the editor never reads the current customer.
    set_ = std::make_unique<core::OrderWorkingSet>(CustomerKey());
    buildWindow();
    connectHandlers();
    // Closing the main window asks as Close does.
    ui::setCloseQuestion(this, [this] { return mayDiscard(); });
    // Load: top left, the billing status for those who may bill; the lists follow the order's
    // customer when the order is opened.
    move(0, 0);
    resize(980, 700);
    if (!UserHasRight(QStringLiteral("OrderOverride")) && !UserHasRight(QStringLiteral("Billing")))
        control(QStringLiteral("cBillingStatus"))->setEnabled(false);
    firstActivation_ = true;
    Session::instance().modifyReason() = ModifyReasonHandOver{};
    ui::escapeClicks(this, cmdClose_);
}

OrderEdit::~OrderEdit() {
    // The controls go after the working set: nothing they signal while going may reach it.
    for (QObject* c : findChildren<QObject*>()) disconnect(c, nullptr, this, nullptr);
}

QWidget* OrderEdit::control(const QString& name) const {
    QWidget* w = findChild<QWidget*>(name);
    if (!w) throw data::DbError(data::ErrorKind::UnknownName, QStringLiteral("OrderEdit has no control ") + name);
    return w;
}

bool OrderEdit::openOrder(const QString& mode, const OrderRef& order) {
    const qint32 orderId = order.orderId;
    try {
        std::unique_ptr<core::OrderWorkingSet> loaded = core::OrderWorkingSet::open(mode, order.customer, orderId);
        // What the histories compare with: the stored order as it was when the editor opened
        // (for a copy, the order copied).
        if (mode == core::kModeCopy) {
            data::Recordset source = core::selectStoredHeader(data::MainConnection(), loaded->customer(), orderId);
            storedOrdTyp_ = source.value(QStringLiteral("OrdTyp"));
            storedOrdDte_ = source.value(QStringLiteral("OrdDte"));
            storedProblem_ = source.value(QStringLiteral("Problem"));
        } else if (mode == core::kModeEdit) {
            storedOrdTyp_ = loaded->headerValue(QStringLiteral("OrdTyp"));
            storedOrdDte_ = loaded->headerValue(QStringLiteral("OrdDte"));
            storedProblem_ = loaded->headerValue(QStringLiteral("Problem"));
        }
        lastModifyDte_ = loaded->headerValue(QStringLiteral("ModifyDte")).toDate();
        set_ = std::move(loaded);
    } catch (const data::DbError& e) {
        ui::msg(e.description());
        return false;
    }
    mode_ = mode;
    result_.orderId = orderId;
    for (controls::DataControl* dc : std::as_const(lists_)) dc->refresh();
    bindWorkingSet();
    return true;
}

void OrderEdit::bindWorkingSet() {
    datOrderHeader_->setRecordset(set_->header());
    datWorkingOrderDetail_->setRecordset(set_->lines());
    Shipping_->setRecordset(set_->boxes());
    datModHistory_->setRecordset(set_->modHistory());
    datLineStatHist_->setRecordset(set_->lineStatHistory());
    datQVCustProdDetail_->setRecordset(set_->bomRows());
}

void OrderEdit::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (firstActivation_) Form_Activate();
}

bool OrderEdit::mayDiscard() {
    const CloseAnswer earlier = settleEarlierSaveOnClose();
    if (earlier == CloseAnswer::Stay) return false;
    const bool unsavedNewOrder = core::isNewOrderMode(mode_) && set_->orderId() == 0 && !set_->lines().isEmpty();
    if (earlier == CloseAnswer::Usual && unsavedNewOrder) {
        ui::NormalCursor normal;
        if (!ui::Prompter::instance().question(QStringLiteral("This new order and its lines are not saved. Discard them?"), ui::kAppTitle,
                                               true))
            return false;
    }
    // The stored order's routing and mail, when no later save has done them.
    data::Connection::runLateFollowUp(std::exchange(earlierFollowUp_, {}));
    return true;
}

OrderEdit::CloseAnswer OrderEdit::settleEarlierSaveOnClose() {
    if (!earlierWrite_) return CloseAnswer::Usual;
    try {
        // Stored: the editor closes as saved, and the work that follows the save runs now.
        if (earlierSave_.stored()) {
            result_ = {true, earlierWrite_->written.orderId};
            earlierFollowUp_.clear();
            earlierWrite_.reset();
            return CloseAnswer::Close;
        }
        // Not stored: the order is as unsaved as before that save.
        earlierWrite_.reset();
        return CloseAnswer::Usual;
    } catch (const data::DbError& e) {
        if (e.kind() != data::ErrorKind::CommitUnknown) throw;
    }
    ui::NormalCursor normal;
    return ui::Prompter::instance().question(kCloseUnknownSave, ui::kAppTitle, true) ? CloseAnswer::Close : CloseAnswer::Stay;
}

void OrderEdit::closeEvent(QCloseEvent* event) {
    if (event->spontaneous() && !mayDiscard()) {
        event->ignore();
        return;
    }
    restorePointer();
    QDialog::closeEvent(event);
}

void OrderEdit::Form_Activate() {
    trace::guard(kSource, QStringLiteral("Sub Form_Activate"), [this] {
        ui::BusyCursor busy;
        CheckRequiredFields(false, this, set_->customer());
        if (firstActivation_) buildWorkingCopies();
        const QString shortcut = shipMethodShortcut(cboShippingMethod_->currentText());
        if (!shortcut.isEmpty()) set_->setHeaderValue(QStringLiteral("ShipMeth"), shortcut);
        refreshHeaderControls();
        Session::instance().bomTree().BomOrderId = 0;
        SetFormState();
        LoadOrderTypeFlags();
    });
}

void OrderEdit::buildWorkingCopies() {
    firstActivation_ = false;
    SSTab1_->setCurrentIndex(0);
    txtOrderType_->setFocus();
    chkSuppressEmail_->setChecked(false);
    if (core::isNewOrderMode(mode_)) datWorkingOrderDetail_->setButtonEnabled(controls::NavButton::Delete, true);
    QStringList bomProblems;
    if (mode_ == core::kModeEdit) {
        LoadOrderTypeFlags();
        bomProblems = core::LoadOrderBOM(*set_, flags_);
        if (core::AnyLineInEndStage(set_->lines(), set_->customer())) txtOrderType_->setEnabled(false);
    }
    if (!set_->lines().isEmpty()) set_->lines().moveFirst();
    if (mode_ == core::kModeEdit && UserHasRight(QStringLiteral("PCard"))) {
        core::CipherCardNumber(*set_, true);
        datOrderHeader_->loadInputs();
    }
    refreshGrids();
    for (const QString& problem : bomProblems) ui::msg(problem);
}

void OrderEdit::refreshHeaderControls() {
    // A box holding what it refused keeps it for the save to refuse.
    datOrderHeader_->reloadInputsKeepingRefused();
    refreshGrids();
    const qint32 id = set_->orderId();
    lblOrderNum_->setText(id > 0 ? QString::number(id) : QString());
    lblOrderDate_->setText(QStringLiteral("Order Date: ") + valueText(set_->headerValue(QStringLiteral("OrdDte"))) +
                           QStringLiteral(" ") + valueText(set_->headerValue(QStringLiteral("OrdTim"))));
    lblOrderStatus_->setText(QStringLiteral("Order Status: ") + valueText(set_->headerValue(QStringLiteral("OrdStatus"))));
}

void OrderEdit::refreshGrids() {
    for (controls::DataControl* dc : {datWorkingOrderDetail_, Shipping_, datModHistory_, datLineStatHist_,
                                      datQVCustProdDetail_})
        dc->rowsChanged();
}

bool OrderEdit::ValidStatus(const QString& status, bool bAutoShip) const {
    return core::ValidStatus(status, bAutoShip, flags_.AutoReroute);
}

void OrderEdit::LoadOrderTypeFlags() {
    flags_ = core::LoadOrderTypeFlags(set_->customer(), txtOrderType_->currentText());
}

void OrderEdit::connectHandlers() {
    auto on = [this](const QString& name, const QString& signature, void (OrderEdit::*handler)()) {
        auto* b = findChild<QPushButton*>(name);
        connect(b, &QPushButton::clicked, this, [this, signature, handler] {
            trace::guard(kSource, signature, [this, handler] { (this->*handler)(); });
        });
    };
    on(QStringLiteral("cmdSave"), QStringLiteral("Sub cmdSave_Click"), &OrderEdit::cmdSave_Click);
    on(QStringLiteral("cmdEdit"), QStringLiteral("Sub cmdEdit_Click"), &OrderEdit::cmdEdit_Click);
    on(QStringLiteral("cmdHistory"), QStringLiteral("Sub cmdHistory_Click"), &OrderEdit::cmdHistory_Click);
    on(QStringLiteral("cmdSplit"), QStringLiteral("Sub cmdSplit_Click"), &OrderEdit::cmdSplit_Click);
    on(QStringLiteral("cmdBOM"), QStringLiteral("Sub cmdBOM_Click"), &OrderEdit::cmdBOM_Click);
    on(QStringLiteral("cmdClearBOM"), QStringLiteral("Sub cmdClearBOM_Click"), &OrderEdit::cmdClearBOM_Click);
    on(QStringLiteral("cmdAllBOMs"), QStringLiteral("Sub cmdAllBOMs_Click"), &OrderEdit::cmdAllBOMs_Click);
    on(QStringLiteral("cmdEditShip"), QStringLiteral("Sub cmdEditShip_Click"), &OrderEdit::cmdEditShip_Click);
    connect(cmdClose_, &QPushButton::clicked, this, [this] {
        if (mayDiscard()) reject();
    });
    ui::escapeClicks(this, cmdClose_);
    auto* lineBom = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+B")), this);
    lineBom->setObjectName(QStringLiteral("keyLineBom"));
    connect(lineBom, &QShortcut::activated, this, [this] {
        trace::guard(kSource, QStringLiteral("Sub Form_KeyDown"), [this] { lineBomGrid_Key(); });
    });
    connect(tgPub_, &controls::DataGrid::dblClick, this, [this] {
        auto* edit = findChild<QPushButton*>(QStringLiteral("cmdEdit"));
        if (!set_->lines().isEmpty() && edit->isEnabled()) edit->click();
        restorePointer();
    });
    connect(tgShipping_, &controls::DataGrid::dblClick, this, [this] {
        auto* edit = findChild<QPushButton*>(QStringLiteral("cmdEditShip"));
        if (edit->isEnabled()) edit->click();
    });
    connect(datWorkingOrderDetail_, &controls::DataControl::buttonPressed, this,
            [this](controls::NavButton b, bool* cancel) { lineNavigatorPressed(static_cast<int>(b), cancel); });
    connect(Shipping_, &controls::DataControl::buttonPressed, this,
            [this](controls::NavButton b, bool* cancel) { boxNavigatorPressed(static_cast<int>(b), cancel); });
    tgPub_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tgPub_, &QWidget::customContextMenuRequested, this, [this] {
        trace::guard(kSource, QStringLiteral("Sub tgPub_MouseUp"), [this] { showStatusMenu(); });
    });
    connectFieldHandlers();
}

// --- dialogs of the order road ------------------------------------------------------------

bool OrderEdit::openOrderDialog(const QString& name, const OrderDialogContext& context, QWidget* button) {
    if (!ui::WindowRegistry::has(name)) {
        ui::NormalCursor normal;
        ui::msg(QStringLiteral("%1 is not available.").arg(name));
        return false;
    }
    datOrderHeader_->commitInputs();
    // The editor ends the dialog's life itself, after reading what it left; the guarded
    // pointer notices a dialog that deleted itself all the same.
    QPointer<QWidget> window(ui::WindowRegistry::create(name));
    if (!window) return false;
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    if (auto* user = dynamic_cast<OrderWorkingSetDialog*>(window.data())) user->takeWorkingSet(*set_, context);
    if (button) button->setEnabled(false);
    if (auto* dialog = qobject_cast<QDialog*>(window.data())) {
        ui::NormalCursor normal;
        ui::ModalRunner::exec(dialog);
    }
    if (button) button->setEnabled(true);
    delete window.data();
    Form_Activate();
    return true;
}

void OrderEdit::cmdEdit_Click() {
    if (datWorkingOrderDetail_->isBusy()) return;
    ui::BusyCursor busy;
    if (set_->lines().isEmpty()) {
        ui::NormalCursor normal;
        ui::msg(QStringLiteral("Nothing to Change!"));
        return;
    }
    Session& s = Session::instance();
    headerReasonId_ = s.modifyReason().ModifyReasonId;
    headerComment_ = s.modifyReason().ModifyComment;
    s.orderEdit().OrderLineEditMode = QStringLiteral("E");
    s.bomTree().BomOrderId = set_->orderId() == 0 ? -1 : set_->orderId();
    s.bomTree().BomOrderCustomer = set_->customer();
    OrderDialogContext context;
    context.lineEditMode = QStringLiteral("E");
    context.orderEditor = this;
    openOrderDialog(kLineEditorWindow, context, findChild<QPushButton*>(QStringLiteral("cmdEdit")));
}

// Adding and deleting lines go through the editor; moving between lines is the navigator's own.
void OrderEdit::lineNavigatorPressed(int button, bool* cancel) {
    if (button != static_cast<int>(controls::NavButton::Add) && button != static_cast<int>(controls::NavButton::Delete))
        return;
    *cancel = true;
    trace::guard(kSource, QStringLiteral("Sub datWorkingOrderDetail_ButtonPressed"), [this, button] {
        if (button == static_cast<int>(controls::NavButton::Add)) {
            Session& s = Session::instance();
            headerReasonId_ = s.modifyReason().ModifyReasonId;
            headerComment_ = s.modifyReason().ModifyComment;
            s.orderEdit().OrderLineEditMode = QStringLiteral("A");
            ui::BusyCursor busy;
            OrderDialogContext context;
            context.lineEditMode = QStringLiteral("A");
            context.orderEditor = this;
            openOrderDialog(kLineEditorWindow, context);
        } else if (button == static_cast<int>(controls::NavButton::Delete)) {
            if (!core::DeleteWorkingLine(*set_, flags_)) return;
            core::CalcOrderTotals(*set_);
            refreshHeaderControls();
        }
    });
}

void OrderEdit::boxNavigatorPressed(int button, bool* cancel) {
    if (button != static_cast<int>(controls::NavButton::Add) && button != static_cast<int>(controls::NavButton::Delete))
        return;
    *cancel = true;
    trace::guard(kSource, QStringLiteral("Sub Shipping_ButtonPressed"), [this, button] {
        if (button == static_cast<int>(controls::NavButton::Add)) {
            OrderDialogContext context;
            context.boxEditMode = QStringLiteral("A");
            context.orderEditor = this;
            openOrderDialog(kBoxEditorWindow, context);
        } else if (DeleteWorkingBox(*set_)) {
            refreshGrids();
        }
    });
}

void OrderEdit::cmdEditShip_Click() {
    OrderDialogContext context;
    context.boxEditMode = QStringLiteral("E");
    context.orderEditor = this;
    openOrderDialog(kBoxEditorWindow, context, findChild<QPushButton*>(QStringLiteral("cmdEditShip")));
}

void OrderEdit::cmdHistory_Click() {
    if (set_->lines().isEmpty() || set_->lines().eof() || set_->lines().bof()) {
        ui::msg(QStringLiteral("No History Found!"));
        return;
    }
    Session::instance().historyOrderId() = {set_->orderId(), set_->lines().value(QStringLiteral("SeqNo")).toInt(), set_->customer()};
    ui::BusyCursor busy;
    OrderDialogContext context;
    context.orderEditor = this;
    openOrderDialog(kLineHistoryWindow, context, findChild<QPushButton*>(QStringLiteral("cmdHistory")));
}

void OrderEdit::cmdSplit_Click() {
    OrderDialogContext context;
    context.orderEditor = this;
    openOrderDialog(kSplitWindow, context, findChild<QPushButton*>(QStringLiteral("cmdSplit")));
}

void OrderEdit::showStatusMenu() {
    if (datWorkingOrderDetail_->isBusy() || set_->lines().isEmpty() || set_->isClosed()) return;
    LoadOrderTypeFlags();
    OrderDialogContext context;
    context.orderEditor = this;
    openOrderDialog(kStatusMenuWindow, context);
}

// --- opening --------------------------------------------------------------------------------

OrderEditResult OpenOrderEditor(const QString& mode, const OrderRef& order) {
    Session::instance().orderEdit().OrderEditMode = mode;
    std::unique_ptr<QWidget> window(ui::WindowRegistry::create(kOrderEditWindow));
    auto* editor = qobject_cast<OrderEdit*>(window.get());
    if (!editor) return {};
    // Kept until its result is read.
    editor->setAttribute(Qt::WA_DeleteOnClose, false);
    if (!editor->openOrder(mode, order)) return {};
    ui::ModalRunner::exec(editor);
    return editor->editResult();
}

namespace {

const ui::WindowRegistration orderEditRegistration({kOrderEditWindow, ui::WindowKind::Dialog, [] { return new OrderEdit; }, {}});

}  // namespace

}  // namespace orders::editor
