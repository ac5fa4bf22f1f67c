#include "database/TableKeys.h"

namespace database {

QList<data::Column> keyColumns() {
    return {
        data::text(QStringLiteral("CustomerId"), 7, false),
        data::text(QStringLiteral("Division"), 10, false),
        data::text(QStringLiteral("Department"), 10, false),
    };
}

QStringList keyAnd(const QStringList& more) {
    return QStringList{QStringLiteral("CustomerId"), QStringLiteral("Division"), QStringLiteral("Department")} + more;
}

}  // namespace database
