#include "components/BomPickers.h"

#include "common/Session.h"
#include "components/BomTreeSet.h"
#include "components/BomWorkingSet.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataGrid.h"
#include "platform/data/Connection.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/WindowRegistry.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <tuple>

namespace components {

namespace {

BomTreeHandOver& pickerHandOver() { return Session::instance().bomTree(); }

template <typename T>
T* bomPickersNamed(T* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}

QLineEdit* filterBox(QFormLayout* form, QWidget* parent, const QString& name, const QString& label) {
    auto* box = bomPickersNamed(new QLineEdit(parent), name);
    form->addRow(label, box);
    return box;
}

void setKeyParameters(controls::DataControl* list) {
    const CustomerKey& key = Session::instance().currentCustomer();
    list->setParameter(QStringLiteral("pCustomerId"), key.paddedId());
    list->setParameter(QStringLiteral("pDivision"), key.paddedDivision());
    list->setParameter(QStringLiteral("pDepartment"), key.paddedDepartment());
}

const ui::WindowRegistration componentRegistration(
    {QStringLiteral("BOMComponentEdit"), ui::WindowKind::Dialog, [] { return new BOMComponentEdit; }});
const ui::WindowRegistration productRegistration(
    {QStringLiteral("BOMProductEdit"), ui::WindowKind::Dialog, [] { return new BOMProductEdit; }});

}  // namespace

ProductPickList addProductPickList(QWidget* parent, QBoxLayout* layout, const QString& procedure, const QStringList& more) {
    ProductPickList list;
    list.data = bomPickersNamed(new controls::DataControl(parent), QStringLiteral("datProducts"));
    list.data->setCaption(QStringLiteral("Products"));
    list.data->setProcedureSource(procedure);
    list.data->declareParameters({QStringLiteral("pCustomerId"), QStringLiteral("pDivision"), QStringLiteral("pDepartment"),
                                  QStringLiteral("pProductIdentifier"), QStringLiteral("pDescription"),
                                  QStringLiteral("pShowObsolete")});
    list.grid = bomPickersNamed(new controls::DataGrid(parent), QStringLiteral("tgProducts"));
    list.grid->setDataControl(list.data);
    list.grid->addColumn(QStringLiteral("ProductIdentifier"), QStringLiteral("ProductIdentifier"));
    list.grid->addColumn(QStringLiteral("Revision"), QStringLiteral("RevisionNumber"));
    list.grid->addColumn(QStringLiteral("Description"), QStringLiteral("Description"));
    for (const QString& field : more) list.grid->addColumn(field, field);
    layout->addWidget(list.grid, 1);
    layout->addWidget(list.data);
    return list;
}

void setProductPickParameters(controls::DataControl* list, const QString& productId, const QString& description) {
    setKeyParameters(list);
    list->setParameter(QStringLiteral("pProductIdentifier"), productId);
    list->setParameter(QStringLiteral("pDescription"), description);
}

BomLinePicker::BomLinePicker(QWidget* parent, const QString& name, const QString& caption) : QDialog(parent) {
    setObjectName(name);
    setWindowTitle(caption);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(760, 480);
    cmdAdd = bomPickersNamed(new QPushButton(QStringLiteral("Add"), this), QStringLiteral("cmdAdd"));
    cmdCancel = bomPickersNamed(new QPushButton(QStringLiteral("Close"), this), QStringLiteral("cmdCancel"));
    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
    // In a catalogue bill of materials only the top product's level takes new lines.
    const BomTreeHandOver& h = pickerHandOver();
    cmdAdd->setEnabled(h.BomOrderId != 0 || sameProduct(h.BomComponentFilter, h.BomProductId));
}

void BomLinePicker::setList(controls::DataControl* list, controls::DataGrid* grid) {
    list_ = list;
    connect(grid, &controls::DataGrid::dblClick, this, [this] {
        if (list_->rowCount() > 0 && !list_->isBusy()) cmdAdd_Click();
    });
}

void BomLinePicker::addButtons(QWidget* row) {
    auto* buttons = new QHBoxLayout(row);
    buttons->addStretch(1);
    buttons->addWidget(cmdAdd);
    buttons->addWidget(cmdCancel);
}

void BomLinePicker::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    ui::NormalCursor normal;
}

