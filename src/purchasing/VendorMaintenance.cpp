// `VendorMaintenance` ("Vendor Maintenance") and its editor `VendorUpdate` ("Update Vendor"):
// the firm's vendors, listed through proc_SelectVendorIdentification under a filter of
// name, inactive and unapproved, added and changed but never deleted. A new vendor's short
// code VendId is the first ten characters of its name and is never changed; a code that
// another vendor has already is refused. Changing needs the right Vendors; ViewVendor only
// lists. An inactive vendor can only be reactivated.

#include "common/lists/CodeEditor.h"
#include "common/lists/CodeListPane.h"
#include "common/lists/CodeListWindow.h"
#include "common/UserRights.h"
#include "platform/controls/BoundInputs.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataList.h"
#include "platform/controls/WorkField.h"
#include "platform/data/Connection.h"
#include "platform/data/Connections.h"
#include "platform/data/Procedures.h"
#include "platform/types/Values.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/WindowRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace purchasing {
namespace {

const QString kVendorTable = QStringLiteral("Vendor Identification");
const QString kVendorRight = QStringLiteral("Vendors");
const QString kVendorViewRight = QStringLiteral("ViewVendor");
const QString kVendorList = QStringLiteral("VendorMaintenance");

QString vs(const char* text) { return QString::fromLatin1(text); }

// The editor's working copy: every column of the vendor but its number and row version.
QStringList vendorWorkingColumns() {
    return {vs("VendId"),  vs("VendName"), vs("VendName2"),   vs("Addr1"),    vs("Addr2"),   vs("City"),
            vs("State"),   vs("Zip"),      vs("Country"),     vs("ContactName"), vs("Phone"), vs("OutSource"),
            vs("Fax"),     vs("AssesForm"), vs("PMQRForm"),   vs("InActive"), vs("Email"),   vs("Comments"),
            vs("Approved")};
}

QList<common::lists::EditorInput> vendorInputs() {
    QList<common::lists::EditorInput> in = {
        common::lists::textInput(vs("TxtDescription"), vs("Vendor Name:"), vs("VendName"), 40),
        common::lists::textInput(vs("cVendName2"), vs("Vendor Name2:"), vs("VendName2"), 40),
        common::lists::textInput(vs("cAddr1"), vs("Address 1:"), vs("Addr1"), 40),
        common::lists::textInput(vs("cAddr2"), vs("Address 2:"), vs("Addr2"), 40),
        common::lists::textInput(vs("cCity"), vs("City:"), vs("City"), 30),
        common::lists::maskInput(vs("cZip"), vs("Zip/Postal:"), vs("Zip"), vs("xxxxxxxxxx;_")),
        common::lists::textInput(vs("cContactName"), vs("Contact Name:"), vs("ContactName"), 40),
        common::lists::maskInput(vs("cPhone"), vs("Phone:"), vs("Phone"), vs("(999) 999-9999;_")),
        common::lists::maskInput(vs("cFax"), vs("Fax:"), vs("Fax"), vs("(999) 999-9999;_")),
        common::lists::textInput(vs("txtEmailAddress"), vs("Email:"), vs("Email"), 150),
        common::lists::textInput(vs("txtComments"), vs("Comments:"), vs("Comments"), 0),
        common::lists::checkInput(vs("chkInactive"), vs("Inactive:"), vs("InActive")),
    };
    for (common::lists::EditorInput& i : in)
        if (i.name == QLatin1String("txtEmailAddress") || i.name == QLatin1String("txtComments")) i.cleaned = false;
    return in;
}

controls::DataCombo* vendorCombo(common::lists::CodeEditor& e, const char* name, controls::DataControl* rows, const char* shown,
                                 const char* code, const char* field) {
    auto* combo = new controls::DataCombo(&e);
    combo->setObjectName(vs(name));
    combo->setRowSource(rows, vs(shown), vs(code));
    combo->bind(e.workingCopy(), vs(field));
    return combo;
}

// Puts a labelled widget into the second pair of columns, on the row of an input.
void besideVendorInput(common::lists::CodeEditor& e, const char* input, const char* label, QWidget* widget) {
    auto* grid = qobject_cast<QGridLayout*>(e.layout());
    int row = 0, column = 0, rows = 0, columns = 0;
    grid->getItemPosition(grid->indexOf(e.input(vs(input))), &row, &column, &rows, &columns);
    grid->addWidget(new QLabel(vs(label), &e), row, 2);
    grid->addWidget(widget, row, 3);
    // Tab goes from the input to what stands beside it, then on down the form.
    QWidget::setTabOrder(e.input(vs(input)), widget);
}

controls::DataControl* vendorLookup(common::lists::CodeEditor& e, const char* name) {
    auto* dc = new controls::DataControl(&e);
    dc->setObjectName(vs(name));
    dc->hide();
    return dc;
}

// The state, country and approval lists.
void vendorEditorBuilt(common::lists::CodeEditor& e) {
    controls::DataControl* states = vendorLookup(e, "datStates");
    states->setRecordset(data::OpenReadOnlyRecordset(
        QStringLiteral("SELECT * FROM %1 ORDER BY %2, %3").arg(data::q(vs("State Codes")), data::q(vs("Description")), data::q(vs("Code")))));
    controls::DataControl* countries = vendorLookup(e, "datCountry");
    countries->setRecordset(data::OpenReadOnlyRecordset(
        QStringLiteral("SELECT RTRIM(%1) AS %1, RTRIM(%2) AS %2 FROM %3 WHERE %1 IS NOT NULL ORDER BY %2, %1")
            .arg(data::q(vs("ISO3")), data::q(vs("FriendlyName")), data::q(vs("Country Codes")))));
    controls::DataControl* approvals = vendorLookup(e, "datApproved");
    QList<QVariantList> approvalRows;
    for (const data::PickItem& p : data::ParsePickList(vs("N|Y~-1|Approved~0|Not Approved")))
        approvalRows << QVariantList{p.code.toInt(), p.text};
    approvals->setRowArray({controls::workField(vs("Code"), data::ColType::Int16), controls::workField(vs("Text"), data::ColType::Text, 20)},
                           approvalRows);
    besideVendorInput(e, "cCity", "State:", vendorCombo(e, "cState", states, "Description", "Code", "State"));
    besideVendorInput(e, "cZip", "Country:", vendorCombo(e, "cCountry", countries, "FriendlyName", "ISO3", "Country"));
    besideVendorInput(e, "chkInactive", "Approval:", vendorCombo(e, "cApproved", approvals, "Text", "Code", "Approved"));
    if (auto* cancel = e.findChild<QPushButton*>(vs("cmdCancel"))) cancel->setText(vs("Cancel"));
}

// Disables every input and button of the editor but those named.
void lockVendorEditor(common::lists::CodeEditor& e, const QStringList& usable) {
    for (QWidget* w : e.findChildren<QWidget*>()) {
        if (!qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w) && !qobject_cast<QAbstractButton*>(w)) continue;
        if (qobject_cast<QLineEdit*>(w) && qobject_cast<QComboBox*>(w->parentWidget())) continue;  // a combo's own editor
        w->setEnabled(usable.contains(w->objectName()));
    }
}

