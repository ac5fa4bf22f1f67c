#pragma once
// The report viewer: the pages of a report with page navigation, zoom and a print button
// that a caller can hide or take over; and the preview window built on it.

#include "platform/report/Printers.h"
#include "platform/report/Report.h"

#include <QDialog>
#include <QWidget>

class QComboBox;
class QKeyEvent;
class QShowEvent;
class QLabel;
class QScrollArea;
class QToolButton;

namespace report {

class ReportViewer : public QWidget {
    Q_OBJECT
public:
    explicit ReportViewer(QWidget* parent = nullptr);

    // Shows a report (laying it out now); throws ReportError when it cannot be laid out,
    // leaving the viewer empty.
    void setReport(const Report& report);
    void clear();
    const Report& report() const { return report_; }

    int pageCount() const;
    int currentPage() const { return page_ + 1; }
    void showPage(int page);  // 1-based

    void setPrintButtonVisible(bool visible);
    bool isPrintButtonVisible() const;

protected:
    // Escape closes the window the viewer shows in, as it closes a list window; a dialog
    // closes itself on Escape.
    void keyPressEvent(QKeyEvent* event) override;
    // The pages take the focus when nothing shown has it, so the keys reach the viewer.
    void showEvent(QShowEvent* event) override;

signals:
    // The print button was pressed. A handler that sets *useDefault to false has printed
    // itself; otherwise the viewer asks for the printer and prints the report.
    void printButtonClicked(bool* useDefault);

private:
    void render();
    void onPrint();
    void updateControls();

    Report report_;
    int page_ = 0;
    QToolButton* first_;
    QToolButton* previous_;
    QToolButton* next_;
    QToolButton* last_;
    QLabel* pageLabel_;
    QComboBox* zoom_;
    QToolButton* print_;
    QScrollArea* area_;
    QLabel* canvas_;
};

struct PreviewOptions {
    QString title = QStringLiteral("Print Preview");
    bool modal = false;
    bool printButton = true;
    bool maximized = true;
};

// A window holding a viewer (object names "ReportPreview" and "viewer").
class ReportPreview : public QDialog {
    Q_OBJECT
public:
    explicit ReportPreview(QWidget* parent = nullptr);
    ReportViewer* viewer() const { return viewer_; }

private:
    ReportViewer* viewer_;
};

// Shows a report in a preview window: modeless (the window is returned and deletes itself
// when closed) or modal through the modal runner (nullptr is returned after it closed).
// Throws ReportError when the report cannot be laid out; no window is left open then.
ReportPreview* preview(const Report& report, const PreviewOptions& options = {});

// Shows the report in a modal print preview whose Print goes through the print dialog
// (Report::printWithDialog); the window closes once printed. True when printed;
// `printedWith`, when given, then holds the options it was printed with (its pages among
// them). The title defaults to one saying that no printer is set for the report.
bool previewForPrinting(const Report& report, int copies, bool collate, const QString& title = QString(),
                        PrintOptions* printedWith = nullptr);

// Prints on the printer; with a null printer (none chosen and none installed) the report
// opens in the print preview instead. True when printed.
bool printOrPreview(const Report& report, const InstalledPrinter& printer, int copies, bool collate,
                    const QString& previewTitle = QString());

}  // namespace report
