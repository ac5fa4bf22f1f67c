#pragma once
// QvCustomerProductDetail ("Customer Product BOM"): one level of an order line's own bill of
// materials in a read-only grid. The order editor opens it on its current line and hands it
// its working set (orders::editor::OrderWorkingSetDialog); a product line's level opens in a further
// window of this kind, at most three deep. With the right OrderBOMS the user adds lines through
// the pickers, changes one in the row editor, deletes one or the whole level, or replaces the
// level with the product's catalogue bill of materials. Every change goes into the order
// editor's working set, all-or-nothing; the order editor's save stores it.

#include "components/OrderLineBom.h"
#include "orders/editor/OrderEditorEntry.h"

#include <QDialog>
#include <QString>
#include <QVariantHash>
#include <memory>

class QPushButton;
class QShowEvent;

namespace controls {
class DataControl;
class DataGrid;
}  // namespace controls

namespace components {

class QvCustomerProductDetail : public QDialog, public orders::editor::OrderWorkingSetDialog {
    Q_OBJECT
public:
    explicit QvCustomerProductDetail(QWidget* parent = nullptr);
    ~QvCustomerProductDetail() override;

    // The first level: the order editor's working set, on the line of the session's
    // BomOrderLineSeq.
    void takeWorkingSet(orders::core::OrderWorkingSet& set, const orders::editor::OrderDialogContext& context) override;
    // A deeper level: productId's rows of the same line; `parent` is the level it was opened from.
    void takeLevel(std::shared_ptr<OrderLineBom> bom, const QString& productId, const QString& parent);

    const QString& product() const { return product_; }
    // The current row's values (empty when the level is empty).
    QVariantHash currentRow() const;

    // The buttons' and the grid's handlers; each checks the right where it runs, and a press on
    // a disabled button does nothing.
    void tgMain_DblClick();
    void cmdAdd1_Click();
    void cmdAddProduct_Click();
    void cmdChange1_Click();
    void cmdDelete1_Click();
    void cmdDeleteBOM_Click();
    void cmdReplaceBOM_Click();
    void Command1_Click();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildControls();
    bool Form_Load();
    void Form_Activate();
    void reload(int position = 0);
    bool mayEdit(QPushButton* button) const;
    void expand(const QString& productId);
    void openPicker(const QString& name, QPushButton* button);
    void rollUpAfterDelete(QList<QVariantHash>& rows);

    std::shared_ptr<OrderLineBom> bom_;
    QString product_;
    QString parent_;
    bool loaded_ = false;
    bool counted_ = false;

    controls::DataControl* TData1 = nullptr;
    controls::DataGrid* tgMain = nullptr;
    QPushButton *cmdAdd1 = nullptr, *cmdAddProduct = nullptr, *cmdChange1 = nullptr, *cmdDelete1 = nullptr,
                *cmdDeleteBOM = nullptr, *cmdReplaceBOM = nullptr, *Command1 = nullptr;
};

// The order-line BOM windows below the grid (the pickers and the row editor) are handed the
// line, the level shown and, for the row editor, the row by their opener.
struct OrderLineBomRequest {
    std::shared_ptr<OrderLineBom> bom;
    QString product;   // the level shown (BomComponentFilter)
    QString parent;    // the level it was opened from; empty on the first level
    QString mode;      // "A" add, "E" change (OrderBomEditMode)
    QString lineType;  // "C" or "P" (OrderBomLineType), add only
    QVariantHash row;  // "E": the row as the grid shows it; "A": the picker's current row
};

class OrderLineBomWindow {
public:
    virtual ~OrderLineBomWindow() = default;
    virtual void takeRequest(const OrderLineBomRequest& request) = 0;
};

// Creates the window by name, hands it the request and shows it modally; false when the
// window could not be created (the user has been told).
bool openOrderLineBomWindow(const QString& name, const OrderLineBomRequest& request, QWidget* parent);

// "Unable to <what> record." + line break + "Error Number " + number + line break + text, for
// any failure a change of the line's rows can throw.
QString orderLineBomFailure(const QString& lead, const std::exception& e);

}  // namespace components
