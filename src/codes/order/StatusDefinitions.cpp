// The customer's status definitions: the stages of its order lines. A definition is added
// or deleted here, never edited.

#include "codes/order/CheckColumn.h"
#include "common/lists/CodeEditor.h"
#include "common/lists/CodeListPane.h"
#include "common/lists/CodeListWindow.h"
#include "common/lists/CodeTable.h"

#include "platform/controls/BoundInputs.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataGrid.h"

#include <QPushButton>

namespace {

using controls::workField;
using data::ColType;

common::lists::CodeTable statusDefinitions() {
    common::lists::CodeTable t;
    t.table = QStringLiteral("Status Definitions");
    t.codeField = QStringLiteral("Stage");
    t.listName = QStringLiteral("StatusCodeMaintenance");
    t.listCaption = QStringLiteral("Status Maintenance");
    t.listSource = QStringLiteral("Qv0901");
    t.right = QStringLiteral("StatusCodes");
    t.listSize = QSize(5370 / 15, 5370 / 15);
    t.gridName = QStringLiteral("TDBGrid1");
    t.columns = {{QStringLiteral("Code"), QStringLiteral("Stage")},
                 {QStringLiteral("Seq"), QStringLiteral("Seq")},
                 {QStringLiteral("Description"), QStringLiteral("Description")},
                 {QStringLiteral("E-Mail"), QStringLiteral("Email")}};
    t.dataCaption = QStringLiteral("Status Definitions");
    t.deletePath = common::lists::DeletePath::List;
    t.editModeName = QStringLiteral("StatusCodeEditMode");
    t.editorName = QStringLiteral("StatusCodeUpdate");
    t.editorSource = QStringLiteral("Qv090101");
    t.addCaption = QStringLiteral("Add Status Definition");
    t.editCaption = QStringLiteral("Edit Status Definition");
    t.editorSize = QSize(5985 / 15, 2400 / 15);
    common::lists::EditorInput code = common::lists::textInput(QStringLiteral("cCode"), QStringLiteral("Code:"), QStringLiteral("Stage"), 4, true);
    code.labelName = QStringLiteral("lblCode");
    common::lists::EditorInput description =
        common::lists::textInput(QStringLiteral("cDescription"), QStringLiteral("Description:"), QStringLiteral("Description"), 20);
    description.labelName = QStringLiteral("lblDescription");
    common::lists::EditorInput seq = common::lists::numberInput(QStringLiteral("TDBNumber1"), QStringLiteral("Seq:"), QStringLiteral("Seq"),
                                                QStringLiteral("####0;;0"), QStringLiteral("####0"));
    seq.labelName = QStringLiteral("lblSeq");
    seq.minimum = 0;
    seq.maximum = 99999;
    t.inputs = {code, description, seq,
                common::lists::checkInput(QStringLiteral("chkEMailOnChange"), QStringLiteral("E-Mail on Change?"), QStringLiteral("Email"))};
    t.workingCopy = {workField(QStringLiteral("CustomerId"), ColType::Text, 7),
                     workField(QStringLiteral("Division"), ColType::Text, 10),
                     workField(QStringLiteral("Department"), ColType::Text, 10),
                     workField(QStringLiteral("Stage"), ColType::Text, 4),
                     workField(QStringLiteral("Description"), ColType::Text, 40),
                     workField(QStringLiteral("Seq"), ColType::Int32),
                     workField(QStringLiteral("Email"), ColType::Int32)};
    t.closeCaption = QStringLiteral("Exit");
    t.saveIsDefault = true;
    t.requiredInput = QStringLiteral("cCode");
    t.requiredMessage = QStringLiteral("Code is required");
    t.duplicateMessage = QStringLiteral("This Code already exists.");
    t.conflictClosesList = true;
    // The e-mail box is read on Save: ticked is stored as -1, unticked as 0.
    t.hooks.editorBuilt = [](common::lists::CodeEditor& editor) {
        editor.workingCopy()->unbindInput(editor.input(QStringLiteral("chkEMailOnChange")));
    };
    t.hooks.stamp = [](common::lists::CodeEditor& editor, bool adding) {
        controls::DataControl* work = editor.workingCopy();
        if (adding) work->setValue(QStringLiteral("Email"), 0);
        if (auto* box = qobject_cast<controls::CheckInput*>(editor.input(QStringLiteral("chkEMailOnChange"))))
            box->setChecked(work->value(QStringLiteral("Email")).toInt() != 0);
    };
    t.hooks.validate = [](common::lists::CodeEditor& editor) {
        auto* box = qobject_cast<controls::CheckInput*>(editor.input(QStringLiteral("chkEMailOnChange")));
        editor.workingCopy()->setValue(QStringLiteral("Email"), box && box->isChecked() ? -1 : 0);
        return true;
    };
    return t;
}

common::lists::CodeListWindow* makeStatusList(const common::lists::CodeTable& table) {
    auto* w = new common::lists::CodeListWindow(table);
    common::lists::CodeListPane* pane = w->mainPane();
    // Definitions are never edited here: Edit stays greyed, a double click opens nothing.
    pane->editButton()->setEnabled(false);
    controls::DataGrid* grid = pane->grid();
    grid->setItemDelegateForColumn(grid->columnOf(QStringLiteral("Email")), new codes::order::CheckColumnDelegate(grid));
    return w;
}

const common::lists::CodeTableRegistration statusDefinitionsRegistration(statusDefinitions(), makeStatusList);

}  // namespace
