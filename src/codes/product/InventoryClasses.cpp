// The inventory classes, one set shared by every customer: InventoryClassMaintenance and
// InventoryClassUpdate.

#include "common/lists/CodeTable.h"

namespace {

common::lists::CodeTable inventoryClasses() {
    common::lists::CodeTable t;
    t.table = QStringLiteral("Inventory Classes");
    t.scope = common::lists::Scope::Global;
    t.codeField = QStringLiteral("Class");
    t.listName = QStringLiteral("InventoryClassMaintenance");
    t.listCaption = QStringLiteral("Inventory Class Maintenance");
    t.listSource = QStringLiteral("Vk2501");
    t.right = QStringLiteral("InventoryClasses");
    t.listSize = QSize(358, 358);
    t.gridName = QStringLiteral("TDBGrid1");
    t.columns = {{QStringLiteral("Class"), QStringLiteral("Class")},
                 {QStringLiteral("Description"), QStringLiteral("Description")}};
    t.dataCaption = QStringLiteral("Classes");
    t.filteredAdd = common::lists::FilteredAdd::Message;
    t.editModeName = QStringLiteral("InventoryClassEditMode");

    t.editorName = QStringLiteral("InventoryClassUpdate");
    t.editorSource = QStringLiteral("Vk250101");
    t.addCaption = QStringLiteral("Add Inventory Class");
    t.editCaption = QStringLiteral("Edit Inventory Class");
    t.editorSize = QSize(402, 130);
    t.inputs = {common::lists::textInput(QStringLiteral("cCode"), QStringLiteral("Code:"), QStringLiteral("Class"), 4, true),
                common::lists::textInput(QStringLiteral("cDescription"), QStringLiteral("Description:"),
                                 QStringLiteral("Description"), 20)};
    t.closeCaption = QStringLiteral("Exit");
    t.saveIsDefault = true;
    t.requiredInput = QStringLiteral("cCode");
    t.requiredMessage = QStringLiteral("Class is required");
    t.duplicateMessage = QStringLiteral("This inventory class already exists.");
    return t;
}

const common::lists::CodeTableRegistration inventoryClassesRegistration(inventoryClasses());

}  // namespace
