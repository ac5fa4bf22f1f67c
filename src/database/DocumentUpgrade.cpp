// The upgrade steps of the record of the orders' own pick and pack lists and of the orders'
// printed mark.
//
// A database whose order lines already have ship sequences gets [Own List Prints] with one
// row per own ship sequence of each order marked printed, so that no list the earlier builds
// printed (they kept no record of it) is offered again. The lists of an order not marked
// printed stay to print: at worst a list prints twice, never not at all. Print dates of those
// rows are not known and stay empty; every list printed since carries its date.
//
// The first build that kept the record counted every order's own ship sequences, marked or
// not. A database it upgraded (it records coordination version 3) gives back what that
// counted for the orders not marked printed: their undated rows.
//
// The builds before coordination version 5 left an order marked printed while a line of it
// waited in stock for its ship sequence; the upgrade from them clears those marks.

#include "platform/data/Connection.h"
#include "platform/data/Dialect.h"
#include "platform/data/Schema.h"
#include "platform/data/UpgradeSteps.h"

namespace {

using namespace data;

const QString kOwnListPrints = QStringLiteral("Own List Prints");
const QString kLines = QStringLiteral("Order Detail");
const QString kHeaders = QStringLiteral("Order Header");
// The coordination version of the build whose upgrade counted every order's own lists.
const QString kCountedEveryOrder = QStringLiteral("3");

bool contains(const QStringList& names, const QString& name) { return names.contains(name, Qt::CaseInsensitive); }

// The order of the row `alias` names is marked printed.
const QString kOrderMarked = QStringLiteral(
    "EXISTS (SELECT 1 FROM \"Order Header\" h WHERE h.\"CustomerId\" = %1.\"CustomerId\" AND h.\"Division\" = %1.\"Division\" "
    "AND h.\"Department\" = %1.\"Department\" AND h.\"OrderId\" = %1.\"OrderId\" AND COALESCE(h.\"Viewed\", 0) <> 0)");

// Whether the orders' printed mark can be read: without it no order counts as marked.
bool marksReadable(Connection& c, const QStringList& tables) {
    return contains(tables, kHeaders) && contains(c.dialect().existingColumns(c, kHeaders), QStringLiteral("Viewed"));
}

void startOwnListPrints(Connection& c) {
    const QStringList tables = c.dialect().existingTables(c);
    if (contains(tables, kOwnListPrints) || !contains(tables, kLines)) return;
    for (const QString& statement : c.dialect().createTable(*Schema::table(kOwnListPrints))) c.exec(statement);
    const QStringList columns = c.dialect().existingColumns(c, kLines);
    if (!contains(columns, QStringLiteral("ShipSeqNo")) || !marksReadable(c, tables)) return;
    const QString own = contains(columns, QStringLiteral("DistributionLocationID"))
                            ? QStringLiteral(" AND COALESCE(d.\"DistributionLocationID\", 0) <= 0")
                            : QString();
    c.exec(QStringLiteral("INSERT INTO \"Own List Prints\" (\"CustomerId\", \"Division\", \"Department\", \"OrderId\", \"ShipSeqNo\") "
                          "SELECT DISTINCT d.\"CustomerId\", d.\"Division\", d.\"Department\", d.\"OrderId\", d.\"ShipSeqNo\" "
                          "FROM \"Order Detail\" d WHERE d.\"ShipSeqNo\" > 0") +
           own + QStringLiteral(" AND ") + kOrderMarked.arg(QStringLiteral("d")));
}

// Undated rows are only those the first record's upgrade wrote: a list printed since carries
// its date.
void takeBackUnmarkedOrdersLists(Connection& c) {
    if (Schema::storedCoordination(c) != kCountedEveryOrder) return;
    const QStringList tables = c.dialect().existingTables(c);
    if (!contains(tables, kOwnListPrints) || !marksReadable(c, tables)) return;
    c.exec(QStringLiteral("DELETE FROM \"Own List Prints\" WHERE \"PrintDate\" IS NULL AND NOT ") +
           kOrderMarked.arg(QStringLiteral("\"Own List Prints\"")));
}

// Builds of coordination version 4 and before.
bool markedAroundWaitingLines(Connection& c) {
    bool whole = false;
    const int recorded = Schema::storedCoordination(c).toInt(&whole);
    return !whole || recorded < 5;
}

void unmarkOrdersWithLinesWaitingForTheirList(Connection& c) {
    const QStringList tables = c.dialect().existingTables(c);
    if (!contains(tables, kLines) || !marksReadable(c, tables) || !markedAroundWaitingLines(c)) return;
    const QStringList columns = c.dialect().existingColumns(c, kLines);
    if (!contains(columns, QStringLiteral("Status")) || !contains(columns, QStringLiteral("ShipSeqNo"))) return;
    c.exec(QStringLiteral(
        "UPDATE \"Order Header\" SET \"Viewed\" = 0 WHERE COALESCE(\"Viewed\", 0) <> 0 AND EXISTS (SELECT 1 FROM \"Order Detail\" d "
        "WHERE d.\"CustomerId\" = \"Order Header\".\"CustomerId\" AND d.\"Division\" = \"Order Header\".\"Division\" "
        "AND d.\"Department\" = \"Order Header\".\"Department\" AND d.\"OrderId\" = \"Order Header\".\"OrderId\" "
        "AND d.\"Status\" = 'STK' AND COALESCE(d.\"ShipSeqNo\", 0) = 0)"));
}

const UpgradeStepRegistration ownListPrintsStep(startOwnListPrints);
const UpgradeStepRegistration unmarkedOrdersListsStep(takeBackUnmarkedOrdersLists);
const UpgradeStepRegistration waitingLinesStep(unmarkOrdersWithLinesWaitingForTheirList);

}  // namespace
