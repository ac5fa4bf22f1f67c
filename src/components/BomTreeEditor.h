#pragma once
// CustBOMTree ("Bill of Material Maintenance"): the bill of materials of one product as a
// tree of its sub-products and, beside it, the lines of the product selected. Everything is
// edited in an in-memory working set (datWorkingCustomerProductDetail); Save writes it by
// mode: the catalogue (BomOrderId 0) in one transaction, or an order line (BomOrderId
// non-zero) back into the order editor's working set, which the order editor hands over
// (orders::editor::OrderWorkingSetDialog). Opened from an order line without that working set, the
// window refuses to open rather than falling back to the catalogue.

#include "components/BomTreeSet.h"
#include "orders/editor/OrderEditorEntry.h"

#include <QDialog>
#include <QString>
#include <memory>

class QLabel;
class QPushButton;
class QShowEvent;
class QTreeWidget;
class QTreeWidgetItem;

namespace controls {
class DataControl;
class DataGrid;
enum class NavButton;
}

namespace components {

struct BomLineRequest;

inline const QString kBomTreeWindowName = QStringLiteral("CustBOMTree");

// The rolled-up total as the window shows it: the program's money format, whatever the locale.
QString bomTotalText(Money total);

class CustBOMTree : public QDialog, public orders::editor::OrderWorkingSetDialog {
    Q_OBJECT
public:
    explicit CustBOMTree(QWidget* parent = nullptr);
    ~CustBOMTree() override;

    void takeWorkingSet(orders::core::OrderWorkingSet& set, const orders::editor::OrderDialogContext& context) override;
    void done(int result) override;

    BomTreeSet& workingSet() { return *set_; }
    Money rolledUpPrice() const { return rolledUp_; }
    QString currentNodeKey() const { return currentNodeKey_; }
    // Selects the node of that key as a click does (tests and the tree's own clicks).
    void selectNode(const QString& key);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void Form_Activate();
    bool loadWorkingSet();
    void refreshLabels();
    void applyRights();
    bool catalogueMode() const;
    bool atTopLevel() const;
    void datWorkingCustomerProductDetail_RecordsetChangeComplete();
    void rebuild();
    void BuildProductTree();
    void FillBOMGrid(const QString& productId);
    void rollUp();
    void tvProducts_NodeClick(QTreeWidgetItem* item);
    void tvProducts_DblClick(QTreeWidgetItem* item);
    void tgBOM_DblClick();
    void datBOM_ButtonPressed(controls::NavButton button, bool* cancel);
    void DeleteBOMLine();
    void cmdAddComponent_Click();
    void cmdAddProduct_Click();
    void cmdCopyBOM_Click();
    void cmdSave_Click();
    bool SaveProductBOM();
    bool SaveOrderBOM();
    void openModal(const QString& name);
    BomLineRequest lineRequest();

    std::unique_ptr<BomTreeSet> set_;
    orders::core::OrderWorkingSet* order_ = nullptr;
    qint32 bomOrderId_ = 0;  // the mode, as the opener set it
    bool IsActivated = false;
    QString currentNodeKey_ = QStringLiteral("P0");
    Money rolledUp_;
    int modalDepth_ = 0;

    QTreeWidget* tvProducts = nullptr;
    controls::DataGrid* tgBOM = nullptr;
    controls::DataControl* datBOM = nullptr;
    controls::DataControl* datWorkingCustomerProductDetail = nullptr;
    controls::DataControl* datCustomerProductDetail = nullptr;
    QPushButton *cmdAddComponent = nullptr, *cmdAddProduct = nullptr, *cmdCopyBOM = nullptr, *cmdSave = nullptr,
                *cmdCancel = nullptr;
    QLabel *lblBOMPubId = nullptr, *lblBOMRev = nullptr, *lblRollupPrice = nullptr;
};

}  // namespace components
