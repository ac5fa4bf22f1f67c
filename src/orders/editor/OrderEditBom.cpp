// The order editor's bill-of-materials buttons: the tree editor on the current line's BOM,
// clearing the BOM of the chosen lines, and rolling every line's price up from its BOM.

#include "orders/editor/OrderEdit.h"
#include "orders/core/LineBoms.h"
#include "orders/core/OrderTotals.h"

#include "orders/core/OrderLineStatus.h"
#include "orders/core/OrderWrites.h"

#include "common/Session.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataGrid.h"
#include "platform/types/Values.h"
#include "platform/ui/Prompter.h"

#include <QPushButton>

namespace orders::editor {

// The checks of the BOM button and the hand-over of the current line; false (having said
// why) when the line's bill of materials cannot be edited.
bool OrderEdit::prepareLineBom() {
    LoadOrderTypeFlags();
    data::Recordset& lines = set_->lines();
    if (lines.isEmpty() || lines.bof() || lines.eof()) {
        ui::msg(QStringLiteral("No Product Selected!"));
        return false;
    }
    if (core::IsClosedStatus(valueText(lines.value(QStringLiteral("Status"))))) {
        ui::msg(QStringLiteral("Can not edit BOM for closed item!"));
        return false;
    }
    if (valueText(lines.value(QStringLiteral("SplitType"))) == QLatin1String("S") && flags_.CheckBOM) {
        ui::msg(QStringLiteral("No BOM for 'Inventory' Items!"));
        return false;
    }
    BomTreeHandOver& bom = Session::instance().bomTree();
    bom.BomOrderId = set_->orderId() == 0 ? -1 : set_->orderId();
    bom.BomOrderCustomer = set_->customer();
    bom.BomProductId = valueText(lines.value(QStringLiteral("PubId")));
    bom.BomProductRev = valueText(lines.value(QStringLiteral("PubRev")));
    bom.BomOrderLineSeq = lines.value(QStringLiteral("SeqNo")).toInt();
    bom.BomOrderType = valueText(set_->headerValue(QStringLiteral("OrdTyp")));
    return true;
}

void OrderEdit::cmdBOM_Click() {
    if (!prepareLineBom()) return;
    openLineBomWindow(kBomTreeWindow, findChild<QPushButton*>(QStringLiteral("cmdBOM")));
}

// The same line's rows level by level; reached only where the BOM button is.
void OrderEdit::lineBomGrid_Key() {
    auto* button = findChild<QPushButton*>(QStringLiteral("cmdBOM"));
    if (!button || !button->isEnabled() || !prepareLineBom()) return;
    BomTreeHandOver& bom = Session::instance().bomTree();
    bom.BomComponentFilter = bom.BomProductId;
    bom.BomRevisionFilter = bom.BomProductRev;
    openLineBomWindow(kOrderLineBomWindow, button);
}

void OrderEdit::openLineBomWindow(const QString& name, QPushButton* button) {
    data::Recordset& lines = set_->lines();
    const qint32 seqNo = Session::instance().bomTree().BomOrderLineSeq;
    OrderDialogContext context;
    context.orderEditor = this;
    openOrderDialog(name, context, button);
    // Back on the line whose BOM was edited, else on the first.
    if (!lines.find([seqNo](const data::Recordset& r) { return r.value(QStringLiteral("SeqNo")).toInt() == seqNo; }, true) &&
        !lines.isEmpty())
        lines.moveFirst();
    // A line's price may have followed its BOM: the order's totals follow the line.
    CalcOrderTotals(*set_);
    refreshHeaderControls();
}

// Clears the BOM of the selected lines (or of the current line): closed and billed lines
// keep theirs.
void OrderEdit::cmdClearBOM_Click() {
    data::Recordset& lines = set_->lines();
    QList<int> chosen = tgPub_->selectedPositions();
    if (chosen.isEmpty() && !lines.isEmpty() && !lines.bof() && !lines.eof()) chosen << lines.position();
    core::ClearLineBoms(*set_, chosen);
    tgPub_->clearSelection();
    CalcOrderTotals(*set_);
    refreshHeaderControls();
}

// Gives lines without a BOM their product's catalogue BOM and rolls every line that takes
// its price from its BOM up; products whose BOM contains itself are named.
void OrderEdit::cmdAllBOMs_Click() {
    LoadOrderTypeFlags();
    const QStringList problems = core::AttachAllLineBoms(*set_, flags_);
    core::CalcOrderTotals(*set_);
    refreshHeaderControls();
    for (const QString& problem : problems) ui::msg(problem);
}

}  // namespace orders::editor
