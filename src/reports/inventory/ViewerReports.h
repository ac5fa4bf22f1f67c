#pragma once
// The report windows that run their report as they open and show it in a viewer that
// fills the window: the current customer's obsolete products with their on-hand
// quantities, and the product price list.

#include "platform/data/Recordset.h"
#include "platform/report/Report.h"
#include "platform/types/CustomerKey.h"

#include <QDialog>

namespace report {
class ReportViewer;
}

namespace reports::inventory {

// The customer's obsolete products (ProductIdentifier, RevisionNumber, Description, OnHand)
// by product and revision; OnHand is empty for a product without an on-hand row.
data::Recordset obsoleteRows(const CustomerKey& key);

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

class ObsoleteReport : public ReportViewerWindow {
    Q_OBJECT
public:
    explicit ObsoleteReport(QWidget* parent = nullptr);

protected:
    report::Report load() override;
};

class ProductPricesReport : public ReportViewerWindow {
    Q_OBJECT
public:
    explicit ProductPricesReport(QWidget* parent = nullptr);

protected:
    report::Report load() override;
};

}  // namespace reports::inventory
