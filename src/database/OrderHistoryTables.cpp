// Append-only histories of an order's header that the order editor's save writes: changes
// of the order type and of the discrepancy flag.

#include "platform/data/Schema.h"

namespace {

using namespace data;

QStringList customerOrder() {
    return {QStringLiteral("CustomerId"), QStringLiteral("Division"), QStringLiteral("Department"),
            QStringLiteral("OrderId")};
}

Table orderTypeHistory() {
    Table t;
    t.name = QStringLiteral("Order Type History");
    t.columns = {
        identity(QStringLiteral("AutoId")),
        text(QStringLiteral("CustomerId"), 7, false),
        text(QStringLiteral("Division"), 10, false),
        text(QStringLiteral("Department"), 10, false),
        int32(QStringLiteral("OrderId"), false),
        date(QStringLiteral("OrdDte")),
        text(QStringLiteral("OldType"), 2),
        text(QStringLiteral("NewType"), 2),
        dateTime(QStringLiteral("cDateTime")),
        text(QStringLiteral("UserId"), 5),
    };
    t.primaryKey = {QStringLiteral("AutoId")};
    t.indexes = {customerOrder()};
    return t;
}

Table discrepancyHistory() {
    Table t;
    t.name = QStringLiteral("Discrepancy History");
    t.columns = {
        identity(QStringLiteral("AutoId")),
        text(QStringLiteral("CustomerId"), 7, false),
        text(QStringLiteral("Division"), 10, false),
        text(QStringLiteral("Department"), 10, false),
        int32(QStringLiteral("OrderId"), false),
        dateTime(QStringLiteral("dDate")),
        text(QStringLiteral("UserId"), 5),
        yesNo(QStringLiteral("OnOff")),
    };
    t.primaryKey = {QStringLiteral("AutoId")};
    t.indexes = {customerOrder()};
    return t;
}

const TableDeclaration orderTypeHistoryTable(orderTypeHistory());
const TableDeclaration discrepancyHistoryTable(discrepancyHistory());

}  // namespace
