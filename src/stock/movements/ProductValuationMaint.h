#pragma once
// The cost-layer window "Maintain Product Valuation": the layers of the product handed over
// in StockProductId in an editable grid (rows may be added, not deleted), the product's
// quantity in its places beside the layers' total, and the current and proposed total
// cost. Save turns the edits into layer operations (ValuationSave.h); after a failed save
// the layers are read again, so a second Save starts from what is stored.

#include "platform/types/CustomerKey.h"
#include "stock/movements/ValuationSave.h"

#include <QDialog>
#include <QHash>

class QLabel;
class QPushButton;

namespace controls {
class DataControl;
class DataGrid;
}  // namespace controls

namespace stock::movements {

inline const QString kValuationWindow = QStringLiteral("ProductValuationMaint");

class ProductValuationMaint : public QDialog {
    Q_OBJECT
public:
    explicit ProductValuationMaint(QWidget* parent = nullptr);

    QLabel* lblCustomerID;
    QLabel* lblDivision;
    QLabel* lblDepartment;
    QLabel* lblProductID;
    controls::DataControl* tdcProductValuations;
    controls::DataGrid* tdgProductValuations;
    QLabel* lblProductLocationQty;
    QLabel* lblProductValuationQty;
    QLabel* lblCurrentCost;
    QLabel* lblProposedCost;
    QPushButton* cmdRefreshTotal;
    QPushButton* cmdSave;
    QPushButton* cmdCancel;

    void cmdRefreshTotal_Click();
    void cmdSave_Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Form_Activate();
    void loadProductValuations();
    void addLayerRow();
    void qtyEdited();
    QList<LayerRow> layerRows();

    const CustomerKey customer_;
    QString product_;
    bool activated_ = false;
    // The stored layers as loaded, by row; rows past them were added in the grid.
    QList<LayerRow> loaded_;
    // The last quantity accepted in each row, which a refused entry goes back to.
    QHash<int, QVariant> acceptedQty_;
};

}  // namespace stock::movements
