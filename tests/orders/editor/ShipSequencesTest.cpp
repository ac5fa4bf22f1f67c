// New ship sequence numbers for the distribution locations of the unrouted lines.

#include "orders/editor/ShipSequences.h"

#include <gtest/gtest.h>

namespace {

data::Recordset linesOf(std::initializer_list<std::tuple<QVariant, QVariant, QVariant>> lines) {
    data::Recordset rs = data::Recordset::inMemory({{QStringLiteral("Qty"), data::ColType::Int32},
                                                    {QStringLiteral("ShipSeqNo"), data::ColType::Int32},
                                                    {QStringLiteral("DistributionLocationID"), data::ColType::Int32}});
    for (const auto& [qty, seq, location] : lines) {
        rs.addNew();
        rs.setValue(QStringLiteral("Qty"), qty);
        rs.setValue(QStringLiteral("ShipSeqNo"), seq);
        rs.setValue(QStringLiteral("DistributionLocationID"), location);
        rs.update();
    }
    return rs;
}

TEST(ShipSequencesTest, EachLocationOfTheUnroutedLinesGetsTheNextNumberOnce) {
    // Locations 4, 2, 4 and 0, all unrouted with a quantity; then a routed line, a line
    // without quantity and one without a location value, which take no part.
    const data::Recordset lines = linesOf({{1, 0, 4}, {2, 0, 2}, {3, 0, 4}, {1, 0, 0}, {1, 7, 9}, {0, 0, 8},
                                           {1, QVariant(), QVariant()}});
    const QList<std::pair<int, qint32>> expected{{4, 11}, {2, 12}};
    EXPECT_EQ(orders::editor::GetNewDistribLocsAndSeqNos(lines, 10), expected);
    EXPECT_EQ(orders::editor::GetNewShipSeqNosByLocation(lines, 10), 12);
    const data::Recordset none = linesOf({{1, 3, 4}});
    EXPECT_TRUE(orders::editor::GetNewDistribLocsAndSeqNos(none, 5).isEmpty());
    EXPECT_EQ(orders::editor::GetNewShipSeqNosByLocation(none, 5), 5);
}

}  // namespace
