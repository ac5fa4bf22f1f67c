#include "codes/order/ModalityContacts.h"

#include "common/lists/CodeEditor.h"
#include "common/lists/ListFilter.h"
#include "common/lists/CodeTable.h"
#include "common/Session.h"

#include "platform/controls/BoundInputs.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/DataList.h"
#include "platform/controls/RecordHandOver.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/trace/Trace.h"
#include "platform/types/Values.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Prompter.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace codes::order {

using data::q;

namespace {

const QString kEditorSource = QStringLiteral("Qv050101");
const QString kCodeEditMode = QStringLiteral("ModalityEditMode");

int px(int twips) { return twips / 15; }

bool guarded(const QString& source, const char* handler, const std::function<void()>& body) {
    return trace::guard(source, QStringLiteral("Sub ") + QString::fromLatin1(handler), body);
}

// The customer key of the code being edited (a new code's is the current customer's).
CustomerKey codeKey(common::lists::CodeEditor& editor) {
    controls::DataControl* w = editor.workingCopy();
    return {w->value(QStringLiteral("CustomerId")).toString(), w->value(QStringLiteral("Division")).toString(),
            w->value(QStringLiteral("Department")).toString()};
}

}  // namespace

// --- the contacts list -------------------------------------------------------------------

ModalityContacts::ModalityContacts(common::lists::CodeEditor& editor, QWidget* parent) : QWidget(parent), editor_(editor) {
    setObjectName(QStringLiteral("ModalityContacts"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    grid_ = new controls::DataGrid(this);
    grid_->setObjectName(QStringLiteral("TDBGrid1"));
    data_ = new controls::DataControl(this);
    data_->setObjectName(QStringLiteral("TData2"));
    grid_->setDataControl(data_);
    grid_->setAllowUpdate(false);
    grid_->setMarqueeStyle(3);
    grid_->setColumnWidth(grid_->addColumn(QStringLiteral("Name"), QStringLiteral("Name")), px(3375));
    grid_->setColumnWidth(grid_->addColumn(QStringLiteral("Email Address"), QStringLiteral("Email")), px(4215));
    add_ = new QPushButton(QStringLiteral("Add"), this);
    add_->setObjectName(QStringLiteral("cmdAdd"));
    add_->setAutoDefault(false);
    add_->hide();
    edit_ = new QPushButton(QStringLiteral("Edit"), this);
    edit_->setObjectName(QStringLiteral("cmdEdit"));
    edit_->setAutoDefault(false);
    layout->addWidget(grid_, 1);
    auto* row = new QHBoxLayout;
    row->addWidget(data_, 1);
    row->addWidget(add_);
    row->addWidget(edit_);
    layout->addLayout(row);

    stored_ = Session::instance().codeLists().editMode(kCodeEditMode) == QLatin1String("E");
    connect(data_, &controls::DataControl::openData, this,
            [this] { guarded(kEditorSource, "TData2_OpenData", [this] { openContacts(); }); });
    connect(data_, &controls::DataControl::buttonPressed, this, &ModalityContacts::navigator);
    connect(add_, &QPushButton::clicked, this, [this] { guarded(kEditorSource, "cmdAdd_Click", [this] { add(); }); });
    connect(edit_, &QPushButton::clicked, this, [this] { guarded(kEditorSource, "cmdEdit_Click", [this] { edit(); }); });
    connect(grid_, &controls::DataGrid::dblClick, this, [this] {
        guarded(kEditorSource, "TDBGrid1_DblClick", [this] { edit_->click(); });
    });
}

QString ModalityContacts::code() const {
    return trimBlanks(valueText(editor_.workingCopy()->value(QStringLiteral("Modality"))));
}

void ModalityContacts::openContacts() {
    // A code that is not stored yet has no contacts: the empty set receives those added.
    const QString sql = QStringLiteral("SELECT * FROM %1 WHERE %2 AND %3 = ?%4 ORDER BY %5, %6, %7")
                            .arg(q(QStringLiteral("Modality Responsibility")), CustomerKey::where(), q(QStringLiteral("Modality")),
                                 stored_ ? QString() : QStringLiteral(" AND 1 = 0"), q(QStringLiteral("Name")),
                                 q(QStringLiteral("Email")), q(QStringLiteral("AutoId")));
    data_->setRecordset(data::OpenRecordset(sql, QString(), codeKey(editor_).values() << code()));
}

void ModalityContacts::add() {
    ui::BusyCursor busy;
    if (Session::instance().codeLists().editMode(kCodeEditMode) == QLatin1String("A")) {
        ui::NormalCursor normal;
        QWidget* codeInput = editor_.input(QStringLiteral("cCode"));
        if (IsBlank(editor_.inputText(QStringLiteral("cCode")))) {
            ui::msg(QStringLiteral("You must add the Modality code first!"));
            if (codeInput) codeInput->setFocus();
            return;
        }
        const QVariant found = data::MainConnection().scalar(
            QStringLiteral("SELECT 1 FROM %1 WHERE %2 AND %3 = ?")
                .arg(q(QStringLiteral("Modality Codes")), CustomerKey::where(), q(QStringLiteral("Modality"))),
            codeKey(editor_).values() << trimBlanks(editor_.inputText(QStringLiteral("cCode"))));
        if (!found.isValid()) {
            ui::msg(QStringLiteral("You must SAVE before you can add a Modality responsibility!"));
            if (auto* save = editor_.findChild<QPushButton*>(QStringLiteral("cmdSave"))) save->setFocus();
            return;
        }
    }
    Session::instance().codeLists().editMode(QStringLiteral("ModalityRespEditMode")) = QStringLiteral("A");
    runEditor(add_);
}

void ModalityContacts::edit() {
    ui::BusyCursor busy;
    if (data_->rowCount() == 0) {
        ui::NormalCursor normal;
        ui::msg(QStringLiteral("Nothing to Change!"));
        return;
    }
    Session::instance().codeLists().editMode(QStringLiteral("ModalityRespEditMode")) = QStringLiteral("E");
    runEditor(edit_);
}

void ModalityContacts::runEditor(QPushButton* disabled) {
    stored_ = true;  // a contact is only ever added to a stored code
    disabled->setEnabled(false);
    {
        ModalityRespEdit contact(*this, this);
        ui::NormalCursor normal;
        ui::ModalRunner::exec(&contact);
    }
    disabled->setEnabled(true);
}

void ModalityContacts::navigator(controls::NavButton button, bool* cancel) {
    guarded(kEditorSource, "TData2_ButtonPressed", [&] {
        if (button == controls::NavButton::Delete) {
            *cancel = true;
            if (data_->rowCount() == 0) {
                ui::msg(QStringLiteral("Nothing to Delete!"));
                return;
            }
            if (data_->isBusy() || !ui::ask(QStringLiteral("Are you sure you want to DELETE this record?"))) return;
            try {
                ui::BusyCursor busy;
                data_->remove();
            } catch (const data::DbError& e) {
                ui::msg(data::failedWriteMessage(QStringLiteral("Unable to delete record."), e));
            }
            return;
        }
        data_->setTitle(ui::kAppTitle);
        if (button == controls::NavButton::Add) {
            *cancel = true;
            if (data_->isBusy() || !IsBlank(Session::instance().codeLists().ListFilter)) return;
            data_->setEnabled(false);
            add_->click();
            data_->setEnabled(true);
        } else if (button == controls::NavButton::Filter) {
            common::lists::toggleListFilter(data_, grid_);
        }
    });
}

// --- the contact editor --------------------------------------------------------------------

ModalityRespEdit::ModalityRespEdit(ModalityContacts& contacts, QWidget* parent) : QDialog(parent), contacts_(contacts) {
    using data::ColType;
    using controls::workField;
    setObjectName(QStringLiteral("ModalityRespEdit"));
    setWindowTitle(Session::instance().codeLists().editMode(QStringLiteral("ModalityRespEditMode")) == QLatin1String("E") ? QStringLiteral("Edit Modality Responsibility")
                                                                : QStringLiteral("Add Modality Responsibility"));
    work_ = new controls::DataControl(this);
    work_->setObjectName(QStringLiteral("TData1"));
    work_->hide();
    work_->setWorkingLayout({workField(QStringLiteral("CustomerId"), ColType::Text, 7),
                             workField(QStringLiteral("Division"), ColType::Text, 10),
                             workField(QStringLiteral("Department"), ColType::Text, 10),
                             workField(QStringLiteral("Modality"), ColType::Text, 4),
                             workField(QStringLiteral("Name"), ColType::Text, 50),
                             workField(QStringLiteral("Email"), ColType::Text, 65),
                             workField(QStringLiteral("Phone"), ColType::Text, 20),
                             workField(QStringLiteral("Type"), ColType::Int32)},
                            1);
    auto text = [this](const char* name, const char* field, bool cleaned) {
        auto* t = new controls::TextInput(this);
        t->setObjectName(QString::fromLatin1(name));
        t->bind(work_, QString::fromLatin1(field));
        if (cleaned)  // text is kept as typed; only a double quote becomes a backquote
            connect(t, &controls::TextInput::lostFocus, t, [t] {
                if (!t->text().contains(QLatin1Char('"'))) return;
                t->setText(QString(t->text()).replace(QLatin1Char('"'), QLatin1Char('`')));
                t->commitToField();
            });
        return t;
    };
    code_ = text("txtCode", "Modality", true);
    code_->setEnabled(false);
    name_ = text("txtName", "Name", true);
    email_ = text("txtEmail", "Email", true);
    auto* phone = text("txtPhone", "Phone", false);

    auto* types = new controls::DataControl(this);
    types->setObjectName(QStringLiteral("datUserTypes"));
    types->hide();
    types->setRowArray({workField(QStringLiteral("UType"), ColType::Int32), workField(QStringLiteral("Desc"), ColType::Text, 30)},
                       {{0, QStringLiteral("N/A")},
                        {1, QStringLiteral("Primary Customer Contact")},
                        {2, QStringLiteral("Secondary Customer Contact")},
                        {3, QStringLiteral("Tolvane-Tech CSR")},
                        {4, QStringLiteral("Tolvane-Tech Distribution")}});
    auto* combo = new controls::DataCombo(this);
    combo->setObjectName(QStringLiteral("cboUserTypes"));
    combo->setRowSource(types, QStringLiteral("Desc"), QStringLiteral("UType"));
    combo->bind(work_, QStringLiteral("Type"));
    userTypes_ = combo;

    auto* save = new QPushButton(QStringLiteral("Save"), this);
    save->setObjectName(QStringLiteral("cmdSave"));
    auto* exit = new QPushButton(QStringLiteral("Close"), this);
    exit->setObjectName(QStringLiteral("cmdExit"));
    save->setAutoDefault(false);
    exit->setAutoDefault(false);  // Enter saves nothing; Esc closes
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("Code:"), code_);
    form->addRow(QStringLiteral("Name:"), name_);
    form->addRow(QStringLiteral("Email Address:"), email_);
    form->addRow(QStringLiteral("Phone:"), phone);
    form->addRow(QStringLiteral("User Type:"), combo);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(exit);
    buttons->addWidget(save);
    form->addRow(buttons);
    form->addRow(work_);
    resize(px(9630), px(3225));

    if (Session::instance().codeLists().editMode(QStringLiteral("ModalityRespEditMode")) == QLatin1String("E")) controls::LoadEditRecord(contacts_.dataControl(), work_);
    stamp();
    // Unexpected failures of Save are logged and shown like those of the other windows.
    connect(save, &QPushButton::clicked, this,
            [this] { guarded(QStringLiteral("ModalityRespEdit"), "cmdSave_Click", [this] { this->save(); }); });
    connect(exit, &QPushButton::clicked, this, &ModalityRespEdit::reject);
}

void ModalityRespEdit::stamp() {
    controls::DataControl* code = contacts_.codeEditor().workingCopy();
    for (const char* f : {"CustomerId", "Division", "Department", "Modality"})
        work_->setValue(QString::fromLatin1(f), code->value(QString::fromLatin1(f)));
    work_->loadInputs();
}

void ModalityRespEdit::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    stamp();
}

