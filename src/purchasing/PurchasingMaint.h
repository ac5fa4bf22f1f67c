#pragma once
// `PurchasingMaint` ("Purchasing"): the purchase-order list under a filter of twelve fields,
// across all vendors and customers, from which orders are added, edited, copied, viewed,
// printed and mailed.

#include <QPointer>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QMdiSubWindow;
class QPushButton;

namespace controls {
class DataCombo;
class DataControl;
class DataGrid;
class DateInput;
}  // namespace controls

namespace purchasing {

class PurchasingMaint : public QWidget {
    Q_OBJECT
public:
    explicit PurchasingMaint(QWidget* parent = nullptr);
    void Form_Activate();

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    void SetPurchaseFilter();
    void cmdFilter_Click();
    void cmdClear_Click();
    void EditSelectedPurchaseOrder();
    void openEditor(const QString& mode);
    void openReport(bool print);
    void cmdEmailPO_Click();
    bool listIsEmpty();

    QPointer<QMdiSubWindow> frame_;
    controls::DataControl* datPurchaseHeaders_;
    controls::DataControl* datCustomer_;
    controls::DataControl* datVendors_;
    controls::DataGrid* tgPurchaseHeaders_;
    QLineEdit* txtPurchaseOrder_;
    QComboBox* cboStatus_;
    controls::DateInput* txtStartDate_;
    controls::DateInput* txtEndDate_;
    QLineEdit* txtShName1_;
    QLineEdit* txtShName2_;
    QLineEdit* txtBillName1_;
    QLineEdit* txtBillName2_;
    controls::DataCombo* cboVendor_;
    QLineEdit* txtItem_;
    controls::DataCombo* cboCustomer_;
    QLineEdit* txtReference_;
};

}  // namespace purchasing
