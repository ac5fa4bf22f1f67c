#pragma once
// `FinishedGoodsUpdate`: the supplier terms of one item, in four modes held in the edit mode
// "FinishedGoodsEditMode" of Session::instance().codeLists(): "A" adds a product's supplier
// ("Finished Goods Add"), "CA" a component's ("Raw Materials Add"), "E" and "CE" change the
// row the host's supplier list stands on. The host is the open stock analysis window
// (ProductInventory for "A"/"E", ComponentInventory otherwise) with its supplier list, the
// data control TDCSuppliers; a new row's item is the stock hand-over's CurrentProductId or
// CurrentComponentId. After a save the supplier list is read again, standing on the saved
// supplier, and the host's item data control (TDCProducts / TDCComponents) is requeried.
// Saving needs the right Vendors.

#include <QDialog>

class QLabel;

namespace controls {
class DataCombo;
class DataControl;
class NumberInput;
class TextInput;
}  // namespace controls

namespace purchasing {

class FinishedGoodsUpdate : public QDialog {
    Q_OBJECT
public:
    explicit FinishedGoodsUpdate(QWidget* parent = nullptr);

private:
    void build();
    void openData();
    void formActivate();
    void cmdSave_Click();
    void cmdCancel_Click();
    bool adding() const;
    bool productMode() const;
    QString& editMode() const;
    controls::DataControl* hostControl(const QString& name) const;
    bool refused(QWidget* focus, const QString& message);
    void guard(const QString& handler, const std::function<void()>& body);

    controls::DataControl* TData1_ = nullptr;
    controls::DataControl* TData2_ = nullptr;
    controls::DataControl* TData3_ = nullptr;
    controls::DataControl* list_ = nullptr;
    controls::TextInput* txtPubId_ = nullptr;
    controls::DataCombo* cboSupp_ = nullptr;
    controls::DataCombo* cboUOM_ = nullptr;
    controls::NumberInput* txtUnitPrice_ = nullptr;
    QLabel* lblProductID_ = nullptr;
    QString originalItem_;
    QString originalSupplier_;
};

}  // namespace purchasing