void ModalityRespEdit::reject() {
    Session::instance().codeLists().editMode(QStringLiteral("ModalityRespEditMode")) = QStringLiteral(".");
    QDialog::reject();
}

bool ModalityRespEdit::required(controls::TextInput* input, const QString& message) {
    if (!IsBlank(input->text())) return false;
    ui::msg(message);
    if (input->isEnabled()) input->setFocus();
    return true;
}

bool ModalityRespEdit::duplicateExists() {
    const QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE %2 AND %3 = ? AND %4 = ? AND %5 = ?")
                            .arg(q(QStringLiteral("Modality Responsibility")), CustomerKey::where(), q(QStringLiteral("Modality")),
                                 q(QStringLiteral("Name")), q(QStringLiteral("Email")));
    return data::MainConnection()
        .scalar(sql, {work_->value(QStringLiteral("CustomerId")), work_->value(QStringLiteral("Division")),
                      work_->value(QStringLiteral("Department")), trimBlanks(code_->text()), trimBlanks(name_->text()),
                      trimBlanks(email_->text())})
        .isValid();
}

void ModalityRespEdit::save() {
    ui::BusyCursor busy;
    work_->commitInputs();
    if (required(code_, QStringLiteral("Code is required")) || required(name_, QStringLiteral("A Name is required")) ||
        required(email_, QStringLiteral("An Email address is required")))
        return;
    const bool adding = Session::instance().codeLists().editMode(QStringLiteral("ModalityRespEditMode")) == QLatin1String("A");
    if (adding && duplicateExists()) {
        ui::msg(QStringLiteral("This Name and Email combination already exists."));
        name_->setFocus();
        return;
    }
    controls::DataControl* list = contacts_.dataControl();
    try {
        if (adding) list->addNew();
        controls::SaveEditRecord(work_, list);
        list->update();
    } catch (const data::DbError& e) {
        // Every failed write of a contact, in either mode, is "Unable to add record." and
        // closes this editor only; the code editor stays open.
        list->cancelUpdate();
        ui::NormalCursor normal;
        ui::msg(data::failedWriteMessage(QStringLiteral("Unable to add record."), e));
        QDialog::reject();
        return;
    }
    list->rowsChanged(controls::ChangeReason::Update);
    Session::instance().codeLists().editMode(QStringLiteral("ModalityRespEditMode")) = QStringLiteral(".");
    accept();
}

}  // namespace codes::order
