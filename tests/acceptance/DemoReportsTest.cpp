// A newcomer's first start with the demo data: each order, performance and inventory
// report window, opened by name over that database with criteria that cover the last
// year, shows a report whose figures are not all zero (read from its PDF).

#include "FirstStart.h"

#include "platform/controls/BoundInputs.h"
#include "platform/report/Report.h"
#include "platform/report/ReportViewer.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/WindowRegistry.h"
#include "reports/orders/CodeList.h"
#include "support/Drive.h"
#include "support/Readers.h"
#include "support/ScriptedPrompter.h"

#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>
#include <functional>

namespace {

using testsupport::prompter;

// The texts of every report a viewer in `root` shows.
QStringList demoViewerTexts(QWidget* root, const QString& folder) {
    QStringList out;
    for (report::ReportViewer* v : root->findChildren<report::ReportViewer*>()) {
        if (v->report().isNull()) continue;
        const QString pdf = QDir(folder).filePath(QStringLiteral("r%1.pdf").arg(out.size()));
        v->report().exportPdf(pdf);
        out << testsupport::pdfText(pdf);
    }
    return out;
}

// True when the text holds a figure other than zero once dates, times and page numbers
// are taken out.
bool demoHasFigures(QString text) {
    text.remove(QRegularExpression(QStringLiteral("\\d{1,2}/\\d{1,2}/\\d{2,4}")));
    text.remove(QRegularExpression(QStringLiteral("\\d{1,2}:\\d{2}(:\\d{2})?")));
    text.remove(QRegularExpression(QStringLiteral("Page \\d+( of \\d+)?"), QRegularExpression::CaseInsensitiveOption));
    return text.contains(QRegularExpression(QStringLiteral("(^|[^A-Za-z0-9-])[0-9,]*[1-9][0-9,]*(\\.\\d+)?%?($|[^A-Za-z0-9-])")));
}

// Fills a report window's criteria for the last year: every code of every list picked,
// start dates a year back and end dates today, and the display chosen where offered.
void demoFillCriteria(QWidget* w, const QString& product) {
    const QDate today = QDate::currentDate();
    for (reports::orders::CodeList* list : w->findChildren<reports::orders::CodeList*>())
        for (int i = 0; i < list->topLevelItemCount(); ++i) list->selectCode(list->codeAt(i));
    for (controls::DateInput* d : w->findChildren<controls::DateInput*>()) {
        const QString name = d->objectName();
        if (name.contains(QLatin1String("End")) || name.contains(QLatin1String("Edte")) || name.contains(QLatin1String("CutOff")))
            d->setValue(today);
        else d->setValue(today.addYears(-1));
    }
    if (auto* pub = w->findChild<QLineEdit*>(QStringLiteral("txtPubId"))) pub->setText(product);
    if (auto* choice = w->findChild<QComboBox*>(QStringLiteral("cboReport"))) choice->setCurrentText(QStringLiteral("All"));
    if (auto* ownership = w->findChild<QComboBox*>(QStringLiteral("cboOwnership"))) ownership->setCurrentText(QStringLiteral("All"));
    if (auto* display = w->findChild<QRadioButton*>(QStringLiteral("optDisplay"))) display->click();
}

QAbstractButton* demoRunButton(QWidget* w) {
    for (const char* name : {"cmdPrint", "cmdOK", "cmdOk", "cmdShowReport"})
        if (auto* b = w->findChild<QAbstractButton*>(QString::fromLatin1(name))) return b;
    return nullptr;
}

TEST(DemoReports, EveryReportWindowOpensOnFiguresThatAreNotAllZero) {
    acceptance::FirstStartHome home;
    ASSERT_TRUE(home.error.isEmpty()) << home.error.toStdString();
    acceptance::FirstStartSession session(home);
    QTemporaryDir out;

    // The reports whose windows show them in dialogs of their own.
    QStringList dialogTexts;
    for (const char* name : {"ReportPreview", "PerformanceReportView", "PerformanceReportView2", "PerformanceReportView3"})
        ui::ModalRunner::setDriver(QString::fromLatin1(name), [&](QDialog* d) {
            dialogTexts << demoViewerTexts(d, out.path());
            d->reject();
        });

    const char* const windows[] = {
        "PerformanceReport", "OrderStatusReport", "OpenOrderReport", "OpenPrintOrderReport", "frmOrderVolume",
        "OrderOrigReport",   "DistLrnReport",     "ShipmentSummary", "InventoryReport",      "StockroomReport",
        "PhysicalReport",    "ReorderReport",     "ObsoleteReport",  "ProductPricesReport",  "ProductValuationReport",
        "ProductValuationSummaryRpt", "DetailedInventoryUsage", "frmCycleCountReport", "AgedInventoryReport"};
    for (const char* name : windows) {
        SCOPED_TRACE(name);
        prompter().reset();
        dialogTexts.clear();
        QPointer<QWidget> w = ui::WindowRegistry::create(QString::fromLatin1(name));
        ASSERT_NE(w, nullptr);
        w->show();
        testsupport::settle();
        if (QAbstractButton* run = demoRunButton(w)) {
            demoFillCriteria(w, QStringLiteral("STK-500"));
            run->click();
            testsupport::settle();
        }
        QStringList texts = dialogTexts;
        if (w) texts << demoViewerTexts(w, out.path());
        ASSERT_FALSE(texts.isEmpty()) << "no report shown; messages: " << prompter().messages().join(QLatin1Char('|')).toStdString();
        for (const QString& text : texts) EXPECT_TRUE(demoHasFigures(text)) << text.toStdString();
        delete w.data();
    }
    ui::ModalRunner::clearDrivers();
}

}  // namespace
