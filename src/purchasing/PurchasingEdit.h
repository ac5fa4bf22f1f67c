#pragma once
// `PurchasingEdit` ("Purchasing Edit"): the modal editor of one purchase order in add ("A"),
// edit ("E") and copy ("C") mode: header and address tabs, the working lines handed to the
// line editor, the landed-cost spread (Calculate) and the save.

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace controls {
class DataCombo;
class DataControl;
class DataGrid;
class DateInput;
class TextInput;
}  // namespace controls

namespace purchasing {

class PurchasingEdit : public QDialog {
    Q_OBJECT
public:
    explicit PurchasingEdit(QWidget* parent = nullptr);

    // The number of a new order for the date and record type (0 purchase, else receipt).
    QString ReturnPurchaseOrder(const QDate& enterDate, int recordTypeFlag) const;
    // Runs at the first showing and whenever the window becomes active again.
    void Form_Activate();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildHeaderTab(QWidget* page);
    QGroupBox* buildAddressFrame(QWidget* page, bool shipping);
    void buildDetailTab(QWidget* page);
    void datPurchaseHeader_OpenData();
    void SetDefaultShipTo();
    void SetDefaultBillTo();
    void setFirmAddress(bool shipping);
    void MarkNumberSystemGenerated();
    void LoadRequestorFromUser();
    void ReopenCopiedLines();
    void AddPurchaseLine();
    int GetMaxSeqNo();
    void lockAddressFrame(bool shipping);
    void addressBoxClicked(bool shipping);
    void chkPurchaseOrder_Click();
    void cmdEdit_Click();
    void cmdCalculate_Click();
    void cmdSave_Click();
    bool ValidatePurchaseOrder();
    void openLineEditor();
    void setHeader(const QString& field, const QVariant& value);
    void refreshHeader();
    bool runSpread();

    QString mode_;
    bool loading_ = false;
    bool activated_ = false;
    controls::DataControl* datPurchaseHeader_;
    controls::DataControl* datPurchaseDetail_;
    controls::DataControl* datWorkingPurchaseDetail_;
    controls::DataControl* datVendors_;
    controls::DataControl* datStates_;
    controls::DataControl* datCountry_;
    controls::DataControl* list_ = nullptr;
    QTabWidget* sstPurchaseOrder_;
    QLabel* lblPurchaseOrderNum_;
    QPushButton* cmdSave_;
    QPushButton* cmdClose_;
    QPushButton* cmdEdit_ = nullptr;
    QPushButton* cmdCalculate_ = nullptr;
    controls::TextInput* txtPurchaseOrder_ = nullptr;
    QCheckBox* chkPurchaseOrder_ = nullptr;
    controls::DataCombo* cboVendor_ = nullptr;
    controls::DateInput* cboOrderDate_ = nullptr;
    controls::DateInput* cboDueDate_ = nullptr;
    QCheckBox* chkHandlingSpread_ = nullptr;
    QCheckBox* chkTaxSpread_ = nullptr;
    QRadioButton* optPurchase_ = nullptr;
    QRadioButton* optReceipt_ = nullptr;
    QGroupBox* fraShipping_ = nullptr;
    QGroupBox* fraBilling_ = nullptr;
    QCheckBox* chkShipping_ = nullptr;
    QCheckBox* chkBilling_ = nullptr;
    controls::DataGrid* tgPurchaseDetail_ = nullptr;
};

}  // namespace purchasing
