// Named site options and their values per customer account.

#include "platform/data/Schema.h"

namespace {

using namespace data;

Table siteOption() {
    Table t;
    t.name = QStringLiteral("SiteOption");
    t.columns = {identity(QStringLiteral("ID")), text(QStringLiteral("Name"), 128, false)};
    t.primaryKey = {QStringLiteral("ID")};
    t.uniques = {{QStringLiteral("Name")}};
    return t;
}

// CustomerAutoId is the AutoId of the customer's account row; 0 holds the value for every
// customer without a value of its own.
Table siteOptionValue() {
    Table t;
    t.name = QStringLiteral("SiteOptionValue");
    t.columns = {
        int32(QStringLiteral("SiteOptionID"), false),
        int32(QStringLiteral("CustomerAutoId"), false),
        text(QStringLiteral("Value"), 255),
    };
    t.primaryKey = {QStringLiteral("SiteOptionID"), QStringLiteral("CustomerAutoId")};
    return t;
}

const TableDeclaration siteOptionTable(siteOption());
const TableDeclaration siteOptionValueTable(siteOptionValue());

}  // namespace
