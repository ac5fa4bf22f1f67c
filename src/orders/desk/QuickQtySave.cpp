#include "orders/desk/QuickQtySave.h"

#include "common/OrderStages.h"
#include "common/card/CardTotalCheck.h"
#include "database/LineStatus.h"
#include "database/OrderProcedureSupport.h"
#include "database/PrintedMark.h"
#include "orders/core/OrderSave.h"
#include "orders/core/OrderTotals.h"
#include "orders/core/RerouteOrder.h"
#include "platform/controls/FieldText.h"
#include "platform/data/Connection.h"
#include "platform/data/Procedures.h"
#include "platform/types/Values.h"

#include <QDate>
#include <QTime>

namespace orders::desk {

namespace {

const QString kCancelled = QStringLiteral("CANC");

// Whether the line still travels and its quantity may change: not in one of the customer's
// end stages, not in a status the window locks (cancelled, packed, shipped, rejected).
bool isOpenLine(const CustomerKey& key, const QString& status) { return !isLockedQtyStatus(status) && !IsEndStage(key, status.trimmed()); }

const QString kReceived = QStringLiteral("REC");

QString updateText() {
    return database::versionedUpdateText(
        QStringLiteral("Order Detail"),
        {QStringLiteral("Qty"), QStringLiteral("SDQty"), QStringLiteral("ShipSeqNo"), QStringLiteral("Status")},
        {QStringLiteral("CustomerId"), QStringLiteral("Division"), QStringLiteral("Department"), QStringLiteral("OrderId"),
         QStringLiteral("SeqNo")});
}

// Whether the order's type reroutes automatically, so that a line put back to "REC" is
// routed again.
bool reroutesAfterSave(data::Connection& db, const CustomerKey& key, qint32 orderId) {
    const QVariant type = db.scalar(
        QStringLiteral("SELECT \"OrdTyp\" FROM \"Order Header\" WHERE ") + CustomerKey::where() + QStringLiteral(" AND \"OrderId\" = ?"),
        key.values() << orderId);
    return type.isValid() && IsAutoReroute(key, type.toString());
}

// Each open line's new quantity, inside the save's transaction. On an order type that
// reroutes, an open line whose quantity changed goes back to "REC" with a status-history row
// by userId, so that the reroute decides it again (its stock may no longer suffice).
void writeQuantities(data::Connection& db, const QString& update, const CustomerKey& key, qint32 orderId,
                     const QList<QtyLine>& lines, const QString& userId, int& written) {
    const bool reroutes = reroutesAfterSave(db, key, orderId);
    for (const QtyLine& line : lines) {
        if (!isOpenLine(key, line.status)) continue;
        const qint64 qty = *quantityOf(line.qty);
        const bool changed = !line.loadedQty.isValid() || quantityOf(line.loadedQty) != qty;
        const QString status = line.status.trimmed();
        const bool backToReceived = reroutes && changed && status.compare(kReceived, Qt::CaseInsensitive) != 0;
        // The distribution quantity follows the quantity.
        QVariantList values = {qty, qty, 0, backToReceived ? kReceived : line.status};
        values << key.customerId << key.division << key.department << orderId << line.seqNo << line.lastTimestamp;
        if (db.exec(update, values).rowsAffected == 0)
            database::refuseStale(QStringLiteral("Unable to update the following order detail because it was modified by "
                                                 "another user or process. Please reopen the order and reapply your "
                                                 "changes.\r\n\r\nOrder: %1, Seq No: %2")
                                      .arg(orderId)
                                      .arg(line.seqNo));
        if (backToReceived)
            data::CallProcedurePositional(QStringLiteral("proc_InsertOrderLineStatHist"),
                                          {key.paddedId(), key.paddedDivision(), key.paddedDepartment(), orderId, line.seqNo,
                                           status, QDate::currentDate(), database::statusTimeText(QTime::currentTime()),
                                           userId.left(5), kReceived, 0},
                                          db);
        ++written;
    }
}

}  // namespace

bool isLockedQtyStatus(const QString& status) {
    static const QStringList locked = {QStringLiteral("SHIP"), kCancelled, QStringLiteral("REJ"), QStringLiteral("PACK")};
    return locked.contains(status.trimmed(), Qt::CaseInsensitive);
}

namespace {
// A quantity column's whole number as the number reader takes the text; nothing when blank
// or refused.
std::optional<qint64> wholeQuantity(const QVariant& value) {
    const controls::TypedNumber typed = controls::readTypedNumber(valueText(value), data::ColType::Int32);
    if (typed.refused() || typed.value.isNull()) return std::nullopt;
    return typed.value.toLongLong();
}
}  // namespace

std::optional<qint64> quantityOf(const QVariant& value) {
    const std::optional<qint64> qty = wholeQuantity(value);
    return qty && *qty >= 0 ? qty : std::nullopt;
}

bool isNegativeQuantity(const QVariant& value) {
    const std::optional<qint64> qty = wholeQuantity(value);
    return qty && *qty < 0;
}

QString quantityProblem(const QList<QtyLine>& lines) {
    for (const QtyLine& line : lines) {
        if (quantityOf(line.qty)) continue;
        if (isNegativeQuantity(line.qty)) return QStringLiteral("Negative numbers not allowed.  Please correct");
        return QStringLiteral("The quantity of line %1 is not a whole number.  Please correct").arg(line.seqNo);
    }
    return QString();
}

int saveQuickQuantities(const OrderRef& order, const QList<QtyLine>& lines, const QString& userId, std::function<void()> afterCommit,
                        QString* chargedAbove) {
    const CustomerKey& key = order.customer;
    const qint32 orderId = order.orderId;
    const QString update = updateText();
    int written = 0;
    core::OrderSave save(order);
    if (afterCommit) save.then(std::move(afterCommit));
    save.run([&](data::Connection& db) {
        writeQuantities(db, update, key, orderId, lines, userId, written);
        if (written == 0) return false;
        core::storeOrderTotals(db, key, orderId);
        if (chargedAbove) *chargedAbove = common::card::chargedAboveTotalText(db, order);
        // A line taken out of its shipment in stock waits for a list of its own.
        database::unmarkWhenListLeft(db, key.values() << orderId);
        return true;
    });
    return written;
}

}  // namespace orders::desk
