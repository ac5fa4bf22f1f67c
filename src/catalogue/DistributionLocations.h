#pragma once
// The distribution locations of a catalogue product in the product editor: the selected
// store (locations linked to the product) and the available store (the customer's other
// locations), the moves between them, and the save that writes only the difference
// between the stored links and the selected store.

#include "platform/types/CustomerKey.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace data {
class Connection;
}

namespace catalogue {

struct LocationRow {
    QVariant id;  // DistributionLocationId; 0 is the default location
    QString name;
    QVariant inventoryStatus;
    friend bool operator==(const LocationRow& a, const LocationRow& b) {
        return a.id.toString() == b.id.toString() && a.name == b.name &&
               a.inventoryStatus.toString() == b.inventoryStatus.toString();
    }
};
using LocationStore = QList<LocationRow>;

// A stored row of the customer's locations with the product's link.
struct StoredLocation {
    int id = 0;
    bool linked = false;
};

// What the save writes.
struct LocationChanges {
    bool deleteAll = false;
    QList<int> deletes;
    QList<int> inserts;
};

// True for no row, or a single row whose id is blank.
bool IsLocationListEmpty(const LocationStore& store);
// Name order (ignoring case); rows of one name keep their order.
void SortLocationList(LocationStore& store);

// The two stores filled from the customer's locations with the product's links.
struct LocationStores {
    LocationStore selected;   // tdDistLocSelect
    LocationStore available;  // tdDistLocList
};
LocationStores LoadDistributionLocations(data::Connection& c, const CustomerKey& key, const QString& productId);
// The customer's locations with the product's links marked.
QList<StoredLocation> storedLocations(data::Connection& c, const CustomerKey& key, const QString& productId);

// Moves the rows at the given positions of source (in the order given) to target: each is
// appended to target, then the first equal row of source is removed; target is sorted.
void MoveSelectedLocations(LocationStore& source, LocationStore& target, const QList<int>& positions);
// Moves the default location 0 from the available to the selected store, when it is there.
void SelectDefaultLocation(LocationStores& stores);

// The difference to write: "delete all" when the selected store holds only the default
// location (status 0); otherwise one delete per stored link not selected and one insert
// per selected location that is stored unlinked. Locations unknown to the stored rows are
// not written.
LocationChanges locationDifference(const QList<StoredLocation>& stored, const LocationStore& selected);

// Writes the difference for the product on the connection (inside the caller's
// transaction), reading the stored links on the same connection.
void SaveDistributionLocations(data::Connection& c, const CustomerKey& key, const QString& productId,
                               const LocationStore& selected);

}  // namespace catalogue
