#include "orders/desk/OrderSearch.h"

#include "common/Session.h"
#include "common/UserRights.h"
#include "common/Values.h"
#include "orders/desk/OrderDesk.h"
#include "orders/desk/DeskGrid.h"
#include "platform/controls/BoundInputs.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/DataList.h"
#include "platform/controls/WindowHelpers.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/data/Procedures.h"
#include "platform/trace/Trace.h"
#include "platform/types/DateText.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/WindowManners.h"
#include "platform/ui/WindowRegistry.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orders::desk {

namespace {

const ui::WindowRegistration orderSearchRegistration({kOrderSearchWindow, ui::WindowKind::Dialog, [] { return new OrderSearch; }, {}});

const QString kStatusPickList = QStringLiteral("N|Y~OPEN|OPEN~CLSD|CLOSED~|ALL");
const QString kFilterError =
    QStringLiteral("The following error occured while attempting to set the filter. The data displayed may be "
                   "incorrect.  Please contact your appliction administator if the problem persists.  Err: ");

void restorePointer() {
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

// The chosen code of a list box; an emptied box (blank text) chooses nothing.
QString chosenCode(const QComboBox* box) {
    if (box->currentIndex() < 0 || box->currentText().trimmed().isEmpty()) return QString();
    return box->currentData().toString().trimmed();
}

// A list box over a procedure's rows: a blank first entry (no choice), then one entry per
// row showing `textColumn` and yielding `codeColumn`.
void fillFromProcedure(QComboBox* box, const QString& procedure, const CustomerKey& key, const QString& textColumn,
                       const QString& codeColumn) {
    box->clear();
    box->addItem(QString(), QString());
    data::Recordset rows = data::CallProcedurePositional(
                               procedure, key.values())
                               .rows;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext())
        box->addItem(NullToText(rows.value(textColumn)), NullToText(rows.value(codeColumn)));
}

// Every customer account, active or not, by name; each entry yields its key.
void fillCustomers(QComboBox* box) {
    box->clear();
    box->addItem(QString());
    data::Recordset rows = data::MainConnection().select(
        QStringLiteral("SELECT \"Name\", \"CustomerId\", \"Division\", \"Department\" FROM \"Customer Identification\" "
                       "ORDER BY \"Name\" NULLS FIRST, \"CustomerId\", \"Division\", \"Department\""),
        {}, QString(), true);
    for (rows.moveFirst(); !rows.eof(); rows.moveNext())
        box->addItem(NullToText(rows.value(0)),
                     QVariant::fromValue(CustomerKey(rows.value(1).toString(), rows.value(2).toString(),
                                                     rows.value(3).toString())));
}

// The captions that differ from the column names.
const QHash<QString, QString>& captions() {
    static const QHash<QString, QString> c = {
        {"OrderId", "Order"},           {"OrdTyp", "Type"},
        {"OrdStatus", "Status"},   {"OrdDte", "Order Date"}, {"ReqFirst", "First Name"},     {"ReqLast", "Last Name"},
        {"ReqPhone", "Phone"},     {"ShName1", "Ship Name1"}, {"ShName2", "Ship Name2"},     {"ShAddr1", "Ship Addr1"},
        {"ShAddr2", "Ship Addr2"}, {"ShCity", "Ship City"},  {"ShStprov", "Ship State"},     {"ShPostal", "Ship Postal"},
        {"ShCtry", "Ship Country"}, {"OrdTim", "Order Time"}, {"DueDte", "Due Date"},        {"ActualDte", "Actual Date"},
        {"UpdDte", "Update Date"}, {"ReqDueDte", "Request Due Date"}, {"BusinessUnit", "Cost Center"},
        {"BusinessGrp", "Business Group"}};
    return c;
}

QLineEdit* textBox(QWidget* parent, const char* name) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

QComboBox* listBox(QWidget* parent, const char* name) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

controls::DateInput* dateBox(QWidget* parent, const char* name) {
    auto* box = new controls::DateInput(parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

}  // namespace

OrderSearch::OrderSearch(QWidget* parent) : QDialog(parent) {
    setObjectName(kOrderSearchWindow);
    setWindowTitle(QStringLiteral("Order Search"));
    build();
    controls::FillList(cboOrdStatus_, kStatusPickList);
    cboOrdStatus_->setCurrentIndex(-1);
}

void OrderSearch::build() {
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buildCriteria());
    buildGrid();
    layout->addWidget(tgOrders_, 1);
    layout->addWidget(datOrders_);
    layout->addLayout(buildButtons());
    resize(900, 560);
}

QLayout* OrderSearch::buildCriteria() {
    cboCustomer_ = listBox(this, "cboCustomer");
    txtOrderId_ = textBox(this, "txtOrderId");
    cboOrdTyp_ = listBox(this, "cboOrdTyp");
    cboOrdStatus_ = listBox(this, "cboOrdStatus");
    cboStatus_ = listBox(this, "cboStatus");
    txtPubId_ = textBox(this, "txtPubId");
    txtStartDate_ = dateBox(this, "txtStartDate");
    txtEndDate_ = dateBox(this, "txtEndDate");
    txtReqFirst_ = textBox(this, "txtReqFirst");
    txtReqLast_ = textBox(this, "txtReqLast");
    txtShName1_ = textBox(this, "txtShName1");
    txtShName2_ = textBox(this, "txtShName2");
    txtPO_ = textBox(this, "txtPO");
    cboShippingMethod_ = listBox(this, "cboShippingMethod");
    txtTracking_ = textBox(this, "txtTracking");
    auto* grid = new QGridLayout;
    const QList<QPair<QString, QWidget*>> left = {
        {"Customer:", cboCustomer_}, {"Order:", txtOrderId_}, {"Order Type:", cboOrdTyp_},
        {"Order Status:", cboOrdStatus_}, {"Pub Status:", cboStatus_}};
    const QList<QPair<QString, QWidget*>> middle = {
        {"Pub ID:", txtPubId_}, {"Date Range:", txtStartDate_}, {"to:", txtEndDate_}, {"First Name:", txtReqFirst_},
        {"Last Name:", txtReqLast_}};
    const QList<QPair<QString, QWidget*>> right = {
        {"Shipper Name1:", txtShName1_}, {"Shipper Name2:", txtShName2_}, {"PO #:", txtPO_},
        {"Ship Method:", cboShippingMethod_}, {"Tracking #:", txtTracking_}};
    int column = 0;
    for (const auto* group : {&left, &middle, &right}) {
        for (int row = 0; row < group->size(); ++row) {
            grid->addWidget(new QLabel(group->at(row).first, this), row, column);
            grid->addWidget(group->at(row).second, row, column + 1);
        }
        column += 2;
    }
    return grid;
}

void OrderSearch::buildGrid() {
    datOrders_ = new controls::DataControl(this);
    datOrders_->setObjectName(QStringLiteral("datOrders"));
    datOrders_->setCaption(QStringLiteral("Orders"));
    datOrders_->setNavigatorVisible(false);
    tgOrders_ = new controls::DataGrid(this);
    tgOrders_->setObjectName(QStringLiteral("tgOrders"));
    tgOrders_->setDataControl(datOrders_);
    tgOrders_->setAllowUpdate(false);
    addFlagColumns(tgOrders_);
    QList<controls::DataGrid::ColumnSpec> columns{{QStringLiteral("Name"), QStringLiteral("Name"), QString()}};
    for (const QString& field : orderSearchColumns()) {
        if (field == QLatin1String("Problem") || field == QLatin1String("Viewed")) continue;
        columns.append({captions().value(field, field), field, orderColumnFormat(field)});
    }
    tgOrders_->addColumns(columns);
}

QLayout* OrderSearch::buildButtons() {
    auto* buttons = new QHBoxLayout;
    auto button = [this, buttons](QPushButton*& b, const char* name, const char* caption) {
        b = new QPushButton(QLatin1String(caption), this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
    };
    buttons->addStretch();
    button(cmdFilter_, "cmdFilter", "Filter");
    button(cmdClear_, "cmdClear", "Clear");
    button(cmdSelect_, "cmdSelect", "Select");
    button(cmdClose_, "cmdClose", "Close");
    connect(cmdFilter_, &QPushButton::clicked, this, &OrderSearch::cmdFilter_Click);
    connect(cmdClear_, &QPushButton::clicked, this, &OrderSearch::cmdClear_Click);
    connect(cmdSelect_, &QPushButton::clicked, this, &OrderSearch::cmdSelect_Click);
    connect(tgOrders_, &controls::DataGrid::dblClick, this, &OrderSearch::cmdSelect_Click);
    connect(cmdClose_, &QPushButton::clicked, this, [this] {
        ui::BusyCursor busy;
        reject();
    });
    ui::escapeClicks(this, cmdClose_);
    return buttons;
}

void OrderSearch::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Form_Activate();
}

// The lists are read once; a user without CustomerList is held to the current customer.
void OrderSearch::Form_Activate() {
    restorePointer();
    trace::guard(kOrderSearchWindow, QStringLiteral("Sub Form_Activate"), [this] {
        if (cboCustomer_->count() == 0) loadLists();
        allCustomers_ = UserHasRight(QStringLiteral("CustomerList"));
        if (allCustomers_) return;
        const CustomerKey& current = Session::instance().currentCustomer();
        int index = -1;
        for (int i = 1; i < cboCustomer_->count(); ++i)
            if (cboCustomer_->itemData(i).value<CustomerKey>() == current) index = i;
        cboCustomer_->setCurrentIndex(index);
        cboCustomer_->setEnabled(false);
    });
}

void OrderSearch::loadLists() {
    fillCustomers(cboCustomer_);
    fillFromProcedure(cboOrdTyp_, QStringLiteral("proc_SelectOrderTypes"), CustomerKey::generic(),
                      QStringLiteral("OrdTyp"), QStringLiteral("OrdTyp"));
    fillFromProcedure(cboStatus_, QStringLiteral("proc_SelectStatusDefinitions"), CustomerKey::generic(),
                      QStringLiteral("Stage"), QStringLiteral("Stage"));
    fillFromProcedure(cboShippingMethod_, QStringLiteral("proc_SelectShipService"), CustomerKey::all(),
                      QStringLiteral("FriendlyCode"), QStringLiteral("Code"));
}

std::optional<OrderSearchCriteria> OrderSearch::collectCriteria() const {
    OrderSearchCriteria c;
    const std::pair<controls::DateInput*, const char*> dates[] = {{txtStartDate_, "Start date is not valid."},
                                                                  {txtEndDate_, "End date is not valid."}};
    for (const auto& [box, message] : dates) {
        if (box->maskedText() == types::kEmptyMask || box->text().trimmed().isEmpty()) continue;
        const std::optional<QDate> date = types::parseDate(box->maskedText());
        if (!date) {
            ui::msg(QLatin1String(message));
            return std::nullopt;
        }
        (box == txtStartDate_ ? c.startDate : c.endDate) = date;
    }
    // A user without CustomerList searches the current customer's orders, whatever the box shows.
    if (!allCustomers_) c.customer = Session::instance().currentCustomer();
    else if (!cboCustomer_->currentText().trimmed().isEmpty() && cboCustomer_->currentIndex() > 0)
        c.customer = cboCustomer_->currentData().value<CustomerKey>();
    c.orderId = txtOrderId_->text().trimmed();
    c.ordTyp = chosenCode(cboOrdTyp_);
    c.ordStatus = chosenCode(cboOrdStatus_);
    c.stage = chosenCode(cboStatus_);
    c.pubId = txtPubId_->text().trimmed();
    c.reqFirst = txtReqFirst_->text().trimmed();
    c.reqLast = txtReqLast_->text().trimmed();
    c.shName1 = txtShName1_->text().trimmed();
    c.shName2 = txtShName2_->text().trimmed();
    c.po = txtPO_->text().trimmed();
    c.shipMeth = chosenCode(cboShippingMethod_);
    c.tracking = txtTracking_->text().trimmed();
    return c;
}

void OrderSearch::cmdFilter_Click() {
    const std::optional<OrderSearchCriteria> criteria = collectCriteria();
    if (!criteria) return;
    if (criteria->isEmpty()) {
        ui::msg(QStringLiteral("You must enter at least one parameter."));
        return;
    }
    try {
        ui::BusyCursor busy;
        const SqlQuery query = buildOrderSearch(*criteria);
        datOrders_->setRecordset(data::OpenReadOnlyRecordset(query.sql, QString(), query.params));
        controls::ShowRecordPosition(datOrders_);
    } catch (const data::DbError& e) {
        restorePointer();
        ui::msg(kFilterError + QString::number(e.number()) + QStringLiteral(": ") + e.description());
    }
}

void OrderSearch::cmdClear_Click() {
    for (QLineEdit* box : {txtOrderId_, txtPubId_, txtReqFirst_, txtReqLast_, txtShName1_, txtShName2_, txtPO_,
                           txtTracking_})
        box->clear();
    txtStartDate_->setValue(QVariant());
    txtEndDate_->setValue(QVariant());
    for (QComboBox* box : {cboOrdTyp_, cboOrdStatus_, cboStatus_, cboShippingMethod_}) box->setCurrentIndex(-1);
    if (cboCustomer_->isEnabled()) cboCustomer_->setCurrentIndex(-1);
}

// The chosen order's customer becomes current (the Customer menu and every window showing
// customer rows follow), then the desk shows that one order.
void OrderSearch::cmdSelect_Click() {
    if (!datOrders_->isOpen() || datOrders_->rowCount() == 0 || datOrders_->position() < 0) {
        ui::msg(QStringLiteral("No orders to select."));
        return;
    }
    const CustomerKey key(datOrders_->value(QStringLiteral("CustomerId")).toString(),
                          datOrders_->value(QStringLiteral("Division")).toString(),
                          datOrders_->value(QStringLiteral("Department")).toString());
    const qint32 orderId = datOrders_->value(QStringLiteral("OrderId")).toInt();
    trace::guard(kOrderSearchWindow, QStringLiteral("Sub cmdSelect_Click"), [&] {
        ui::BusyCursor busy;
        Session::instance().setCurrentCustomer(key);
        showOrderOnDesk(orderId);
        accept();
    });
    restorePointer();
}

}  // namespace orders::desk
