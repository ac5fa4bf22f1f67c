#include "orders/desk/OrderMaint.h"

#include "common/NamedCustomers.h"
#include "common/UserRights.h"
#include "orders/desk/DeskGrid.h"
#include "orders/desk/OrderDesk.h"
#include "orders/documents/DocumentJobs.h"
#include "orders/documents/PackSlip.h"
#include "orders/editor/OrderEditorEntry.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/DataList.h"
#include "platform/controls/WindowHelpers.h"
#include "platform/data/Connections.h"
#include "platform/trace/Trace.h"
#include "platform/types/CustomerKey.h"
#include "platform/types/DateText.h"
#include "platform/types/Values.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/WindowManners.h"
#include "platform/ui/WindowRegistry.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace orders::desk {

namespace {

const QString kOrderMaintSource = QStringLiteral("OrderMaint");

const ui::WindowRegistration orderMaintRegistration({kOrderMaintWindow, ui::WindowKind::Child, [] { return new OrderMaint; }, QString()});

void handler(const QString& name, const std::function<void()>& body) { trace::guard(kOrderMaintSource, name, body); }

void defaultPointer() {
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

QPushButton* makeButton(QWidget* parent, const char* name, const char* caption) {
    auto* b = new QPushButton(QString::fromLatin1(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

QLineEdit* makeBox(QWidget* parent, const char* name, int maxLength) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setMaxLength(maxLength);
    return box;
}

// A masked date box: month first, "__/__/____" when empty.
QLineEdit* makeDateBox(QWidget* parent, const char* name) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setInputMask(QStringLiteral("99/99/9999;_"));
    return box;
}

// The value a filter combo yields: empty whenever its text is blank.
QString comboValue(const QComboBox* combo) {
    if (NullToText(combo->currentText()).isEmpty()) return QString();
    if (const auto* bound = qobject_cast<const controls::DataCombo*>(combo)) return NullToText(bound->boundText());
    return NullToText(combo->currentData());
}

void clearCombo(QComboBox* combo) {
    const int empty = combo->findData(QString());
    if (empty >= 0 && !qobject_cast<controls::DataCombo*>(combo)) {
        combo->setCurrentIndex(empty);
        return;
    }
    combo->setCurrentIndex(-1);
    if (combo->isEditable()) combo->setEditText(QString());
}

OrderMaint* openDesk() { return qobject_cast<OrderMaint*>(ui::WindowRegistry::find(kOrderMaintWindow)); }

}  // namespace

bool printBothAllowed(const QString& paddedCustomerId) {
    return !common::isNamedCustomer(common::kCallOutPickListCustomers, paddedCustomerId);
}

bool manualCloseShown(const QString& paddedCustomerId, bool hasManualShipRight) {
    return common::isNamedCustomer(common::kManualCloseCustomers, paddedCustomerId) || hasManualShipRight;
}

// --- reaching the desk from other windows ---------------------------------------------------

bool isOrderDeskOpen() { return openDesk() != nullptr; }

controls::DataControl* deskOrderList() {
    OrderMaint* desk = openDesk();
    return desk ? desk->orderList() : nullptr;
}

void showOrderOnDesk(qint32 orderId) {
    if (OrderMaint* desk = openDesk()) {
        desk->setFilterToOrder(orderId);
        desk->requeryCustomerRows();
    }
}

void requeryOrderDesk() {
    if (OrderMaint* desk = openDesk()) desk->requeryAndFind(desk->orderList()->value(QStringLiteral("OrderId")).toInt());
}

// --- the window ------------------------------------------------------------------------------

OrderMaint::OrderMaint(QWidget* parent) : QWidget(parent) {
    setObjectName(kOrderMaintWindow);
    setWindowTitle(QStringLiteral("Order Maintenance"));
    datCustomer_ = new controls::DataControl(this);
    datCustomer_->setObjectName(QStringLiteral("datCustomer"));
    datCustomer_->setCaption(QStringLiteral("Customers"));
    datCustomer_->hide();
    datOrderTypes_ = new controls::DataControl(this);
    datOrderTypes_->setObjectName(QStringLiteral("datOrderTypes"));
    datOrderTypes_->setCaption(QStringLiteral("Order Types"));
    datOrderTypes_->setProcedureSource(QStringLiteral("proc_SelectOrderTypes"));
    datOrderTypes_->hide();
    datOrderHeaderStatuses_ = new controls::DataControl(this);
    datOrderHeaderStatuses_->setObjectName(QStringLiteral("datOrderHeaderStatuses"));
    datOrderHeaderStatuses_->setCaption(QStringLiteral("Order Statuses"));
    datOrderHeaderStatuses_->setProcedureSource(QStringLiteral("proc_SelectOrderHeaderStatuses"));
    datOrderHeaderStatuses_->hide();
    for (controls::DataControl* list : {datOrderTypes_, datOrderHeaderStatuses_}) {
        list->declareParameters({QStringLiteral("pCustomerId"), QStringLiteral("pDivision"), QStringLiteral("pDepartment")});
        connect(list, &controls::DataControl::willOpenData, this, [list] { documents::setCustomerKeyParameters(*list, Session::instance().currentCustomer()); });
    }
    datOrders_ = new controls::DataControl(this);
    datOrders_->setObjectName(QStringLiteral("datOrders"));
    datOrders_->setCaption(QStringLiteral("Orders"));
    datOrders_->setProcedureSource(QStringLiteral("proc_SelectOrders"));
    datOrders_->declareParameters(orderListParameterNames());
    controls::SetSourceConnection(datOrders_);
    // Orders are added through the editor and never deleted from the list.
    datOrders_->setButtonEnabled(controls::NavButton::Delete, false);
    buildFilter();
    buildGrid();
    buildButtons();
    layOut();
    connectButtons();
    connect(datCustomer_, &controls::DataControl::openData, this, [this] { datCustomer_OpenData(); });
    connect(datOrders_, &controls::DataControl::moveComplete, this, [this] { showRecordPosition(); });
    connect(datOrders_, &controls::DataControl::rowsFetched, this, [this] { showRecordPosition(); });
    connect(datOrders_, &controls::DataControl::recordsetChangeComplete, this, [this] {
        selectionOrder_.clear();
        defaultPointer();
    });
    connect(datOrders_, &controls::DataControl::buttonPressed, this, [this](controls::NavButton b, bool* cancel) {
        if (b != controls::NavButton::Add) return;
        *cancel = true;
        handler(QStringLiteral("datOrders_ButtonPressed"), [this] { addOrder(); });
    });
    connect(tgOrders_, &controls::DataGrid::dblClick, this,
            [this] { handler(QStringLiteral("tgOrders_DblClick"), [this] { EditSelectedOrder(); }); });
    trackSelection();

    // Load: open orders first; the card button only for card processors; "Print Both" by customer.
    controls::FillList(cboOrdStatus_, QStringLiteral("N|Y~OPEN|OPEN~CLSD|CLOSED~|ALL"));
    cboOrdStatus_->setCurrentIndex(cboOrdStatus_->findData(QStringLiteral("OPEN")));
    cmdCC_->setVisible(UserHasRight(QStringLiteral("CCProcessing")));
    handler(QStringLiteral("Form_Load"), [this] { listFromLoad_ = datCustomer_->refresh(); });
}

OrderMaint::~OrderMaint() { defaultPointer(); }

void OrderMaint::buildFilter() {
    txtOrderId_ = makeBox(this, "txtOrderId", 20);
    cboOrdTyp_ = new controls::DataCombo(this);
    cboOrdTyp_->setObjectName(QStringLiteral("cboOrdTyp"));
    static_cast<controls::DataCombo*>(cboOrdTyp_)->setRowSource(datOrderTypes_, QStringLiteral("OrdTyp"), QStringLiteral("OrdTyp"));
    cboOrdStatus_ = new QComboBox(this);
    cboOrdStatus_->setObjectName(QStringLiteral("cboOrdStatus"));
    txtStartDate_ = makeDateBox(this, "txtStartDate");
    txtEndDate_ = makeDateBox(this, "txtEndDate");
    txtReqFirst_ = makeBox(this, "txtReqFirst", 15);
    txtReqLast_ = makeBox(this, "txtReqLast", 20);
    txtShName1_ = makeBox(this, "txtShName1", 128);
    txtShName2_ = makeBox(this, "txtShName2", 128);
    txtPubId_ = makeBox(this, "txtPubId", 40);
    cboStatus_ = new controls::DataCombo(this);
    cboStatus_->setObjectName(QStringLiteral("cboStatus"));
    static_cast<controls::DataCombo*>(cboStatus_)->setRowSource(datOrderHeaderStatuses_, QStringLiteral("Stage"), QStringLiteral("Stage"));
    for (QComboBox* combo : {cboOrdTyp_, cboStatus_}) combo->setEditable(true);
    cmdFilter_ = makeButton(this, "cmdFilter", "Filter");
    cmdClear_ = makeButton(this, "cmdClear", "Clear");
    cmdAdvanced_ = makeButton(this, "cmdAdvanced", "Advanced");
}

void OrderMaint::buildGrid() {
    tgOrders_ = new controls::DataGrid(this);
    tgOrders_->setObjectName(QStringLiteral("tgOrders"));
    tgOrders_->setDataControl(datOrders_);
    tgOrders_->setAllowUpdate(false);
    tgOrders_->setMarqueeStyle(3);
    tgOrders_->setMultiSelect(true);
    addOrderColumns(tgOrders_);
}

void OrderMaint::buildButtons() {
    cmdClose_ = makeButton(this, "cmdClose", "Close");
    cmdCopyOrder_ = makeButton(this, "cmdCopyOrder", "Copy");
    cmdPrint_ = makeButton(this, "cmdPrint", "Print Order");
    cmdPrintBoth_ = makeButton(this, "cmdPrintBoth", "Print Both");
    cmdPrintBOM_ = makeButton(this, "cmdPrintBOM", "Print BOM");
    cmdPrintCOC_ = makeButton(this, "cmdPrintCOC", "Print CoC");
    cmdReprint_ = makeButton(this, "cmdReprint", "Reprint");
    cmdEmail_ = makeButton(this, "cmdEmail", "Email");
    cmdEmailOther_ = makeButton(this, "cmdEmailOther", "Email Other");
    cmdReroute_ = makeButton(this, "cmdReroute", "Reroute");
    cmdOrderStatus_ = makeButton(this, "cmdOrderStatus", "Status Rpt");
    cmdQuickQtyChange_ = makeButton(this, "cmdQuickQtyChange", "Chg Qty");
    cmdManualClose_ = makeButton(this, "cmdManualClose", "Man. Close");
    cmdCC_ = makeButton(this, "cmdCC", "CC");
    lblClient_ = new QLabel(this);
    lblClient_->setObjectName(QStringLiteral("lblClient"));
    lblName_ = new QLabel(this);
    lblName_->setObjectName(QStringLiteral("lblName"));
    for (QLabel* l : {lblClient_, lblName_}) l->setTextFormat(Qt::PlainText);
}

void OrderMaint::layOut() {
    auto* filter = new QGroupBox(this);
    auto* g = new QGridLayout(filter);
    const std::pair<const char*, QWidget*> cells[] = {
        {"Order:", txtOrderId_},          {"Order Type:", cboOrdTyp_},
        {"Order Status:", cboOrdStatus_}, {"Begin Date:", txtStartDate_},
        {"End Date:", txtEndDate_},       {"Requestor First Name:", txtReqFirst_},
        {"Requestor Last Name:", txtReqLast_}, {"Shipper Name1:", txtShName1_},
        {"Shipper Name2:", txtShName2_},  {"Pub #:", txtPubId_},
        {"Pub Status:", cboStatus_},
    };
    int i = 0;
    for (const auto& [label, box] : cells) {
        g->addWidget(new QLabel(QString::fromLatin1(label), filter), i % 4, (i / 4) * 2);
        g->addWidget(box, i % 4, (i / 4) * 2 + 1);
        ++i;
    }
    auto* filterButtons = new QVBoxLayout;
    for (QPushButton* b : {cmdFilter_, cmdClear_, cmdAdvanced_}) filterButtons->addWidget(b);
    g->addLayout(filterButtons, 0, 6, 4, 1);
    // Enter in the filter runs Filter (or the filter button that has the focus).
    ui::setDefaultButton(filter, cmdFilter_);
    auto* heading = new QHBoxLayout;
    heading->addWidget(lblClient_);
    heading->addWidget(lblName_, 1);
    auto* navigator = new QHBoxLayout;
    navigator->addWidget(datOrders_, 1);
    navigator->addWidget(cmdCopyOrder_);
    auto* desk = new QHBoxLayout;
    for (QPushButton* b : {cmdPrint_, cmdPrintBoth_, cmdPrintBOM_, cmdPrintCOC_, cmdReprint_, cmdEmail_, cmdEmailOther_,
                           cmdReroute_, cmdOrderStatus_, cmdQuickQtyChange_, cmdManualClose_, cmdCC_})
        desk->addWidget(b);
    desk->addStretch();
    desk->addWidget(cmdClose_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(heading);
    layout->addWidget(filter);
    layout->addWidget(tgOrders_, 1);
    layout->addLayout(navigator);
    layout->addLayout(desk);
    resize(1100, 640);
}

void OrderMaint::connectButtons() {
    connect(cmdFilter_, &QPushButton::clicked, this, [this] { handler(QStringLiteral("cmdFilter_Click"), [this] { cmdFilter_Click(); }); });
    connect(cmdClear_, &QPushButton::clicked, this, [this] { cmdClear_Click(); });
    connect(cmdAdvanced_, &QPushButton::clicked, this,
            [this] { handler(QStringLiteral("cmdAdvanced_Click"), [this] { cmdAdvanced_Click(); }); });
    connect(cmdCopyOrder_, &QPushButton::clicked, this,
            [this] { handler(QStringLiteral("cmdCopyOrder_Click"), [this] { cmdCopyOrder_Click(); }); });
    connect(cmdClose_, &QPushButton::clicked, this, [this] {
        ui::BusyCursor busy;
        if (frame_) frame_->close();
        else close();
    });
    connect(cmdPrint_, &QPushButton::clicked, this, [this] { printOrders(cmdPrint_, false); });
    connect(cmdPrintBoth_, &QPushButton::clicked, this, [this] { printOrders(cmdPrintBoth_, true); });
    connect(cmdPrintBOM_, &QPushButton::clicked, this, [this] { printBom(cmdPrintBOM_); });
    connect(cmdPrintCOC_, &QPushButton::clicked, this, [this] { printBom(cmdPrintCOC_); });
    const std::pair<QPushButton*, void (OrderMaint::*)()> actions[] = {
        {cmdReprint_, &OrderMaint::cmdReprint_Click},
        {cmdEmail_, &OrderMaint::cmdEmail_Click},
        {cmdEmailOther_, &OrderMaint::cmdEmailOther_Click},
        {cmdReroute_, &OrderMaint::cmdReroute_Click},
        {cmdOrderStatus_, &OrderMaint::cmdOrderStatus_Click},
        {cmdQuickQtyChange_, &OrderMaint::cmdQuickQtyChange_Click},
        {cmdManualClose_, &OrderMaint::cmdManualClose_Click},
        {cmdCC_, &OrderMaint::cmdCC_Click},
    };
    for (const auto& [button, action] : actions) {
        QPushButton* b = button;
        auto act = action;
        connect(b, &QPushButton::clicked, this, [this, b, act] {
            withButton(b, b->objectName() + QStringLiteral("_Click"), [this, act] { (this->*act)(); });
        });
    }
}

// --- lifecycle -------------------------------------------------------------------------------

void OrderMaint::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (QMdiSubWindow* sub = ui::fixChildFrame(this, frame_, [this] { Form_Activate(); })) frame_ = sub;
    // An order number typed at once lands in the Order box.
    if (!std::exchange(focusGiven_, true)) ui::focusOnOpen(this, txtOrderId_);
}

bool OrderMaint::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate && isWindow()) Form_Activate();
    return QWidget::event(e);
}

