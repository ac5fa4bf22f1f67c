#pragma once
// The fixture of the code-table tests: a fresh database on each engine, a signed-in user
// holding every right, a current customer, and helpers that open a list window by name,
// seed rows and drive the editor.
//
// The contract suite (CodeTableContractTest.cpp) runs over every table in
// common::lists::CodeTables::all(): a table declared with CodeTableRegistration is covered as
// soon as it is linked in. A table whose rows need more than the customer key, the code
// and the inputs' columns (further columns that may not be Null, inputs the contract does
// not know) registers a ContractExtras object in its own test file:
//
//   const codestest::ContractExtrasRegistration extras(QStringLiteral("OrderTypeMaintenance"), [] {
//       codestest::ContractExtras e;
//       e.seedColumns = {{QStringLiteral("Days"), 5}};             // added to every seeded row
//       e.fillEditor = [](QDialog* d) { typeInto(d, QStringLiteral("txtDays"), QStringLiteral("5")); };
//       return e;
//   }());

#include "common/lists/CodeTable.h"
#include "platform/data/Connection.h"
#include "platform/types/CustomerKey.h"
#include "support/DbFixture.h"
#include "support/WindowRef.h"

#include <QDialog>
#include <QPointer>
#include <QVariantHash>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace common::lists {
class CodeListWindow;
class CodeListPane;
}  // namespace common::lists

namespace codestest {

struct ContractExtras {
    // Columns given to every row the tests seed (beyond key, code and inputs' columns).
    QVariantHash seedColumns;
    // Fills the editor's further inputs before Save, in add and edit mode.
    std::function<void(QDialog*)> fillEditor;
    // Codes the contract uses (two that fit the code input); empty: derived.
    QStringList codes;
    // False for a list whose rows are added and deleted but never edited (Edit disabled).
    bool editable = true;
};

void registerContractExtras(const QString& listName, ContractExtras extras);
const ContractExtras& contractExtras(const QString& listName);

struct ContractExtrasRegistration {
    ContractExtrasRegistration(const QString& listName, ContractExtras extras) {
        registerContractExtras(listName, std::move(extras));
    }
};

inline const CustomerKey kFirst(QStringLiteral("CUST1"), QStringLiteral("DIV"), QStringLiteral("DEP"));
inline const CustomerKey kSecond(QStringLiteral("CUST2"), QStringLiteral(""), QStringLiteral(""));

// Sets up the database, a user with every right and the current customer kFirst.
class CodeDatabase {
public:
    explicit CodeDatabase(data::Engine engine);
    ~CodeDatabase();
    testsupport::TestDatabase& db() { return *db_; }

private:
    std::unique_ptr<testsupport::TestDatabase> db_;
};

// Grants the signed-in test user these rights only (the others are taken away).
void setRights(const QStringList& rights);

// Opens a list window by name through the window registry, shown; nullptr when refused.
testsupport::WindowRef<common::lists::CodeListWindow> openList(const QString& listName);
// Closes and deletes a window that is still open.
void closeList(QPointer<common::lists::CodeListWindow>& window);

// Adds a row of a code table: the key of `key` (customer tables), the code and description
// (when the table has a Description column), plus the extras' seed columns and `more`.
void seedRow(const common::lists::CodeTable& table, const CustomerKey& key, const QString& code, const QString& description,
             const QVariantHash& more = {});

// Registers a driver for the table's editor (for every dialog of that name until cleared).
void driveEditor(const QString& editorName, std::function<void(QDialog*)> driver);

}  // namespace codestest
