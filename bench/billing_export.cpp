// Both billing exports end to end over a month of 50,000 shipped lines in 20,000 shipments
// (each line with seven impression rows): the lines selected, built, priced and written to
// their workbooks, against the plain engine doing the same work: plain selects with Qt SQL,
// the same arithmetic in plain C++ and the workbooks written straight through
// libxlsxwriter. On SQLite and (when TESSARY_TEST_PG names a server) PostgreSQL.
//   build/bench/bench_billing_export

#include "BenchMainConnection.h"
#include "billing/BillingRun.h"
#include "billing/BillingSelection.h"
#include "billing/DistributionBillingLines.h"
#include "billing/PrintBillingLines.h"
#include "platform/data/Transaction.h"
#include "platform/ui/Prompter.h"

#include <QDateTime>
#include <QHash>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cmath>
#include <xlsxwriter.h>

using namespace data;

namespace {

constexpr int kLines = 50000;
constexpr int kLinesPerOrder = 5;  // two shipments an order: lines 1-2 and 3-5
const CustomerKey kKey(QStringLiteral("ACME"), QStringLiteral("EAST"), QStringLiteral("SALES"));
const QDateTime kMorning(QDate(2024, 3, 12), QTime(9, 0)), kAfternoon(QDate(2024, 3, 12), QTime(15, 0));
const QDate kFirst(2024, 3, 1), kLast(2024, 3, 31);

QString numbers(int count) {
    return QStringLiteral("(WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < %1) SELECT i FROM s) n")
        .arg(count);
}

void fill(Connection& c) {
    const QVariantList key{kKey.customerId, kKey.division, kKey.department};
    Transaction tx(c);
    c.insert(QStringLiteral("Order Types"), {{QStringLiteral("CustomerId"), kKey.customerId},
                                             {QStringLiteral("Division"), kKey.division},
                                             {QStringLiteral("Department"), kKey.department},
                                             {QStringLiteral("OrdTyp"), QStringLiteral("DS")}});
    for (int p = 0; p < 50; ++p) {
        QVariantHash v{{QStringLiteral("CustomerId"), kKey.customerId}, {QStringLiteral("Division"), kKey.division},
                       {QStringLiteral("Department"), kKey.department},
                       {QStringLiteral("ProductIdentifier"), QStringLiteral("P%1").arg(p)},
                       {QStringLiteral("AccountNumber"), QStringLiteral("00%1").arg(40000 + p)},
                       {QStringLiteral("Modality"), QStringLiteral("CT")}, {QStringLiteral("BillType"), QStringLiteral("PB")}};
        if (p % 2 == 0) v.insert(QStringLiteral("DistChargeCode"), QStringLiteral("SHIP"));
        c.insert(QStringLiteral("Customer Product Identification"), v);
        c.exec(QStringLiteral("INSERT INTO \"Product Locations\" (\"CustomerId\", \"Division\", \"Department\", "
                              "\"ProductIdentifier\", \"Stockroom\", \"LocInStockroom\", \"Qty\", \"Type\") "
                              "VALUES (?, ?, ?, ?, 'MAIN', 'R1', 5, 'P')"),
               key + QVariantList{QStringLiteral("P%1").arg(p)});
    }
    c.exec(QStringLiteral("INSERT INTO \"Stockrooms\" (\"CustomerId\", \"Division\", \"Department\", \"Code\", "
                          "\"Description\") VALUES (?, ?, ?, 'MAIN', 'Main room')"),
           key);
    struct Range {
        const char* code;
        const char* type;
        int start, end;
        double amount;
        QVariant pAmount;
    };
    const Range ranges[] = {{"SHIP", "B", 1, 100, 25.0, {}},     {"SHIP", "E", 101, 500, 0.10, 0.02},
                            {"SHIP", "E", 501, 2000, 0.08, 0.02}, {"", "B", 1, 50, 10.0, {}},
                            {"", "E", 2, 100, 0.5, {}},           {"", "E", 101, 1000, 0.25, {}}};
    for (const Range& r : ranges)
        c.exec(QStringLiteral("INSERT INTO \"Distrib Charges\" (\"CustomerId\", \"Division\", \"Department\", \"OrderType\", "
                              "\"DistChargeCode\", \"RangeType\", \"StartQty\", \"EndQty\", \"Amount\", \"MinimumAmount\", "
                              "\"pAmount\") VALUES (?, ?, ?, 'DS', ?, ?, ?, ?, ?, ?, ?)"),
               key + QVariantList{QLatin1String(r.code), QLatin1String(r.type), r.start, r.end, r.amount,
                                  QLatin1String(r.type) == QLatin1String("B") ? 1 : 0, r.pAmount});
    c.exec(QStringLiteral("INSERT INTO \"Order Header\" (\"CustomerId\", \"Division\", \"Department\", \"OrdTyp\", "
                          "\"OrdDte\", \"Dept\", \"ReqFirst\", \"ReqLast\", \"Email\", \"ClockNo\", \"ShName1\", \"ShCity\", "
                          "\"ShStprov\", \"ShPostal\") SELECT ?, ?, ?, 'DS', ?, '007', 'Pat', 'Lee', 'pat@example.com', "
                          "'C-9', 'Dock 4', 'Dayton', 'OH', '45402' FROM ") +
               numbers(kLines / kLinesPerOrder),
           key + QVariantList{kFirst});
    c.exec(QStringLiteral("INSERT INTO \"Order Shipping Detail\" (\"CustomerId\", \"Division\", \"Department\", \"OrderId\", "
                          "\"BoxId\", \"Courier\") SELECT \"CustomerId\", \"Division\", \"Department\", \"OrderId\", 1, 'UPS' "
                          "FROM \"Order Header\""));
    c.exec(QStringLiteral("INSERT INTO \"Order Detail\" (\"CustomerId\", \"Division\", \"Department\", \"OrderId\", \"SeqNo\", "
                          "\"PubId\", \"Description\", \"Status\", \"SplitType\", \"Qty\", \"Price\", \"SDQty\", \"ShipDate\") "
                          "SELECT ?, ?, ?, (n.i - 1) / %1 + 1, (n.i - 1) % %1 + 1, 'P' || CAST(n.i % 50 AS VARCHAR(8)), "
                          "'Guide to the product', 'SHIP', 'D', n.i % 20 + 1, 1.25, n.i % 300, ? FROM ")
               .arg(kLinesPerOrder) +
               numbers(kLines),
           key + QVariantList{kMorning});
    c.exec(QStringLiteral("UPDATE \"Order Detail\" SET \"ShipDate\" = ? WHERE \"SeqNo\" > 2"), {kAfternoon});
    c.exec(QStringLiteral("INSERT INTO \"Qv Customer Product Detail\" (\"CustomerId\", \"Division\", \"Department\", "
                          "\"OrderId\", \"SeqNo\", \"ComponentId\", \"Type\", \"Quantity\") "
                          "SELECT d.\"CustomerId\", d.\"Division\", d.\"Department\", d.\"OrderId\", d.\"SeqNo\", c.code, 'C', "
                          "d.\"Qty\" FROM \"Order Detail\" d CROSS JOIN (SELECT 'IMP100' AS code UNION ALL SELECT 'IMP101' "
                          "UNION ALL SELECT 'IMP102' UNION ALL SELECT 'IMP103' UNION ALL SELECT 'IMP104' UNION ALL "
                          "SELECT 'IMP105' UNION ALL SELECT 'IMP106') c"));
    tx.commit();
    c.exec(QStringLiteral("ANALYZE"));
}

// Says nothing; a message other than the saved file's fails the case.
class QuietPrompter final : public ui::Prompter {
public:
    void message(const QString& text, ui::MessageIcon, const QString&) override {
        if (!text.startsWith(QLatin1String("The file has been saved as"))) throw std::runtime_error(text.toStdString());
    }
    bool question(const QString&, const QString&, bool) override { return false; }
    ui::Answer questionYesNoCancel(const QString&, const QString&) override { return ui::Answer::Cancel; }
    bool confirm(const QString&, const QString&) override { return false; }
    std::optional<QString> input(const QString&, const QString&, const QString&, bool) override { return std::nullopt; }
    std::optional<ui::PrinterChoice> choosePrinter(const ui::PrinterChoice&, const QString&) override { return std::nullopt; }
    std::optional<QString> chooseFolder(const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> chooseOpenFile(const QString&, const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> chooseSaveFile(const QString&, const QString&, const QString&) override { return std::nullopt; }
};

void ours(benchmark::State& state, Engine engine) {
    if (!bench::useAsMainConnection(engine, QStringLiteral("bench_billing"), fill, kKey)) {
        state.SkipWithError("no PostgreSQL server");
        return;
    }
    ui::Prompter::install(std::make_shared<QuietPrompter>());
    QTemporaryDir dir;
    const billing::ShipPeriod period = billing::ShipPeriod::ofDays(kFirst, kLast);
    int lines = 0;
    for (auto _ : state) {
        billing::RunProgress progress;
        data::Recordset printSelected = billing::selectPrintLines(kKey, period, {QStringLiteral("DS")});
        lines = printSelected.count();
        if (!billing::ExportPrintBilling(kKey, printSelected, dir.filePath(QStringLiteral("print.xlsx")), &progress))
            throw std::runtime_error("print export failed");
        data::Recordset distSelected = billing::selectDistributionLines(kKey, period, {QStringLiteral("DS")});
        lines += distSelected.count();
        if (!billing::ExportDistributionBilling(kKey, distSelected, dir.filePath(QStringLiteral("dist.xlsx")), &progress))
            throw std::runtime_error("distribution export failed");
    }
    ui::Prompter::install(nullptr);
    if (lines != 2 * kLines) throw std::runtime_error("unexpected line count");
    state.SetItemsProcessed(state.iterations() * lines);
}

// --- the plain twin ------------------------------------------------------------------------

const char* const kPrintCaptions[] = {
    "Order Number", "Order Date", "Unit Number", "Account Number", "Modality", "Order Type", "Direction Number",
    "Description", "Qty", "Unit Price", "Extended Price", "Ship/Complete Date", "Requestor Name", "Requestor Email",
    "Requestor MSA/Clock #", "Name #1", "Name #2", "8.5 x 11 B&W Impressions", "11 x 17 B&W Impressions",
    "8.5 x 11 Color Impressions", "11 x 17 Color Impressions", "KAJ Color Impressions", "KAJ B&W Impressions",
    "8.5 x 5.5 B&W Impressions", "Invoice As"};
const char* const kDistCaptions[] = {
    "Order Number", "Order Date", "Unit Number", "Account Number", "Ship-To City", "Ship-To State", "Ship_To Zip",
    "Order Type", "Direction Number", "Ship Method", "SD Qty", "Ship/Complete Date", "Requestor Name", "Requestor Email",
    "Requestor MSA/Clock #", "Invoice As", "Distribution Fee", "Stockroom", ""};

double serial(const QDateTime& dt) {
    return double(QDate(1899, 12, 30).daysTo(dt.date())) + dt.time().msecsSinceStartOfDay() / 86400000.0;
}

// A date or date-time as the engine gives it: SQLite keeps a date alone as "yyyy-MM-dd".
QDateTime dateOf(const QVariant& v) {
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
    if (v.typeId() == QMetaType::QDate) return v.toDate().startOfDay();
    const QString text = v.toString();
    if (text.size() == 10) return QDate::fromString(text, Qt::ISODate).startOfDay();
    return QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// A sheet written straight through libxlsxwriter, remembering each column's longest text.
struct PlainSheet {
    lxw_workbook* wb;
    lxw_worksheet* ws;
    lxw_format *bold, *wrap, *text, *money, *date, *dateTime, *left, *right;
    std::vector<size_t> widths;
    PlainSheet(const QByteArray& path, const char* name, const char* titleText, int columns) : widths(size_t(columns), 0) {
        wb = workbook_new(path.constData());
        ws = workbook_add_worksheet(wb, name);
        auto fmt = [this] { return workbook_add_format(wb); };
        lxw_format* title = fmt();
        format_set_bold(title);
        format_set_font_name(title, "MS Sans Serif");
        format_set_font_size(title, 18);
        bold = fmt();
        format_set_bold(bold);
        wrap = fmt();
        format_set_bold(wrap);
        format_set_text_wrap(wrap);
        text = fmt();
        format_set_num_format(text, "@");
        money = fmt();
        format_set_num_format(money, "$#,##0.00");
        date = fmt();
        format_set_num_format(date, "m/d/yyyy");
        dateTime = fmt();
        format_set_num_format(dateTime, "m/d/yyyy h:mm:ss");
        left = fmt();
        format_set_align(left, LXW_ALIGN_LEFT);
        right = fmt();
        format_set_align(right, LXW_ALIGN_RIGHT);
        worksheet_write_string(ws, 0, 0, titleText, title);
    }
    void string(int row, int col, const QString& s, lxw_format* f = nullptr) {
        const QByteArray b = s.toUtf8();
        worksheet_write_string(ws, row, col, b.constData(), f);
        widths[size_t(col)] = std::max(widths[size_t(col)], size_t(b.size()));
    }
    void number(int row, int col, double v, lxw_format* f = nullptr) {
        char buf[32];
        worksheet_write_number(ws, row, col, v, f);
        widths[size_t(col)] = std::max(widths[size_t(col)], size_t(std::snprintf(buf, sizeof buf, "%.15g", v)));
    }
    void when(int row, int col, const QDateTime& dt) {
        const bool midnight = dt.time() == QTime(0, 0);
        worksheet_write_number(ws, row, col, serial(dt), midnight ? date : dateTime);
        widths[size_t(col)] = std::max(widths[size_t(col)], size_t(midnight ? 10 : 19));
    }
    void close(const char* const* captions, const QList<int>& rightColumns) {
        for (size_t c = 0; c < widths.size(); ++c) {
            if (captions[c][0]) worksheet_write_string(ws, 2, lxw_col_t(c), captions[c], bold);
            if (c == 0) continue;
            const bool r = rightColumns.contains(int(c) + 1);
            worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c),
                                 double(std::max(widths[c], std::strlen(captions[c])) + 1), r ? right : left);
        }
        workbook_close(wb);
    }
};

QSqlQuery plainSelect(const Connection& c, const QString& sql, const QVariantList& params) {
    QSqlQuery q = bench::plainPrepare(c.database(), sql);
    for (int i = 0; i < params.size(); ++i) q.bindValue(i, params[i]);
    bench::plainExec(q);
    return q;
}

const QString kJoin = QStringLiteral(
    "FROM \"Order Detail\" d JOIN \"Order Header\" h ON h.\"CustomerId\" = d.\"CustomerId\" AND h.\"Division\" = d.\"Division\" "
    "AND h.\"Department\" = d.\"Department\" AND h.\"OrderId\" = d.\"OrderId\" LEFT JOIN \"Customer Product Identification\" "
    "cpi ON cpi.\"CustomerId\" = d.\"CustomerId\" AND cpi.\"Division\" = d.\"Division\" AND cpi.\"Department\" = "
    "d.\"Department\" AND cpi.\"ProductIdentifier\" = d.\"PubId\" WHERE d.\"CustomerId\" = ? AND d.\"Division\" = ? "
    "AND d.\"Department\" = ? AND d.\"ShipDate\" >= ? AND d.\"ShipDate\" < ? AND h.\"OrdTyp\" IN ('DS') ");

int plainPrint(const Connection& c, const QVariantList& where, const QByteArray& path) {
    QHash<qint64, std::array<int, 7>> impressions;
    QSqlQuery imp = plainSelect(c, QStringLiteral("SELECT \"OrderId\", \"SeqNo\", \"ComponentId\", \"Quantity\" FROM "
                                                  "\"Qv Customer Product Detail\" WHERE \"CustomerId\" = ? AND \"Division\" = ? "
                                                  "AND \"Department\" = ? AND \"ComponentId\" IN ('IMP100', 'IMP101', "
                                                  "'IMP102', 'IMP103', 'IMP104', 'IMP105', 'IMP106')"),
                                where.mid(0, 3));
    while (imp.next())
        impressions[(qint64(imp.value(0).toInt()) << 32) | imp.value(1).toInt()][imp.value(2).toString().mid(3).toInt() - 100] =
            int(std::nearbyint(imp.value(3).toDouble()));
    QSqlQuery q = plainSelect(
        c,
        QStringLiteral("SELECT h.\"OrderId\", h.\"OrdDte\", h.\"Dept\", cpi.\"AccountNumber\", cpi.\"Modality\", h.\"OrdTyp\", "
                       "d.\"PubId\", d.\"Description\", d.\"Qty\", d.\"Price\", d.\"ShipDate\", h.\"ReqFirst\" || ' ' || "
                       "h.\"ReqLast\", h.\"Email\", h.\"ClockNo\", h.\"ShName1\", h.\"ShName2\", cpi.\"BillType\", d.\"SeqNo\" ") +
            kJoin +
            QStringLiteral("AND d.\"Status\" IN ('COMP', 'SHIP') AND d.\"PrintBilledDate\" IS NULL AND d.\"SplitType\" IN "
                           "('D', 'O') ORDER BY h.\"OrderId\", d.\"ShipDate\", d.\"PubId\", d.\"SeqNo\""),
        where);
    PlainSheet s(path, "Print Billing", "Print Billing Report", 25);
    worksheet_set_column(s.ws, 2, 2, LXW_DEF_COL_WIDTH, s.text);
    int row = 3;
    while (q.next()) {
        const int order = q.value(0).toInt();
        const int qty = q.value(8).toInt();
        const double price = q.value(9).toDouble();
        s.number(row, 0, order);
        s.when(row, 1, dateOf(q.value(1)));
        s.string(row, 2, q.value(2).toString(), s.text);
        for (int f : {3, 4}) s.string(row, f, q.value(f).toString().trimmed());
        s.string(row, 5, q.value(5).toString().trimmed(), s.text);
        for (int f : {6, 7}) s.string(row, f, q.value(f).toString().trimmed());
        s.number(row, 8, qty);
        s.number(row, 9, price, s.money);
        s.number(row, 10, price * qty);
        s.when(row, 11, dateOf(q.value(10)));
        for (int f = 11; f <= 13; ++f) s.string(row, f + 1, q.value(f).toString().trimmed());
        for (int f : {14, 15})
            if (!q.value(f).isNull()) s.string(row, f + 1, q.value(f).toString().trimmed().left(40));
        const auto counts = impressions.value((qint64(order) << 32) | q.value(17).toInt());
        for (int i = 0; i < 7; ++i) s.number(row, 17 + i, counts[size_t(i)]);
        s.string(row, 24, q.value(16).toString().trimmed());
        ++row;
    }
    s.close(kPrintCaptions, {7, 8, 9, 14, 15, 16, 17, 18, 19, 20});
    return row - 3;
}

struct PlainRange {
    double end, amount, pAmount;
    bool packaging;
};

int plainDistribution(const Connection& c, const QVariantList& where, const QByteArray& path) {
    QHash<QString, std::vector<PlainRange>> ranges;  // code + kind
    QSqlQuery r = plainSelect(c, QStringLiteral("SELECT \"DistChargeCode\", \"RangeType\", \"EndQty\", \"Amount\", \"pAmount\" "
                                                "FROM \"Distrib Charges\" WHERE \"CustomerId\" = ? AND \"Division\" = ? AND "
                                                "\"Department\" = ? AND \"OrderType\" = 'DS' ORDER BY \"EndQty\""),
                              where.mid(0, 3));
    while (r.next())
        ranges[r.value(0).toString().trimmed() + r.value(1).toString()].push_back(
            {r.value(2).toDouble(), r.value(3).toDouble(), r.value(4).toDouble(), !r.value(4).isNull()});
    auto perUnit = [&](const QString& code, int q) {
        double block = 0, each = 0, pack = 0;
        int covered = 0, remaining = q;
        const auto& b = ranges.contains(code + QLatin1Char('B')) ? ranges[code + QLatin1Char('B')] : ranges[QStringLiteral("B")];
        if (!b.empty()) {
            block = b.back().amount;
            covered = int(b.back().end);
            remaining = q - covered;
        }
        const auto& e = ranges.contains(code + QLatin1Char('E')) ? ranges[code + QLatin1Char('E')] : ranges[QStringLiteral("E")];
        for (const PlainRange& row : e) {
            if (remaining <= 0) break;
            const int units = int(row.end) - covered;
            if (units < 0) continue;
            if (units >= remaining) {
                each += remaining * row.amount;
                if (row.packaging) pack += row.pAmount;
                break;
            }
            each += units * row.amount;
            if (row.packaging) pack += units * row.pAmount;
            remaining -= units;
            covered = q - remaining;
        }
        return q ? (block + each + pack) / q : block + each;
    };
    QSqlQuery q = plainSelect(
        c,
        QStringLiteral("SELECT h.\"OrderId\", h.\"OrdDte\", h.\"Dept\", cpi.\"AccountNumber\", h.\"ShCity\", h.\"ShStprov\", "
                       "h.\"ShPostal\", h.\"OrdTyp\", d.\"PubId\", (SELECT b.\"Courier\" FROM \"Order Shipping Detail\" b "
                       "WHERE b.\"CustomerId\" = h.\"CustomerId\" AND b.\"Division\" = h.\"Division\" AND b.\"Department\" = "
                       "h.\"Department\" AND b.\"OrderId\" = h.\"OrderId\" ORDER BY b.\"BoxId\" LIMIT 1), d.\"SDQty\", "
                       "d.\"ShipDate\", h.\"ReqFirst\" || ' ' || h.\"ReqLast\", h.\"Email\", h.\"ClockNo\", cpi.\"BillType\", "
                       "cpi.\"DistChargeCode\", (SELECT s.\"Description\" FROM \"Stockrooms\" s WHERE s.\"CustomerId\" = "
                       "d.\"CustomerId\" AND s.\"Division\" = d.\"Division\" AND s.\"Department\" = d.\"Department\" AND "
                       "s.\"Code\" = (SELECT l.\"Stockroom\" FROM \"Product Locations\" l WHERE l.\"CustomerId\" = "
                       "d.\"CustomerId\" AND l.\"Division\" = d.\"Division\" AND l.\"Department\" = d.\"Department\" AND "
                       "l.\"ProductIdentifier\" = d.\"PubId\" AND l.\"Stockroom\" <> '' AND l.\"LocInStockroom\" <> "
                       "'TOLVANE ONHAND' ORDER BY l.\"Stockroom\", l.\"LocInStockroom\", l.\"Type\" LIMIT 1)) ") +
            kJoin +
            QStringLiteral("AND d.\"Status\" = 'SHIP' AND d.\"DistBilledDate\" IS NULL ORDER BY h.\"OrderId\", d.\"ShipDate\", "
                           "d.\"PubId\", d.\"SeqNo\""),
        where);
    struct Line {
        QVariantList v;
        int qty;
        double fee;
    };
    std::vector<Line> lines;
    while (q.next()) {
        Line l;
        for (int f = 0; f < 18; ++f) l.v << q.value(f);
        l.qty = q.value(10).toInt();
        l.fee = 0;
        lines.push_back(std::move(l));
    }
    for (size_t first = 0; first < lines.size();) {
        size_t end = first;
        int quantity = 0;
        while (end < lines.size() && lines[end].v[0] == lines[first].v[0] && lines[end].v[11] == lines[first].v[11])
            quantity += lines[end++].qty;
        const double unit = perUnit(lines[end - 1].v[16].toString().trimmed(), quantity);
        for (size_t i = first; i < end; ++i) lines[i].fee = lines[i].qty * unit;
        first = end;
    }
    PlainSheet s(path, "Distribution Billing", "Distribution Billing Report", 19);
    worksheet_set_column(s.ws, 2, 2, LXW_DEF_COL_WIDTH, s.text);
    worksheet_set_column(s.ws, 8, 8, LXW_DEF_COL_WIDTH, s.text);
    int row = 3;
    for (const Line& l : lines) {
        s.number(row, 0, l.v[0].toInt());
        s.when(row, 1, dateOf(l.v[1]));
        for (int f = 2; f <= 9; ++f) s.string(row, f, l.v[f].toString().trimmed(), f == 2 || f == 8 ? s.text : nullptr);
        s.number(row, 10, l.qty);
        s.when(row, 11, dateOf(l.v[11]));
        for (int f = 12; f <= 15; ++f) s.string(row, f, l.v[f].toString().trimmed());
        s.number(row, 16, l.fee, s.money);
        s.string(row, 17, l.v[17].toString().trimmed());
        ++row;
    }
    s.close(kDistCaptions, {11, 17});
    return row - 3;
}

void plain(benchmark::State& state, Engine engine) {
    Connection* c = bench::benchDatabase(engine, QStringLiteral("bench_billing"), fill);
    if (!c) {
        state.SkipWithError("no PostgreSQL server");
        return;
    }
    QTemporaryDir dir;
    const QVariantList where{kKey.customerId, kKey.division, kKey.department, QDateTime(kFirst, QTime(0, 0)),
                             QDateTime(kLast.addDays(1), QTime(0, 0))};
    QVariantList bound = where;
    // The plain side binds dates as the engine stores them.
    if (engine == Engine::SQLite)
        for (int i : {3, 4}) bound[i] = where[i].toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    int lines = 0;
    for (auto _ : state) {
        lines = plainPrint(*c, bound, dir.filePath(QStringLiteral("print.xlsx")).toUtf8());
        lines += plainDistribution(*c, bound, dir.filePath(QStringLiteral("dist.xlsx")).toUtf8());
    }
    if (lines != 2 * kLines) throw std::runtime_error("unexpected line count");
    state.SetItemsProcessed(state.iterations() * lines);
}

TESSARY_TWIN(ours, "BillingExports50k/ours", SQLite);
TESSARY_TWIN(plain, "BillingExports50k/plain", SQLite);
TESSARY_TWIN(ours, "BillingExports50k/ours", PostgreSQL);
TESSARY_TWIN(plain, "BillingExports50k/plain", PostgreSQL);

}  // namespace

TESSARY_BENCHMARK_MAIN(bench::App::Widgets)