void OrderMaint::Form_Activate() {
    handler(QStringLiteral("Form_Activate"), [this] {
        defaultPointer();
        if (!std::exchange(listFromLoad_, false)) cmdFilter_Click(true);
        cmdManualClose_->setVisible(
            manualCloseShown(Session::instance().currentCustomer().paddedId(), UserHasRight(QStringLiteral("ManualShip"))));
        cmdQuickQtyChange_->setVisible(UserHasRight(QStringLiteral("QuickQtyChange")));
    });
}

void OrderMaint::requeryCustomerRows() {
    handler(QStringLiteral("datCustomer_Refresh"), [this] { datCustomer_->refresh(); });
}

// The customer's row and labels, then the three lists and the customer's button rules.
void OrderMaint::datCustomer_OpenData() {
    const CustomerKey key = Session::instance().currentCustomer();
    datCustomer_->setRecordset(data::OpenRecordset(
        QStringLiteral("SELECT * FROM \"Customer Identification\" WHERE ") + CustomerKey::where(),
        QString(), key.values()));
    lblClient_->setText(NullToText(datCustomer_->value(QStringLiteral("CustomerId"))));
    lblName_->setText(NullToText(datCustomer_->value(QStringLiteral("Name"))));
    QApplication::processEvents();
    // The lists of the two combos follow the customer; a combo keeps its value only when the
    // new list has it, and stays blank when it was blank.
    for (auto [list, combo] : {std::pair{datOrderTypes_, cboOrdTyp_}, std::pair{datOrderHeaderStatuses_, cboStatus_}}) {
        const QString kept = comboValue(combo);
        list->refresh();
        auto* bound = static_cast<controls::DataCombo*>(combo);
        if (kept.isEmpty() || !bound->setBoundText(kept)) clearCombo(combo);
    }
    runFilter();
    tgOrders_->viewport()->update();
    applyCustomerRules();
}

