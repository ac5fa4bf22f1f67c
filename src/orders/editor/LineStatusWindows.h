#pragma once
// The windows of the line-status change: the ship-date prompt ShipDateEdit and the line
// grid's pop-up menu (window OrderStatusMenu), which offers the stages and the modify date.

#include "orders/editor/OrderEditorEntry.h"

#include <QDialog>

class QLineEdit;
class QMenu;

namespace orders::editor {

// Opens a registered dialog by name modally, handing it the working set first.
void openWorkingSetDialog(const QString& name, core::OrderWorkingSet& set, const OrderDialogContext& context);

// The ship-date prompt. In the status change it closes on Save and Cancel and leaves its
// answer in NewShipDate. For a caller of its own ("frmShipDateUpdate") it leaves each
// accepted date in EnteredShipDate and stays open: the caller reads the date and closes it.
class ShipDateEdit : public QDialog {
public:
    enum class Use { StatusChange, Caller };
    explicit ShipDateEdit(Use use = Use::StatusChange, QWidget* parent = nullptr);
    void reject() override;  // Cancel, Escape and the close box all cancel the change

protected:
    void showEvent(QShowEvent* event) override;

private:
    void cmdSave_Click();
    void cmdCancel_Click();
    Use use_;
    QLineEdit* txtShipDate_;
};

class OrderStatusMenu : public QDialog, public OrderWorkingSetDialog {
public:
    explicit OrderStatusMenu(QWidget* parent = nullptr);
    void takeWorkingSet(core::OrderWorkingSet& set, const OrderDialogContext& context) override;
    QMenu* menu() const { return menu_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void choose(int id, const QString& text);
    core::OrderWorkingSet* set_ = nullptr;
    OrderDialogContext context_;
    QMenu* menu_;
    QMenu* subMenu_;
    bool chosen_ = false;
};

}  // namespace orders::editor
