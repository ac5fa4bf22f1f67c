// The upgrade that starts the record of the orders' own pick and pack lists: a database
// whose order lines already have ship sequences gets [Own List Prints] with one row per
// own ship sequence it holds, so that no list the earlier builds printed (they kept no
// record of it) is offered again. Print dates of those rows are not known and stay empty.

#include "platform/data/Connection.h"
#include "platform/data/Dialect.h"
#include "platform/data/Schema.h"
#include "platform/data/UpgradeSteps.h"

namespace {

using namespace data;

const QString kOwnListPrints = QStringLiteral("Own List Prints");
const QString kLines = QStringLiteral("Order Detail");

bool contains(const QStringList& names, const QString& name) { return names.contains(name, Qt::CaseInsensitive); }

void startOwnListPrints(Connection& c) {
    const QStringList tables = c.dialect().existingTables(c);
    if (contains(tables, kOwnListPrints) || !contains(tables, kLines)) return;
    for (const QString& statement : c.dialect().createTable(*Schema::table(kOwnListPrints))) c.exec(statement);
    const QStringList columns = c.dialect().existingColumns(c, kLines);
    if (!contains(columns, QStringLiteral("ShipSeqNo"))) return;
    const QString own = contains(columns, QStringLiteral("DistributionLocationID"))
                            ? QStringLiteral(" AND COALESCE(\"DistributionLocationID\", 0) <= 0")
                            : QString();
    c.exec(QStringLiteral("INSERT INTO \"Own List Prints\" (\"CustomerId\", \"Division\", \"Department\", \"OrderId\", \"ShipSeqNo\") "
                          "SELECT DISTINCT \"CustomerId\", \"Division\", \"Department\", \"OrderId\", \"ShipSeqNo\" "
                          "FROM \"Order Detail\" WHERE \"ShipSeqNo\" > 0") +
           own);
}

const UpgradeStepRegistration ownListPrintsStep(startOwnListPrints);

}  // namespace
