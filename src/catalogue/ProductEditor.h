#pragma once
// CustomerProductIdentificationMaintenance ("Update Customer Products"): the modal editor of
// one catalogue product, opened by the product list's Add and Edit. It edits a one-row
// working copy (TData1) of the list's current row (edit) or of a new product (add); its
// combos offer the customer's code tables; Save writes the product in one transaction.

#include "catalogue/DistributionLocations.h"

#include <QDialog>
#include <QHash>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace controls {
class DataControl;
class DataCombo;
}

namespace catalogue {

class CustomerMaintenance;

// The edit mode the list hands over: "A" add, "E" edit, "." idle after a save.
QString& ProductIdentificationEditMode();

class CustomerProductIdentificationMaintenance : public QDialog {
    Q_OBJECT
public:
    explicit CustomerProductIdentificationMaintenance(CustomerMaintenance* list, QWidget* parent = nullptr);
    ~CustomerProductIdentificationMaintenance() override;

    controls::DataControl* TData1 = nullptr;  // the working copy
    LocationStores locations;                  // tdDistLocSelect / tdDistLocList
    QString StatusNameAtOpen;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildInputs();
    void buildLookups();
    void layoutWindow();
    void connectRules();
    void Form_Load();
    void openWorkingCopy();
    void Form_Activate();
    void activateEdit();
    void activateAdd();
    void setDefaults();
    void rollUpCost();
    void rollUpPrice();  // fills "Rolled Up Price:"
    void ShowWebEditForWebUsers();
    void ShowPriceTierWhenEnabled();
    void showLocations();
    void cmdDistLocAdd_Click();
    void cmdDistLocRemove_Click();
    void cStatus_Selected();
    void cStatus_LostFocus();
    void chkAutoProdID_Click();
    void chkReleaseToProduction_Click();
    void cmdSave_Click();
    bool checkBeforeSave();
    void cmdWebLink_Click(const QString& page);
    void cmdVendors_Click();
    void stampRevisedDate();
    QWidget* input(const QString& name) const;
    QVariant statusCode() const;

    CustomerMaintenance* list_;
    QHash<QString, QWidget*> inputs_;
    QList<controls::DataControl*> lookups_;
    QTabWidget* SSTab1 = nullptr;
    controls::DataCombo* cStatus = nullptr;
    QComboBox* cboSD = nullptr;
    QCheckBox* chkAutoProdID = nullptr;
    QLineEdit* cRolledPrice = nullptr;
    QListWidget* lstDistLocSelect = nullptr;
    QListWidget* lstDistLocList = nullptr;
    QPushButton *cmdSave = nullptr, *cmdExit = nullptr, *cmdPriceTier = nullptr, *cmdWebEdit = nullptr, *cmdVendors = nullptr;
    QPushButton *cmdDistLocAdd = nullptr, *cmdDistLocRemove = nullptr;
    QString userEmail_;
    bool activated_ = false;
    bool loadFailed_ = false;  // the opening could not read everything: the editor writes nothing
};

}  // namespace catalogue
