#pragma once
// The code-table family: every code table is kept through a list window (an MDI child
// with a grid over the table's rows, Edit and Close, a navigator with add, delete and the
// filter bar) and a modal editor ("Add ..." / "Edit ...") on a one-row working copy. Both
// windows are built from one declaration per table; a table differs from the others only
// through the values of its declaration and a few small hooks.
//
// Declaring a table (in the table's own source file):
//
//   namespace {
//   common::lists::CodeTable stateCodes() {
//       common::lists::CodeTable t;
//       t.table = QStringLiteral("State Codes");
//       t.scope = common::lists::Scope::Global;
//       t.listName = QStringLiteral("StateCodeMaintenance");
//       t.listCaption = QStringLiteral("State Code Maintenance");
//       t.right = QStringLiteral("StateCodes");
//       t.columns = {{"Code", "Code"}, {"Description", "Description"}};
//       t.editorName = QStringLiteral("StateCodeUpdate");
//       t.addCaption = ...; t.editCaption = ...;
//       t.inputs = {common::lists::textInput("cCode", "Code:", "Code", 2, true),
//                   common::lists::textInput("cDescription", "Description:", "Description", 20)};
//       t.requiredInput = QStringLiteral("cCode"); t.requiredMessage = ...;
//       t.duplicateMessage = ...;
//       return t;
//   }
//   const common::lists::CodeTableRegistration reg(stateCodes());
//   }
//
// The registration records the declaration (CodeTables::all(), which the table-driven
// test suite runs its contract over) and registers the list window with the window
// registry under listName, carrying the right; the window checks that right itself when
// it opens. A window that adds grids of its own (a detail list, further buttons) derives
// from CodeListWindow and passes its factory to the registration.
//
// Shared state of the family (observable under the names the windows use) is the
// hand-over Session::instance().codeLists(): the edit mode of each pair by its name
// (editMode("StateCodeEditMode")), ListFilter and LastNavButton.
//
// Sound behaviour built into the family for every table:
//   - text typed is stored as typed: leaving an input replaces a double quote by a
//     backquote and nothing else (an apostrophe is never doubled);
//   - a list of customer rows requeries when the current customer changes, and an edit
//     keeps the row's own customer key;
//   - every delete asks "Are you sure you want to DELETE this record?" first, and a
//     delete with dependent rows (hooks.cascadeDelete) runs in one transaction;
//   - the list window tests its right when it opens.

#include "platform/controls/EditorInputs.h"
#include "platform/data/Recordset.h"

#include <QList>
#include <QPair>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace data {
class Connection;
}

namespace common::lists {

class CodeEditor;
class CodeListPane;
class CodeListWindow;

// Whose rows a list shows: the current customer's (the table begins with CustomerId,
// Division and Department) or every row of a global table.
enum class Scope { Customer, Global };

// What the navigator's add does while ListFilter is not blank.
enum class FilteredAdd { Silent, Message };

// How the navigator's delete works: the list deletes the current row and refreshes
// (List), or the delete is the data control's own, marked in LastNavButton and reported
// through the data control's error event without a refresh (DataControl).
enum class DeletePath { List, DataControl };

// The editor's inputs are declared with the bound-input specs of platform/controls.
using controls::checkInput;
using controls::EditorInput;
using controls::InputKind;
using controls::maskInput;
using controls::numberInput;
using controls::textInput;

// A column of the list's grid.
struct ListColumn {
    QString caption;
    QString field;
    QString format;  // grid format ("#,##0.00", ...); empty: none
};

// A column of a detail list taken from its master list's current row (the shipping
// charges' Code from the current shipping method's Code).
struct MasterLink {
    QString field;        // column of this table
    QString masterField;  // column of the master's rows
};

// A delete refused inside its transaction, on what the hook read there (cascadeDelete).
struct DeleteRefused {
    QString message;
};

// The small hooks by which a table adds to the common steps. All are optional.
struct CodeHooks {
    // After the working copy has opened and the common values are stamped (the customer
    // key and the master link in add mode): further values (a flag set to 0 on add, ...).
    std::function<void(CodeEditor& editor, bool adding)> stamp;
    // Save, after the required input and before the duplicate test: false stops Save (the
    // hook has shown its own message and moved the focus).
    std::function<bool(CodeEditor& editor)> validate;
    // Runs inside the delete's transaction before the current row is deleted: removes the
    // rows that belong to it. `row` is the list's current row. It may refuse the delete by
    // throwing DeleteRefused: nothing is deleted, and the user reads its message.
    std::function<void(data::Connection& connection, const data::Recordset& row)> cascadeDelete;
    // Runs inside the save's transaction, after the row is written: rows that belong to it
    // and must be written with it (the new row is the list's current row; an item's on-hand
    // row). A throw undoes the save.
    std::function<void(CodeEditor& editor, bool added)> written;
    // The editor's widgets are built (a table with inputs of its own adds them here).
    std::function<void(CodeEditor& editor)> editorBuilt;
    // The list's Add and Delete ask first: false refuses the action (the hook has said why).
    std::function<bool(CodeListPane& list)> beforeAdd;
    std::function<bool(CodeListPane& list)> beforeDelete;
    // After a successful Save (the edit mode is "." again): true keeps the editor open,
    // which then goes on editing the saved row.
    std::function<bool(CodeEditor& editor, bool added)> saved;
    // Opens the list's rows in place of the common SELECT (a list over a procedure); hands
    // them to list.dataControl().
    std::function<void(CodeListPane& list)> openRows;
};

struct CodeTable {
    // --- the table ------------------------------------------------------------------------
    QString table;                  // "State Codes"
    Scope scope = Scope::Customer;
    QString codeField = QStringLiteral("Code");
    QStringList orderBy;            // list order; empty: codeField
    // Columns that make a row unique within its scope (customer key and master link
    // added): the duplicate test on add and the row found after an add. Empty: codeField.
    QStringList uniqueFields;
    QList<MasterLink> masterLinks;  // detail lists only

