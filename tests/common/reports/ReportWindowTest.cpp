// The report window family as a user meets it: the destination choice, Browse, the checks,
// the printer (with and without the print dialog), the viewer and its print button, the
// workbook and paginated-text exports with their questions and messages, and a target
// file that another program holds open.

#include "common/ExportFolder.h"
#include "common/Session.h"
#include "common/reports/ReportWindow.h"
#include "platform/report/ReportViewer.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/ModalRunner.h"
#include "support/Drive.h"
#include "support/Readers.h"
#include "support/ReportSpooler.h"
#include "support/ScriptedPrompter.h"
#include "support/WindowRef.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

using namespace testsupport;
using common::reports::Destination;

namespace {

const char* kSampleReport = R"({
  "title": "Sample Report",
  "parameters": [ { "name": "Customer" }, { "name": "ToFile", "type": "bool" } ],
  "data": [ { "name": "rows" } ],
  "body": [
    { "text": "Sample for {Customer}" },
    { "table": "rows", "columns": [ { "field": "Item", "caption": "Item" },
                                    { "field": "Qty", "caption": "Qty", "align": "right", "total": "sum" } ],
      "totalCaption": "Total" }
  ]
})";

class SampleWindow : public common::reports::ReportWindow {
public:
    SampleWindow(common::reports::ReportWindowOptions o, int rows) : ReportWindow(QStringLiteral("SampleReport"), std::move(o)), rows_(rows) {
        customer_ = new QLineEdit(this);
        customer_->setObjectName(QStringLiteral("txtCustomer"));
        criteriaArea()->addWidget(customer_);
    }
    QList<Destination> prepared;

protected:
    std::optional<common::reports::Refusal> check() override {
        if (customer_->text().trimmed().isEmpty()) return common::reports::Refusal{QStringLiteral("Customer is Required!"), customer_};
        return std::nullopt;
    }
    QVariantList parameters(Destination d) override { return {customer_->text(), d == Destination::File}; }
    void prepare(report::Report& r, Destination d) override {
        ReportWindow::prepare(r, d);
        report::DataTable t;
        t.names = {QStringLiteral("Item"), QStringLiteral("Qty")};
        t.types = {data::ColType::Text, data::ColType::Int32};
        for (int i = 1; i <= rows_; ++i) t.rows.push_back({QStringLiteral("Item %1").arg(i), i});
        r.setDataSource(QStringLiteral("rows"), t);
        prepared << d;
    }

private:
    QLineEdit* customer_;
    int rows_;
};

class ReportWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        prompter().reset();
        QFile f(QDir(dir_.path()).filePath(QStringLiteral("Sample.json")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kSampleReport);
        f.close();
        QDir(dir_.path()).mkdir(QStringLiteral("out"));
        report::setReportDirectory(dir_.path());
        Session::instance().settings().XlsExportDir = out();
    }
    void TearDown() override {
        delete window_.data();
        report::setReportDirectory(QString());
        Session::instance().settings().XlsExportDir.clear();
        prompter().reset();
    }
    QString out(const QString& name = QString()) const {
        const QString folder = QDir(dir_.path()).filePath(QStringLiteral("out"));
        return name.isEmpty() ? folder : QDir(folder).filePath(name);
    }
    WindowRef<SampleWindow> open(common::reports::ReportWindowOptions o = {}, int rows = 3) {
        if (o.reportFile.isEmpty()) o.reportFile = QStringLiteral("Sample.rpt");
        o.caption = QStringLiteral("Sample");
        o.label = QStringLiteral("Sample");
        window_ = new SampleWindow(o, rows);
        window_->show();
        window_->activateWindow();
        settle();
        typeInto(window_, QStringLiteral("txtCustomer"), QStringLiteral("ACME"));
        return window_;
    }
    QLineEdit* fileBox() { return child<QLineEdit>(window_, QStringLiteral("txtFilename")); }
    void chooseFile(const QString& name) {
        click(window_, QStringLiteral("optFile"));
        typeInto(window_, QStringLiteral("txtFilename"), name);
    }

    QTemporaryDir dir_;
    WindowRef<SampleWindow> window_;
    SpoolerScope spool_;
};

