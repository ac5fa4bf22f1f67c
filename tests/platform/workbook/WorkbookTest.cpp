// Workbooks as a spreadsheet reader sees them: openpyxl reads back sheet names, titles,
// captions, formats and typed values.

#include "platform/data/Recordset.h"
#include "platform/types/Money.h"
#include "platform/workbook/StreamedWorkbook.h"
#include "support/Readers.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTime>
#include <gtest/gtest.h>

using namespace testsupport;
using workbook::Align;
using workbook::Format;

namespace {

QJsonObject cell(const QJsonObject& book, const QString& sheet, const QString& ref) {
    return book.value(sheet).toObject().value(QStringLiteral("cells")).toObject().value(ref).toObject();
}

// A billing-like sheet: title, empty row, bold captions, typed lines, column formats set
// before the lines and alignments set after them.
TEST(Workbook, BillingLayoutReadsBackAsWritten) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("PrintBilling.xlsx"));
    workbook::Workbook wb(path);
    auto& s = wb.addSheet(QStringLiteral("Print Billing"));
    s.writeTitle(0, QStringLiteral("Print Billing Report"), Format().withFont(QStringLiteral("MS Sans Serif"), 18).withBold());
    s.setColumnFormat(2, Format().withNumberFormat(workbook::kTextFormat));
    s.setColumnFormat(4, Format().withNumberFormat(workbook::kMoneyFormat));
    s.writeRow(3, 0, {4711, QDate(2024, 3, 5), QStringLiteral("00123"), QStringLiteral("A very long account text"),
                      QVariant::fromValue(Money::parse(QStringLiteral("12.5")).value()), QVariant(), 42});
    s.writeRow(4, 0, {4712, QDate(2024, 3, 6), 77, QStringLiteral("x"),
                      QVariant::fromValue(Money::parse(QStringLiteral("1234.5678")).value()), QStringLiteral("n"), 1.25});
    const QStringList captions{QStringLiteral("Order Number"), QStringLiteral("Order Date"), QStringLiteral("Unit Number"),
                               QStringLiteral("Account Number"), QStringLiteral("Unit Price"), QString(),
                               QStringLiteral("Requestor Email")};
    for (int c = 0; c < captions.size(); ++c) s.write(2, c, captions[c], Format().withBold());
    s.write(2, 6, captions[6], Format().withBold().withWrap());
    s.setColumnWidth(6, 17);
    for (int c = 1; c < captions.size(); ++c) {
        s.autofitColumn(c);
        s.setColumnFormat(c, Format().withAlign(c == 6 ? Align::Right : Align::Left));
    }
    s.setRowFormat(2, Format().withAlign(Align::Left));
    wb.save();

    const QJsonObject book = readWorkbook(path);
    const QString sh = QStringLiteral("Print Billing");
    EXPECT_EQ(book.value(QStringLiteral("sheets")).toArray(), QJsonArray{sh});
    const QJsonObject title = cell(book, sh, QStringLiteral("A1"));
    EXPECT_EQ(title.value("v").toString(), QStringLiteral("Print Billing Report"));
    EXPECT_TRUE(title.value("bold").toBool());
    EXPECT_EQ(title.value("size").toDouble(), 18);
    EXPECT_EQ(title.value("font").toString(), QStringLiteral("MS Sans Serif"));
    EXPECT_TRUE(cell(book, sh, QStringLiteral("A2")).isEmpty());
    // Captions: bold, the text column's caption keeps "@", the later row format wins.
    EXPECT_EQ(cell(book, sh, QStringLiteral("C3")).value("v").toString(), QStringLiteral("Unit Number"));
    EXPECT_TRUE(cell(book, sh, QStringLiteral("C3")).value("bold").toBool());
    EXPECT_EQ(cell(book, sh, QStringLiteral("C3")).value("fmt").toString(), QStringLiteral("@"));
    EXPECT_EQ(cell(book, sh, QStringLiteral("G3")).value("align").toString(), QStringLiteral("left"));
    EXPECT_TRUE(cell(book, sh, QStringLiteral("G3")).value("wrap").toBool());
    EXPECT_TRUE(cell(book, sh, QStringLiteral("F3")).value("bold").toBool());
    // Typed values.
    EXPECT_EQ(cell(book, sh, QStringLiteral("A4")).value("t").toString(), QStringLiteral("n"));
    EXPECT_EQ(cell(book, sh, QStringLiteral("A4")).value("v").toInt(), 4711);
    EXPECT_TRUE(cell(book, sh, QStringLiteral("B4")).value("date").toBool());
    EXPECT_EQ(cell(book, sh, QStringLiteral("B4")).value("v").toString(), QStringLiteral("2024-03-05T00:00:00"));
    EXPECT_EQ(cell(book, sh, QStringLiteral("B4")).value("align").toString(), QStringLiteral("left"));
    EXPECT_EQ(cell(book, sh, QStringLiteral("C4")).value("t").toString(), QStringLiteral("s"));
    EXPECT_EQ(cell(book, sh, QStringLiteral("C4")).value("v").toString(), QStringLiteral("00123"));
    EXPECT_EQ(cell(book, sh, QStringLiteral("C5")).value("v").toString(), QStringLiteral("77"));
    EXPECT_EQ(cell(book, sh, QStringLiteral("E4")).value("v").toDouble(), 12.5);
    EXPECT_EQ(cell(book, sh, QStringLiteral("E4")).value("fmt").toString(), QStringLiteral("$#,##0.00"));
    EXPECT_EQ(cell(book, sh, QStringLiteral("E5")).value("v").toDouble(), 1234.5678);
    EXPECT_TRUE(cell(book, sh, QStringLiteral("F4")).value("v").isNull());
    EXPECT_EQ(cell(book, sh, QStringLiteral("G4")).value("align").toString(), QStringLiteral("right"));
    EXPECT_EQ(cell(book, sh, QStringLiteral("G5")).value("v").toDouble(), 1.25);
    // Widths: column A keeps the default, the fitted text column is wider than its text.
    const QJsonObject widths = book.value(sh).toObject().value("widths").toObject();
    EXPECT_FALSE(widths.contains("A"));
    EXPECT_GE(widths.value("D").toDouble(), 24);
    // The wrapped caption counts by its longest word once the column is fitted.
    EXPECT_GT(widths.value("G").toDouble(), workbook::kDefaultColumnWidth);
    EXPECT_LT(widths.value("G").toDouble(), 17);
}

