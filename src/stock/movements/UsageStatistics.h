#pragma once
// The usage of one product by week, month and quarter, as the reorder review's three usage
// grids show it: the rows of each period's statement and the grids' columns.

#include "platform/data/Recordset.h"
#include "platform/types/CustomerKey.h"

#include <QDate>
#include <QString>

namespace controls {
class DataGrid;
}

namespace stock::movements {

enum class UsagePeriod { Weekly, Monthly, Quarterly };

// The usage rows of one product for one period's grid, as of `today`, for the customer.
data::Recordset usageRows(UsagePeriod period, const CustomerKey& key, const QString& productId, const QDate& today);
// Adds the period's nine grid columns (captions, fields, formats).
void setUpUsageGrid(controls::DataGrid& grid, UsagePeriod period);

}  // namespace stock::movements
