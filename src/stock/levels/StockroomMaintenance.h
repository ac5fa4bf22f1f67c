#pragma once
// The current customer's stockrooms with, beside the current one, its locations.

#include "common/lists/CodeListWindow.h"

namespace stock::levels {

inline const QString kStockroomMaintenance = QStringLiteral("StockroomMaintenance");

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
