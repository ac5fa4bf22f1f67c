// The contacts of an account and their editor `CustomerContactMaintenance` ("Update
// Customer Contacts"): the editor adds a contact to the list of the account editor or
// changes its current one; after an add the list stands on the first contact of the new
// contact's type. A contact needs a contact type of its account.

#include "customers/AccountLists.h"

#include "common/lists/CodeEditor.h"
#include "common/lists/CodeListPane.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataList.h"
#include "platform/data/Connections.h"
#include "platform/types/Values.h"
#include "platform/ui/Prompter.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace customers {
namespace {

QString s(const char* text) { return QString::fromLatin1(text); }

const QString kPhoneMask = QStringLiteral("(999) 999-9999;_");

void openContacts(common::lists::CodeListPane& list) {
    const QString sql = QStringLiteral("SELECT * FROM %1 WHERE %2 ORDER BY %3, %4, %5, %6")
                            .arg(data::q(s("Customer Contacts")), CustomerKey::where(), data::q(s("ContactType")),
                                 data::q(s("LastName")), data::q(s("FirstName")), data::q(s("AutoId")));
    list.dataControl()->setRecordset(data::OpenRecordset(sql, QString(), hostAccount(&list).values()));
}

// The contact type list of the account, shown by description; the code is stored.
void editorBuilt(common::lists::CodeEditor& e) {
    auto* types = new controls::DataControl(&e);
    types->setObjectName(s("TData2"));
    types->hide();
    const QString sql = QStringLiteral("SELECT * FROM %1 WHERE %2 ORDER BY %3, %4")
                            .arg(data::q(s("Contact Types")), CustomerKey::where(), data::q(s("Description")), data::q(s("Code")));
    types->setRecordset(data::OpenRecordset(sql, QString(), hostAccount(&e).values()));
    auto* combo = new controls::DataCombo(&e);
    combo->setObjectName(s("TDBCombo1"));
    combo->setRowSource(types, s("Description"), s("Code"));
    combo->bind(e.workingCopy(), s("ContactType"));
    auto* grid = qobject_cast<QGridLayout*>(e.layout());
    grid->addWidget(new QLabel(s("Contact Type:"), &e), 0, 2);
    grid->addWidget(combo, 0, 3);
}

// A new contact belongs to the account of the list, with empty fields.
void stamp(common::lists::CodeEditor& e, bool adding) {
    if (!adding) return;
    const CustomerKey key = hostAccount(e.listPane());
    controls::DataControl* w = e.workingCopy();
    w->setValue(s("CustomerId"), key.customerId);
    w->setValue(s("Division"), key.division);
    w->setValue(s("Department"), key.department);
    for (const char* f : {"ContactType", "FirstName", "LastName", "PhoneNumber", "PhoneExt", "FaxNumber"})
        w->setValue(s(f), QString());
}

bool typeGiven(common::lists::CodeEditor& e) {
    auto* combo = e.findChild<controls::DataCombo*>(s("TDBCombo1"));
    if (!IsBlank(valueText(combo->boundText()))) return true;
    ui::msg(s("Contact Type is Required!"));
    combo->setFocus();
    return false;
}

common::lists::CodeTable contactTable() {
    common::lists::CodeTable t;
    t.table = s("Customer Contacts");
    t.scope = common::lists::Scope::Global;  // the account's own key, set by the hooks
    t.codeField = s("ContactType");
    t.uniqueFields = {s("ContactType")};
    t.gridName = s("tgContacts");
    t.columns = {{s("Contact Type"), s("ContactType")}, {s("First Name"), s("FirstName")}, {s("Last Name"), s("LastName")},
                 {s("Phone Number"), s("PhoneNumber")},  {s("Extension"), s("PhoneExt")},   {s("Fax Number"), s("FaxNumber")},
                 {s("E-Mail Address"), s("EMail")}};
    t.dataName = s("TData3");
    t.dataCaption = s("Contacts");
    t.addName = s("cmdAddContact");
    t.editName = s("cmdEditContact");
    t.deleteName.clear();
    t.addShown = true;
    t.editModeName = s("CustomerContactEditMode");
    t.editorName = s("CustomerContactMaintenance");
    t.editorSource = s("Vk010104");
    t.addCaption = t.editCaption = s("Update Customer Contacts");
    t.editorSize = QSize(510, 255);
    t.inputs = {common::lists::textInput(s("cFIRSTNAME"), s("First Name:"), s("FirstName"), 15),
                common::lists::textInput(s("txtEMail"), s("E-Mail Address:"), s("EMail"), 60),
                common::lists::textInput(s("cLASTNAME"), s("Last Name:"), s("LastName"), 20),
                common::lists::maskInput(s("cPHONENUMBER"), s("Phone Number:"), s("PhoneNumber"), kPhoneMask),
                common::lists::textInput(s("cPHONEEXT"), s("Extension:"), s("PhoneExt"), 4),
                common::lists::maskInput(s("cFAXNUMBER"), s("Fax Number:"), s("FaxNumber"), kPhoneMask)};
    t.workingCopy = data::workingLayout(t.table, {s("CustomerId"), s("Division"), s("Department"), s("ContactType"),
                                                  s("FirstName"), s("LastName"), s("PhoneNumber"), s("PhoneExt"),
                                                  s("FaxNumber"), s("EMail")});
    // A failed write closes the editor only: the account editor beneath keeps its work.
    t.failureClosesList = false;
    t.addFailureClosesList = false;
    t.hooks.openRows = openContacts;
    t.hooks.editorBuilt = editorBuilt;
    t.hooks.stamp = stamp;
    t.hooks.validate = typeGiven;
    t.hooks.beforeDelete = [](common::lists::CodeListPane&) { return false; };
    return t;
}

}  // namespace

void addContactList(common::lists::CodeEditor& accountEditor) {
    auto* box = new QGroupBox(s("Contacts"), &accountEditor);
    box->setObjectName(s("fraContacts"));
    auto* layout = new QVBoxLayout(box);
    static const common::lists::CodeTable table = contactTable();
    auto* pane = new common::lists::CodeListPane(table, box);
    pane->dataControl()->setButtonEnabled(controls::NavButton::Delete, false);
    layout->addWidget(pane);
    addAccountPanel(accountEditor, box);
    pane->refresh();
}

}  // namespace customers
