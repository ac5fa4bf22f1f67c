#include "support/StoredTotals.h"

#include "orders/core/OrderTotals.h"
#include "orders/core/OrderWorkingSet.h"
#include "platform/data/Connections.h"
#include "platform/types/Money.h"
#include "platform/types/MoneyMath.h"

#include <QStringList>

namespace testsupport {

std::string storedAmount(int orderId, const char* column) {
    return moneyOrZero(
               data::MainConnection().scalar(
                   QStringLiteral("SELECT %1 FROM \"Order Header\" WHERE \"OrderId\" = ?").arg(data::q(QLatin1String(column))), {orderId}))
        .toString()
        .toStdString();
}

std::string totalsUnlikeTheEditors(const CustomerKey& key, int orderId) {
    auto editor = orders::core::OrderWorkingSet::open(orders::core::kModeEdit, key, orderId);
    orders::core::CalcOrderTotals(*editor);
    QStringList unlike;
    for (const char* column : {"CurDiscPercent", "CurItmVolDisc_Perc", "CurItmVolDisc_Qty", "CurOrderSubtotal", "CurHandling",
                               "CurShipping", "CurTax", "CurPOAmount", "CurOrderTotal"}) {
        const QString stored = QString::fromStdString(storedAmount(orderId, column));
        const QString computed = moneyOrZero(editor->headerValue(QLatin1String(column))).toString();
        if (stored != computed) unlike << QStringLiteral("%1: stored %2, editor %3").arg(QLatin1String(column), stored, computed);
    }
    return unlike.join(QStringLiteral("; ")).toStdString();
}

}  // namespace testsupport
