#pragma once
// The current customer's stockrooms with, beside the current one, its locations.

#include "common/lists/CodeListWindow.h"

namespace stock {

inline const QString kStockroomMaintenance = QStringLiteral("StockroomMaintenance");

class StockroomMaintenance : public codes::CodeListWindow {
    Q_OBJECT
public:
    explicit StockroomMaintenance(const codes::CodeTable& stockrooms, QWidget* parent = nullptr);

    codes::CodeListPane* locations() const { return locations_; }
    static const codes::CodeTable& locationTable();

private:
    codes::CodeListPane* locations_;
};

}  // namespace stock
