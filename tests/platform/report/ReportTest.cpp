// The report engine as its callers meet it: report files found by name in the report
// folder, parameters by position, data from providers, handed-over recordsets and SQL, and
// the outputs read by independent tools (pdftotext, pdfinfo, pdftoppm + zbarimg, openpyxl).

#include "BuildPaths.h"
#include "platform/data/Connections.h"
#include "platform/report/Report.h"
#include "platform/report/ReportData.h"
#include "platform/types/Money.h"
#include "support/Readers.h"
#include "support/ScriptedPrompter.h"

#include <gtest/gtest.h>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace testsupport;

namespace {

const QString kReports = QStringLiteral(TESSARY_TEST_DATA_DIR "/reports");

data::Recordset sampleLines() {
    using data::ColType;
    auto rs = data::Recordset::detached({{QStringLiteral("OrderId"), ColType::Int32},
                                         {QStringLiteral("Product"), ColType::Text},
                                         {QStringLiteral("Qty"), ColType::Int32},
                                         {QStringLiteral("Price"), ColType::Money},
                                         {QStringLiteral("Region"), ColType::Text}});
    const auto m = [](const char* t) { return QVariant::fromValue(Money::parse(QString::fromLatin1(t)).value()); };
    rs.appendRow({1001, QStringLiteral("Widget"), 10, m("1.25"), QStringLiteral("East")});
    rs.appendRow({1002, QStringLiteral("Sprocket"), 5, m("33.75"), QStringLiteral("West")});
    rs.appendRow({1003, QStringLiteral("Gadget"), 20, m("2.50"), QStringLiteral("East")});
    return rs;
}

report::ProviderRegistration sampleProvider(QStringLiteral("sample.lines"), [](const QVariantList&) { return sampleLines(); });

// Whitespace runs made single blanks, so lines can be matched whatever the layout's spacing.
QString squeezed(const QString& text) {
    QString out = text;
    out.replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
    return out;
}

class ReportTest : public ::testing::Test {
protected:
    void SetUp() override { report::setReportDirectory(kReports); }
    void TearDown() override { report::setReportDirectory(QString()); }

    report::Report sample() {
        report::Report r = report::Report::open(QStringLiteral("\\sampleorders.RPT"));
        r.setParameters({QStringLiteral("ACME"), QStringLiteral("BATCH-42"), QStringLiteral("3/5/2004")});
        return r;
    }
    QTemporaryDir dir_;
};

TEST_F(ReportTest, SampleRendersTextsTotalsAndBarcodeToPdf) {
    const QString pdf = dir_.filePath(QStringLiteral("sample.pdf"));
    sample().exportPdf(pdf);
    const QString text = squeezed(pdfText(pdf));
    for (const QString& expected :
         {QStringLiteral("Sample Orders for ACME"), QStringLiteral("Lines since 03/05/2004"), QStringLiteral("Region East"),
          QStringLiteral("1001 Widget 10 1.25"), QStringLiteral("1003 Gadget 20 2.50"), QStringLiteral("Total East (2 lines) 30 3.75"),
          QStringLiteral("Region West"), QStringLiteral("Total West (1 lines) 5 33.75"), QStringLiteral("Grand Total 35 37.50"),
          QStringLiteral("Page 1 of 1"), QStringLiteral("BATCH-42")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
    // Groups come together even though the rows arrive mixed.
    EXPECT_LT(text.indexOf(QStringLiteral("1003 Gadget")), text.indexOf(QStringLiteral("Region West")));
    EXPECT_EQ(pdfBarcodes(pdf), QStringList{QStringLiteral("CODE-128:BATCH-42")});
}

TEST_F(ReportTest, PrintingCopiesRepeatsThePages) {
    report::Report r = report::Report::open(QStringLiteral("Handed.rpt"));
    auto rows = data::Recordset::detached({{QStringLiteral("Box"), data::ColType::Int32},
                                           {QStringLiteral("Boxes"), data::ColType::Int32},
                                           {QStringLiteral("Label"), data::ColType::Text}});
    rows.appendRow({1, 2, QStringLiteral("ORDER-7-1")});
    rows.appendRow({2, 2, QStringLiteral("ORDER-7-2")});
    r.setDataSource(rows);
    EXPECT_EQ(r.pageCount(), 2);

    const QString three = dir_.filePath(QStringLiteral("three.pdf"));
    r.print({QString(), 3, true, 0, 0, three});
    EXPECT_EQ(pdfPageCount(three), 6);
    const QStringList pages = pdfText(three).split(QLatin1Char('\f'));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Box 1 of 2")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Box 2 of 2")));
    EXPECT_TRUE(pages[2].contains(QStringLiteral("Box 1 of 2")));
    EXPECT_EQ(pdfBarcodes(three, 2), QStringList{QStringLiteral("CODE-39:ORDER-7-2")});