void BomLinePicker::takeBomLines(const BomLineRequest& base) {
    base_ = base;
    handed_ = true;
}

void BomLinePicker::cmdAdd_Click() {
    if (!cmdAdd->isEnabled()) return;
    if (list_->rowCount() <= 0) {
        ui::msg(QStringLiteral("Nothing to add!"));
        return;
    }
    ui::BusyCursor busy;
    BomLineRequest request = handed_ ? base_ : BomLineRequest::fromOpenWindows();
    const data::Recordset& working = request.lines;
    if (working.isOpen())
        for (int r = 0; r < working.count(); ++r)
            if (duplicates(working, r)) {
                ui::NormalCursor normal;
                ui::msg(duplicateMessage());
                return;
            }
    pickerHandOver().BomLineEditMode = request.mode = QStringLiteral("A");
    pickerHandOver().BomLineType = request.lineType = lineType();
    request.parentId = pickerHandOver().BomComponentFilter;
    request.parentRev = pickerHandOver().BomRevisionFilter;
    request.picked = bomRowValues(list_->recordset());
    cmdAdd->setEnabled(false);
    busy.release();
    EditBomLine(request, this);
    cmdAdd->setEnabled(true);
}

// --- components -----------------------------------------------------------------------

BOMComponentEdit::BOMComponentEdit(QWidget* parent)
    : BomLinePicker(parent, QStringLiteral("BOMComponentEdit"), QStringLiteral("Add Component to BOM")) {
    auto* top = new QVBoxLayout(this);
    auto* filters = new QHBoxLayout;
    auto* form = new QFormLayout;
    txtComponentId = filterBox(form, this, QStringLiteral("txtComponentId"), QStringLiteral("Component:"));
    txtDescription = filterBox(form, this, QStringLiteral("txtDescription"), QStringLiteral("Description:"));
    txtReferenceId = filterBox(form, this, QStringLiteral("txtReferenceId"), QStringLiteral("Reference:"));
    cboType = bomPickersNamed(new QComboBox(this), QStringLiteral("cboType"));
    form->addRow(QStringLiteral("Type:"), cboType);
    filters->addLayout(form, 1);
    auto* sort = new QGroupBox(QStringLiteral("Sort"), this);
    auto* sortLayout = new QVBoxLayout(sort);
    auto* sortGroup = new QButtonGroup(sort);
    int id = 0;
    for (auto [button, name, caption] : {std::tuple{&optComponentId, "optComponentId", "Component Id"},
                                         std::tuple{&optDescription, "optDescription", "Description"},
                                         std::tuple{&optType, "optType", "Component Type"},
                                         std::tuple{&optReferenceId, "optReferenceId", "Reference Id"}}) {
        *button = bomPickersNamed(new QRadioButton(QString::fromLatin1(caption), sort), QString::fromLatin1(name));
        sortGroup->addButton(*button, id++);
        sortLayout->addWidget(*button);
    }
    filters->addWidget(sort);
    auto* filterButtons = new QVBoxLayout;
    auto* cmdFilter = bomPickersNamed(new QPushButton(QStringLiteral("Filter"), this), QStringLiteral("cmdFilter"));
    auto* cmdClear = bomPickersNamed(new QPushButton(QStringLiteral("Clear"), this), QStringLiteral("cmdClear"));
    filterButtons->addWidget(cmdFilter);
    filterButtons->addWidget(cmdClear);
    filterButtons->addStretch(1);
    filters->addLayout(filterButtons);
    top->addLayout(filters);

    datComponents = bomPickersNamed(new controls::DataControl(this), QStringLiteral("datComponents"));
    datComponents->setProcedureSource(QStringLiteral("proc_SelectComponentForBOM"));
    datComponents->declareParameters({QStringLiteral("pCustomerId"), QStringLiteral("pDivision"), QStringLiteral("pDepartment"),
                                      QStringLiteral("pComponentId"), QStringLiteral("pDescription"), QStringLiteral("pCompType"),
                                      QStringLiteral("pReferenceId"), QStringLiteral("pSort")});
    auto* grid = bomPickersNamed(new controls::DataGrid(this), QStringLiteral("tgComponents"));
    grid->setDataControl(datComponents);
    grid->addColumn(QStringLiteral("Component"), QStringLiteral("ComponentId"));
    grid->addColumn(QStringLiteral("Description"), QStringLiteral("Description"));
    grid->addColumn(QStringLiteral("Reference Id"), QStringLiteral("ReferenceId"));
    grid->addColumn(QStringLiteral("Type"), QStringLiteral("CompType"));
    grid->addColumn(QStringLiteral("Seq"), QStringLiteral("DefaultBOMSeq"));
    grid->addColumn(QStringLiteral("Cost"), QStringLiteral("TolvaneTechCost"), QStringLiteral("$0.0000"));
    grid->addColumn(QStringLiteral("Price"), QStringLiteral("BaselinePrice"), QStringLiteral("$0.0000"));
    top->addWidget(grid, 1);
    top->addWidget(datComponents);
    auto* buttonRow = new QWidget(this);
    addButtons(buttonRow);
    top->addWidget(buttonRow);
    setList(datComponents, grid);

    connect(datComponents, &controls::DataControl::willOpenData, this, [this] { setParameters(); });
    connect(cmdFilter, &QPushButton::clicked, this, [this] { cmdFilter_Click(); });
    connect(cmdClear, &QPushButton::clicked, this, [this] { cmdClear_Click(); });
    loadTypes();
    datComponents->refresh();
}

