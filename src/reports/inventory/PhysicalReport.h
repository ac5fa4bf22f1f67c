#pragma once
// The physical count sheet: the current customer's products that are not obsolete and have
// a place in one of the picked stockrooms, one row per product, revision and stockroom,
// with the quantity of the on-hand row; the stockroom dictionary without its modality
// choice.

#include "common/reports/ReportWindow.h"

namespace reports::orders {
class CodeList;
}

namespace reports::inventory {

class PhysicalReport : public common::reports::ReportWindow {
    Q_OBJECT
public:
    explicit PhysicalReport(QWidget* parent = nullptr);

protected:
    std::optional<common::reports::Refusal> check() override;
    QVariantList parameters(common::reports::Destination destination) override;
    void fillLists() override;
    void prepare(report::Report& report, common::reports::Destination destination) override;

private:
    reports::orders::CodeList* lstStockrooms_;
};

}  // namespace reports::inventory
