#pragma once
// CustomerMaintenance ("Customer Product Maintenance"): the catalogue products of the
// current customer, their filter, and the buttons that open everything done to one
// product. Its customer row (TData1) and product list (TData2) are read by the windows it
// opens.

#include "common/Session.h"

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QMdiSubWindow;
class QPushButton;
class QRadioButton;

namespace controls {
class DataControl;
class DataGrid;
}

namespace catalogue {

class CustomerMaintenance : public QWidget, public CustomerRows {
    Q_OBJECT
public:
    explicit CustomerMaintenance(QWidget* parent = nullptr);
    ~CustomerMaintenance() override;

    controls::DataControl* TData1 = nullptr;  // the customer's row
    controls::DataControl* TData2 = nullptr;  // the products
    controls::DataGrid* tgProducts = nullptr;
    QString ListFilter;

    void requeryCustomerRows() override;
    // Reads the list again and puts it on the product (after a save or a copy).
    void showProduct(const QString& productId);
    // The procedures no control invokes.
    void PressBomButton();
    void PressCopyProductButton();
    void PressAnalysisButton();
    void PressPrintBomButton();
    // The bill-of-materials history of the current product, modal.
    void ShowBomHistory();

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    void buildFilter();
    void buildButtons();
    void Form_Activate();
    void TData1_OpenData();
    void SetProductFilterParameters();
    void TData2_ButtonPressed(int button, bool* cancel);
    void cmdApply_Click();
    void cmdClear_Click();
    void cmdAdd1_Click();
    void cmdChange1_Click();
    void openEditor(const QString& mode, QPushButton* button);
    void cmdDetail_Click();
    void bomReport(bool print);
    void cmdCopyProduct_Click();
    void cmdThumbnail_Click();
    void openStockWindow(const QString& window, QPushButton* button, const QString& right, const QString& kind);
    void cmdInventory_Click();
    void cmdValuations_Click();
    bool hasRows(const QString& emptyMessage) const;
    QString currentProduct() const;

    QLineEdit* txtProductNumber = nullptr;
    QLineEdit* txtDescription = nullptr;
    QRadioButton* optBegin = nullptr;
    QRadioButton* optContains = nullptr;
    QCheckBox* chkShowObsolete = nullptr;
    QPushButton *cmdApply = nullptr, *cmdClear = nullptr, *cmdAdjust = nullptr, *cmdReceive = nullptr,
                *cmdThumbnail = nullptr, *cmdCopyProduct = nullptr, *cmdPrintBOM = nullptr, *cmdViewBOM = nullptr,
                *cmdInventory = nullptr, *cmdDetail = nullptr, *cmdValuations = nullptr, *cmdClose = nullptr,
                *cmdAdd1 = nullptr, *cmdChange1 = nullptr;
    QMdiSubWindow* frame_ = nullptr;
    bool focusGiven_ = false;    // the first showing has put the focus in the filter
    bool listFromLoad_ = false;  // the load has just filled the list: the first activation need not
};

// The open product list standing on a product, for the command keys that act on that
// product; null after telling the user what is missing.
CustomerMaintenance* productListOnAProduct();

}  // namespace catalogue
