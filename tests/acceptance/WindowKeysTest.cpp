// The keyboard as a user meets it over the demo data: Tab from the sign-in's user box reaches
// the password; in a list window inside the main window, Alt and a letter its buttons underline
// works that button, a letter none of them underlines opens the main window's menu of that
// letter, and Escape closes the list. Escape closes a report's viewer and the card window too;
// Enter in the inventory report's date box runs Show Report and in the Add Unit of Measure
// dialog saves; Tab in Update Vendor reaches State and Country beside the inputs they stand by.
// Enter in any control of a parameter window, reached as Tab reaches it, runs its main button.
// The report and billing parameter windows open with the focus in their first criterion and Tab
// walks them round; a report window inside the main window takes its frame along when it
// closes. The list windows open in their first control and Enter in the desk's Order box
// filters; Alt+S saves a receipt and a transfer; the order editor's Tab reaches Order Type from
// its page tabs; a viewer's Print with no printer set asks for one.

#include "OrderRoadSteps.h"

#include "common/Session.h"
#include "common/reports/ReportWindow.h"
#include "platform/controls/BoundInputs.h"
#include "platform/controls/DataControl.h"
#include "platform/data/Recordset.h"
#include "platform/report/Printers.h"
#include "platform/report/ReportViewer.h"
#include "platform/types/CustomerKey.h"

#include "platform/ui/ModalRunner.h"
#include "platform/ui/WindowRegistry.h"
#include "support/Drive.h"
#include "support/Readers.h"
#include "support/ScriptedPrompter.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFocusEvent>
#include <QHash>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <algorithm>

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

    // In the inventory list Alt+E presses its Receive button, not a menu; Alt+R, which none
    // of its controls underlines, opens the main window's Reports menu.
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
    QTest::keyClick(grid, Qt::Key_E, Qt::AltModifier);
    settle();
    EXPECT_EQ(opened, QStringList{QStringLiteral("ProdReceipts")});
    EXPECT_EQ(w->menuBar()->activeAction(), nullptr) << "no menu opened";
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_R, Qt::AltModifier);
    settle();
    EXPECT_EQ(opened.size(), 1) << "Receive pressed by Alt+R";
    QAction* menu = w->menuBar()->activeAction();
    ASSERT_NE(menu, nullptr) << "no menu opened";
    ASSERT_NE(menu->menu(), nullptr);
    EXPECT_EQ(menu->menu()->objectName(), QStringLiteral("mnuReportS"));
    EXPECT_TRUE(menu->menu()->isVisible());
    menu->menu()->close();
    settle();
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().messages().join(QLatin1Char('|')).toStdString();

    // Escape closes each list window, the customer list of its own too.
    for (const char* name : {"InventoryMaintenance", "StockroomMaintenance", "PurchasingMaint", "AllCustomerMaintenance"}) {
        QWidget* list = ui::WindowRegistry::open(QString::fromLatin1(name));
        ASSERT_NE(list, nullptr) << name;
        settle();
        QWidget* focus = list->focusWidget() ? list->focusWidget() : list;
        QTest::keyClick(focus, Qt::Key_Escape);
        settle();
        EXPECT_FALSE(ui::IsFormLoaded(QString::fromLatin1(name))) << name;
    }
}

// Presses a key where the focus is in the window, as the keyboard does.
void pressIn(QWidget* window, Qt::Key key) {
    QWidget* focus = window->focusWidget() ? window->focusWidget() : window;
    QTest::keyClick(focus, key);
    settle();
}

