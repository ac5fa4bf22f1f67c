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

QString contactText(const char* text) { return QString::fromLatin1(text); }

const QString kPhoneMask = QStringLiteral("(999) 999-9999;_");

void openContacts(common::lists::CodeListPane& list) {
    const QString sql = QStringLiteral("SELECT * FROM %1 WHERE %2 ORDER BY %3, %4, %5, %6")
                            .arg(data::q(contactText("Customer Contacts")), CustomerKey::where(), data::q(contactText("ContactType")),
                                 data::q(contactText("LastName")), data::q(contactText("FirstName")), data::q(contactText("AutoId")));
    list.dataControl()->setRecordset(data::OpenRecordset(sql, QString(), hostAccount(&list).values()));
}

// The contact type list of the account, shown by description; the code is stored.
void customerContactsEditorBuilt(common::lists::CodeEditor& e) {
    auto* types = new controls::DataControl(&e);
    types->setObjectName(contactText("TData2"));
    types->hide();
    const QString sql = QStringLiteral("SELECT * FROM %1 WHERE %2 ORDER BY %3, %4")
                            .arg(data::q(contactText("Contact Types")), CustomerKey::where(), data::q(contactText("Description")),
                                 data::q(contactText("Code")));
    types->setRecordset(data::OpenRecordset(sql, QString(), hostAccount(&e).values()));
    auto* combo = new controls::DataCombo(&e);
    combo->setObjectName(contactText("TDBCombo1"));
    combo->setRowSource(types, contactText("Description"), contactText("Code"));
    combo->bind(e.workingCopy(), contactText("ContactType"));
    auto* grid = qobject_cast<QGridLayout*>(e.layout());
    grid->addWidget(new QLabel(contactText("Contact Type:"), &e), 0, 2);
    grid->addWidget(combo, 0, 3);
}

// A new contact belongs to the account of the list, with empty fields.
void customerContactsStamp(common::lists::CodeEditor& e, bool adding) {
    if (!adding) return;
    const CustomerKey key = hostAccount(e.listPane());
    controls::DataControl* w = e.workingCopy();
    w->setValue(contactText("CustomerId"), key.customerId);
    w->setValue(contactText("Division"), key.division);
    w->setValue(contactText("Department"), key.department);
    for (const char* f : {"ContactType", "FirstName", "LastName", "PhoneNumber", "PhoneExt", "FaxNumber"})
        w->setValue(contactText(f), QString());
}

bool typeGiven(common::lists::CodeEditor& e) {
    auto* combo = e.findChild<controls::DataCombo*>(contactText("TDBCombo1"));
    if (!IsBlank(valueText(combo->boundText()))) return true;
    ui::msg(contactText("Contact Type is Required!"));
    combo->setFocus();
    return false;
}

common::lists::CodeTable contactTable() {
    common::lists::CodeTable t;
    t.table = contactText("Customer Contacts");
    t.scope = common::lists::Scope::Global;  // the account's own key, set by the hooks
    t.codeField = contactText("ContactType");
    t.uniqueFields = {contactText("ContactType")};
    t.gridName = contactText("tgContacts");
    t.columns = {{contactText("Contact Type"), contactText("ContactType")}, {contactText("First Name"), contactText("FirstName")},
                 {contactText("Last Name"), contactText("LastName")},       {contactText("Phone Number"), contactText("PhoneNumber")},
                 {contactText("Extension"), contactText("PhoneExt")},       {contactText("Fax Number"), contactText("FaxNumber")},
                 {contactText("E-Mail Address"), contactText("EMail")}};
    t.dataName = contactText("TData3");
    t.dataCaption = contactText("Contacts");
    t.addName = contactText("cmdAddContact");
    t.editName = contactText("cmdEditContact");
    t.deleteName.clear();
    t.addShown = true;
    t.editModeName = contactText("CustomerContactEditMode");
    t.editorName = contactText("CustomerContactMaintenance");
    t.editorSource = contactText("Vk010104");
    t.addCaption = t.editCaption = contactText("Update Customer Contacts");
    t.editorSize = QSize(510, 255);
    t.inputs = {common::lists::textInput(contactText("cFIRSTNAME"), contactText("First Name:"), contactText("FirstName"), 15),
                common::lists::textInput(contactText("txtEMail"), contactText("E-Mail Address:"), contactText("EMail"), 60),
                common::lists::textInput(contactText("cLASTNAME"), contactText("Last Name:"), contactText("LastName"), 20),
                common::lists::maskInput(contactText("cPHONENUMBER"), contactText("Phone Number:"), contactText("PhoneNumber"), kPhoneMask),
                common::lists::textInput(contactText("cPHONEEXT"), contactText("Extension:"), contactText("PhoneExt"), 4),
                common::lists::maskInput(contactText("cFAXNUMBER"), contactText("Fax Number:"), contactText("FaxNumber"), kPhoneMask)};
    t.workingCopy =
        data::workingLayout(t.table, {contactText("CustomerId"), contactText("Division"), contactText("Department"),
                                      contactText("ContactType"), contactText("FirstName"), contactText("LastName"),
                                      contactText("PhoneNumber"), contactText("PhoneExt"), contactText("FaxNumber"), contactText("EMail")});
    // A failed write closes the editor only: the account editor beneath keeps its work.
    t.failureClosesList = false;
    t.addFailureClosesList = false;
    t.hooks.openRows = openContacts;
    t.hooks.editorBuilt = customerContactsEditorBuilt;
    t.hooks.stamp = customerContactsStamp;
    t.hooks.validate = typeGiven;
    t.hooks.beforeDelete = [](common::lists::CodeListPane&) { return false; };
    return t;
}

}  // namespace

void addContactList(common::lists::CodeEditor& accountEditor) {
    auto* box = new QGroupBox(contactText("Contacts"), &accountEditor);
    box->setObjectName(contactText("fraContacts"));
    auto* layout = new QVBoxLayout(box);
    static const common::lists::CodeTable table = contactTable();
    auto* pane = new common::lists::CodeListPane(table, box);
    pane->dataControl()->setButtonEnabled(controls::NavButton::Delete, false);
    layout->addWidget(pane);
    addAccountPanel(accountEditor, box);
    pane->refresh();
}

}  // namespace customers
