#pragma once
// The stock analysis of the component CurrentComponentId of the current customer, modal:
// the component's row (TDCComponents) with its quantity on hand, its valuation history
// (TDCAdjustments, from proc_SelectValuationHistoryByComponentID), its ledger rows of type
// "C" (TDCLedger, the list the older adjustment editor's component modes read and write),
// its supplier terms (TDCSuppliers), the component receipt, and the component's vendor
// links. The editors are opened by name.

#include "platform/types/CustomerKey.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTabWidget;

namespace controls {
class DataControl;
}

namespace stock::levels {

inline const QString kComponentInventory = QStringLiteral("ComponentInventory");

class ComponentInventory : public QDialog {
    Q_OBJECT
public:
    explicit ComponentInventory(QWidget* parent = nullptr);

    controls::DataControl* TDCComponents;
    controls::DataControl* TDCAdjustments;
    controls::DataControl* TDCLedger;
    controls::DataControl* TDCSuppliers;
    QLineEdit* txtComponentId;
    QLineEdit* txtDescription;
    QLineEdit* txtOnHand;
    QLineEdit* txtBreakPt;
    QLineEdit* txtMaxOH;
    QTabWidget* tabs;
    QPushButton* cmdReceive;
    QPushButton* cmdAddAdjustment;
    QPushButton* cmdEditAdjustment;
    QPushButton* cmdAddSupplier;
    QPushButton* cmdEditSupplier;
    QPushButton* cmdVendors;
    QPushButton* cmdClose;

    // Every list opens again (after a receipt or an adjustment).
    // Reads every list again; after a save a failure throws (see AfterSave) instead of being shown.
    void refreshAll(bool afterSave = false);

private:
    void showQuantities();
    void openEditor(const QString& window, const QString& mode, controls::DataControl* rows, const QString& right);
    QString component() const;

    // The customer the window was opened for; every list and count reads this one.
    const CustomerKey customer_;
};

}  // namespace stock::levels
