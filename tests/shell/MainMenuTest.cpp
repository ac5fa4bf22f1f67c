// The main window: menus by rights, refused command keys, the Customer menu and the
// current customer, the command-key customer switch, and the menu commands.

#include "ShellFixture.h"

#include "common/CalendarMaintenance.h"
#include "common/DefaultCustomer.h"
#include "database/DemoData.h"
#include "database/Seed.h"
#include "platform/data/Connections.h"
#include "platform/data/Procedures.h"
#include "platform/settings/IniFile.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/Commands.h"
#include "shell/MainMenu.h"
#include "shell/Routines.h"
#include "support/ScriptedPrompter.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSet>

using namespace shelltest;
using testsupport::prompter;

namespace {

const QString kPass = QStringLiteral("pw");

class MainMenuTest : public ShellTest {
protected:
    // Signs the user in with the rights and runs the first activation.
    std::unique_ptr<shell::MainMenu> openAs(const QStringList& rights) {
        addUser(QStringLiteral("U1"), QStringLiteral("User One"), kPass, rights);
        signInAs(QStringLiteral("U1"), kPass);
        auto w = std::make_unique<shell::MainMenu>();
        w->show();
        EXPECT_TRUE(w->MDIForm_Activate(false));
        return w;
    }
    static bool shown(shell::MainMenu& w, const QString& name) {
        QAction* a = w.action(name);
        EXPECT_NE(a, nullptr) << name.toStdString();
        return a && a->isVisible();
    }
};

// Entries that the rights can hide, and those hidden from the start.
const QStringList kGuarded = {
    "mnuUtilities", "mnuUtil(0)", "mnuUtil(2)", "mnuReportS", "mnuInquiries", "mnuMaint(5)", "mnuCode(0)",
    "mnuCode(1)", "mnuCode(3)", "mnuCode(4)", "mnuCode(5)", "mnuCode(6)", "mnuCode(7)", "mnuCode(8)", "mnuCode(9)",
    "mnuCode(10)", "mnuCode(11)", "mnuCode(12)", "mnuCode(13)", "mnuCode(14)", "mnuCode(15)", "mnuMaint(7)",
    "mnuUtil(5)", "mnuMaint(9)", "mnuReportsBillingRpt(3)", "mnuReportsBillingRpt(4)", "mnuMaint(10)",
    "mnuCustomer", "mnuCodes"};

struct RightsCase {
    const char* label;
    QStringList rights;
    QStringList hidden;  // of kGuarded; the rest of kGuarded is shown
};

TEST_P(MainMenuTest, RightsHideExactlyTheirEntries) {
    const QStringList allRights = {"SystemSec", "DLImport", "ProcessBackorders", "Reports", "Inquiries", "Vendors",
                                   "Modality", "Pole", "DelMethods", "StatusCodes", "OrderTypes", "BillingTypes",
                                   "Stockrooms", "Calendar", "UOM", "ContactTypes", "StateCodes", "InventoryClasses",
                                   "ReasonCodes", "ShipMethods", "MediaTypes", "CustomerIdentification",
                                   "ViewPurchaseOrders", "CCProcessing", "CustomerList"};
    QStringList noneShown = kGuarded;
    noneShown.removeAll(QStringLiteral("mnuMaint(10)"));
    const RightsCase cases[] = {
        {"no rights", {}, noneShown},
        {"only ProcessBackorders",
         {"ProcessBackorders"},
         [&] {
             QStringList h = noneShown;
             h.removeAll(QStringLiteral("mnuUtilities"));
             h.removeAll(QStringLiteral("mnuUtil(5)"));
             return h;
         }()},
        {"ViewVendor and MaintainPurchaseOrders",
         {"ViewVendor", "MaintainPurchaseOrders"},
         [&] {
             QStringList h = noneShown;
             h.removeAll(QStringLiteral("mnuMaint(5)"));
             h.removeAll(QStringLiteral("mnuMaint(9)"));
             return h;
         }()},
        {"every right", allRights, {"mnuMaint(10)"}},
    };
    for (const RightsCase& c : cases) {
        SCOPED_TRACE(c.label);
        data::MainConnection().exec(QStringLiteral("DELETE FROM \"Security\""));
        Session::instance().reset();
        auto w = openAs(c.rights);
        for (const QString& name : kGuarded) EXPECT_EQ(shown(*w, name), !c.hidden.contains(name)) << name.toStdString();
        // Always visible, and always hidden from the start.
        for (const char* name : {"mnuMaintenance", "mnuMaint(0)", "mnuMaint(1)", "mnuMaint(4)", "mnuMaint(8)",
                                 "mnuCode(2)", "mnuCode(16)", "mnuExit"})
            EXPECT_TRUE(shown(*w, QString::fromLatin1(name))) << name;
        for (const char* name : {"mnuMaint(2)", "mnuMaint(3)", "mnuMaint(6)", "mnuSearch(3)", "mnuUtil(4)"})
            EXPECT_FALSE(shown(*w, QString::fromLatin1(name))) << name;
        w->close();
    }
}

TEST_P(MainMenuTest, CommandKeysAreRefusedWithoutTheRight) {
    ScopedWindow users(QStringLiteral("UserMaintenance"));
    ScopedWindow modality(QStringLiteral("ModalityCodeMaintenance"));
    ScopedWindow inventory(QStringLiteral("InventoryMaintenance"));
    {
        auto w = openAs({QStringLiteral("Modality")});  // Modality, but not CustomerList (the Codes menu)
        w->action(QStringLiteral("key:UserMaintenance"))->trigger();
        w->action(QStringLiteral("key:ModalityCodes"))->trigger();
        EXPECT_EQ(prompter().messages(), QStringList(2, shell::kNoRightMessage));
        EXPECT_FALSE(ui::IsFormLoaded(QStringLiteral("UserMaintenance")));
        EXPECT_FALSE(ui::IsFormLoaded(QStringLiteral("ModalityCodeMaintenance")));
        // A key reaches the window whose menu entry is hidden from the start.
        w->action(QStringLiteral("key:InventoryMaintenance"))->trigger();
        EXPECT_TRUE(ui::IsFormLoaded(QStringLiteral("InventoryMaintenance")));
        w->close();
    }
    prompter().reset();
    data::MainConnection().exec(QStringLiteral("DELETE FROM \"Security\""));
    Session::instance().reset();
    auto w = openAs({QStringLiteral("SystemSec"), QStringLiteral("Modality"), QStringLiteral("CustomerList")});
    shell::CommandItem item{QStringLiteral("UserMaintenance"), QString()};
    w->ToolbarButtonClick(item);
    w->action(QStringLiteral("key:ModalityCodes"))->trigger();
    EXPECT_TRUE(prompter().messages().isEmpty());
    EXPECT_TRUE(ui::IsFormLoaded(QStringLiteral("UserMaintenance")));
    EXPECT_TRUE(ui::IsFormLoaded(QStringLiteral("ModalityCodeMaintenance")));
}

// Opening by name checks the registration's right, whoever opens the window.
TEST_P(MainMenuTest, WindowsOpenedByNameCheckTheirRight) {
    const QStringList windows{QStringLiteral("UserMaintenance"), QStringLiteral("CalendarMaintenance")};
    addUser(QStringLiteral("U1"), QStringLiteral("Without"), kPass, {QStringLiteral("Inquiries")});
    Session::instance().setCurrentUserId(QStringLiteral("U1"));
    for (const QString& name : windows) {
        prompter().reset();
        EXPECT_EQ(ui::WindowRegistry::open(name), nullptr) << name.toStdString();
        EXPECT_EQ(prompter().messages(), QStringList{shell::kNoRightMessage});
        EXPECT_FALSE(ui::IsFormLoaded(name));
    }
    addUser(QStringLiteral("U2"), QStringLiteral("With"), kPass, {QStringLiteral("SystemSec"), QStringLiteral("Calendar")});
    Session::instance().setCurrentUserId(QStringLiteral("U2"));
    prompter().reset();
    for (const QString& name : windows) {
        QWidget* w = ui::WindowRegistry::open(name);
        ASSERT_NE(w, nullptr) << name.toStdString();
        EXPECT_TRUE(ui::IsFormLoaded(name));
        w->close();
    }
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The command table and the window registry agree: a window opened by a command that needs a
// right carries that right (or those rights, joined by "|") in its registration.
TEST(Commands, EveryWindowCarriesTheRightOfTheCommandThatOpensIt) {
    for (const shell::Command& c : shell::commands()) {
        if (c.action != shell::Action::Open || c.rights.isEmpty()) continue;
        const ui::WindowInfo* info = ui::WindowRegistry::info(c.target);
        if (!info) continue;  // not built yet
        for (const QString& right : info->right.split(QLatin1Char('|')))
            EXPECT_TRUE(c.rights.contains(right)) << c.target.toStdString() << " carries \"" << info->right.toStdString() << "\"";
    }
}

TEST_P(MainMenuTest, CustomerMenuGroupsActiveCustomersByLetter) {
    addCustomer(QStringLiteral("APL"), QString(), QString(), QStringLiteral("Apple Books"));
    addCustomer(QStringLiteral("NINE"), QString(), QString(), QStringLiteral("9 Lives Press"));
    addCustomer(QStringLiteral("ZEB"), QStringLiteral("EAST"), QString(), QStringLiteral("Zebra Learning"));
    addCustomer(QStringLiteral("KES"), QString(), QStringLiteral("D1"), QStringLiteral("  kestrow"));
    addCustomer(QStringLiteral("BAK"), QString(), QString(), QStringLiteral("Baker Closed"), true);
    setDefaultCustomer(QStringLiteral("U1"), QStringLiteral("ZEB"), QStringLiteral("EAST"), QString());
    auto w = openAs({QStringLiteral("CustomerList")});

    EXPECT_EQ(Session::instance().currentCustomer(), CustomerKey(QStringLiteral("ZEB"), QStringLiteral("EAST"), QString()));
    const QVector<CustomerMenuRow>& rows = Session::instance().customerMenuList();
    ASSERT_EQ(rows.size(), 5);  // row 0 stays empty
    QStringList names;
    for (int i = 1; i < rows.size(); ++i) names << rows.at(i).name;
    // In name order: the leading blanks of "  kestrow" sort first.
    EXPECT_EQ(names, (QStringList{"kestrow", "9 Lives Press", "Apple Books", "Zebra Learning"}));

    auto letter = [&](int n) { return w->action(QStringLiteral("mnuCustAlpha(%1)").arg(n)); };
    EXPECT_TRUE(letter(1)->isVisible());
    EXPECT_FALSE(letter(2)->isVisible());  // Baker is inactive
    EXPECT_TRUE(letter(11)->isVisible());
    EXPECT_EQ(letter(26)->text(), QStringLiteral("Z*"));
    EXPECT_EQ(w->action(QStringLiteral("mnuCustA(2)"))->text(), QStringLiteral("9 Lives Press"));  // a digit files under A
    EXPECT_TRUE(w->action(QStringLiteral("mnuCustZ(4)"))->isChecked());

    // Choosing kestrow moves the check and the mark and requeries the open customer windows.
    ScopedWindow users(QStringLiteral("UserMaintenance"), true);
    ScopedWindow orders(QStringLiteral("OrderMaint"), true);
    ScopedWindow other(QStringLiteral("SomeCustomerList"), true);
    ui::WindowRegistry::open(QStringLiteral("OrderMaint"));
    ui::WindowRegistry::open(QStringLiteral("SomeCustomerList"));
    ui::WindowRegistry::open(QStringLiteral("UserMaintenance"));
    int changes = 0;
    QObject::connect(&Session::instance(), &Session::currentCustomerChanged, w.get(), [&] { ++changes; });
    w->action(QStringLiteral("mnuCustK(1)"))->trigger();
    EXPECT_EQ(Session::instance().currentCustomer(), CustomerKey(QStringLiteral("KES"), QString(), QStringLiteral("D1")));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(letter(11)->text(), QStringLiteral("K*"));
    EXPECT_EQ(letter(26)->text(), QStringLiteral("Z"));
    int checked = 0;
    for (const char* name : {"mnuCustK(1)", "mnuCustA(2)", "mnuCustA(3)", "mnuCustZ(4)"})
        checked += w->action(QString::fromLatin1(name))->isChecked() ? 1 : 0;
    EXPECT_EQ(checked, 1);
    EXPECT_TRUE(w->action(QStringLiteral("mnuCustK(1)"))->isChecked());
    // Every open window that shows the customer's rows requeries once.
    QStringList requeried = requeryLog();
    requeried.sort();
    EXPECT_EQ(requeried, (QStringList{"OrderMaint", "SomeCustomerList", "UserMaintenance"}));

    // The same customer again still requeries, and leaves the menu as it is.
    w->action(QStringLiteral("mnuCustK(1)"))->trigger();
    EXPECT_EQ(requeryLog().size(), 6);
    EXPECT_TRUE(w->action(QStringLiteral("mnuCustK(1)"))->isChecked());
    EXPECT_EQ(letter(11)->text(), QStringLiteral("K*"));
}

// A database with the demo data: at sign-in the Customer menu offers the demo customers,
// and a chosen one has its order types for the order editor.
TEST_P(MainMenuTest, ADemoCustomerChosenAtSignInHasItsOrderTypes) {
    data::Connection& c = data::MainConnection();
    database::seedBaseData(c);
    database::seedDemoData(c, QDate(2026, 3, 18));
    auto w = openAs({QStringLiteral("CustomerList")});
    QAction* kestrow = nullptr;
    for (QAction* a : w->findChildren<QAction*>())
        if (a->text() == QLatin1String("Kestrow Medical Press")) kestrow = a;
    ASSERT_NE(kestrow, nullptr);
    kestrow->trigger();
    const CustomerKey key(QStringLiteral("KM1000"), QString(), QString());
    EXPECT_EQ(Session::instance().currentCustomer(), key);
    EXPECT_GE(data::CallProcedurePositional(QStringLiteral("proc_SelectOrderTypes"), key.values()).rows.count(), 2);
}

TEST_P(MainMenuTest, ANewAccountMadeCurrentGetsItsCheckedEntryAndEveryCustomerWindowFollows) {
    addCustomer(QStringLiteral("APL"), QString(), QString(), QStringLiteral("Apple Books"));
    setDefaultCustomer(QStringLiteral("U1"), QStringLiteral("APL"), QString(), QString());
    auto w = openAs({QStringLiteral("CustomerList")});
    ScopedWindow orders(QStringLiteral("OrderMaint"), true);
    ui::WindowRegistry::open(QStringLiteral("OrderMaint"));
    addCustomer(QStringLiteral("AAB"), QString(), QString(), QStringLiteral("Aardvark Books"));  // added after the menu was built
    Session::instance().setCurrentCustomer(CustomerKey(QStringLiteral("AAB"), QString(), QString()));
    EXPECT_EQ(Session::instance().currentCustomer(), CustomerKey(QStringLiteral("AAB"), QString(), QString()));
    EXPECT_EQ(Session::instance().customerMenuList().size(), 3);
    EXPECT_TRUE(w->action(QStringLiteral("mnuCustA(1)"))->isChecked());
    EXPECT_EQ(w->action(QStringLiteral("mnuCustA(1)"))->text(), QStringLiteral("Aardvark Books"));
    EXPECT_FALSE(w->action(QStringLiteral("mnuCustA(2)"))->isChecked());
    EXPECT_EQ(w->action(QStringLiteral("mnuCustAlpha(1)"))->text(), QStringLiteral("A*"));
    EXPECT_EQ(requeryLog(), QStringList{QStringLiteral("OrderMaint")});
}

TEST_P(MainMenuTest, ANewAccountUnderAnotherLetterLeavesOneCustomerMarked) {
    addCustomer(QStringLiteral("APL"), QString(), QString(), QStringLiteral("Apple Books"));
    setDefaultCustomer(QStringLiteral("U1"), QStringLiteral("APL"), QString(), QString());
    auto w = openAs({QStringLiteral("CustomerList")});
    ASSERT_EQ(w->action(QStringLiteral("mnuCustAlpha(1)"))->text(), QStringLiteral("A*"));
    addCustomer(QStringLiteral("ZEB"), QString(), QString(), QStringLiteral("Zebra Learning"));
    Session::instance().setCurrentCustomer(CustomerKey(QStringLiteral("ZEB"), QString(), QString()));
    EXPECT_TRUE(w->action(QStringLiteral("mnuCustZ(2)"))->isChecked());
    EXPECT_FALSE(w->action(QStringLiteral("mnuCustA(1)"))->isChecked());
    EXPECT_EQ(w->action(QStringLiteral("mnuCustAlpha(26)"))->text(), QStringLiteral("Z*"));
    EXPECT_EQ(w->action(QStringLiteral("mnuCustAlpha(1)"))->text(), QStringLiteral("A"));
}

TEST_P(MainMenuTest, TheMenuFollowsACustomerMadeCurrentElsewhere) {
    addCustomer(QStringLiteral("APL"), QString(), QString(), QStringLiteral("Apple Books"));
    addCustomer(QStringLiteral("ZEB"), QString(), QString(), QStringLiteral("Zebra Learning"));
    setDefaultCustomer(QStringLiteral("U1"), QStringLiteral("APL"), QString(), QString());
    auto w = openAs({QStringLiteral("CustomerList")});
    QAction* apple = w->action(QStringLiteral("mnuCustA(1)"));
    QAction* zebra = w->action(QStringLiteral("mnuCustZ(2)"));
    ASSERT_TRUE(apple->isChecked());
    ScopedWindow orders(QStringLiteral("OrderMaint"), true);
    ui::WindowRegistry::open(QStringLiteral("OrderMaint"));

    // As the order search's Select or a command key does: only the session is told.
    Session::instance().setCurrentCustomer(CustomerKey(QStringLiteral("zeb"), QString(), QString()));
    EXPECT_TRUE(zebra->isChecked());
    EXPECT_FALSE(apple->isChecked());
    EXPECT_EQ(w->action(QStringLiteral("mnuCustAlpha(26)"))->text(), QStringLiteral("Z*"));
    EXPECT_EQ(w->action(QStringLiteral("mnuCustAlpha(1)"))->text(), QStringLiteral("A"));
    EXPECT_EQ(w->action(QStringLiteral("mnuCustZ(2)")), zebra);  // the same entries: no rebuild
    EXPECT_EQ(requeryLog(), QStringList{QStringLiteral("OrderMaint")});
}

TEST_P(MainMenuTest, WithoutCustomerListTheDefaultCustomerStays) {
    addCustomer(QStringLiteral("APL"), QString(), QString(), QStringLiteral("Apple Books"));
    auto w = openAs({});
    EXPECT_EQ(Session::instance().currentCustomer(), CustomerKey(QStringLiteral("KM1000"), QString(), QString()));
    EXPECT_EQ(Session::instance().customerMenuList().size(), 0);
    EXPECT_FALSE(w->action(QStringLiteral("mnuCustomer"))->isVisible());
}

TEST_P(MainMenuTest, CommandKeySwitchesTheCustomer) {
    auto w = openAs({});
    ScopedWindow orders(QStringLiteral("OrderMaint"), true);
    ui::WindowRegistry::open(QStringLiteral("OrderMaint"));
    shell::CommandItem item{QStringLiteral("NewCustACME  %|~@EAST%|~@SALES"), QStringLiteral("Acme")};
    w->ToolbarButtonClick(item);
    EXPECT_EQ(Session::instance().currentCustomer(),
              CustomerKey(QStringLiteral("ACME"), QStringLiteral("EAST"), QStringLiteral("SALES")));
    EXPECT_EQ(item.caption, QStringLiteral("* Acme"));
    EXPECT_EQ(requeryLog(), QStringList{QStringLiteral("OrderMaint")});
    w->ToolbarButtonClick(item);
    EXPECT_EQ(item.caption, QStringLiteral("* * Acme"));

    // An empty department, and a malformed key that is ignored.
    shell::CommandItem noDept{QStringLiteral("NewCustBRN%|~@DIV%|~@"), QStringLiteral("Brennick")};
    w->ToolbarButtonClick(noDept);
    EXPECT_EQ(Session::instance().currentCustomer(), CustomerKey(QStringLiteral("BRN"), QStringLiteral("DIV"), QString()));
    shell::CommandItem bad{QStringLiteral("NewCustXYZ%|~@DIV"), QStringLiteral("Bad")};
    w->ToolbarButtonClick(bad);
    EXPECT_EQ(bad.caption, QStringLiteral("Bad"));
    EXPECT_EQ(Session::instance().currentCustomer().customerId, QStringLiteral("BRN"));

    // Only "Exit" exactly ends the application.
    w->ToolbarExitClick(QStringLiteral("exit"));
    EXPECT_TRUE(w->isVisible());
    w->ToolbarExitClick(QStringLiteral("Exit"));
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(ui::IsFormLoaded(QStringLiteral("OrderMaint")));
}

TEST_P(MainMenuTest, WebReportsOpenTheirEncodedAddress) {
    QStringList opened;
    common::documents::setOpener([&](const QUrl& url) {
        opened << url.toString(QUrl::FullyEncoded);
        return true;
    });
    Session::instance().settings().ReportServerUrl = QStringLiteral("https://reports.example.com/");
    auto w = openAs({QStringLiteral("Reports"), QStringLiteral("CCProcessing")});
    w->action(QStringLiteral("mnuWebReporting"))->trigger();
    EXPECT_EQ(opened, (QStringList{"https://reports.example.com/reports/SQL%20Reports/"}));
    EXPECT_TRUE(prompter().messages().isEmpty());
    // The aged-inventory entry opens the system's own report window instead of a web page.
    w->action(QStringLiteral("mnuReportsInventoryRpt(13)"))->trigger();
    EXPECT_TRUE(ui::IsFormLoaded(QStringLiteral("AgedInventoryReport")));
    EXPECT_EQ(opened.size(), 1);
}

TEST_P(MainMenuTest, EntriesOfUnbuiltWindowsAreDisabledUntilTheyRegister) {
    ui::WindowRegistry::remove(QStringLiteral("frmCycleCountReport"));
    auto w = openAs({QStringLiteral("Reports")});
    QAction* entry = w->action(QStringLiteral("mnuReportsInventoryRpt(10)"));
    EXPECT_FALSE(entry->isEnabled());
    entry->trigger();
    EXPECT_TRUE(ui::WindowRegistry::openWindows().size() <= 1);
    {
        ScopedWindow cycle(QStringLiteral("frmCycleCountReport"));
        w->updateAvailability();
        EXPECT_TRUE(entry->isEnabled());
        // O: opened once, then brought to the front.
        entry->trigger();
        entry->trigger();
        EXPECT_EQ(ui::WindowRegistry::mdiArea()->subWindowList().size(), 1);
    }
    w->updateAvailability();
    EXPECT_FALSE(entry->isEnabled());
    // Entries that need no window stay enabled.
    EXPECT_TRUE(w->action(QStringLiteral("mnuReportsInventoryRpt(13)"))->isEnabled());
}

TEST_P(MainMenuTest, EntriesThatOpenNothingAreDisabledAndTheBuiltViewersHaveKeys) {
    auto w = openAs({QStringLiteral("Inquiries"), QStringLiteral("Reports"), QStringLiteral("CustomerList"),
                     QStringLiteral("BillingTypes")});
    for (const char* name : {"mnuSearch(0)", "mnuSearch(1)", "mnuSearch(2)", "mnuSearch(4)", "mnuSearch(5)",
                             "mnuSearch(6)", "mnuSearch(7)", "mnuReportsInventoryRpt(1)", "mnuReportsInventoryRpt(5)",
                             "mnuCode(6)", "mnuReportsPurchasing"}) {
        QAction* a = w->action(QString::fromLatin1(name));
        ASSERT_NE(a, nullptr) << name;
        EXPECT_TRUE(a->isVisible()) << name;
        EXPECT_FALSE(a->isEnabled()) << name;
    }
    QStringList opened;
    for (const char* window : {"OrderTypeDays", "HistoryType"})
        ui::ModalRunner::setDriver(QString::fromLatin1(window), [&opened](QDialog* d) {
            opened << d->objectName();
            d->reject();
        });
    const struct {
        const char* key;
        const char* shortcut;
    } keys[] = {{"key:OrderTypeDays", "Ctrl+K, T"}, {"key:OrderHistory", "Ctrl+K, H"}};
    for (const auto& k : keys) {
        QAction* a = w->action(QString::fromLatin1(k.key));
        ASSERT_NE(a, nullptr) << k.key;
        EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromLatin1(k.shortcut)));
        EXPECT_TRUE(a->isEnabled()) << k.key;
        a->trigger();
    }
    EXPECT_EQ(opened, (QStringList{QStringLiteral("OrderTypeDays"), QStringLiteral("HistoryType")}));
}

