#pragma once
// "Manual Close Order" (`ManualCloseOrder`): the shipping desk's scanner window. Each scanned
// shipment code is checked and closed with a manual shipping transaction, confirmed by the
// bell; box labels for the scanned shipment go through "Label Setup".

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace orders::desk {

class ManualCloseOrder : public QDialog {
public:
    explicit ManualCloseOrder(QWidget* parent = nullptr);

    // The check and close of the code in the scan field: "false" when it fails, else the
    // order part of the code. With labelsOnly it checks without closing and turns the
    // caller's flag off once the check has passed.
    QString CloseScannedShipment(bool& labelsOnly);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void closeAndShow();
    void cmdCreateLabels_Click();
    void cmdPrintLabels_Click();
    void cmdCancelLabel_Click();
    void showLabelControls(bool visible);
    void clearScan();

    QLineEdit* txtOrderId_;
    QLabel* lblLastOrder_;
    QLabel* lblQtyTotal_;
    QComboBox* cboQuantity_;
    QList<QWidget*> labelControls_;
    QString lastOrder_;
};

}  // namespace orders::desk
