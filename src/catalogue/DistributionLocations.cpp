#include "catalogue/DistributionLocations.h"

#include "platform/data/Procedures.h"
#include "platform/types/Values.h"

#include <algorithm>

namespace catalogue {

namespace {

data::Recordset locationRows(data::Connection& c, const CustomerKey& key, const QString& productId) {
    return data::CallProcedurePositional(QStringLiteral("proc_SelectCustomerProductDistributionLocation"),
                                         QVariantList{key.paddedId(), key.paddedDivision(), key.paddedDepartment()} + QVariantList{productId}, c)
        .rows;
}

bool isSelected(const data::Recordset& rows) {
    const QVariant v = rows.value(QStringLiteral("Selected"));
    return !v.isNull() && v.toInt() != 0;
}

}  // namespace

bool IsLocationListEmpty(const LocationStore& store) {
    return store.isEmpty() || (store.size() == 1 && trimBlanks(store.first().id.toString()).isEmpty());
}

void SortLocationList(LocationStore& store) {
    std::stable_sort(store.begin(), store.end(), [](const LocationRow& a, const LocationRow& b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
}

LocationStores LoadDistributionLocations(data::Connection& c, const CustomerKey& key, const QString& productId) {
    LocationStores stores;
    data::Recordset rows = locationRows(c, key, productId);
    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
        LocationRow row{rows.value(QStringLiteral("DistributionLocationID")),
                        rows.value(QStringLiteral("DistributionLocation")).toString(),
                        rows.value(QStringLiteral("InventoryStatus"))};
        (isSelected(rows) ? stores.selected : stores.available) << row;
    }
    SortLocationList(stores.selected);
    SortLocationList(stores.available);
    return stores;
}

QList<StoredLocation> storedLocations(data::Connection& c, const CustomerKey& key, const QString& productId) {
    QList<StoredLocation> out;
    data::Recordset rows = locationRows(c, key, productId);
    for (rows.moveFirst(); !rows.eof(); rows.moveNext())
        out << StoredLocation{rows.value(QStringLiteral("DistributionLocationID")).toInt(), isSelected(rows)};
    return out;
}

void MoveSelectedLocations(LocationStore& source, LocationStore& target, const QList<int>& positions) {
    LocationStore moving;
    for (int p : positions)
        if (p >= 0 && p < source.size()) moving << source[p];
    target << moving;
    for (const LocationRow& row : moving) {
        const auto it = std::find(source.begin(), source.end(), row);
        if (it != source.end()) source.erase(it);
    }
    SortLocationList(target);
}

void SelectDefaultLocation(LocationStores& stores) {
    for (int i = 0; i < stores.available.size(); ++i) {
        const QVariant& id = stores.available[i].id;
        if (!IsBlank(id) && id.toInt() == 0) {
            stores.selected << stores.available.takeAt(i);
            return;
        }
    }
}

LocationChanges locationDifference(const QList<StoredLocation>& stored, const LocationStore& selected) {
    LocationChanges changes;
    const bool defaultOnly = !selected.isEmpty() && std::all_of(selected.begin(), selected.end(), [](const LocationRow& r) {
        return !IsBlank(r.id) && r.id.toInt() == 0 && NullToZero(r.inventoryStatus).toInt() == 0;
    });
    if (defaultOnly) {
        changes.deleteAll = true;
        return changes;
    }
    for (const StoredLocation& s : stored) {
        const bool chosen = std::any_of(selected.begin(), selected.end(),
                                        [&](const LocationRow& r) { return !IsBlank(r.id) && r.id.toInt() == s.id; });
        if (s.linked && !chosen) changes.deletes << s.id;
        else if (!s.linked && chosen) changes.inserts << s.id;
    }
    return changes;
}

void SaveDistributionLocations(data::Connection& c, const CustomerKey& key, const QString& productId,
                               const LocationStore& selected) {
    const LocationChanges changes = locationDifference(storedLocations(c, key, productId), selected);
    if (changes.deleteAll) {
        data::CallProcedurePositional(QStringLiteral("proc_DeleteCustomerProductDistributionLocationAll"),
                                      QVariantList{key.paddedId(), key.paddedDivision(), key.paddedDepartment()} + QVariantList{productId}, c);
        return;
    }
    for (int id : changes.deletes)
        data::CallProcedurePositional(QStringLiteral("proc_DeleteCustomerProductDistributionLocation"),
                                      QVariantList{key.paddedId(), key.paddedDivision(), key.paddedDepartment()} + QVariantList{productId, id}, c);
    for (int id : changes.inserts)
        data::CallProcedurePositional(QStringLiteral("proc_InsertCustomerProductDistributionLocation"),
                                      QVariantList{key.paddedId(), key.paddedDivision(), key.paddedDepartment()} + QVariantList{productId, id, 1}, c);
}

}  // namespace catalogue