    // Not collated: each page three times in a row.
    const QString uncollated = dir_.filePath(QStringLiteral("uncollated.pdf"));
    r.print({QString(), 3, false, 0, 0, uncollated});
    const QStringList u = pdfText(uncollated).split(QLatin1Char('\f'));
    EXPECT_TRUE(u[2].contains(QStringLiteral("Box 1 of 2")));
    EXPECT_TRUE(u[3].contains(QStringLiteral("Box 2 of 2")));

    // No copy count: the report's own (2).
    const QString own = dir_.filePath(QStringLiteral("own.pdf"));
    r.print({QString(), 0, true, 0, 0, own});
    EXPECT_EQ(pdfPageCount(own), 4);
}

TEST_F(ReportTest, FailuresNameWhatIsWrong) {
    const auto message = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const report::ReportError& e) {
            return e.message();
        }
        return QStringLiteral("no error");
    };
    EXPECT_EQ(message([] { report::Report::open(QStringLiteral("NoSuch.rpt")); }),
              QStringLiteral("The report file \"NoSuch.rpt\" was not found in the report folder \"%1\".")
                  .arg(QDir::toNativeSeparators(kReports)));
    EXPECT_EQ(message([] { report::Report::open(QStringLiteral("..\\secret.rpt")); }),
              QStringLiteral("\"..\\secret.rpt\" is not the name of a report file."));
    report::Report r = report::Report::open(QStringLiteral("SampleOrders.rpt"));
    r.setParameter(1, QStringLiteral("ACME"));
    r.setParameter(3, QDate(2004, 3, 5));
    EXPECT_EQ(message([&] { r.exportPdf(dir_.filePath(QStringLiteral("x.pdf"))); }),
              QStringLiteral("The report \"SampleOrders.json\" has no value for parameter 2 (Batch)."));
    EXPECT_EQ(message([&] { r.setParameter(4, 1); }),
              QStringLiteral("The report \"SampleOrders.json\" has no parameter 4; it takes 3."));
    EXPECT_EQ(message([&] { r.setParameter(3, QStringLiteral("13/45/2004")); }),
              QStringLiteral("The report \"SampleOrders.json\": parameter 3 (Since) needs a date, not \"13/45/2004\"."));
    EXPECT_EQ(message([] { report::Report::open(QStringLiteral("Handed.rpt")).document(); }),
              QStringLiteral("The report \"Handed.json\" needs the rows of its data set \"rows\" from the caller."));
    EXPECT_FALSE(QFile::exists(dir_.filePath(QStringLiteral("x.pdf"))));
}

TEST_F(ReportTest, ChartsAreCheckedWhenReadAndWhenLaidOut) {
    const auto parseError = [](const char* body) {
        try {
            report::parseDefinition(QByteArray(R"({"data": [{"name": "rows"}], "body": [)") + body + "]}",
                                    QStringLiteral("chart.json"));
        } catch (const report::ReportError& e) {
            return e.message();
        }
        return QStringLiteral("no error");
    };
    const std::pair<const char*, const char*> bad[] = {
        {R"({"chart": "pie", "data": "rows", "category": "Product", "series": [{"field": "Qty"}]})", "chart type \"pie\""},
        {R"({"chart": "bar", "category": "Product", "series": [{"field": "Qty"}]})", "a chart without a data set"},
        {R"({"chart": "bar", "data": "rows", "series": [{"field": "Qty"}]})", "a chart without a category field"},
        {R"({"chart": "bar", "data": "rows", "category": "Product"})", "a chart without a series"},
        {R"({"chart": "bar", "data": "rows", "category": "Product", "series": [{"field": "Qty"}], "height": 10})",
         "a chart lower than 72 points"},
    };
    for (const auto& [body, why] : bad)
        EXPECT_EQ(parseError(body), QStringLiteral("The report file \"chart.json\" is not valid: ") + QLatin1String(why));

    // A series naming a field the rows lack stops the layout.
    const QString path = dir_.filePath(QStringLiteral("chart.json"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"({"data": [{"name": "rows"}], "body": [{"chart": "bar", "data": "rows", "category": "Product",
                "series": [{"field": "Weight"}]}]})");
    f.close();
    report::Report r = report::Report::openFile(path);
    r.setDataSource(sampleLines());
    try {
        r.document();
        ADD_FAILURE() << "laid out";
    } catch (const report::ReportError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("The report \"chart.json\": the data set \"rows\" has no field \"Weight\"."));
    }
}