TEST_P(MainMenuTest, CommandsSetTheirHandOversAndShowTheirMessages) {
    ScopedWindow bomView(QStringLiteral("BOMReportView"), false, true);
    ScopedWindow calendar(QStringLiteral("CalendarMaintenance"));
    ScopedWindow processing(QStringLiteral("Processing"));
    ui::ModalRunner::setDriver(QStringLiteral("BOMReportView"), [](QDialog* d) { d->accept(); });
    auto w = openAs({QStringLiteral("Reports"), QStringLiteral("CustomerList"), QStringLiteral("Calendar"),
                     QStringLiteral("SystemSec")});
    Session::instance().setCurrentCustomer(CustomerKey(QStringLiteral("ACME"), QStringLiteral("EAST"), QString()));
    w->action(QStringLiteral("mnuReportsInventoryRpt(3)"))->trigger();
    const BomReportHandOver& bom = Session::instance().bomReport();
    EXPECT_EQ(bom.BomReportMode, QStringLiteral("NOBOM"));
    EXPECT_EQ(bom.BomReportCustomerId, QStringLiteral("ACME   "));
    EXPECT_EQ(bom.BomReportDivision, QStringLiteral("EAST      "));
    EXPECT_EQ(bom.BomReportDepartment, QString(10, QLatin1Char(' ')));

    common::calendarHandOver().CalendarBusy = true;
    w->action(QStringLiteral("key:Calendar"))->trigger();  // opened: the flag is cleared
    EXPECT_FALSE(common::calendarHandOver().CalendarBusy);
    common::calendarHandOver().CalendarBusy = true;
    w->action(QStringLiteral("mnuCode(8)"))->trigger();  // brought to the front: the flag stays
    EXPECT_TRUE(common::calendarHandOver().CalendarBusy);

    w->action(QStringLiteral("mnuMaint(3)"))->setVisible(true);
    w->action(QStringLiteral("mnuMaint(3)"))->trigger();
    w->action(QStringLiteral("mnuUtil(1)"))->trigger();  // no REFRESH argument
    ASSERT_EQ(prompter().messages().size(), 2);
    EXPECT_EQ(prompter().messages().at(0), QStringLiteral("Under Construction!\nTry again later."));
    EXPECT_EQ(prompter().messages().at(1),
              QStringLiteral("This Utility Disabled!\n\nThe stockroom dictionary is refreshed only when the program was started "
                             "with the argument REFRESH (tessary REFRESH). It then reads 'quib0001.txt' from the folder '%1' "
                             "(the setting ImportDirectory in section [data] of the settings file).")
                  .arg(QDir::toNativeSeparators(settings::importFolder())));
    Session::instance().setCommandArgument(QStringLiteral(" refresh "));
    prompter().answerYes();
    w->action(QStringLiteral("key:RefreshStock"))->trigger();
    EXPECT_EQ(prompter().questions(), QStringList{QStringLiteral("Do you want to refresh the Stockroom Dictionary NOW?")});
    EXPECT_TRUE(ui::IsFormLoaded(QStringLiteral("Processing")));
}

