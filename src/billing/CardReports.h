#pragma once
// The card transaction reports of the report window family: the card report
// (CreditCardReport.rpt, the transactions of a range of days) and the card reconciliation
// report (CCByBillType.rpt, the approved charges by the bill types of their shipments).
// Both need the right CCProcessing.

#include "common/reports/ReportWindow.h"

namespace controls {
class DateInput;
}

namespace billing {

class CardReportWindow : public common::reports::ReportWindow {
    Q_OBJECT
public:
    CardReportWindow(const QString& name, common::reports::ReportWindowOptions options, bool wholeDayTimes, QWidget* parent = nullptr);

protected:
    std::optional<common::reports::Refusal> check() override;
    QVariantList parameters(common::reports::Destination destination) override;

private:
    bool wholeDayTimes_;  // the dates go as "mm/dd/yyyy 00:00:00" and "mm/dd/yyyy 23:59:59"
    controls::DateInput* txtStartDate_;
    controls::DateInput* txtEndDate_;
};

}  // namespace billing
