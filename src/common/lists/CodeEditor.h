#pragma once
// The modal editor of the code-table family: "Add ..." or "Edit ..." over a one-row
// working copy held by its own hidden data control (TData1). In edit mode the list's
// current row is copied in (LoadEditRecord) and the locked inputs are disabled; in add
// mode the current customer key and the master's linked columns are stamped. Save checks
// the required input, tests a new row for a duplicate within its scope, writes the working
// copy into the list's new or current row (SaveEditRecord) and that row to the database;
// after an add the list is requeried with the new row current. A concurrency conflict
// requeries the list back onto the same row; what else closes after a failure is the
// declaration's.

#include "common/lists/CodeTable.h"

#include <QDialog>
#include <QHash>

namespace controls {
class DataControl;
}
namespace data {
class DbError;
}

namespace common::lists {

class CodeListPane;

class CodeEditor : public QDialog {
    Q_OBJECT
public:
    // Reads the pair's edit mode (the codeLists() hand-over) as the list has set it.
    CodeEditor(const CodeTable& table, CodeListPane* list, QWidget* parent = nullptr);

    const CodeTable& table() const { return table_; }
    CodeListPane* listPane() const { return list_; }
    // The working copy and the list's data control.
    controls::DataControl* workingCopy() const { return work_; }
    controls::DataControl* listData() const;
    bool adding() const;
    // An input by object name (nullptr when none).
    QWidget* input(const QString& name) const { return inputs_.value(name); }
    // The text an input shows (a check box: "1" or "0").
    QString inputText(const QString& name) const;

    // True after a failure that closes the list window too; the list closes it once the
    // editor has returned (closing it from inside would delete the running editor).
    bool closesList() const { return closesList_; }

    // Save and Close as their buttons run them.
    void save();
    void exitEditor();

private:
    void build();
    void openWorkingCopy();
    void clean(const QString& name);
    bool requiredMissing();
    QVariant storedForm(const QString& field) const;
    bool duplicateExists();
    void writeFailed(const QString& lead, const data::DbError& error, bool closesList);
    void concurrencyFailed();
    void findAdded(const QVariantList& values);
    bool guard(const QString& handler, const std::function<void()>& body);

    CodeTable table_;
    CodeListPane* list_;
    controls::DataControl* work_ = nullptr;
    QHash<QString, QWidget*> inputs_;
    bool closesList_ = false;
};

}  // namespace common::lists
