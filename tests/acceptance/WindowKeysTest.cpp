// The keyboard as a user meets it over the demo data: Tab from the sign-in's user box reaches
// the password; in a list window inside the main window, Alt and a letter its buttons
// underline works that button rather than the main window's menu of the same letter, and
// Escape closes the list.

#include "OrderRoadSteps.h"

#include "platform/ui/ModalRunner.h"
#include "platform/ui/WindowRegistry.h"
#include "support/Drive.h"
#include "support/ScriptedPrompter.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using testsupport::child;
using testsupport::prompter;
using testsupport::settle;

class WindowKeysTest : public acceptance::RoadTest {};

TEST_P(WindowKeysTest, TabAltLettersAndEscapeDoWhatTheWindowsShow) {
    bool tabbed = false;
    ui::ModalRunner::setDriver(QStringLiteral("LoginScreen"), [&](QDialog* d) {
        settle();
        auto* users = child<QComboBox>(d, QStringLiteral("cboUserList"));
        users->setFocus();
        users->setCurrentIndex(users->findData(acceptance::kRoadUser));
        QTest::keyClick(users, Qt::Key_Tab);
        auto* password = child<QLineEdit>(d, QStringLiteral("PASSWORD"));
        tabbed = d->focusWidget() == password;
        QTest::keyClicks(password, acceptance::kRoadPassword);
        QTest::keyClick(password, Qt::Key_Return);
    });
    auto w = std::make_unique<shell::MainMenu>();
    w->show();
    ASSERT_TRUE(w->MDIForm_Activate(true));
    EXPECT_TRUE(tabbed) << "Tab from the user box reaches the password";

    // Alt+R in the inventory list: its Receive button, not the Reports menu.
    QWidget* inventory = ui::WindowRegistry::open(QStringLiteral("InventoryMaintenance"));
    ASSERT_NE(inventory, nullptr);
    settle();
    QStringList opened;
    ui::ModalRunner::setDriver(QStringLiteral("ProdReceipts"), [&](QDialog* d) {
        opened << d->objectName();
        d->reject();
    });
    QWidget* grid = child<QWidget>(inventory, QStringLiteral("tgProducts"));
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_R, Qt::AltModifier);
    settle();
    EXPECT_EQ(opened, QStringList{QStringLiteral("ProdReceipts")});
    EXPECT_EQ(w->menuBar()->activeAction(), nullptr) << "no menu opened";
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().messages().join(QLatin1Char('|')).toStdString();

    // Escape closes each list window.
    for (const char* name : {"InventoryMaintenance", "StockroomMaintenance", "PurchasingMaint"}) {
        QWidget* list = ui::WindowRegistry::open(QString::fromLatin1(name));
        ASSERT_NE(list, nullptr) << name;
        settle();
        QWidget* focus = list->focusWidget() ? list->focusWidget() : list;
        QTest::keyClick(focus, Qt::Key_Escape);
        settle();
        EXPECT_FALSE(ui::IsFormLoaded(QString::fromLatin1(name))) << name;
    }
}

TESSARY_ENGINES(WindowKeysTest);

}  // namespace
