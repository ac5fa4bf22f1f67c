// The customer's modality codes with their responsible contacts. Deleting a code deletes
// its contacts in the same transaction; a saved code keeps its code.

#include "codes/order/ModalityContacts.h"
#include "codes/order/ModalityRules.h"
#include "common/lists/CodeEditor.h"
#include "common/lists/CodeTable.h"

#include "platform/controls/BoundInputs.h"
#include "platform/controls/DataControl.h"

#include <QGridLayout>

namespace {

// The contacts below the code's fields, and the code upper-cased when the user leaves it.
void buildModalityEditor(common::lists::CodeEditor& editor) {
    auto* contacts = new codes::order::ModalityContacts(editor, &editor);
    if (auto* grid = qobject_cast<QGridLayout*>(editor.layout())) grid->addWidget(contacts, grid->rowCount(), 0, 1, 2);
    if (auto* code = qobject_cast<controls::TextInput*>(editor.input(QStringLiteral("cCode"))))
        QObject::connect(code, &controls::TextInput::lostFocus, code, [code] {
            const QString upper = code->text().toUpper();
            if (upper == code->text()) return;
            code->setText(upper);
            code->commitToField();
        });
}

// A code without a value of the Marcom flag shows it off; the contacts of the code open
// once its key is in the working copy.
void stampModalityCode(common::lists::CodeEditor& editor, bool) {
    controls::DataControl* work = editor.workingCopy();
    if (work->value(QStringLiteral("MarcomFlag")).isNull()) work->setValue(QStringLiteral("MarcomFlag"), false);
    if (auto* contacts = editor.findChild<codes::order::ModalityContacts*>()) contacts->dataControl()->refresh();
}

common::lists::CodeTable modalityCodes() {
    common::lists::CodeTable t;
    t.table = QStringLiteral("Modality Codes");
    t.codeField = QStringLiteral("Modality");
    t.listName = QStringLiteral("ModalityCodeMaintenance");
    t.listCaption = QStringLiteral("Modality Code Maintenance");
    t.listSource = QStringLiteral("Qv0501");
    t.right = QStringLiteral("Modality");
    t.listSize = QSize(5415 / 15, 5415 / 15);
    t.gridName = QStringLiteral("TDBGrid1");
    t.columns = {{QStringLiteral("Code"), QStringLiteral("Modality")},
                 {QStringLiteral("Account #"), QStringLiteral("AccountNumber")},
                 {QStringLiteral("Description"), QStringLiteral("Description")}};
    t.dataCaption = QStringLiteral("Modality Codes");
    // The list deletes: "Nothing to Delete!" on an empty list, else one question and the
    // code with its contacts in one transaction.
    t.deletePath = common::lists::DeletePath::List;
    t.editModeName = QStringLiteral("ModalityEditMode");
    t.editorName = QStringLiteral("ModalityCodeUpdate");
    t.editorSource = QStringLiteral("Qv050101");
    t.addCaption = QStringLiteral("Add Modality Code");
    t.editCaption = QStringLiteral("Edit Modality Code");
    t.editorSize = QSize(8925 / 15, 5715 / 15);
    common::lists::EditorInput account = common::lists::textInput(QStringLiteral("txtAccountNumber"), QStringLiteral("Account Number:"),
                                                  QStringLiteral("AccountNumber"), 15);
    account.cleaned = false;
    t.inputs = {common::lists::textInput(QStringLiteral("cCode"), QStringLiteral("Code:"), QStringLiteral("Modality"), 4, true),
                account,
                common::lists::checkInput(QStringLiteral("chkMarcom"), QStringLiteral("Marcom Modality"), QStringLiteral("MarcomFlag")),
                common::lists::checkInput(QStringLiteral("chkEmailOnReceipt"), QStringLiteral("Email CSR on Receipt"),
                                  QStringLiteral("EmailOnReceipt")),
                common::lists::textInput(QStringLiteral("cDescription"), QStringLiteral("Description:"), QStringLiteral("Description"), 20)};
    t.closeCaption = QStringLiteral("Exit");
    t.saveIsDefault = false;
    t.requiredInput = QStringLiteral("cCode");
    t.requiredMessage = QStringLiteral("Code is required");
    t.duplicateMessage = QStringLiteral("This Code already exists.");
    // Every failed write of a code, a conflict included, is "Unable to add record." and
    // closes the editor and the list.
    t.conflictReported = false;
    t.writeFailedMessage = QStringLiteral("Unable to add record.");
    t.hooks.editorBuilt = buildModalityEditor;
    t.hooks.stamp = stampModalityCode;
    t.hooks.cascadeDelete = [](data::Connection& connection, const data::Recordset& row) {
        codes::order::DeleteModalityContacts(connection, row);
    };
    // The editor stays open after Save and goes on editing the saved row, whose code can
    // no longer change (its contacts are linked by it).
    t.hooks.saved = [](common::lists::CodeEditor& editor, bool) {
        if (QWidget* code = editor.input(QStringLiteral("cCode"))) code->setEnabled(false);
        return true;
    };
    return t;
}

const common::lists::CodeTableRegistration modalityCodesRegistration(modalityCodes());

}  // namespace
