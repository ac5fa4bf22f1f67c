#pragma once
// A window that runs its report as it opens and shows it in a viewer that fills the window.

#include "platform/report/Report.h"
#include "platform/types/CustomerKey.h"

#include <QDialog>

namespace report {
class ReportViewer;
}

namespace common::reports {

// A window that opens maximised on the report its subclass prepares; the viewer's print
// button prints it through the print dialog. A failure is shown and leaves the viewer empty.
class ReportViewerWindow : public QDialog {
    Q_OBJECT
public:
    ReportViewerWindow(const QString& objectName, const QString& caption, QWidget* parent = nullptr);
    const report::Report& currentReport() const { return report_; }

protected:
    void showEvent(QShowEvent* event) override;
    // Opens the report and gives it its data and parameters; may throw data::DbError or
    // report::ReportError.
    virtual report::Report load() = 0;
    // The customer current when the window opened; the report is of this one.
    const CustomerKey& customer() const { return customer_; }

private:
    void viewerPrint(bool* useDefault);

    report::ReportViewer* crViewer1_;
    report::Report report_;
    const CustomerKey customer_;
    bool loaded_ = false;
};

}  // namespace common::reports
