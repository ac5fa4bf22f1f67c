#pragma once
// The line editor `OrderPubEdit`: adds one line to the order being edited or changes one,
// over a one-row copy of the line (`datOrderDetail`). The order editor hands it the order's
// working set (OrderWorkingSetDialog) and the mode ("A" add, anything else edit). Save
// checks the line, writes the copy back into the working lines with its history rows and
// recomputes the order's charges, all or nothing; Cancel drops the copy. Nothing reaches
// the database here.

#include "orders/editor/OrderEditorEntry.h"
#include "orders/core/OrderTypeFlags.h"

#include <QDate>
#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QString>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace controls {
class DataControl;
class DateInput;
class NumberInput;
class TextInput;
}  // namespace controls

namespace orders::lines {

class OrderPubEdit : public QDialog, public editor::OrderWorkingSetDialog {
    Q_OBJECT
public:
    explicit OrderPubEdit(QWidget* parent = nullptr);
    ~OrderPubEdit() override;

    // Takes the working set and sets the dialog up for the mode: the copy of the current
    // line (edit) or a new line with its number and defaults (add), the lists, the layout
    // by customer and order type and the locks.
    void takeWorkingSet(core::OrderWorkingSet& set, const editor::OrderDialogContext& context) override;

    // The handlers, public for the order road's own callers.
    void txtPubId_LostFocus();
    void cmdSave_Click();

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    friend class OrderPubEditSave;

    // Building (OrderPubEdit.cpp).
    void build();
    QWidget* buildFields();
    QWidget* buildPrintFrames();
    void connectHandlers();
    void fillLists();
    void fillStatusList();
    void takeWorkingLine();
    void setUpMode();
    void applyLayout();
    void applyLocks();
    void FillDistributionLocations();
    // CheckBOM, AutoShippingInv and AutoReroute from the order's type, once as the editor opens.
    void LoadOrderTypeFlagsForLine();
    void loadCombos();
    void storeCombos();

    // Handlers inside the window (OrderPubEditRules.cpp).
    void cmdLookup_Click();
    void cmdBOM_Click();
    void cmdCancel_Click();
    void chkOverridePrice_LostFocus();
    void cboPubStat_Click();
    void txtModifyDate_LostFocus();
    void billedDateLeft(controls::DateInput* box, QString& atOpen, const QString& question);
    void takeOverPick();
    void priceLine();
    void updatePriceBoxes();

    // The working line (the working lines' current row) and the copy.
    QVariant working(const QString& field) const;
    QVariant copy(const QString& field) const;
    void setCopy(const QString& field, const QVariant& value);
    QString orderType() const;
    QVariant orderUserId() const;
    bool addMode() const { return addMode_; }

    core::OrderWorkingSet* set_ = nullptr;
    editor::OrderDialogContext context_;
    bool addMode_ = false;
    int workingRow_ = -1;  // the edited line's position among the working lines (edit)

    // The form's state.
    QString StatusAtOpen;
    QString LastChosenStatus;
    QString PrintBilledDateAtOpen;
    QString DistBilledDateAtOpen;
    QDate ModifyDateAtOpen;
    QDate LastModifyDate;
    QString DistribLocProductId;
    core::OrderTypeFlags flags_;

    controls::DataControl* datOrderDetail_ = nullptr;
    QHash<QString, QWidget*> controls_;

    controls::TextInput* txtSeqNo_ = nullptr;
    controls::TextInput* txtPubId_ = nullptr;
    controls::TextInput* txtRev_ = nullptr;
    controls::TextInput* txtDesc_ = nullptr;
    controls::TextInput* txtQty_ = nullptr;
    controls::TextInput* txtComm_ = nullptr;
    controls::TextInput* txtOnHand_ = nullptr;
    controls::NumberInput* txtPrice_ = nullptr;
    controls::NumberInput* txtCost_ = nullptr;
    controls::DateInput* txtShipDate_ = nullptr;
    controls::DateInput* txtModifyDate_ = nullptr;
    controls::DateInput* txtPrintBilledDate_ = nullptr;
    controls::DateInput* txtDistBilledDate_ = nullptr;
    QComboBox* cboPubStat_ = nullptr;
    QComboBox* cBillAs_ = nullptr;
    QComboBox* cboBillingType_ = nullptr;
    QComboBox* cboProp_ = nullptr;
    QComboBox* cboDistribLoc_ = nullptr;
    QComboBox* cboPrint_ = nullptr;
    QComboBox* cboFinish_ = nullptr;
    QCheckBox* chkOverridePrice_ = nullptr;
    QGroupBox* fraPrint_ = nullptr;
    QGroupBox* fraImpressionCounts_ = nullptr;
    QGroupBox* fraForInternalUse_ = nullptr;
    QLabel* lblProp_ = nullptr;
    QLabel* lblUnitPrice_ = nullptr;
    QLabel* lblRetailPrice_ = nullptr;
    QPushButton* cmdLookup_ = nullptr;
    QPushButton* cmdBOM_ = nullptr;
    QPushButton* cmdSave_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
};

}  // namespace orders::lines
