// The upgrade of the cost layers from builds that took them in the order of their ValDate.
//
// ValDate is the wall-clock time of the receipt, which repeats an hour when the clock goes
// back in autumn, so the layers are now taken in the order they were received: by ValOrder,
// else the layer's own id (database/CostLayers.h). The layers stored before keep the order
// they had: each gets as its ValOrder its rank in the earlier order (ValDate, empty first,
// then VALID). Ranks run from 1 to the number of layers, so no rank exceeds the highest
// VALID stored, and every layer received later (a higher VALID) comes after them.
//
// Runs once: on a layer table without ValOrder.

#include "platform/data/Connection.h"
#include "platform/data/Dialect.h"
#include "platform/data/Schema.h"
#include "platform/data/UpgradeSteps.h"

namespace {

using namespace data;

void rankLayersByTheirDate(Connection& c, const QString& table) {
    const QStringList tables = c.dialect().existingTables(c);
    if (!tables.contains(table, Qt::CaseInsensitive)) return;
    const QStringList have = c.dialect().existingColumns(c, table);
    for (const char* needed : {"VALID", "ValDate"})
        if (!have.contains(QLatin1String(needed), Qt::CaseInsensitive)) return;
    if (have.contains(QStringLiteral("ValOrder"), Qt::CaseInsensitive)) return;
    // The declared columns the table lacks, in their declared order, as the upgrade of the
    // tables would add them.
    const Table* declared = Schema::table(table);
    for (const Column& col : declared->columns)
        if (!have.contains(col.name, Qt::CaseInsensitive))
            for (const QString& s : c.dialect().addColumn(*declared, col)) c.exec(s);
    c.exec(QStringLiteral("UPDATE %1 SET \"ValOrder\" = r.\"Rank\" FROM (SELECT \"VALID\", ROW_NUMBER() OVER (ORDER BY \"ValDate\" "
                          "NULLS FIRST, \"VALID\") AS \"Rank\" FROM %1) r WHERE r.\"VALID\" = %1.\"VALID\"")
               .arg(q(table)));
}

void rankStoredLayers(Connection& c) {
    rankLayersByTheirDate(c, QStringLiteral("ProductValuations"));
    rankLayersByTheirDate(c, QStringLiteral("ComponentValuations"));
}

const UpgradeStepRegistration layerOrderStep(rankStoredLayers);

}  // namespace
