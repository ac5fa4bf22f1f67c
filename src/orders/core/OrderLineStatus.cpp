#include "orders/core/OrderLineStatus.h"

#include "common/OrderStages.h"
#include "platform/data/Recordset.h"
#include "platform/types/Values.h"

#include <QStringList>

namespace orders::core {

namespace {

QString upperStatus(const QString& status) { return trimBlanks(status).toUpper(); }

QString statusOf(const data::Recordset& lines) { return trimBlanks(valueText(lines.value(QStringLiteral("Status")))); }

}  // namespace

bool IsClosedStatus(const QString& status) {
    static const QStringList closed = {QStringLiteral("SHIP"), QStringLiteral("COMP"), QStringLiteral("CANC"),
                                       QStringLiteral("UNAV"), QStringLiteral("REJ"),  QStringLiteral("PACK"),
                                       QStringLiteral("TRNS")};
    return closed.contains(upperStatus(status));
}

bool IsShippingStatus(const QString& status) {
    static const QStringList shipping = {QStringLiteral("SHIP"), QStringLiteral("COMP"), QStringLiteral("PACK"),
                                         QStringLiteral("TRNS")};
    return shipping.contains(upperStatus(status));
}

bool ValidStatus(const QString& status, bool bAutoShip, bool autoReroute) {
    static const QStringList routing = {QStringLiteral("STK"), QStringLiteral("DMND"), QStringLiteral("HOLD")};
    if (IsShippingStatus(status)) return !bAutoShip;
    if (routing.contains(upperStatus(status))) return !autoReroute;
    return true;
}

bool AnyLineInEndStage(data::Recordset& lines, const CustomerKey& customer) {
    if (lines.isEmpty()) return false;
    for (lines.moveFirst(); !lines.eof(); lines.moveNext())
        if (IsEndStage(customer, statusOf(lines))) return true;
    return false;
}

bool AllLinesPacked(data::Recordset& lines) {
    if (lines.isEmpty()) return false;
    for (lines.moveFirst(); !lines.eof(); lines.moveNext())
        if (statusOf(lines) != QLatin1String("PACK")) return false;
    return true;
}

}  // namespace orders::core
