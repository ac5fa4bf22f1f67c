// The product record: the values the insert and update procedures receive by their rules,
// and rows that go in and come back unchanged; the identifier chosen for "*AUTOID*"; the
// identifier of another product refused whatever its case or trailing blanks.

#include "CatalogueFixture.h"

#include "catalogue/CopyProduct.h"
#include "catalogue/ProductRecord.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/types/Money.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QHash>

using namespace catalogue;
using data::MainConnection;

namespace {

class ProductRecordTest : public testsupport::CatalogueTest {
protected:
    data::Recordset working(const QVariantHash& values) {
        data::Recordset work = data::Recordset::inMemory(productWorkingLayout());
        work.addNew();
        for (auto it = values.begin(); it != values.end(); ++it) work.setValue(it.key(), it.value());
        return work;
    }
    QString insert(const QVariantHash& values, bool autoId = false) {
        return InsertCustomerProduct(MainConnection(), BuildCustomerProductSql(working(values), orderKey(), true, autoId));
    }
};

TEST_P(ProductRecordTest, ValuesFollowTheirRules) {
    const QVariantHash base{{QStringLiteral("ProductIdentifier"), QStringLiteral("RULES-1")},
                            {QStringLiteral("Description"), QStringLiteral("O'Brien's \"best\"")},
                            {QStringLiteral("OverrideRollUp"), true},
                            {QStringLiteral("InTechPub"), 1},
                            {QStringLiteral("XMPieProductId"), 1234}};
    const QVariantList v = BuildCustomerProductSql(working(base), orderKey(), true, true);
    const QStringList names = QStringList{"CustomerId", "Division", "Department"} + [] {
        QStringList n;
        for (const auto& f : productWorkingLayout().mid(3)) n << f.name;
        return n;
    }();
    auto at = [&](const char* name) { return v.at(names.indexOf(QString::fromLatin1(name))); };
    struct Case {
        const char* column;
        QVariant expected;
    };
    const Case cases[] = {
        {"CustomerId", orderKey().paddedId()},
        {"Description", QStringLiteral("O'Brien's `best`")},  // stored as typed, the double quote a backquote
        {"Class", QStringLiteral(" ")},                        // Null text: one blank
        {"UOM", QString()},                                    // Null code: nothing
        {"BreakPt", QVariant()}, {"MaxOH", QVariant()}, {"ReorderQty", QVariant()},  // W: NULL
        {"Price", 0}, {"MaxOrder", 0}, {"Weight", 0},                                // N: 0
        {"OverrideRollUp", -1}, {"InTechPub", 1}, {"InLum", 0}, {"Release", 0},      // F
        {"ExternalSupplier", 0}, {"LastAdjustment", QVariant()}, {"DateAdded", QVariant()},
        {"Customize", 1}, {"XMPieProductId", 1234},
    };
    for (const Case& c : cases) EXPECT_EQ(at(c.column).toString(), c.expected.toString()) << c.column;
    EXPECT_TRUE(at("DateChanged").toDateTime().isValid());
    EXPECT_EQ(v.size(), 3 + 67 + 1);
    EXPECT_EQ(v.last().toInt(), 1);
    EXPECT_EQ(BuildCustomerProductSql(working(base), orderKey(), false, true).size(), 3 + 67);
    EXPECT_EQ(BuildCustomerProductSql(working({{QStringLiteral("XMPieProductId"), QString()}}), orderKey(), false, false)
                  .last()
                  .toInt(),
              0);
}

TEST_P(ProductRecordTest, ProductsRoundTripThroughInsertAndUpdate) {
    struct Case {
        const char* what;
        QVariantHash values;
        QHash<QString, QString> stored;  // column -> value read back
    };
    const Case cases[] = {
        {"Nulls",
         {{QStringLiteral("ProductIdentifier"), QStringLiteral("RT-NULL")}},
         {{"Description", ""}, {"UOM", ""}, {"BreakPt", "<null>"}, {"Price", "0"}, {"DateAdded", "<null>"},
          {"CustomerRevisedDate", "<null>"}, {"Release", "0"}, {"Customize", "0"}, {"XMPieProductId", "0"}}},
        {"typed text and flags",
         {{QStringLiteral("ProductIdentifier"), QStringLiteral("RT-TEXT")}, {QStringLiteral("Description"), QStringLiteral("O'Hara")},
          {QStringLiteral("InTechPub"), 1}, {QStringLiteral("Release"), true}, {QStringLiteral("ShowPr"), false},
          {QStringLiteral("BreakPt"), 25}, {QStringLiteral("Price"), QVariant::fromValue(Money::fromDouble(12.3456))},
          {QStringLiteral("Status"), 4}, {QStringLiteral("XMPieProductId"), 7}, {QStringLiteral("SDType"), QStringLiteral("S")},
          {QStringLiteral("DateAdded"), QDate(2024, 3, 14)}},
         {{"Description", "O'Hara"}, {"InTechPub", "1"}, {"Release", "1"}, {"ShowPr", "0"}, {"BreakPt", "25"},
          {"Status", "4"}, {"Customize", "1"}, {"XMPieProductId", "7"}, {"SDType", "S"}}},
    };
    for (const Case& c : cases) {
        const QString id = c.values.value(QStringLiteral("ProductIdentifier")).toString();
        EXPECT_EQ(insert(c.values), id) << c.what;
        for (auto it = c.stored.begin(); it != c.stored.end(); ++it) {
            QString got = productValue(id, it.key());
            if (it.key() == QLatin1String("Price")) got = QString::number(got.toDouble());
            if (got == QLatin1String("true") || got == QLatin1String("false")) got = got == QLatin1String("true") ? "1" : "0";
            EXPECT_EQ(got, it.value()) << c.what << " " << it.key().toStdString();
        }
        UpdateCustomerProduct(MainConnection(), BuildCustomerProductSql(working(c.values), orderKey(), false, false));
        EXPECT_EQ(productValue(id, QStringLiteral("Description")), c.stored.value(QStringLiteral("Description"))) << c.what;
    }
    EXPECT_EQ(QDate::fromString(productValue(QStringLiteral("RT-TEXT"), QStringLiteral("DateAdded")).left(10), Qt::ISODate),
              QDate(2024, 3, 14));
}

TEST_P(ProductRecordTest, AutoIdChoosesANewIdentifier) {
    const QString first = insert({{QStringLiteral("ProductIdentifier"), kAutoIdText}}, true);
    const QString second = insert({{QStringLiteral("ProductIdentifier"), kAutoIdText}}, true);
    EXPECT_FALSE(first.isEmpty());
    EXPECT_NE(first, kAutoIdText);
    EXPECT_NE(first, second);
    EXPECT_TRUE(productExists(MainConnection(), orderKey(), first));
    EXPECT_TRUE(productExists(MainConnection(), orderKey(), second));
}

TEST_P(ProductRecordTest, AnotherProductsIdentifierIsRefusedWhateverItsCaseOrTrailingBlanks) {
    for (const QString& id : {QStringLiteral("bk-100"), QStringLiteral("BK-100 "), QStringLiteral("Bk-100  ")}) {
        EXPECT_TRUE(productExists(MainConnection(), orderKey(), id)) << id.toStdString();
        EXPECT_THROW(insert({{QStringLiteral("ProductIdentifier"), id}}), data::DbError) << id.toStdString();
    }
    EXPECT_EQ(countRows(kProductTable, QStringLiteral("BK-100")), 1);
}

TESSARY_ENGINES(ProductRecordTest);

}  // namespace
