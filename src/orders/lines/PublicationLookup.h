#pragma once
// The product search `PublicationLookup` ("Publication Lookup"): lists one customer's
// catalogue rows that match a product-id pattern, a description and the obsolete
// switch, and hands the row chosen with "Use" back through Session::productLookup(). Any
// close other than "Use" is a cancel. Opened by the line editor and by the inventory report
// window (by name, through the window registry).

#include "platform/types/CustomerKey.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace controls {
class DataControl;
class DataGrid;
}  // namespace controls

namespace orders::lines {

// The product-id pattern of the search: the trimmed criterion followed by "%" (begins with)
// or between two "%" (contains), its own %, _ and \ taken literally; "" for no criterion.
QString lookupPattern(const QString& criterion, bool beginsWith);

// What a product of status 4 (obsolete) gets when it is picked or typed into a new line.
QString productObsoleteMessage(const QString& product);
// The question for a product of another status above 0, with that status's description.
QString productStatusQuestion(const QString& product, const QString& statusText);

class PublicationLookup : public QDialog {
    Q_OBJECT
public:
    // The search over the current customer's catalogue (the customer read once, here).
    explicit PublicationLookup(QWidget* parent = nullptr);
    // The search over the given customer's catalogue (the line editor's: its order's).
    explicit PublicationLookup(const CustomerKey& customer, QWidget* parent = nullptr);

    // SetLookupParameters: the search's parameters from the criteria.
    void SetLookupParameters();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void build();
    void cmdSearch_Click();
    void cmdUse_Click();
    void cmdClose_Click();

    QLineEdit* txtPubId_ = nullptr;
    QLineEdit* txtDesc_ = nullptr;
    QRadioButton* optBegins_ = nullptr;
    QRadioButton* optContains_ = nullptr;
    QCheckBox* chkObsolete_ = nullptr;
    QPushButton* cmdSearch_ = nullptr;
    QPushButton* cmdUse_ = nullptr;
    QPushButton* cmdClose_ = nullptr;
    controls::DataControl* datInventory_ = nullptr;
    controls::DataGrid* tgPub_ = nullptr;
    CustomerKey customer_;
    bool picked_ = false;
    bool opened_ = false;
};

}  // namespace orders::lines
