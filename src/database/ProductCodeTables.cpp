// Product code tables: inventory classes (shared by every customer), and per customer
// account the units of measure, media types, proprietary codes, delivery media codes and
// external sources. Codes are unique within their scope; the editors test that before they
// add, and the keys keep two workstations from adding the same code at once. The row
// version lets a write notice any change another workstation made to the row meanwhile.

#include "platform/data/Schema.h"

namespace {

using namespace data;

QList<Column> productCodeKeyColumns() {
    return {
        text(QStringLiteral("CustomerId"), 7, false),
        text(QStringLiteral("Division"), 10, false),
        text(QStringLiteral("Department"), 10, false),
    };
}

QStringList keyWith(const QString& code) {
    return {QStringLiteral("CustomerId"), QStringLiteral("Division"), QStringLiteral("Department"), code};
}

Table inventoryClasses() {
    Table t;
    t.name = QStringLiteral("Inventory Classes");
    t.columns = {
        text(QStringLiteral("Class"), 4, false),
        text(QStringLiteral("Description"), 20),
        rowVersion(),
    };
    t.primaryKey = {QStringLiteral("Class")};
    return t;
}

Table unitOfMeasure() {
    Table t;
    t.name = QStringLiteral("Unit Of Measure");
    t.columns = productCodeKeyColumns();
    t.columns << text(QStringLiteral("Code"), 4, false) << text(QStringLiteral("Description"), 50) << rowVersion();
    t.primaryKey = keyWith(QStringLiteral("Code"));
    return t;
}

Table mediaTypes() {
    Table t;
    t.name = QStringLiteral("Media Types");
    t.columns = productCodeKeyColumns();
    t.columns << text(QStringLiteral("Code"), 1, false) << text(QStringLiteral("Description"), 25)
              << yesNo(QStringLiteral("WebViewable")) << rowVersion();
    t.primaryKey = keyWith(QStringLiteral("Code"));
    return t;
}

Table proprietaryCodes() {
    Table t;
    t.name = QStringLiteral("Proprietary Codes");
    t.columns = productCodeKeyColumns();
    // Restricted: 1 when the code is restricted, 0 when it is not.
    Column restricted = int16(QStringLiteral("Restricted"), false);
    restricted.defaultValue = 0;
    t.columns << text(QStringLiteral("Code"), 1, false) << restricted << text(QStringLiteral("Description"), 20) << rowVersion();
    t.primaryKey = keyWith(QStringLiteral("Code"));
    return t;
}

Table deliveryMediaCodes() {
    Table t;
    t.name = QStringLiteral("Delivery Media Codes");
    t.columns = productCodeKeyColumns();
    t.columns << text(QStringLiteral("Code"), 5, false) << text(QStringLiteral("Description"), 20) << rowVersion();
    t.primaryKey = keyWith(QStringLiteral("Code"));
    return t;
}

// The external sources a product can be had from.
Table otherSources() {
    Table t;
    t.name = QStringLiteral("Other Sources");
    t.columns = productCodeKeyColumns();
    t.columns << text(QStringLiteral("SourceCode"), 20, false) << text(QStringLiteral("Text"), 300) << rowVersion();
    t.primaryKey = keyWith(QStringLiteral("SourceCode"));
    return t;
}

const TableDeclaration inventoryClassesTable(inventoryClasses());
const TableDeclaration unitOfMeasureTable(unitOfMeasure());
const TableDeclaration mediaTypesTable(mediaTypes());
const TableDeclaration proprietaryCodesTable(proprietaryCodes());
const TableDeclaration deliveryMediaCodesTable(deliveryMediaCodes());
const TableDeclaration otherSourcesTable(otherSources());

}  // namespace
