#pragma once
// The receipt window "Receiving Transaction": the stock frame; for a customer that keeps
// cost layers, the open purchase orders of the product ("PO") and the open lines of the
// one picked, the quantity taking a value once a line is chosen. Save books the receipt
// (StockMovements.h).

#include "stock/movements/StockFrame.h"

namespace controls {
class DataGrid;
}

namespace stock::movements {

inline const QString kReceiptWindow = QStringLiteral("ProdReceipts");

class ProdReceipts : public StockFrame {
    Q_OBJECT
public:
    explicit ProdReceipts(QWidget* parent = nullptr);

    QLabel* lblPO;
    controls::DataCombo* cboPO;
    QLabel* lblPurchaseDetail;
    controls::DataGrid* tgPurchaseDetail;
    controls::DataControl* tdPO;
    controls::DataControl* tdPurchaseDetail;

    void cmdSave_Click() override;
    // The customer's ProductValuation flag as read at the last activation.
    bool keepsLayers() const { return keepsLayers_; }

protected:
    void afterPickers() override;
    QString loadErrorTitle() const override { return QStringLiteral("Error trying to load Product Receipt Page"); }

private:
    void enableQuantity();
    void pickOrder();
    void showLinesAgain(int seqNo);

    bool keepsLayers_ = false;
    bool sized_ = false;
};

}  // namespace stock::movements
