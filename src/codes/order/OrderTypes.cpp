// The customer's order types: fees, handling flags and the texts of the order mails. The
// mail texts are carried through the editor unchanged, whatever their length.

#include "codes/order/CheckColumn.h"
#include "common/lists/CodeEditor.h"
#include "common/lists/CodeListPane.h"
#include "common/lists/CodeListWindow.h"
#include "common/lists/CodeTable.h"

#include "platform/controls/DataControl.h"
#include "platform/controls/DataGrid.h"

#include <QCheckBox>

namespace {

using controls::workField;
using data::ColType;

// Editing a type: a flag that is on cannot be switched off here. Adding: every box starts
// unticked. Empty fees show 0.
void stampOrderType(common::lists::CodeEditor& editor, bool adding) {
    controls::DataControl* work = editor.workingCopy();
    for (const char* f : {"OrderFee", "LineFee", "LinesIncluded"})
        if (work->value(QString::fromLatin1(f)).isNull()) work->setValue(QString::fromLatin1(f), 0);
    if (adding) {
        for (const char* f : {"EmailSurvey", "AutoReroute", "AutoShippingInv", "AutoPrint"})
            work->setValue(QString::fromLatin1(f), false);
        return;
    }
    const struct {
        const char* field;
        const char* input;
    } locked[] = {{"AutoReroute", "chkAutoReRoute"}, {"AutoShippingInv", "chkAutoShippingInv"}};
    for (const auto& l : locked)
        if (work->value(QString::fromLatin1(l.field)).toBool())
            if (QWidget* box = editor.input(QString::fromLatin1(l.input))) box->setEnabled(false);
}

common::lists::CodeTable orderTypes() {
    common::lists::CodeTable t;
    t.table = QStringLiteral("Order Types");
    t.codeField = QStringLiteral("OrdTyp");
    t.listName = QStringLiteral("OrderTypeMaintenance");
    t.listCaption = QStringLiteral("Order Type Maintenance");
    t.listSource = QStringLiteral("Qv1001");
    t.right = QStringLiteral("OrderTypes");
    t.listSize = QSize(5265 / 15, 5265 / 15);
    t.gridName = QStringLiteral("TDBGrid1");
    t.columns = {{QStringLiteral("Type"), QStringLiteral("OrdTyp")},
                 {QStringLiteral("Description"), QStringLiteral("Description")},
                 {QStringLiteral("Email Survey"), QStringLiteral("EmailSurvey")}};
    t.dataCaption = QStringLiteral("Order Types");
    t.deletePath = common::lists::DeletePath::DataControl;
    t.editModeName = QStringLiteral("OrderTypeEditMode");
    t.editorName = QStringLiteral("OrderTypeUpdate");
    t.editorSource = QStringLiteral("Qv100101");
    t.addCaption = QStringLiteral("Add Order Type");
    t.editCaption = QStringLiteral("Edit Order Type");
    t.editorSize = QSize(5970 / 15, 4095 / 15);
    const QString fee = QStringLiteral("#,##0.00");
    t.inputs = {
        common::lists::textInput(QStringLiteral("cCode"), QStringLiteral("Code:"), QStringLiteral("OrdTyp"), 2, true),
        common::lists::textInput(QStringLiteral("cDescription"), QStringLiteral("Description:"), QStringLiteral("Description"), 20),
        common::lists::numberInput(QStringLiteral("txtOrderFee"), QStringLiteral("Order Fee:"), QStringLiteral("OrderFee"), fee,
                           QStringLiteral("0.00")),
        common::lists::numberInput(QStringLiteral("txtLinesIncluded"), QStringLiteral("Lines Included"), QStringLiteral("LinesIncluded"),
                           QStringLiteral("0"), QStringLiteral("0")),
        common::lists::numberInput(QStringLiteral("txtLineFee"), QStringLiteral("Line Fee:"), QStringLiteral("LineFee"), fee,
                           QStringLiteral("0.00")),
        common::lists::checkInput(QStringLiteral("chkEmailOrders"), QStringLiteral("Email Survey"), QStringLiteral("EmailSurvey")),
        common::lists::checkInput(QStringLiteral("chkAutoReRoute"), QStringLiteral("Auto Reroute"), QStringLiteral("AutoReroute")),
        common::lists::checkInput(QStringLiteral("chkAutoShippingInv"), QStringLiteral("Auto Shipping Inventory"),
                          QStringLiteral("AutoShippingInv")),
        common::lists::checkInput(QStringLiteral("chkAutoPrint"), QStringLiteral("Auto Print"), QStringLiteral("AutoPrint")),
    };
    for (common::lists::EditorInput& in : t.inputs)
        if (in.kind == common::lists::InputKind::Number) {
            in.minimum = 0;
            in.maximum = 999999999;
        }
    // The carried columns go both ways unchanged; the mail texts have no width here, so the
    // hand-over neither pads nor cuts them.
    t.workingCopy = {workField(QStringLiteral("CustomerId"), ColType::Text, 7),
                     workField(QStringLiteral("Division"), ColType::Text, 10),
                     workField(QStringLiteral("Department"), ColType::Text, 10),
                     workField(QStringLiteral("OrdTyp"), ColType::Text, 2),
                     workField(QStringLiteral("Description"), ColType::Text, 20),
                     workField(QStringLiteral("EmailSurvey"), ColType::Bool),
                     workField(QStringLiteral("AutoShippingInv"), ColType::Bool),
                     workField(QStringLiteral("CheckBOM"), ColType::Bool),
                     workField(QStringLiteral("AutoReroute"), ColType::Bool),
                     workField(QStringLiteral("OrderFee"), ColType::Money),
                     workField(QStringLiteral("LinesIncluded"), ColType::Int32),
                     workField(QStringLiteral("LineFee"), ColType::Money),
                     workField(QStringLiteral("FaxFee"), ColType::Money),
                     workField(QStringLiteral("EmailText"), ColType::LongText),
                     workField(QStringLiteral("EmailSubject"), ColType::LongText),
                     workField(QStringLiteral("PrintPrice"), ColType::Bool),
                     workField(QStringLiteral("AutoPrint"), ColType::Bool),
                     workField(QStringLiteral("LandedCost"), ColType::Bool)};
    t.closeCaption = QStringLiteral("Exit");
    t.saveIsDefault = true;
    t.requiredInput = QStringLiteral("cCode");
    t.requiredMessage = QStringLiteral("Code is required");
    t.duplicateMessage = QStringLiteral("This Code already exists.");
    t.conflictClosesList = true;
    t.hooks.stamp = stampOrderType;
    return t;
}

common::lists::CodeListWindow* makeOrderTypeList(const common::lists::CodeTable& table) {
    auto* w = new common::lists::CodeListWindow(table);
    controls::DataGrid* grid = w->mainPane()->grid();
    grid->setItemDelegateForColumn(grid->columnOf(QStringLiteral("EmailSurvey")), new codes::order::YesNoColumnDelegate(grid));
    return w;
}

const common::lists::CodeTableRegistration orderTypesRegistration(orderTypes(), makeOrderTypeList);

}  // namespace
