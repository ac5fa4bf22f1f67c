#include "database/LineStatus.h"

#include "platform/data/Procedures.h"
#include "platform/data/Transaction.h"

#include <QDate>
#include <QTime>

namespace database {

QString statusTimeText(const QTime& time) { return time.toString(QStringLiteral("hh:mm:ss AP")); }

void changeLineStatus(data::Connection& c, const CustomerKey& key, int orderId, int seqNo, const QString& oldStatus,
                      const QString& newStatus) {
    data::Transaction both(c);  // joins the caller's transaction when one is open
    const QVariantList head = key.values() << orderId << seqNo;
    // Today is the current date itself, bound as a date.
    data::CallProcedurePositional(QStringLiteral("proc_InsertOrderLineStatHist"),
                                  head + QVariantList{oldStatus, QDate::currentDate(), statusTimeText(QTime::currentTime()),
                                                      kAutoUser, newStatus, 0},
                                  c);
    data::CallProcedurePositional(QStringLiteral("proc_UpdateOrderDetailStatus"),
                                  head + QVariantList{newStatus, QVariant()}, c);
    both.commit();
}

}  // namespace database