// The names of the controls that Tab reaches from `start`, once round the window.
QStringList tabsFrom(QWidget* start) {
    start->setFocus(Qt::TabFocusReason);
    QStringList reached{start->objectName()};
    for (int i = 0; i < 60 && QApplication::focusWidget(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (QWidget* w = QApplication::focusWidget()) reached << w->objectName();
    }
    return reached;
}

TEST_P(WindowKeysTest, ViewersAndTheCardWindowCloseOnEscapeAndEnterRunsTheDefaultButton) {
    auto main = acceptance::signIn(acceptance::kRoadUser, acceptance::kRoadPassword);
    const QString today = QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy"));
    const QString yearAgo = QDate::currentDate().addYears(-1).toString(QStringLiteral("MM/dd/yyyy"));

    // The inventory report: Enter in the end date shows the report; Escape closes its viewer.
    QPointer<QWidget> inventory = ui::WindowRegistry::open(QStringLiteral("InventoryReport"));
    ASSERT_NE(inventory, nullptr);
    settle();
    testsupport::typeInto(inventory, QStringLiteral("txtStartDate"), yearAgo);
    testsupport::typeInto(inventory, QStringLiteral("txtEndDate"), today);
    testsupport::typeInto(inventory, QStringLiteral("txtPubId"), QStringLiteral("STK-500"));
    child<QWidget>(inventory, QStringLiteral("txtEndDate"))->setFocus();
    pressIn(inventory, Qt::Key_Return);
    auto* viewer = child<report::ReportViewer>(inventory, QStringLiteral("crviewer1"));
    EXPECT_TRUE(viewer->isVisible()) << "Enter in the date box did not run Show Report "
                                     << prompter().messages().join(QLatin1Char('|')).toStdString();
    if (!viewer->isVisible()) testsupport::click(inventory, QStringLiteral("cmdShowReport"));
    ASSERT_TRUE(viewer->isVisible());
    EXPECT_GT(viewer->pageCount(), 0);
    pressIn(inventory, Qt::Key_Escape);
    EXPECT_TRUE(!inventory || !inventory->isVisible()) << "the inventory report's viewer stays open on Escape";

    // A report window shown on the screen closes on Escape as well.
    QPointer<QWidget> stockroom = ui::WindowRegistry::open(QStringLiteral("AgedInventoryReport"));
    ASSERT_NE(stockroom, nullptr);
    settle();
    for (controls::DateInput* d : stockroom->findChildren<controls::DateInput*>()) testsupport::typeInto(stockroom, d->objectName(), today);
    child<QRadioButton>(stockroom, QStringLiteral("optDisplay"))->click();
    testsupport::click(stockroom,
                       stockroom->findChild<QWidget*>(QStringLiteral("cmdOK")) ? QStringLiteral("cmdOK") : QStringLiteral("cmdPrint"));
    ASSERT_TRUE(child<report::ReportViewer>(stockroom, QStringLiteral("crViewer"))->isVisible())
        << prompter().messages().join(QLatin1Char('|')).toStdString();
    pressIn(stockroom, Qt::Key_Escape);
    EXPECT_TRUE(!stockroom || !stockroom->isVisible()) << "the aged inventory report's viewer stays open on Escape";

    // The card window, opened from the desk's current order.
    auto* desk = qobject_cast<orders::desk::OrderMaint*>(ui::WindowRegistry::open(QStringLiteral("OrderMaint")));
    ASSERT_NE(desk, nullptr);
    settle();
    acceptance::selectCurrentRow(*desk);
    testsupport::click(desk, QStringLiteral("cmdCC"));
    QPointer<QWidget> card = ui::WindowRegistry::find(QStringLiteral("CreditCardTrans"));
    ASSERT_NE(card, nullptr) << prompter().messages().join(QLatin1Char('|')).toStdString();
    pressIn(card, Qt::Key_Escape);
    EXPECT_TRUE(!card || !card->isVisible()) << "the card window stays open on Escape";

    // Add Unit of Measure: Enter in the description saves.
    QWidget* units = ui::WindowRegistry::open(QStringLiteral("UnitOfMeasureMaintenance"));
    ASSERT_NE(units, nullptr);
    settle();
    bool closed = false;
    ui::ModalRunner::setDriver(QStringLiteral("UnitOfMeasureUpdate"), [&](QDialog* d) {
        testsupport::typeInto(d, QStringLiteral("TxtCode"), QStringLiteral("BX"));
        testsupport::typeInto(d, QStringLiteral("TxtDescription"), QStringLiteral("Box"));
        child<QWidget>(d, QStringLiteral("TxtDescription"))->setFocus();
        pressIn(d, Qt::Key_Return);
        closed = !d->isVisible();
    });
    testsupport::click(units, QStringLiteral("TData1_btnAdd"));
    EXPECT_TRUE(closed) << "Enter left the editor open";
    EXPECT_EQ(
        acceptance::scalar(QStringLiteral("SELECT \"Description\" FROM \"Unit Of Measure\" WHERE \"Code\" = ?"), {QStringLiteral("BX")})
            .toString(),
        QStringLiteral("Box"));

    // Update Vendor: State follows City and Country follows Zip.
    QWidget* vendors = ui::WindowRegistry::open(QStringLiteral("VendorMaintenance"));
    ASSERT_NE(vendors, nullptr);
    settle();
    QStringList order;
    ui::ModalRunner::setDriver(QStringLiteral("VendorUpdate"), [&](QDialog* d) {
        settle();
        order = tabsFrom(child<QWidget>(d, QStringLiteral("cCity")));
        d->reject();
    });
    testsupport::click(vendors, QStringLiteral("cmdChange1"));
    ASSERT_GE(order.size(), 4);
    EXPECT_EQ(order.mid(0, 2).join(QLatin1Char(' ')).toStdString(), "cCity cState") << order.join(QLatin1Char(' ')).toStdString();
    const qsizetype zip = order.indexOf(QStringLiteral("cZip"));
    ASSERT_GE(zip, 0) << order.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(order.value(zip + 1).toStdString(), "cCountry") << order.join(QLatin1Char(' ')).toStdString();
}

// The parameter windows: every window of the report window family, and those built on their
// own.
QStringList parameterWindows() {
    QStringList names{QStringLiteral("BillingDetailsReport"), QStringLiteral("DistBillingReport"), QStringLiteral("DistLrnReport"),
                      QStringLiteral("InventoryReport"),      QStringLiteral("OrderOrigReport"),   QStringLiteral("PerformanceReport"),
                      QStringLiteral("PrintBillingReport")};
    for (const QString& name : ui::WindowRegistry::names()) {
        const std::unique_ptr<QWidget> window(ui::WindowRegistry::create(name));
        if (qobject_cast<common::reports::ReportWindow*>(window.get())) names << name;
    }
    return names;
}

// The controls of a window that take Enter from the user: shown, enabled, named, taking the
// focus by Tab, and no push button (a push button takes Enter for itself).
QStringList enterControls(QWidget* window) {
    QStringList names;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")) || !w->isVisibleTo(window) ||
            !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus) || qobject_cast<QPushButton*>(w))
            continue;
        // A control that stands in for the widget around it is reached as that widget.
        if (w->parentWidget() && w->parentWidget()->focusProxy() == w) continue;
        names << w->objectName();
    }
    return names;
}

