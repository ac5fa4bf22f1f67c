#include "orders/desk/OrderModifyDate.h"

#include "common/Session.h"
#include "database/OrderLock.h"
#include "orders/core/OrderWorkingSet.h"
#include "orders/core/OrderWrites.h"
#include "orders/editor/LineStatusWindows.h"
#include "platform/data/Connections.h"
#include "platform/data/Recordset.h"
#include "platform/data/Transaction.h"
#include "platform/types/CustomerKey.h"

#include <QVariant>
#include <memory>

namespace orders::desk {

namespace {

// Puts the line of that number current; false when the order has no such line.
bool moveToLine(data::Recordset& lines, qint32 seqNo) {
    for (lines.moveFirst(); !lines.eof(); lines.moveNext())
        if (lines.value(QStringLiteral("SeqNo")).toInt() == seqNo) return true;
    return false;
}

}  // namespace

bool SetOrderModifyDate(const OrderRef& order, qint32 seqNo) {
    const std::unique_ptr<core::OrderWorkingSet> set = core::OrderWorkingSet::open(core::kModeEdit, order.customer, order.orderId);
    if (!moveToLine(set->lines(), seqNo)) return false;
    editor::openWorkingSetDialog(QStringLiteral("frmSetModDate"), *set, {});
    if (set->modHistory().isEmpty()) return false;  // cancelled
    WriteOrderModifyDate(*set, seqNo, data::MainConnection());
    return true;
}

void WriteOrderModifyDate(core::OrderWorkingSet& set, qint32 seqNo, data::Connection& c) {
    const CustomerKey& key = set.customer();
    const qint32 orderId = set.orderId();
    core::OrderWriteContext context;
    context.userId = Session::instance().currentUserId();
    context.storedOrdDte = set.headerValue(QStringLiteral("OrdDte"));
    data::Transaction tx(c);
    // The order's header before its line (database/OrderLock.h).
    database::lockOrderHeader(c, key.values() << orderId);
    core::SaveModHistory(set, orderId, context, c);
    data::Recordset lines = set.lines().clone();
    moveToLine(lines, seqNo);
    c.exec(QStringLiteral("UPDATE \"Order Detail\" SET \"ModifyDate\" = ? WHERE ") + CustomerKey::where() + QStringLiteral(" AND \"OrderId\" = ? AND \"SeqNo\" = ?"),
           {lines.value(QStringLiteral("ModifyDate")), key.customerId, key.division, key.department, orderId, seqNo});
    tx.commit();
}

}  // namespace orders::desk
