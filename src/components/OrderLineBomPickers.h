#pragma once
// The pickers of a new line of an order line's own bill of materials ("Customer Product BOM
// Add"): QvCustomerProductDetailAdd lists the customer's components, and
// QvCustomerProductDetailAddProduct the customer's catalogue products. Add refuses a pick the
// level shown already holds (and, for a product, the product shown itself) and otherwise
// opens the row editor in add mode on the pick. The picker stays open for further picks.

#include "components/OrderLineBomGrid.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class QPushButton;

namespace controls {
class DataControl;
class DataGrid;
}  // namespace controls

namespace components {

class OrderLineBomPicker : public QDialog, public OrderLineBomWindow {
    Q_OBJECT
public:
    void takeRequest(const OrderLineBomRequest& request) override;
    void cmdAdd_Click();

protected:
    struct Kind {
        QString name;          // the window's name
        QString source;        // its name in the error trace
        QString caption;       // the list's caption
        QString table;         // the listed table
        QString idField;       // the picked identifier, also the list's order
        QString lineType;      // "C" or "P"
        QStringList columns;   // captions = fields, in order
        QStringList amounts;   // the columns shown as amounts
        QStringList captions;  // the columns' captions (empty: the fields)
    };
    OrderLineBomPicker(const Kind& kind, QWidget* parent);
    void showEvent(QShowEvent* event) override;

private:
    void load();

    Kind kind_;
    OrderLineBomRequest request_;
    bool loaded_ = false;
    controls::DataControl* TData1 = nullptr;
    controls::DataGrid* tgMain = nullptr;
    QPushButton *cmdAdd = nullptr, *Command1 = nullptr;
};

class QvCustomerProductDetailAdd : public OrderLineBomPicker {
    Q_OBJECT
public:
    explicit QvCustomerProductDetailAdd(QWidget* parent = nullptr);
};

class QvCustomerProductDetailAddProduct : public OrderLineBomPicker {
    Q_OBJECT
public:
    explicit QvCustomerProductDetailAddProduct(QWidget* parent = nullptr);
};

}  // namespace components
