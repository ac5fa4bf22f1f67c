// The global adjustment reason codes: ReasonCodeMaintenance and ReasonCodeUpdate.

#include "common/lists/CodeTable.h"

namespace {

common::lists::CodeTable reasonCodes() {
    common::lists::CodeTable t;
    t.table = QStringLiteral("Reason Codes");
    t.scope = common::lists::Scope::Global;
    t.listName = QStringLiteral("ReasonCodeMaintenance");
    t.listCaption = QStringLiteral("Adjustment Reason Code Maintenance");
    t.listSource = QStringLiteral("Vk2701");
    t.right = QStringLiteral("ReasonCodes");
    t.listSize = QSize(350, 361);
    t.gridName = QStringLiteral("TDBGrid1");
    t.columns = {{QStringLiteral("Code"), QStringLiteral("Code")}, {QStringLiteral("Description"), QStringLiteral("Description")}};
    t.dataCaption = QStringLiteral("Reason Codes");
    t.filteredAdd = common::lists::FilteredAdd::Message;
    t.editModeName = QStringLiteral("ReasonCodeEditMode");

    t.editorName = QStringLiteral("ReasonCodeUpdate");
    t.editorSource = QStringLiteral("Vk270101");
    t.addCaption = QStringLiteral("Add Reason Code");
    t.editCaption = QStringLiteral("Edit Reason Code");
    t.editorSize = QSize(403, 131);
    t.inputs = {common::lists::textInput(QStringLiteral("cCode"), QStringLiteral("Code:"), QStringLiteral("Code"), 6, true),
                common::lists::textInput(QStringLiteral("cDescription"), QStringLiteral("Description:"), QStringLiteral("Description"), 20)};
    t.closeCaption = QStringLiteral("Exit");
    t.saveIsDefault = true;
    t.requiredInput = QStringLiteral("cCode");
    t.requiredMessage = QStringLiteral("Code is required");
    t.duplicateMessage = QStringLiteral("A Reason with this Code already exists.");
    return t;
}

const common::lists::CodeTableRegistration reasonCodesRegistration(reasonCodes());

}  // namespace
