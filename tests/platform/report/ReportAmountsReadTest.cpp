// A report's amounts read by its own statements on both engines: a money column read through a
// join or renamed, a product and a sum of money show the same text on SQLite and PostgreSQL,
// rounded half to even from the amount (3.165 is 3.16, 12.5 is 12, the sum 1278.195 is
// 1278.20), as pdftotext reads the document.

#include "BuildPaths.h"
#include "platform/data/Connections.h"
#include "platform/data/Schema.h"
#include "platform/report/Report.h"
#include "platform/types/Money.h"
#include "support/DbFixture.h"
#include "support/Readers.h"

#include <gtest/gtest.h>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace data;

namespace {

TableDeclaration reportItems({QStringLiteral("FixtureReportItems"),
                              {int32(QStringLiteral("RowNo"), false), text(QStringLiteral("Label"), 10)},
                              {QStringLiteral("RowNo")}});
TableDeclaration reportPrices({QStringLiteral("FixtureReportPrices"),
                               {int32(QStringLiteral("RowNo"), false), money(QStringLiteral("Amount"))},
                               {QStringLiteral("RowNo")}});

class ReportAmountsReadTest : public testsupport::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        report::setReportDirectory(QStringLiteral(TESSARY_TEST_DATA_DIR "/reports"));
    }
    void TearDown() override {
        report::setReportDirectory(QString());
        DbTest::TearDown();
    }
};

TEST_P(ReportAmountsReadTest, JoinedRenamedComputedAndSummedAmountsShowAlikeOnBothEngines) {
    Connection& c = MainConnection();
    const std::pair<const char*, const char*> rows[] = {
        {"three", "3.1650"}, {"twelve", "12.5000"}, {"thousand", "1000.0000"}, {"rest", "262.5300"}};
    int n = 0;
    for (const auto& [label, amount] : rows) {
        ++n;
        c.insert(QStringLiteral("FixtureReportItems"), {{"RowNo", n}, {"Label", QLatin1String(label)}});
        c.insert(QStringLiteral("FixtureReportPrices"),
                 {{"RowNo", n}, {"Amount", QVariant::fromValue(*Money::parse(QLatin1String(amount)))}});
    }
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("amounts.pdf"));
    report::Report::open(QStringLiteral("ReadAmounts.rpt")).exportPdf(pdf);
    QString text = testsupport::pdfText(pdf);
    text.replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
    for (const char* expected : {"Sum 1278.20 whole 1278", "three 3.16 3 3.16 3.16 3", "twelve 12.50 12 12.50 12.50 12",
                                 "thousand 1000.00 1000 1000.00 1000.00 1000", "rest 262.53 263 262.53 262.53 263"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n" << text.toStdString();
}

TESSARY_ENGINES(ReportAmountsReadTest);

}  // namespace