// The component types: the Lineage of [Component Type] and every type the customer's
// components carry, each once; "Description" sorts at first.
void BOMComponentEdit::loadTypes() {
    cboType->addItem(QString());
    try {
        const CustomerKey& key = Session::instance().currentCustomer();
        data::Recordset types = data::MainConnection().select(
            QStringLiteral("SELECT \"Lineage\" AS \"Type\" FROM \"Component Type\" WHERE COALESCE(\"Lineage\", '') <> '' "
                           "UNION SELECT \"CompType\" FROM \"Component Definition\" WHERE ") +
                CustomerKey::where() + QStringLiteral(" AND COALESCE(\"CompType\", '') <> '' ORDER BY 1"),
            key.values(), QString(), true);
        for (types.moveFirst(); !types.eof(); types.moveNext()) cboType->addItem(types.value(0).toString().trimmed());
    } catch (const data::DbError&) {
        // No component types: the type filter offers none.
    }
    optDescription->setChecked(true);
}

void BOMComponentEdit::setParameters() {
    setKeyParameters(datComponents);
    datComponents->setParameter(QStringLiteral("pComponentId"), txtComponentId->text().trimmed());
    datComponents->setParameter(QStringLiteral("pDescription"), txtDescription->text().trimmed());
    datComponents->setParameter(QStringLiteral("pReferenceId"), txtReferenceId->text().trimmed());
    datComponents->setParameter(QStringLiteral("pCompType"), cboType->currentText().trimmed());
    int sort = 1;
    if (optComponentId->isChecked()) sort = 0;
    else if (optType->isChecked()) sort = 2;
    else if (optReferenceId->isChecked()) sort = 3;
    datComponents->setParameter(QStringLiteral("pSort"), sort);
}

void BOMComponentEdit::cmdFilter_Click() { datComponents->refresh(); }

void BOMComponentEdit::cmdClear_Click() {
    txtComponentId->clear();
    txtDescription->clear();
    txtReferenceId->clear();
    cboType->setCurrentIndex(0);
    optDescription->setChecked(true);
}