// A new vendor: active, not approved, in the USA. An inactive vendor can only be
// reactivated; without the right Vendors only Cancel is usable.
void vendorStamp(common::lists::CodeEditor& e, bool adding) {
    controls::DataControl* w = e.workingCopy();
    if (adding) {
        w->setValue(vs("InActive"), false);
        w->setValue(vs("Approved"), 0);
        w->setValue(vs("Country"), vs("USA"));
    } else if (w->value(vs("InActive")).toBool()) {
        lockVendorEditor(e, {vs("chkInactive"), vs("cmdSave"), vs("cmdCancel")});
    }
    if (!UserHasRight(kVendorRight)) lockVendorEditor(e, {vs("cmdCancel")});
}

// The checks of Save: the right Vendors, then name, address, city, state, zip, country and
// approval must be given.
// A new vendor's code is the first ten characters of its name.
bool validateVendor(common::lists::CodeEditor& e) {
    if (!UserHasRight(kVendorRight)) {
        ui::msg(kNoRightMessage, ui::MessageIcon::Warning);
        return false;
    }
    const auto blank = [&e](const char* name) -> QWidget* {
        QWidget* w = e.input(vs(name));
        if (!w) w = e.findChild<QWidget*>(vs(name));
        QVariant value;
        if (auto* combo = qobject_cast<controls::DataCombo*>(w)) value = combo->currentIndex() < 0 ? QVariant() : combo->boundText();
        else value = e.inputText(vs(name));
        return IsBlank(value) ? w : nullptr;
    };
    static const QList<std::pair<const char*, const char*>> required = {
        {"TxtDescription", "Vendor name is Required!"},  {"cAddr1", "Vendor address is Required!"},       {"cCity", "Vendor city is Required!"},
        {"cState", "Vendor state is Required!"},         {"cZip", "Vendor zip code is Required!"},
        {"cCountry", "Vendor country is Required!"},     {"cApproved", "Vendor Requires an Approval Status!"}};
    for (const auto& [name, message] : required) {
        if (QWidget* w = blank(name)) {
            ui::msg(vs(message));
            if (w->isEnabled()) w->setFocus();
            return false;
        }
    }
    if (e.adding()) e.workingCopy()->setValue(vs("VendId"), trimBlanks(e.inputText(vs("TxtDescription"))).left(10));
    return true;
}