QPushButton* defaultButtonOf(QWidget* window) {
    for (QPushButton* b : window->findChildren<QPushButton*>())
        if (b->isDefault() && b->isVisible()) return b;
    return nullptr;
}

TEST_P(WindowKeysTest, EnterInAnyControlOfAParameterWindowRunsItsMainButton) {
    auto main = acceptance::signIn(acceptance::kRoadUser, acceptance::kRoadPassword);
    settle();
    // The runs say what they refuse and open what they show; nothing here answers for them.
    ui::Prompter::install(std::make_shared<testsupport::QuietPrompter>());
    ui::ModalRunner::setDefaultDriver([](QDialog* d) { d->reject(); });
    const QStringList windows = parameterWindows();
    EXPECT_TRUE(windows.contains(QStringLiteral("StockroomReport")) && windows.contains(QStringLiteral("AgedInventoryReport")))
        << windows.join(QLatin1Char(' ')).toStdString();
    const auto closeAll = [&] {
        ui::WindowRegistry::mdiArea()->closeAllSubWindows();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != main.get() && w->isVisible()) w->close();
        settle();
    };
    QStringList missed, twice, pressed;
    for (const QString& name : windows) {
        QPointer<QWidget> window = ui::WindowRegistry::open(name);
        settle();
        ASSERT_NE(window, nullptr) << name.toStdString();
        ASSERT_NE(defaultButtonOf(window), nullptr) << name.toStdString() << " has no main button";
        for (const QString& control : enterControls(window)) {
            // A run that showed its report (or closed the window) leaves no criteria to press in.
            if (!window || !defaultButtonOf(window) || !window->findChild<QWidget*>(control)->isVisible()) {
                closeAll();
                window = ui::WindowRegistry::open(name);
                settle();
            }
            QSignalSpy ran(defaultButtonOf(window), &QAbstractButton::clicked);
            // Reached as Tab reaches it: a box's text is selected, and an editable list's
            // inline completion then offers its entry.
            window->findChild<QWidget*>(control)->setFocus(Qt::TabFocusReason);
            pressIn(window, Qt::Key_Return);
            pressed << name + QLatin1Char('.') + control;
            if (ran.isEmpty()) missed << name + QLatin1Char('.') + control;
            if (ran.size() > 1) twice << name + QLatin1Char('.') + control;
        }
        closeAll();
    }
    ui::Prompter::install(std::shared_ptr<ui::Prompter>(&testsupport::prompter(), [](ui::Prompter*) {}));
    EXPECT_TRUE(missed.isEmpty()) << "Enter did not run the main button in " << missed.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(twice.isEmpty()) << "Enter ran the main button twice in " << twice.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(pressed.contains(QStringLiteral("StockroomReport.lstStockrooms")) &&
                pressed.contains(QStringLiteral("AgedInventoryReport.txtCutOff")))
        << pressed.join(QLatin1Char(' ')).toStdString();
}

