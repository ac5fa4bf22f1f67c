// How a report's pages flow, read back with pdftotext and pdfinfo: a table's closing totals
// never stand alone on a page, and several reports joined into one print job keep their
// pages in order, each on its own report's paper, in the PDF, in a print-out of a page range
// and in the preview.

#include "platform/report/Report.h"
#include "platform/report/ReportViewer.h"
#include "support/Readers.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace testsupport;

namespace {

class PageFlowTest : public ::testing::Test {
protected:
    // A report file of the test's own.
    report::Report reportFrom(const QString& name, const QString& json) {
        const QString path = dir_.filePath(name + QStringLiteral(".json"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(json.toUtf8());
        f.close();
        return report::Report::openFile(path);
    }
    // "Row 1" … "Row n", in groups of four.
    static data::Recordset rows(int n) {
        auto rs = data::Recordset::detached({{QStringLiteral("Name"), data::ColType::Text},
                                             {QStringLiteral("Qty"), data::ColType::Int32},
                                             {QStringLiteral("Batch"), data::ColType::Int32}});
        for (int i = 1; i <= n; ++i) rs.appendRow({QStringLiteral("Row %1").arg(i), i, (i - 1) / 4});
        return rs;
    }
    QStringList pages(const QString& pdf) const { return pdfText(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts); }
    // pdfinfo's "W x H" of each page.
    QStringList papers(const QString& pdf) const {
        const QString info = runTool(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                                 QString::number(pdfPageCount(pdf)), pdf});
        QStringList out;
        static const QRegularExpression size(QStringLiteral("Page +\\d+ size: +([\\d.]+ x [\\d.]+) pts"));
        for (auto it = size.globalMatch(info); it.hasNext();) out << it.next().captured(1);
        return out;
    }
    QTemporaryDir dir_;
};

// On a short page, every row count from 1 to 30: the page that holds the grand total (and,
// grouped, the last group's footer) holds the last row too.
TEST_F(PageFlowTest, TheClosingTotalsKeepTheLastRowWithThem) {
    const QString table = QStringLiteral(
        R"({"page": {"size": "custom", "width": 220, "height": 240, "margins": [20, 20, 20, 20]}, "data": [{"name": "rows"}],
            "pageHeader": [{"text": "Heading"}],
            "body": [{"table": "rows", "columns": [{"field": "Name", "caption": "Name", "width": 2},
                                                   {"field": "Qty", "caption": "Qty", "total": "sum"}],
                      %1 "totalCaption": "Grand total"}]})");
    for (const bool grouped : {false, true}) {
        const report::Report r =
            reportFrom(grouped ? QStringLiteral("grouped") : QStringLiteral("plain"),
                       table.arg(grouped ? QStringLiteral(R"("groups": [{"field": "Batch", "footer": "Batch total"}],)") : QString()));
        int spanned = 0;
        for (int n = 1; n <= 30; ++n) {
            SCOPED_TRACE(QStringLiteral("%1 rows%2").arg(n).arg(grouped ? " grouped" : "").toStdString());
            report::Report copy = r;
            copy.setDataSource(rows(n));
            const QString pdf = dir_.filePath(QStringLiteral("rows.pdf"));
            copy.exportPdf(pdf);
            const QStringList p = pages(pdf);
            ASSERT_FALSE(p.isEmpty());
            spanned += p.size() > 1;
            const QString last = p.last();
            EXPECT_TRUE(last.contains(QStringLiteral("Grand total"))) << last.toStdString();
            EXPECT_TRUE(last.contains(QStringLiteral("Row %1 ").arg(n))) << last.toStdString();
            if (grouped) {
                EXPECT_TRUE(last.contains(QStringLiteral("Batch total"))) << last.toStdString();
            }
        }
        EXPECT_GT(spanned, 10);
    }
}

// A long text wraps between its words only, never after a hyphen: read with its blanks
// kept, every "S07->WORD" reads whole; a word wider than the page alone is cut into lines
// and reads whole once they are put together.
TEST_F(PageFlowTest, ATextWrapsBetweenWordsOnly) {
    QStringList words;
    for (int i = 0; i < 40; ++i)
        words << QStringLiteral("S%1->%2").arg(i, 2, 10, QLatin1Char('0')).arg(QString(12 + i % 9, QChar('A' + i % 26)));
    const QString wide(150, QLatin1Char('W'));
    report::Report r = reportFrom(QStringLiteral("words"), QStringLiteral(R"({"parameters": [{"name": "Words"}, {"name": "Wide"}],
        "body": [{"text": "{Words}"}, {"text": "Before {Wide} after"}]})"));
    r.setParameters({words.join(QStringLiteral("   ")), wide});
    const QString pdf = dir_.filePath(QStringLiteral("words.pdf"));
    r.exportPdf(pdf);
    const QString text = pdfText(pdf);
    const QStringList read = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    for (const QString& word : words) EXPECT_TRUE(read.contains(word)) << word.toStdString() << "\n" << text.toStdString();
    QString squeezed = text;
    squeezed.remove(QRegularExpression(QStringLiteral("\\s")));
    EXPECT_TRUE(squeezed.contains(QStringLiteral("Before") + wide + QStringLiteral("after"))) << text.toStdString();
}

// A portrait report of two pages and a landscape one of one page, joined: three pages in
// that order, each on its report's paper, whether exported, printed from page 3 on or shown.
TEST_F(PageFlowTest, JoinedReportsKeepEachPagesOwnPaper) {
    report::Report portrait = reportFrom(QStringLiteral("portrait"),
                                         QStringLiteral(R"({"page": {"size": "Letter", "orientation": "portrait"}, "font": {"size": 11},
                          "body": [{"text": "PORTRAIT ONE"}, {"pageBreak": true}, {"text": "PORTRAIT TWO"}]})"));
    report::Report landscape = reportFrom(
        QStringLiteral("landscape"),
        QStringLiteral(
            R"({"page": {"size": "Letter", "orientation": "landscape"}, "font": {"family": "DejaVu Serif", "size": 20, "bold": true},
                          "body": [{"text": "LANDSCAPE THREE"}]})"));
    const report::Report joined = report::Report::joined({portrait, landscape}, QStringLiteral("Batch documents"));
    EXPECT_EQ(joined.pageCount(), 3);
    EXPECT_EQ(joined.title(), QStringLiteral("Batch documents"));

    const QString pdf = dir_.filePath(QStringLiteral("joined.pdf"));
    joined.exportPdf(pdf);
    const QStringList p = pages(pdf);
    ASSERT_EQ(p.size(), 3);
    EXPECT_TRUE(p[0].contains(QStringLiteral("PORTRAIT ONE")));
    EXPECT_TRUE(p[1].contains(QStringLiteral("PORTRAIT TWO")));
    EXPECT_TRUE(p[2].contains(QStringLiteral("LANDSCAPE THREE")));
    EXPECT_EQ(papers(pdf), (QStringList{QStringLiteral("612 x 792"), QStringLiteral("612 x 792"), QStringLiteral("792 x 612")}));
    // Each part keeps its own fonts.
    const QString fonts = runTool(QStringLiteral("pdffonts"), {pdf});
    EXPECT_TRUE(fonts.contains(QStringLiteral("DejaVuSerif-Bold"))) << fonts.toStdString();
    EXPECT_TRUE(fonts.contains(QStringLiteral("DejaVuSans"))) << fonts.toStdString();

    const QString lastTwo = dir_.filePath(QStringLiteral("from2.pdf"));
    joined.print({QString(), 1, true, 2, 3, lastTwo});
    EXPECT_EQ(papers(lastTwo), (QStringList{QStringLiteral("612 x 792"), QStringLiteral("792 x 612")}));
    const QString fromThree = dir_.filePath(QStringLiteral("from3.pdf"));
    joined.print({QString(), 2, true, 3, 0, fromThree});
    EXPECT_EQ(papers(fromThree), (QStringList{QStringLiteral("792 x 612"), QStringLiteral("792 x 612")}));
    EXPECT_TRUE(pages(fromThree).value(1).contains(QStringLiteral("LANDSCAPE THREE")));

    // The preview draws each page on its own paper.
    report::ReportViewer viewer;
    viewer.setReport(joined);
    auto* canvas = viewer.findChild<QLabel*>(QStringLiteral("pageCanvas"));
    ASSERT_NE(canvas, nullptr);
    EXPECT_LT(canvas->width(), canvas->height());
    viewer.showPage(3);
    EXPECT_GT(canvas->width(), canvas->height());
}

// Joined reports print each part's own number of copies inside every copy of the job, and a
// page range counts each page once, as the preview shows it: parts of 2, 1 and 1 pages with
// 2, 1 and 3 copies.
TEST_F(PageFlowTest, JoinedReportsPrintEachPartsOwnCopiesWithinThePageRange) {
    const QString page = QStringLiteral(R"({"page": {"size": "Letter"}, "body": [%1]})");
    const report::Report joined = report::Report::joined(
        {reportFrom(QStringLiteral("a"), page.arg(QStringLiteral(R"({"text": "MARK A1"}, {"pageBreak": true}, {"text": "MARK A2"})"))),
         reportFrom(QStringLiteral("b"), page.arg(QStringLiteral(R"({"text": "MARK B3"})"))),
         reportFrom(QStringLiteral("c"), page.arg(QStringLiteral(R"({"text": "MARK C4"})")))},
        QStringLiteral("Batch"), {2, 1, 3});
    EXPECT_EQ(joined.pageCount(), 4);
    const struct {
        int jobCopies;
        bool collate;
        int from, to;
        const char* printed;
    } cases[] = {
        {1, true, 0, 0, "A1 A2 A1 A2 B3 C4 C4 C4"},
        {1, false, 0, 0, "A1 A1 A2 A2 B3 C4 C4 C4"},
        {2, true, 2, 3, "A2 A2 B3 A2 A2 B3"},
        {1, false, 3, 4, "B3 C4 C4 C4"},
        {1, true, 4, 9, "C4 C4 C4"},
    };
    static const QRegularExpression mark(QStringLiteral("MARK (\\w\\d)"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.printed);
        const QString pdf = dir_.filePath(QStringLiteral("copies.pdf"));
        QFile::remove(pdf);
        joined.print({QString(), c.jobCopies, c.collate, c.from, c.to, pdf});
        QStringList marks;
        for (const QString& p : pages(pdf)) marks << mark.match(p).captured(1);
        EXPECT_EQ(marks.join(QLatin1Char(' ')), QString::fromLatin1(c.printed));
    }
}

}  // namespace
