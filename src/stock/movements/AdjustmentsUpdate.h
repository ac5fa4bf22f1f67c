#pragma once
// "Adjustment" / "Adjustment Update": the older editor of one stock ledger row of a product
// (modes "A", "E", opened from ProductInventory) or a component ("CA", "CE", opened from
// ComponentInventory), in AdjustmentEditMode. It reads the opener's ledger list
// (TDCAdjustments of ProductInventory, TDCLedger of ComponentInventory) and item row, and
// after a save refreshes them. Save posts through LegacyAdjustment.h.

#include "stock/movements/LegacyAdjustment.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace controls {
class DataCombo;
class DataControl;
}  // namespace controls

namespace stock::movements {

inline const QString kAdjustmentsUpdate = QStringLiteral("AdjustmentsUpdate");

class AdjustmentsUpdate : public QDialog {
    Q_OBJECT
public:
    explicit AdjustmentsUpdate(QWidget* parent = nullptr);

    QLineEdit* txtPubId;
    controls::DataCombo* cboStockroom;
    controls::DataCombo* cboLocation;
    controls::DataCombo* cboReason;
    QLineEdit* txtQty;
    QLineEdit* txtDesc;
    QPushButton* cmd;
    QPushButton* cmdCancel;
    controls::DataControl* TData1;  // the working record
    controls::DataControl* TData2;  // reasons
    controls::DataControl* TData3;  // locations
    controls::DataControl* TData4;  // stockrooms

    void cmd_Click();
    void cmdCancel_Click();
    // The quantity of the loaded row (0 in the add modes).
    int loadedQty() const { return loaded_ ? loaded_->qty : 0; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void load();
    void activate();
    void fillLocations();
    void refreshOpener(qint64 autoId);
    controls::DataControl* listData() const;
    controls::DataControl* itemData() const;

    // The customer whose stock is adjusted: the current one when the window opened.
    const CustomerKey customer_;
    QString mode_;
    std::optional<LoadedLedgerRow> loaded_;
};

}  // namespace stock::movements
