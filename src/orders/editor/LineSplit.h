#pragma once
// Splitting an order line in two in the order editor's working set, and
// the split dialog frmOrderSplit in which the user divides the quantity.

#include "orders/editor/OrderEditorEntry.h"

#include <QDialog>
#include <QString>
#include <optional>

class QLabel;
class QLineEdit;
class QSpinBox;

namespace orders::core {
class OrderWorkingSet;
}  // namespace orders::core

namespace orders::editor {

// A quantity typed into the split dialog, read as every typed number is ("1,000" 1000,
// "-3" -3); a blank text, or one the reader refuses ("2.5", "abc", one too large for a
// whole number), gives previous.
int ParseQuantity(const QString& text, int previous);

// Moves splitQty of the current line's Qty to a new line that copies it (without its
// version), numbered 1 + the highest working or stored SeqNo, with a copy of its BOM rows
// when it has a BOM. Each part's SDQty is its Qty; the line's item quantities (masters, full
// books, updates, tab and pole sets, proof, microfiche) stay on it, the new line's are 0.
// Refused (false, nothing changed) unless 1 <= splitQty < Qty.
bool SplitOrderDetail(core::OrderWorkingSet& set, int splitQty);

class frmOrderSplit : public QDialog, public OrderWorkingSetDialog {
public:
    explicit frmOrderSplit(QWidget* parent = nullptr);
    // Takes the current line; without one, or with a Qty of 1 or less, says why and the
    // dialog closes as soon as it is shown.
    void takeWorkingSet(core::OrderWorkingSet& set, const OrderDialogContext& context) override;

    QString PubID;
    QString PubDesc;
    int TotalQty = 0;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The quantity a box holds (previous when blank); nothing, after saying why, when the
    // reader refuses its text or the quantity lies outside 1 .. TotalQty - 1. The text stays
    // as typed.
    std::optional<int> typedQuantity(const QLineEdit* box, int previous) const;
    // False when the box's text or quantity is refused: nothing changes.
    bool SetSplitQuantity();
    bool SetRemainQuantity();
    void spin(QLineEdit* box, int previous, int step, bool split);
    void cmdSplit_Click();

    core::OrderWorkingSet* set_ = nullptr;
    QLabel* txtPubId_;
    QLabel* txtDescription_;
    QLineEdit* txtSplit_;
    QLineEdit* txtRemain_;
    int split_ = 1;
    int remain_ = 0;
    bool refused_ = false;  // no line, or nothing to split: said so, closes at once
};

}  // namespace orders::editor
