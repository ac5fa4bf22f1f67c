#pragma once
// The inventory list "Inventory Maintenance": the current customer's products (TData2)
// and components (TData3), with the customer's row in TData1. Adjust, Receive, Transfer
// and Valuations open the stock windows for the current product after their right check;
// Analysis opens the stock analysis of the current product or component. The list
// requeries when the current customer changes.

#include "common/Session.h"

#include <QWidget>

class QPushButton;

namespace controls {
class DataControl;
class DataGrid;
}  // namespace controls

namespace stock::levels {

inline const QString kInventoryMaintenance = QStringLiteral("InventoryMaintenance");

class InventoryMaintenance : public QWidget, public CustomerRows {
    Q_OBJECT
public:
    explicit InventoryMaintenance(QWidget* parent = nullptr);

    controls::DataControl* TData1;  // the customer
    controls::DataControl* TData2;  // its products
    controls::DataControl* TData3;  // its components
    controls::DataGrid* tgProducts;
    controls::DataGrid* tgComponents;
    QPushButton* cmdAdjust;
    QPushButton* cmdReceive;
    QPushButton* cmdTransfer;
    QPushButton* cmdValuations;
    QPushButton* cmdAnalysis;
    QPushButton* cmdComponentAnalysis;
    QPushButton* cmdClose;

    void requeryCustomerRows() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Adjust, Receive, Transfer, Valuations: the right, a row, the hand-over, the modal window.
    void openStockWindow(const QString& window, QPushButton* button, const QString& right, const QString& kind);
    void openProductAnalysis();
    void openComponentAnalysis();

    // The customer the lists show: the current customer, taken again when it changes.
    CustomerKey customer_;
    bool focusGiven_ = false;  // the first showing has put the focus in the product list
};

}  // namespace stock::levels
