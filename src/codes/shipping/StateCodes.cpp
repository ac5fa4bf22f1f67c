// The global state codes: StateCodeMaintenance and StateCodeUpdate.

#include "common/lists/CodeTable.h"

namespace {

common::lists::CodeTable stateCodes() {
    common::lists::CodeTable t;
    t.table = QStringLiteral("State Codes");
    t.scope = common::lists::Scope::Global;
    t.listName = QStringLiteral("StateCodeMaintenance");
    t.listCaption = QStringLiteral("State Code Maintenance");
    t.listSource = QStringLiteral("Vk0301");
    t.right = QStringLiteral("StateCodes");
    t.listSize = QSize(361, 361);
    t.gridName = QStringLiteral("TDBGrid1");
    t.columns = {{QStringLiteral("Code"), QStringLiteral("Code")}, {QStringLiteral("Description"), QStringLiteral("Description")}};
    t.dataCaption = QStringLiteral("State Codes");
    t.filteredAdd = common::lists::FilteredAdd::Message;
    t.editModeName = QStringLiteral("StateCodeEditMode");

    t.editorName = QStringLiteral("StateCodeUpdate");
    t.editorSource = QStringLiteral("Vk030101");
    t.addCaption = QStringLiteral("Add State Code");
    t.editCaption = QStringLiteral("Edit State Code");
    t.editorSize = QSize(400, 137);
    t.inputs = {common::lists::textInput(QStringLiteral("cCode"), QStringLiteral("Code:"), QStringLiteral("Code"), 2, true),
                common::lists::textInput(QStringLiteral("cDescription"), QStringLiteral("Description:"), QStringLiteral("Description"), 20)};
    t.closeCaption = QStringLiteral("Exit");
    t.requiredInput = QStringLiteral("cCode");
    t.requiredMessage = QStringLiteral("Code is required");
    t.duplicateMessage = QStringLiteral("A State with this Code already exists.");
    return t;
}

const common::lists::CodeTableRegistration stateCodesRegistration(stateCodes());

}  // namespace
