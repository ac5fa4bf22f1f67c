// The customer accounts, their contacts and their distribution-charge ranges.

#include "database/TableKeys.h"

namespace {

using namespace data;
using database::customerKeyAnd;
using database::customerKeyColumns;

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

// The contact persons of an account, each filed under one of its contact types.
Table customerContacts() {
    Table t;
    t.name = QStringLiteral("Customer Contacts");
    t.columns = {identity(QStringLiteral("AutoId"))};
    t.columns << customerKeyColumns();
    t.columns << text(QStringLiteral("ContactType"), 6, false) << text(QStringLiteral("FirstName"), 15)
              << text(QStringLiteral("LastName"), 20) << text(QStringLiteral("PhoneNumber"), 15)
              << text(QStringLiteral("PhoneExt"), 4) << text(QStringLiteral("FaxNumber"), 15)
              << text(QStringLiteral("EMail"), 60);
    t.primaryKey = {QStringLiteral("AutoId")};
    t.indexes = {customerKeyAnd({QStringLiteral("ContactType")})};
    return t;
}

// Distribution-charge ranges per account and order type. RangeType "B" Block, "E" Each,
// "P" Percent (Amount is then a fraction of one); StartQty..EndQty bound the row's window;
// pAmount is the packaging amount per item of an Each range.
Table distribCharges() {
    Table t;
    t.name = QStringLiteral("Distrib Charges");
    t.columns = {identity(QStringLiteral("AutoId"))};
    t.columns << customerKeyColumns();
    t.columns << text(QStringLiteral("OrderType"), 2, false) << text(QStringLiteral("DistChargeCode"), 4, false)
              << text(QStringLiteral("RangeType"), 1) << dbl(QStringLiteral("StartQty")) << dbl(QStringLiteral("EndQty"))
              << money(QStringLiteral("Amount")) << yesNo(QStringLiteral("MinimumAmount")) << money(QStringLiteral("pAmount"))
              << rowVersion();
    t.primaryKey = {QStringLiteral("AutoId")};
    // Ranges are held per order type and charge code; two codes may start at one quantity.
    t.uniques = {customerKeyAnd({QStringLiteral("OrderType"), QStringLiteral("DistChargeCode"), QStringLiteral("StartQty")})};
    return t;
}

// The customer's own distribution-charge codes beside the standard ones ("SHIP", "HAND").
Table nonStandDistChargeCodes() {
    Table t;
    t.name = QStringLiteral("NonStandDistChargeCodes");
    t.columns = customerKeyColumns();
    t.columns << text(QStringLiteral("Code"), 4, false) << text(QStringLiteral("Description"), 50);
    t.primaryKey = customerKeyAnd({QStringLiteral("Code")});
    return t;
}

const TableDeclaration customerIdentificationTable(customerIdentification());
const TableDeclaration customerContactsTable(customerContacts());
const TableDeclaration distribChargesTable(distribCharges());
const TableDeclaration nonStandDistChargeCodesTable(nonStandDistChargeCodes());

}  // namespace
