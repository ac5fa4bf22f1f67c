#pragma once
// `POReportView` ("PO Report"): the printout of one purchase order ("PO.rpt"), shown
// maximised in the report viewer or, with `POPrint`, printed on the default printer without
// a dialog, after which the window closes by itself (with no printer it stays shown as a
// print preview).

#include "platform/report/Report.h"

#include <QDialog>

namespace report {
class ReportViewer;
}

namespace purchasing {

class POReportView : public QDialog {
    Q_OBJECT
public:
    explicit POReportView(QWidget* parent = nullptr);

    // Set by the caller before the window is shown.
    qint32 PurchaseId = 0;
    bool POPrint = false;

    // The printout of a purchase order, ready to view, print or export.
    static report::Report purchaseOrderReport(qint32 purchaseId);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void ShowPOReport();

    report::ReportViewer* CRViewer1_;
    report::Report report_;
};

}  // namespace purchasing
