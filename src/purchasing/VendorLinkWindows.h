#pragma once
// The vendor-link windows of a product (Type "P") or a component (Type "C"):
//   - the link lists `ProductVendors` / `ComponentVendors`: the item's links for the current
//     customer with the cross-customer last order date and price; Add through the picker,
//     Edit through the link editor, Delete with a history row;
//   - the pickers `ProductVendorAdd` / `ComponentVendorAdd`: every vendor; choosing one not
//     yet linked to the item opens the link editor to add the link;
//   - the link editors `ProductVendorUpdate` / `ComponentVendorUpdate`.
// The item: ProductVendorData / ComponentVendorData of the purchasing hand-over (an opener
// in another subsystem sets the property of the same name on the list it opens); without
// one, the component of the open ComponentInventory, else the stock hand-over's
// CurrentProductId / CurrentComponentId. Saving and deleting need the right Vendors.

#include "common/Session.h"
#include "purchasing/VendorLinks.h"

#include <QDialog>

class QPushButton;

namespace controls {
class DataControl;
class DataGrid;
class DateInput;
enum class NavButton;
}  // namespace controls

namespace purchasing {

// The item whose links the windows of that type work on, under `customer`.
VendorLinkItem currentVendorLinkItem(const QString& type, const CustomerKey& customer);

class VendorLinkList : public QDialog, public CustomerRows {
    Q_OBJECT
    Q_PROPERTY(QObject* ProductVendorData READ productVendorData WRITE setProductVendorData)
    Q_PROPERTY(QObject* ComponentVendorData READ componentVendorData WRITE setComponentVendorData)
public:
    explicit VendorLinkList(const QString& type, QWidget* parent = nullptr);
    ~VendorLinkList() override;

    QObject* productVendorData() const;
    void setProductVendorData(QObject* data);
    QObject* componentVendorData() const;
    void setComponentVendorData(QObject* data);

    void requeryCustomerRows() override;

private:
    void openRows();
    void cmdAdd1_Click();
    void cmdEdit_Click();
    void cmdDelete1_Click();
    void navigator(controls::NavButton button, bool* cancel);
    void guard(const QString& handler, const std::function<void()>& body);

    QString type_;
    // The customer current when the list opened; its rows, picker and editor keep to it.
    const CustomerKey customer_;
    controls::DataControl* TData2_;
    controls::DataGrid* tgPricing_;
    QPushButton* cmdAdd1_;
    QPushButton* cmdDelete1_;
    QPushButton* cmdEdit_;
};

class VendorPicker : public QDialog {
    Q_OBJECT
public:
    explicit VendorPicker(const QString& type, QWidget* parent = nullptr);
    ~VendorPicker() override;

private:
    void cmdAdd_Click();
    void guard(const QString& handler, const std::function<void()>& body);

    QString type_;
    // The link list's customer (the current one when opened on its own).
    const CustomerKey customer_;
    controls::DataControl* TData1_;
    controls::DataGrid* tgMain_;
    QPushButton* cmdAdd_;
};

class VendorLinkEditor : public QDialog {
    Q_OBJECT
public:
    explicit VendorLinkEditor(const QString& type, QWidget* parent = nullptr);

    // True after a failed write that closes the link list too; the list closes itself once
    // the editor has returned.
    bool closesList() const { return closesList_; }

private:
    void build();
    void openWorkingCopy();
    void addDefaults();
    void cmdSave_Click();
    void cmdExit_Click();
    bool adding() const;
    QString& editMode() const;
    void guard(const QString& handler, const std::function<void()>& body);

    QString type_;
    // The link list's customer (the current one when opened on its own).
    const CustomerKey customer_;
    controls::DataControl* TData1_ = nullptr;
    controls::DataControl* TData2_ = nullptr;
    controls::DateInput* cOrdDate_ = nullptr;
    bool closesList_ = false;
};

}  // namespace purchasing
