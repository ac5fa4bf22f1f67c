// The component side's procedures: the products that have a bill of materials, a
// product's lines with their descriptions and prices, the insert of one line (refusing a
// line without quantity or flags), and the flat editor's roll-up.

#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/data/Procedures.h"
#include "platform/types/Money.h"
#include "FlatComponentFixture.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace data;
namespace sample = database::sample;

namespace {

class ComponentTablesTest : public testsupport::FlatComponentTest {
protected:
    QList<std::pair<QString, QVariant>> key() const {
        return {{QStringLiteral("pCustomerId"), orderKey().paddedId()},
                {QStringLiteral("pDivision"), orderKey().paddedDivision()},
                {QStringLiteral("pDepartment"), orderKey().paddedDepartment()}};
    }
    QStringList withBoms(const QString& id, bool obsolete) {
        auto in = key();
        in << std::pair<QString, QVariant>{QStringLiteral("pProductIdentifier"), id}
           << std::pair<QString, QVariant>{QStringLiteral("pDescription"), QString()}
           << std::pair<QString, QVariant>{QStringLiteral("pShowObsolete"), obsolete ? 1 : 0};
        Recordset rows = CallProcedure(QStringLiteral("proc_SelectProductsWithBOMs"), in).rows;
        QStringList ids;
        for (rows.moveFirst(); !rows.eof(); rows.moveNext()) ids << rows.value(QStringLiteral("ProductIdentifier")).toString();
        return ids;
    }
};

TEST_P(ComponentTablesTest, ListsOnlyProductsWithABillOfMaterials) {
    EXPECT_EQ(withBoms(QString(), false), (QStringList{sample::kDemandProduct, sample::kSubProduct}));
    EXPECT_EQ(withBoms(QStringLiteral("SUB"), true), QStringList{sample::kSubProduct});
}

TEST_P(ComponentTablesTest, SelectsTheLinesWithDescriptionAndPrice) {
    auto in = key();
    in << std::pair<QString, QVariant>{QStringLiteral("pProductIdentifier"), sample::kSubProduct};
    Recordset rows = CallProcedure(QStringLiteral("proc_SelectCustomerProductDetail"), in).rows;
    ASSERT_EQ(rows.count(), 2);
    rows.moveFirst();
    EXPECT_EQ(rows.value(QStringLiteral("ComponentId")).toString(), QStringLiteral("CMP-SHEET"));
    EXPECT_EQ(rows.value(QStringLiteral("Description")).toString(), QStringLiteral("Sheet"));
    EXPECT_NEAR(rows.value(QStringLiteral("Price")).toDouble(), 0.02, 1e-9);
    auto kit = key();
    kit << std::pair<QString, QVariant>{QStringLiteral("pProductIdentifier"), sample::kDemandProduct};
    rows = CallProcedure(QStringLiteral("proc_SelectCustomerProductDetail"), kit).rows;
    ASSERT_EQ(rows.count(), 2);
    rows.moveLast();  // the sub-product line: the sub-product's own description
    EXPECT_EQ(rows.value(QStringLiteral("Type")).toString(), QStringLiteral("P"));
    EXPECT_FALSE(rows.value(QStringLiteral("Description")).toString().isEmpty());
}

// A line priced at a whole amount first: the lines after it keep their cents.
TEST_P(ComponentTablesTest, ALinesPriceKeepsItsCentsAfterAWholeOne) {
    defineComponent(QStringLiteral("K-A"), QStringLiteral("Whole"), "2.00", "1.00", 0);
    defineComponent(QStringLiteral("K-B"), QStringLiteral("Cents"), "0.75", "0.40", 0);
    defineComponent(QStringLiteral("K-C"), QStringLiteral("Whole again"), "3.00", "1.00", 0);
    int seq = 0;
    for (const char* id : {"K-A", "K-B", "K-C"})
        CallProcedurePositional(
            QStringLiteral("proc_InsertIntoCustomerProductDetail"),
            {QStringLiteral("KIT-C"), QStringLiteral("A"), orderKey().paddedId(), orderKey().paddedDivision(),
             orderKey().paddedDepartment(), QString::fromLatin1(id), QStringLiteral("C"), 1.0, 0, 0, QString(), seq += 10});
    auto in = key();
    in << std::pair<QString, QVariant>{QStringLiteral("pProductIdentifier"), QStringLiteral("KIT-C")};
    Recordset rows = CallProcedure(QStringLiteral("proc_SelectCustomerProductDetail"), in).rows;
    QStringList prices;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext())
        prices << Money::fromDouble(rows.value(QStringLiteral("Price")).toDouble()).toString(2);
    EXPECT_EQ(prices.join(" ").toStdString(), "2.00 0.75 3.00");
}

TEST_P(ComponentTablesTest, InsertsOneLineAndRefusesALineWithoutQuantityOrFlags) {
    auto line = [&](const QVariant& quantity, const QVariant& nuv, const QVariant& seq) {
        return QVariantList{QStringLiteral("NEW-1"), QStringLiteral("B"), orderKey().paddedId(),
                            orderKey().paddedDivision(), orderKey().paddedDepartment(), QStringLiteral("CMP-X"),
                            QStringLiteral("C"), quantity, nuv, 0, QStringLiteral("it's fine"), seq};
    };
    CallProcedurePositional(QStringLiteral("proc_InsertIntoCustomerProductDetail"), line(3.0, -1, QVariant()));
    Recordset stored = MainConnection().select(
        QStringLiteral("SELECT \"Quantity\", \"NUV\", \"BOMSeq\", \"Comments\", \"RevisionNumber\" FROM \"Customer Product Detail\" "
                       "WHERE \"ProductIdentifier\" = ?"),
        {QStringLiteral("NEW-1")});
    ASSERT_EQ(stored.count(), 1);
    EXPECT_EQ(stored.value(0).toDouble(), 3.0);
    EXPECT_EQ(stored.value(1).toInt(), 1);
    EXPECT_EQ(stored.value(2).toInt(), 0);
    EXPECT_EQ(stored.value(3).toString(), QStringLiteral("it's fine"));
    EXPECT_EQ(stored.value(4).toString(), QStringLiteral("B"));
    for (const QVariantList& bad : {line(QVariant(), 0, 1), line(1.0, QVariant(), 1)})
        EXPECT_THROW(CallProcedurePositional(QStringLiteral("proc_InsertIntoCustomerProductDetail"), bad), DbError);
}

TEST_P(ComponentTablesTest, RollsTheCatalogueBillUpIntoThePrice) {
    auto in = key();
    in << std::pair<QString, QVariant>{QStringLiteral("pProductIdentifier"), sample::kSubProduct}
       << std::pair<QString, QVariant>{QStringLiteral("pUserId"), QStringLiteral("TEST")};
    CallProcedure(QStringLiteral("proc_RollUpCPDBOM"), in);
    const QVariant price = MainConnection().scalar(
        QStringLiteral("SELECT \"Price\" FROM \"Customer Product Identification\" WHERE \"ProductIdentifier\" = ?"),
        {sample::kSubProduct});
    EXPECT_NEAR(price.toDouble(), 50 * 0.02 + 5 * 0.1, 1e-9);
}

TESSARY_ENGINES(ComponentTablesTest);

}  // namespace
