#include "orders/desk/ShippingTransaction.h"

#include "common/Session.h"
#include "platform/data/Connections.h"
#include "platform/data/Procedures.h"
#include "platform/data/Recordset.h"

#include <QDateTime>
#include <QVariant>

namespace orders::desk {

const QStringList& shipToColumns() {
    static const QStringList columns = {QStringLiteral("ShName1"), QStringLiteral("ShName2"), QStringLiteral("ShAddr1"),
                                        QStringLiteral("ShAddr2"), QStringLiteral("ShCity"),  QStringLiteral("ShStprov"),
                                        QStringLiteral("ShPostal"), QStringLiteral("ShPhone"), QStringLiteral("ShCtry")};
    return columns;
}

QVariantList shipToOf(const data::Recordset& row) {
    QVariantList values;
    for (const QString& c : shipToColumns()) values << row.value(c);
    return values;
}

void SendShippingTransaction(const ShippingTransaction& t) {
    // The shipping system's connection holds no coordination lock of its own: a workstation
    // that the main database no longer accepts (or cannot reach) writes nothing there either.
    data::CheckMainConnection();
    const QDateTime now = QDateTime::currentDateTime();
    QVariantList values{t.scanCode};
    for (const QVariant& v : t.shipTo)
        values << (v.isNull() ? QString() : v.toString().replace(QLatin1Char('"'), QLatin1Char('`')));
    values << QVariant::fromValue(t.total) << QStringLiteral("MANUAL") << QStringLiteral("MANUAL") << now << now
           << QStringLiteral("VK") << Session::instance().currentUserId() << t.customer.customerId
           << t.customer.division << t.customer.department << t.orderId;
    data::CallProcedurePositional(QStringLiteral("proc_InsertQELMShippingTransaction"), values, data::QelmConnection());
}

}  // namespace orders::desk
