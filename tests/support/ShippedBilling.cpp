#include "support/ShippedBilling.h"

#include "billing/BillingRun.h"
#include "billing/BillingSelection.h"
#include "billing/DistributionBillingLines.h"
#include "platform/data/Connections.h"
#include "platform/data/Recordset.h"

#include <QDateTime>

namespace testsupport {

int billedDistributionQuantity(const CustomerKey& key, int orderId) {
    const QDate shipped(2024, 5, 14);
    data::Connection& c = data::MainConnection();
    const QVariantList order = key.values() << orderId;
    c.exec(QStringLiteral("UPDATE \"Order Detail\" SET \"Status\" = 'SHIP', \"ShipDate\" = ? WHERE ") + CustomerKey::where() +
               QStringLiteral(" AND \"OrderId\" = ? AND \"Status\" <> 'CANC'"),
           QVariantList{QDateTime(shipped, QTime(9, 30))} + order);
    const QString type = c.scalar(QStringLiteral("SELECT \"OrdTyp\" FROM \"Order Header\" WHERE ") + CustomerKey::where() +
                                      QStringLiteral(" AND \"OrderId\" = ?"),
                                  order)
                             .toString();
    data::Recordset selected = billing::selectDistributionLines(key, billing::ShipPeriod::ofDays(shipped, shipped), {type.trimmed()});
    const data::Recordset lines = billing::BuildDistributionBillingLines(key, selected);
    int quantity = 0;
    for (int r = 0; r < lines.count(); ++r)
        if (lines.valueAt(r, lines.fieldIndex(QStringLiteral("OrderId"))).toInt() == orderId)
            quantity += lines.valueAt(r, lines.fieldIndex(QStringLiteral("SDQty"))).toInt();
    return quantity;
}

}  // namespace testsupport
