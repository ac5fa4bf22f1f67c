#include "orders/core/OrderTypeFlags.h"

#include "platform/data/Connections.h"
#include "platform/types/CustomerKey.h"
#include "platform/types/Values.h"

namespace orders::core {

namespace {

// Read on the main connection, so that inside the save's transaction it reads the same.
data::Recordset orderTypeRow(const CustomerKey& customer, const QString& columns, const QString& ordTyp) {
    return data::MainConnection().select(
        (QStringLiteral("SELECT %1 FROM \"Order Types\" WHERE ") + CustomerKey::where() + QStringLiteral(" AND \"OrdTyp\" = ?"))
            .arg(columns),
        customer.values() << ordTyp, QString(), true);
}

}  // namespace

OrderTypeFlags LoadOrderTypeFlags(const CustomerKey& customer, const QString& ordTyp) {
    OrderTypeFlags flags;
    data::Recordset row =
        orderTypeRow(customer, QStringLiteral("\"CheckBOM\", \"AutoShippingInv\", \"AutoReroute\""), ordTyp);
    if (row.isEmpty()) return flags;
    row.moveFirst();
    auto take = [&row](const QString& column, bool& flag) {
        const QVariant v = row.value(column);
        if (!IsBlank(v)) flag = v.toBool();
    };
    take(QStringLiteral("CheckBOM"), flags.CheckBOM);
    take(QStringLiteral("AutoShippingInv"), flags.AutoShippingInv);
    take(QStringLiteral("AutoReroute"), flags.AutoReroute);
    return flags;
}

int OrderTypeDays(const CustomerKey& customer, const QString& ordTyp) {
    data::Recordset row = orderTypeRow(customer, QStringLiteral("\"Days\""), ordTyp);
    if (row.isEmpty()) return 5;
    row.moveFirst();
    const QVariant days = row.value(QStringLiteral("Days"));
    return IsBlank(days) ? 5 : days.toInt();
}

}  // namespace orders::core
