#include "common/lists/CodeTable.h"

#include "common/lists/CodeListWindow.h"
#include "platform/controls/DataControl.h"
#include "platform/data/Schema.h"
#include "platform/ui/WindowRegistry.h"

#include <QHash>
#include <map>

namespace codes {
namespace {

struct Registry {
    std::map<QString, CodeTable> tables;  // by upper-cased list name
    QHash<QString, QString> editModes;
    QString listFilter;
    QString lastNavButton;
};

Registry& registry() {
    static Registry r;
    return r;
}

}  // namespace

EditorInput textInput(const QString& name, const QString& label, const QString& field, int width, bool lockedInEdit) {
    EditorInput i;
    i.name = name;
    i.label = label;
    i.field = field;
    i.width = width;
    i.lockedInEdit = lockedInEdit;
    return i;
}

EditorInput numberInput(const QString& name, const QString& label, const QString& field, const QString& displayFormat,
                        const QString& editFormat, bool lockedInEdit) {
    EditorInput i;
    i.name = name;
    i.label = label;
    i.field = field;
    i.kind = InputKind::Number;
    i.cleaned = false;
    i.displayFormat = displayFormat;
    i.editFormat = editFormat;
    i.lockedInEdit = lockedInEdit;
    return i;
}

EditorInput checkInput(const QString& name, const QString& label, const QString& field) {
    EditorInput i;
    i.name = name;
    i.label = label;
    i.field = field;
    i.kind = InputKind::Check;
    i.cleaned = false;
    return i;
}

QStringList CodeTable::effectiveOrder() const { return orderBy.isEmpty() ? QStringList{codeField} : orderBy; }

QStringList CodeTable::effectiveUnique() const { return uniqueFields.isEmpty() ? QStringList{codeField} : uniqueFields; }

QList<data::FieldInfo> CodeTable::effectiveWorkingCopy() const {
    if (!workingCopy.isEmpty()) return workingCopy;
    const data::Table* t = data::Schema::table(table);
    auto field = [t](const QString& name) {
        const data::Column* c = t ? t->column(name) : nullptr;
        if (!c) return controls::workField(name);
        return controls::workField(name, c->type, c->size);
    };
    QList<data::FieldInfo> out;
    QStringList names;
    if (scope == Scope::Customer)
        names << QStringLiteral("CustomerId") << QStringLiteral("Division") << QStringLiteral("Department");
    for (const MasterLink& l : masterLinks) names << l.field;
    for (const EditorInput& i : inputs) names << i.field;
    names.removeDuplicates();
    for (const QString& n : names) out << field(n);
    return out;
}

QString& EditMode(const QString& name) { return registry().editModes[name]; }

QString& ListFilter() { return registry().listFilter; }

QString& LastNavButton() { return registry().lastNavButton; }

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

}  // namespace codes
