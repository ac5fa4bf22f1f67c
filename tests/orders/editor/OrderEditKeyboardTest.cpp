// The order editor's lines as a user reaches them: the clicked line is the one Edit and BOM
// open on, Tab reaches the line grid and its + on the Publications tab, and Escape asks
// before a new order with lines is thrown away, and so does closing the main window.

#include "OrderEditFixture.h"

#include "common/Session.h"
#include "orders/editor/OrderEditorEntry.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataGrid.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/MainMenu.h"
#include "support/Drive.h"
#include "support/ScriptedPrompter.h"

#include <QApplication>
#include <QDialog>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QWindow>

using namespace editortest;
using testsupport::prompter;

namespace {

class OrderEditKeyboardTest : public OrderEditTest {
protected:
    void SetUp() override {
        OrderEditTest::SetUp();
        signIn({QStringLiteral("Orders"), QStringLiteral("OrderBOMS")});
    }
    void TearDown() override {
        ui::ModalRunner::clearDrivers();
        OrderEditTest::TearDown();
    }
    static void showPublications(orders::editor::OrderEdit& editor) {
        editor.findChild<QTabWidget*>(QStringLiteral("SSTab1"))->setCurrentIndex(1);
        QApplication::setActiveWindow(&editor);
        testsupport::settle();
    }
};

void clickLine(controls::DataGrid* grid, int row) {
    const QModelIndex index = grid->model()->index(row, 1);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->visualRect(index).center());
    testsupport::settle();
}

// The names of the controls that Tab reaches from `start`, once round the window.
QStringList tabChain(QWidget* start, int presses = 250) {
    start->setFocus(Qt::TabFocusReason);
    QStringList reached;
    for (int i = 0; i < presses && QApplication::focusWidget(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (QWidget* w = QApplication::focusWidget()) reached << w->objectName();
    }
    return reached;
}

TEST_P(OrderEditKeyboardTest, EditAndBomOpenOnTheClickedLine) {
    auto editor = openEditor(orders::core::kModeEdit, storedOrderId());
    showPublications(*editor);
    auto* grid = editor->findChild<controls::DataGrid*>(QStringLiteral("tgPub"));
    orders::core::OrderWorkingSet& set = editor->workingSet();
    int seen = 0;
    ui::ModalRunner::setDriver(orders::editor::kLineEditorWindow, [&](QDialog* d) {
        seen = set.lines().value(QStringLiteral("SeqNo")).toInt();
        d->done(QDialog::Rejected);
    });
    for (int row : {1, 2, 0}) {
        clickLine(grid, row);
        testsupport::click(editor.get(), QStringLiteral("cmdEdit"));
        EXPECT_EQ(seen, row + 1);
    }
    // A save that fails walks the lines; a click on the line the grid shows as current
    // still makes it the one Edit opens on.
    clickLine(grid, 1);
    set.lines().moveFirst();
    editor->checkOrder();
    set.lines().moveFirst();
    clickLine(grid, 1);
    testsupport::click(editor.get(), QStringLiteral("cmdEdit"));
    EXPECT_EQ(seen, 2);
    int bomLine = 0;
    ui::ModalRunner::setDriver(orders::editor::kBomTreeWindow, [&](QDialog* d) {
        bomLine = Session::instance().bomTree().BomOrderLineSeq;
        d->done(QDialog::Rejected);
    });
    clickLine(grid, 1);  // the demand line, which has a bill of materials
    prompter().reset();
    testsupport::click(editor.get(), QStringLiteral("cmdBOM"));
    if (ui::WindowRegistry::has(orders::editor::kBomTreeWindow)) {
        EXPECT_EQ(bomLine, 2) << prompter().lastMessage().toStdString();
    }
    EXPECT_EQ(Session::instance().bomTree().BomOrderLineSeq, 2);
}

TEST_P(OrderEditKeyboardTest, TabReachesTheLineGridAndItsPlusOnThePublicationsTab) {
    auto editor = openEditor(orders::core::kModeAdd, 0);
    showPublications(*editor);
    auto* tabs = editor->findChild<QTabWidget*>(QStringLiteral("SSTab1"));
    const QStringList reached = tabChain(tabs->findChild<QTabBar*>());
    EXPECT_TRUE(reached.contains(QStringLiteral("tgPub"))) << reached.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(reached.contains(QStringLiteral("datWorkingOrderDetail_btnAdd"))) << reached.join(QLatin1Char(' ')).toStdString();
}

TEST_P(OrderEditKeyboardTest, EscapeAsksBeforeANewOrderWithLinesIsThrownAway) {
    auto editor = openEditor(orders::core::kModeAdd, 0);
    QApplication::setActiveWindow(editor.get());
    QTest::keyClick(editor.get(), Qt::Key_Escape);  // nothing entered: closes at once
    EXPECT_FALSE(editor->isVisible());
    EXPECT_TRUE(prompter().questions().isEmpty());

    editor = openEditor(orders::core::kModeAdd, 0);
    addLine(editor->workingSet(), 1, database::sample::kStockProduct, "S", 3);
    prompter().reset();
    prompter().answerNo();
    QTest::keyClick(editor.get(), Qt::Key_Escape);
    EXPECT_EQ(prompter().questions(), QStringList{"This new order and its lines are not saved. Discard them?"});
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->workingSet().lines().count(), 1);
    prompter().answerYes();
    testsupport::click(editor.get(), QStringLiteral("cmdClose"));
    EXPECT_FALSE(editor->isVisible());
}

TEST_P(OrderEditKeyboardTest, ClosingTheMainWindowAsksBeforeANewOrderWithLinesIsThrownAway) {
    shell::MainMenu main;
    main.show();
    auto editor = openEditor(orders::core::kModeAdd, 0);
    addLine(editor->workingSet(), 1, database::sample::kStockProduct, "S", 3);
    prompter().reset();
    // The title bar's close button or Alt+F4: the window system asks the main window to close.
    prompter().answerNo();
    main.windowHandle()->close();
    testsupport::settle();
    EXPECT_EQ(prompter().questions(), QStringList{"This new order and its lines are not saved. Discard them?"});
    EXPECT_TRUE(main.isVisible());
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->workingSet().lines().count(), 1);

    prompter().answerYes();
    main.windowHandle()->close();
    testsupport::settle();
    EXPECT_EQ(prompter().questions().size(), 2);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_FALSE(main.isVisible());
}

}  // namespace

TESSARY_ENGINES(OrderEditKeyboardTest);
