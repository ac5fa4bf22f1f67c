// The bill-of-materials tree editor as its users meet it, on both engines: opened by name
// on a catalogue product or on an order line of the order editor's working set, its tree,
// keys and grid, deleting a sub-product's line, Copy BOM, a product that contains itself,
// the rights, and both saves.

#include "BomTreeFixture.h"

#include <QCoreApplication>
#include <QLocale>
#include <QProcess>
#include <QProcessEnvironment>

namespace bomtreetest {
namespace {

class BomTreeEditorTest : public BomTreeFixture {};

TEST_P(BomTreeEditorTest, ATwoLevelCatalogueBomBuildsItsNodesKeysAndGrid) {
    openCatalogue();
    EXPECT_EQ(tree_->windowTitle(), "KIT-200 - Bill of Material Maintenance");
    EXPECT_EQ(nodes(), (QList<TreeNodeSeen>{{"P0", "", "KIT-200"}, {"P2", "P0", "SUB-210  [Tabbed workbook]"}}));
    EXPECT_EQ(gridRows(), (QStringList{"1 CMP-BINDER", "2 SUB-210"}));
    EXPECT_EQ(child<QLabel>(tree_, "lblBOMPubId")->text(), "KIT-200");
    tree_->selectNode("P2");
    EXPECT_EQ(gridRows(), (QStringList{"3 CMP-SHEET", "4 CMP-TAB"}));
    EXPECT_EQ(Session::instance().bomTree().BomComponentFilter, "SUB-210");
    EXPECT_EQ(Session::instance().bomTree().BomRevisionFilter, "A");
    // A catalogue product's sub-product lines are its own: not deleted here.
    EXPECT_FALSE(child<controls::DataControl>(tree_, "datBOM")->isButtonEnabled(controls::NavButton::Delete));
    child<controls::DataControl>(tree_, "datBOM")->press(controls::NavButton::Delete);
    EXPECT_EQ(gridRows(), (QStringList{"3 CMP-SHEET", "4 CMP-TAB"}));
    // A product without lines: the root alone, an empty grid, a zero total.
    openCatalogue(sample::kStockProduct);
    EXPECT_EQ(nodes(), (QList<TreeNodeSeen>{{"P0", "", "BK-100"}}));
    EXPECT_TRUE(gridRows().isEmpty());
    EXPECT_EQ(total().toStdString(), "$0.00");
}

TEST_P(BomTreeEditorTest, DeletingASubProductLineRemovesItsSubtreeAndTheTotalDrops) {
    openOrderLine(2);
    EXPECT_EQ(tree_->windowTitle(), QString("KIT-200 - Bill of Material Maintenance for Order# %1").arg(storedOrderId()));
    // Every row is priced 1: the sub-product rolls up to 50 + 5, the kit to 1 + 2 x 55.
    EXPECT_EQ(tree_->rolledUpPrice(), Money::fromWhole(111));
    // In the program's money format, whatever the machine's locale.
    EXPECT_EQ(total().toStdString(), "$111.00") << QLocale::system().name().toStdString();
    selectGridRow("SUB-210");
    child<controls::DataControl>(tree_, "datBOM")->press(controls::NavButton::Delete);
    EXPECT_EQ(nodes(), (QList<TreeNodeSeen>{{"P0", "", "KIT-200"}}));
    EXPECT_EQ(gridRows(), QStringList{"1 CMP-BINDER"});
    EXPECT_EQ(tree_->workingSet().rows().count(), 1);
    EXPECT_EQ(tree_->rolledUpPrice(), Money::fromWhole(1));
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().lastMessage().toStdString();
}

TEST_P(BomTreeEditorTest, CopyBomReplacesTheSetAndNumbersAboveEarlierKeys) {
    openCatalogue();
    ui::ModalRunner::setDriver("CustBOMTreeCopyBOM", [](QDialog* d) {
        Session::instance().productLookup().LookupProductId = sample::kSubProduct;
        d->accept();
    });
    prompter().reset();
    click(tree_, "cmdCopyBOM");
    EXPECT_EQ(nodes(), (QList<TreeNodeSeen>{{"P0", "", "KIT-200"}}));
    EXPECT_EQ(gridRows(), (QStringList{"5 CMP-SHEET", "6 CMP-TAB"}));
    // Cancel in the picker: the set stays, the root is selected again.
    tree_->selectNode("P0");
    ui::ModalRunner::setDriver("CustBOMTreeCopyBOM", [](QDialog* d) { d->reject(); });
    click(tree_, "cmdCopyBOM");
    EXPECT_EQ(gridRows(), (QStringList{"5 CMP-SHEET", "6 CMP-TAB"}));
    EXPECT_EQ(tree_->currentNodeKey(), "P0");
}

TEST_P(BomTreeEditorTest, AProductThatContainsItselfIsReportedAndNotOpened) {
    addStoredLine(sample::kSubProduct, sample::kDemandProduct, "P");
    openCatalogue();
    EXPECT_EQ(prompter().messages(),
              QStringList{"The bill of materials of KIT-200 contains itself: KIT-200 > SUB-210 > KIT-200."});
    EXPECT_EQ(result_, QDialog::Rejected);
}

TEST_P(BomTreeEditorTest, WithoutTheRightTheCatalogueTreeIsReadOnly) {
    signIn(false);
    openCatalogue();
    for (const char* name : {"cmdAddComponent", "cmdAddProduct", "cmdCopyBOM", "cmdSave"})
        EXPECT_FALSE(child<QPushButton>(tree_, name)->isEnabled()) << name;
    // Presses from code respect the buttons' state.
    emit child<QPushButton>(tree_, "cmdSave")->clicked();
    selectGridRow("SUB-210");
    child<controls::DataControl>(tree_, "datBOM")->press(controls::NavButton::Delete);
    EXPECT_EQ(gridRows(), (QStringList{"1 CMP-BINDER", "2 SUB-210"}));
    EXPECT_NE(result_, QDialog::Accepted);
    // An order line's BOM can still be changed and saved; only adding needs the right.
    openOrderLine(2);
    EXPECT_FALSE(child<QPushButton>(tree_, "cmdAddProduct")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(tree_, "cmdSave")->isEnabled());
}

TEST_P(BomTreeEditorTest, AnOrderLineIsNeverEditedWithoutTheOrderEditorsWorkingSet) {
    BomTreeHandOver& h = Session::instance().bomTree();
    h.BomOrderId = -1;
    h.BomProductId = sample::kDemandProduct;
    open(nullptr);
    EXPECT_EQ(prompter().messages(),
              QStringList{"The bill of materials of an order line can be edited only from the order editor."});
    EXPECT_EQ(result_, QDialog::Rejected);
}

TESSARY_ENGINES(BomTreeEditorTest);

// Run again by the test below under a machine locale: that locale is the one the program sees.
TEST(BomTotalUnderALocaleWorker, TheMachineLocaleIsSeen) {
    const QString expected = qEnvironmentVariable("TESSARY_EXPECTED_LOCALE");
    if (expected.isEmpty()) return;
    EXPECT_EQ(QLocale::system().name(), expected);
}

// The rolled-up price in the tree editor, opened on an order line by this program started again
// under a German and a British machine locale (on SQLite), shows "$111.00".
TEST(BomTotalUnderALocale, TheTotalIsInTheProgramsMoneyFormat) {
    for (const char* locale : {"de_DE", "en_GB"}) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("TESSARY_TEST_PG"));
        for (const char* name : {"LC_ALL", "LC_MONETARY", "LC_NUMERIC", "LANG", "LANGUAGE"})
            env.insert(QLatin1String(name), QLatin1String(locale) + QStringLiteral(".UTF-8"));
        env.insert(QStringLiteral("TESSARY_EXPECTED_LOCALE"), QLatin1String(locale));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=BomTotalUnderALocaleWorker.*:"
                                    "*BomTreeEditorTest.DeletingASubProductLineRemovesItsSubtreeAndTheTotalDrops/SQLite")});
        ASSERT_TRUE(child.waitForFinished(120000)) << locale;
        const QString out = QString::fromUtf8(child.readAll());
        EXPECT_EQ(child.exitCode(), 0) << locale << "\n" << out.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 2 tests."))) << locale << "\n" << out.toStdString();
    }
}

}  // namespace
}  // namespace bomtreetest