TEST(Workbook, MoneyAndDatesGetTheirDefaultFormats) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("typed.xlsx"));
    workbook::Workbook wb(path);
    auto& s = wb.addSheet(QStringLiteral("Typed"));
    s.writeRow(0, 0, {QVariant::fromValue(Money::fromRaw(-123450)), QDate(2004, 1, 31),
                      QDateTime(QDate(2004, 1, 31), QTime(15, 15)), true, QStringLiteral("=1+1")});
    s.write(1, 0, QVariant::fromValue(Money::fromWhole(3)), Format().withNumberFormat(QStringLiteral("General")));
    wb.save();
    const QJsonObject book = readWorkbook(path);
    const QString sh = QStringLiteral("Typed");
    EXPECT_EQ(cell(book, sh, "A1").value("v").toDouble(), -12.345);
    EXPECT_EQ(cell(book, sh, "A1").value("fmt").toString(), QStringLiteral("$#,##0.00"));
    EXPECT_EQ(cell(book, sh, "B1").value("v").toString(), QStringLiteral("2004-01-31T00:00:00"));
    EXPECT_EQ(cell(book, sh, "C1").value("v").toString(), QStringLiteral("2004-01-31T15:15:00"));
    EXPECT_EQ(cell(book, sh, "D1").value("t").toString(), QStringLiteral("b"));
    // Text is never taken as a formula.
    EXPECT_EQ(cell(book, sh, "E1").value("t").toString(), QStringLiteral("s"));
    EXPECT_EQ(cell(book, sh, "A2").value("fmt").toString(), QStringLiteral("General"));
}

