#include "components/BomCopyPicker.h"

#include "common/Session.h"
#include "components/BomPickers.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataGrid.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/WindowRegistry.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace components {

namespace {

template <typename T>
T* named(T* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}

const ui::WindowRegistration bomCopyPickerRegistration(
    {QStringLiteral("CustBOMTreeCopyBOM"), ui::WindowKind::Dialog, [] { return new CustBOMTreeCopyBOM; }});

}  // namespace

CustBOMTreeCopyBOM::CustBOMTreeCopyBOM(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("CustBOMTreeCopyBOM"));
    setWindowTitle(QStringLiteral("Copy BOM"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(640, 420);
    auto* top = new QVBoxLayout(this);
    auto* filters = new QHBoxLayout;
    auto* form = new QFormLayout;
    txtProductNumber = named(new QLineEdit(this), QStringLiteral("txtProductNumber"));
    txtDescription = named(new QLineEdit(this), QStringLiteral("txtDescription"));
    form->addRow(QStringLiteral("Part Number"), txtProductNumber);
    form->addRow(QStringLiteral("Description"), txtDescription);
    filters->addLayout(form, 1);
    chkShowObsolete = named(new QCheckBox(QStringLiteral("Show Obsolete"), this), QStringLiteral("chkShowObsolete"));
    filters->addWidget(chkShowObsolete);
    auto* cmdFilter = named(new QPushButton(QStringLiteral("Filter"), this), QStringLiteral("cmdFilter"));
    filters->addWidget(cmdFilter);
    top->addLayout(filters);

    const ProductPickList list = addProductPickList(this, top, QStringLiteral("proc_SelectProductsWithBOMs"));
    datProducts = list.data;
    auto* grid = list.grid;
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cmdSelect = named(new QPushButton(QStringLiteral("Select"), this), QStringLiteral("cmdSelect"));
    auto* cmdCancel = named(new QPushButton(QStringLiteral("Cancel"), this), QStringLiteral("cmdCancel"));
    buttons->addWidget(cmdSelect);
    buttons->addWidget(cmdCancel);
    top->addLayout(buttons);

    connect(datProducts, &controls::DataControl::willOpenData, this, [this] { setParameters(); });
    connect(cmdFilter, &QPushButton::clicked, this, [this] { cmdFilter_Click(); });
    connect(cmdSelect, &QPushButton::clicked, this, [this] { cmdSelect_Click(); });
    connect(grid, &controls::DataGrid::dblClick, this, [this] { cmdSelect_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
    datProducts->refresh();
}

void CustBOMTreeCopyBOM::setParameters() {
    setProductPickParameters(datProducts, txtProductNumber->text().trimmed(), txtDescription->text().trimmed());
    datProducts->setParameter(QStringLiteral("pShowObsolete"), chkShowObsolete->isChecked() ? 1 : 0);
}

void CustBOMTreeCopyBOM::cmdFilter_Click() { datProducts->refresh(); }

void CustBOMTreeCopyBOM::cmdSelect_Click() {
    if (datProducts->rowCount() <= 0 || datProducts->position() < 0) {
        ui::msg(QStringLiteral("Nothing selected!"));
        return;
    }
    const QString chosen = datProducts->value(QStringLiteral("ProductIdentifier")).toString().trimmed();
    if (!chosen.isEmpty()) Session::instance().productLookup().LookupProductId = chosen;
    accept();
}

}  // namespace components