    // --- the list ---------------------------------------------------------------------------
    QString listName;               // "StateCodeMaintenance"; empty for a detail list
    QString listCaption;            // "State Code Maintenance"
    QString listSource;             // error-trace source name of the list
    QString right;                  // right needed to open the list (empty: none)
    QSize listSize;                 // client size in pixels
    QString gridName = QStringLiteral("tgMain");
    QString gridCaption;
    QList<ListColumn> columns;
    QString dataName = QStringLiteral("TData1");
    QString dataCaption;
    QString addName = QStringLiteral("cmdAdd1");
    QString editName = QStringLiteral("cmdChange1");
    QString deleteName = QStringLiteral("cmdDelete1");  // empty: no Delete button
    bool addShown = false;          // Add stands beside Edit (else the navigator presses it)
    QString closeListName = QStringLiteral("Command1");  // the list window's Close
    FilteredAdd filteredAdd = FilteredAdd::Silent;
    DeletePath deletePath = DeletePath::List;
    QString nothingToChange = QStringLiteral("Nothing to Change!");
    QString nothingToDelete = QStringLiteral("Nothing to Delete!");
    QString editModeName;           // "StateCodeEditMode"

    // --- the editor -------------------------------------------------------------------------
    QString editorName;             // "StateCodeUpdate"; empty: the list has no editor
    QString editorSource;           // error-trace source name of the editor
    QString addCaption;             // "Add State Code"
    QString editCaption;            // "Edit State Code"
    QSize editorSize;
    QList<EditorInput> inputs;
    // Working-copy columns; empty: the customer key (customer scope), the master links and
    // the inputs' columns, with the widths of the table's declaration.
    QList<data::FieldInfo> workingCopy;
    QString saveCaption = QStringLiteral("Save");
    QString closeName = QStringLiteral("cmdExit");
    QString closeCaption = QStringLiteral("Close");
    bool saveIsDefault = false;
    QString requiredInput;          // object name of the input that must not be blank
    QString requiredMessage;        // "Code is required"
    QString duplicateMessage;       // "A State with this Code already exists."; empty: no test
    // A conflict shows the concurrency message and puts the list back on the row; false:
    // it is reported and handled like any other failed write.
    bool conflictReported = true;
    // After the concurrency message the list window closes too (else only the editor).
    bool conflictClosesList = false;
    // The first line of the message after a failed write other than a conflict.
    QString writeFailedMessage = QStringLiteral("Unable to update record.");
    // After a failed write other than a conflict the list window closes too (else only the
    // editor, and the list shows its rows as before).
    bool failureClosesList = true;
    // After a failed add (the new row cannot be started) the list window closes too.
    bool addFailureClosesList = true;
    // The message when a new row is stored but the list cannot be read again.
    QString savedListUnread = QStringLiteral("The record was saved, but the list could not be read again.");

    CodeHooks hooks;

    // The columns and orders with their defaults applied.
    QStringList effectiveOrder() const;
    QStringList effectiveUnique() const;
    QList<data::FieldInfo> effectiveWorkingCopy() const;
};

// The edit mode of each pair, ListFilter and LastNavButton are handed over through
// Session::instance().codeLists().
inline const QString kDeleteMarker = QStringLiteral("tdbButtonDelete");

// The declared tables of the family, by list name.
class CodeTables {
public:
    static void add(const CodeTable& table);
    static const CodeTable* find(const QString& listName);
    // Every declared table with a list window of its own, in list-name order (the detail
    // lists of a window are declared by that window and are not listed here).
    static QList<const CodeTable*> all();
};

// Makes a list window for a declaration (the default: a plain CodeListWindow).
using ListFactory = std::function<CodeListWindow*(const CodeTable&)>;

// Records the declaration and registers its list window (with its right) under listName.
struct CodeTableRegistration {
    explicit CodeTableRegistration(const CodeTable& table, ListFactory factory = {});
};

}  // namespace common::lists
