#pragma once
// The on-time performance report: the criteria window (order types, the report to run,
// the period of due dates) and the three viewers of its result sets.

#include "platform/report/Report.h"
#include "platform/types/CustomerKey.h"

#include <QDialog>

class QComboBox;
class QPushButton;
namespace controls {
class DateInput;
}
namespace report {
class ReportViewer;
}

namespace reports::orders {

class CodeList;

class PerformanceReport : public QDialog {
    Q_OBJECT
public:
    explicit PerformanceReport(QWidget* parent = nullptr);
    // The period as the viewers read it while this window is open.
    QDate startDate() const;
    QDate endDate() const;
    // The run behind "Show Report".
    void cmdShowReport_Click();

private:
    CodeList* txtOrderType_;
    QComboBox* cboReport_;
    controls::DateInput* txtStartDte_;
    controls::DateInput* txtEndDte_;
    QPushButton* cmdShowReport_;
    QPushButton* cmd_;
};

// One viewer of the performance report: its report file, the result set it shows, and the
// positions of its parameters (0: not used).
struct PerformanceView {
    const char* name;
    const char* source;
    const char* caption;
    const char* reportFile;
    int startParam, endParam, nameParam;
};

class PerformanceViewer : public QDialog {
    Q_OBJECT
public:
    PerformanceViewer(const PerformanceView& view, const report::DataTable& rows, const QDate& start, const QDate& end,
                      QWidget* parent = nullptr);
    report::ReportViewer* viewer() const { return CRViewer1_; }
    const report::Report& currentReport() const { return report_; }
    bool loaded() const { return !report_.isNull(); }

private:
    PerformanceView view_;
    report::Report report_;
    report::ReportViewer* CRViewer1_;
};

// The customer's name from Customer Identification, trimmed (empty when there is no row).
QString customerName(const CustomerKey& key);

}  // namespace reports::orders