// "Record n of m": while a large list is still being read, m counts the orders read so far
// and grows as the rest come in, so the first page shows without reading them all.
void OrderMaint::showRecordPosition() {
    const data::Recordset& rs = datOrders_->recordset();
    if (!rs.isOpen() || rs.isFetched()) {
        controls::ShowRecordPosition(datOrders_);
        return;
    }
    const bool onRow = !rs.bof() && !rs.eof();
    datOrders_->setCaption(QStringLiteral("Record %1 of %2")
                               .arg(onRow ? rs.position() + 1 : 0)
                               .arg(onRow ? datOrders_->loadedRowCount() : 0));
}

void OrderMaint::applyCustomerRules() {
    const QString customer = Session::instance().currentCustomer().paddedId();
    cmdPrintBoth_->setEnabled(printBothAllowed(customer));
    cmdManualClose_->setVisible(manualCloseShown(customer, UserHasRight(QStringLiteral("ManualShip"))));
}

// --- the filter ------------------------------------------------------------------------------

OrderFilterBoxes OrderMaint::filterBoxes() const {
    OrderFilterBoxes b;
    b.orderId = txtOrderId_->text();
    b.ordTyp = comboValue(cboOrdTyp_);
    b.ordStatus = comboValue(cboOrdStatus_);
    b.startDate = txtStartDate_->displayText();
    b.endDate = txtEndDate_->displayText();
    b.reqFirst = txtReqFirst_->text();
    b.reqLast = txtReqLast_->text();
    b.shName1 = txtShName1_->text();
    b.shName2 = txtShName2_->text();
    b.pubId = txtPubId_->text();
    b.pubStatus = comboValue(cboStatus_);
    return b;
}

