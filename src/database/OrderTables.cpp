// The orders: headers, lines and shipment boxes.

#include "database/OrderColumns.h"
#include "platform/data/Schema.h"

namespace {

using namespace data;
using database::customerKeyAnd;
using database::customerKeyColumns;

// OrderId is unique across customers; the customer key with OrderId is unique too.
// nOrderId equals OrderId for the orders this system creates. UserID is the customer
// user who placed the order; the editor carries it along and never writes it.
Table orderHeader() {
    Table t;
    t.name = QStringLiteral("Order Header");
    t.columns = customerKeyColumns();
    t.columns << identity(QStringLiteral("OrderId"));
    t.columns << database::orderHeaderValueColumns();
    t.columns << int32(QStringLiteral("nOrderId")) << int32(QStringLiteral("UserID"))
              << text(QStringLiteral("KEB"), 10) << rowVersion();
    t.primaryKey = {QStringLiteral("OrderId")};
    t.uniques = {customerKeyAnd({QStringLiteral("OrderId")})};
    t.indexes = {customerKeyAnd({QStringLiteral("OrdStatus"), QStringLiteral("OrdDte")}),
                 customerKeyAnd({QStringLiteral("OrdDte")})};
    return t;
}

// One row per order line; SeqNo numbers the lines within the order.
Table orderDetail() {
    Table t;
    t.name = QStringLiteral("Order Detail");
    t.columns = customerKeyColumns();
    t.columns << int32(QStringLiteral("OrderId"), false);
    t.columns << database::orderDetailValueColumns();
    t.columns << rowVersion();
    t.primaryKey = customerKeyAnd({QStringLiteral("OrderId"), QStringLiteral("SeqNo")});
    t.indexes = {{QStringLiteral("OrderId")}, customerKeyAnd({QStringLiteral("PubId"), QStringLiteral("Status")})};
    return t;
}

// One row per shipment box; BoxId numbers the boxes within the order. ShipSeqNo and
// RatedCharge are kept by shipping; ShipVia is the carrier service of the box.
Table orderShippingDetail() {
    Table t;
    t.name = QStringLiteral("Order Shipping Detail");
    t.columns = customerKeyColumns();
    t.columns << int32(QStringLiteral("OrderId"), false);
    t.columns << database::shippingDetailValueColumns();
    t.columns << int32(QStringLiteral("ShipSeqNo")) << money(QStringLiteral("RatedCharge"))
              << text(QStringLiteral("ShipVia"), 10) << rowVersion();
    t.primaryKey = customerKeyAnd({QStringLiteral("OrderId"), QStringLiteral("BoxId")});
    t.indexes = {{QStringLiteral("OrderId")}};
    return t;
}

const TableDeclaration orderHeaderTable(orderHeader());
const TableDeclaration orderDetailTable(orderDetail());
const TableDeclaration orderShippingDetailTable(orderShippingDetail());

}  // namespace
