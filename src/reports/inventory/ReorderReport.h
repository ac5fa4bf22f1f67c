#pragma once
// The reorder report: the current customer's active stocked products from the picked
// inventory sources, placed in one of the picked stockrooms, whose on-hand quantity less
// what is allocated to order lines is at or below the break point, with their open
// purchase orders of the older purchase-order tables and their open manufacturing.

#include "common/reports/ReportWindow.h"
#include "platform/data/Recordset.h"
#include "platform/types/CustomerKey.h"
#include "reports/inventory/InventoryReportData.h"

namespace reports::orders {
class CodeList;
}

namespace reports::inventory {

inline const QString kNoStockroomAssigned = QStringLiteral("No Stockroom Assigned");

// The open purchase-order numbers as the report shows them: ", " before each, the first
// comma dropped, and a text over 100 characters cut to its first 100 and then before its
// last comma.
QString openPoText(const QStringList& numbers);

// The report's rows (see the window's description), by product and stockroom.
data::Recordset reorderRows(const CustomerKey& key, const QStringList& stockrooms, const QList<int>& sources,
                            const ComputeStep& step = {});

class ReorderReport : public common::reports::ReportWindow {
    Q_OBJECT
public:
    explicit ReorderReport(QWidget* parent = nullptr);

protected:
    std::optional<common::reports::Refusal> check() override;
    QVariantList parameters(common::reports::Destination destination) override;
    void fillLists() override;
    void prepare(report::Report& report, common::reports::Destination destination) override;

private:
    reports::orders::CodeList* lstStockrooms_;
    reports::orders::CodeList* lstInventoryProc_;
};

}  // namespace reports::inventory
