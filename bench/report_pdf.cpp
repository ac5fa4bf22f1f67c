// A 10,000-row grouped report with totals laid out and written to PDF.

#include "BenchMain.h"
#include "platform/report/Report.h"
#include "platform/types/Money.h"

#include <QTemporaryDir>

namespace {

const char* kDefinition = R"({
  "title": "Bench Lines",
  "data": [ { "name": "rows" } ],
  "pageHeader": [ { "text": "{title}", "font": { "size": 12, "bold": true } } ],
  "pageFooter": [ { "text": "Page {page} of {pages}", "align": "right" } ],
  "body": [ { "table": "rows",
    "columns": [
      { "field": "Id", "caption": "Line" },
      { "field": "Product", "caption": "Product", "width": 3 },
      { "field": "Qty", "caption": "Qty", "align": "right", "total": "sum" },
      { "field": "Price", "caption": "Price", "format": "money", "align": "right", "total": "sum" },
      { "field": "Day", "caption": "Date", "format": "date" } ],
    "groups": [ { "field": "Region", "header": "Region {Region}", "footer": "Total {Region}" } ],
    "totalCaption": "Grand Total" } ]
})";

void BM_Report10kRowsToPdf(benchmark::State& state) {
    QTemporaryDir dir;
    const QString def = dir.filePath(QStringLiteral("bench.json"));
    QFile f(def);
    f.open(QIODevice::WriteOnly);
    f.write(kDefinition);
    f.close();
    report::DataTable t;
    t.names = {QStringLiteral("Id"), QStringLiteral("Product"), QStringLiteral("Qty"), QStringLiteral("Price"),
               QStringLiteral("Day"), QStringLiteral("Region")};
    t.types = {data::ColType::Int32, data::ColType::Text, data::ColType::Int32, data::ColType::Money, data::ColType::Date,
               data::ColType::Text};
    for (int i = 0; i < 10000; ++i)
        t.rows.push_back({i, QStringLiteral("Product number %1").arg(i % 97), i % 13,
                          QVariant::fromValue(Money::fromRaw(12345 + i)), QDate(2024, 1, 1).addDays(i % 300),
                          QStringLiteral("Region %1").arg(i % 7)});
    int pages = 0;
    for (auto _ : state) {
        report::Report r = report::Report::openFile(def);
        r.setDataSource(QStringLiteral("rows"), t);
        r.exportPdf(dir.filePath(QStringLiteral("out.pdf")));
        pages = r.pageCount();
    }
    state.counters["pages"] = pages;
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Report10kRowsToPdf)->Name("GroupedRows10kToPdf/ours")->Unit(benchmark::kMillisecond);

}  // namespace

TESSARY_BENCHMARK_MAIN(bench::App::Widgets)
