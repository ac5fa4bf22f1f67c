#pragma once
// `PurchasingLineEdit` ("Edit Purchasing Detail Line"): the modal editor of one line of a
// purchase order. It works on a one-row copy of the line and writes it back into the working
// lines that the purchase-order editor hands to it; it never touches the database.

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace controls {
class DataCombo;
class DataControl;
class NumberInput;
class TextInput;
}  // namespace controls

namespace purchasing {

class PurchasingLineEdit : public QDialog {
    Q_OBJECT
public:
    explicit PurchasingLineEdit(QWidget* parent = nullptr);

    // The purchase-order editor's working lines, standing on the line to change in edit
    // mode; handed over before the window is shown.
    void takeWorkingLines(controls::DataControl* workingLines);
    void Form_Activate();

    // The catalogue description of a customer's product; empty when there is none.
    static QString GetCatalogDescription(const QString& customerId, const QString& division, const QString& department,
                                         const QString& product);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void datPurchaseDetail_OpenData();
    void cboCustomer_LostFocus();
    void txtProductIdentifier_LostFocus();
    void FillCatalogDescriptionUOM(const QString& customerId, const QString& division, const QString& department,
                                   const QString& product);
    bool ValidatePurchaseLine();
    void cmdSave_Click();
    void selectCustomerOfLine();
    QString lineText(const char* field) const;

    QString mode_;
    bool activated_ = false;
    QString loadedCustomer_;  // the customer key the line had when it was opened
    QPointer<controls::DataControl> working_;
    controls::DataControl* datPurchaseDetail_;
    controls::DataControl* datCustomers_;
    controls::DataControl* datUOM_;
    QComboBox* cboCustomer_;
    controls::TextInput* txtSeqNo_;
    controls::TextInput* txtProductIdentifier_;
    controls::TextInput* txtDescription_;
    controls::TextInput* txtOrderQty_;
    controls::TextInput* txtRecQty_;
    QLabel* lblRecQty_;
    controls::DataCombo* cboUOM_;
    controls::NumberInput* txtCost_;
    controls::NumberInput* txtVendorCost_;
    controls::NumberInput* txtSell_;
    controls::TextInput* txtComments_;
    QCheckBox* chkNonStock_;
    QCheckBox* chkVKOwned_;
    QCheckBox* chkSpreadItem_;
    QCheckBox* chkOpen_;
    QPushButton* cmdSave_;
    QPushButton* cmdCancel_;
};

}  // namespace purchasing
