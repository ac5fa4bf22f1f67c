#pragma once
// The two pickers of a new bill-of-materials line: BOMComponentEdit ("Add Component to
// BOM") lists the current customer's components, BOMProductEdit ("Add Product to BOM") the
// catalogue's products. Add refuses a choice the working set already holds and otherwise
// hands the chosen row to the line editor BOMComponentEditUpdate in add mode; the line
// editor reads the row from the picker's grid by field name and writes the new line into
// the working set. In a catalogue bill of materials lines are added only at the top
// product's level: Add stays disabled for a sub-product's level.

#include "components/BomLineEditor.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class QBoxLayout;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace controls {
class DataControl;
class DataGrid;
}

namespace data {
class Recordset;
}

namespace components {

// A product list of a picker: the data control datProducts over `procedure` (customer key,
// pProductIdentifier, pDescription, pShowObsolete) and its grid tgProducts showing the
// product, revision, description and the fields in `more`, added to `layout`.
struct ProductPickList {
    controls::DataControl* data = nullptr;
    controls::DataGrid* grid = nullptr;
};
ProductPickList addProductPickList(QWidget* parent, QBoxLayout* layout, const QString& procedure,
                                   const QStringList& more = {});
// The list's parameters: the current customer's key, the product filter and the description.
void setProductPickParameters(controls::DataControl* list, const QString& productId, const QString& description);

// The two pickers' common part: the list, Add and Close.
class BomLinePicker : public QDialog, public BomLinesPicker {
    Q_OBJECT
public:
    controls::DataControl* list() const { return list_; }
    // The opener's working lines and context; without them the picker takes the open tree
    // or flat editor's.
    void takeBomLines(const BomLineRequest& base) override;
    void cmdAdd_Click();

protected:
    BomLinePicker(QWidget* parent, const QString& name, const QString& caption);
    // The list's data control and grid, made by the picker.
    void setList(controls::DataControl* list, controls::DataGrid* grid);
    void addButtons(QWidget* row);
    void showEvent(QShowEvent* event) override;
    // Whether a working row duplicates the list's current row.
    virtual bool duplicates(const data::Recordset& working, int row) const = 0;
    virtual QString duplicateMessage() const = 0;
    virtual QString lineType() const = 0;

    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    controls::DataControl* list_ = nullptr;
    BomLineRequest base_;
    bool handed_ = false;
};

class BOMComponentEdit : public BomLinePicker {
    Q_OBJECT
public:
    explicit BOMComponentEdit(QWidget* parent = nullptr);
    void cmdFilter_Click();
    void cmdClear_Click();

protected:
    bool duplicates(const data::Recordset& working, int row) const override;
    QString duplicateMessage() const override;
    QString lineType() const override { return QStringLiteral("C"); }

private:
    void setParameters();
    void loadTypes();
    QLineEdit *txtComponentId, *txtDescription, *txtReferenceId;
    QComboBox* cboType;
    QRadioButton *optComponentId, *optDescription, *optType, *optReferenceId;
    controls::DataControl* datComponents;
};

class BOMProductEdit : public BomLinePicker {
    Q_OBJECT
public:
    explicit BOMProductEdit(QWidget* parent = nullptr);
    void cmdApply_Click();
    void cmdClear_Click();

protected:
    bool duplicates(const data::Recordset& working, int row) const override;
    QString duplicateMessage() const override;
    QString lineType() const override { return QStringLiteral("P"); }

private:
    void setParameters();
    QLineEdit *txtProductNumber, *txtDescription;
    QRadioButton *optBegin, *optContains;
    controls::DataControl* datProducts;
};

}  // namespace components
