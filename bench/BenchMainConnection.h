// Benchmarks that time the application's own windows and routines point its main
// connection at their benchmark database.
#pragma once

#include "BenchDatabase.h"
#include "BenchMain.h"
#include "common/Session.h"
#include "platform/data/Connections.h"
#include "platform/data/Transaction.h"
#include "platform/types/CustomerKey.h"

#include <functional>

namespace bench {

// Points the main connection at the engine's benchmark database (made and filled once) with
// `customer` current; nullptr when the engine has none. The main connection is closed at
// clean-up, before the benchmark databases go.
inline data::Connection* useAsMainConnection(data::Engine engine, const QString& schemaPrefix,
                                             const std::function<void(data::Connection&)>& fill,
                                             const CustomerKey& customer) {
    data::Connection* db = benchDatabase(engine, schemaPrefix, fill);
    if (!db) return nullptr;
    static const bool closes = [] {
        atCleanUp(&data::ResetConnections);
        return true;
    }();
    (void)closes;
    data::ResetConnections();
    data::ConnectionSettings::instance().ConnectString = db->spec().toConnectString();
    data::ConnectionSettings::instance().UserName = db->spec().userName;
    Session::instance().setCurrentCustomer(customer, Session::Refresh::ByCaller);
    return &data::MainConnection();
}

// Points the main connection at the engine's order desk benchmark database, made once: the
// orders `addOrders` inserts (set-based, `OrderId` numbering them), numbered as this system
// numbers them, `customer`'s customer row, the order types RR and PO, the stages REC, STK and
// SHIP, and `user` signed in (the desk reads its rights). False when the engine has none.
inline bool useAsDeskDatabase(data::Engine engine, const QString& schemaPrefix,
                              const std::function<void(data::Connection&)>& addOrders, const CustomerKey& customer,
                              const QString& user) {
    const auto fill = [&](data::Connection& c) {
        data::Transaction tx(c);
        addOrders(c);
        c.exec(QStringLiteral("UPDATE \"Order Header\" SET \"nOrderId\" = \"OrderId\""));
        const QVariantHash key{{QStringLiteral("CustomerId"), customer.customerId},
                               {QStringLiteral("Division"), customer.division},
                               {QStringLiteral("Department"), customer.department}};
        const auto with = [&key](const QVariantHash& more) {
            QVariantHash row = key;
            row.insert(more);
            return row;
        };
        c.insert(QStringLiteral("Customer Identification"), with({{QStringLiteral("Name"), QStringLiteral("Bench customer")}}));
        for (const char* type : {"RR", "PO"})
            c.insert(QStringLiteral("Order Types"), with({{QStringLiteral("OrdTyp"), QString::fromLatin1(type)}}));
        c.insert(QStringLiteral("Security"), {{QStringLiteral("UserId"), user}, {QStringLiteral("UserName"), user}});
        int seq = 0;
        for (const char* stage : {"REC", "STK", "SHIP"})
            c.insert(QStringLiteral("Status Definitions"),
                     with({{QStringLiteral("Stage"), QString::fromLatin1(stage)}, {QStringLiteral("Seq"), ++seq}}));
        tx.commit();
        // Settled before either side reads: on PostgreSQL the numbering leaves a dead row per
        // order and unset hint bits, which the first reader (ours) would pay for alone.
        c.exec(c.engine() == data::Engine::SQLite ? QStringLiteral("ANALYZE") : QStringLiteral("VACUUM ANALYZE \"Order Header\""));
    };
    if (!useAsMainConnection(engine, schemaPrefix, fill, customer)) return false;
    Session::instance().setCurrentUserId(user);
    return true;
}

// Times `round` warm, after `warmUp` untimed rounds: each run opens the main connection afresh,
// and its first round pays once for fonts, styles and the connection's page cache, which would
// weigh on its side alone.
template <typename Round>
void runWarm(benchmark::State& state, int warmUp, const Round& round) {
    for (int i = 0; i < warmUp; ++i) round();
    for (auto _ : state) round();
}

}  // namespace bench
