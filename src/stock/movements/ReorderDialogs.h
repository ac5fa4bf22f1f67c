#pragma once
// The two dialogs of the reorder review: the editor "Edit Re-Order" of the reorder record
// the review shows (quantity, dollars, release with its date and user), writing into the
// review's own row, and the history "Re-Order History" of every reorder record of the
// product, latest release first.

#include "platform/types/Money.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace controls {
class CheckInput;
class DataControl;
class DataGrid;
class NumberInput;
}  // namespace controls

namespace stock::movements {

class ReOrderEdit : public QDialog {
    Q_OBJECT
public:
    // `source`: the review's reorder records, standing on the record to edit.
    explicit ReOrderEdit(controls::DataControl* source, QWidget* parent = nullptr);

    controls::DataControl* TData1;
    controls::NumberInput* txtQty;
    controls::NumberInput* txtDoll;
    controls::CheckInput* chkRelease;
    QPushButton* cmdSave;
    QPushButton* cmdCancel;

    void cmdSave_Click();
    void cmdCancel_Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Form_Activate();
    void txtQty_Change();
    void concurrencyFailed();

    controls::DataControl* source_;
    Money unitCost_;
    bool activated_ = false;
    bool loadFailed_ = false;  // the opening could not read everything: Save writes nothing
};

class ReOrderHistory : public QDialog {
    Q_OBJECT
public:
    explicit ReOrderHistory(QWidget* parent = nullptr);

    controls::DataControl* TData1;
    controls::DataGrid* tgMain;
    QPushButton* cmdExit;
};

}  // namespace stock::movements
