#pragma once
// The list window of the code-table family: an MDI child captioned "<table> Maintenance"
// with the table's list (a CodeListPane) and Close. On each activation it moves to the
// top left corner of the main window and empties ListFilter; a list of customer rows
// requeries when the current customer changes (RefreshForms). A window with further lists
// derives from it and adds them to gridLayout() beside the main list.

#include "common/lists/CodeTable.h"
#include "common/Session.h"

#include <QList>
#include <QWidget>

class QGridLayout;
class QPushButton;

namespace common::lists {

class CodeListPane;

class CodeListWindow : public QWidget, public CustomerRows {
    Q_OBJECT
public:
    explicit CodeListWindow(const CodeTable& table, QWidget* parent = nullptr);

    const CodeTable& table() const { return table_; }
    CodeListPane* mainPane() const { return main_; }
    // Every list of the window, the main list first.
    const QList<CodeListPane*>& panes() const { return panes_; }
    QPushButton* closeButton() const { return close_; }

    // Activation: top left corner, ListFilter emptied.
    void formActivate();
    // Closes the window (its MDI frame with it).
    void closeWindow();

    // CustomerRows: the lists of customer rows open again for the new customer.
    void requeryCustomerRows() override;

    // The window for a declaration, as the window registry opens it: nullptr (after the
    // message) when the signed-in user lacks the table's right.
    static QWidget* openChecked(const CodeTable& table, const ListFactory& factory);

protected:
    // Adds a further list (a subclass builds it in its constructor); it takes part in
    // the customer refresh.
    void addPane(CodeListPane* pane);
    QGridLayout* gridLayout() const { return layout_; }
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    CodeTable table_;
    QGridLayout* layout_;
    CodeListPane* main_;
    QPushButton* close_;
    QList<CodeListPane*> panes_;
    bool connectedToArea_ = false;
};

}  // namespace common::lists
