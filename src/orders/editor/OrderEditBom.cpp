// The order editor's bill-of-materials buttons: the tree editor on the current line's BOM,
// clearing the BOM of the chosen lines, and rolling every line's price up from its BOM.

#include "orders/editor/OrderEdit.h"

#include "orders/editor/OrderLineStatus.h"
#include "orders/editor/OrderWrites.h"

#include "common/Session.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataGrid.h"
#include "platform/types/Values.h"
#include "platform/ui/Prompter.h"

#include <QPushButton>

namespace orders {

void OrderEdit::cmdBOM_Click() {
    LoadOrderTypeFlags();
    data::Recordset& lines = set_->lines();
    if (lines.isEmpty() || lines.bof() || lines.eof()) {
        ui::msg(QStringLiteral("No Product Selected!"));
        return;
    }
    if (IsClosedStatus(valueText(lines.value(QStringLiteral("Status"))))) {
        ui::msg(QStringLiteral("Can not edit BOM for closed item!"));
        return;
    }
    if (valueText(lines.value(QStringLiteral("SplitType"))) == QLatin1String("S") && flags_.CheckBOM) {
        ui::msg(QStringLiteral("No BOM for 'Inventory' Items!"));
        return;
    }
    BomTreeHandOver& bom = Session::instance().bomTree();
    bom.BomOrderId = set_->orderId() == 0 ? -1 : set_->orderId();
    bom.BomProductId = valueText(lines.value(QStringLiteral("PubId")));
    bom.BomProductRev = valueText(lines.value(QStringLiteral("PubRev")));
    bom.BomOrderLineSeq = lines.value(QStringLiteral("SeqNo")).toInt();
    bom.BomOrderType = valueText(set_->headerValue(QStringLiteral("OrdTyp")));
    const qint32 seqNo = bom.BomOrderLineSeq;
    OrderDialogContext context;
    context.orderEditor = this;
    openOrderDialog(kBomTreeWindow, context, findChild<QPushButton*>(QStringLiteral("cmdBOM")));
    // Back on the line whose BOM was edited, else on the first.
    if (!lines.find([seqNo](const data::Recordset& r) { return r.value(QStringLiteral("SeqNo")).toInt() == seqNo; }, true) &&
        !lines.isEmpty())
        lines.moveFirst();
    refreshGrids();
}

// Clears the BOM of the selected lines (or of the current line): closed and billed lines
// keep theirs.
void OrderEdit::cmdClearBOM_Click() {
    data::Recordset& lines = set_->lines();
    QList<int> chosen = tgPub_->selectedPositions();
    if (chosen.isEmpty() && !lines.isEmpty() && !lines.bof() && !lines.eof() &&
        lines.value(QStringLiteral("SeqNo")).isValid() && !lines.value(QStringLiteral("SeqNo")).isNull())
        chosen << lines.position();
    for (int position : chosen) {
        lines.setPosition(position);
        const bool billed = !IsBlank(lines.value(QStringLiteral("PrintBilledDate"))) ||
                            !IsBlank(lines.value(QStringLiteral("DistBilledDate")));
        if (IsClosedStatus(valueText(lines.value(QStringLiteral("Status")))) || billed) {
            ui::msg(QStringLiteral("Line Item # %1 has been closed and CANNOT be updated.")
                        .arg(valueText(lines.value(QStringLiteral("SeqNo")))));
            continue;
        }
        setField(lines, QStringLiteral("HasBOM"), false);
    }
    tgPub_->clearSelection();
    PurgeBOMRowsWithoutBOM(*set_);
    refreshGrids();
}

// Rolls every line that takes its price from its BOM up. Attaching the catalogue's BOM to
// lines without one needs the catalogue's BOM procedure, which this editor does not have.
void OrderEdit::cmdAllBOMs_Click() {
    LoadOrderTypeFlags();
    RollUpOrderBOMs(*set_);
    refreshGrids();
}

}  // namespace orders
