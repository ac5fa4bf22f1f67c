// The customer accounts.

#include "platform/data/Schema.h"

namespace {

using namespace data;

Table customerIdentification() {
    Table t;
    t.name = QStringLiteral("Customer Identification");
    t.columns = {
        identity(QStringLiteral("AutoId")),
        text(QStringLiteral("CustomerId"), 7, false),
        text(QStringLiteral("Division"), 10, false),
        text(QStringLiteral("Department"), 10, false),
        text(QStringLiteral("Name"), 50),
        text(QStringLiteral("AddressLine1"), 40),
        text(QStringLiteral("AddressLine2"), 40),
        text(QStringLiteral("City"), 30),
        text(QStringLiteral("State"), 2),
        text(QStringLiteral("Country"), 10),
        text(QStringLiteral("PostalCode"), 10),
        text(QStringLiteral("BillingName"), 50),
        text(QStringLiteral("BillingAddressLine1"), 40),
        text(QStringLiteral("BillingAddressLine2"), 40),
        text(QStringLiteral("BillingCity"), 30),
        text(QStringLiteral("BillingState"), 2),
        text(QStringLiteral("BillingCountry"), 10),
        text(QStringLiteral("BillingPostal"), 10),
        text(QStringLiteral("SalesmanFirst"), 15),
        text(QStringLiteral("SalesmanLast"), 20),
        int32(QStringLiteral("OrderId")),
        yesNo(QStringLiteral("PackingSlip")),
        yesNo(QStringLiteral("Exempt")),
        text(QStringLiteral("PathToFiles"), 240),
        yesNo(QStringLiteral("Inactive")),
        yesNo(QStringLiteral("ProductValuation")),  // the customer's order prices follow product valuations
    };
    t.primaryKey = {QStringLiteral("CustomerId"), QStringLiteral("Division"), QStringLiteral("Department")};
    t.indexes = {{QStringLiteral("Name")}};
    return t;
}

const TableDeclaration customerIdentificationTable(customerIdentification());

}  // namespace
