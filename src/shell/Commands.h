#pragma once
// The commands of the main window: one table that the menu entries and the command keys
// (keyboard shortcuts of the main window) share. Each command carries the right it needs
// and how it opens its window.

#include "platform/ui/WindowRegistry.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace shell {

enum class Action {
    Open,       // open `target` by `pattern`
    ModalPlain, // show `target` modally, with no loaded test and no busy pointer
    Web,        // open the web report at the report server + `target`
    Message,    // "Under Construction!"
    Refresh,    // the REFRESH rule, then the window `target`
    Routine,    // run the routine `target` (with the busy pointer when `busy`)
    Nothing,
    Exit,
};

// Extra steps of a few commands.
enum class Hook { None, NoBom, Calendar };

struct Command {
    QString key;         // command key; empty when no key runs it
    QString menu;        // entry array ("mnuMaint") or single entry name; empty when no menu entry
    int index = -1;      // index in the entry array; -1 for a single entry
    QString caption;
    bool hidden = false; // hidden from the start
    Action action = Action::Nothing;
    QString target;      // window name, routine name or web path
    ui::OpenPattern pattern = ui::OpenPattern::O;
    QStringList rights;  // any one of them allows the command; empty: no right needed
    QString parentMenu;  // the top-level menu (its own right applies too)
    bool busy = false;   // routines run with the busy pointer
    Hook hook = Hook::None;
    bool hiddenWithCustomerList = false;  // the one reversed test: hidden for users WITH CustomerList
    QString shortcut;    // the key sequence of the command key

    // "mnuMaint(0)" for an array entry, the entry's name for a single one.
    QString objectName() const;
    // The object name of the command key's action ("key:OrderMaintenance").
    QString keyObjectName() const { return QStringLiteral("key:") + key; }
    // The window or routine this command needs; empty when it needs none.
    QString needs() const;
};

// A top-level menu and the rights of which the user needs one to see it.
struct TopMenu {
    QString name;     // "mnuUtilities"
    QString caption;  // "Utilities"
    QStringList rights;
};

const QList<Command>& commands();
const QList<TopMenu>& topMenus();
const Command* commandByKey(const QString& key);  // exact, case-sensitive
const Command* commandByEntry(const QString& menu, int index);
const TopMenu* topMenu(const QString& name);

// True when the signed-in user may run the command (its own right and its menu's).
bool mayRun(const Command& command);
// True when the window or routine the command needs is there (registered).
bool available(const Command& command);

// The message shown when a command is refused for want of the right.
inline const QString& kNoRightMessage = ui::kNoRightMessage;

}  // namespace shell