TEST_P(MainMenuTest, RoutinesRunWhenRegistered) {
    int runs = 0;
    shell::Routines::add(QStringLiteral("ImportInstructionSheets"), [&] { ++runs; });
    auto w = openAs({QStringLiteral("SystemSec")});
    shell::CommandItem item{QStringLiteral("ImportBrennickProducts"), QString()};
    w->ToolbarButtonClick(item);
    w->action(QStringLiteral("mnuUtil(3)"))->trigger();
    EXPECT_EQ(runs, 2);
    shell::Routines::remove(QStringLiteral("ImportInstructionSheets"));
    w->updateAvailability();
    EXPECT_FALSE(w->action(QStringLiteral("mnuUtil(3)"))->isEnabled());
}

// The menu bar is reached by Alt and a letter of each menu, no letter twice; an entry that a
// command key also runs shows the key's chord.
TEST_P(MainMenuTest, MenusHaveMnemonicsAndEntriesShowTheirChords) {
    auto w = openAs({"CustomerList", "Reports", "Inquiries", "SystemSec"});
    QSet<QChar> letters;
    for (QAction* a : w->menuBar()->actions()) {
        const qsizetype amp = a->text().indexOf(QLatin1Char('&'));
        ASSERT_GE(amp, 0) << a->text().toStdString();
        const QChar letter = a->text().at(amp + 1).toUpper();
        EXPECT_FALSE(letters.contains(letter)) << a->text().toStdString();
        letters.insert(letter);
    }
    const QString orders = w->action(QStringLiteral("mnuMaint(0)"))->text();
    EXPECT_EQ(orders, QStringLiteral("Order Maintenance\t") + QKeySequence(QStringLiteral("Ctrl+K, O")).toString(QKeySequence::NativeText));
    for (const shell::Command& c : shell::commands()) {
        if (c.menu.isEmpty() || c.shortcut.isEmpty() || !w->action(c.objectName())) continue;
        EXPECT_TRUE(w->action(c.objectName())->text().endsWith(QKeySequence(c.shortcut).toString(QKeySequence::NativeText)))
            << c.objectName().toStdString();
    }
}

// A chord that begins another one would run as soon as it is typed, so the longer one could
// never be reached: no command key's chord may begin another's, nor equal it.
TEST(CommandKeys, NoChordBeginsAnother) {
    struct Chord {
        QString command;
        QKeySequence keys;
    };
    QList<Chord> chords;
    for (const shell::Command& c : shell::commands())
        if (!c.shortcut.isEmpty()) chords << Chord{c.caption + QLatin1Char(' ') + c.shortcut, QKeySequence(c.shortcut)};
    ASSERT_GT(chords.size(), 10);
    for (const Chord& shorter : chords) {
        for (const Chord& longer : chords) {
            if (&shorter == &longer || shorter.keys.count() > longer.keys.count()) continue;
            bool prefix = true;
            for (int i = 0; i < shorter.keys.count(); ++i) prefix = prefix && shorter.keys[i] == longer.keys[i];
            EXPECT_FALSE(prefix) << shorter.command.toStdString() << " begins " << longer.command.toStdString();
        }
    }
}

TESSARY_ENGINES(MainMenuTest);

}  // namespace
