#pragma once
// The transfer window "Transfer Transaction": moves a quantity of the product handed over
// in StockProductId from one of its places to another (StockMovements.h), then requeries
// the inventory list when it is open.

#include "stock/movements/StockMovements.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace controls {
class DataCombo;
class DataControl;
}  // namespace controls

namespace stock::movements {

inline const QString kTransferWindow = QStringLiteral("ProdTransfer");
// The inventory list whose current product a transfer refreshes.
inline const QString kInventoryList = QStringLiteral("InventoryMaintenance");

class ProdTransfer : public QDialog {
    Q_OBJECT
public:
    explicit ProdTransfer(QWidget* parent = nullptr);

    QLineEdit* txtPubId;
    QLineEdit* txtDesc;
    controls::DataCombo* cboStockroom;
    controls::DataCombo* cboLocation;
    QLineEdit* txtQty;
    controls::DataCombo* cboStockroom2;
    controls::DataCombo* cboLocation2;
    QPushButton* cmdSave;
    QPushButton* cmdCancel;
    controls::DataControl* TData1;
    controls::DataControl* TData2;
    controls::DataControl* TData3;
    controls::DataControl* TData4;

    void cmdSave_Click();
    void cmdCancel_Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void activate();

    // The customer whose stock moves: the current one when the window opened.
    const CustomerKey customer_;
    // The old stockroom the location list is narrowed to; none before one is picked.
    std::optional<QString> oldStockroom_;
};

}  // namespace stock::movements