// A parameter window of the report family or of billing, with the controls that Tab reaches
// once round from its first criterion, where it opens.
struct FirstFocusCase {
    const char* window;
    const char* tabs;
};

const FirstFocusCase kFirstFocusCases[] = {
    {"OrderStatusReport", "txtBeginDate txtEndDate txtProductIdentifier lstOrderTypes lstStatuses optDisplay cmdBrowse cmdPrint cmdCancel"},
    {"OpenOrderReport", "lstOrderTypes optDisplay cmdBrowse cmdPrint cmdCancel"},
    {"OpenPrintOrderReport", "optDisplay cmdBrowse cmdPrint cmdCancel"},
    {"frmOrderVolume", "txtStartDate txtEndDate optDisplay cmdPrint cmdCancel"},
    {"ShipmentSummary", "cboCustomers cboShipper txtReferenceNum optBegins txtStartDate txtEndDate optDisplay cmdPrint cmdCancel"},
    {"CreditCardReport", "txtStartDate txtEndDate optDisplay cmdPrint cmdCancel"},
    {"CreditCardReconReport", "txtStartDate txtEndDate optDisplay cmdPrint cmdCancel"},
    {"DetailedInventoryUsage", "txtProductIdentifier txtStartDate txtEndDate lstStatusCode optDisplay cmdPrint cmdCancel"},
    {"frmCycleCountReport", "txtStartDate txtEndDate optDisplay cmdPrint cmdCancel"},
    {"AgedInventoryReport", "txtCutOff optDisplay cmdPrint cmdCancel"},
    {"PhysicalReport", "lstStockrooms optDisplay cmdBrowse cmdOK cmdCancel"},
    {"StockroomReport", "lstStockrooms lstModalities optDisplay cmdBrowse cmdOK cmdCancel"},
    {"ReorderReport", "lstStockrooms lstInventoryProc optDisplay cmdBrowse cmdOK cmdCancel"},
    {"ProductValuationReport", "optDisplay cmdPrint cmdCancel"},
    {"ProductValuationSummaryRpt", "txtStartDate txtEndDate cboOwnership optDisplay cmdPrint cmdCancel"},
    {"OpenPOreport", "optAllPOs optDisplay cmdBrowse cmdOK cmdCancel"},
    {"DistBillingReport", "TDBList1 txtSdte txtEdte cmdOK cmdCancel"},
    {"PrintBillingReport", "TDBList1 txtSdte txtEdte cmdOK cmdCancel"},
    {"BillingDetailsReport", "lstOrderTypes txtStartDate txtEndDate cmdExport cmdCancel"},
    {"OrderOrigReport", "txtSdte txtEdte lstOrderTypes optDisplay cmdOK cmdCancel"},
    {"PerformanceReport", "txtOrderType cboReport txtStartDte txtEndDte cmdShowReport cmd"},
    {"DistLrnReport", "txtStartDate txtEndDate cmdOk cmdCancel"},
    {"InventoryReport", "txtStartDate txtEndDate txtPubId cmdLookUp cmdShowReport cmdCancel"},
};

