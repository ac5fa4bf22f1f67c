// The shipping system's tables, kept in its own database (the shipping-system connection):
// the shipments it has closed, and the manual shipping transactions the order desk leaves
// for it to close. An order and ship sequence has at most one pending manual transaction.

#include "platform/data/ShippingSchema.h"

namespace {

using namespace data;

// The shipments the shipping system has closed, by order number.
Table shipments() {
    Table t;
    t.name = QStringLiteral("Shipments");
    t.columns << identity(QStringLiteral("AutoId")) << int32(QStringLiteral("OrderId"), false)
              << int16(QStringLiteral("ShipSeqNo")) << dateTime(QStringLiteral("ShipDate"))
              << text(QStringLiteral("Carrier"), 10) << text(QStringLiteral("TrackingNo"), 50);
    t.primaryKey = {QStringLiteral("AutoId")};
    t.indexes = {{QStringLiteral("OrderId")}};
    return t;
}

// One manual close of a shipment, waiting for the shipping system: the ship-to address,
// the shipment total, who closed it for which customer, and when.
Table manualShippingTransactions() {
    Table t;
    t.name = QStringLiteral("Manual Shipping Transactions");
    t.columns << identity(QStringLiteral("AutoId")) << text(QStringLiteral("ScanCode"), 20, false)
              << text(QStringLiteral("ShName1"), 128) << text(QStringLiteral("ShName2"), 128)
              << text(QStringLiteral("ShAddr1"), 100) << text(QStringLiteral("ShAddr2"), 100)
              << text(QStringLiteral("ShCity"), 64) << text(QStringLiteral("ShStprov"), 25)
              << text(QStringLiteral("ShPostal"), 50) << text(QStringLiteral("ShPhone"), 20)
              << text(QStringLiteral("ShCtry"), 20) << money(QStringLiteral("ShipmentTotal"))
              << text(QStringLiteral("Carrier"), 10) << text(QStringLiteral("Service"), 10)
              << dateTime(QStringLiteral("ShipDate")) << dateTime(QStringLiteral("ProcessDate"))
              << text(QStringLiteral("Source"), 10) << text(QStringLiteral("UserId"), 10)
              << text(QStringLiteral("CustomerId"), 7) << text(QStringLiteral("Division"), 10)
              << text(QStringLiteral("Department"), 10) << int32(QStringLiteral("OrderId"), false)
              << int16(QStringLiteral("ShipSeqNo"), false);
    t.primaryKey = {QStringLiteral("AutoId")};
    t.uniques = {{QStringLiteral("OrderId"), QStringLiteral("ShipSeqNo")}};
    return t;
}

const ShippingTableDeclaration shipmentsTable(shipments());
const ShippingTableDeclaration manualShippingTransactionsTable(manualShippingTransactions());

}  // namespace
