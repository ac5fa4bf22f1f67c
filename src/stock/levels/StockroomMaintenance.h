#pragma once
// The current customer's stockrooms with, beside the current one, its locations.

#include "common/lists/CodeListWindow.h"
#include "platform/types/CustomerKey.h"

namespace data {
class Connection;
}

namespace stock::levels {

inline const QString kStockroomMaintenance = QStringLiteral("StockroomMaintenance");

inline const QString kStockroomHeldMessage = QStringLiteral("This Stockroom still holds stock! Cannot Delete!");
inline const QString kLocationHeldMessage = QStringLiteral("This Location still holds stock! Cannot Delete!");

// What the delete of a stockroom (a null location) or of one of its locations removes with
// it, inside the caller's transaction on `c`: the empty places there and, for a stockroom,
// its locations. Decided under the stockroom's lock, which every writer of stock into it
// takes too: stock held there now refuses the delete (common::lists::DeleteRefused) and
// nothing is removed.
void deleteEmptyPlaces(data::Connection& c, const CustomerKey& key, const QString& stockroom, const QString& location);

class StockroomMaintenance : public common::lists::CodeListWindow {
    Q_OBJECT
public:
    explicit StockroomMaintenance(const common::lists::CodeTable& stockrooms, QWidget* parent = nullptr);

    common::lists::CodeListPane* locations() const { return locations_; }
    static const common::lists::CodeTable& locationTable();

private:
    common::lists::CodeListPane* locations_;
};

}  // namespace stock::levels
