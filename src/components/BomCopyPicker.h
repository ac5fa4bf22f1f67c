#pragma once
// CustBOMTreeCopyBOM ("Copy BOM"): the current customer's products that have a bill of
// materials, filtered by product number, description and an obsolete switch. Select (or a
// double-click) leaves the chosen product in LookupProductId and closes; Cancel closes and
// leaves LookupProductId as it was.

#include <QDialog>

class QCheckBox;
class QLineEdit;

namespace controls {
class DataControl;
}

namespace components {

class CustBOMTreeCopyBOM : public QDialog {
    Q_OBJECT
public:
    explicit CustBOMTreeCopyBOM(QWidget* parent = nullptr);
    void cmdSelect_Click();
    void cmdFilter_Click();

private:
    void setParameters();
    QLineEdit *txtProductNumber, *txtDescription;
    QCheckBox* chkShowObsolete;
    controls::DataControl* datProducts;
};

}  // namespace components
