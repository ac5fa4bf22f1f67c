#pragma once
// The on-time performance figures of the current customer's orders, per order type: the
// summary (orders due in the period, shipped, shipped by their due and requested due date,
// average turnaround in working days), the open-late list and the closed-late list. They
// are built without widgets and held under their names for the viewers.

#include "platform/report/ReportData.h"
#include "platform/types/CustomerKey.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <vector>

namespace reports::orders {

// The working days between two dates: the whole days from `from` to `to`, less the
// non-working dates of table Calendar from `from` to `to`, both included (none when `to`
// lies before `from`, so the result is negative then). The calendar is read once, when
// the object is made, and serves a whole run.
class WorkingDays {
public:
    static WorkingDays load();
    explicit WorkingDays(std::vector<QDate> holidays);
    int elapsed(const QDate& from, const QDate& to) const;
    int elapsed(const QDateTime& from, const QDateTime& to) const { return elapsed(from.date(), to.date()); }

private:
    std::vector<QDate> holidays_;  // sorted
};

// `ElapsedWorkingDays` for a single pair of dates (reads the calendar).
int ElapsedWorkingDays(const QDate& from, const QDate& to);

struct PerformanceCriteria {
    CustomerKey key;
    QStringList orderTypes;  // the codes, in the order they were selected
    QDate start;
    QDate end;
};

// Builds the three result sets. Orders that were rejected ("REJ") or cancelled ("CANC")
// count nowhere. A period covers both whole days; an order is on time when it shipped on
// or before its due (or requested due) date, compared as dates.
report::DataTable buildOnTimeSummary(const PerformanceCriteria& c, const WorkingDays& days);
report::DataTable BuildOpenLateList(const PerformanceCriteria& c, const WorkingDays& days);
report::DataTable BuildClosedLateList(const PerformanceCriteria& c, const WorkingDays& days);

// The result sets of the last run, held for the viewers until the next run replaces them.
struct PerformanceResults {
    report::DataTable PerfOnTimeRs;
    report::DataTable PerfLateRs;
    report::DataTable PerfClosedLateRs;
};
PerformanceResults& performanceResults();

// "66.67%": a share of a whole as a percentage with two places; "0.00%" of nothing.
QString percentText(int part, int whole);

}  // namespace reports::orders
