// Each customer's delivery media codes: DeliveryCodeMaintenance and DeliveryCodeUpdate.
// The list leaves deleting to its data control.

#include "codes/product/ProductCodes.h"

namespace {

common::lists::CodeTable deliveryMediaCodes() {
    common::lists::CodeTable t;
    t.table = QStringLiteral("Delivery Media Codes");
    t.scope = common::lists::Scope::Customer;
    t.listName = QStringLiteral("DeliveryCodeMaintenance");
    t.listCaption = QStringLiteral("Delivery Code Maintenance");
    t.listSource = QStringLiteral("Qv0801");
    t.right = QStringLiteral("DelMethods");
    t.listSize = QSize(358, 358);
    t.gridName = QStringLiteral("TDBGrid1");
    t.columns = {{QStringLiteral("Code"), QStringLiteral("Code")},
                 {QStringLiteral("Description"), QStringLiteral("Description")}};
    t.dataCaption = QStringLiteral("Delivery Method Codes");
    t.deletePath = common::lists::DeletePath::DataControl;
    t.editModeName = QStringLiteral("DeliveryCodeEditMode");

    t.editorName = QStringLiteral("DeliveryCodeUpdate");
    t.editorSource = QStringLiteral("Qv080101");
    t.addCaption = QStringLiteral("Add Delivery Code");
    t.editCaption = QStringLiteral("Edit Delivery Code");
    t.editorSize = QSize(400, 127);
    t.inputs = {common::lists::textInput(QStringLiteral("cCode"), QStringLiteral("Code:"), QStringLiteral("Code"), 5, true),
                common::lists::textInput(QStringLiteral("cDescription"), QStringLiteral("Description:"),
                                 QStringLiteral("Description"), 20)};
    t.closeCaption = QStringLiteral("Exit");
    t.saveIsDefault = true;
    t.requiredInput = QStringLiteral("cCode");
    t.requiredMessage = QStringLiteral("Code is required");
    t.duplicateMessage = QStringLiteral("This Code already exists.");
    t.conflictClosesList = true;
    return t;
}

const common::lists::CodeTableRegistration registration(deliveryMediaCodes(), codes::product::titledNavigatorList);

}  // namespace
