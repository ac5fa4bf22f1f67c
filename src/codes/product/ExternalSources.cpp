// Each customer's external sources (table Other Sources): ExternalSourcesMaintenance and
// ExternalSourcesUpdate. Adding and deleting need the right Products; without it the
// editor shows a row read-only. What the user types is stored as typed.

#include "codes/product/ProductCodes.h"
#include "common/lists/CodeEditor.h"
#include "common/UserRights.h"
#include "platform/ui/Prompter.h"

#include <QPushButton>

namespace {

const QString kProducts = QStringLiteral("Products");

// True when the user holds Products; else says so.
bool mayChangeSources(common::lists::CodeListPane&) {
    if (UserHasRight(kProducts)) return true;
    ui::msg(QStringLiteral("You do NOT have the rights to access this feature!"), ui::MessageIcon::Warning);
    return false;
}

common::lists::CodeTable externalSources() {
    common::lists::CodeTable t;
    t.table = QStringLiteral("Other Sources");
    t.scope = common::lists::Scope::Customer;
    t.codeField = QStringLiteral("SourceCode");
    t.listName = QStringLiteral("ExternalSourcesMaintenance");
    t.listCaption = QStringLiteral("External Sources Maintenance");
    t.listSource = QStringLiteral("ExternalSourcesMaintenance");
    t.listSize = QSize(787, 390);
    t.gridName = QStringLiteral("TDBGrid1");
    t.columns = {{QStringLiteral("Code"), QStringLiteral("SourceCode")}, {QStringLiteral("Text"), QStringLiteral("Text")}};
    t.dataCaption = QStringLiteral("External Sources");
    t.editModeName = QStringLiteral("ExternalSourceEditMode");

    t.editorName = QStringLiteral("ExternalSourcesUpdate");
    t.editorSource = QStringLiteral("ExternalSourcesUpdate");
    t.addCaption = QStringLiteral("External Sources Update");
    t.editCaption = t.addCaption;
    t.editorSize = QSize(571, 226);
    common::lists::EditorInput code =
        common::lists::textInput(QStringLiteral("txtSourceCode"), QStringLiteral("Code:"), QStringLiteral("SourceCode"), 20, true);
    code.labelName = QStringLiteral("lblCode");
    common::lists::EditorInput text =
        common::lists::textInput(QStringLiteral("txtText"), QStringLiteral("Text:"), QStringLiteral("Text"), 300);
    text.labelName = QStringLiteral("Label1");
    code.cleaned = text.cleaned = false;
    t.inputs = {code, text};
    t.closeCaption = QStringLiteral("Exit");
    t.saveIsDefault = true;
    t.requiredInput = QStringLiteral("txtSourceCode");
    t.requiredMessage = QStringLiteral("Code is required");
    t.duplicateMessage = QStringLiteral("This External Source already exists.");
    t.conflictClosesList = true;
    t.failureClosesList = false;
    t.hooks.beforeAdd = mayChangeSources;
    t.hooks.beforeDelete = mayChangeSources;
    // Without Products the row can only be read.
    t.hooks.editorBuilt = [](common::lists::CodeEditor& editor) {
        if (UserHasRight(kProducts)) return;
        editor.input(QStringLiteral("txtSourceCode"))->setEnabled(false);
        editor.input(QStringLiteral("txtText"))->setEnabled(false);
        editor.findChild<QPushButton*>(QStringLiteral("cmdSave"))->setEnabled(false);
    };
    return t;
}

const common::lists::CodeTableRegistration externalSourcesRegistration(externalSources(), codes::product::titledNavigatorList);

}  // namespace
