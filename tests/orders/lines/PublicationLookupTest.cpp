// The product search as its callers meet it: opened by name, criteria typed, the patterns it
// builds, one pick handed back through the session, and every close but "Use" a cancel.

#include "common/Session.h"
#include "orders/lines/PublicationLookup.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataGrid.h"
#include "platform/data/Connections.h"
#include "platform/ui/WindowRegistry.h"
#include "support/Drive.h"
#include "support/OrderFixture.h"
#include "support/ScriptedPrompter.h"
#include "support/WindowRef.h"

#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace testsupport;
namespace sample = database::sample;

namespace {

TEST(LookupPatternTest, BeginsWithContainsAndLiteralWildcards) {
    struct Case {
        const char* criterion;
        bool begins;
        const char* pattern;
    };
    const Case cases[] = {{"AB", true, "AB%"},    {"AB", false, "%AB%"},   {" AB ", true, "AB%"}, {"", true, ""},
                          {"   ", false, ""},     {"5%", true, "5\\%%"},   {"a_b", false, "%a\\_b%"}};
    for (const Case& c : cases)
        EXPECT_EQ(orders::lines::lookupPattern(c.criterion, c.begins), QString::fromLatin1(c.pattern)) << c.criterion;
}

class PublicationLookupTest : public OrderTest {
protected:
    void SetUp() override {
        OrderTest::SetUp();
        prompter().reset();
        lookup() = ProductLookupHandOver{};
        data::MainConnection().insert(
            "Customer Product Identification",
            {{"CustomerId", orderKey().customerId}, {"Division", orderKey().division}, {"Department", orderKey().department},
             {"ProductIdentifier", "REV-400"}, {"Description", "Binder under revision"}, {"Status", 1}, {"SDType", ""}});
    }
    void TearDown() override {
        delete dialog_.data();
        OrderTest::TearDown();
    }
    static ProductLookupHandOver& lookup() { return Session::instance().productLookup(); }

    WindowRef<QDialog> open(const QString& startText) {
        lookup().LookupStartText = startText;
        lookup().LookupOrderType = sample::kRerouteType;
        dialog_ = qobject_cast<QDialog*>(ui::WindowRegistry::create("PublicationLookup"));
        EXPECT_NE(dialog_.data(), nullptr);
        result_ = -1;
        QObject::connect(dialog_, &QDialog::finished, [this](int r) { result_ = r; });
        dialog_->show();
        settle();
        return dialog_;
    }
    QStringList shown() const {
        data::Recordset rows = child<controls::DataControl>(dialog_, "datInventory")->recordset().clone();
        QStringList ids;
        for (rows.moveFirst(); !rows.eof(); rows.moveNext()) ids << rows.value("ProductIdentifier").toString();
        return ids;
    }
    void choose(const QString& product) {
        auto* source = child<controls::DataControl>(dialog_, "datInventory");
        ASSERT_TRUE(source->find([&](const data::Recordset& r) { return r.value("ProductIdentifier").toString() == product; }, true));
    }

    WindowRef<QDialog> dialog_;
    int result_ = -1;  // how the dialog ended (it may delete itself)
};

TEST_P(PublicationLookupTest, SearchesByTheCriteriaAndHandsBackOnePick) {
    auto d = open("BK");
    EXPECT_EQ(d->windowTitle(), "Publication Lookup");
    EXPECT_EQ(child<QLineEdit>(d, "txtPubId")->text(), "BK");
    EXPECT_EQ(shown(), QStringList{sample::kStockProduct});

    typeInto(d, "txtPubId", "-2");
    click(d, "optContains");
    click(d, "cmdSearch");
    EXPECT_EQ(shown(), (QStringList{sample::kDemandProduct, sample::kSubProduct}));

    typeInto(d, "txtPubId", "");
    typeInto(d, "txtDesc", "guide");
    click(d, "chkObsolete");
    click(d, "cmdSearch");
    EXPECT_EQ(shown(), (QStringList{sample::kStockProduct, sample::kObsoleteProduct}));

    choose(sample::kStockProduct);
    click(d, "cmdUse");
    EXPECT_EQ(result_, QDialog::Accepted);
    EXPECT_FALSE(lookup().LookupCancelled);
    EXPECT_EQ(lookup().LookupProductId, sample::kStockProduct);
    EXPECT_EQ(lookup().LookupProductDesc, "Field guide, 2nd edition");
    EXPECT_EQ(lookup().LookupProductSdType, "S");
    EXPECT_TRUE(prompter().shown().isEmpty());
}

TEST_P(PublicationLookupTest, ObsoleteRefusedOtherStatusesAskedAndDoubleClickUses) {
    auto d = open("");
    click(d, "chkObsolete");
    click(d, "cmdSearch");
    choose(sample::kObsoleteProduct);
    click(d, "cmdUse");
    EXPECT_EQ(prompter().lastMessage(), "Item OLD-300 is obsolete and cannot be ordered. If you feel this is in error "
                                        "please contact Document Control.");
    EXPECT_TRUE(d->isVisible());
    EXPECT_FALSE(lookup().LookupCancelled);
    EXPECT_TRUE(lookup().LookupProductId.isEmpty());

    choose("REV-400");
    prompter().answerNo();
    click(d, "cmdUse");
    EXPECT_EQ(prompter().questions().last(), "Item REV-400 is Under Revision. Are you sure you want to continue?");
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(lookup().LookupProductId.isEmpty());

    prompter().answerYes();
    auto* grid = child<controls::DataGrid>(d, "tgPub");
    const QRect cell = grid->visualRect(grid->model()->index(grid->currentIndex().row(), 0));
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    settle();
    EXPECT_EQ(lookup().LookupProductId, "REV-400");
    EXPECT_EQ(lookup().LookupProductSdType, "");
    EXPECT_EQ(result_, QDialog::Accepted);
}

TEST_P(PublicationLookupTest, EveryCloseButUseIsACancel) {
    auto d = open("BK");
    click(d, "cmdClose");
    EXPECT_TRUE(lookup().LookupCancelled);
    EXPECT_EQ(result_, QDialog::Rejected);

    lookup().LookupCancelled = false;
    auto again = open("BK");
    again->close();  // the window's own close box
    EXPECT_TRUE(lookup().LookupCancelled);
}

TEST_P(PublicationLookupTest, LeavingACriterionTurnsDoubleQuotesIntoBackquotes) {
    auto d = open("");
    typeInto(d, "txtDesc", "6\" ruler's");
    EXPECT_EQ(child<QLineEdit>(d, "txtDesc")->text(), "6` ruler's");
}

TESSARY_ENGINES(PublicationLookupTest);

}  // namespace
