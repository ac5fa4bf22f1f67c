// Each customer's media types with their web flag: MediaTypeMaintenance and
// MediaTypeUpdate. The list leaves deleting to its data control; a new media type starts
// not web-viewable.

#include "codes/product/ProductCodes.h"
#include "common/lists/CodeEditor.h"
#include "platform/controls/DataControl.h"

namespace {

common::lists::CodeTable mediaTypes() {
    common::lists::CodeTable t;
    t.table = QStringLiteral("Media Types");
    t.scope = common::lists::Scope::Customer;
    t.listName = QStringLiteral("MediaTypeMaintenance");
    t.listCaption = QStringLiteral("Media Type  Maintenance");
    t.listSource = QStringLiteral("MediaTypeMaintenance");
    t.right = QStringLiteral("MediaTypes");
    t.listSize = QSize(361, 361);
    t.gridName = QStringLiteral("TDBGrid1");
    t.columns = {{QStringLiteral("Code"), QStringLiteral("Code")},
                 {QStringLiteral("Description"), QStringLiteral("Description")},
                 {QStringLiteral("Web Viewable"), QStringLiteral("WebViewable")}};
    t.dataCaption = QStringLiteral("Media Types");
    t.deletePath = common::lists::DeletePath::DataControl;
    t.editModeName = QStringLiteral("MediaTypeEditMode");

    t.editorName = QStringLiteral("MediaTypeUpdate");
    t.editorSource = QStringLiteral("MediaTypeUpdate");
    t.addCaption = QStringLiteral("Add Media Type");
    t.editCaption = QStringLiteral("Edit Media Type");
    t.editorSize = QSize(408, 174);
    t.inputs = {common::lists::textInput(QStringLiteral("cCode"), QStringLiteral("Code:"), QStringLiteral("Code"), 1, true),
                common::lists::textInput(QStringLiteral("cDescription"), QStringLiteral("Description:"),
                                 QStringLiteral("Description"), 25),
                common::lists::checkInput(QStringLiteral("chkWebViewable"), QStringLiteral("Web Viewable:"),
                                  QStringLiteral("WebViewable"))};
    t.closeCaption = QStringLiteral("Exit");
    t.saveIsDefault = true;
    t.requiredInput = QStringLiteral("cCode");
    t.requiredMessage = QStringLiteral("Code is required");
    t.duplicateMessage = QStringLiteral("This Code already exists.");
    t.conflictClosesList = true;
    t.hooks.stamp = [](common::lists::CodeEditor& editor, bool adding) {
        if (adding) editor.workingCopy()->setValue(QStringLiteral("WebViewable"), false);
    };
    return t;
}

const common::lists::CodeTableRegistration mediaTypesRegistration(mediaTypes(), codes::product::titledNavigatorList);

}  // namespace
