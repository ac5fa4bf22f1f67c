#include "stock/movements/UsageStatistics.h"

#include "platform/controls/DataGrid.h"

namespace stock::movements {

data::Recordset usageRows(UsagePeriod, const CustomerKey&, const QString&, const QDate&) {
    data::Recordset rows = data::Recordset::detached({data::FieldInfo{QStringLiteral("Period"), data::ColType::Text}});
    return rows;
}

void setUpUsageGrid(controls::DataGrid&, UsagePeriod) {}

}  // namespace stock::movements