// A component may be a line once under each product.
bool BOMComponentEdit::duplicates(const data::Recordset& working, int row) const {
    return sameProduct(working.valueAt(row, working.fieldIndex(QStringLiteral("ProductIdentifier"))).toString(),
                       pickerHandOver().BomComponentFilter) &&
           sameProduct(working.valueAt(row, working.fieldIndex(QStringLiteral("ComponentId"))).toString(),
                       datComponents->value(QStringLiteral("ComponentId")).toString());
}

QString BOMComponentEdit::duplicateMessage() const { return QStringLiteral("This component is already used in this product."); }

// --- products -------------------------------------------------------------------------

BOMProductEdit::BOMProductEdit(QWidget* parent)
    : BomLinePicker(parent, QStringLiteral("BOMProductEdit"), QStringLiteral("Add Product to BOM")) {
    auto* top = new QVBoxLayout(this);
    auto* filters = new QHBoxLayout;
    auto* form = new QFormLayout;
    txtProductNumber = filterBox(form, this, QStringLiteral("txtProductNumber"), QStringLiteral("Part Number"));
    txtDescription = filterBox(form, this, QStringLiteral("txtDescription"), QStringLiteral("Description"));
    filters->addLayout(form, 1);
    auto* match = new QGroupBox(this);
    auto* matchLayout = new QVBoxLayout(match);
    optBegin = bomPickersNamed(new QRadioButton(QStringLiteral("Begins with"), match), QStringLiteral("optBegin"));
    optContains = bomPickersNamed(new QRadioButton(QStringLiteral("Contains"), match), QStringLiteral("optContains"));
    matchLayout->addWidget(optBegin);
    matchLayout->addWidget(optContains);
    optBegin->setChecked(true);
    filters->addWidget(match);
    auto* filterButtons = new QVBoxLayout;
    auto* cmdApply = bomPickersNamed(new QPushButton(QStringLiteral("Filter"), this), QStringLiteral("cmdApply"));
    auto* cmdClear = bomPickersNamed(new QPushButton(QStringLiteral("Clear"), this), QStringLiteral("cmdClear"));
    filterButtons->addWidget(cmdApply);
    filterButtons->addWidget(cmdClear);
    filterButtons->addStretch(1);
    filters->addLayout(filterButtons);
    top->addLayout(filters);

    const ProductPickList list = addProductPickList(this, top, QStringLiteral("proc_SelectInventory"),
                                                    {QStringLiteral("Price"), QStringLiteral("Obsolete")});
    datProducts = list.data;
    auto* grid = list.grid;
    auto* buttonRow = new QWidget(this);
    addButtons(buttonRow);
    top->addWidget(buttonRow);
    setList(datProducts, grid);

    connect(datProducts, &controls::DataControl::willOpenData, this, [this] { setParameters(); });
    connect(cmdApply, &QPushButton::clicked, this, [this] { cmdApply_Click(); });
    connect(cmdClear, &QPushButton::clicked, this, [this] { cmdClear_Click(); });
    datProducts->refresh();
}

void BOMProductEdit::setParameters() {
    const QString number = txtProductNumber->text().trimmed();
    setProductPickParameters(datProducts,
                             number.isEmpty() ? QString() : (optContains->isChecked() ? QStringLiteral("%") + number : number),
                             txtDescription->text().trimmed());
}

void BOMProductEdit::cmdApply_Click() { datProducts->refresh(); }

void BOMProductEdit::cmdClear_Click() {
    txtProductNumber->clear();
    txtDescription->clear();
    optBegin->setChecked(true);
}

// A product may be a line only once in the whole bill of materials.
bool BOMProductEdit::duplicates(const data::Recordset& working, int row) const {
    return sameProduct(working.valueAt(row, working.fieldIndex(QStringLiteral("ComponentId"))).toString(),
                       datProducts->value(QStringLiteral("ProductIdentifier")).toString());
}

QString BOMProductEdit::duplicateMessage() const { return QStringLiteral("This product is already used in this BOM."); }

}  // namespace components
