#pragma once
// `OrderMaint` ("Order Maintenance"): the order desk of the current customer. The list of
// its orders with a filter over proc_SelectOrders, the doors into the order editor (add,
// copy, edit) and the row of desk buttons that print, mail, reroute, re-quantify and close
// the selected orders. Other windows reach it through OrderDesk.h.

#include "common/Session.h"
#include "orders/desk/OrderListFilter.h"
#include "platform/types/OrderRef.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QMdiSubWindow;
class QPushButton;

namespace controls {
class DataControl;
class DataGrid;
}  // namespace controls

namespace orders::desk {

class OrderMaint : public QWidget, public CustomerRows {
    Q_OBJECT
public:
    explicit OrderMaint(QWidget* parent = nullptr);
    ~OrderMaint() override;

    controls::DataControl* orderList() const { return datOrders_; }

    // RefreshForms: the customer's row, labels, lists and button rules follow the new key.
    void requeryCustomerRows() override;
    // Empties every filter box but the order number, which is set to orderId.
    void setFilterToOrder(qint32 orderId);
    // Re-runs the list with the filter as it stands; an invalid date is reported and the
    // list left empty. Returns false then. quietRepeat: the same invalid dates are reported
    // once only (the window re-runs its filter whenever it is activated).
    bool runFilter(bool quietRepeat = false);
    // Re-runs the list and stands on the order when it is still listed (else on no row).
    void requeryAndFind(qint32 orderId);

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    void buildFilter();
    void buildGrid();
    void buildButtons();
    void layOut();
    void connectButtons();
    void Form_Activate();
    void datCustomer_OpenData();
    void applyCustomerRules();
    void showRecordPosition();
    OrderFilterBoxes filterBoxes() const;
    void cmdFilter_Click(bool quietRepeat = false);
    void cmdClear_Click();
    void cmdAdvanced_Click();
    void addOrder();
    void cmdCopyOrder_Click();
    void EditSelectedOrder();
    void openEditor(const QString& mode, qint32 orderId);

    // --- desk actions ---------------------------------------------------------------------
    bool hasOrders(const QString& emptyMessage) const;
    qint32 currentOrderId() const;
    // An order of the list: the order of that number of the customer the list was read for,
    // as it travels on.
    OrderRef orderRef(qint32 orderId) const;
    // Hands the current row's order (number and customer) to the window opened next.
    void handOverCurrentOrder();
    QString currentText(const char* field) const;
    bool autoRerouteGuard() const;
    QString autoRerouteRefusal(const QString& action) const;
    // Runs an action with the button disabled, under the error boundary.
    void withButton(QPushButton* button, const QString& handlerName, const std::function<void()>& body);
    QList<int> selectionInOrder() const;
    void trackSelection();
    void printOrders(QPushButton* button, bool withBom);
    void PrintSelectedOrders(bool withBom);
    void printBom(QPushButton* button);
    void cmdReprint_Click();
    void cmdEmail_Click();
    void cmdEmailOther_Click();
    void cmdReroute_Click();
    bool rerouteRow(int position, const QString& sender, QStringList* failures);
    void cmdOrderStatus_Click();
    void cmdQuickQtyChange_Click();
    void cmdManualClose_Click();
    void cmdCC_Click();

    // The list as the window's load read it, not yet re-read by an activation: the first
    // activation, which comes straight after the load, keeps it instead of reading it again.
    bool listFromLoad_ = false;
    bool focusGiven_ = false;  // the first showing has put the focus in the Order box
    controls::DataControl* datOrders_ = nullptr;
    controls::DataControl* datOrderTypes_ = nullptr;
    controls::DataControl* datOrderHeaderStatuses_ = nullptr;
    controls::DataControl* datCustomer_ = nullptr;
    controls::DataGrid* tgOrders_ = nullptr;
    QLabel* lblClient_ = nullptr;
    QLabel* lblName_ = nullptr;

    QLineEdit* txtOrderId_ = nullptr;
    QComboBox* cboOrdTyp_ = nullptr;
    QComboBox* cboOrdStatus_ = nullptr;
    QLineEdit* txtStartDate_ = nullptr;
    QLineEdit* txtEndDate_ = nullptr;
    QLineEdit* txtReqFirst_ = nullptr;
    QLineEdit* txtReqLast_ = nullptr;
    QLineEdit* txtShName1_ = nullptr;
    QLineEdit* txtShName2_ = nullptr;
    QLineEdit* txtPubId_ = nullptr;
    QComboBox* cboStatus_ = nullptr;

    QPushButton *cmdFilter_ = nullptr, *cmdClear_ = nullptr, *cmdAdvanced_ = nullptr, *cmdClose_ = nullptr,
                *cmdCopyOrder_ = nullptr;
    QPushButton *cmdPrint_ = nullptr, *cmdPrintBoth_ = nullptr, *cmdPrintBOM_ = nullptr, *cmdPrintCOC_ = nullptr,
                *cmdReprint_ = nullptr, *cmdEmail_ = nullptr, *cmdEmailOther_ = nullptr, *cmdReroute_ = nullptr,
                *cmdOrderStatus_ = nullptr, *cmdQuickQtyChange_ = nullptr, *cmdManualClose_ = nullptr, *cmdCC_ = nullptr;

    CustomerKey listCustomer_;   // the customer whose orders the list holds
    QString reportedDates_;      // the invalid dates last reported
    QList<int> selectionOrder_;  // selected rows in the order the user picked them
    QPointer<QMdiSubWindow> frame_;
};

// The desk's customer rules, by the blank-padded customer id as held.
bool printBothAllowed(const QString& paddedCustomerId);
bool manualCloseShown(const QString& paddedCustomerId, bool hasManualShipRight);

}  // namespace orders::desk
