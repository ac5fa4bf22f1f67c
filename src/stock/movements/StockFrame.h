#pragma once
// The frame that the adjustment and the receipt windows share: the product handed over in
// StockProductId (read-only), its "On Hand" / "On Order" / "On Back" quantities, the
// stockroom and location pickers (the location list follows the stockroom picked, and
// opens on the on-hand location "TOLVANE ONHAND"), the quantity, Save and Cancel. Each
// window adds its own controls and its save.

#include "stock/movements/StockMovements.h"

#include <QDialog>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace controls {
class DataCombo;
class DataControl;
}  // namespace controls

namespace stock::movements {

class StockFrame : public QDialog {
    Q_OBJECT
public:
    StockFrame(const QString& name, const QString& caption, QWidget* parent = nullptr);

    QLineEdit* txtPubId;
    QLineEdit* txtOH;
    QLineEdit* txtOO;
    QLineEdit* txtOB;
    controls::DataCombo* cboStockroom;
    controls::DataCombo* cboLocation;
    QLabel* lblQuantity;
    QLineEdit* txtQty;
    QPushButton* cmdSave;
    QPushButton* cmdCancel;
    controls::DataControl* tdStockrooms;
    controls::DataControl* tdStockroomLocation;

    void cmdCancel_Click();

protected:
    void showEvent(QShowEvent* event) override;
    // The window's own steps when it becomes active: before the frame fills itself, and
    // after the pickers are filled (before the header quantities are read).
    virtual void beforeActivate() {}
    virtual void afterPickers() {}
    virtual void cmdSave_Click() = 0;
    // The title of the message shown when the window cannot load.
    virtual QString loadErrorTitle() const = 0;

    // The rows the window's own controls go into, below the frame's.
    QGridLayout* fields() const { return fields_; }
    // The stockroom picker's value (a Code, or empty) and the location picker's.
    QString stockroomValue() const;
    QString locationValue() const;
    // The customer whose stock moves: the current one when the window opened.
    const CustomerKey customer_;
    // What the user entered in the frame, for the window's customer and the user; an empty
    // quantity field shows "0" from here on.
    MovementEntry movementEntry();
    // Shows the save's outcome: its message, the focus, and closes the window after a
    // commit or a refusal that closes it; a commit also ends the hand-over's movement kind.
    void finish(const Outcome& outcome);
    // The source name of the window's trace.
    QString source() const { return objectName(); }

private:
    void activate();
    void fillLocations();
    void tabThroughFields();

    QGridLayout* fields_;
    bool tabOrdered_ = false;
};

}  // namespace stock::movements