TEST_F(ReportTest, OlderControlEntriesSetParametersByName) {
    report::Report r = report::Report::open(QStringLiteral("SAMPLEORDERS.rpt"));
    r.setParameterEntry(QStringLiteral("Batch;GUN-17;TRUE"));
    r.setParameterEntry(QStringLiteral("customer;Jane Doe;TRUE"));
    r.setParameterEntry(QStringLiteral("Since;1/2/2004;TRUE"));
    EXPECT_EQ(r.parameterValues(), (QVariantList{QStringLiteral("Jane Doe"), QStringLiteral("GUN-17"), QDate(2004, 1, 2)}));
}

TEST_F(ReportTest, PrintDialogChoosesPrinterCopiesOrCancels) {
    report::Report r = sample();
    prompter().answerCancel();
    EXPECT_FALSE(r.printWithDialog({QString(), 0, true, 0, 0, dir_.filePath(QStringLiteral("none.pdf"))}));
    EXPECT_FALSE(QFile::exists(dir_.filePath(QStringLiteral("none.pdf"))));

    ui::PrinterChoice choice;
    choice.copies = 2;
    prompter().answerPrinter(choice);
    const QString out = dir_.filePath(QStringLiteral("two.pdf"));
    EXPECT_TRUE(r.printWithDialog({QString(), 0, true, 0, 0, out}));
    EXPECT_EQ(pdfPageCount(out), 2);
}

TEST_F(ReportTest, UnknownPrinterIsRefused) {
    try {
        sample().print({QStringLiteral("No Such Printer"), 1});
        FAIL() << "printed on a printer that is not there";
    } catch (const report::ReportError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("No Such Printer")) || e.message() == QStringLiteral("No printer is installed."))
            << e.what();
    }
}

TEST_F(ReportTest, WorkbookExportHoldsTypedRowsAndTotals) {
    const QString path = dir_.filePath(QStringLiteral("sample.xlsx"));
    sample().exportWorkbook(path);
    const QJsonObject book = readWorkbook(path);
    const QJsonObject cells = book.value(QStringLiteral("Sample Orders")).toObject().value("cells").toObject();
    const auto v = [&](const char* ref) { return cells.value(QLatin1String(ref)).toObject(); };
    EXPECT_EQ(v("A1").value("v").toString(), QStringLiteral("Sample Orders"));
    EXPECT_EQ(v("A3").value("v").toString(), QStringLiteral("Order"));
    EXPECT_TRUE(v("D3").value("bold").toBool());
    EXPECT_EQ(v("A4").value("v").toString(), QStringLiteral("Region East"));
    EXPECT_EQ(v("A5").value("v").toInt(), 1001);
    EXPECT_EQ(v("D5").value("v").toDouble(), 1.25);
    EXPECT_EQ(v("D5").value("fmt").toString(), QStringLiteral("$#,##0.00"));
    EXPECT_EQ(v("A7").value("v").toString(), QStringLiteral("Total East (2 lines)"));
    EXPECT_EQ(v("C7").value("v").toInt(), 30);
    EXPECT_EQ(v("D7").value("v").toDouble(), 3.75);
    EXPECT_EQ(v("A11").value("v").toString(), QStringLiteral("Grand Total"));
    EXPECT_EQ(v("D11").value("v").toDouble(), 37.5);
}