// The reason of the last focus each control took.
class FocusReasons : public QObject {
public:
    FocusReasons() { qApp->installEventFilter(this); }
    ~FocusReasons() override { qApp->removeEventFilter(this); }
    Qt::FocusReason of(QObject* control) const { return reasons_.value(control, Qt::NoFocusReason); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) reasons_.insert(watched, static_cast<QFocusEvent*>(event)->reason());
        return false;
    }

private:
    QHash<QObject*, Qt::FocusReason> reasons_;
};

// The names of the controls that `count` presses of the key reach from the focus.
QStringList pressesReach(Qt::Key key, qsizetype count) {
    QStringList reached;
    for (qsizetype i = 0; i < count && QApplication::focusWidget(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        reached << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QStringLiteral("(none)"));
    }
    return reached;
}

TEST_P(WindowKeysTest, ParameterWindowsOpenInTheirFirstCriterionAndTabWalksEveryControlOnce) {
    auto main = acceptance::signIn(acceptance::kRoadUser, acceptance::kRoadPassword);
    settle();
    FocusReasons reasons;
    for (const FirstFocusCase& c : kFirstFocusCases) {
        const QString name = QString::fromLatin1(c.window);
        SCOPED_TRACE(c.window);
        main->activateWindow();
        settle();
        QPointer<QWidget> window = ui::WindowRegistry::open(name);
        ASSERT_NE(window, nullptr);
        settle();
        const QStringList tabs = QString::fromLatin1(c.tabs).split(QLatin1Char(' '));
        QWidget* first = QApplication::focusWidget();
        ASSERT_NE(first, nullptr) << "no focus";
        EXPECT_EQ(first->objectName().toStdString(), tabs.first().toStdString());
        // Given as Tab gives it: the window draws the focus mark.
        const Qt::FocusReason reason = reasons.of(first);
        EXPECT_TRUE(reason == Qt::TabFocusReason || reason == Qt::ShortcutFocusReason) << "focus reason " << reason;
        EXPECT_TRUE(first->window()->testAttribute(Qt::WA_KeyboardFocusChange)) << "no focus mark";
        // What is typed at once lands in the first criterion; the destination stays Display.
        if (auto* date = qobject_cast<controls::DateInput*>(first)) {
            QTest::keyClicks(date, QStringLiteral("01/15/2025"));
            EXPECT_EQ(date->value(), QVariant(QDate(2025, 1, 15))) << date->displayText().toStdString();
        }
        if (auto* display = window->findChild<QRadioButton*>(QStringLiteral("optDisplay"))) {
            EXPECT_TRUE(display->isChecked());
        }
        // Tab goes once round every criterion and button and comes back; Shift+Tab goes the
        // other way round. No list keeps it.
        EXPECT_EQ(pressesReach(Qt::Key_Tab, tabs.size()).join(QLatin1Char(' ')).toStdString(),
                  (tabs.mid(1) << tabs.first()).join(QLatin1Char(' ')).toStdString());
        QStringList back = tabs.mid(1);
        std::reverse(back.begin(), back.end());
        EXPECT_EQ(pressesReach(Qt::Key_Backtab, tabs.size()).join(QLatin1Char(' ')).toStdString(),
                  (back << tabs.first()).join(QLatin1Char(' ')).toStdString());
        // Another choice moves the group's Tab stop with it.
        if (auto* printer = window->findChild<QRadioButton*>(QStringLiteral("optPrinter"));
            printer && tabs.contains(QStringLiteral("optDisplay"))) {
            printer->setChecked(true);
            const QStringList round = pressesReach(Qt::Key_Tab, tabs.size());
            EXPECT_TRUE(round.contains(QStringLiteral("optPrinter")) && !round.contains(QStringLiteral("optDisplay")))
                << round.join(QLatin1Char(' ')).toStdString();
        }
        if (window) window->close();
        settle();
    }
}

