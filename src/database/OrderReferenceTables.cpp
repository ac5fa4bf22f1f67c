// Tables the order editor and line editor only read; their rows are kept up outside the
// system: requesters, user categories, counties, reasons and user groups.

#include "database/TableKeys.h"

namespace {

using namespace data;
using database::keyAnd;
using database::keyColumns;
using database::optionalYesNo;

// The requesters of an account, found by their clock number.
Table requestorIdentification() {
    Table t;
    t.name = QStringLiteral("Requestor Identification");
    t.columns = keyColumns();
    t.columns << text(QStringLiteral("ClockNo"), 15, false) << text(QStringLiteral("ReqFirst"), 15)
              << text(QStringLiteral("ReqLast"), 20) << text(QStringLiteral("ReqInit"), 1)
              << text(QStringLiteral("ReqPhone"), 20) << text(QStringLiteral("MailCd"), 10)
              << text(QStringLiteral("EMAIL"), 100);
    t.primaryKey = keyAnd({QStringLiteral("ClockNo")});
    return t;
}

// Requester categories (the order's UserType) with their discounts and whether their
// orders are taxed; an empty Taxable counts as taxed.
Table userCategories() {
    Table t;
    t.name = QStringLiteral("User Categories");
    t.columns = keyColumns();
    t.columns << text(QStringLiteral("Code"), 10, false) << text(QStringLiteral("Description"), 50)
              << dbl(QStringLiteral("DiscountPercent")) << dbl(QStringLiteral("ItmVolDiscount_Perc"))
              << int32(QStringLiteral("ItmVolDiscount_Qty")) << optionalYesNo(QStringLiteral("Taxable"));
    t.primaryKey = keyAnd({QStringLiteral("Code")});
    return t;
}

// Tax rates by county; a row with an AccountCode lists a ship-to account exempt there.
Table counties() {
    Table t;
    t.name = QStringLiteral("Counties");
    t.columns = {identity(QStringLiteral("AutoId"))};
    t.columns << keyColumns();
    t.columns << text(QStringLiteral("CountyIdent"), 20, false) << text(QStringLiteral("AccountCode"), 50)
              << dbl(QStringLiteral("taxRate"));
    t.primaryKey = {QStringLiteral("AutoId")};
    t.indexes = {keyAnd({QStringLiteral("CountyIdent"), QStringLiteral("AccountCode")})};
    return t;
}

// Reasons picked in lists; ReasonType names the list ("MODDATE" for modify-date reasons).
Table reasons() {
    Table t;
    t.name = QStringLiteral("Reasons");
    t.columns = {
        identity(QStringLiteral("AutoId")),
        text(QStringLiteral("Reason"), 100),
        text(QStringLiteral("ReasonType"), 10),
        int32(QStringLiteral("Sort")),
    };
    t.primaryKey = {QStringLiteral("AutoId")};
    t.indexes = {{QStringLiteral("ReasonType"), QStringLiteral("Sort")}};
    return t;
}

// The groups a user belongs to (UserID is the order's user number), for price tiers.
Table securityUserGroup() {
    Table t;
    t.name = QStringLiteral("Security_UserGroup");
    t.columns = {int32(QStringLiteral("UserID"), false), int32(QStringLiteral("GroupID"), false)};
    t.primaryKey = {QStringLiteral("UserID"), QStringLiteral("GroupID")};
    return t;
}

const TableDeclaration requestorIdentificationTable(requestorIdentification());
const TableDeclaration userCategoriesTable(userCategories());
const TableDeclaration countiesTable(counties());
const TableDeclaration reasonsTable(reasons());
const TableDeclaration securityUserGroupTable(securityUserGroup());

}  // namespace