// Amounts shown to places are rounded from the amount half to even, as money rounds, in every
// format; a workbook cell keeps the amount as stored, under a money format.
TEST_F(ReportTest, AmountsShowRoundedAsMoneyRoundsAndWorkbooksKeepThem) {
    report::Report r = report::Report::open(QStringLiteral("Amounts.rpt"));
    auto rows =
        data::Recordset::detached({{QStringLiteral("Label"), data::ColType::Text}, {QStringLiteral("Amount"), data::ColType::Money}});
    const auto m = [](const char* t) { return QVariant::fromValue(Money::parse(QString::fromLatin1(t)).value()); };
    rows.appendRow({QStringLiteral("three"), m("3.1650")});
    rows.appendRow({QStringLiteral("thirteen"), m("13.7150")});
    rows.appendRow({QStringLiteral("whole"), m("12.5000")});
    rows.appendRow({QStringLiteral("thousands"), m("-1234.5650")});
    r.setDataSource(rows);
    const QString pdf = dir_.filePath(QStringLiteral("amounts.pdf"));
    r.exportPdf(pdf);
    const QString text = squeezed(pdfText(pdf));
    for (const char* expected : {"First total 3.16 or $3.16", "three 3.16 3 $3.16", "thirteen 13.72 14 $13.72", "whole 12.50 12 $12.50",
                                 "thousands -1234.56 -1235 -$1,234.56"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n" << text.toStdString();
    const QString path = dir_.filePath(QStringLiteral("amounts.xlsx"));
    r.exportWorkbook(path);
    const QJsonObject cells = readWorkbook(path).value(QStringLiteral("Amounts")).toObject().value("cells").toObject();
    const auto v = [&](const char* ref) { return cells.value(QLatin1String(ref)).toObject(); };
    ASSERT_EQ(v("D3").value("v").toString(), QStringLiteral("Amount")) << QJsonDocument(cells).toJson().toStdString();
    EXPECT_EQ(v("D4").value("v").toDouble(), 3.165);
    EXPECT_EQ(v("D5").value("v").toDouble(), 13.715);
    EXPECT_EQ(v("D5").value("fmt").toString(), QStringLiteral("$#,##0.00"));
}

// A number that is no Money (a double, a value a statement computed) shows rounded once from the
// decimal it stands for (its 15 significant digits), half to even, under every format that shows
// places: a binary product beside a half cent shows as the half cent rounds.
TEST_F(ReportTest, NumbersShowRoundedFromTheirDecimalForm) {
    const struct {
        double number;
        const char* format;
        const char* shown;
    } cases[] = {{2.675, "money", "2.68"},
                 {1.01499, "money", "1.01"},
                 {13.715, "currency", "$13.72"},
                 {-2.675, "currency", "-$2.68"},
                 {12.5, "int", "12"},
                 {13.5, "int", "14"},
                 {3.165, "number:2", "3.16"},
                 {1278.195, "number:2", "1278.20"},
                 {-0.001, "number:2", "0.00"},
                 {3 * 1.005, "money", "3.02"},
                 {5 * 0.715, "currency", "$3.58"},
                 {3 * 1.005, "number:2", "3.02"},
                 {5 * 0.715, "number:2", "3.58"},
                 {1.01499, "currency", "$1.01"},
                 {2.5 * 3, "number:6", "7.500000"},
                 {1e-300, "number:2", "0.00"}};
    for (const auto& c : cases)
        EXPECT_EQ(report::displayText(c.number, QLatin1String(c.format)).toStdString(), c.shown) << c.number << " as " << c.format;
}

// A column of plain numbers under a money format totals them as numbers, and the total shows
// from the decimal it stands for as each row does: one row of 1.01499 totals $1.01, never the
// $1.02 of rounding the row to four places first; binary products total their exact sum.
TEST_F(ReportTest, APlainNumberColumnTotalsAsItsRowsShow) {
    const QString path = dir_.filePath(QStringLiteral("plain.json"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"({"data": [{"name": "rows"}], "body": [{"table": "rows", "columns": [{"field": "Label"},
                {"field": "Value", "format": "currency", "total": "sum"}], "totalCaption": "Total"}]})");
    f.close();
    const struct {
        std::vector<double> values;
        const char* total;
    } cases[] = {{{1.01499}, "Total $1.01"}, {{3 * 1.005, 5 * 0.715}, "Total $6.59"}, {{2.0, 3 * 2.025, 10.0}, "Total $18.08"}};
    for (const auto& c : cases) {
        auto rows =
            data::Recordset::detached({{QStringLiteral("Label"), data::ColType::Text}, {QStringLiteral("Value"), data::ColType::Double}});
        for (double v : c.values) rows.appendRow({QStringLiteral("row"), v});
        report::Report r = report::Report::openFile(path);
        r.setDataSource(rows);
        const QString pdf = dir_.filePath(QStringLiteral("plain.pdf"));
        r.exportPdf(pdf);
        const QString text = squeezed(pdfText(pdf));
        EXPECT_TRUE(text.contains(QLatin1String(c.total))) << c.total << "\n" << text.toStdString();
    }
}

