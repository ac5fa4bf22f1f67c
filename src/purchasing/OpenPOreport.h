#pragma once
// The open purchase orders report: the lines of the older purchase-order tables (what an
// earlier purchasing system wrote), the open orders or all, with the quantities recorded
// against each line summed.

#include "common/reports/ReportWindow.h"
#include "platform/data/Recordset.h"

class QRadioButton;

namespace purchasing {

// One row per order line (an order without lines: one row with empty line fields), by
// order number and line; only the orders whose Status is "OPEN" when openOnly.
data::Recordset openPoRows(bool openOnly);

class OpenPOreport : public common::reports::ReportWindow {
    Q_OBJECT
public:
    explicit OpenPOreport(QWidget* parent = nullptr);

protected:
    QVariantList parameters(common::reports::Destination destination) override;
    void prepare(report::Report& report, common::reports::Destination destination) override;

private:
    QRadioButton* optOpenPOs_;
    QRadioButton* optAllPOs_;
};

}  // namespace purchasing
