#include "customers/AllCustomerMaintenance.h"

#include "common/Session.h"
#include "common/UserRights.h"
#include "common/dialogs/SelectPath.h"
#include "common/lists/CodeEditor.h"
#include "common/lists/CodeListPane.h"
#include "common/lists/CodeListWindow.h"
#include "customers/AccountLists.h"
#include "customers/CopyCustomer.h"
#include "platform/controls/BoundInputs.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataList.h"
#include "platform/data/Connections.h"
#include "platform/data/Procedures.h"
#include "platform/types/Values.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/WindowManners.h"
#include "platform/ui/WindowRegistry.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QMdiArea>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

namespace customers {
namespace {

const QString kTable = QStringLiteral("Customer Identification");
const QString kRight = QStringLiteral("CustomerIdentification");
const QString kEditMode = QStringLiteral("CustomerEditMode");
const QString kZipMask = QStringLiteral("99999-9999;_");

QString s(const char* text) { return QString::fromLatin1(text); }

// The editor's columns, in the order of the list's procedure.
QStringList workingColumns() {
    return {s("AutoId"),        s("CustomerId"),          s("Division"),     s("Department"),    s("Name"),
            s("AddressLine1"),  s("AddressLine2"),        s("City"),         s("State"),         s("Country"),
            s("PostalCode"),    s("BillingName"),         s("BillingAddressLine1"), s("BillingAddressLine2"),
            s("BillingCity"),   s("BillingState"),        s("BillingCountry"), s("BillingPostal"), s("SalesmanFirst"),
            s("SalesmanLast"),  s("OrderId"),             s("PackingSlip"),  s("Exempt"),        s("PathToFiles"),
            s("Inactive")};
}

QList<common::lists::EditorInput> editorInputs() {
    QList<common::lists::EditorInput> in = {
        common::lists::textInput(s("cCustomerId"), s("Customer ID:"), s("CustomerId"), 7, true),
        common::lists::textInput(s("cDIVISION"), s("Division:"), s("Division"), 10, true),
        common::lists::textInput(s("cDEPARTMENT"), s("Department:"), s("Department"), 10, true),
        common::lists::textInput(s("cNAME"), s("Name:"), s("Name"), 50),
        common::lists::textInput(s("cADDRESS1"), s("Address 1:"), s("AddressLine1"), 40),
        common::lists::textInput(s("cADDRESS2"), s("Address 2:"), s("AddressLine2"), 40),
        common::lists::textInput(s("cCITY"), s("City:"), s("City"), 30),
        common::lists::maskInput(s("cZIP"), s("Zip Code:"), s("PostalCode"), kZipMask),
        common::lists::textInput(s("cBILLINGNAME"), s("Name:"), s("BillingName"), 50),
        common::lists::textInput(s("cBILLINGADDRESS1"), s("Address 1:"), s("BillingAddressLine1"), 40),
        common::lists::textInput(s("cBILLINGADDRESS2"), s("Address 2:"), s("BillingAddressLine2"), 40),
        common::lists::textInput(s("cBILLINGCITY"), s("City:"), s("BillingCity"), 30),
        common::lists::maskInput(s("cBILLINGZIP"), s("Zip Code:"), s("BillingPostal"), kZipMask),
        common::lists::textInput(s("cSALESMANFIRST"), s("Salesman:"), s("SalesmanFirst"), 15),
        common::lists::textInput(s("cSALESMANLAST"), s("Last"), s("SalesmanLast"), 20),
        common::lists::checkInput(s("chkSendPackingSlip"), QString(), s("PackingSlip")),
        common::lists::checkInput(s("chkTaxExempt"), QString(), s("Exempt")),
        common::lists::textInput(s("txtPathToFiles"), s("Path To Files:"), s("PathToFiles"), 240),
        common::lists::checkInput(s("chkInActive"), QString(), s("Inactive")),
    };
    for (common::lists::EditorInput& i : in)
        if (i.field == QLatin1String("PathToFiles")) i.cleaned = false;  // a folder is kept as chosen
    return in;
}

void setCheckCaption(common::lists::CodeEditor& e, const char* name, const char* caption) {
    if (auto* c = qobject_cast<QAbstractButton*>(e.input(s(name)))) c->setText(s(caption));
}

// Puts a widget beside an input of the editor's grid (in the next two columns).
void besideInput(common::lists::CodeEditor& e, const char* input, QWidget* label, QWidget* widget) {
    auto* grid = qobject_cast<QGridLayout*>(e.layout());
    int row = 0, column = 0, rows = 0, columns = 0;
    grid->getItemPosition(grid->indexOf(e.input(s(input))), &row, &column, &rows, &columns);
    if (label) grid->addWidget(label, row, 2);
    grid->addWidget(widget, row, label ? 3 : 2);
    // Tab goes from the input to what stands beside it, then on down the form.
    if (widget->focusPolicy() != Qt::NoFocus) QWidget::setTabOrder(e.input(s(input)), widget);
}

// Puts a heading on a row of its own above an input of the editor's grid: the rows from the
// input's on move down by one.
void headingAbove(common::lists::CodeEditor& e, const char* input, QLabel* heading) {
    auto* grid = qobject_cast<QGridLayout*>(e.layout());
    int top = 0, column = 0, rows = 0, columns = 0;
    grid->getItemPosition(grid->indexOf(e.input(s(input))), &top, &column, &rows, &columns);
    struct Placed {
        QLayoutItem* item;
        int row, column, rows, columns;
    };
    QList<Placed> below;
    for (int i = grid->count() - 1; i >= 0; --i) {
        int r = 0, c = 0, rs = 0, cs = 0;
        grid->getItemPosition(i, &r, &c, &rs, &cs);
        if (r >= top) below << Placed{grid->takeAt(i), r, c, rs, cs};
    }
    for (const Placed& p : below) grid->addItem(p.item, p.row + 1, p.column, p.rows, p.columns);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    grid->addWidget(heading, top, 0, 1, 2);
}

// The row of Save and Close, to which the editor's own buttons are added.
QLayout* buttonRow(common::lists::CodeEditor& e) {
    auto* save = e.findChild<QPushButton*>(s("cmdSave"));
    QLayout* grid = e.layout();
    for (int i = 0; i < grid->count(); ++i)
        if (QLayout* l = grid->itemAt(i)->layout(); l && l->indexOf(save) >= 0) return l;
    return grid;
}

QPushButton* editorButton(common::lists::CodeEditor& e, const char* name, const char* caption) {
    auto* b = new QPushButton(s(caption), &e);
    b->setObjectName(s(name));
    b->setAutoDefault(false);
    return b;
}

void stateCombo(common::lists::CodeEditor& e, controls::DataControl* states, const char* name, const char* field,
                const char* besideOf) {
    auto* combo = new controls::DataCombo(&e);
    combo->setObjectName(s(name));
    combo->setRowSource(states, s("Description"), s("Code"));
    combo->bind(e.workingCopy(), s(field));
    besideInput(e, besideOf, new QLabel(s("State:"), &e), combo);
}

void browse(common::lists::CodeEditor& e, QPushButton* button) {
    ui::BusyCursor busy;
    button->setEnabled(false);
    {
        SelectPath picker(&e);
        ui::NormalCursor normal;
        ui::ModalRunner::exec(&picker);
    }
    button->setEnabled(true);
}

void copyTables(common::lists::CodeEditor& e) {
    CopyCustomer dialog(&e, &e);
    ui::NormalCursor normal;
    ui::ModalRunner::exec(&dialog);
}

void dueDates(QPushButton* button) {
    ui::BusyCursor busy;
    button->setEnabled(false);
    ui::WindowRegistry::open(s("OrderTypeDays"), ui::OpenPattern::M);
    button->setEnabled(true);
}

// The state list, the captions of the check boxes and the editor's own buttons.
void editorBuilt(common::lists::CodeEditor& e) {
    auto* states = new controls::DataControl(&e);
    states->setObjectName(s("TData2"));
    states->hide();
    states->setRecordset(data::OpenRecordset(QStringLiteral("SELECT * FROM %1 ORDER BY %2, %3")
                                                 .arg(data::q(s("State Codes")), data::q(s("Description")), data::q(s("Code")))));
    stateCombo(e, states, "TDBCombo1", "State", "cCITY");
    stateCombo(e, states, "TDBCombo2", "BillingState", "cBILLINGCITY");
    headingAbove(e, "cBILLINGNAME", new QLabel(s("Billing Information"), &e));
    besideInput(e, "cSALESMANFIRST", nullptr, new QLabel(s("Tolvane Rep"), &e));
    setCheckCaption(e, "chkSendPackingSlip", "Send Packing Slip");
    setCheckCaption(e, "chkTaxExempt", "Tax Exempt");
    setCheckCaption(e, "chkInActive", "Inactive");

    auto* browseButton = editorButton(e, "cmdBrowse", "Browse");
    besideInput(e, "txtPathToFiles", nullptr, browseButton);
    QObject::connect(browseButton, &QPushButton::clicked, &e, [&e, browseButton] { browse(e, browseButton); });
    auto* copy = editorButton(e, "cmdCopyOtherCustomerTables", "Copy Other Customer Tables");
    auto* due = editorButton(e, "cmdDueDatesByContract", "Due Dates By Contract");
    QLayout* row = buttonRow(e);
    if (auto* box = qobject_cast<QBoxLayout*>(row)) {
        box->insertWidget(0, due);
        box->insertWidget(0, copy);
    }
    QObject::connect(copy, &QPushButton::clicked, &e, [&e] { copyTables(e); });
    QObject::connect(due, &QPushButton::clicked, &e, [due] { dueDates(due); });

    const bool right = UserHasRight(kRight);
    e.findChild<QPushButton*>(s("cmdSave"))->setEnabled(right);
    due->setEnabled(right);
    copy->setEnabled(right && !e.adding());  // a new account is seeded after its first save
}

bool nameGiven(common::lists::CodeEditor& e) {
    if (!IsBlank(e.inputText(s("cNAME")))) return true;
    ui::msg(s("Name Is Required!"));
    e.input(s("cNAME"))->setFocus();
    return false;
}

// A new account starts with OrderId 1 and its three flags clear; an account that exists
// shows its contacts and charge ranges.
void stamp(common::lists::CodeEditor& e, bool adding) {
    if (!adding) {
        addContactList(e);
        addChargeList(e);
        return;
    }
    controls::DataControl* w = e.workingCopy();
    w->setValue(s("OrderId"), 1);
    for (const char* flag : {"PackingSlip", "Exempt", "Inactive"}) w->setValue(s(flag), false);
}

bool addAllowed(common::lists::CodeListPane&) {
    if (UserHasRight(kRight)) return true;
    ui::msg(s("You do NOT have the rights to access this screen!"), ui::MessageIcon::Warning);
    return false;
}

// After an add: the offer to seed the account, then the account becomes current.
bool saved(common::lists::CodeEditor& e, bool added) {
    if (!added) return false;
    bool copy = false;
    {
        ui::NormalCursor normal;
        copy = ui::ask(s("Would You Like to Copy Another Customer's Tables Into This One?"));
    }
    if (copy) copyTables(e);
    Session::instance().setCurrentCustomer(CustomerKey(e.inputText(s("cCustomerId")), e.inputText(s("cDIVISION")),
                                                       e.inputText(s("cDEPARTMENT"))));
    return false;
}

common::lists::CodeTable customerTable() {
    common::lists::CodeTable t;
    t.table = kTable;
    t.scope = common::lists::Scope::Global;
    t.codeField = s("CustomerId");
    t.uniqueFields = {s("CustomerId"), s("Division"), s("Department")};
    t.listName = s("AllCustomerMaintenance");
    t.listCaption = s("All Customer Maintenance");
    t.right = kRight;
    t.listSize = QSize(900, 420);
    t.gridName = s("tgCustomers");
    // The account's key, not its internal row number, identifies it to the user.
    t.columns = {{s("Cust #"), s("CustomerId")},       {s("Division"), s("Division")},
                 {s("Department"), s("Department")},   {s("Name"), s("Name")},
                 {s("Billing Name"), s("BillingName")}, {s("Billing Address"), s("BillingAddressLine1")},
                 {QString(), s("BillingAddressLine2")}, {s("Billing City"), s("BillingCity")},
                 {s("Billing State"), s("BillingState")}, {s("Billing Country"), s("BillingCountry")},
                 {s("Billing Postal"), s("BillingPostal")}, {s("Salesman"), s("SalesmanFirst")},
                 {QString(), s("SalesmanLast")},        {s("OrderId"), s("OrderId")}};
    t.dataName = s("datCustomers");
    t.dataCaption = s("Customers");
    t.addName = s("cmdAdd");
    t.editName = s("cmdEdit");
    t.deleteName.clear();
    t.addShown = true;
    t.closeListName = s("cmdClose");
    t.editModeName = kEditMode;
    t.editorName = s("CustomerMaintenanceEdit");
    t.addCaption = t.editCaption = s("Update Customer");
    t.inputs = editorInputs();
    t.workingCopy = data::workingLayout(kTable, workingColumns());
    t.requiredInput = s("cCustomerId");
    t.requiredMessage = s("Customer Id is a required field");
    t.duplicateMessage = s("This Customer/Division/Department already exists! Cannot Add!");
    t.hooks.openRows = [](common::lists::CodeListPane& list) {
        list.dataControl()->setRecordset(data::CallProcedure(s("proc_SelectCustomers")).rows);
    };
    t.hooks.validate = nameGiven;
    t.hooks.stamp = stamp;
    t.hooks.editorBuilt = editorBuilt;
    t.hooks.beforeAdd = addAllowed;
    t.hooks.beforeDelete = [](common::lists::CodeListPane&) { return false; };  // accounts are never deleted here
    t.hooks.saved = saved;
    return t;
}

// The list: Add is disabled for a user without the right, and the navigator deletes nothing.
class AllCustomerMaintenance : public common::lists::CodeListWindow {
public:
    explicit AllCustomerMaintenance(const common::lists::CodeTable& table) : common::lists::CodeListWindow(table) {
        setWindowFlags(Qt::Window);
        mainPane()->dataControl()->setButtonEnabled(controls::NavButton::Delete, false);
        mainPane()->addButton()->setEnabled(UserHasRight(kRight));
        // A list of its own: Escape closes it as it closes the lists inside the main window.
        ui::escapeClicks(this, closeButton());
    }

protected:
    // A window of its own: it opens whole on the screen the main window is on.
    void showEvent(QShowEvent* event) override {
        common::lists::CodeListWindow::showEvent(event);
        if (placed_) return;
        placed_ = true;
        const QMdiArea* main = ui::WindowRegistry::mdiArea();
        const QScreen* screen = main ? main->screen() : this->screen();
        if (!screen) return;
        const QRect room = screen->availableGeometry();
        resize(size().boundedTo(room.size() - QSize(40, 80)));
        move(room.center() - rect().center());
    }

private:
    bool placed_ = false;
};

const ui::WindowRegistration registration([] {
    ui::WindowInfo info;
    info.name = s("AllCustomerMaintenance");
    info.kind = ui::WindowKind::Dialog;
    info.right = kRight;
    info.factory = []() -> QWidget* {
        static const common::lists::CodeTable table = customerTable();
        return common::lists::CodeListWindow::openChecked(table, [](const common::lists::CodeTable& t) {
            return new AllCustomerMaintenance(t);
        });
    };
    return info;
}());

}  // namespace

}  // namespace customers
