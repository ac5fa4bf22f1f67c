// Start-up to the signed-in main window: settings file, connections, silent sign-in,
// menus by rights, default customer and a Customer menu of 2,000 active customers, over a
// database of 1,000,000 orders, on SQLite. Goal: within 100 ms.
//   build/bench/bench_shell_startup

#include "BenchMain.h"
#include "common/Session.h"
#include "database/Seed.h"
#include "platform/cipher/PasswordHash.h"
#include "platform/data/Connections.h"
#include "platform/data/Schema.h"
#include "platform/data/ShippingSchema.h"
#include "platform/data/Transaction.h"
#include "platform/settings/IniFile.h"
#include "platform/ui/Prompter.h"
#include "shell/MainMenu.h"
#include "shell/Startup.h"

#include <QTemporaryDir>

namespace {

constexpr int kCustomers = 2000;
constexpr int kOrders = 1000000;

struct Site {
    QTemporaryDir dir;
};

Site& site() {
    static Site* s = [] {
        // The settings folders are named after the application.
        QCoreApplication::setApplicationName(QStringLiteral("Tessary"));
        auto* st = new Site;
        const QString db = st->dir.filePath(QStringLiteral("main.db"));
        const QString vk = st->dir.filePath(QStringLiteral("VK.INI"));
        WriteIniString(vk, QStringLiteral("SQLSERVER_SETTINGS"), QStringLiteral("PROVIDER"), QStringLiteral("SQLite"));
        WriteIniString(vk, QStringLiteral("SQLSERVER_SETTINGS"), QStringLiteral("DATABASE"), db);
        WriteIniString(vk, QStringLiteral("QELM_SQLSERVER_SETTINGS"), QStringLiteral("PROVIDER"), QStringLiteral("SQLite"));
        WriteIniString(vk, QStringLiteral("QELM_SQLSERVER_SETTINGS"), QStringLiteral("DATABASE"),
                       st->dir.filePath(QStringLiteral("qelm.db")));
        settings::setProgramFolder(st->dir.path());
        qputenv("AppData", st->dir.path().toLocal8Bit());

        // Both databases as a workstation finds them after the first start: schemas current,
        // base rows seeded.
        data::Connection shipping(data::ConnectionSpec::fromConnectString(st->dir.filePath(QStringLiteral("qelm.db")),
                                                                           QString(), QString()));
        shipping.open();
        data::ShippingSchema::ensureCurrent(shipping);
        shipping.close();
        data::Connection c(data::ConnectionSpec::fromConnectString(db, QString(), QString()));
        c.open();
        data::Schema::ensureCurrent(c, [](data::Connection& x) { database::seedBaseData(x); }, database::baseDataVersion());
        data::Transaction tx(c);
        QVariantHash user{{QStringLiteral("UserId"), QStringLiteral("BENCH")},
                          {QStringLiteral("UserName"), QStringLiteral("Bench")},
                          {QStringLiteral("Status"), QStringLiteral("ACTIVE")},
                          {QStringLiteral("Password"), cipher::hashPassword(QStringLiteral("pw"), cipher::HashCost::Minimal)},
                          {QStringLiteral("CustomerList"), true},
                          {QStringLiteral("Reports"), true}};
        c.insert(QStringLiteral("Security"), user);
        for (int i = 0; i < kCustomers; ++i) {
            const QString name = QStringLiteral("%1 Customer %2").arg(QChar(u'A' + i % 26)).arg(i);
            c.insert(QStringLiteral("Customer Identification"), {{QStringLiteral("CustomerId"), QStringLiteral("C%1").arg(i)},
                                                                 {QStringLiteral("Division"), QString()},
                                                                 {QStringLiteral("Department"), QString()},
                                                                 {QStringLiteral("Name"), name},
                                                                 {QStringLiteral("Inactive"), false}});
        }
        // The orders, spread over the customers.
        c.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                              "INSERT INTO \"Order Header\" (\"CustomerId\", \"Division\", \"Department\", \"OrderId\", "
                              "\"nOrderId\", \"OrdStatus\", \"OrdDte\") SELECT 'C' || (i % %2), '', '', i, i, "
                              "CASE WHEN i % 10 = 0 THEN 'OPEN' ELSE 'CLSD' END, '2025-01-02 00:00:00' FROM n")
                   .arg(kOrders)
                   .arg(kCustomers));
        tx.commit();
        c.close();
        qputenv("JQ_USER", "BENCH");
        qputenv("JQ_PASS", "pw");
        return st;
    }();
    return *s;
}

void BM_StartupToSignedInMainWindow(benchmark::State& state) {
    site();
    for (auto _ : state) {
        Session::instance().reset();
        data::ResetConnections();
        const shell::StartupResult r = shell::startUp(QString());
        if (!r.ok) {
            state.SkipWithError(r.error.toStdString().c_str());
            break;
        }
        shell::MainMenu w;
        w.show();
        if (!w.MDIForm_Activate(false)) {
            state.SkipWithError("sign-in failed");
            break;
        }
        benchmark::DoNotOptimize(Session::instance().customerMenuList().size());
        w.close();
    }
    state.counters["customers"] = kCustomers;
    state.counters["orders"] = kOrders;
    bench::setTimeLimit(state, 100);
}
BENCHMARK(BM_StartupToSignedInMainWindow)->Name("StartupToSignedIn/ours/SQLite")->Unit(benchmark::kMillisecond);

}  // namespace

TESSARY_BENCHMARK_MAIN(bench::App::Widgets)
