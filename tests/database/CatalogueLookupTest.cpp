// The product search of the line editor and its code lists: only the customer's products,
// the id by pattern, the description by contained text taken literally, obsolete products
// only on request, the status text "Unknown" for a code without a row.

#include "platform/data/Connections.h"
#include "platform/data/Procedures.h"
#include "support/OrderFixture.h"

#include <gtest/gtest.h>

using namespace data;
namespace sample = database::sample;

namespace {

class CatalogueLookupTest : public testsupport::OrderTest {
protected:
    void addProduct(const CustomerKey& key, const QString& id, const QString& description, int status) {
        MainConnection().insert(QStringLiteral("Customer Product Identification"),
                                {{QStringLiteral("CustomerId"), key.customerId}, {QStringLiteral("Division"), key.division},
                                 {QStringLiteral("Department"), key.department}, {QStringLiteral("ProductIdentifier"), id},
                                 {QStringLiteral("Description"), description}, {QStringLiteral("Status"), status},
                                 {QStringLiteral("SDType"), QStringLiteral("S")}});
    }

    QStringList lookup(const QString& pattern, const QString& description, bool obsolete, QStringList* statuses = nullptr) {
        Recordset rows = CallProcedure(QStringLiteral("proc_SelectPublicationLookup"),
                                       {{QStringLiteral("pCustomerId"), orderKey().paddedId()},
                                        {QStringLiteral("pDivision"), orderKey().paddedDivision()},
                                        {QStringLiteral("pDepartment"), orderKey().paddedDepartment()},
                                        {QStringLiteral("pProductIdentifier"), pattern},
                                        {QStringLiteral("pDescription"), description},
                                        {QStringLiteral("pOrdTyp"), sample::kRerouteType},
                                        {QStringLiteral("pObsolete"), obsolete}})
                             .rows;
        QStringList ids;
        for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
            ids << rows.value(QStringLiteral("ProductIdentifier")).toString();
            if (statuses) *statuses << rows.value(QStringLiteral("StatusDesc")).toString();
        }
        return ids;
    }
};

TEST_P(CatalogueLookupTest, FindsTheCustomersProductsByTheCriteria) {
    addProduct(orderKey(), QStringLiteral("PCT-1"), QStringLiteral("50% off sampler"), 0);
    addProduct(orderKey(), QStringLiteral("ODD-9"), QStringLiteral("Status without a row"), 9);
    addProduct({QStringLiteral("OTHER"), {}, {}}, QStringLiteral("BK-999"), QStringLiteral("Field guide elsewhere"), 0);
    const QString bk = sample::kStockProduct, kit = sample::kDemandProduct, sub = sample::kSubProduct,
                  old = sample::kObsoleteProduct;
    struct Case {
        const char* what;
        QString pattern, description;
        bool obsolete;
        QStringList expected;
    };
    const Case cases[] = {
        {"no criteria", {}, {}, false, {bk, kit, QStringLiteral("ODD-9"), QStringLiteral("PCT-1"), sub}},
        {"no criteria, obsolete too", {}, {}, true, {bk, kit, QStringLiteral("ODD-9"), old, QStringLiteral("PCT-1"), sub}},
        {"begins with", QStringLiteral("BK%"), {}, false, {bk}},
        {"begins with, lower case", QStringLiteral("kit%"), {}, false, {kit}},
        {"contains", QStringLiteral("%-2%"), {}, false, {kit, sub}},
        {"description contains", {}, QStringLiteral("GUIDE"), false, {bk}},
        {"description contains, obsolete too", {}, QStringLiteral("guide"), true, {bk, old}},
        {"percent sign taken literally", {}, QStringLiteral("50%"), false, {QStringLiteral("PCT-1")}},
        {"underscore taken literally", {}, QStringLiteral("5_%"), false, {}},
        {"both criteria", QStringLiteral("%1%"), QStringLiteral("workbook"), false, {sub}},
    };
    for (const Case& k : cases)
        EXPECT_EQ(lookup(k.pattern, k.description, k.obsolete), k.expected) << k.what;

    QStringList statuses;
    EXPECT_EQ(lookup(QStringLiteral("O%"), {}, true, &statuses), (QStringList{QStringLiteral("ODD-9"), old}));
    EXPECT_EQ(statuses, (QStringList{QStringLiteral("Unknown"), QStringLiteral("Obsolete")}));
}

TEST_P(CatalogueLookupTest, CodeListsOfTheLineEditor) {
    Connection& c = MainConnection();
    c.insert(QStringLiteral("Proprietary Codes"),
             {{QStringLiteral("CustomerId"), orderKey().customerId}, {QStringLiteral("Division"), orderKey().division},
              {QStringLiteral("Department"), orderKey().department}, {QStringLiteral("Code"), QStringLiteral("R")},
              {QStringLiteral("Restricted"), 1}, {QStringLiteral("Description"), QStringLiteral("Restricted")}});
    const QVariantList key{orderKey().paddedId(), orderKey().paddedDivision(), orderKey().paddedDepartment()};
    Recordset bill = CallProcedurePositional(QStringLiteral("proc_SelectBillType"), key).rows;
    ASSERT_EQ(bill.count(), 1);
    bill.moveFirst();
    EXPECT_EQ(bill.value(QStringLiteral("Code")).toString(), QStringLiteral("PR"));
    Recordset codes = CallProcedurePositional(QStringLiteral("proc_SelectProprietaryCodes"), key).rows;
    ASSERT_EQ(codes.count(), 1);
    codes.moveFirst();
    EXPECT_EQ(codes.value(QStringLiteral("Restricted")).toInt(), 1);
    EXPECT_EQ(CallProcedurePositional(QStringLiteral("proc_SelectBillType"), {QStringLiteral("OTHER"), QString(), QString()})
                  .rows.count(),
              0);
}

TESSARY_ENGINES(CatalogueLookupTest);

}  // namespace