// Detailed Inventory Usage, the report window inside the main window: Cancel and Escape close
// its frame with it, so that no opening leaves an empty frame behind.
TEST_P(WindowKeysTest, AReportWindowInsideTheMainWindowTakesItsFrameAlongWhenItCloses) {
    auto main = acceptance::signIn(acceptance::kRoadUser, acceptance::kRoadPassword);
    settle();
    QMdiArea* area = ui::WindowRegistry::mdiArea();
    for (const bool escape : {false, true, false}) {
        QPointer<QWidget> usage = ui::WindowRegistry::open(QStringLiteral("DetailedInventoryUsage"));
        ASSERT_NE(usage, nullptr);
        settle();
        ASSERT_EQ(area->subWindowList().size(), 1);
        if (escape) pressIn(usage, Qt::Key_Escape);
        else testsupport::click(usage, QStringLiteral("cmdCancel"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(usage) << (escape ? "Escape" : "Cancel") << " left the window open";
        EXPECT_TRUE(area->subWindowList().isEmpty())
            << (escape ? "Escape" : "Cancel") << " left " << area->subWindowList().size() << " frames";
    }
}

// The focus reached by each of `count` presses of Tab from where it is; the names of those
// that lie outside `window`.
QStringList tabsOutside(QWidget* window, int count) {
    QStringList outside;
    for (int i = 0; i < count && QApplication::focusWidget(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        if (!focus || !window->isAncestorOf(focus)) outside << (focus ? focus->objectName() : QStringLiteral("(none)"));
    }
    return outside;
}

// The list windows open, beside another window of the main window, with the focus in their
// first control, and Tab walks their own controls. An order number typed into the desk as it
// opens, then Enter, lists that order alone.
TEST_P(WindowKeysTest, ListWindowsOpenInTheirFirstControlAndEnterInTheDesksOrderBoxFilters) {
    auto main = acceptance::signIn(acceptance::kRoadUser, acceptance::kRoadPassword);
    settle();
    ASSERT_NE(ui::WindowRegistry::open(QStringLiteral("StockroomMaintenance")), nullptr);
    settle();
    const CustomerKey key = Session::instance().currentCustomer();
    const int orderId = acceptance::scalar(QStringLiteral("SELECT MIN(\"OrderId\") FROM \"Order Header\" WHERE ") + CustomerKey::where() +
                                               QStringLiteral(" AND \"OrdStatus\" = 'OPEN'"),
                                           key.values())
                            .toInt();
    ASSERT_GT(orderId, 0);
    const struct {
        const char* window;
        const char* first;
    } cases[] = {{"OrderMaint", "txtOrderId"}, {"CustomerMaintenance", "txtProductNumber"}, {"InventoryMaintenance", "tgProducts"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.window);
        main->activateWindow();
        settle();
        QWidget* window = ui::WindowRegistry::open(QString::fromLatin1(k.window));
        ASSERT_NE(window, nullptr);
        settle();
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr) << "no focus";
        EXPECT_EQ(focus->objectName().toStdString(), k.first);
        EXPECT_TRUE(focus->isVisible() && window->isAncestorOf(focus));
        if (auto* desk = qobject_cast<orders::desk::OrderMaint*>(window)) {
            ASSERT_GT(desk->orderList()->rowCount(), 1);
            QTest::keyClicks(QApplication::focusWidget(), QString::number(orderId));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            settle();
            EXPECT_EQ(desk->orderList()->rowCount(), 1) << "Enter in the Order box did not filter";
            EXPECT_EQ(desk->orderList()->value(QStringLiteral("OrderId")).toInt(), orderId);
        }
        EXPECT_TRUE(tabsOutside(window, 40).isEmpty()) << tabsOutside(window, 40).join(QLatin1Char(' ')).toStdString();
    }
}

// Alt+S saves a receipt and a transfer rather than typing "s" into the quantity. The receipt
// walks its purchase order and its line before the quantity, as they are picked in that order.
TEST_P(WindowKeysTest, AltSSavesAReceiptAndATransferAndTheReceiptTabsThroughItsOrderFirst) {
    auto main = acceptance::signIn(acceptance::kRoadUser, acceptance::kRoadPassword);
    settle();
    const CustomerKey key = Session::instance().currentCustomer();
    const QString product =
        acceptance::scalar(QStringLiteral("SELECT MIN(d.\"ProductIdentifier\") FROM \"PurchaseDetail\" d JOIN \"PurchaseHeader\" h "
                                          "ON h.\"PurchaseId\" = d.\"PurchaseId\" WHERE ") +
                               CustomerKey::where(QStringLiteral("d")) +
                               QStringLiteral(" AND d.\"Status\" = 1 AND COALESCE(d.\"SpreadItem\", 0) = 0 AND "
                                              "COALESCE(h.\"Status\", 'OPEN') <> 'CLSD'"),
                           key.values())
            .toString();
    ASSERT_FALSE(product.isEmpty());
    const auto receipts = [&] {
        return acceptance::scalar(QStringLiteral("SELECT COUNT(*) FROM \"Adjustments\" WHERE ") + CustomerKey::where() +
                                      QStringLiteral(" AND \"PubId\" = ? AND \"ReasonCode\" = 'REC' AND \"Qty\" = 2"),
                                  key.values() << product)
            .toInt();
    };
    const int before = receipts();
    QWidget* inventory = ui::WindowRegistry::open(QStringLiteral("InventoryMaintenance"));
    ASSERT_NE(inventory, nullptr);
    settle();
    ASSERT_TRUE(
        child<controls::DataControl>(inventory, QStringLiteral("TData2"))
            ->find([&](const data::Recordset& rs) { return rs.value(QStringLiteral("ProductIdentifier")).toString() == product; }, true));

    QStringList tabs;
    QString quantity;
    bool saved = false;
    ui::ModalRunner::setDriver(QStringLiteral("ProdReceipts"), [&](QDialog* d) {
        settle();
        tabs = tabsFrom(child<QWidget>(d, QStringLiteral("cboLocation"))).mid(0, 4);
        // The first order, picked with the keyboard; its first line is chosen with it.
        auto* po = child<QComboBox>(d, QStringLiteral("cboPO"));
        po->setFocus(Qt::TabFocusReason);
        QTest::keyClick(po, Qt::Key_Down);
        settle();
        child<QWidget>(d, QStringLiteral("txtQty"))->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2"));
        QPointer<QDialog> receipt(d);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
        // A button clicks a moment after its Alt letter, as it shows itself pressed.
        QTest::qWaitFor([&] { return !receipt || !receipt->isVisible(); }, 2000);
        quantity = child<QLineEdit>(d, QStringLiteral("txtQty"))->text();
        saved = d->result() == QDialog::Accepted;
        if (d->isVisible()) d->reject();
    });
    testsupport::click(inventory, QStringLiteral("cmdReceive"));
    EXPECT_EQ(tabs.join(QLatin1Char(' ')).toStdString(), "cboLocation cboPO tgPurchaseDetail cmdSave");
    EXPECT_EQ(quantity.toStdString(), "2");
    EXPECT_TRUE(saved) << prompter().messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(receipts(), before + 1);

    int saves = -1;
    ui::ModalRunner::setDriver(QStringLiteral("ProdTransfer"), [&](QDialog* d) {
        settle();
        QSignalSpy save(child<QPushButton>(d, QStringLiteral("cmdSave")), &QAbstractButton::clicked);
        child<QWidget>(d, QStringLiteral("txtQty"))->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
        QTest::qWaitFor([&] { return !save.isEmpty(); }, 2000);
        settle();
        saves = int(save.size());
        quantity = child<QLineEdit>(d, QStringLiteral("txtQty"))->text();
        if (d->isVisible()) d->reject();
    });
    testsupport::click(inventory, QStringLiteral("cmdTransfer"));
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(quantity.toStdString(), "1");
}

// In the order editor Tab goes from the page tabs straight to Order Type.
TEST_P(WindowKeysTest, TheOrderEditorTabsFromItsPagesToOrderType) {
    auto main = acceptance::signIn(acceptance::kRoadUser, acceptance::kRoadPassword);
    settle();
    QWidget* desk = ui::WindowRegistry::open(QStringLiteral("OrderMaint"));
    ASSERT_NE(desk, nullptr);
    settle();
    QStringList tabs;
    ui::ModalRunner::setDriver(QStringLiteral("OrderEdit"), [&](QDialog* d) {
        settle();
        tabs = tabsFrom(child<QTabWidget>(d, QStringLiteral("SSTab1"))->tabBar()).mid(0, 2);
        child<QPushButton>(d, QStringLiteral("cmdClose"))->click();
    });
    testsupport::click(desk, QStringLiteral("datOrders_btnAdd"));
    ASSERT_EQ(tabs.size(), 2);
    EXPECT_EQ(tabs.at(1).toStdString(), "txtOrderType") << tabs.join(QLatin1Char(' ')).toStdString();
}

// A workstation with no default printer.
class NoDefaultPrinter : public report::PrintSpooler {
public:
    report::InstalledPrinter defaultPrinter() const override { return {}; }
};

// The viewer's Print of a report on screen, with no printer set for it: the print dialog
// asks for one; no second preview of the same report opens.
TEST_P(WindowKeysTest, AViewersPrintWithNoPrinterSetAsksForOneRatherThanPreviewingAgain) {
    auto main = acceptance::signIn(acceptance::kRoadUser, acceptance::kRoadPassword);
    settle();
    QPointer<QWidget> window = ui::WindowRegistry::open(QStringLiteral("OpenPOreport"));
    ASSERT_NE(window, nullptr);
    settle();
    child<QRadioButton>(window, QStringLiteral("optDisplay"))->click();
    testsupport::click(window, QStringLiteral("cmdOK"));
    auto* viewer = child<report::ReportViewer>(window, QStringLiteral("crViewer"));
    ASSERT_TRUE(viewer->isVisible()) << prompter().messages().join(QLatin1Char('|')).toStdString();

    report::PrintSpooler::install(std::make_shared<NoDefaultPrinter>());
    int previews = 0;
    ui::ModalRunner::setDriver(QStringLiteral("ReportPreview"), [&](QDialog* d) {
        ++previews;
        d->reject();
    });
    ui::PrinterChoice toFile;
    toFile.outputFile = QDir(userFolder()).filePath(QStringLiteral("open-po.pdf"));
    prompter().reset();
    prompter().answerPrinter(toFile);
    testsupport::click(viewer, QStringLiteral("btnPrint"));
    report::PrintSpooler::install(printer_);
    EXPECT_EQ(previews, 0);
    const bool asked = std::any_of(prompter().shown().begin(), prompter().shown().end(),
                                   [](const testsupport::Shown& s) { return s.kind == QLatin1String("printer"); });
    EXPECT_TRUE(asked) << "no print dialog";
    EXPECT_GT(testsupport::pdfPageCount(toFile.outputFile), 0);
}

TESSARY_ENGINES(WindowKeysTest);

}  // namespace