TEST_F(ReportWindowTest, DestinationChoiceGovernsTheFileBoxAndBrowse) {
    for (const bool follows : {false, true}) {
        common::reports::ReportWindowOptions o;
        o.browseFollowsFile = follows;
        open(o);
        EXPECT_TRUE(child<QRadioButton>(window_, QStringLiteral("optDisplay"))->isChecked());
        EXPECT_FALSE(fileBox()->isEnabled());
        EXPECT_EQ(child<QWidget>(window_, QStringLiteral("cmdBrowse"))->isEnabled(), !follows);
        chooseFile(QStringLiteral("typed"));
        EXPECT_TRUE(child<QWidget>(window_, QStringLiteral("cmdBrowse"))->isEnabled());
        click(window_, QStringLiteral("optPrinter"));
        EXPECT_TRUE(fileBox()->text().isEmpty());
        EXPECT_FALSE(fileBox()->isEnabled());
        EXPECT_EQ(child<QWidget>(window_, QStringLiteral("cmdBrowse"))->isEnabled(), !follows);
        click(window_, QStringLiteral("optFile"));
        EXPECT_TRUE(fileBox()->text().isEmpty()) << "choosing File again brings no name back";
        delete window_.data();
    }
}

TEST_F(ReportWindowTest, BrowseProposesTheReportNameAndKeepsTheLastChoice) {
    open();
    click(window_, QStringLiteral("optFile"));
    prompter().answerCancel();
    click(window_, QStringLiteral("cmdBrowse"));
    EXPECT_EQ(fileBox()->text(), QStringLiteral("Sample.xlsx")) << "a cancelled first Browse gives the proposed name";
    EXPECT_EQ(prompter().shown().last().text, out(QStringLiteral("Sample.xlsx"))) << "the dialog starts in the export folder";
    EXPECT_EQ(prompter().shown().last().title, QStringLiteral("Select Excel Output File"));
    prompter().answerText(out(QStringLiteral("Chosen.xlsx")));
    click(window_, QStringLiteral("cmdBrowse"));
    EXPECT_EQ(fileBox()->text(), out(QStringLiteral("Chosen.xlsx")));
    prompter().answerCancel();
    click(window_, QStringLiteral("cmdBrowse"));
    EXPECT_EQ(fileBox()->text(), out(QStringLiteral("Chosen.xlsx")));
}

TEST_F(ReportWindowTest, WorkbookNamesAreCompleted) {
    const struct {
        const char* typed;
        const char* written;
    } cases[] = {{"plain", "plain.xlsx"}, {"upper.XLS", "upper.xlsx"}, {"mixed.XlS", "mixed.xlsx"},
                 {"kept.xlsx", "kept.xlsx"}, {"Kept.XLSX", "Kept.XLSX"}, {"dotted.v2", "dotted.v2.xlsx"}};
    for (const auto& c : cases) {
        EXPECT_EQ(common::reports::completeWorkbookName(QString::fromLatin1(c.typed)), QString::fromLatin1(c.written)) << c.typed;
    }
    EXPECT_EQ(common::reports::completeWorkbookName(QStringLiteral("blanks  ")), QStringLiteral("blanks  .xlsx")) << "not trimmed";
}

TEST_F(ReportWindowTest, ChecksRefuseWithTheirMessageAndFocus) {
    // The window's own check first, then the destination file.
    open();
    typeInto(window_, QStringLiteral("txtCustomer"), QString());
    chooseFile(QStringLiteral("   "));
    click(window_, QStringLiteral("cmdPrint"));
    EXPECT_EQ(prompter().messages(), QStringList{QStringLiteral("Customer is Required!")});
    EXPECT_EQ(QApplication::focusWidget(), child<QWidget>(window_, QStringLiteral("txtCustomer")));
    typeInto(window_, QStringLiteral("txtCustomer"), QStringLiteral("ACME"));
    prompter().reset();
    click(window_, QStringLiteral("cmdPrint"));
    EXPECT_EQ(prompter().messages(), QStringList{common::reports::kNoFileMessage});
    EXPECT_EQ(QApplication::focusWidget(), fileBox());
    EXPECT_TRUE(window_->prepared.isEmpty()) << "no report was run";
    EXPECT_TRUE(QDir(out()).isEmpty());
    EXPECT_TRUE(QDir(QDir::currentPath()).entryList({QStringLiteral(".xlsx"), QStringLiteral(".XLS")}, QDir::Files | QDir::Hidden).isEmpty());

    // Where the file check comes first, it wins over the window's own checks.
    delete window_.data();
    common::reports::ReportWindowOptions o;
    o.fileCheckFirst = true;
    open(o);
    typeInto(window_, QStringLiteral("txtCustomer"), QString());
    chooseFile(QString());
    prompter().reset();
    click(window_, QStringLiteral("cmdPrint"));
    EXPECT_EQ(prompter().messages(), QStringList{common::reports::kNoFileMessage});
}

