#pragma once
// The main window: the frame of every list window, its menu tree, the menus cut down by
// rights at the first activation, the Customer menu, and the commands of its menu entries
// and command keys (keyboard shortcuts of the window).

#include "platform/types/CustomerKey.h"

#include <QHash>
#include <QMainWindow>
#include <QVector>

class QAction;
class QMdiArea;
class QMenu;

namespace shell {

struct Command;

// A command item of the command keys: its key and its caption.
struct CommandItem {
    QString key;
    QString caption;
};

class MainMenu : public QMainWindow {
    Q_OBJECT
public:
    explicit MainMenu(QWidget* parent = nullptr);
    ~MainMenu() override;

    // The main window of the run, or nullptr.
    static MainMenu* instance();

    // The first activation signs the user in, hides the entries the user has no right
    // to, loads the default customer and builds the Customer menu. False when nobody
    // signed in (the window is then closed). With showSignInWindow false a failed silent
    // sign-in does not open the sign-in window.
    bool MDIForm_Activate(bool showSignInWindow = true);

    // The Customer menu: clears every check and "*" mark; checks the entry of the row and
    // marks its letter; requeries the open customer windows.
    void ClearCustMenuCheck();
    void SetCustMenuCheck(int index);
    void RefreshForms();
    // The row of CustomerMenuList holding the key; 0 when none does.
    int customerMenuRow(const QString& customerId, const QString& division, const QString& department) const;

    // The command keys.
    void ToolbarButtonClick(CommandItem& item);
    void ToolbarExitClick(const QString& key);

    // Runs a command as its menu entry or command key does.
    void runCommand(const Command& command);

    // The menu entry or command-key action of that object name ("mnuMaint(0)", "mnuCodes",
    // "mnuCustK(3)", "key:OrderMaintenance"), or nullptr.
    QAction* action(const QString& objectName) const;
    QMenu* menu(const QString& objectName) const;

    // Enables the entries and keys whose window or routine is registered.
    void updateAvailability();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void buildKeys();
    QMenu* addTopMenu(const QString& name, const QString& caption);
    QMenu* addSubMenu(QMenu* parent, const QString& name, const QString& caption);
    void addEntries(QMenu* menu, const QString& array);
    void applyRights();
    void buildCustomerMenu();
    void customerClicked(int index);
    // Checks the entry of the session's new current customer; a key without an entry
    // rebuilds the menu (a new account).
    void followCurrentCustomer(const CustomerKey& key);
    void openWindow(const Command& command);
    void refreshRule(const Command& command);
    void customerSwitch(CommandItem& item);
    QMenu* letterMenu(int letter) const;
    QAction* letterAction(int letter) const;

    QMdiArea* mdi_ = nullptr;
    bool firstActivation_ = true;
    bool rightsMenusApplied_ = false;
    QHash<QString, QAction*> actions_;
    QHash<QString, QMenu*> menus_;
    QVector<QAction*> customerEntries_;  // by row of CustomerMenuList
};

// The letter (1 "A" .. 26 "Z") a customer name is filed under; anything else is 1.
int CustomerMenuLetter(const QString& name);

// The web address of a report path on the report server.
QString webReportAddress(const QString& path);

}  // namespace shell