common::lists::CodeTable vendorTable() {
    common::lists::CodeTable t;
    t.table = kVendorTable;
    t.scope = common::lists::Scope::Global;
    t.codeField = vs("VendId");
    t.uniqueFields = {vs("VendId")};
    t.listName = kVendorList;
    t.listCaption = vs("Vendor Maintenance");
    t.listSize = QSize(760, 460);
    t.gridName = vs("tgVendors");
    t.columns = {{vs("Vendor Name"), vs("VendName")}, {vs("City"), vs("City")}, {vs("State"), vs("State")},
                 {vs("Contact Name"), vs("ContactName")}};
    t.dataName = vs("datVendors");
    t.dataCaption = vs("Vendors");
    t.addName = vs("cmdAdd1");
    t.editName = vs("cmdChange1");
    t.deleteName.clear();
    t.addShown = true;
    t.closeListName = vs("cmdClose");
    t.editModeName = vs("VendorEditMode");
    t.editorName = vs("VendorUpdate");
    t.addCaption = t.editCaption = vs("Update Vendor");
    t.editorSize = QSize(720, 420);
    t.inputs = vendorInputs();
    t.workingCopy = data::workingLayout(kVendorTable, vendorWorkingColumns());
    t.closeName = vs("cmdCancel");
    t.closeCaption = vs("Cancel");
    t.duplicateMessage = vs("Another vendor's name begins with the same 10 characters, so both would have the same "
                            "Vendor Id. Please change the name.");
    t.savedListUnread = vs("The vendor was saved, but the vendor list could not be read again.");
    t.hooks.validate = validateVendor;
    t.hooks.stamp = vendorStamp;
    t.hooks.editorBuilt = vendorEditorBuilt;
    t.hooks.beforeDelete = [](common::lists::CodeListPane&) { return false; };  // vendors are never deleted
    t.hooks.openRows = [](common::lists::CodeListPane& list) {
        // The filter's three values, as the window's filter controls hold them (the first
        // opening, before they exist: every active, approved vendor).
        QWidget* window = list.window();
        auto* name = window->findChild<QLineEdit*>(vs("txtVendor"));
        auto* inactive = window->findChild<QCheckBox*>(vs("chkShowInactive"));
        auto* unapproved = window->findChild<QCheckBox*>(vs("chkShowUnApproved"));
        list.dataControl()->setRecordset(
            data::CallProcedure(vs("proc_SelectVendorIdentification"),
                                {{vs("pVendName"), name ? name->text().trimmed() : QString()},
                                 {vs("pShowInActive"), inactive && inactive->isChecked() ? 1 : 0},
                                 {vs("pShowUnApproved"), unapproved && unapproved->isChecked() ? 1 : 0}})
                .rows);
    };
    return t;
}

