#pragma once
// QvCustomerProductDetailMaintenance ("Customer Product BOM Maintenance"): one row of an order
// line's own bill of materials, added ("A", the pick of a picker) or changed ("E", the grid's
// current row). Quantity and price keep the extended price in step; a component's quantity
// looks up the customer's price for it. Save writes the row into the order editor's working
// set together with what follows from it (a new product line's catalogue bill of materials,
// the product line's and the order line's prices), all-or-nothing.

#include "components/OrderLineBomGrid.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QShowEvent;

namespace components {

class QvCustomerProductDetailMaintenance : public QDialog, public OrderLineBomWindow {
    Q_OBJECT
public:
    explicit QvCustomerProductDetailMaintenance(QWidget* parent = nullptr);
    void takeRequest(const OrderLineBomRequest& request) override;

    void cmdSave_Click();
    void cmdExit_Click();
    bool rowChanged() const { return RowChanged; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void Form_Load();
    void fill();
    bool isComponentLine() const;
    void quantityChanged();
    void priceChanged();
    void Check2_Click();
    QVariantHash rowValues() const;
    void save();

    OrderLineBomRequest request_;
    bool loaded_ = false;
    bool filling_ = false;
    bool RowChanged = false;
    QString lastQuantity_, lastPrice_;

    QLineEdit *cComponentId = nullptr, *cDescription = nullptr, *cQuantity = nullptr, *cPrice = nullptr,
              *cExtPrice = nullptr, *txtBOMSeq = nullptr, *txtComm = nullptr;
    QCheckBox *Check1 = nullptr, *Check2 = nullptr;
    QPushButton *cmdSave = nullptr, *cmdExit = nullptr;
};

}  // namespace components
