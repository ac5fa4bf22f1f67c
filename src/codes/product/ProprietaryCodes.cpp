// Each customer's proprietary codes with their restricted flag: PropCodeMaintenance and
// PropCodeUpdate. The list leaves deleting to its data control; a new code starts
// unrestricted.

#include "common/lists/CodeEditor.h"
#include "common/lists/CodeTable.h"
#include "platform/controls/DataControl.h"

namespace {

common::lists::CodeTable proprietaryCodes() {
    common::lists::CodeTable t;
    t.table = QStringLiteral("Proprietary Codes");
    t.scope = common::lists::Scope::Customer;
    t.listName = QStringLiteral("PropCodeMaintenance");
    t.listCaption = QStringLiteral("Proprietary Code Maintenance");
    t.listSource = QStringLiteral("Qv0401");
    t.listSize = QSize(361, 361);
    t.gridName = QStringLiteral("TDBGrid1");
    t.columns = {{QStringLiteral("Code"), QStringLiteral("Code")},
                 {QStringLiteral("Description"), QStringLiteral("Description")},
                 {QStringLiteral("Restrict"), QStringLiteral("Restricted")}};
    t.dataCaption = QStringLiteral("Proprietary Codes");
    t.deletePath = common::lists::DeletePath::DataControl;
    t.editModeName = QStringLiteral("PropCodeEditMode");

    t.editorName = QStringLiteral("PropCodeUpdate");
    t.editorSource = QStringLiteral("Qv040101");
    t.addCaption = QStringLiteral("Add Proprietary Code");
    t.editCaption = QStringLiteral("Edit Proprietary Code");
    t.editorSize = QSize(400, 164);
    t.inputs = {common::lists::textInput(QStringLiteral("cCode"), QStringLiteral("Code:"), QStringLiteral("Code"), 1, true),
                common::lists::textInput(QStringLiteral("cDescription"), QStringLiteral("Description:"),
                                 QStringLiteral("Description"), 20),
                common::lists::checkInput(QStringLiteral("chkRestrict"), QStringLiteral("Restrict:"), QStringLiteral("Restricted"))};
    t.closeCaption = QStringLiteral("Exit");
    t.saveIsDefault = true;
    t.requiredInput = QStringLiteral("cCode");
    t.requiredMessage = QStringLiteral("Code is required");
    t.duplicateMessage = QStringLiteral("This Code already exists.");
    t.conflictClosesList = true;
    t.hooks.stamp = [](common::lists::CodeEditor& editor, bool adding) {
        if (adding) editor.workingCopy()->setValue(QStringLiteral("Restricted"), 0);
    };
    return t;
}

const common::lists::CodeTableRegistration proprietaryCodesRegistration(proprietaryCodes());

}  // namespace
