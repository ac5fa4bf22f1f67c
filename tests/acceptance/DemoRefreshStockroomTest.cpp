// The stockroom refresh run as the README shows it on a first start's demo data: the
// example's two products are added to KM1000, and every place of KM1000 ends at 0, the 13
// that held stock among them; the other customers' stock stays as it was.

#include "FirstStart.h"

#include "imports/RefreshStockroom.h"
#include "platform/data/Connections.h"
#include "platform/data/Recordset.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Per customer: places, places holding stock, and the stock they hold.
QString placesByCustomer() {
    data::Recordset r = data::MainConnection().select(QStringLiteral(
        "SELECT \"CustomerId\", COUNT(*), SUM(CASE WHEN \"Qty\" <> 0 THEN 1 ELSE 0 END), SUM(\"Qty\") FROM \"Product Locations\" "
        "GROUP BY \"CustomerId\" ORDER BY \"CustomerId\""));
    QString out;
    for (r.moveFirst(); !r.eof(); r.moveNext())
        out += QStringLiteral("%1 %2 %3 %4\n").arg(r.value(0).toString().trimmed(), r.value(1).toString(), r.value(2).toString(),
                                                   r.value(3).toString());
    return out;
}

TEST(DemoRefreshStockroom, TheReadmesExampleLeavesKM1000WithoutStock) {
    const acceptance::FirstStartHome home;
    ASSERT_TRUE(home.error.isEmpty()) << home.error.toStdString();
    const acceptance::FirstStartSession session(home);
    ASSERT_EQ(session.customer().customerId.trimmed(), QStringLiteral("KM1000"));
    QTemporaryDir folder;
    QFile file(QDir(folder.path()).filePath(QStringLiteral("quib0001.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("M01QUIBTP-1001            A  100200300         N             000125  000000050   SHELF 12              "
               "Operator manual, model 7\r\n"
               "M01SUP SP-20                 100200300         N             000040              BIN 3                 "
               "Cleaning kit\r\n");
    file.close();
    const QString before = placesByCustomer();
    const QStringList lines = before.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << before.toStdString();
    EXPECT_TRUE(lines.at(2).startsWith(QStringLiteral("KM1000 21 13 "))) << before.toStdString();

    imports::RefreshProgress progress;
    progress.start = [](qint64) {};
    progress.show = [](qint64, const imports::RefreshCounts&) {};
    progress.cancelled = [] { return false; };
    const imports::RefreshResult r =
        imports::runStockroomRefresh(folder.path(), session.customer(), 100, progress, data::MainConnection());
    ASSERT_EQ(r.outcome, imports::RefreshOutcome::Done) << r.message.toStdString();

    const QString after = placesByCustomer();
    EXPECT_EQ(after, lines.at(0) + QLatin1Char('\n') + lines.at(1) + QStringLiteral("\nKM1000 25 0 0\n"));
}

}  // namespace
