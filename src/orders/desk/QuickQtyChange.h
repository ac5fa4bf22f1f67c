#pragma once
// `QuickQtyChange` ("Change Order Detail Qty"): the ordered quantities of the lines of one
// order changed without the order editor. The order desk sets CurrentOrderId (and
// OrderEditMode "E") and opens it by name. Save writes the quantities in one transaction,
// takes the open lines out of their ship sequences, then reroutes the order and prints its
// documents again; a failure after the commit says that the quantities were saved and what
// did not run, and the window closes. A line changed by someone else meanwhile stops the
// save, nothing is written, and the window stays open.

#include "platform/types/OrderRef.h"

#include <QDialog>
#include <QString>

class QPushButton;

namespace controls {
class DataControl;
class DataGrid;
}  // namespace controls

namespace orders::desk {

inline const QString kQuickQtyChangeWindow = QStringLiteral("QuickQtyChange");

class QuickQtyChange : public QDialog {
    Q_OBJECT
public:
    explicit QuickQtyChange(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void build();
    void Form_Activate();
    void cmdSave_Click();
    // Reroutes and prints the order after a committed save, as the order desk does.
    static void rerouteAndPrint(const OrderRef& order);

    controls::DataControl* datOrderDetail_ = nullptr;
    controls::DataControl* datWorkingOrderDetail_ = nullptr;
    controls::DataGrid* tgOrderDetail_ = nullptr;
    QPushButton* cmdSave_ = nullptr;
    QPushButton* cmdClose_ = nullptr;
    bool activated_ = false;
    OrderRef order_;  // the desk's order, taken once as the window opens
};

}  // namespace orders::desk
