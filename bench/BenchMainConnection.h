// Benchmarks that time the application's own windows and routines point its main
// connection at their benchmark database.
#pragma once

#include "BenchDatabase.h"
#include "BenchMain.h"
#include "common/Session.h"
#include "platform/data/Connections.h"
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

}  // namespace bench
