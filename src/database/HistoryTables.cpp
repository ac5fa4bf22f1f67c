// Append-only histories: changes of an order's modify date, and earlier states of vendor
// links.

#include "platform/data/Schema.h"

namespace {

using namespace data;

Table orderModifyHistory() {
    Table t;
    t.name = QStringLiteral("Order Modify History");
    t.columns = {
        identity(QStringLiteral("AutoId")),
        text(QStringLiteral("CustomerId"), 7, false),
        text(QStringLiteral("Division"), 10, false),
        text(QStringLiteral("Department"), 10, false),
        int32(QStringLiteral("OrderID"), false),
        int32(QStringLiteral("SeqNo")),  // empty for a change of the order itself
        dateTime(QStringLiteral("cDateTime")),
        date(QStringLiteral("OrdDte")),
        date(QStringLiteral("ModifyDte")),
        text(QStringLiteral("userID"), 10),
        int32(QStringLiteral("ReasonId")),
        longText(QStringLiteral("Comments")),
    };
    t.primaryKey = {QStringLiteral("AutoId")};
    t.indexes = {{QStringLiteral("CustomerId"), QStringLiteral("Division"), QStringLiteral("Department"),
                  QStringLiteral("OrderID")}};
    return t;
}

// LastOrdDateAllCust and LastPriceAllCust copy the cross-customer row of the same link at
// the time of the change; they stay empty when there is no such row or it holds no value.
Table componentVendorsHistory() {
    Table t;
    t.name = QStringLiteral("ComponentVendorsHistory");
    t.columns = {
        identity(QStringLiteral("AutoId")),
        text(QStringLiteral("vendid"), 10),
        int32(QStringLiteral("IsPrimary")),
        text(QStringLiteral("ComponentID"), 40),
        text(QStringLiteral("CustomerId"), 7),
        text(QStringLiteral("Division"), 10),
        text(QStringLiteral("Department"), 10),
        dateTime(QStringLiteral("lastorddate")),
        dbl(QStringLiteral("Price")),
        text(QStringLiteral("Type"), 1),
        text(QStringLiteral("VendorItemId"), 20),
        text(QStringLiteral("Description"), 65),
        text(QStringLiteral("UOM"), 4),
        int32(QStringLiteral("PackageQuantity")),
        text(QStringLiteral("userID"), 10),
        dateTime(QStringLiteral("cDateTime")),
        text(QStringLiteral("TransType"), 10),
        text(QStringLiteral("pono"), 20),
        text(QStringLiteral("SeqNo"), 10),
        dateTime(QStringLiteral("LastOrdDateAllCust")),
        dbl(QStringLiteral("LastPriceAllCust")),
    };
    t.primaryKey = {QStringLiteral("AutoId")};
    t.indexes = {{QStringLiteral("CustomerId"), QStringLiteral("Division"), QStringLiteral("Department"),
                  QStringLiteral("ComponentID")}};
    return t;
}

const TableDeclaration orderModifyHistoryTable(orderModifyHistory());
const TableDeclaration componentVendorsHistoryTable(componentVendorsHistory());

}  // namespace
