#include "common/reports/ReportWindow.h"

#include "common/ExportFolder.h"
#include "common/Session.h"
#include "platform/controls/BoundInputs.h"
#include "platform/data/DbError.h"
#include "platform/report/Printers.h"
#include "platform/report/ReportExport.h"
#include "platform/report/ReportViewer.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/WindowManners.h"

#include <QDate>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace common::reports {

QString processingErrorMessage(int number, const QString& description) {
    return QStringLiteral("The following error occured while attempting to process the report.  "
                          "Please correct the error and try again.  Error %1: %2")
        .arg(number)
        .arg(description);
}

QString exportErrorMessage(int number, const QString& description) {
    return QStringLiteral("The following error occured while attempting to export the file.  "
                          "Please correct the error and try again.  Error %1: %2")
        .arg(number)
        .arg(description);
}

QString completeWorkbookName(const QString& typed) {
    if (typed.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive)) return typed;
    if (typed.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive)) return typed.left(typed.size() - 4) + QStringLiteral(".xlsx");
    return typed + QStringLiteral(".xlsx");
}

QString fixedExportPath(const QString& folder, const QString& prefix, const QDate& date) {
    QString name = prefix;
    while (name.startsWith(QLatin1Char('\\')) || name.startsWith(QLatin1Char('/'))) name.remove(0, 1);
    name += date.toString(QStringLiteral("MMddyyyy")) + QStringLiteral(".xlsx");
    return folder.isEmpty() ? name : QDir(folder).filePath(name);
}

bool printReport(const report::Report& report, bool withDialog) {
    report.document();  // a report that cannot be laid out fails before anything is asked
    if (withDialog) return report::printThroughDialog(report, report.copies(), true);
    return report::printOrPreview(report, report::PrintSpooler::instance().defaultPrinter(), report.copies(), true);
}

bool printShownReport(const report::Report& report, bool withDialog) {
    return printReport(report, withDialog || report::PrintSpooler::instance().defaultPrinter().isNull());
}

ReportWindow::ReportWindow(const QString& objectName, ReportWindowOptions options, QWidget* parent)
    : QWidget(parent, Qt::Window), options_(std::move(options)), customer_(Session::instance().currentCustomer()) {
    setObjectName(objectName);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(options_.caption);
    if (options_.browseName.isEmpty())
        options_.browseName = QFileInfo(options_.reportFile).completeBaseName() + QStringLiteral(".xlsx");
    lastBrowseName_ = options_.browseName;
    build();
    connect(&Session::instance(), &Session::currentCustomerChanged, this, &ReportWindow::followCustomer);
}

void ReportWindow::followCustomer(const CustomerKey& key) {
    customer_ = key;
    try {
        fillLists();
    } catch (const data::DbError& e) {
        ui::msg(processingErrorMessage(e.number(), e.description()));
    }
}

ReportWindow::~ReportWindow() = default;