// The list with its filter above the grid. Without the right Vendors the rows cannot be
// added or changed; RefreshForms requeries it.
class VendorMaintenance : public common::lists::CodeListWindow {
public:
    explicit VendorMaintenance(const common::lists::CodeTable& table) : common::lists::CodeListWindow(table) {
        auto* filter = new QWidget(this);
        auto* row = new QHBoxLayout(filter);
        row->setContentsMargins(0, 0, 0, 0);
        auto* label = new QLabel(vs("Vendor Name:"), filter);
        label->setObjectName(vs("lblVendor"));
        txtVendor_ = new QLineEdit(filter);
        txtVendor_->setObjectName(vs("txtVendor"));
        label->setBuddy(txtVendor_);
        chkShowInactive_ = new QCheckBox(vs("Show Inactive"), filter);
        chkShowInactive_->setObjectName(vs("chkShowInactive"));
        chkShowUnApproved_ = new QCheckBox(vs("Show Unapproved"), filter);
        chkShowUnApproved_->setObjectName(vs("chkShowUnApproved"));
        auto* cmdFilter = new QPushButton(vs("Filter"), filter);
        cmdFilter->setObjectName(vs("cmdFilter"));
        auto* cmdClear = new QPushButton(vs("Clear"), filter);
        cmdClear->setObjectName(vs("cmdClear"));
        for (QPushButton* b : {cmdFilter, cmdClear}) b->setAutoDefault(false);
        row->addWidget(label);
        row->addWidget(txtVendor_, 1);
        row->addWidget(chkShowInactive_);
        row->addWidget(chkShowUnApproved_);
        row->addWidget(cmdFilter);
        row->addWidget(cmdClear);
        QGridLayout* grid = gridLayout();
        grid->removeWidget(mainPane());
        grid->removeWidget(closeButton());
        grid->addWidget(filter, 0, 0);
        grid->addWidget(mainPane(), 1, 0);
        grid->addWidget(closeButton(), 2, 0, 1, -1, Qt::AlignRight);
        grid->setRowStretch(1, 1);
        connect(cmdFilter, &QPushButton::clicked, this, [this] { mainPane()->refresh(); });
        connect(txtVendor_, &QLineEdit::returnPressed, cmdFilter, &QPushButton::click);
        connect(cmdClear, &QPushButton::clicked, this, [this] {
            txtVendor_->clear();
            chkShowInactive_->setChecked(false);
            chkShowUnApproved_->setChecked(false);
        });
        if (!UserHasRight(kVendorRight)) {
            controls::DataControl* dc = mainPane()->dataControl();
            dc->setButtonEnabled(controls::NavButton::Add, false);
            mainPane()->addButton()->setEnabled(false);
            mainPane()->editButton()->setEnabled(false);
        }
        mainPane()->dataControl()->setButtonEnabled(controls::NavButton::Delete, false);
    }

    void requeryCustomerRows() override { mainPane()->refresh(); }

private:
    QLineEdit* txtVendor_;
    QCheckBox* chkShowInactive_;
    QCheckBox* chkShowUnApproved_;
};

const ui::WindowRegistration vendorListRegistration([] {
    ui::WindowInfo info;
    info.name = kVendorList;
    info.kind = ui::WindowKind::Child;
    info.right = kVendorRight + QLatin1Char('|') + kVendorViewRight;  // either; ViewVendor alone only looks
    info.factory = []() -> QWidget* {
        static const common::lists::CodeTable table = vendorTable();
        return new VendorMaintenance(table);
    };
    return info;
}());

}  // namespace
}  // namespace purchasing
