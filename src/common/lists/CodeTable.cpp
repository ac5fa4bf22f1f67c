#include "common/lists/CodeTable.h"

#include "common/lists/CodeListWindow.h"
#include "platform/controls/DataControl.h"
#include "platform/ui/WindowRegistry.h"

#include <map>

namespace common::lists {
namespace {

struct Registry {
    std::map<QString, CodeTable> tables;  // by upper-cased list name
};

Registry& registry() {
    static Registry r;
    return r;
}

}  // namespace

QStringList CodeTable::effectiveOrder() const { return orderBy.isEmpty() ? QStringList{codeField} : orderBy; }

QStringList CodeTable::effectiveUnique() const { return uniqueFields.isEmpty() ? QStringList{codeField} : uniqueFields; }

QList<data::FieldInfo> CodeTable::effectiveWorkingCopy() const {
    if (!workingCopy.isEmpty()) return workingCopy;
    QStringList names;
    if (scope == Scope::Customer)
        names << QStringLiteral("CustomerId") << QStringLiteral("Division") << QStringLiteral("Department");
    for (const MasterLink& l : masterLinks) names << l.field;
    for (const EditorInput& i : inputs) names << i.field;
    names.removeDuplicates();
    return data::workingLayout(table, names);
}

void CodeTables::add(const CodeTable& table) { registry().tables[table.listName.toUpper()] = table; }

const CodeTable* CodeTables::find(const QString& listName) {
    auto it = registry().tables.find(listName.toUpper());
    return it == registry().tables.end() ? nullptr : &it->second;
}

QList<const CodeTable*> CodeTables::all() {
    QList<const CodeTable*> out;
    for (const auto& [name, table] : registry().tables) out << &table;
    return out;
}

CodeTableRegistration::CodeTableRegistration(const CodeTable& table, ListFactory factory) {
    CodeTables::add(table);
    const QString name = table.listName;
    ui::WindowInfo info;
    info.name = name;
    info.kind = ui::WindowKind::Child;
    info.right = table.right;
    info.factory = [name, factory]() -> QWidget* {
        const CodeTable* t = CodeTables::find(name);
        return t ? CodeListWindow::openChecked(*t, factory) : nullptr;
    };
    ui::WindowRegistry::add(std::move(info));
}

}  // namespace common::lists
