#pragma once
// The usage chart viewer: the weekly, monthly or quarterly usage chart of the product under
// reorder review, as a report in a viewer that fills the window. The reorder review's
// Chart button fills the hand-over values and opens the window by name; the window reads
// them once, when it loads. Registered under kReorderChart (ReorderReview.h).

#include "common/reports/ReportViewerWindow.h"
#include "platform/report/Report.h"
#include "platform/types/CustomerKey.h"

#include <QDate>

namespace stock::movements {

struct ReorderHandOver;

// The chart report of the hand-over values, opened from the report folder, with its
// parameters set by position (the product; weekly the week number, else the span's first
// and last day as text) and its two data sets given: the customer's usage rows of the
// product, earliest period first, and the product with its span. `today` is the day of the
// weekly chart; the monthly and quarterly charts end on the hand-over's last day. Throws
// report::ReportError for a period that is none of the three, a missing or bad report
// file, or a parameter it refuses; data::DbError when the rows cannot be read.
report::Report openUsageChart(const ReorderHandOver& handOver, const CustomerKey& key, const QDate& today);

class ReOrderReports : public common::reports::ReportViewerWindow {
    Q_OBJECT
public:
    explicit ReOrderReports(QWidget* parent = nullptr);

protected:
    report::Report load() override;
};

}  // namespace stock::movements