void ReportWindow::build() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    pages_ = new QStackedWidget(this);
    pages_->setObjectName(QStringLiteral("pages"));
    outer->addWidget(pages_);

    auto* form = new QWidget(pages_);
    auto* layout = new QVBoxLayout(form);
    criteriaBox_ = new QWidget(form);
    criteriaBox_->setObjectName(QStringLiteral("criteria"));
    criteria_ = new QVBoxLayout(criteriaBox_);
    criteria_->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(criteriaBox_);

    fraReportDestination_ = new QGroupBox(QStringLiteral("Report Destination"), form);
    fraReportDestination_->setObjectName(QStringLiteral("fraReportDestination"));
    auto* dest = new QVBoxLayout(fraReportDestination_);
    auto* options = new QHBoxLayout;
    optPrinter_ = new QRadioButton(QStringLiteral("Printer"), fraReportDestination_);
    optPrinter_->setObjectName(QStringLiteral("optPrinter"));
    optDisplay_ = new QRadioButton(QStringLiteral("Display"), fraReportDestination_);
    optDisplay_->setObjectName(QStringLiteral("optDisplay"));
    optFile_ = new QRadioButton(QStringLiteral("File"), fraReportDestination_);
    optFile_->setObjectName(QStringLiteral("optFile"));
    options->addWidget(optPrinter_);
    options->addWidget(optDisplay_);
    options->addWidget(optFile_);
    options->addStretch();
    dest->addLayout(options);
    auto* fileRow = new QHBoxLayout;
    txtFilename_ = new QLineEdit(fraReportDestination_);
    txtFilename_->setObjectName(QStringLiteral("txtFilename"));
    txtFilename_->setMinimumWidth(260);
    cmdBrowse_ = new QPushButton(QStringLiteral("..."), fraReportDestination_);
    cmdBrowse_->setObjectName(QStringLiteral("cmdBrowse"));
    cmdBrowse_->setToolTip(QStringLiteral("Browse"));
    fileRow->addWidget(txtFilename_, 1);
    fileRow->addWidget(cmdBrowse_);
    dest->addLayout(fileRow);
    layout->addWidget(fraReportDestination_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdPrint_ = new QPushButton(options_.okButton ? QStringLiteral("OK") : QStringLiteral("Print"), form);
    cmdPrint_->setObjectName(options_.okButton ? QStringLiteral("cmdOK") : QStringLiteral("cmdPrint"));
    cmdCancel_ = new QPushButton(QStringLiteral("Cancel"), form);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addWidget(cmdPrint_);
    buttons->addWidget(cmdCancel_);
    layout->addLayout(buttons);
    layout->addStretch();
    pages_->addWidget(form);

    crViewer_ = new report::ReportViewer(pages_);
    crViewer_->setObjectName(QStringLiteral("crViewer"));
    pages_->addWidget(crViewer_);
    crViewer_->hide();

    optDisplay_->setChecked(true);
    txtFilename_->setEnabled(false);
    cmdBrowse_->setEnabled(!options_.browseFollowsFile);

    connect(optPrinter_, &QRadioButton::clicked, this, [this] { chooseDestination(Destination::Printer); });
    connect(optDisplay_, &QRadioButton::clicked, this, [this] { chooseDestination(Destination::Display); });
    connect(optFile_, &QRadioButton::clicked, this, [this] { chooseDestination(Destination::File); });
    connect(cmdBrowse_, &QPushButton::clicked, this, &ReportWindow::browse);
    connect(cmdPrint_, &QPushButton::clicked, this, &ReportWindow::runReport);
    connect(cmdCancel_, &QPushButton::clicked, this, [this] {
        ui::BusyCursor busy;
        close();
    });
    connect(crViewer_, &report::ReportViewer::printButtonClicked, this, &ReportWindow::viewerPrint);
    ui::escapeClicks(this, cmdCancel_);
    ui::setDefaultButton(this, cmdPrint_);
}

Destination ReportWindow::destination() const {
    if (optPrinter_->isChecked()) return Destination::Printer;
    if (optFile_->isChecked()) return Destination::File;
    return Destination::Display;
}

void ReportWindow::chooseDestination(Destination d) {
    if (d == Destination::File) {
        txtFilename_->setEnabled(true);
        if (options_.browseFollowsFile) cmdBrowse_->setEnabled(true);
        return;
    }
    if (d == Destination::Display && !options_.displayClearsFile) return;
    txtFilename_->clear();
    txtFilename_->setEnabled(false);
    if (options_.browseFollowsFile) cmdBrowse_->setEnabled(false);
}

void ReportWindow::browse() {
    const QString folder = options_.browseInExportFolder ? exportFolder().value_or(QString()) : QString();
    const QString start = folder.isEmpty() || QFileInfo(lastBrowseName_).isAbsolute()
                              ? lastBrowseName_
                              : QDir(folder).filePath(lastBrowseName_);
    const auto chosen = ui::Prompter::instance().chooseSaveFile(start, QStringLiteral("*.xlsx"),
                                                                QStringLiteral("Select Excel Output File"));
    if (chosen && !chosen->isEmpty()) lastBrowseName_ = *chosen;
    txtFilename_->setText(lastBrowseName_);
}

void ReportWindow::refuse(const Refusal& r) {
    ui::NormalCursor normal;
    ui::msg(r.message);
    if (r.focus) r.focus->setFocus();
}

bool ReportWindow::fileCheck() {
    if (destination() != Destination::File || !options_.fixedExportPrefix.isEmpty()) return true;
    if (!txtFilename_->text().trimmed().isEmpty()) return true;
    refuse({kNoFileMessage, txtFilename_});
    return false;
}

void ReportWindow::prepare(report::Report& report, Destination destination) {
    report.setParameters(parameters(destination));
}

