#pragma once
// The order origin report: the current customer's orders of one type placed within a
// period, counted by originator, shown, printed, or exported as a paginated text file to
// attach to an e-mail.

#include "platform/report/Report.h"
#include "platform/types/CustomerKey.h"

#include <QWidget>

class QGroupBox;
class QPushButton;
class QRadioButton;
namespace controls {
class DateInput;
}
namespace report {
class ReportViewer;
}

namespace reports::orders {

class CodeList;

// The counts by originator: orders of the type dated from the first to the last day of
// the period, both whole days; an order without an originator counts under the blank code.
report::DataTable originCounts(const CustomerKey& key, const QString& orderType, const QDate& start, const QDate& end);

// Where the text export goes: OrderOrigin.txt in the user's own settings folder.
QString orderOriginExportPath();

class OrderOrigReport : public QWidget {
    Q_OBJECT
public:
    explicit OrderOrigReport(QWidget* parent = nullptr);
    void cmdOK_Click();
    const report::Report& currentReport() const { return report_; }

private:
    void enableButtons();
    void exportForMail();
    void followCustomer(const CustomerKey& key);

    controls::DateInput* txtSdte_;
    controls::DateInput* txtEdte_;
    CodeList* lstOrderTypes_;
    QGroupBox* fraOrderType_;
    QGroupBox* fraReportDestination_;
    QRadioButton* optPrinter_;
    QRadioButton* optDisplay_;
    QRadioButton* optEmail_;
    QPushButton* cmdOK_;
    QPushButton* cmdCancel_;
    QWidget* criteria_;
    report::ReportViewer* CRViewer1_;
    report::Report report_;
    // The current customer: the list of order types and the report are of this one.
    CustomerKey customer_;
};

}  // namespace reports::orders