// A data set read by SQL on the reporting connection, its ? marks bound from parameters.
TEST_F(ReportTest, SqlDataSetTakesItsParametersByPosition) {
    auto& cs = data::ConnectionSettings::instance();
    const auto saved = cs;
    cs.Provider = QStringLiteral("SQLite");
    cs.Database = dir_.filePath(QStringLiteral("report.db"));
    cs.ConnectString.clear();
    data::ResetConnections();
    auto& c = data::MainConnection();
    c.exec(QStringLiteral("CREATE TABLE report_lines (OrderId INTEGER, CustomerId TEXT, Product TEXT, Qty INTEGER, Price NUMERIC)"));
    c.exec(QStringLiteral("INSERT INTO report_lines VALUES (1, 'ACME', 'Widget', 4, 1.5), (2, 'ACME', 'Gadget', 9, 2.25), "
                          "(3, 'ACME', 'Bolt', 1, 0.1), (4, 'OTHER', 'Nut', 50, 9)"));
    report::Report r = report::Report::open(QStringLiteral("lines.rpt"));
    r.setParameters({QStringLiteral("ACME"), 4});
    const QString pdf = dir_.filePath(QStringLiteral("lines.pdf"));
    r.exportPdf(pdf);
    const QString text = squeezed(pdfText(pdf));
    EXPECT_TRUE(text.contains(QStringLiteral("1 Widget 4 1.50")));
    EXPECT_TRUE(text.contains(QStringLiteral("2 Gadget 9 2.25")));
    EXPECT_FALSE(text.contains(QStringLiteral("Bolt")));
    EXPECT_FALSE(text.contains(QStringLiteral("Nut")));
    EXPECT_TRUE(text.contains(QStringLiteral("Total 13 3.75"))) << text.toStdString();
    data::ResetConnections();
    cs = saved;
}

}  // namespace

// Columns are laid out from what they hold: a date, a time, a seven-digit amount, a caption
// and a long name show whole however small the column's share, texts and captions wrap, and
// a portrait page turns to landscape when its columns cannot show their values side by side.
TEST_F(ReportTest, ColumnsShowTheirValuesAndCaptionsWhole) {
    using data::ColType;
    const QString longName = QStringLiteral("Northumberland Harborview Marketplace Distribution Centre West Wing");
    const auto rows = [&](int columns) {
        QList<data::FieldInfo> fields;
        QVariantList row;
        for (int c = 0; c < columns; ++c) {
            const int kind = c % 4;
            fields.append({QStringLiteral("F%1").arg(c), kind == 0   ? ColType::Date
                                                         : kind == 1 ? ColType::DateTime
                                                         : kind == 2 ? ColType::Money
                                                                     : ColType::Text});
            row << (kind == 0   ? QVariant(QDate(2026, 8, 21))
                    : kind == 1 ? QVariant(QDateTime(QDate(2026, 11, 16), QTime(10, 0)))
                    : kind == 2 ? QVariant::fromValue(Money::parse(QStringLiteral("1234567.89")).value())
                                : QVariant(longName));
        }
        auto rs = data::Recordset::detached(fields);
        rs.appendRow(row);
        return rs;
    };
    struct Case {
        int columns;
        const char* format;  // of the money columns
        const char* paper;   // pdfinfo's page size
    };
    for (const Case& k : {Case{4, "money", "612 x 792"}, Case{12, "currency", "792 x 612"}}) {
        SCOPED_TRACE(k.columns);
        QString columns;
        for (int c = 0; c < k.columns; ++c)
            columns += QStringLiteral(R"(%1{"field": "F%2", "caption": "Quantity per unit %2", "width": %3%4})")
                           .arg(c ? QStringLiteral(",") : QString())
                           .arg(c)
                           .arg(c % 4 == 3 ? 3 : 0.2)
                           .arg(c % 4 == 2 ? QStringLiteral(R"(, "total": "sum", "format": ")") + QLatin1String(k.format) + QLatin1Char('"')
                                           : QString());
        const QString path = dir_.filePath(QStringLiteral("cols%1.json").arg(k.columns));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral(R"({"data": [{"name": "rows"}], "body": [{"table": "rows", "columns": [%1]}]})").arg(columns).toUtf8());
        f.close();
        report::Report r = report::Report::openFile(path);
        r.setDataSource(rows(k.columns));
        const QString pdf = dir_.filePath(QStringLiteral("cols%1.pdf").arg(k.columns));
        r.exportPdf(pdf);
        EXPECT_TRUE(runTool(QStringLiteral("pdfinfo"), {pdf}).contains(QLatin1String(k.paper)));
        EXPECT_FALSE(pdfText(pdf).contains(QChar(0x2026)));
        // Read in drawing order, each cell's wrapped lines come together.
        QString raw = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
        raw.remove(QRegularExpression(QStringLiteral("\\s")));
        const QString amount =
            QLatin1String(k.format) == QLatin1String("currency") ? QStringLiteral("$1,234,567.89") : QStringLiteral("1234567.89");
        for (const QString& whole :
             {QStringLiteral("08/21/2026"), QStringLiteral("11/16/202610:00:00AM"), amount, QString(longName).remove(QLatin1Char(' '))})
            EXPECT_GE(raw.count(whole), k.columns / 4) << whole.toStdString() << "\n" << raw.toStdString();
        for (int c = 0; c < k.columns; ++c) EXPECT_TRUE(raw.contains(QStringLiteral("Quantityperunit%1").arg(c))) << c;
    }
}

