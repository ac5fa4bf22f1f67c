#pragma once
// The order's bill-of-materials and certificate print window (`QVBOMReport`, "BOM/CoC
// Printing") and the two windows it opens: the call-out sheet viewer (`QvBOMReportView`,
// "View BOM") and the certificate viewer (`QVCOCReportView`, "PrintCFC"). The viewers do
// their job when they are made; only a call-out sheet to view leaves a window open.

#include <QDialog>
#include <functional>

class QPushButton;
namespace controls {
class DataControl;
class DataGrid;
}  // namespace controls
namespace report {
class ReportViewer;
}

namespace orders::documents {

class QVBOMReport : public QDialog {
    Q_OBJECT
public:
    explicit QVBOMReport(QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;

private:
    enum class Check { None, Line, LineWithBom };
    // Checks, sets the context, opens the viewer modally with the button disabled.
    void openViewer(QPushButton* button, Check check, const QString& viewer, const std::function<void()>& setContext);
    void setLineContext();
    void setAllLinesContext();

    controls::DataControl* datOrderDetail_;
    controls::DataGrid* tgOrderDetail_;
};

// "View BOM": prints the call-out sheets of the context's line or order, or shows the line's
// own sheet. printedOnLoad() tells the opener that nothing is left to show.
class QvBOMReportView : public QDialog {
    Q_OBJECT
public:
    explicit QvBOMReportView(QWidget* parent = nullptr);
    bool printedOnLoad() const { return printedOnLoad_; }
    report::ReportViewer* viewer() const { return CRViewer1_; }

private:
    report::ReportViewer* CRViewer1_;
    bool printedOnLoad_ = false;
};

// "PrintCFC": prints the certificates of the context's line or order.
class QVCOCReportView : public QDialog {
    Q_OBJECT
public:
    explicit QVCOCReportView(QWidget* parent = nullptr);
};

}  // namespace orders::documents
