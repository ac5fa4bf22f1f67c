// The order desk opened on a customer's 100,000 orders and scrolled through to the last one:
// every row's shown cells as the grid shows them, its amount columns formatted ("$#,##0.00",
// rounded from the amount as money rounds); against the plain twin: the same statement (the
// one the desk runs, taken as it runs) through a QSqlQueryModel in a QTableView, read to its
// end and scrolled there, the same columns of every row read, the amounts formatted as dollars
// and cents by QLocale. The counter format_ms is what the amounts' formatting took of a round.
// SQLite and (when TESSARY_TEST_PG names a server) PostgreSQL; prints the ratios.
//   build-release/bench/bench_desk_amounts

#include "BenchMain.h"
#include "BenchMainConnection.h"
#include "DeskAmountOrders.h"
#include "common/Session.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataGrid.h"
#include "platform/data/Connections.h"
#include "platform/data/FaultHook.h"
#include "platform/ui/WindowRegistry.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace data;

namespace {

constexpr int kOrders = 100000;
const CustomerKey kKey(QStringLiteral("C042"), QString(), QString());
const QString kUser = QStringLiteral("BENCH");

void addOrders(Connection& c) { bench::addAmountOrders(c, kKey.customerId, kOrders); }

bool use(Engine engine) { return bench::useAsDeskDatabase(engine, QStringLiteral("bench_desk_amounts"), addOrders, kKey, kUser); }

constexpr int kWarmUpRounds = 2;

// The grid's shown columns other than the amounts and pictures.
std::vector<int> otherShownColumns(const controls::DataGrid& grid) {
    std::vector<int> out;
    const QList<controls::GridModel::Column>& columns = grid.gridModel()->columns();
    for (int c = 0; c < columns.size(); ++c) {
        const QString field = columns.at(c).field;
        const bool amount = std::any_of(std::begin(bench::kDeskAmountColumns), std::end(bench::kDeskAmountColumns),
                                        [&](const char* a) { return field == QLatin1String(a); });
        if (!grid.isColumnHidden(c) && !amount && !field.isEmpty() && !columns.at(c).picture) out.push_back(c);
    }
    return out;
}

// The desk opened, its orders read to the last and the grid there; then every row's amounts
// as the grid shows them, then its other shown cells. Returns the statement that read the
// orders and the other shown cells' fields; adds the milliseconds the amounts' formatting took
// to `formatMs`.
QString openDeskAndFormat(bool keepStatement, double* formatMs = nullptr, QStringList* shownFields = nullptr) {
    QString statement;
    if (keepStatement)
        watchStatements(MainConnection(), [&statement](const QString& sql) {
            if (sql.contains(QLatin1String("FROM \"Order Header\" h WHERE"))) statement = sql;
        });
    std::unique_ptr<QWidget> desk(ui::WindowRegistry::create(QStringLiteral("OrderMaint")));
    if (keepStatement) watchStatements(MainConnection(), {});
    desk->resize(1200, 700);
    auto* dc = desk->findChild<controls::DataControl*>(QStringLiteral("datOrders"));
    auto* grid = desk->findChild<controls::DataGrid*>(QStringLiteral("tgOrders"));
    if (!dc || !grid) throw std::runtime_error("the desk has no order list");
    dc->moveLast();
    QAbstractItemModel* model = grid->model();
    for (int i = 0; i < 1000 && grid->currentIndex().row() != model->rowCount() - 1; ++i) QCoreApplication::processEvents();
    const auto* gridModel = dynamic_cast<const controls::GridModel*>(model);
    if (!gridModel) throw std::runtime_error("the desk's grid has no grid model");
    const int head = gridModel->headRows();
    if (model->rowCount() - head != kOrders || grid->currentIndex().row() != model->rowCount() - 1)
        throw std::runtime_error("the desk's grid did not reach its last order");
    std::vector<int> columns;
    for (const char* field : bench::kDeskAmountColumns) columns.push_back(grid->columnOf(QString::fromLatin1(field)));
    qsizetype shown = 0;
    QElapsedTimer formatting;
    formatting.start();
    for (int r = head; r < model->rowCount(); ++r)
        for (int c : columns) shown += model->index(r, c).data(Qt::DisplayRole).toString().size();
    if (formatMs) *formatMs += formatting.nsecsElapsed() / 1e6;
    // The other cells a clerk scrolling through every row sees.
    const std::vector<int> others = otherShownColumns(*grid);
    for (int r = head; r < model->rowCount(); ++r)
        for (int c : others) shown += model->index(r, c).data(Qt::DisplayRole).toString().size();
    if (shownFields) {
        shownFields->clear();
        for (int c : others) shownFields->push_back(grid->gridModel()->columns().at(c).field);
    }
    benchmark::DoNotOptimize(shown);
    benchmark::DoNotOptimize(desk->grab());
    return statement;
}

void DeskAmounts(benchmark::State& state, Engine engine) {
    if (!use(engine)) return state.SkipWithError("no PostgreSQL server (TESSARY_TEST_PG)");
    double formatMs = 0;
    int rounds = 0;
    bench::runWarm(state, kWarmUpRounds, [&] {
        openDeskAndFormat(false, &formatMs);
        ++rounds;
    });
    state.counters["rows"] = kOrders;
    // What formatting the amounts took of each round, the rest being the desk's open and read.
    state.counters["format_ms"] = formatMs / std::max(rounds, 1);
}

// The same statement through Qt SQL, read to its end in a QSqlQueryModel shown by a QTableView
// scrolled to the bottom; the same amount columns of every row formatted.
void DeskAmountsPlain(benchmark::State& state, Engine engine) {
    if (!use(engine)) return state.SkipWithError("no PostgreSQL server (TESSARY_TEST_PG)");
    QStringList shownFields;
    const QString sql = openDeskAndFormat(true, nullptr, &shownFields);
    if (sql.isEmpty() || sql.count(QLatin1Char('?')) != 4 || !sql.contains(QLatin1String("\"OrdStatus\" = ?")))
        return state.SkipWithError("the desk's statement was not seen as expected");
    Connection& c = MainConnection();
    QLocale locale(QLocale::C);
    locale.setNumberOptions(QLocale::DefaultNumberOptions);
    double formatMs = 0;
    int rounds = 0;
    bench::runWarm(state, kWarmUpRounds, [&] {
        QTableView view;
        view.resize(1200, 700);
        QSqlQueryModel model;
        QSqlQuery query(c.database());
        query.prepare(sql);
        query.addBindValue(kKey.customerId);
        query.addBindValue(QString(QLatin1String("")));
        query.addBindValue(QString(QLatin1String("")));
        query.addBindValue(QStringLiteral("OPEN"));
        query.exec();
        model.setQuery(std::move(query));
        view.setModel(&model);
        while (model.canFetchMore()) model.fetchMore();
        view.scrollToBottom();
        if (model.rowCount() != kOrders) throw std::runtime_error("the plain model did not read every order");
        std::vector<int> columns;
        const QSqlRecord record = model.record();
        for (const char* field : bench::kDeskAmountColumns) columns.push_back(record.indexOf(QString::fromLatin1(field)));
        qsizetype shown = 0;
        QElapsedTimer formatting;
        formatting.start();
        for (int r = 0; r < model.rowCount(); ++r)
            for (int col : columns) shown += bench::plainDollars(locale, model.index(r, col).data()).size();
        formatMs += formatting.nsecsElapsed() / 1e6;
        std::vector<int> others;
        for (const QString& field : shownFields) others.push_back(record.indexOf(field));
        for (int r = 0; r < model.rowCount(); ++r)
            for (int col : others) shown += model.index(r, col).data().toString().size();
        ++rounds;
        benchmark::DoNotOptimize(shown);
        benchmark::DoNotOptimize(view.grab());
    });
    state.counters["rows"] = kOrders;
    state.counters["format_ms"] = formatMs / std::max(rounds, 1);
}

TESSARY_TWIN(DeskAmounts, "DeskAmounts100k/ours", SQLite);
TESSARY_TWIN(DeskAmountsPlain, "DeskAmounts100k/plain", SQLite);
TESSARY_TWIN(DeskAmounts, "DeskAmounts100k/ours", PostgreSQL);
TESSARY_TWIN(DeskAmountsPlain, "DeskAmounts100k/plain", PostgreSQL);

}  // namespace

TESSARY_BENCHMARK_MAIN(bench::App::Widgets)
