#pragma once
// `OrderSearch` ("Order Search"): finds orders across every customer by up to fourteen
// criteria (see OrderSearchQuery.h) and jumps to one of them: the order's customer becomes
// current through the Customer menu's refresh, and the order desk is pointed at that one
// order. A user without the right CustomerList searches only the current customer's
// orders. The order desk opens it modally from its "Advanced" button.

#include "orders/desk/OrderSearchQuery.h"

#include <QDialog>
#include <QString>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace controls {
class DataControl;
class DataGrid;
class DateInput;
}  // namespace controls

namespace orders::desk {

inline const QString kOrderSearchWindow = QStringLiteral("OrderSearch");

class OrderSearch : public QDialog {
    Q_OBJECT
public:
    explicit OrderSearch(QWidget* parent = nullptr);

    // The criteria as the boxes hold them; nothing (after saying why) when a date box holds
    // something that is not a date.
    std::optional<OrderSearchCriteria> collectCriteria() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void build();
    QLayout* buildCriteria();
    QLayout* buildButtons();
    void buildGrid();
    void loadLists();
    void Form_Activate();
    void cmdFilter_Click();
    void cmdClear_Click();
    void cmdSelect_Click();

    QComboBox* cboCustomer_ = nullptr;
    QLineEdit* txtOrderId_ = nullptr;
    QComboBox* cboOrdTyp_ = nullptr;
    QComboBox* cboOrdStatus_ = nullptr;
    QComboBox* cboStatus_ = nullptr;
    QLineEdit* txtPubId_ = nullptr;
    controls::DateInput* txtStartDate_ = nullptr;
    controls::DateInput* txtEndDate_ = nullptr;
    QLineEdit* txtReqFirst_ = nullptr;
    QLineEdit* txtReqLast_ = nullptr;
    QLineEdit* txtShName1_ = nullptr;
    QLineEdit* txtShName2_ = nullptr;
    QLineEdit* txtPO_ = nullptr;
    QComboBox* cboShippingMethod_ = nullptr;
    QLineEdit* txtTracking_ = nullptr;
    QPushButton* cmdFilter_ = nullptr;
    QPushButton* cmdClear_ = nullptr;
    QPushButton* cmdSelect_ = nullptr;
    QPushButton* cmdClose_ = nullptr;
    controls::DataControl* datOrders_ = nullptr;
    controls::DataGrid* tgOrders_ = nullptr;
    bool allCustomers_ = true;
};

}  // namespace orders::desk