void ReportWindow::runReport() {
    ui::BusyCursor busy;
    const Destination dest = destination();
    try {
        if (options_.fileCheckFirst && !fileCheck()) return;
        if (const auto r = check()) {
            refuse(*r);
            return;
        }
        if (!options_.fileCheckFirst && !fileCheck()) return;
        report_ = report::Report::open(options_.reportFile);
        prepare(report_, dest);
        switch (dest) {
        case Destination::Printer:
            if (!printReport(report_, options_.printerPrompt)) return;
            busy.release();
            close();
            return;
        case Destination::Display:
            showInViewer();
            return;
        case Destination::File: break;
        }
    } catch (const RunCancelled&) {
        report_ = report::Report();
        return;
    } catch (const data::DbError& e) {
        busy.release();
        ui::msg(processingErrorMessage(e.number(), e.description()));
        return;
    } catch (const report::ReportError& e) {
        busy.release();
        ui::msg(processingErrorMessage(kReportEngineErrorNumber, e.message()));
        return;
    }
    busy.release();
    exportFile();
}

void ReportWindow::exportFile() {
    const bool fixed = !options_.fixedExportPrefix.isEmpty();
    // Every export lands under the export folder, a typed relative name too.
    std::optional<QString> target;
    if (!fixed)
        target =
            exportFilePath(options_.format == ExportFormat::Workbook ? completeWorkbookName(txtFilename_->text()) : txtFilename_->text());
    else if (const auto folder = exportFolderOrRefuse())
        target = fixedExportPath(*folder, options_.fixedExportPrefix, QDate::currentDate());
    if (!target) return;
    const QString path = *target;
    if (!fixed && QFileInfo::exists(path) &&
        !ui::ask(QStringLiteral("The file '%1' already exists.  Do you want to overwrite the existing file?").arg(path)))
        return;
    try {
        ui::BusyCursor busy;
        if (options_.format == ExportFormat::Text) report::exportText(report_, path, options_.linesPerPage);
        else report_.exportWorkbook(path);
    } catch (const report::FileInUseError&) {
        ui::msg(kFileInUseMessage);
        return;
    } catch (const data::DbError& e) {
        ui::msg(exportErrorMessage(e.number(), e.description()));
        return;
    } catch (const report::ReportError& e) {
        ui::msg(exportErrorMessage(kReportEngineErrorNumber, e.message()));
        return;
    }
    if (fixed) ui::msg(kExportCompleteMessage + QStringLiteral("\nFile Saved As:\n") + QDir::toNativeSeparators(path));
    else ui::msg(options_.label + QStringLiteral(" report successfully exported to file '") + path + QLatin1Char('\''));
    if (options_.closesAfterExport || fixed) close();
}

void ReportWindow::showInViewer() {
    crViewer_->setReport(report_);  // lays the report out; a failure leaves the criteria shown
    pages_->setCurrentWidget(crViewer_);
    crViewer_->show();
    showMaximized();
}

void ReportWindow::viewerPrint(bool* useDefault) {
    *useDefault = false;
    try {
        printShownReport(report_, options_.viewerPrompt);
    } catch (const report::ReportError& e) {
        ui::msg(processingErrorMessage(kReportEngineErrorNumber, e.message()));
    } catch (const data::DbError& e) {
        ui::msg(processingErrorMessage(e.number(), e.description()));
    }
}

void ReportWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!shown_) {
        shown_ = true;
        // The member's criteria, made after the destination and the buttons, come first.
        ui::tabFirst(this, criteriaBox_);
        ui::tabToChosenOptions(this);
        ui::fitTitle(this);
        activated();  // the window is active once it is first shown
        // The first criterion, or the chosen destination of a window with none.
        QWidget* first = ui::firstTabStop(this, criteriaBox_);
        ui::focusOnOpen(this, first ? first : ui::firstTabStop(this, fraReportDestination_));
    }
}

bool ReportWindow::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) activated();
    return QWidget::event(event);
}

std::optional<Refusal> checkDateRange(controls::DateInput* start, controls::DateInput* end) {
    const QVariant s = start->value(), e = end->value();
    if (s.isNull() || e.isNull()) return Refusal{kInvalidDatesMessage, nullptr};
    if (s.toDate() > e.toDate()) return Refusal{kDateOrderMessage, nullptr};
    return std::nullopt;
}

}  // namespace common::reports
