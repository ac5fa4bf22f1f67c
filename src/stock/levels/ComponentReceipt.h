#pragma once
// The component receipt: a quantity of the component CurrentComponentId received against
// an open purchase-order line. Purchase orders for components are kept under the fixed key
// "128" / "Tolvane" / "Supplies". One transaction: the line read locked (the receipt is
// refused when it is no longer the open line of the component the window showed, at the
// same ordered quantity and terms), the line's received quantity, for a customer that keeps
// cost layers a component layer at the stored VKCost, VKSell and VKOwned with its history
// row, the component's on-hand row, its "REC" ledger row and its last-adjustment date.

#include "platform/types/CustomerKey.h"
#include "stock/levels/PurchaseLineCheck.h"

#include <QDialog>
#include <optional>

class QLineEdit;
class QPushButton;

namespace controls {
class DataCombo;
class DataControl;
}  // namespace controls

namespace stock::levels {

inline const QString kComponentReceipt = QStringLiteral("ComponentReceipt");

// The key that component purchase orders are kept under.
const CustomerKey& componentPurchaseKey();

struct ComponentReceiptEntry {
    CustomerKey key;  // the component's customer
    QString userId;
    QString componentId;
    int purchaseId = 0;
    int seqNo = 0;
    QString quantity;  // as typed
    std::optional<ShownPurchaseLine> shown;  // the line as the window showed it; none: no line picked
};

// Saves the receipt; returns the message to show when nothing was saved. `lineChanged`, when
// given, is set when the receipt was refused because the line changed since the window read
// it (the window then shows the lines again).
std::optional<QString> saveComponentReceipt(const ComponentReceiptEntry& entry, bool* lineChanged = nullptr);

inline const QString kPickComponentLine = QStringLiteral("Please select a PO line to receive against");
inline const QString kPositiveQuantity = QStringLiteral("A Positive Quantity Is Required!");

class ComponentReceipt : public QDialog {
    Q_OBJECT
public:
    explicit ComponentReceipt(QWidget* parent = nullptr);

    QLineEdit* txtComponentId;
    controls::DataCombo* cboPO;
    controls::DataCombo* cboLine;
    QLineEdit* txtQty;
    QPushButton* cmdSave;
    QPushButton* cmdCancel;
    controls::DataControl* tdPO;
    controls::DataControl* tdPurchaseDetail;

    void cmdSave_Click();

private:
    void fillLines();
    // The picked line as the window shows it; none when no line is picked.
    std::optional<ShownPurchaseLine> shownLine(int seqNo);

    // The customer whose component comes in: the current one when the window opened.
    const CustomerKey customer_;
};

}  // namespace stock::levels
