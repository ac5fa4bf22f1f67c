// The weekly, monthly and quarterly usage charts as pdftotext reads their PDF, on both
// engines: the product, its description, the span, the chart's own axis labels and legend,
// and the period rows under it; the viewer window opened by name from the hand-over
// values; and a period that is none of the three, shown as a processing error.

#include "UsageFixture.h"

#include "common/Session.h"
#include "common/WeekMath.h"
#include "platform/report/ReportViewer.h"
#include "platform/ui/WindowRegistry.h"
#include "stock/movements/ReOrderReports.h"
#include "stock/movements/ReorderHandOver.h"
#include "stock/movements/ReorderReview.h"
#include "support/Readers.h"
#include "support/ScriptedPrompter.h"

#include <QApplication>
#include <QDir>
#include <gtest/gtest.h>
#include <memory>

using namespace testsupport;
namespace sm = stock::movements;

namespace {

class UsageChartTest : public UsageTest {
protected:
    void SetUp() override {
        UsageTest::SetUp();
        Session::instance().setCurrentCustomer(usageKey(), Session::Refresh::ByCaller);
        prompter().reset();
    }
    void TearDown() override {
        window_.reset();
        sm::reorderHandOver() = sm::ReorderHandOver{};
        UsageTest::TearDown();
    }
    QString pdfOf(const report::Report& r, const QString& name) {
        const QString path = QDir(db().tempPath()).filePath(name + QStringLiteral(".pdf"));
        r.exportPdf(path);
        return pdfText(path).simplified();
    }
    std::unique_ptr<QWidget> window_;
};

struct ChartCase {
    const char* period;
    const char* from;
    const char* to;
    QStringList expected;  // texts the PDF must hold
};

TEST_P(UsageChartTest, EachChartNamesItsProductAndSpan) {
    // As of 29 February 2028; week 10 of 2028 holds the day's line, and the spans start on
    // 28 February one and two years back.
    ASSERT_EQ(common::WeekOfYear(QDate(2028, 2, 29)), 10);
    const ChartCase cases[] = {
        {"WEEKLY", "10", "", {"Weekly Usage Chart", "Weeks 1 to 10 of 2028", "Wk 2", "Wk 10", "Week 10 8192"}},
        {"MONTHLY", "2/28/2027", "02/29/2028",
         {"Monthly Usage Chart", "From 2/28/2027 through 02/29/2028", "Feb 2027", "Feb 2028", "February 2027 128 $320.00"}},
        {"QUARTERLY", "2/28/2026", "02/29/2028",
         {"Quarterly Usage Chart", "From 2/28/2026 through 02/29/2028", "1-2026 16 $40.00", "1-2028 12288"}},
    };
    for (const ChartCase& c : cases) {
        SCOPED_TRACE(c.period);
        sm::ReorderHandOver h;
        h.UsageReportPeriod = QLatin1String(c.period);
        h.UsageReportProductId = usageProduct();
        h.UsageReportFrom = QLatin1String(c.from);
        h.UsageReportTo = QLatin1String(c.to);
        const report::Report r = sm::openUsageChart(h, usageKey(), QDate(2028, 2, 29));
        ASSERT_EQ(r.pageCount(), 1);
        const QString text = pdfOf(r, QLatin1String(c.period));
        for (const QString& want : QStringList{usageProduct(), QStringLiteral("Field guide"), QStringLiteral("Quantity used")} +
                                       c.expected)
            EXPECT_TRUE(text.contains(want)) << want.toStdString() << " not in: " << text.toStdString();
        // The other customer's lines of the same product are in no chart.
        EXPECT_FALSE(text.contains(QStringLiteral("100000")) || text.contains(QStringLiteral("200000")));
    }
}

TEST_P(UsageChartTest, OpensByNameFromTheHandOverAndRefusesAnUnknownPeriod) {
    ASSERT_TRUE(ui::WindowRegistry::has(sm::kReorderChart));
    sm::ReorderHandOver& h = sm::reorderHandOver();
    h.UsageReportPeriod = QStringLiteral("QUARTERLY");
    h.UsageReportProductId = usageProduct();
    h.UsageReportFrom = QStringLiteral("2/28/2026");
    h.UsageReportTo = QStringLiteral("02/29/2028");
    window_.reset(ui::WindowRegistry::create(sm::kReorderChart));
    ASSERT_NE(window_, nullptr);
    window_->setAttribute(Qt::WA_DeleteOnClose, false);
    window_->show();
    QApplication::processEvents();
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().messages().join(QLatin1Char('\n')).toStdString();
    auto* viewer = window_->findChild<report::ReportViewer*>(QStringLiteral("CRViewer1"));
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->pageCount(), 1);
    EXPECT_TRUE(window_->isMaximized());
    // The hand-over is read once, when the window loads.
    h.UsageReportProductId = QStringLiteral("OTHER-1");
    const QString text = pdfOf(viewer->report(), QStringLiteral("viewer"));
    EXPECT_TRUE(text.contains(QStringLiteral("Product GUIDE-7"))) << text.toStdString();

    h.UsageReportPeriod = QStringLiteral("weekly");  // the comparison is exact
    window_.reset(ui::WindowRegistry::create(sm::kReorderChart));
    window_->setAttribute(Qt::WA_DeleteOnClose, false);
    window_->show();
    QApplication::processEvents();
    ASSERT_EQ(prompter().messages().size(), 1);
    EXPECT_TRUE(prompter().messages().front().contains(QStringLiteral("There is no usage chart for the period \"weekly\".")));
    EXPECT_EQ(window_->findChild<report::ReportViewer*>(QStringLiteral("CRViewer1"))->pageCount(), 0);
}

TESSARY_ENGINES(UsageChartTest);

}  // namespace