TEST_F(ReportWindowTest, ExportWritesTheWorkbookAndAsksBeforeOverwriting) {
    open();
    chooseFile(out(QStringLiteral("Sample")));
    click(window_, QStringLiteral("cmdPrint"));
    const QString path = out(QStringLiteral("Sample.xlsx"));
    EXPECT_EQ(prompter().messages(), QStringList{QStringLiteral("Sample report successfully exported to file '%1'").arg(path)});
    const QString sheet = QString::fromUtf8(QJsonDocument(readWorkbook(path)).toJson());
    EXPECT_TRUE(sheet.contains(QStringLiteral("Item 3"))) << sheet.toStdString();
    EXPECT_EQ(window_->prepared, QList<Destination>{Destination::File});
    ASSERT_TRUE(window_) << "the window stays open after an export";

    // An existing file: No writes nothing and says nothing more.
    QFile::remove(path);
    QFile stale(path);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("stale");
    stale.close();
    prompter().reset();
    prompter().answerNo();
    click(window_, QStringLiteral("cmdPrint"));
    EXPECT_EQ(prompter().questions(),
              QStringList{QStringLiteral("The file '%1' already exists.  Do you want to overwrite the existing file?").arg(path)});
    EXPECT_TRUE(prompter().messages().isEmpty());
    QFile check(path);
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), QByteArray("stale"));
    EXPECT_FALSE(ui::isBusy());

    prompter().answerYes();
    click(window_, QStringLiteral("cmdPrint"));
    EXPECT_TRUE(readWorkbook(path).contains(QStringLiteral("sheets")));
}

TEST_F(ReportWindowTest, AFileHeldOpenIsReportedAsInUse) {
    for (const bool lockFile : {false, true}) {
        common::reports::ReportWindowOptions o;
        o.closesAfterExport = true;
        open(o);
        const QString path = out(QStringLiteral("Held.xlsx"));
        QFile held(path);
        ASSERT_TRUE(held.open(QIODevice::WriteOnly));
        held.write("in use");
        held.flush();
        const QString lock = out(QStringLiteral(".~lock.Held.xlsx#"));
        if (lockFile) {
            QFile l(lock);
            ASSERT_TRUE(l.open(QIODevice::WriteOnly));
        } else {
            ASSERT_EQ(::flock(held.handle(), LOCK_EX), 0);
        }
        chooseFile(path);
        prompter().reset();
        prompter().answerYes();
        click(window_, QStringLiteral("cmdPrint"));
        EXPECT_EQ(prompter().messages(), QStringList{common::reports::kFileInUseMessage});
        EXPECT_TRUE(window_ && window_->isVisible()) << "the window stays open, also where it closes after an export";
        held.close();
        QFile::remove(lock);
        QFile::remove(path);
        prompter().reset();
        click(window_, QStringLiteral("cmdPrint"));
        EXPECT_EQ(prompter().messages().size(), 1);
        EXPECT_TRUE(prompter().lastMessage().contains(QStringLiteral("successfully exported")));
        EXPECT_TRUE(!window_ || !window_->isVisible()) << "a successful export closes this window";
    }
}

