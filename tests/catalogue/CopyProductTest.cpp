// Copy Product: the product row, its bill of materials under every revision and an empty
// on-hand row, all in one transaction; nothing when the source is gone or the new
// identifier is taken; and the list's prompts.

#include "CatalogueFixture.h"

#include "catalogue/CopyProduct.h"
#include "catalogue/ProductList.h"
#include "catalogue/ProductRecord.h"
#include "database/OnHand.h"
#include "platform/controls/DataControl.h"
#include "platform/data/Connections.h"
#include "support/Drive.h"
#include "support/FaultSweep.h"
#include "support/ScriptedPrompter.h"
#include "support/WindowRef.h"

#include <gtest/gtest.h>

using namespace catalogue;
using data::MainConnection;
namespace sample = database::sample;

namespace {

class CopyProductTest : public testsupport::CatalogueTest {};

TEST_P(CopyProductTest, CopiesProductBomAndOnHandRow) {
    // A second revision's line: every revision is copied under the new one.
    MainConnection().exec(QStringLiteral("UPDATE \"Customer Product Detail\" SET \"RevisionNumber\" = 'B' WHERE "
                                         "\"ProductIdentifier\" = ? AND \"ComponentId\" = 'CMP-BINDER'"),
                          {sample::kDemandProduct});
    ASSERT_EQ(CopyProductRows(MainConnection(), orderKey(), sample::kDemandProduct, QStringLiteral("KIT-COPY"), QStringLiteral("R2"),
                              QStringLiteral("CLERK")),
              CopyOutcome::Copied);
    for (const char* column : {"Description", "Price", "Status", "SDType", "RolledUpCost"})
        EXPECT_EQ(productValue(QStringLiteral("KIT-COPY"), QString::fromLatin1(column)),
                  productValue(sample::kDemandProduct, QString::fromLatin1(column)))
            << column;
    EXPECT_EQ(productValue(QStringLiteral("KIT-COPY"), QStringLiteral("RevisionNumber")), QStringLiteral("R2"));
    EXPECT_EQ(productValue(QStringLiteral("KIT-COPY"), QStringLiteral("DateChanged")), QStringLiteral("<null>"));
    EXPECT_EQ(QDate::fromString(productValue(QStringLiteral("KIT-COPY"), QStringLiteral("DateAdded")).left(10), Qt::ISODate),
              QDate::currentDate());
    EXPECT_EQ(countRows(QStringLiteral("Customer Product Detail"), QStringLiteral("KIT-COPY")),
              countRows(QStringLiteral("Customer Product Detail"), sample::kDemandProduct));
    EXPECT_EQ(MainConnection()
                  .scalar(QStringLiteral("SELECT COUNT(*) FROM \"Customer Product Detail\" WHERE \"ProductIdentifier\" = "
                                         "'KIT-COPY' AND \"RevisionNumber\" = 'R2'"))
                  .toInt(),
              2);
    EXPECT_EQ(database::onHandQty(MainConnection(), orderKey(), QStringLiteral("KIT-COPY")), std::optional<int>(0));
    // One history row by the user for each copied line.
    EXPECT_EQ(MainConnection()
                  .scalar(QStringLiteral("SELECT COUNT(*) FROM \"Customer Product Detail History\" WHERE \"ProductIdentifier\" = "
                                         "'KIT-COPY' AND \"UserId\" = 'CLERK'"))
                  .toInt(),
              countRows(QStringLiteral("Customer Product Detail"), sample::kDemandProduct));
}

TEST_P(CopyProductTest, NothingIsWrittenForAGoneSourceATakenIdentifierOrAFailedStatement) {
    const QString before = testsupport::databaseSnapshot(MainConnection());
    EXPECT_EQ(CopyProductRows(MainConnection(), orderKey(), QStringLiteral("GONE-1"), QStringLiteral("NEW-1"), QString(), QString()),
              CopyOutcome::SourceGone);
    EXPECT_EQ(CopyProductRows(MainConnection(), orderKey(), sample::kDemandProduct, QStringLiteral("sub-210 "), QString(), QString()),
              CopyOutcome::IdentifierInUse);
    EXPECT_EQ(testsupport::databaseSnapshot(MainConnection()), before);
    const int statements = testsupport::expectAllOrNothing(MainConnection(), [&] {
        CopyProductRows(MainConnection(), orderKey(), sample::kDemandProduct, QStringLiteral("KIT-AON"), QStringLiteral("A"),
                        QStringLiteral("CLERK"));
    });
    EXPECT_GE(statements, 5);
}

TEST_P(CopyProductTest, TheListAsksForIdentifierAndRevision) {
    auto list = openList();
    ASSERT_TRUE(list);
    list->showProduct(sample::kDemandProduct);
    auto& p = testsupport::prompter();
    p.answerText(QString(41, QLatin1Char('X')));            // too long: asked again
    p.answerText(QString(40, QLatin1Char('Y')) + QLatin1Char(' '));  // counted before trimming
    p.answerText(QStringLiteral("  KIT-NEW  "));
    p.answerText(QStringLiteral("123456789"));              // too long
    p.answerCancel();                                       // revision: 8 blanks
    testsupport::click(list, QStringLiteral("cmdCopyProduct"));
    EXPECT_EQ(p.messages(), (QStringList{QStringLiteral("Product ID Can NOT be longer than 40 Characters!"),
                                         QStringLiteral("Product ID Can NOT be longer than 40 Characters!"),
                                         QStringLiteral("Revision Number can NOT be longer than 8 Characters!"),
                                         QStringLiteral("Copy Complete!")}));
    EXPECT_EQ(productValue(QStringLiteral("KIT-NEW"), QStringLiteral("RevisionNumber")), QString());
    EXPECT_EQ(list->TData2->value(QStringLiteral("ProductIdentifier")).toString(), QStringLiteral("KIT-NEW"));

    p.reset();
    p.answerText(QStringLiteral("KIT-NEW"));
    p.answerText(QStringLiteral("A"));
    testsupport::click(list, QStringLiteral("cmdCopyProduct"));
    EXPECT_EQ(p.lastMessage(), QStringLiteral("This Product Already Exists!\r\n\r\nCan NOT Copy!"));

    // The source removed by another workstation after the list was read.
    p.reset();
    MainConnection().exec(QStringLiteral("DELETE FROM \"Customer Product Identification\" WHERE \"ProductIdentifier\" = ?"),
                          {QStringLiteral("KIT-NEW")});
    p.answerText(QStringLiteral("KIT-THIRD"));
    p.answerText(QStringLiteral("A"));
    testsupport::click(list, QStringLiteral("cmdCopyProduct"));
    EXPECT_EQ(p.lastMessage(), QStringLiteral("The product KIT-NEW no longer exists. Nothing was copied."));
    EXPECT_EQ(countRows(kProductTable, QStringLiteral("KIT-THIRD")), 0);
    EXPECT_EQ(countRows(QStringLiteral("Product Locations"), QStringLiteral("KIT-THIRD")), 0);
}

TESSARY_ENGINES(CopyProductTest);

}  // namespace
