#include "shell/MainMenu.h"

#include "common/CalendarMaintenance.h"
#include "common/DefaultCustomer.h"
#include "common/Session.h"
#include "common/UserRights.h"
#include "platform/settings/IniFile.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/WindowHold.h"
#include "platform/ui/WindowManners.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/Commands.h"
#include "shell/Routines.h"
#include "shell/SignIn.h"

#include <QAction>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QMdiArea>
#include <QMenuBar>
#include <QPointer>
#include <QUrl>

namespace shell {
namespace {

QPointer<MainMenu>& current() {
    static QPointer<MainMenu> p;
    return p;
}

}  // namespace

MainMenu::MainMenu(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("MainMenu"));
    setWindowTitle(QStringLiteral("Tessary"));
    mdi_ = new QMdiArea(this);
    mdi_->setObjectName(QStringLiteral("mdiArea"));
    setCentralWidget(mdi_);
    ui::WindowRegistry::setMdiArea(mdi_);
    buildMenus();
    buildKeys();
    updateAvailability();
    resize(1200, 800);
    // On a smaller screen the frame takes the screen's free area, its title bar included.
    ui::fitOnScreen(this);
    current() = this;
    connect(&Session::instance(), &Session::currentCustomerChanged, this, &MainMenu::followCurrentCustomer);
}

MainMenu::~MainMenu() {
    if (current() == this) current() = nullptr;
}

MainMenu* MainMenu::instance() { return current(); }

QAction* MainMenu::action(const QString& objectName) const { return actions_.value(objectName); }

QMenu* MainMenu::menu(const QString& objectName) const { return menus_.value(objectName); }

QMenu* MainMenu::addTopMenu(const QString& name, const QString& caption) {
    QMenu* m = menuBar()->addMenu(caption);
    m->setObjectName(name);
    m->menuAction()->setObjectName(name);
    menus_.insert(name, m);
    actions_.insert(name, m->menuAction());
    connect(m, &QMenu::aboutToShow, this, &MainMenu::updateAvailability);
    return m;
}

QMenu* MainMenu::addSubMenu(QMenu* parent, const QString& name, const QString& caption) {
    QMenu* m = parent->addMenu(caption);
    m->setObjectName(name);
    m->menuAction()->setObjectName(name);
    menus_.insert(name, m);
    actions_.insert(name, m->menuAction());
    connect(m, &QMenu::aboutToShow, this, &MainMenu::updateAvailability);
    return m;
}

void MainMenu::addEntries(QMenu* menu, const QString& array) {
    for (const Command& c : commands()) {
        if (c.menu != array) continue;
        // An entry that a command key also runs shows its chord, as menus show shortcuts (the
        // key itself belongs to the window's own action, so it is not bound twice).
        const QString chord = QKeySequence(c.shortcut).toString(QKeySequence::NativeText);
        QAction* a = menu->addAction(chord.isEmpty() ? c.caption : c.caption + QLatin1Char('\t') + chord);
        a->setObjectName(c.objectName());
        a->setVisible(!c.hidden);
        actions_.insert(a->objectName(), a);
        const Command* command = &c;
        connect(a, &QAction::triggered, this, [this, command] { runCommand(*command); });
    }
}

