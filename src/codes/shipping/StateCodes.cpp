// The global state codes: StateCodeMaintenance and StateCodeUpdate.

#include "common/lists/CodeTable.h"

namespace {

codes::CodeTable stateCodes() {
    codes::CodeTable t;
    t.table = QStringLiteral("State Codes");
    t.scope = codes::Scope::Global;
    t.listName = QStringLiteral("StateCodeMaintenance");
    t.listCaption = QStringLiteral("State Code Maintenance");
    t.listSource = QStringLiteral("Vk0301");
    t.right = QStringLiteral("StateCodes");
    t.listSize = QSize(361, 361);
    t.gridName = QStringLiteral("TDBGrid1");
    t.columns = {{QStringLiteral("Code"), QStringLiteral("Code")}, {QStringLiteral("Description"), QStringLiteral("Description")}};
    t.dataCaption = QStringLiteral("State Codes");
    t.filteredAdd = codes::FilteredAdd::Message;
    t.editModeName = QStringLiteral("StateCodeEditMode");

    t.editorName = QStringLiteral("StateCodeUpdate");
    t.editorSource = QStringLiteral("Vk030101");
    t.addCaption = QStringLiteral("Add State Code");
    t.editCaption = QStringLiteral("Edit State Code");
    t.editorSize = QSize(400, 137);
    t.inputs = {codes::textInput(QStringLiteral("cCode"), QStringLiteral("Code:"), QStringLiteral("Code"), 2, true),
                codes::textInput(QStringLiteral("cDescription"), QStringLiteral("Description:"), QStringLiteral("Description"), 20)};
    t.closeCaption = QStringLiteral("Exit");
    t.requiredInput = QStringLiteral("cCode");
    t.requiredMessage = QStringLiteral("Code is required");
    t.duplicateMessage = QStringLiteral("A State with this Code already exists.");
    return t;
}

const codes::CodeTableRegistration stateCodesRegistration(stateCodes());

}  // namespace
