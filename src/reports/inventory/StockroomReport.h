#pragma once
// The stockroom dictionary report: the current customer's products that have a place in one
// of the picked stockrooms and one of the picked modalities, one row per product, revision
// and stockroom, with the quantity of the product's on-hand row.

#include "common/reports/ReportWindow.h"
#include "platform/data/Recordset.h"
#include "platform/types/CustomerKey.h"
#include "reports/inventory/InventoryReportData.h"

#include <optional>

namespace reports::orders {
class CodeList;
}

namespace reports::inventory {

// The entry of the modality list that stands for products without a modality.
inline const QString kNoModalityCode = QStringLiteral(" ");
inline const QString kNoModalityDescription = QStringLiteral("NO MODALITY ASSIGNED");

// The report's rows: the customer's products that are not obsolete, have an on-hand row,
// a "P" place in one of the stockrooms and one of the modalities (" " matches an empty
// modality, not a missing one; no list: every modality), by product, revision and stockroom.
data::Recordset stockroomRows(const CustomerKey& key, const QStringList& stockrooms,
                              const std::optional<QStringList>& modalities, const ComputeStep& step = {});

class StockroomReport : public common::reports::ReportWindow {
    Q_OBJECT
public:
    explicit StockroomReport(QWidget* parent = nullptr);

protected:
    std::optional<common::reports::Refusal> check() override;
    QVariantList parameters(common::reports::Destination destination) override;
    void fillLists() override;
    void prepare(report::Report& report, common::reports::Destination destination) override;

private:
    reports::orders::CodeList* lstStockrooms_;
    reports::orders::CodeList* lstModalities_;
};

}  // namespace reports::inventory
