// The product's distribution locations: the difference the save writes, the moves between
// the two lists, and the links written for a product.

#include "CatalogueFixture.h"

#include "catalogue/DistributionLocations.h"
#include "platform/data/Connections.h"
#include "platform/data/Procedures.h"

#include <gtest/gtest.h>

using namespace catalogue;

namespace {

LocationRow loc(int id, const char* name, int status = 0) { return {id, QString::fromLatin1(name), status}; }

TEST(LocationDifference, WritesOnlyWhatChanged) {
    auto stored = [](QList<int> linked) {
        QList<StoredLocation> out;
        for (int id : {0, 3, 5, 7}) out << StoredLocation{id, linked.contains(id)};
        return out;
    };
    struct Case {
        const char* what;
        QList<int> linked;
        LocationStore selected;
        bool deleteAll;
        QList<int> deletes, inserts;
    };
    const Case cases[] = {
        {"3,5 -> 3,7", {3, 5}, {loc(3, "Chicago"), loc(7, "Boston")}, false, {5}, {7}},
        {"default only", {3, 5}, {loc(0, "Default")}, true, {}, {}},
        {"default with status", {3}, {loc(0, "Default", 1)}, false, {3}, {0}},
        {"default and others", {3}, {loc(0, "Default"), loc(3, "Chicago")}, false, {}, {0}},
        {"nothing selected", {3, 5}, {}, false, {3, 5}, {}},
        {"unchanged", {3, 5}, {loc(5, "Austin"), loc(3, "Chicago")}, false, {}, {}},
        {"unknown location", {}, {loc(9, "Nowhere")}, false, {}, {}},
    };
    for (const Case& c : cases) {
        const LocationChanges got = locationDifference(stored(c.linked), c.selected);
        EXPECT_EQ(got.deleteAll, c.deleteAll) << c.what;
        EXPECT_EQ(got.deletes, c.deletes) << c.what;
        EXPECT_EQ(got.inserts, c.inserts) << c.what;
    }
}

TEST(LocationMoves, MoveSortsTheTargetAndKeepsTheSourceOrder) {
    LocationStores s{{loc(3, "Chicago")}, {loc(7, "Boston"), loc(0, "Default"), loc(5, "Austin"), loc(5, "Austin")}};
    MoveSelectedLocations(s.available, s.selected, {2, 0});
    EXPECT_EQ(s.selected, (LocationStore{loc(5, "Austin"), loc(7, "Boston"), loc(3, "Chicago")}));
    EXPECT_EQ(s.available, (LocationStore{loc(0, "Default"), loc(5, "Austin")}));  // one copy of a twin moves

    MoveSelectedLocations(s.selected, s.available, {0, 1, 2});
    EXPECT_TRUE(IsLocationListEmpty(s.selected));
    SelectDefaultLocation(s);
    EXPECT_EQ(s.selected, (LocationStore{loc(0, "Default")}));

    LocationStores noDefault{{}, {loc(3, "Chicago")}};
    SelectDefaultLocation(noDefault);
    EXPECT_TRUE(noDefault.selected.isEmpty());
    EXPECT_TRUE(IsLocationListEmpty({LocationRow{QString(" "), QString(), 0}}));
    EXPECT_FALSE(IsLocationListEmpty({loc(0, "Default")}));
}

class DistributionLocationsSaveTest : public testsupport::CatalogueTest {};

TEST_P(DistributionLocationsSaveTest, SavesTheDifferenceAndLoadsItBack) {
    addLocations();
    data::Connection& c = data::MainConnection();
    const QString product = QStringLiteral("BK-100");
    SaveDistributionLocations(c, orderKey(), product, {loc(3, "Chicago"), loc(5, "Austin")});
    LocationStores stores = LoadDistributionLocations(c, orderKey(), product);
    EXPECT_EQ(stores.selected, (LocationStore{loc(5, "Austin"), loc(3, "Chicago")}));
    EXPECT_EQ(stores.available, (LocationStore{loc(7, "Boston"), loc(0, "Default")}));

    SaveDistributionLocations(c, orderKey(), product, {loc(3, "Chicago"), loc(7, "Boston")});
    stores = LoadDistributionLocations(c, orderKey(), product);
    EXPECT_EQ(stores.selected, (LocationStore{loc(7, "Boston"), loc(3, "Chicago")}));

    SaveDistributionLocations(c, orderKey(), product, {loc(0, "Default")});
    EXPECT_TRUE(LoadDistributionLocations(c, orderKey(), product).selected.isEmpty());
}

TESSARY_ENGINES(DistributionLocationsSaveTest);

}  // namespace