// A table wider than its page: text columns wrap at blanks first, then the page turns, then the
// type gets smaller; only a word wider than the page can hold is cut, and the words beside it,
// the id, every caption word and every amount still read whole with the blanks kept.
TEST_F(ReportTest, TextsGiveWayFirstAndOnlyAWordWiderThanThePageIsCut) {
    using data::ColType;
    const QString words = QStringLiteral("WELLINGTON BROADWAY HARBORVIEW MARKETPLACE NORTHUMBERLAND WELLINGTON BROADWAY");
    const QString overlong = QString(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")).repeated(5);
    struct Case {
        int id;             // characters of the product id
        int amounts;        // money columns
        bool overlongWord;  // the text also holds a word wider than the page
        const char* paper;  // pdfinfo's page size
    };
    for (const Case& k : {Case{20, 2, false, "612 x 792"}, Case{40, 3, false, "792 x 612"}, Case{40, 7, false, "792 x 612"},
                          Case{40, 2, true, "792 x 612"}}) {
        SCOPED_TRACE(testing::Message() << k.id << " " << k.amounts << " " << k.overlongWord);
        const QString id = QStringLiteral("ZQ7PRODUCT4IDENTIFIER8WITHOUT5ANY0BLANKS").left(k.id);
        const QString text = k.overlongWord ? words + QLatin1Char(' ') + overlong : words;
        QList<data::FieldInfo> fields{{QStringLiteral("Id"), ColType::Text}, {QStringLiteral("Text"), ColType::Text}};
        QVariantList row{id, text};
        QString columns = QStringLiteral(R"({"field": "Id", "caption": "Product Reference", "width": 2},
            {"field": "Text", "caption": "Description", "width": 3, "wrap": true})");
        for (int a = 0; a < k.amounts; ++a) {
            fields.append({QStringLiteral("A%1").arg(a), ColType::Money});
            row << QVariant::fromValue(Money::parse(QStringLiteral("1234567.89")).value());
            columns += QStringLiteral(R"(, {"field": "A%1", "caption": "Extended Amount", "format": "currency", "align": "right",
                "total": "sum"})")
                           .arg(a);
        }
        auto rs = data::Recordset::detached(fields);
        rs.appendRow(row);
        const QString path = dir_.filePath(QStringLiteral("wide.json"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QStringLiteral(R"({"data": [{"name": "rows"}], "body": [{"table": "rows", "columns": [%1]}]})").arg(columns).toUtf8());
        f.close();
        report::Report r = report::Report::openFile(path);
        r.setDataSource(rs);
        const QString pdf = dir_.filePath(QStringLiteral("wide.pdf"));
        r.exportPdf(pdf);
        EXPECT_TRUE(runTool(QStringLiteral("pdfinfo"), {pdf}).contains(QLatin1String(k.paper)));

        const QString layout = pdfText(pdf);
        const auto shows = [&](const QString& whole, qsizetype times) {
            EXPECT_GE(layout.count(whole), times) << whole.toStdString() << "\n" << layout.toStdString();
        };
        shows(id, 1);
        for (const QString& word : words.split(QLatin1Char(' '))) shows(word, words.count(word));
        for (const char* caption : {"Product", "Reference", "Description"}) shows(QString::fromLatin1(caption), 1);
        shows(QStringLiteral("Extended"), k.amounts);
        shows(QStringLiteral("$1,234,567.89"), k.amounts);
        if (k.overlongWord) {
            QString raw = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
            raw.remove(QRegularExpression(QStringLiteral("\\s")));
            EXPECT_TRUE(raw.contains(overlong)) << raw.toStdString();
        }
    }
}
