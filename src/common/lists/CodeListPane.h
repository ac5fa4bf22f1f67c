#pragma once
// One list of the code-table family: a grid over a data control with its navigator, the
// hidden Add and Delete buttons that the navigator presses and the Edit button. It opens
// its rows itself (the table's rows of the current customer or all rows, ordered, and for
// a detail list those of its master's current row), runs the navigator (add refused while
// ListFilter is set, delete by the table's delete path, the filter bar), and opens the
// table's editor for an add or an edit. A list window holds one or more panes.

#include "common/lists/CodeTable.h"

#include <QPointer>
#include <QWidget>
#include <exception>

class QPushButton;

namespace controls {
class DataControl;
class DataGrid;
enum class NavButton;
}  // namespace controls

namespace common::lists {

class CodeListWindow;

class CodeListPane : public QWidget {
    Q_OBJECT
public:
    CodeListPane(const CodeTable& table, QWidget* parent = nullptr);

    const CodeTable& table() const { return table_; }
    controls::DataControl* dataControl() const { return data_; }
    controls::DataGrid* grid() const { return grid_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* editButton() const { return edit_; }
    QPushButton* deleteButton() const { return delete_; }

    // A detail list: its rows follow the master's current row (the master links of the
    // declaration), and it reopens whenever that row changes.
    void setMaster(CodeListPane* master);
    CodeListPane* master() const { return master_; }
    // False for a detail list whose master has no current row.
    bool hasMasterRow() const;

    // Opens the rows again (for the customer current now); false when that failed.
    bool refresh();
    // The same, but a failure throws instead of being shown (after a save, see AfterSave).
    void rereadRows();

    // The button handlers (Add, Edit, Delete) as a click runs them.
    void add();
    void edit();
    void remove();

    // The list window this pane belongs to (nullptr while it has none).
    CodeListWindow* listWindow() const;

signals:
    // Filter entry ends: ListFilter has just taken this list's filter text (the empty
    // test follows). A window refreshes other lists here.
    void filterEnding();
    // Filter entry was switched on or off (after the grid's typing was switched).
    void filterEntryToggled(bool on);

private:
    void openRows();
    void navigator(controls::NavButton button, bool* cancel);
    void toggleFilter();
    void dataControlDelete(bool* cancel);
    // Deletes the current row (and its dependants) in one transaction; throws data::DbError.
    void deleteCurrentRow();
    void runEditor(const QString& mode, QPushButton* disabled);
    bool guard(const QString& handler, const std::function<void()>& body);

    CodeTable table_;
    controls::DataControl* data_;
    controls::DataGrid* grid_;
    QPushButton* add_;
    QPushButton* edit_;
    QPushButton* delete_;
    QPointer<CodeListPane> master_;
    std::exception_ptr* rereadFailure_ = nullptr;  // while rereadRows runs: where a failure goes
};

}  // namespace common::lists
