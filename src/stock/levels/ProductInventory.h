#pragma once
// "Product Inventory": the stock analysis of the product CurrentProductId of the current
// customer, modal. The catalogue row (TDCProducts) with its quantities on hand, reserved,
// on order and on back; its places (TDCLocations), where a count sets a place's quantity
// and writes a "PHYSCL" ledger row; its ledger, newest first with the reason texts
// (TDCAdjustments, read in stages: the first rows at once, the rest while idle); the open
// order lines that hold stock (TDCReserved); its reorders (TDCReprints); and its supplier
// terms (TDCSuppliers). The older adjustment editor and the supplier-terms editor are
// opened from here by name.

#include "platform/types/CustomerKey.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTabWidget;

namespace controls {
class DataControl;
class DataGrid;
}  // namespace controls

namespace stock::levels {

inline const QString kProductInventory = QStringLiteral("ProductInventory");

class ProductInventory : public QDialog {
    Q_OBJECT
public:
    explicit ProductInventory(QWidget* parent = nullptr);

    controls::DataControl* TDCProducts;
    controls::DataControl* TDCLocations;
    controls::DataControl* TDCAdjustments;
    controls::DataControl* TDCReserved;
    controls::DataControl* TDCReprints;
    controls::DataControl* TDCSuppliers;
    QLineEdit* txtPubId;
    QLineEdit* txtDescription;
    QLineEdit* txtOnHand;
    QLineEdit* txtReserved;
    QLineEdit* txtOnOrder;
    QLineEdit* txtOnBack;
    QLineEdit* txtBreakPt;
    QLineEdit* txtMaxOH;
    QTabWidget* tabs;
    QPushButton* cmdCount;
    QPushButton* cmdAddAdjustment;
    QPushButton* cmdEditAdjustment;
    QPushButton* cmdAddSupplier;
    QPushButton* cmdEditSupplier;
    QPushButton* cmdClose;

    // The count of the current place, as its button runs it.
    void cmdCount_Click();

private:
    void showQuantities();
    void openAdjustmentEditor(const QString& mode);
    void openSupplierEditor(const QString& mode);
    QString product() const;

    // The customer the window was opened for; every list and count reads this one.
    const CustomerKey customer_;
};

}  // namespace stock::levels
