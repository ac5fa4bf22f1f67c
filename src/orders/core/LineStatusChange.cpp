// Stage changes of order lines from the line grid, in the working set.

#include "orders/core/LineStatusChange.h"

#include "common/OrderStages.h"
#include "orders/core/OrderLineStatus.h"
#include "orders/core/OrderWorkingSet.h"
#include "platform/data/Procedures.h"
#include "platform/ui/Prompter.h"

#include <QDate>
#include <QTime>

namespace orders::core {

namespace {

using data::Recordset;

const QStringList kShipDateStages = {QStringLiteral("COMP"), QStringLiteral("SHIP"), QStringLiteral("PACK"),
                                      QStringLiteral("TRNS")};
const QStringList kShipQtyKeptTypes = {QStringLiteral("PD"), QStringLiteral("PR"), QStringLiteral("RP")};

bool hasDate(const QVariant& v) { return !v.isNull() && v.toDate().isValid(); }

// The checks of one line in their order; true when the line may take the stage.
bool lineMayTake(OrderWorkingSet& set, const QString& stage, const OrderTypeFlags& flags) {
    Recordset& lines = set.lines();
    if (isLineClosedOrBilled(lines)) {
        ui::msg(lineClosedMessage(lines.value(QStringLiteral("SeqNo"))));
        return false;
    }
    const int shipSeqNo = lines.value(QStringLiteral("ShipSeqNo")).toInt();
    const bool production = IsProductionStage(set.customer(), stage);
    if (shipSeqNo == 0 && production && flags.AutoReroute) {
        ui::msg(QStringLiteral("You cannot put an item in to this status because it has not been automatically "
                               "rerouted. Please reroute the order, reprint it, and try again."));
        return false;
    }
    if (shipSeqNo > 0 && flags.AutoReroute && !production) return ConfirmCancelShipment(shipSeqNo, lines);
    return true;
}

void handleLine(OrderWorkingSet& set, const QString& stage, const OrderTypeFlags& flags, const QString& shipDate) {
    if (!lineMayTake(set, stage, flags)) return;
    Recordset& lines = set.lines();
    AddLineStatusHistoryRow(set, lines.value(QStringLiteral("SeqNo")).toInt(),
                            lines.value(QStringLiteral("Status")).toString(), stage);
    ApplyLineStatus(set, stage, shipDate);
}

}  // namespace

ShipDatePromptState& shipDatePrompt() {
    static ShipDatePromptState state;
    return state;
}

QString lineClosedMessage(const QVariant& seqNo) {
    return QStringLiteral("Line Item # ") + seqNo.toString() + QStringLiteral(" has been closed and CANNOT be updated.");
}

bool isLineClosedOrBilled(const data::Recordset& lines) {
    return IsClosedStatus(lines.value(QStringLiteral("Status")).toString()) ||
           hasDate(lines.value(QStringLiteral("PrintBilledDate"))) || hasDate(lines.value(QStringLiteral("DistBilledDate")));
}

QStringList OfferedStages(OrderWorkingSet& set, const OrderTypeFlags& flags) {
    const CustomerKey& key = set.customer();
    Recordset rows = data::CallProcedurePositional(QStringLiteral("proc_SelectStatusDefinitions"),
                                                   key.values())
                         .rows;
    QStringList stages;
    for (rows.moveFirst(); !rows.eof() && stages.size() < 899; rows.moveNext()) {
        const QString stage = rows.value(QStringLiteral("Stage")).toString().trimmed();
        if (ValidStatus(stage, flags.AutoShippingInv, flags.AutoReroute)) stages << stage;
    }
    return stages;
}

void ChangeLineStatus(OrderWorkingSet& set, const QString& status, const QList<int>& selected,
                      const OrderTypeFlags& flags, const ShipDateAsker& askShipDate) {
    ShipDatePromptState& prompt = shipDatePrompt();
    prompt.ShipDateEditCancelled = false;
    const QString stage = status.left(4).trimmed();
    Recordset& lines = set.lines();
    if (selected.isEmpty() && (lines.isEmpty() || lines.bof() || lines.eof())) {
        ui::msg(QStringLiteral("No publications were selected for the Change Status."));
        return;
    }
    // Only a date entered in this change is written as the ship date.
    QString shipDate;
    if (IsEndStage(set.customer(), stage)) {
        prompt.NewShipDate.clear();
        if (askShipDate) askShipDate();
        if (prompt.ShipDateEditCancelled) return;
        shipDate = prompt.NewShipDate;
    }
    WorkingSetEdit edit(set);
    if (selected.isEmpty()) {
        handleLine(set, stage, flags, shipDate);
    } else {
        for (int position : selected) {
            lines.setPosition(position);
            handleLine(set, stage, flags, shipDate);
        }
    }
    edit.commit();
}

void ApplyLineStatus(OrderWorkingSet& set, const QString& status, const QString& shipDate) {
    Recordset& lines = set.lines();
    lines.setValue(QStringLiteral("Status"), status);
    lines.setValue(QStringLiteral("StatusDate"), QDate::currentDate());
    if (kShipDateStages.contains(status) && !shipDate.isEmpty())
        lines.setValue(QStringLiteral("ShipDate"), QDate::fromString(shipDate, QStringLiteral("MM/dd/yyyy")));
    const QString ordTyp = set.headerValue(QStringLiteral("OrdTyp")).toString().trimmed().toUpper();
    if (!lines.value(QStringLiteral("ShipQty")).isNull() && !kShipQtyKeptTypes.contains(ordTyp)) {
        const QVariant qty = lines.value(QStringLiteral("Qty"));
        lines.setValue(QStringLiteral("ShipQty"), qty.isNull() ? QVariant(0) : qty);
    }
    lines.update();
}

void AddLineStatusHistoryRow(OrderWorkingSet& set, int seqNo, const QString& oldStatus, const QString& newStatus) {
    Recordset& history = set.lineStatHistory();
    history.addNew();
    history.setValue(QStringLiteral("SeqNo"), seqNo);
    history.setValue(QStringLiteral("OldStatus"), oldStatus);
    history.setValue(QStringLiteral("StatusDate"), QDate::currentDate());
    history.setValue(QStringLiteral("StatusTime"), QTime::currentTime().toString(QStringLiteral("hh:mm:ss AP")));
    history.setValue(QStringLiteral("NewStatus"), newStatus);
    history.update();
}

}  // namespace orders::core
