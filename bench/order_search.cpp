// The order search (the desk's Advanced search) over 100,000 orders: the search's join of the
// orders with their customer, orders whose number starts with 1 (the highest thousand of them), every row's shown cells read as the grid
// shows them, its amounts read as money through the join and formatted ("$#,##0.00", rounded from the amount as money rounds); against the
// plain twin: the same statement (the one the search runs, taken as it runs) through a QSqlQueryModel in a QTableView, read to its end, the
// same columns of every row read, the amounts formatted as dollars and cents by QLocale from doubles. SQLite and (when TESSARY_TEST_PG
// names a server) PostgreSQL; prints the ratios.
//   build-release/bench/bench_order_search

#include "BenchMain.h"
#include "BenchMainConnection.h"
#include "DeskAmountOrders.h"
#include "orders/desk/OrderSearch.h"
#include "orders/desk/OrderSearchQuery.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataGrid.h"
#include "platform/data/Connections.h"
#include "platform/data/FaultHook.h"
#include "platform/ui/WindowRegistry.h"

#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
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
const CustomerKey kKey(QStringLiteral("C077"), QString(), QString());
const QString kUser = QStringLiteral("BENCH");

void addOrders(Connection& c) { bench::addAmountOrders(c, kKey.customerId, kOrders); }

bool use(Engine engine) { return bench::useAsDeskDatabase(engine, QStringLiteral("bench_order_search"), addOrders, kKey, kUser); }

constexpr int kWarmUpRounds = 2;

// The search opened, orders from 1 searched, every row's shown cells read as the grid shows
// them. Returns the statement the search ran and the shown fields other than the amounts.
QString searchAndShow(bool keepStatement, QStringList* shownFields = nullptr) {
    QString statement;
    std::unique_ptr<QWidget> search(ui::WindowRegistry::create(orders::desk::kOrderSearchWindow));
    if (!search) throw std::runtime_error("the order search did not open");
    search->resize(1200, 700);
    auto* orderBox = search->findChild<QLineEdit*>(QStringLiteral("txtOrderId"));
    auto* filter = search->findChild<QPushButton*>(QStringLiteral("cmdFilter"));
    auto* dc = search->findChild<controls::DataControl*>(QStringLiteral("datOrders"));
    auto* grid = search->findChild<controls::DataGrid*>(QStringLiteral("tgOrders"));
    if (!orderBox || !filter || !dc || !grid) throw std::runtime_error("the order search has no criteria or list");
    orderBox->setText(QStringLiteral("1"));
    if (keepStatement)
        watchStatements(ReportConnection(), [&statement](const QString& sql) {
            if (sql.contains(QLatin1String("JOIN \"Customer Identification\" ci"))) statement = sql;
        });
    filter->click();
    if (keepStatement) watchStatements(ReportConnection(), {});
    auto* model = grid->gridModel();
    const int head = model->headRows();
    if (model->rowCount() - head != orders::desk::kOrderSearchCap) throw std::runtime_error("the search did not list its thousand orders");
    qsizetype shown = 0;
    QStringList fields;
    for (int c = 0; c < model->columns().size(); ++c) {
        const controls::GridModel::Column& column = model->columns().at(c);
        if (grid->isColumnHidden(c) || column.field.isEmpty() || column.picture) continue;
        fields << column.field;
        for (int r = head; r < model->rowCount(); ++r) shown += model->index(r, c).data(Qt::DisplayRole).toString().size();
    }
    if (shownFields) *shownFields = fields;
    benchmark::DoNotOptimize(shown);
    benchmark::DoNotOptimize(search->grab());
    return statement;
}

void OrderSearch(benchmark::State& state, Engine engine) {
    if (!use(engine)) return state.SkipWithError("no PostgreSQL server (TESSARY_TEST_PG)");
    bench::runWarm(state, kWarmUpRounds, [] { searchAndShow(false); });
    state.counters["rows"] = orders::desk::kOrderSearchCap;
}

// The same statement through Qt SQL in a QSqlQueryModel shown by a QTableView, read to its
// end; the same columns of every row read, the amounts formatted.
void OrderSearchPlain(benchmark::State& state, Engine engine) {
    if (!use(engine)) return state.SkipWithError("no PostgreSQL server (TESSARY_TEST_PG)");
    QStringList shownFields;
    const QString sql = searchAndShow(true, &shownFields);
    // The search over every customer's orders (the window is not shown, so it keeps no customer):
    // the order number's pattern is its one value.
    if (sql.isEmpty() || sql.count(QLatin1Char('?')) != 1) return state.SkipWithError("the search's statement was not seen as expected");
    Connection& c = ReportConnection();
    QLocale locale(QLocale::C);
    locale.setNumberOptions(QLocale::DefaultNumberOptions);
    bench::runWarm(state, kWarmUpRounds, [&] {
        QTableView view;
        view.resize(1200, 700);
        QSqlQueryModel model;
        QSqlQuery query(c.database());
        query.prepare(sql);
        query.addBindValue(QStringLiteral("1%"));
        query.exec();
        model.setQuery(std::move(query));
        view.setModel(&model);
        while (model.canFetchMore()) model.fetchMore();
        if (model.rowCount() != orders::desk::kOrderSearchCap) throw std::runtime_error("the plain model did not read every order");
        const QSqlRecord record = model.record();
        qsizetype shown = 0;
        for (const QString& field : shownFields) {
            const int col = record.indexOf(field);
            const bool amount =
                std::any_of(std::begin(bench::kDeskAmountColumns), std::end(bench::kDeskAmountColumns), [&](const char* a) { return field == QLatin1String(a); });
            for (int r = 0; r < model.rowCount(); ++r) {
                const QVariant v = model.index(r, col).data();
                shown += amount ? bench::plainDollars(locale, v).size() : v.toString().size();
            }
        }
        benchmark::DoNotOptimize(shown);
        benchmark::DoNotOptimize(view.grab());
    });
    state.counters["rows"] = orders::desk::kOrderSearchCap;
}

TESSARY_TWIN(OrderSearch, "OrderSearch100k/ours", SQLite);
TESSARY_TWIN(OrderSearchPlain, "OrderSearch100k/plain", SQLite);
TESSARY_TWIN(OrderSearch, "OrderSearch100k/ours", PostgreSQL);
TESSARY_TWIN(OrderSearchPlain, "OrderSearch100k/plain", PostgreSQL);

}  // namespace

TESSARY_BENCHMARK_MAIN(bench::App::Widgets)