TEST_F(ReportWindowTest, TextExportHasPagesOfFixedLength) {
    common::reports::ReportWindowOptions o;
    o.format = common::reports::ExportFormat::Text;
    open(o, 150);
    const QString path = out(QStringLiteral("Sample.txt"));
    chooseFile(path);
    click(window_, QStringLiteral("cmdPrint"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    const QStringList pages = text.split(QLatin1Char('\f'));
    ASSERT_GE(pages.size(), 3);
    for (const QString& page : pages) EXPECT_EQ(page.count(QLatin1Char('\n')), 55);
    EXPECT_TRUE(pages.first().contains(QStringLiteral("Sample for ACME")));
    EXPECT_EQ(text.count(QRegularExpression(QStringLiteral("Item \\d+ +\\d+"))), 150);
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Total +11325"))));
}

TEST_F(ReportWindowTest, FixedNameExportNeedsNoNameAndSaysWhere) {
    common::reports::ReportWindowOptions o;
    o.fixedExportPrefix = QStringLiteral("\\Sample");
    open(o);
    click(window_, QStringLiteral("optFile"));
    click(window_, QStringLiteral("cmdPrint"));
    const QString path = out(QStringLiteral("Sample%1.xlsx").arg(QDate::currentDate().toString(QStringLiteral("MMddyyyy"))));
    EXPECT_EQ(prompter().messages(), QStringList{QStringLiteral("Export Complete!\nFile Saved As:\n") + path});
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_TRUE(!window_ || !window_->isVisible());
    EXPECT_EQ(common::reports::fixedExportPath(QStringLiteral("/x"), QStringLiteral("\\Stockroom"), QDate(2004, 3, 5)),
              QStringLiteral("/x/Stockroom03052004.xlsx"));
}

// A typed name without a folder lands in the export folder; a fixed-name export and a
// typed relative name are refused, naming the setting, while that folder is not a full path.
TEST_F(ReportWindowTest, ExportsLandInTheExportFolderOrAreRefused) {
    open();
    chooseFile(QStringLiteral("typed"));
    click(window_, QStringLiteral("cmdPrint"));
    EXPECT_EQ(prompter().messages(),
              QStringList{QStringLiteral("Sample report successfully exported to file '%1'").arg(out(QStringLiteral("typed.xlsx")))});
    EXPECT_TRUE(QFile::exists(out(QStringLiteral("typed.xlsx"))));
    for (const char* folder : {"", "out"}) {
        for (const bool fixed : {false, true}) {
            SCOPED_TRACE(std::string(folder) + (fixed ? " fixed" : " typed"));
            Session::instance().settings().XlsExportDir = QString::fromLatin1(folder);
            common::reports::ReportWindowOptions o;
            if (fixed) o.fixedExportPrefix = QStringLiteral("\\Sample");
            open(o);
            if (fixed) click(window_, QStringLiteral("optFile"));
            else chooseFile(QStringLiteral("relative"));
            prompter().reset();
            click(window_, QStringLiteral("cmdPrint"));
            EXPECT_EQ(prompter().messages(), QStringList{common::kExportFolderNotSetMessage});
            EXPECT_TRUE(window_ && window_->isVisible());
            delete window_.data();
        }
    }
    EXPECT_FALSE(QFile::exists(QStringLiteral("relative.xlsx")));
    // The folder is read when the program starts: the refusal says a change counts after a restart.
    EXPECT_TRUE(common::kExportFolderNotSetMessage.contains(QStringLiteral("counts after a restart")));
}

TEST_F(ReportWindowTest, PrinterPrintsWithOrWithoutTheDialogAndCloses) {
    common::reports::ReportWindowOptions o;
    open(o);
    click(window_, QStringLiteral("optPrinter"));
    ui::PrinterChoice choice;
    choice.printerName = QStringLiteral("Warehouse");
    choice.copies = 2;
    prompter().answerPrinter(choice);
    click(window_, QStringLiteral("cmdPrint"));
    ASSERT_EQ(spool_.spooler().jobs.size(), 1);
    EXPECT_EQ(spool_.spooler().jobs[0].printer, QStringLiteral("Warehouse"));
    EXPECT_EQ(spool_.spooler().jobs[0].copies, 2);
    EXPECT_TRUE(spool_.spooler().jobs[0].text().contains(QStringLiteral("Sample for ACME")));
    EXPECT_TRUE(!window_ || !window_->isVisible());

    // A cancelled print dialog prints nothing and keeps the window.
    open(o);
    click(window_, QStringLiteral("optPrinter"));
    prompter().answerCancel();
    click(window_, QStringLiteral("cmdPrint"));
    EXPECT_EQ(spool_.spooler().jobs.size(), 1);
    EXPECT_TRUE(window_ && window_->isVisible());
    delete window_.data();

    o.printerPrompt = false;
    open(o);
    click(window_, QStringLiteral("optPrinter"));
    prompter().reset();
    click(window_, QStringLiteral("cmdPrint"));
    ASSERT_EQ(spool_.spooler().jobs.size(), 2);
    EXPECT_EQ(spool_.spooler().jobs[1].printer, QStringLiteral("Office"));
    EXPECT_TRUE(prompter().shown().isEmpty()) << "no dialog";
}

TEST_F(ReportWindowTest, DisplayShowsTheViewerWhosePrintButtonPrintsTheSameReport) {
    for (const bool prompt : {false, true}) {
        common::reports::ReportWindowOptions o;
        o.viewerPrompt = prompt;
        open(o, 80);
        click(window_, QStringLiteral("cmdPrint"));
        auto* viewer = child<report::ReportViewer>(window_, QStringLiteral("crViewer"));
        ASSERT_TRUE(viewer->isVisible());
        EXPECT_FALSE(child<QWidget>(window_, QStringLiteral("cmdPrint"))->isVisible());
        EXPECT_GE(viewer->pageCount(), 2);
        const int before = int(spool_.spooler().jobs.size());
        prompter().reset();
        if (prompt) prompter().answerOk();
        bool useDefault = true;
        emit viewer->printButtonClicked(&useDefault);
        EXPECT_FALSE(useDefault);
        ASSERT_EQ(spool_.spooler().jobs.size(), before + 1);
        EXPECT_EQ(prompter().shown().size(), prompt ? 1 : 0);
        EXPECT_TRUE(spool_.spooler().jobs.last().text().contains(QStringLiteral("Item 80")));
        EXPECT_TRUE(window_ && window_->isVisible()) << "printing from the viewer leaves the window";
        delete window_.data();
    }
}

// With no printer installed every way of printing ends in the print dialog, whose PDF file
// takes the report: the Printer destination with the dialog at once or through the print
// preview, and the viewer's Print with the dialog at once, since the report is on screen.
TEST_F(ReportWindowTest, WithoutAPrinterEveryPrintEndsInThePdfFileOfThePrintDialog) {
    spool_.spooler().installed.clear();
    int previews = 0;
    ui::ModalRunner::setDriver(QStringLiteral("ReportPreview"), [&](QDialog* d) {
        ++previews;
        click(d, QStringLiteral("btnPrint"));
        if (d->isVisible()) d->reject();
    });
    struct Case {
        const char* destination;
        bool prompt;
    };
    const Case cases[] = {{"optPrinter", true}, {"optPrinter", false}, {"optDisplay", true}, {"optDisplay", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.destination) + (c.prompt ? " with the dialog" : " without"));
        common::reports::ReportWindowOptions o;
        o.printerPrompt = o.viewerPrompt = c.prompt;
        open(o);
        const QString pdf = out(QStringLiteral("%1-%2.pdf").arg(QLatin1String(c.destination)).arg(c.prompt));
        ui::PrinterChoice toFile;
        toFile.outputFile = pdf;
        prompter().reset();
        prompter().answerPrinter(toFile);
        previews = 0;
        click(window_, QLatin1String(c.destination));
        click(window_, QStringLiteral("cmdPrint"));
        if (window_ && QLatin1String(c.destination) == QLatin1String("optDisplay"))
            click(child<report::ReportViewer>(window_, QStringLiteral("crViewer")), QStringLiteral("btnPrint"));
        const bool viewer = QLatin1String(c.destination) == QLatin1String("optDisplay");
        EXPECT_EQ(previews, c.prompt || viewer ? 0 : 1);
        EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().messages().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(pdfText(pdf).contains(QStringLiteral("Sample for ACME")));
        delete window_.data();
    }
    EXPECT_TRUE(spool_.spooler().jobs.isEmpty());
    ui::ModalRunner::clearDrivers();
}

TEST_F(ReportWindowTest, AReportThatCannotRunIsAProcessingError) {
    common::reports::ReportWindowOptions o;
    o.reportFile = QStringLiteral("Missing.rpt");
    open(o);
    click(window_, QStringLiteral("cmdPrint"));
    ASSERT_EQ(prompter().messages().size(), 1);
    EXPECT_TRUE(prompter().lastMessage().startsWith(
        QStringLiteral("The following error occured while attempting to process the report.  Please correct the error "
                       "and try again.  Error 20500: The report file \"Missing.rpt\" was not found")))
        << prompter().lastMessage().toStdString();
    EXPECT_TRUE(window_ && window_->isVisible());
    EXPECT_FALSE(ui::isBusy());
}

}  // namespace