TEST(Workbook, RefusesBadSheetNamesAndMissingFolders) {
    QTemporaryDir dir;
    workbook::Workbook wb(dir.filePath(QStringLiteral("x.xlsx")));
    wb.addSheet(QStringLiteral("One"));
    for (const QString& bad : {QString(), QStringLiteral("a/b"), QStringLiteral("one"), QString(32, QLatin1Char('x'))})
        EXPECT_THROW(wb.addSheet(bad), workbook::WorkbookError) << bad.toStdString();
    EXPECT_EQ(workbook::Workbook::sheetNameFrom(QStringLiteral("Sales: 3/2024?")), QStringLiteral("Sales 32024"));

    workbook::Workbook nowhere(dir.filePath(QStringLiteral("no/such/folder/x.xlsx")));
    nowhere.addSheet(QStringLiteral("S")).write(0, 0, 1);
    try {
        nowhere.save();
        FAIL() << "saved into a missing folder";
    } catch (const workbook::WorkbookError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("the folder does not exist"))) << e.what();
    }
}

TEST(Workbook, SaveReplacesAnExistingFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("again.xlsx"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a workbook");
    f.close();
    workbook::Workbook wb(path);
    wb.addSheet(QStringLiteral("S")).write(0, 0, QStringLiteral("fresh"));
    wb.save();
    EXPECT_EQ(cell(readWorkbook(path), "S", "A1").value("v").toString(), QStringLiteral("fresh"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// The cells of a billing-like sheet, written row by row through `put` (rows in order):
// title, a formatted header row, typed lines with text, money and date-time values in
// text-formatted, fitted and wrapped columns.
template <typename Put>
void billingLikeRows(const Put& put) {
    put(0, 0, QStringLiteral("Distribution Billing Report"), Format().withBold().withFont(QStringLiteral("MS Sans Serif"), 18));
    const QStringList captions{QStringLiteral("Order Number"), QStringLiteral("Unit Number"),
                               QStringLiteral("Requestor MSA/Clock #"), QStringLiteral("Fee"), QString()};
    for (int c = 0; c < captions.size(); ++c)
        put(2, c, captions[c].isEmpty() ? QVariant() : QVariant(captions[c]),
            c == 2 ? Format().withBold().withWrap() : Format().withBold());
    const QDateTime afternoon(QDate(2024, 3, 12), QTime(15, 0, 7));
    for (int r = 3; r < 40; ++r) {
        put(r, 0, r * 1000, Format());
        put(r, 1, r % 2 ? QVariant(QStringLiteral("00%1").arg(r)) : QVariant(afternoon.addDays(r)), Format());
        put(r, 2, r % 3 ? QVariant(QVariant::fromValue(Money::fromRaw(r * 123457))) : QVariant(QString(r, QLatin1Char('w'))), Format());
        put(r, 3, r % 4 ? QVariant(r * 1.375) : QVariant(QDate(2024, 3, r % 28 + 1)), Format());
    }
}

// A streamed sheet reads back exactly as the same cells written through a kept sheet whose
// column and row formats were set before its cells.
TEST(Workbook, StreamedSheetReadsBackAsAKeptOne) {
    QTemporaryDir dir;
    const QString kept = dir.filePath(QStringLiteral("kept.xlsx")), streamed = dir.filePath(QStringLiteral("streamed.xlsx"));
    auto columns = [](auto& s) {
        s.setColumnFormat(1, Format().withNumberFormat(workbook::kTextFormat));
        s.setColumnFormat(2, Format().withNumberFormat(workbook::kTextFormat));
        s.setColumnFormat(3, Format().withNumberFormat(workbook::kMoneyFormat));
        for (int c = 1; c <= 4; ++c) {
            s.setColumnFormat(c, Format().withAlign(c == 3 ? Align::Right : Align::Left));
            if (c == 2) s.setColumnWidth(c, 17);
            s.autofitColumn(c);
        }
    };
    workbook::Workbook wb(kept);
    auto& sheet = wb.addSheet(QStringLiteral("Distribution Billing"));
    columns(sheet);
    sheet.setRowFormat(2, Format().withAlign(Align::Left));
    billingLikeRows([&](int r, int c, const QVariant& v, const Format& f) { sheet.write(r, c, v, f); });
    wb.save();

    workbook::StreamedWorkbook out(streamed, QStringLiteral("Distribution Billing"));
    columns(out);
    billingLikeRows([&](int r, int c, const QVariant& v, const Format& f) {
        if (r == 2 && c == 0) out.setRowFormat(2, Format().withAlign(Align::Left));
        out.write(r, c, v, out.cellFormat(f));
    });
    out.save();

    const QJsonObject a = readWorkbook(kept), b = readWorkbook(streamed);
    ASSERT_FALSE(a.isEmpty());
    EXPECT_EQ(a, b);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST(Workbook, StreamedSheetRefusesOutOfOrderWorkAndLeavesNoFileUnsaved) {
    QTemporaryDir dir;
    {
        workbook::StreamedWorkbook out(dir.filePath(QStringLiteral("s.xlsx")), QStringLiteral("S"));
        out.write(5, 0, 1);
        EXPECT_THROW(out.write(4, 0, 1), workbook::WorkbookError);
        EXPECT_THROW(out.setColumnFormat(1, Format().withBold()), workbook::WorkbookError);
        EXPECT_THROW(out.setRowFormat(3, Format().withBold()), workbook::WorkbookError);
        EXPECT_THROW(out.write(6, 0, 1, 7), workbook::WorkbookError);
    }
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_THROW(workbook::StreamedWorkbook(dir.filePath(QStringLiteral("no/such/x.xlsx")), QStringLiteral("S")),
                 workbook::WorkbookError);
    EXPECT_THROW(workbook::StreamedWorkbook(dir.filePath(QStringLiteral("x.xlsx")), QStringLiteral("a/b")),
                 workbook::WorkbookError);
}

}  // namespace

namespace {

TEST(Workbook, WholeRecordsetToASheet) {
    auto rs = data::Recordset::detached({{QStringLiteral("Dept"), data::ColType::Text},
                                         {QStringLiteral("Fee"), data::ColType::Money},
                                         {QStringLiteral("ShipDte"), data::ColType::Date}});
    rs.appendRow({QStringLiteral("007"), 12.5, QDate(2024, 3, 5)});
    rs.appendRow({QStringLiteral("010"), QVariant(), QVariant()});
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rs.xlsx"));
    workbook::Workbook wb(path);
    auto& s = wb.addSheet(QStringLiteral("Distribution Billing"));
    s.setColumnFormat(0, Format().withNumberFormat(workbook::kTextFormat));
    EXPECT_EQ(s.writeRecordset(rs, 2, {QStringLiteral("Unit Number"), QStringLiteral("Distribution Fee")}), 5);
    wb.save();
    const QJsonObject book = readWorkbook(path);
    const QString sh = QStringLiteral("Distribution Billing");
    EXPECT_EQ(cell(book, sh, "A3").value("v").toString(), QStringLiteral("Unit Number"));
    EXPECT_EQ(cell(book, sh, "C3").value("v").toString(), QStringLiteral("ShipDte"));
    EXPECT_TRUE(cell(book, sh, "B3").value("bold").toBool());
    EXPECT_EQ(cell(book, sh, "A4").value("v").toString(), QStringLiteral("007"));
    EXPECT_EQ(cell(book, sh, "B4").value("v").toDouble(), 12.5);
    EXPECT_EQ(cell(book, sh, "B4").value("fmt").toString(), QStringLiteral("$#,##0.00"));
    EXPECT_EQ(cell(book, sh, "C4").value("v").toString(), QStringLiteral("2024-03-05T00:00:00"));
    EXPECT_FALSE(cell(book, sh, "B5").value("v").isDouble());
}

}  // namespace