void MainMenu::buildMenus() {
    QMenu* customer = addTopMenu(QStringLiteral("mnuCustomer"), QStringLiteral("&Customer"));
    for (int letter = 1; letter <= 26; ++letter) {
        const QString caption(QChar(u'A' + letter - 1));
        QMenu* m = addSubMenu(customer, QStringLiteral("mnuCustAlpha(%1)").arg(letter), caption);
        m->menuAction()->setVisible(letter == 1);
    }
    addEntries(addTopMenu(QStringLiteral("mnuMaintenance"), QStringLiteral("&Maintenance")), QStringLiteral("mnuMaint"));
    addEntries(addTopMenu(QStringLiteral("mnuInquiries"), QStringLiteral("&Inquiries")), QStringLiteral("mnuSearch"));
    QMenu* reports = addTopMenu(QStringLiteral("mnuReportS"), QStringLiteral("&Reports"));
    addEntries(addSubMenu(reports, QStringLiteral("mnuReportsInventory"), QStringLiteral("&Inventory")),
               QStringLiteral("mnuReportsInventoryRpt"));
    addEntries(addSubMenu(reports, QStringLiteral("mnuReportsBilling"), QStringLiteral("&Billing")),
               QStringLiteral("mnuReportsBillingRpt"));
    addEntries(addSubMenu(reports, QStringLiteral("mnuOrders"), QStringLiteral("&Orders")),
               QStringLiteral("mnuReportOrdersRpt"));
    addEntries(reports, QStringLiteral("mnuReportsPurchasing"));
    addEntries(addSubMenu(reports, QStringLiteral("mnuShipments"), QStringLiteral("&Shipments")),
               QStringLiteral("mnuReportShipmentRpt"));
    addEntries(reports, QStringLiteral("mnuWebReporting"));
    addEntries(addTopMenu(QStringLiteral("mnuUtilities"), QStringLiteral("&Utilities")), QStringLiteral("mnuUtil"));
    addEntries(addTopMenu(QStringLiteral("mnuCodes"), QStringLiteral("C&odes")), QStringLiteral("mnuCode"));
    // Exit is an entry of the menu bar itself.
    for (const Command& c : commands()) {
        if (c.action != Action::Exit) continue;
        QAction* a = menuBar()->addAction(QString(c.caption).insert(1, QLatin1Char('&')));  // "E&xit"
        a->setObjectName(c.objectName());
        actions_.insert(a->objectName(), a);
        connect(a, &QAction::triggered, this, &QWidget::close);
    }
}

void MainMenu::buildKeys() {
    for (const Command& c : commands()) {
        if (c.key.isEmpty()) continue;
        auto* a = new QAction(c.caption, this);
        a->setObjectName(c.keyObjectName());
        a->setShortcut(QKeySequence(c.shortcut));
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        actions_.insert(a->objectName(), a);
        const Command* command = &c;
        connect(a, &QAction::triggered, this, [this, command] { runCommand(*command); });
    }
    auto* exit = new QAction(QStringLiteral("Exit"), this);
    exit->setObjectName(QStringLiteral("key:Exit"));
    exit->setShortcut(QKeySequence(QStringLiteral("Ctrl+K, X")));
    addAction(exit);
    actions_.insert(exit->objectName(), exit);
    connect(exit, &QAction::triggered, this, [this] { ToolbarExitClick(QStringLiteral("Exit")); });
}

void MainMenu::updateAvailability() {
    for (const Command& c : commands()) {
        const bool on = available(c);
        if (!c.menu.isEmpty())
            if (QAction* a = actions_.value(c.objectName())) a->setEnabled(on);
        if (!c.key.isEmpty())
            if (QAction* a = actions_.value(c.keyObjectName())) a->setEnabled(on);
    }
}

bool MainMenu::MDIForm_Activate(bool showSignInWindow) {
    Session& session = Session::instance();
    if (session.currentUserId().trimmed().isEmpty()) {
        const bool signedIn = SignIn(showSignInWindow);
        if (!signedIn || session.currentUserId().trimmed().isEmpty() || session.loginFailed()) {
            close();
            return false;
        }
    }
    if (!rightsMenusApplied_) {
        applyRights();
        rightsMenusApplied_ = true;
    }
    if (firstActivation_) {
        LoadDefaultCustomer();
        if (UserHasRight(QStringLiteral("CustomerList"))) {
            buildCustomerMenu();
            actions_.value(QStringLiteral("mnuCustomer"))->setVisible(true);
        } else {
            actions_.value(QStringLiteral("mnuCustomer"))->setVisible(false);
            actions_.value(QStringLiteral("mnuCodes"))->setVisible(false);
        }
        updateAvailability();
    }
    firstActivation_ = false;
    return true;
}

void MainMenu::applyRights() {
    for (const TopMenu& m : topMenus()) {
        if (m.name == QLatin1String("mnuCustomer") || m.name == QLatin1String("mnuCodes") || m.rights.isEmpty()) continue;
        bool any = false;
        for (const QString& r : m.rights) any = any || UserHasRight(r);
        if (!any) actions_.value(m.name)->setVisible(false);
    }
    const bool customerList = UserHasRight(QStringLiteral("CustomerList"));
    for (const Command& c : commands()) {
        if (c.menu.isEmpty()) continue;
        QAction* a = actions_.value(c.objectName());
        if (!a) continue;
        bool allowed = c.rights.isEmpty();
        for (const QString& r : c.rights) allowed = allowed || UserHasRight(r);
        if (!allowed || (c.hiddenWithCustomerList && customerList)) a->setVisible(false);
    }
}

