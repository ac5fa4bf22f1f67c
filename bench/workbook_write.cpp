// 100,000 rows of six typed cells to a workbook with fitted columns: our writer against
// libxlsxwriter writing the same cells and widths directly.

#include "BenchMain.h"
#include "platform/types/Money.h"
#include "platform/workbook/Workbook.h"

#include <QDate>
#include <QTemporaryDir>
#include <cstdio>
#include <xlsxwriter.h>

namespace {

constexpr int kRows = 100000;

void BM_WorkbookWriter(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ours.xlsx"));
    for (auto _ : state) {
        workbook::Workbook wb(path);
        auto& s = wb.addSheet(QStringLiteral("Lines"));
        s.writeTitle(0, QStringLiteral("Lines"), workbook::Format().withBold().withFont(QStringLiteral("Arial"), 18));
        s.setColumnFormat(1, workbook::Format().withNumberFormat(workbook::kTextFormat));
        for (int r = 0; r < kRows; ++r) {
            s.write(r + 2, 0, r);
            s.write(r + 2, 1, QStringLiteral("%1").arg(r % 1000, 5, 10, QLatin1Char('0')));
            s.write(r + 2, 2, QStringLiteral("Product number %1").arg(r % 97));
            s.write(r + 2, 3, QVariant::fromValue(Money::fromRaw(12345 + r)));
            s.write(r + 2, 4, QDate(2024, 1, 1).addDays(r % 300));
            s.write(r + 2, 5, (r % 13) * 1.5);
        }
        for (int c = 1; c < 6; ++c) s.autofitColumn(c);
        wb.save();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_WorkbookWriter)->Name("Cells600k/ours")->Unit(benchmark::kMillisecond);

// The same cells written straight through libxlsxwriter (formats made once, no buffering),
// with the same column widths worked out on the way: the longest text shown, plus one.
void BM_PlainLibxlsxwriter(benchmark::State& state) {
    QTemporaryDir dir;
    const QByteArray path = dir.filePath(QStringLiteral("plain.xlsx")).toUtf8();
    for (auto _ : state) {
        lxw_workbook* wb = workbook_new(path.constData());
        lxw_worksheet* ws = workbook_add_worksheet(wb, "Lines");
        lxw_format* title = workbook_add_format(wb);
        format_set_bold(title);
        format_set_font_name(title, "Arial");
        format_set_font_size(title, 18);
        lxw_format* text = workbook_add_format(wb);
        format_set_num_format(text, "@");
        lxw_format* money = workbook_add_format(wb);
        format_set_num_format(money, "$#,##0.00");
        lxw_format* date = workbook_add_format(wb);
        format_set_num_format(date, "m/d/yyyy");
        worksheet_write_string(ws, 0, 0, "Lines", title);
        const QDate base(1899, 12, 30);
        size_t widths[6] = {0, 0, 0, 0, 10, 0};
        char buf[64];
        for (int r = 0; r < kRows; ++r) {
            worksheet_write_number(ws, r + 2, 0, r, nullptr);
            const QByteArray code = QStringLiteral("%1").arg(r % 1000, 5, 10, QLatin1Char('0')).toUtf8();
            worksheet_write_string(ws, r + 2, 1, code.constData(), text);
            widths[1] = std::max(widths[1], size_t(code.size()));
            const QByteArray name = QStringLiteral("Product number %1").arg(r % 97).toUtf8();
            worksheet_write_string(ws, r + 2, 2, name.constData(), nullptr);
            widths[2] = std::max(widths[2], size_t(name.size()));
            const double price = Money::fromRaw(12345 + r).toDouble();
            worksheet_write_number(ws, r + 2, 3, price, money);
            widths[3] = std::max(widths[3], size_t(std::snprintf(buf, sizeof buf, "%.2f", price) + 1));
            worksheet_write_number(ws, r + 2, 4, double(base.daysTo(QDate(2024, 1, 1).addDays(r % 300))), date);
            const double qty = (r % 13) * 1.5;
            worksheet_write_number(ws, r + 2, 5, qty, nullptr);
            widths[5] = std::max(widths[5], size_t(std::snprintf(buf, sizeof buf, "%.15g", qty)));
        }
        for (int c = 1; c < 6; ++c) worksheet_set_column(ws, c, c, double(widths[c] + 1), c == 1 ? text : nullptr);
        workbook_close(wb);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_PlainLibxlsxwriter)->Name("Cells600k/plain")->Unit(benchmark::kMillisecond);

}  // namespace

TESSARY_BENCHMARK_MAIN(bench::App::Core)