bool OrderMaint::runFilter(bool quietRepeat) {
    ui::BusyCursor busy;
    const OrderFilterBoxes boxes = filterBoxes();
    const OrderListParameters params = SetOrderFilter(Session::instance().currentCustomer(), boxes);
    if (!params.valid()) {
        // Nothing is read, and no other customer's orders stay on screen.
        datOrders_->close();
        const QString dates = boxes.startDate + QLatin1Char('|') + boxes.endDate;
        if (!quietRepeat || dates != reportedDates_) {
            reportedDates_ = dates;
            ui::NormalCursor normal;
            ui::msg(params.message);
        }
        return false;
    }
    reportedDates_.clear();
    for (const auto& [name, value] : params.values) datOrders_->setParameter(name, value);
    listCustomer_ = Session::instance().currentCustomer();
    datOrders_->refresh();
    return true;
}

void OrderMaint::requeryAndFind(qint32 orderId) {
    if (!runFilter()) return;
    datOrders_->find([orderId](const data::Recordset& rs) { return rs.value(QStringLiteral("OrderId")).toInt() == orderId; },
                     true);
}

void OrderMaint::setFilterToOrder(qint32 orderId) {
    cmdClear_Click();
    txtOrderId_->setText(QString::number(orderId));
}

void OrderMaint::cmdFilter_Click(bool quietRepeat) {
    for (QComboBox* combo : {cboOrdTyp_, cboOrdStatus_, cboStatus_}) combo->update();
    runFilter(quietRepeat);
}

