#include "database/TableKeys.h"

namespace database {

QList<data::Column> customerKeyColumns() {
    return {
        data::text(QStringLiteral("CustomerId"), 7, false),
        data::text(QStringLiteral("Division"), 10, false),
        data::text(QStringLiteral("Department"), 10, false),
    };
}

QStringList customerKeyAnd(const QStringList& more) {
    return QStringList{QStringLiteral("CustomerId"), QStringLiteral("Division"), QStringLiteral("Department")} + more;
}

}  // namespace database
