#include "database/OrderLock.h"

#include "database/OnHand.h"
#include "database/OrderProcedureSupport.h"
#include "platform/data/Connection.h"
#include "platform/data/Dialect.h"
#include "platform/data/Procedures.h"
#include "platform/types/CustomerKey.h"

#include <stdexcept>

namespace database {

bool lockOrderHeader(data::Connection& c, const QVariantList& keyOrder) {
    if (!c.inTransaction()) throw std::logic_error("An order's header is locked inside a transaction only.");
    // The row as the database compares the key: blanks around a value and letter case are no
    // part of it.
    QStringList parts{QStringLiteral("order")};
    for (const QVariant& v : keyOrder) parts << v.toString().trimmed().toUpper();
    const QString name = parts.join(QLatin1Char('/'));
    if (c.holdsRowLock(name)) return true;
    if (holdsProductStockLock(c))
        throw std::logic_error("An order's header is locked before any product's stock: the order's writer took them the other way round.");
    const QVariant found = c.scalar(QStringLiteral("SELECT 1 FROM \"Order Header\" WHERE ") + CustomerKey::where() +
                                        QStringLiteral(" AND \"OrderId\" = ?") + c.dialect().lockRowsSuffix(),
                                    keyOrder);
    const bool stored = found.isValid() && !found.isNull();
    // A header not stored yet is asked for again: an insert later in the transaction makes it.
    if (stored) c.noteRowLock(name);
    return stored;
}

void lockOrderOfProcedure(data::ProcContext& ctx) {
    if (ctx.db().inTransaction()) lockOrderHeader(ctx.db(), orderKeyInputs(ctx));
}

}  // namespace database
