#pragma once
// The usage of one product by week, month and quarter, as the reorder review's three usage
// grids show it: the rows of each period's statement and the grids' columns.
//
// A line counts when it is one of the customer's own order lines of the product, placed in
// time by its order's ActualDte (and, weekly, by the order's WeekNo within the current
// year). Spans and calendar years cover whole days: today counts, and so does all of
// 31 December. Dollars are the quantity times the customer's RolledUpCost of the product;
// a line without the product's catalogue row is in no period row. Rows come latest period
// first; every row carries the span's averages (divided by 26, 12 or 8, in whole units for
// the quantity) and the current and prior calendar years' totals.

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
// Weekly: WeekNo, WkQty, WkDoll; monthly: aMonth, cMonth ("March 2024"), MQty, MDoll;
// quarterly: Qtr ("1-2024"), QtrQty, QtrDoll; then AvgQty, AvgDoll, cYearQty, cYearDoll,
// pYearQty, pYearDoll. Throws data::DbError.
data::Recordset usageRows(UsagePeriod period, const CustomerKey& key, const QString& productId, const QDate& today);
// Adds the period's nine grid columns (captions, fields, formats).
void setUpUsageGrid(controls::DataGrid& grid, UsagePeriod period);

// The first day of the monthly (one year back) and quarterly (two years back) spans: the
// same day, or 28 February for 29 February.
QDate usageSpanStart(UsagePeriod period, const QDate& today);

}  // namespace stock::movements
