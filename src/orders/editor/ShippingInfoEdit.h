#pragma once
// The box editor ShippingInfoEdit: adds a shipment box to the order editor's working set
// or edits the current one. The order's save writes the boxes.

#include "orders/editor/OrderEditorEntry.h"

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace orders::editor {

// The number a new box takes: 1 + the highest BoxId of the working boxes and of the stored
// boxes removed from them.
int nextBoxId(const core::OrderWorkingSet& set);

class ShippingInfoEdit : public QDialog, public OrderWorkingSetDialog {
public:
    explicit ShippingInfoEdit(QWidget* parent = nullptr);
    void takeWorkingSet(core::OrderWorkingSet& set, const OrderDialogContext& context) override;

private:
    QLineEdit* textBox(const QString& name, const QString& caption);
    QComboBox* list(const QString& name, const QString& caption);
    void loadCurrentBox();
    void cmdSave_Click();

    core::OrderWorkingSet* set_ = nullptr;
    QString mode_;
    QLineEdit* txtQty_;
    QComboBox* cboAccount_;
    QLineEdit* txtCharge_;
    QComboBox* cboCourier_;
    QLineEdit* txtTrackingNo_;
    QLineEdit* txtWeight_;
    QLineEdit* txtShipDate_;
    QLineEdit* txtRatedCharge_;
};

}  // namespace orders::editor
