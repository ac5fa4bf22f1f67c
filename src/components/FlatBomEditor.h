#pragma once
// The flat bill-of-materials editor `CustomerBOMs`: one product's lines as a single list,
// without the tree of sub-products, on a working copy of its own. With BomOrderId 0 it
// edits the catalogue bill of materials and its Save rewrites the stored lines in one
// transaction; otherwise it edits one order line's BOM rows in the order editor's working
// set, which hands itself over (takeWorkingSet), and its Save writes them back there only.
// The pickers and the line editor it opens work on this window's own working lines.
// The main window's command key "CustomerBOMs" opens it on the product list's current
// product (ShowCustomerBOMs).

#include "common/Session.h"
#include "components/BomLineEditor.h"
#include "orders/editor/OrderEditorEntry.h"
#include "platform/data/Recordset.h"

#include <QDialog>
#include <QString>

class QPushButton;

namespace controls {
class DataControl;
class DataGrid;
}  // namespace controls

namespace components {

inline const QString kFlatBomWindow = QStringLiteral("CustomerBOMs");

// The flat editor's catalogue save: the product's stored lines of every revision replaced
// by `lines` under productRev, then the product rolled up, in one transaction.
void saveCatalogueBom(const CustomerKey& key, const QString& productId, const QString& productRev,
                      const data::Recordset& lines, const QString& userId);

// The command key's routine: the catalogue bill of materials of the product on the current
// row of the open product list, in this window, modal.
void ShowCustomerBOMs();
inline const QString kShowFlatBomRoutine = QStringLiteral("ShowCustomerBOMs");

class CustomerBOMs : public QDialog, public CustomerRows, public orders::editor::OrderWorkingSetDialog {
public:
    explicit CustomerBOMs(QWidget* parent = nullptr);
    ~CustomerBOMs() override;

    void takeWorkingSet(orders::core::OrderWorkingSet& set, const orders::editor::OrderDialogContext& context) override;
    // Re-reads the source lines; the working lines keep the user's changes.
    void requeryCustomerRows() override;

    controls::DataControl* datCustomerProductDetail = nullptr;
    controls::DataControl* datWorkingCustomerProductDetail = nullptr;
    controls::DataGrid* tgBOM = nullptr;

    // The buttons' handlers; a press on a disabled button does nothing.
    void cmdAddComponent_Click();
    void cmdAddProduct_Click();
    void cmdSave_Click();
    void cmdCancel_Click();
    void tgBOM_DblClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void applyRights();
    void openSource();
    void firstActivation();
    BomLineRequest request(const QString& mode, const QString& type);
    void openPicker(const QString& window, const QString& type, QPushButton* button);
    void workingButtonPressed(int button, bool* cancel);
    void saveToOrder();
    void saveToCatalogue();
    bool isOrderMode() const { return orderId_ != 0; }

    CustomerKey key_;  // the customer whose lines are edited, as it was when the window opened
    qint32 orderId_ = 0;
    QString productId_;
    QString productRev_;
    qint32 lineSeq_ = 0;
    bool firstActivation_ = true;
    orders::core::OrderWorkingSet* set_ = nullptr;
    data::Recordset lines_;
    QPushButton* cmdAddComponent_ = nullptr;
    QPushButton* cmdAddProduct_ = nullptr;
    QPushButton* cmdSave_ = nullptr;
};

}  // namespace components
