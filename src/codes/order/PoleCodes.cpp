// The customer's pole codes.

#include "common/lists/CodeTable.h"

namespace {

common::lists::CodeTable poleCodes() {
    common::lists::CodeTable t;
    t.table = QStringLiteral("Pole Codes");
    t.codeField = QStringLiteral("Pole");
    t.listName = QStringLiteral("PoleCodeMaintenance");
    t.listCaption = QStringLiteral("Pole Code Maintenance");
    t.listSource = QStringLiteral("Qv0701");
    t.right = QStringLiteral("Pole");
    t.gridName = QStringLiteral("TDBGrid1");
    t.columns = {{QStringLiteral("Code"), QStringLiteral("Pole")}, {QStringLiteral("Description"), QStringLiteral("Description")}};
    t.dataCaption = QStringLiteral("Pole Codes");
    t.deletePath = common::lists::DeletePath::DataControl;
    t.editModeName = QStringLiteral("PoleCodeEditMode");
    t.editorName = QStringLiteral("PoleCodeUpdate");
    t.editorSource = QStringLiteral("Qv070101");
    t.addCaption = QStringLiteral("Add Pole Code");
    t.editCaption = QStringLiteral("Edit Pole Code");
    t.inputs = {common::lists::textInput(QStringLiteral("cCode"), QStringLiteral("Code:"), QStringLiteral("Pole"), 1, true),
                common::lists::textInput(QStringLiteral("cDescription"), QStringLiteral("Description:"), QStringLiteral("Description"), 20)};
    t.closeCaption = QStringLiteral("Exit");
    t.saveIsDefault = true;
    t.requiredInput = QStringLiteral("cCode");
    t.requiredMessage = QStringLiteral("Code is required");
    t.duplicateMessage = QStringLiteral("This Code already exists.");
    t.conflictClosesList = true;
    return t;
}

const common::lists::CodeTableRegistration poleCodesRegistration(poleCodes());

}  // namespace
