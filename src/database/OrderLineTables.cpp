// Rows kept beside the order lines: each line's own copy of its bill of materials, the
// history of its status changes, and the orders waiting for a valuation price adjustment.

#include "database/OrderColumns.h"
#include "platform/data/Schema.h"

namespace {

using namespace data;
using database::customerKeyAnd;
using database::customerKeyColumns;

// A line's rows form a tree: the top rows carry the line's product as ProductIdentifier, a
// "P" row's ComponentId names a sub-product whose rows follow under the same SeqNo.
// BOMSeq numbers the rows within one product, so AutoId identifies a row.
Table qvCustomerProductDetail() {
    Table t;
    t.name = QStringLiteral("Qv Customer Product Detail");
    t.columns = customerKeyColumns();
    t.columns << identity(QStringLiteral("AutoId")) << int32(QStringLiteral("OrderId"), false);
    t.columns << database::qvDetailValueColumns();
    t.columns << rowVersion();
    t.primaryKey = {QStringLiteral("AutoId")};
    t.indexes = {customerKeyAnd({QStringLiteral("OrderId"), QStringLiteral("SeqNo")})};
    return t;
}

// One row per change of a line's status. Workdays is what the insert passes (0); the
// select counts the business days since the line's previous change.
Table orderStatusHistory() {
    Table t;
    t.name = QStringLiteral("Order Status History");
    t.columns = customerKeyColumns();
    t.columns << identity(QStringLiteral("AutoId")) << int32(QStringLiteral("OrderId"), false)
              << int32(QStringLiteral("SeqNo")) << text(QStringLiteral("OldStatus"), 4)
              << text(QStringLiteral("NewStatus"), 4) << date(QStringLiteral("StatusDte"))
              << text(QStringLiteral("StatusTi"), 11) << text(QStringLiteral("EmpId"), 5)
              << int32(QStringLiteral("Workdays"));
    t.primaryKey = {QStringLiteral("AutoId")};
    t.indexes = {customerKeyAnd({QStringLiteral("OrderId"), QStringLiteral("SeqNo")})};
    return t;
}

// Orders of customers that use product valuations whose lines changed since the last
// price adjustment; one row per order.
Table pendingOrdersPriceAdj() {
    Table t;
    t.name = QStringLiteral("PendingOrdersCPIPriceAdj");
    t.columns = customerKeyColumns();
    t.columns << int32(QStringLiteral("OrderID"), false) << dateTime(QStringLiteral("cDateTime"));
    t.primaryKey = customerKeyAnd({QStringLiteral("OrderID")});
    return t;
}

const TableDeclaration qvCustomerProductDetailTable(qvCustomerProductDetail());
const TableDeclaration orderStatusHistoryTable(orderStatusHistory());
const TableDeclaration pendingOrdersPriceAdjTable(pendingOrdersPriceAdj());

}  // namespace
