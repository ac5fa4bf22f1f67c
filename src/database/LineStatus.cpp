#include "database/LineStatus.h"

#include "platform/data/Procedures.h"
#include "platform/data/Transaction.h"

#include <QDate>
#include <QTime>

namespace database {

QString statusTimeText(const QTime& time) { return time.toString(QStringLiteral("hh:mm:ss AP")); }

bool changeLineStatus(data::Connection& c, const CustomerKey& key, int orderId, int seqNo, const QString& oldStatus,
                      const QVariant& readQty, const QString& newStatus) {
    data::Transaction both(c);  // joins the caller's transaction when one is open
    const QVariantList head = key.values() << orderId << seqNo;
    const bool moved = data::CallProcedurePositional(QStringLiteral("proc_UpdateOrderDetailStatus"),
                                                     head + QVariantList{newStatus, QVariant(), oldStatus, readQty}, c)
                           .returnValue != 0;
    // Today is the current date itself, bound as a date.
    if (moved)
        data::CallProcedurePositional(
            QStringLiteral("proc_InsertOrderLineStatHist"),
            head + QVariantList{oldStatus, QDate::currentDate(), statusTimeText(QTime::currentTime()), kAutoUser, newStatus, 0}, c);
    both.commit();
    return moved;
}

}  // namespace database
