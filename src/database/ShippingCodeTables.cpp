// Shipping and general code tables: shipping methods with their carrier accounts and
// charges by weight, contact types, state codes and adjustment reason codes.

#include "platform/data/Schema.h"

namespace {

using namespace data;

QList<Column> shippingCodeKeyColumns() {
    return {text(QStringLiteral("CustomerId"), 7, false), text(QStringLiteral("Division"), 10, false),
            text(QStringLiteral("Department"), 10, false)};
}

QStringList shippingCodeKeyAnd(const QStringList& more) {
    return QStringList{QStringLiteral("CustomerId"), QStringLiteral("Division"), QStringLiteral("Department")} + more;
}

// A customer's shipping methods (couriers); ALL/ALL/ALL holds cross references.
Table shippingMethods() {
    Table t;
    t.name = QStringLiteral("Shipping Methods");
    t.columns = shippingCodeKeyColumns() << text(QStringLiteral("Code"), 10, false) << text(QStringLiteral("Description"), 25)
                              << rowVersion();
    t.primaryKey = shippingCodeKeyAnd({QStringLiteral("Code")});
    return t;
}

// Carrier accounts of a customer, booked under the shipping method whose Code is
// ShippingMethod.
Table postage() {
    Table t;
    t.name = QStringLiteral("Postage");
    t.columns = shippingCodeKeyColumns() << text(QStringLiteral("AccountNo"), 30, false) << yesNo(QStringLiteral("ChargeCustomer"))
                              << text(QStringLiteral("ShippingMethod"), 10, false) << rowVersion();
    t.primaryKey = shippingCodeKeyAnd({QStringLiteral("ShippingMethod"), QStringLiteral("AccountNo")});
    t.indexes = {shippingCodeKeyAnd({QStringLiteral("AccountNo")})};
    return t;
}

// The charge of a shipping method (Code) by shipment weight.
Table shippingCharges() {
    Table t;
    t.name = QStringLiteral("Shipping Charges");
    t.columns = shippingCodeKeyColumns() << text(QStringLiteral("Code"), 10, false)
                                         << Column{QStringLiteral("Weight"), ColType::Double, 0, false, {}}
                                         << money(QStringLiteral("Charge")) << rowVersion();
    t.primaryKey = shippingCodeKeyAnd({QStringLiteral("Code"), QStringLiteral("Weight")});
    return t;
}

Table contactTypes() {
    Table t;
    t.name = QStringLiteral("Contact Types");
    t.columns = shippingCodeKeyColumns() << text(QStringLiteral("Code"), 6, false) << text(QStringLiteral("Description"), 50)
                              << rowVersion();
    t.primaryKey = shippingCodeKeyAnd({QStringLiteral("Code")});
    return t;
}

Table stateCodes() {
    Table t;
    t.name = QStringLiteral("State Codes");
    t.columns = {text(QStringLiteral("Code"), 2, false), text(QStringLiteral("Description"), 20), rowVersion()};
    t.primaryKey = {QStringLiteral("Code")};
    return t;
}

Table reasonCodes() {
    Table t;
    t.name = QStringLiteral("Reason Codes");
    t.columns = {text(QStringLiteral("Code"), 6, false), text(QStringLiteral("Description"), 20), rowVersion()};
    t.primaryKey = {QStringLiteral("Code")};
    return t;
}

const TableDeclaration shippingMethodsTable(shippingMethods());
const TableDeclaration postageTable(postage());
const TableDeclaration shippingChargesTable(shippingCharges());
const TableDeclaration contactTypesTable(contactTypes());
const TableDeclaration stateCodesTable(stateCodes());
const TableDeclaration reasonCodesTable(reasonCodes());

}  // namespace
