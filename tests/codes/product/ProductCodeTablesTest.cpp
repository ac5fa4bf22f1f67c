// The product code tables keep each code once within its scope: per customer key for the
// customer tables, once overall for the inventory classes. Codes compare without regard to
// letter case and trailing blanks, as the editors' duplicate tests do.

#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "support/DbFixture.h"

#include <gtest/gtest.h>

using namespace data;

namespace {

struct ProductCodeTable {
    const char* table;
    const char* codeColumn;
    bool perCustomer;
};

const ProductCodeTable kTables[] = {
    {"Inventory Classes", "Class", false},     {"Unit Of Measure", "Code", true},
    {"Media Types", "Code", true},             {"Proprietary Codes", "Code", true},
    {"Delivery Media Codes", "Code", true},    {"Other Sources", "SourceCode", true},
};

class ProductCodeTablesTest : public testsupport::DbTest {
protected:
    void insert(const ProductCodeTable& t, const QString& code, const QString& customerId) {
        QVariantHash row{{QString::fromLatin1(t.codeColumn), code}};
        if (t.perCustomer) {
            row.insert(QStringLiteral("CustomerId"), customerId);
            row.insert(QStringLiteral("Division"), QStringLiteral("DIV"));
            row.insert(QStringLiteral("Department"), QStringLiteral("DEPT"));
        }
        MainConnection().insert(QString::fromLatin1(t.table), row);
    }
};

TEST_P(ProductCodeTablesTest, ACodeIsKeptOnceWithinItsScope) {
    for (const ProductCodeTable& t : kTables) {
        SCOPED_TRACE(t.table);
        insert(t, QStringLiteral("a"), QStringLiteral("C1"));
        try {
            insert(t, QStringLiteral("A "), QStringLiteral("C1     "));
            ADD_FAILURE() << "a second row with the same code was stored";
        } catch (const DbError& e) {
            EXPECT_EQ(e.kind(), ErrorKind::DuplicateKey);
        }
        if (t.perCustomer) {
            EXPECT_NO_THROW(insert(t, QStringLiteral("a"), QStringLiteral("C2")));
        }
    }
}

TEST_P(ProductCodeTablesTest, NewRowsStartWithTheirFlagsCleared) {
    const QVariantHash key{{QStringLiteral("CustomerId"), QStringLiteral("C1")},
                           {QStringLiteral("Division"), QString()},
                           {QStringLiteral("Department"), QString()},
                           {QStringLiteral("Code"), QStringLiteral("X")}};
    MainConnection().insert(QStringLiteral("Media Types"), key);
    MainConnection().insert(QStringLiteral("Proprietary Codes"), key);
    EXPECT_EQ(MainConnection().scalar(QStringLiteral("SELECT \"WebViewable\" FROM \"Media Types\"")).toInt(), 0);
    EXPECT_EQ(MainConnection().scalar(QStringLiteral("SELECT \"Restricted\" FROM \"Proprietary Codes\"")).toInt(), 0);
}

TESSARY_ENGINES(ProductCodeTablesTest);

}  // namespace
