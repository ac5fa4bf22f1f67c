#pragma once
// The report window family: a small top-level window with the criteria of one report, the
// "Report Destination" choice (Printer, Display, File with Browse), Print and Cancel, and
// the embedded viewer. Print runs the report file with the window's criteria as positional
// parameters and sends it to the printer (with or without the print dialog), to the viewer
// (whose own print button prints the same report) or to a file: a workbook or paginated
// text, named by the user (".xlsx" completed, an overwrite question) or, in the windows
// that export under a fixed name, into the export folder with the date in the name.
//
// A member window derives from ReportWindow, puts its criteria into criteriaArea(), and
// gives its checks, its parameters and, when it computes its rows, the report's data. The
// window opens with the focus in its first criterion (in the chosen destination when it has
// none), and Tab walks the criteria before the destination and the buttons.

#include "platform/report/Report.h"
#include "platform/types/CustomerKey.h"

#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QWidget>
#include <optional>

class QAbstractButton;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QVBoxLayout;

namespace report {
class ReportViewer;
}
namespace controls {
class DateInput;
}

namespace common::reports {

// Messages of the family.
inline const QString kInvalidDatesMessage =
    QStringLiteral("The start or end date provided is invalid.  Please enter a valid start and end date.");
inline const QString kDateOrderMessage =
    QStringLiteral("Start date must be the same or before the end date.  Please enter a valid start and end date.");
inline const QString kNoFileMessage = QStringLiteral("No destination file selected.  Please enter a valid file name.");
inline const QString kFileInUseMessage = QStringLiteral(
    "The destination file is already open in another application!\nPlease close and release the file and try again.");
inline const QString kExportCompleteMessage = QStringLiteral("Export Complete!");
// The stable number shown for a failure of the report engine (a report file that is
// missing or bad, a parameter it refuses, a printer that fails).
constexpr int kReportEngineErrorNumber = 20500;

// "The following error occured while attempting to process the report.  Please correct
// the error and try again.  Error <n>: <description>"
QString processingErrorMessage(int number, const QString& description);
QString exportErrorMessage(int number, const QString& description);

// The workbook name as typed, completed: a name ending in ".xlsx" (any case) is kept, one
// ending in ".xls" becomes ".xlsx", any other gets ".xlsx" appended. The text is not trimmed.
QString completeWorkbookName(const QString& typed);

// The fixed export name of a computed window: the export folder, the window's prefix, the
// date as MMDDYYYY and ".xlsx".
QString fixedExportPath(const QString& folder, const QString& prefix, const QDate& date);

// Prints a report through the workstation's spooler: with the print dialog, whose PDF file
// takes it too, or at once on the default printer, in the print preview when there is none.
// False when nothing was printed. Throws report::ReportError.
bool printReport(const report::Report& report, bool withDialog);
// The print button of a viewer that shows the report: as printReport, but with no default
// printer the print dialog lets the user choose one, since the report is on screen already.
bool printShownReport(const report::Report& report, bool withDialog);

enum class Destination { Printer, Display, File };

enum class ExportFormat {
    Workbook,  // the engine's Excel formats 21, 29 and 30: a .xlsx workbook
    Text,      // paginated text, linesPerPage lines a page
};

struct ReportWindowOptions {
    QString reportFile;           // "OrderStatusReport.rpt"
    QString caption;              // the window's title
    QString label;                // "Order Status": the success message's report label
    QString browseName;           // the name Browse first proposes; default: the report file's as .xlsx
    ExportFormat format = ExportFormat::Workbook;
    int linesPerPage = 55;        // paginated text
    bool browseFollowsFile = false;   // Browse enabled only while File is chosen
    bool closesAfterExport = false;
    bool fileCheckFirst = false;      // the destination-file check before the window's own checks
    bool printerPrompt = true;        // Printer shows the print dialog
    bool viewerPrompt = false;        // the viewer's print button shows the print dialog
    bool displayClearsFile = true;    // choosing Display empties and disables the file box
    bool browseInExportFolder = true; // Browse starts in the export folder
    QString fixedExportPrefix;        // non-empty: File exports to fixedExportPath, no question
    bool okButton = false;            // the run button is "OK" (cmdOK) instead of "Print" (cmdPrint)
};

// Thrown by a member's computation when the user cancels it: the run ends quietly, with
// nothing shown, printed or exported.
struct RunCancelled {};

// A check that failed: its message and the control that gets the focus (may be null).
struct Refusal {
    QString message;
    QWidget* focus = nullptr;
};

// The date-range checks of the family: both dates valid, the start not after the end.
std::optional<Refusal> checkDateRange(controls::DateInput* start, controls::DateInput* end);

class ReportWindow : public QWidget {
    Q_OBJECT
public:
    ReportWindow(const QString& objectName, ReportWindowOptions options, QWidget* parent = nullptr);
    ~ReportWindow() override;

    const ReportWindowOptions& options() const { return options_; }
    Destination destination() const;
    // The report opened by the last Print (null before); the viewer shows it.
    const report::Report& currentReport() const { return report_; }
    report::ReportViewer* viewer() const { return crViewer_; }

    // Print as its button runs it.
    void runReport();

protected:
    // Where the member's criteria go (above the destination frame).
    QVBoxLayout* criteriaArea() const { return criteria_; }
    QWidget* criteriaWidget() const { return criteriaBox_; }
    // The current customer: the window's lists and its report are of this one. It follows
    // each change of the current customer, and the member's lists are filled again.
    const CustomerKey& customer() const { return customer_; }
    // Fills the member's lists of the customer's codes (called by the member when it is
    // made, and again after the current customer changed).
    virtual void fillLists() {}

    // The window's own checks, in its order; the first failure, or nothing. A failure that
    // is not a check (a lookup that fails) may throw; it is shown as a processing error.
    virtual std::optional<Refusal> check() { return std::nullopt; }
    // The report's parameter values, by position from 1.
    virtual QVariantList parameters(Destination destination) = 0;
    // Gives the opened report its data and parameters (default: the parameters above).
    // A failure may throw data::DbError or report::ReportError.
    virtual void prepare(report::Report& report, Destination destination);

    void showEvent(QShowEvent* event) override;

    // Called each time the window becomes the active window (members that reset their
    // criteria then do it here).
    virtual void activated() {}

    bool event(QEvent* event) override;

private:
    void build();
    void chooseDestination(Destination d);
    void browse();
    void refuse(const Refusal& r);
    bool fileCheck();
    void exportFile();
    void showInViewer();
    void viewerPrint(bool* useDefault);
    void followCustomer(const CustomerKey& key);

    ReportWindowOptions options_;
    CustomerKey customer_;
    report::Report report_;
    QString lastBrowseName_;
    bool shown_ = false;
    QVBoxLayout* criteria_ = nullptr;
    QWidget* criteriaBox_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QGroupBox* fraReportDestination_ = nullptr;
    QRadioButton* optPrinter_ = nullptr;
    QRadioButton* optDisplay_ = nullptr;
    QRadioButton* optFile_ = nullptr;
    QLineEdit* txtFilename_ = nullptr;
    QPushButton* cmdBrowse_ = nullptr;
    QPushButton* cmdPrint_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
    report::ReportViewer* crViewer_ = nullptr;
};

}  // namespace common::reports
