// The preview as a user meets it: pages with navigation, a print button that asks for the
// printer, a caller that takes the button over or hides it.

#include "BuildPaths.h"
#include "platform/report/ReportViewer.h"
#include "platform/ui/ModalRunner.h"
#include "support/Drive.h"
#include "support/ScriptedPrompter.h"

#include <QApplication>
#include <QLabel>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

report::Report boxes(int n) {
    report::setReportDirectory(QStringLiteral(TESSARY_TEST_DATA_DIR "/reports"));
    report::Report r = report::Report::open(QStringLiteral("Handed.rpt"));
    report::setReportDirectory(QString());
    report::DataTable t;
    t.names = {QStringLiteral("Box"), QStringLiteral("Boxes"), QStringLiteral("Label")};
    t.types = {data::ColType::Int32, data::ColType::Int32, data::ColType::Text};
    for (int i = 1; i <= n; ++i) t.rows.push_back({i, n, QStringLiteral("L%1").arg(i)});
    r.setDataSource(QStringLiteral("rows"), t);
    return r;
}

TEST(ReportViewer, PreviewPagesThroughAndPrintsThroughThePrinterDialog) {
    report::ReportPreview* w = report::preview(boxes(3));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->objectName(), QStringLiteral("ReportPreview"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Print Preview"));
    auto* label = child<QLabel>(w, QStringLiteral("lblPage"));
    EXPECT_EQ(label->text(), QStringLiteral("Page 1 of 3"));
    EXPECT_FALSE(child<QToolButton>(w, QStringLiteral("btnPreviousPage"))->isEnabled());
    click(w, QStringLiteral("btnNextPage"));
    EXPECT_EQ(label->text(), QStringLiteral("Page 2 of 3"));
    click(w, QStringLiteral("btnLastPage"));
    EXPECT_EQ(label->text(), QStringLiteral("Page 3 of 3"));
    EXPECT_FALSE(child<QToolButton>(w, QStringLiteral("btnNextPage"))->isEnabled());
    EXPECT_FALSE(child<QLabel>(w, QStringLiteral("pageCanvas"))->pixmap().isNull());

    prompter().answerCancel();  // the printer dialog
    click(w, QStringLiteral("btnPrint"));
    ASSERT_EQ(prompter().shown().size(), 1);
    EXPECT_EQ(prompter().shown().front().kind, QStringLiteral("printer"));
    w->close();
}

TEST(ReportViewer, CallerTakesOverOrHidesThePrintButton) {
    report::ReportViewer viewer;
    viewer.setReport(boxes(1));
    int handled = 0;
    QObject::connect(&viewer, &report::ReportViewer::printButtonClicked, [&](bool* useDefault) {
        ++handled;
        *useDefault = false;
    });
    viewer.show();
    click(&viewer, QStringLiteral("btnPrint"));
    EXPECT_EQ(handled, 1);
    EXPECT_TRUE(prompter().shown().isEmpty());

    report::PreviewOptions o;
    o.printButton = false;
    o.modal = true;
    bool ran = false;
    ui::ModalRunner::setDriver(QStringLiteral("ReportPreview"), [&](QDialog* d) {
        ran = true;
        EXPECT_FALSE(d->findChild<QToolButton*>(QStringLiteral("btnPrint"))->isVisible());
        d->reject();
    });
    EXPECT_EQ(report::preview(boxes(1), o), nullptr);
    EXPECT_TRUE(ran);
}

TEST(ReportViewer, AReportThatFailsLeavesNoWindow) {
    report::setReportDirectory(QStringLiteral(TESSARY_TEST_DATA_DIR "/reports"));
    const report::Report r = report::Report::open(QStringLiteral("Handed.rpt"));
    report::setReportDirectory(QString());
    const int before = int(QApplication::topLevelWidgets().size());
    EXPECT_THROW(report::preview(r), report::ReportError);
    EXPECT_EQ(int(QApplication::topLevelWidgets().size()), before);
}

}  // namespace