void OrderMaint::cmdClear_Click() {
    for (QLineEdit* box : {txtOrderId_, txtReqFirst_, txtReqLast_, txtShName1_, txtShName2_, txtPubId_, txtStartDate_, txtEndDate_})
        box->clear();
    for (QComboBox* combo : {cboOrdStatus_, cboStatus_, cboOrdTyp_}) clearCombo(combo);
}

void OrderMaint::cmdAdvanced_Click() {
    cmdAdvanced_->setEnabled(false);
    ui::WindowRegistry::openAvailable(QStringLiteral("OrderSearch"), ui::OpenPattern::M);
    cmdAdvanced_->setEnabled(true);
}

// --- into the order editor -------------------------------------------------------------------

void OrderMaint::openEditor(const QString& mode, qint32 orderId) {
    // A new order is the current customer's; the others are orders of the list.
    const OrderRef order = mode == QStringLiteral("A") ? OrderRef{Session::instance().currentCustomer(), 0} : orderRef(orderId);
    const editor::OrderEditResult result = editor::OpenOrderEditor(mode, order);
    if (!result.saved) return;
    if (mode == QStringLiteral("E")) {
        requeryAndFind(result.orderId);
    } else {
        // A new order: the list shows just that order.
        setFilterToOrder(result.orderId);
        requeryAndFind(result.orderId);
    }
}

void OrderMaint::addOrder() {
    ui::BusyCursor busy;
    openEditor(QStringLiteral("A"), 0);
}

void OrderMaint::cmdCopyOrder_Click() {
    ui::BusyCursor busy;
    if (!hasOrders(QStringLiteral("No order selected to copy.  Please select an order to copy."))) return;
    openEditor(QStringLiteral("C"), currentOrderId());
}

void OrderMaint::EditSelectedOrder() {
    ui::BusyCursor busy;
    if (!hasOrders(QStringLiteral("No orders available.  Please select the Add button to create a new order."))) return;
    openEditor(QStringLiteral("E"), currentOrderId());
}

}  // namespace orders::desk
