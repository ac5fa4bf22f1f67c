#pragma once
// The tables of the shipping system's database: a second database of the same engine,
// reached through the shipping-system connection. They are declared like the main
// database's tables (Schema.h), kept apart from them, and created and upgraded the same way.

#include "platform/data/Schema.h"

#include <QList>
#include <QString>

namespace data {

class ShippingSchema {
public:
    static const Table* table(const QString& name);
    static QList<const Table*> tables();
    // As Schema::ensureCurrent and Schema::upgrade, for the shipping system's tables.
    static bool ensureCurrent(Connection& connection);
    static void upgrade(Connection& connection);
};

// Declares a table of the shipping system's database from a static object.
struct ShippingTableDeclaration {
    explicit ShippingTableDeclaration(Table table);
};

}  // namespace data