void MainMenu::closeEvent(QCloseEvent* event) {
    // While a window holds the others (a charge waits for its gateway), only it is asked.
    if (QWidget* holding = ui::holdingWindow(); holding && !ui::mayCloseWindow(holding)) {
        event->ignore();
        return;
    }
    // A window holding unsaved work asks first, as its own Close does; a No keeps it all open.
    for (QWidget* w : ui::WindowRegistry::openWindows()) {
        if (w != this && !ui::mayCloseWindow(w)) {
            event->ignore();
            return;
        }
    }
    // Closing the frame closes every window of the application first.
    mdi_->closeAllSubWindows();
    for (QWidget* w : ui::WindowRegistry::openWindows())
        if (w != this && w->isWindow()) w->close();
    event->accept();
}

// Commands

QString webReportAddress(const QString& path) {
    QString base = Session::instance().settings().ReportServerUrl.trimmed();
    if (base.isEmpty()) base = QStringLiteral("http://localhost");
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    return base + QString::fromLatin1(QUrl::toPercentEncoding(path, "/"));
}

void MainMenu::runCommand(const Command& c) {
    if (!mayRun(c)) {
        ui::msg(kNoRightMessage, ui::MessageIcon::Warning);
        return;
    }
    if (!available(c)) return;
    switch (c.action) {
    case Action::Open:
        openWindow(c);
        break;
    case Action::ModalPlain:
        if (QWidget* w = ui::WindowRegistry::create(c.target)) {
            if (auto* dialog = qobject_cast<QDialog*>(w)) ui::ModalRunner::exec(dialog);
            else ui::WindowRegistry::show(w, ui::WindowKind::Dialog);
        }
        break;
    case Action::Web:
        OpenDocument(webReportAddress(c.target));
        break;
    case Action::Message:
        ui::msg(QStringLiteral("Under Construction!\nTry again later."), ui::MessageIcon::Warning);
        break;
    case Action::Refresh:
        refreshRule(c);
        break;
    case Action::Routine:
        if (c.busy) {
            ui::BusyCursor busy;
            Routines::run(c.target);
        } else {
            Routines::run(c.target);
        }
        break;
    case Action::Exit:
        close();
        break;
    case Action::Nothing:
        break;
    }
}

void MainMenu::openWindow(const Command& c) {
    Session& session = Session::instance();
    if (c.hook == Hook::NoBom) {
        const CustomerKey& key = session.currentCustomer();
        session.bomReport() = {QStringLiteral("NOBOM"), key.paddedId(), key.paddedDivision(), key.paddedDepartment()};
    }
    const bool wasLoaded = ui::IsFormLoaded(c.target);
    ui::WindowRegistry::open(c.target, c.pattern);
    if (c.hook == Hook::Calendar && !wasLoaded) common::calendarHandOver().CalendarBusy = false;
}

void MainMenu::refreshRule(const Command& c) {
    if (Session::instance().commandArgument() != QLatin1String("REFRESH")) {
        ui::msg(QStringLiteral("This Utility Disabled!\n\nThe stockroom dictionary is refreshed only when the program was "
                               "started with the argument REFRESH (tessary REFRESH). It then reads 'quib0001.txt' from "
                               "the folder '%1' (the setting ImportDirectory in section [data] of the settings file).")
                    .arg(QDir::toNativeSeparators(settings::importFolder())));
        return;
    }
    if (ui::Prompter::instance().question(QStringLiteral("Do you want to refresh the Stockroom Dictionary NOW?")))
        ui::WindowRegistry::open(c.target, ui::OpenPattern::S);
}

void MainMenu::ToolbarButtonClick(CommandItem& item) {
    if (const Command* c = commandByKey(item.key)) {
        runCommand(*c);
        return;
    }
    if (item.key.startsWith(QLatin1String("NewCust"))) customerSwitch(item);
}

void MainMenu::ToolbarExitClick(const QString& key) {
    if (key == QLatin1String("Exit")) close();
}

}  // namespace shell
