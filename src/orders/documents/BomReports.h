#pragma once
// The catalogue's bill-of-materials listings: `BOMReport` ("Customer BOM Printing") prints
// the listing of each selected product of the current customer on the bill-of-materials
// printer; `BOMReportView` prints or shows one listing ("BOM Listing"), or shows the
// current customer's products without a bill of materials ("Products Without a BOM").

#include "common/Session.h"

#include <QDialog>
#include <QWidget>
#include <QMdiSubWindow>
#include <QPointer>

namespace controls {
class DataControl;
class DataGrid;
}  // namespace controls
namespace report {
class Report;
class ReportViewer;
}  // namespace report

namespace orders::documents {

// The listing of the product in Session::bomReport(), of the customer it names.
report::Report bomListing();

class BOMReport : public QWidget, public CustomerRows {
    Q_OBJECT
public:
    explicit BOMReport(QWidget* parent = nullptr);
    void requeryCustomerRows() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Form_Activate();
    void TData1_WillOpenData();
    void cmdPrintReport_Click();

    controls::DataControl* TData1_;
    controls::DataGrid* TDBGrid1_;
    QPointer<QMdiSubWindow> frame_;
    CustomerKey listCustomer_;  // the customer whose products the list holds
};

class BOMReportView : public QDialog {
    Q_OBJECT
public:
    explicit BOMReportView(QWidget* parent = nullptr);
    // True when the listing printed while the window was made: nothing is left to show.
    bool printedOnLoad() const { return printedOnLoad_; }
    report::ReportViewer* viewer() const { return CRViewer1_; }

private:
    report::ReportViewer* CRViewer1_;
    bool printedOnLoad_ = false;
};

}  // namespace orders::documents
