// A newcomer's first start with the demo data, on a workstation where no printer is chosen:
// the back-order run shows every document it prints in one print preview once it is done,
// and that preview's Print sends them all as one job; the weekly usage chart of the demo's
// stock product prints its total on the page of its table.

#include "FirstStart.h"

#include "common/WeekMath.h"
#include "database/OrderSample.h"
#include "orders/desk/ProcessBackorders.h"
#include "platform/data/Connections.h"
#include "platform/data/Recordset.h"
#include "platform/report/Report.h"
#include "platform/report/ReportViewer.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/WindowRegistry.h"
#include "stock/movements/ReOrderReports.h"
#include "stock/movements/ReorderHandOver.h"
#include "support/Drive.h"
#include "support/Readers.h"
#include "support/ScriptedPrompter.h"
#include "support/WindowRef.h"

#include <gtest/gtest.h>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <memory>

namespace {

using testsupport::prompter;

// Each order's lines as "SeqNo:Status:Qty", by order.
QMap<int, QString> demoLinesByOrder() {
    data::Recordset rows = data::MainConnection().select(
        QStringLiteral("SELECT \"OrderId\", \"SeqNo\", \"Status\", \"Qty\" FROM \"Order Detail\" ORDER BY \"OrderId\", \"SeqNo\""));
    QMap<int, QString> out;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext())
        out[rows.value(0).toInt()] +=
            QStringLiteral("%1:%2:%3 ").arg(rows.value(1).toInt()).arg(rows.value(2).toString().trimmed()).arg(rows.value(3).toInt());
    return out;
}

// The orders whose document heads a page ("… - Order 12"), with each page's orientation.
struct PrintedPages {
    QSet<int> orders;
    QStringList orientations;  // "portrait" or "landscape", a page each
};

PrintedPages printedPages(const QString& pdf) {
    PrintedPages out;
    static const QRegularExpression head(QStringLiteral("- Order (\\d+)"));
    for (const QString& page : testsupport::pdfText(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts)) {
        const auto m = head.match(page);
        if (m.hasMatch()) out.orders << m.captured(1).toInt();
    }
    const int pages = testsupport::pdfPageCount(pdf);
    const QString info = testsupport::runTool(
        QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QString::number(pages), pdf});
    static const QRegularExpression size(QStringLiteral("Page +\\d+ size: +([\\d.]+) x ([\\d.]+) pts"));
    for (auto it = size.globalMatch(info); it.hasNext();) {
        const auto m = it.next();
        out.orientations << (m.captured(1).toDouble() > m.captured(2).toDouble() ? QStringLiteral("landscape")
                                                                                 : QStringLiteral("portrait"));
    }
    return out;
}

}  // namespace

// On the demo the run prints a pick list or an order form for each order it changes;
// without printers they all show in one preview at the end, each page on its own
// document's paper, and one Print to a PDF file takes them all and marks every order
// printed.
TEST(DemoPrintRun, TheBackOrderRunShowsItsDocumentsInOnePreview) {
    acceptance::FirstStartHome home;
    ASSERT_TRUE(home.error.isEmpty()) << home.error.toStdString();
    acceptance::FirstStartSession session(home);
    QTemporaryDir out;
    const QString printed = out.filePath(QStringLiteral("printed.pdf"));
    const QMap<int, QString> before = demoLinesByOrder();

    int previews = 0;
    QString shown;  // the preview's pages, exported
    ui::ModalRunner::setDriver(QStringLiteral("ReportPreview"), [&](QDialog* d) {
        if (++previews > 1) {
            d->reject();
            return;
        }
        auto* viewer = d->findChild<report::ReportViewer*>(QStringLiteral("viewer"));
        ASSERT_NE(viewer, nullptr);
        shown = out.filePath(QStringLiteral("shown.pdf"));
        viewer->report().exportPdf(shown);
        ui::PrinterChoice toFile;
        toFile.outputFile = printed;
        prompter().answerPrinter(toFile);
        testsupport::click(d, QStringLiteral("btnPrint"));
        if (d->isVisible()) d->reject();
    });
    prompter().reset();
    {
        testsupport::OwnedWindow<QWidget> run(ui::WindowRegistry::create(orders::desk::kProcessBackordersWindow));
        ASSERT_NE(run, nullptr);
        run->show();
        testsupport::click(run.get(), QStringLiteral("cmdStart"));
        testsupport::settle();
    }
    ui::ModalRunner::clearDrivers();

    // The orders the run changed; each has its document in the one preview, and no other.
    const QMap<int, QString> after = demoLinesByOrder();
    QSet<int> changed;
    for (auto it = after.constBegin(); it != after.constEnd(); ++it)
        if (before.value(it.key()) != it.value()) changed << it.key();
    ASSERT_GT(changed.size(), 1);
    EXPECT_EQ(previews, 1);
    ASSERT_FALSE(shown.isEmpty());
    const PrintedPages inPreview = printedPages(shown);
    EXPECT_EQ(inPreview.orders, changed);

    // One job holds the same pages on the same paper, and every order is marked printed.
    ASSERT_TRUE(QFileInfo::exists(printed)) << prompter().messages().join(QLatin1Char('|')).toStdString();
    const PrintedPages job = printedPages(printed);
    EXPECT_EQ(job.orders, changed);
    EXPECT_EQ(job.orientations, inPreview.orientations);
    EXPECT_EQ(testsupport::pdfPageCount(printed), testsupport::pdfPageCount(shown));
    for (const int order : changed)
        EXPECT_EQ(
            data::MainConnection().scalar(QStringLiteral("SELECT \"Viewed\" FROM \"Order Header\" WHERE \"OrderId\" = ?"), {order}).toInt(),
            -1)
            << order;
}

// On the plain demo the weekly chart, its table and the table's total fit one page: the
// total is never left alone on a page of its own.
TEST(DemoPrintRun, TheWeeklyUsageChartKeepsItsTotalWithItsTable) {
    acceptance::FirstStartHome home;
    ASSERT_TRUE(home.error.isEmpty()) << home.error.toStdString();
    acceptance::FirstStartSession session(home);
    QTemporaryDir out;
    const QDate today = QDate::currentDate();
    stock::movements::ReorderHandOver h;
    h.UsageReportPeriod = QStringLiteral("WEEKLY");
    h.UsageReportProductId = database::sample::kStockProduct;
    h.UsageReportFrom = QString::number(common::WeekOfYear(today));
    const report::Report chart = stock::movements::openUsageChart(h, session.customer(), today);
    const QString pdf = out.filePath(QStringLiteral("weekly.pdf"));
    chart.exportPdf(pdf);
    const QStringList pages = testsupport::pdfText(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_FALSE(pages.isEmpty());
    static const QRegularExpression total(QStringLiteral("Total \\((\\d+) periods\\)"));
    const auto last = total.match(pages.last());
    ASSERT_TRUE(last.hasMatch()) << pages.last().toStdString();
    // The total's page holds rows of its table too.
    EXPECT_TRUE(pages.last().contains(QRegularExpression(QStringLiteral("\\bWeek \\d+ +\\d")))) << pages.last().toStdString();
    EXPECT_EQ(pages.size(), 1) << last.captured(0).toStdString();
}
