// Each customer's units of measure: UnitOfMeasureMaintenance and UnitOfMeasureUpdate. No
// input is required; an empty code is a code like any other.

#include "common/lists/CodeTable.h"

namespace {

common::lists::CodeTable unitsOfMeasure() {
    common::lists::CodeTable t;
    t.table = QStringLiteral("Unit Of Measure");
    t.scope = common::lists::Scope::Customer;
    t.listName = QStringLiteral("UnitOfMeasureMaintenance");
    t.listCaption = QStringLiteral("Unit of Measure Maintenance");
    t.listSource = QStringLiteral("vk2001");
    t.right = QStringLiteral("UOM");
    t.listSize = QSize(361, 361);
    t.columns = {{QStringLiteral("Code"), QStringLiteral("Code")},
                 {QStringLiteral("Description"), QStringLiteral("Description")}};
    t.dataCaption = QStringLiteral("Unit of Measures Codes");
    t.editModeName = QStringLiteral("UnitOfMeasureEditMode");

    t.editorName = QStringLiteral("UnitOfMeasureUpdate");
    t.editorSource = QStringLiteral("vk200101");
    t.addCaption = QStringLiteral("Add Unit of Measure Code");
    t.editCaption = QStringLiteral("Edit Unit of Measure Code");
    t.editorSize = QSize(400, 137);
    common::lists::EditorInput code =
        common::lists::textInput(QStringLiteral("TxtCode"), QStringLiteral("Code:"), QStringLiteral("Code"), 4, true);
    code.labelName = QStringLiteral("lblCode");
    common::lists::EditorInput description = common::lists::textInput(QStringLiteral("TxtDescription"), QStringLiteral("Description:"),
                                                      QStringLiteral("Description"), 50);
    description.labelName = QStringLiteral("lblDescription");
    t.inputs = {code, description};
    t.duplicateMessage = QStringLiteral("This Unit Of Measure already exists! Cannot Add!");
    // Enter saves.
    t.saveIsDefault = true;
    return t;
}

const common::lists::CodeTableRegistration unitsOfMeasureRegistration(unitsOfMeasure());

}  // namespace
