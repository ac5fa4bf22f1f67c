// Contact types of the current customer: ContactTypeMaintenance and ContactTypeUpdate.

#include "common/lists/CodeTable.h"

namespace {

common::lists::CodeTable contactTypes() {
    common::lists::CodeTable t;
    t.table = QStringLiteral("Contact Types");
    t.scope = common::lists::Scope::Customer;
    t.listName = QStringLiteral("ContactTypeMaintenance");
    t.listCaption = QStringLiteral("Contact Type Maintenance");
    t.listSource = QStringLiteral("Vk2004");
    t.right = QStringLiteral("ContactTypes");
    t.listSize = QSize(361, 361);
    t.columns = {{QStringLiteral("Code"), QStringLiteral("Code")}, {QStringLiteral("Description"), QStringLiteral("Description")}};
    t.dataCaption = QStringLiteral("Contact Type Codes");
    t.filteredAdd = common::lists::FilteredAdd::Silent;
    t.editModeName = QStringLiteral("ContactTypeEditMode");

    t.editorName = QStringLiteral("ContactTypeUpdate");
    t.editorSource = QStringLiteral("Vk200401");
    t.addCaption = QStringLiteral("Add Contact Type");
    t.editCaption = QStringLiteral("Edit Contact Type");
    t.editorSize = QSize(400, 137);
    t.inputs = {common::lists::textInput(QStringLiteral("TxtCode"), QStringLiteral("Code:"), QStringLiteral("Code"), 6, true),
                common::lists::textInput(QStringLiteral("TxtDescription"), QStringLiteral("Description:"), QStringLiteral("Description"), 50)};
    t.inputs[0].labelName = QStringLiteral("lblCode");
    t.inputs[1].labelName = QStringLiteral("lblDescription");
    t.duplicateMessage = QStringLiteral("This Contact Type already exists! Cannot Add!");
    return t;
}

const common::lists::CodeTableRegistration registration(contactTypes());

}  // namespace
