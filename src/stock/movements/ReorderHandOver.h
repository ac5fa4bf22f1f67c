#pragma once
// Hand-over values of the reorder review to the windows it opens: the product whose reorder
// history is shown, and the period, product and span of the usage chart. Cleared by
// Session::reset.

#include <QString>

namespace stock::movements {

struct ReorderHandOver {
    QString ReorderHistoryProductId;
    QString UsageReportPeriod;     // "WEEKLY", "MONTHLY" or "QUARTERLY"
    QString UsageReportProductId;
    QString UsageReportFrom;       // weekly: a week number; else M/D/YYYY a year or two back
    QString UsageReportTo;         // monthly and quarterly: today as MM/DD/YYYY
};

ReorderHandOver& reorderHandOver();

}  // namespace stock::movements
