#pragma once
// The BOM line editor `BOMComponentEditUpdate`: adds a line to, or changes the current line
// of, the working lines of the editor that opened it (the tree editor or the flat editor),
// which hands it those lines and the line's context. A new product line brings the rows of
// that product's catalogue bill of materials with it. Nothing is written to the database.
//
//   components::BomLineRequest r = components::BomLineRequest::fromSession(lines);
//   r.picked = <the picker's current row>;   // add
//   r.changed = [this] { renumberAndRebuild(); };
//   if (components::EditBomLine(r, this)) ...

#include "platform/data/Recordset.h"

#include <QDialog>
#include <QString>
#include <QVariantHash>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace components {

inline const QString kBomLineEditorWindow = QStringLiteral("BOMComponentEditUpdate");

struct BomLineRequest {
    // The opener's working lines (a handle sharing rows and cursor); for a change, the
    // current row is the line.
    data::Recordset lines;
    QString mode;       // "A" add, "E" change (BomLineEditMode)
    QString lineType;   // "C" component, "P" product (BomLineType)
    qint32 orderId = 0; // BomOrderId: 0 for a catalogue product's bill of materials
    QString productId;  // BomProductId: the top product
    QString parentId;   // BomComponentFilter: the product the line belongs to
    QString parentRev;  // BomRevisionFilter
    // Add: the picker's current row (a component: ComponentId, Description, DefaultBOMSeq,
    // BaselinePrice, TolvaneTechCost; a product: ProductIdentifier, RevisionNumber,
    // Description, Price).
    QVariantHash picked;
    // Called after the lines changed (the opener renumbers and redraws).
    std::function<void()> changed;

    // The context from the session's bill-of-materials hand-over (mode, type, order,
    // products), over the given lines.
    static BomLineRequest fromSession(const data::Recordset& lines);
    // For an editor opened by name without a request: the session's context over the
    // working lines of the open tree editor (else flat editor), and in add mode the current
    // row of the open picker's list ("datComponents", "datProducts"). Changes refresh that
    // working data control.
    static BomLineRequest fromOpenWindows();
};

// Shows the line editor modally on the request; true when it saved. BomLineEditMode is "."
// after a save.
bool EditBomLine(const BomLineRequest& request, QWidget* parent = nullptr);

// The line pickers ("BOMComponentEdit", "BOMProductEdit") add to the working lines of
// whichever editor opened them: the opener creates the picker by name, hands it the request
// (lines, order, products, parent level, changed) and shows it modally; the picker sets
// the mode "A", the line type and the picked row and calls EditBomLine.
class BomLinesPicker {
public:
    virtual ~BomLinesPicker() = default;
    virtual void takeBomLines(const BomLineRequest& base) = 0;
};
inline const QString kComponentPickerWindow = QStringLiteral("BOMComponentEdit");
inline const QString kProductPickerWindow = QStringLiteral("BOMProductEdit");

class BOMComponentEditUpdate : public QDialog {
public:
    explicit BOMComponentEditUpdate(QWidget* parent = nullptr);
    void setRequest(const BomLineRequest& request);

protected:
    // Opened by name without a request: takes its context from the open windows.
    void showEvent(QShowEvent* event) override;

public:

    // The buttons' handlers; a press on a disabled button does nothing.
    void cmdSave_Click();
    void cmdCancel_Click();

private:
    void buildControls();
    void fillFromPick();
    void fillFromRow();
    bool isCatalogue() const { return request_.orderId == 0; }
    bool validate(double& quantity, int& bomSeq);
    bool refuseDuplicateProduct(QList<QVariantHash>& subRows);
    QVariantHash lineValues(double quantity, int bomSeq) const;
    void save();

    BomLineRequest request_;
    bool hasRequest_ = false;
    QVariantHash start_;  // the line as it opened
    QLineEdit* txtComponentId_;
    QLineEdit* txtDescription_;
    QLineEdit* txtQuantity_;
    QLineEdit* txtBOMSeq_;
    QLineEdit* txtPrice_;
    QCheckBox* chkNUV_;
    QCheckBox* chkInvoice_;
    QLabel* lblOverridePrice_;
    QCheckBox* chkOverridePrice_;
    QLineEdit* txtComments_;
    QPushButton* cmdSave_;
};

}  // namespace components
