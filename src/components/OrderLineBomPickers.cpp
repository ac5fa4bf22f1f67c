#include "components/OrderLineBomPickers.h"

#include "components/BomTreeSet.h"
#include "orders/core/OrderWorkingSet.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataGrid.h"
#include "platform/data/Connection.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/trace/Trace.h"
#include "platform/types/CustomerKey.h"
#include "platform/types/Values.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/WindowRegistry.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace components {

namespace {

QString quoted(const QString& name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

const ui::WindowRegistration componentPicker({kOrderLineComponentPicker, ui::WindowKind::Dialog,
                                              [] { return new QvCustomerProductDetailAdd; }});
const ui::WindowRegistration productPicker({kOrderLineProductPicker, ui::WindowKind::Dialog,
                                            [] { return new QvCustomerProductDetailAddProduct; }});

}  // namespace

OrderLineBomPicker::OrderLineBomPicker(const Kind& kind, QWidget* parent) : QDialog(parent), kind_(kind) {
    setObjectName(kind.name);
    setWindowTitle(QStringLiteral("Customer Product BOM Add"));
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(760, 420);
    auto* top = new QVBoxLayout(this);
    TData1 = new controls::DataControl(this);
    TData1->setObjectName(QStringLiteral("TData1"));
    TData1->setCaption(kind.caption);
    tgMain = new controls::DataGrid(this);
    tgMain->setObjectName(QStringLiteral("tgMain"));
    tgMain->setDataControl(TData1);
    tgMain->setAllowUpdate(false);
    for (int i = 0; i < kind.columns.size(); ++i) {
        const QString& field = kind.columns.at(i);
        tgMain->addColumn(kind.captions.value(i, field), field,
                          kind.amounts.contains(field) ? QStringLiteral("$#,##0.0000") : QString());
    }
    top->addWidget(tgMain, 1);
    top->addWidget(TData1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdAdd = new QPushButton(QStringLiteral("Add"), this));
    cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    buttons->addWidget(Command1 = new QPushButton(QStringLiteral("Close"), this));
    Command1->setObjectName(QStringLiteral("Command1"));
    top->addLayout(buttons);
    connect(cmdAdd, &QPushButton::clicked, this,
            [this] { trace::guard(kind_.source, QStringLiteral("Sub cmdAdd_Click"), [this] { cmdAdd_Click(); }); });
    connect(Command1, &QPushButton::clicked, this, [this] { reject(); });
    connect(tgMain, &controls::DataGrid::dblClick, this, [this] {
        if (!TData1->isBusy()) trace::guard(kind_.source, QStringLiteral("Sub tgMain_DblClick"), [this] { cmdAdd_Click(); });
    });
}

void OrderLineBomPicker::takeRequest(const OrderLineBomRequest& request) { request_ = request; }

void OrderLineBomPicker::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!loaded_) {
        loaded_ = true;
        load();
    }
    ui::NormalCursor normal;
}

// The order's customer's rows of the listed table.
void OrderLineBomPicker::load() {
    if (!request_.bom) {
        cmdAdd->setEnabled(false);
        return;
    }
    const CustomerKey& key = request_.bom->order().customer();
    const QString sql =
        (QStringLiteral("SELECT * FROM %1 WHERE ") + CustomerKey::where() + QStringLiteral(" ORDER BY %2"))
            .arg(quoted(kind_.table), quoted(kind_.idField));
    try {
        TData1->setRecordset(
            data::MainConnection().select(sql, key.values(), QString(), true));
    } catch (const data::DbError& e) {
        ui::msg(QStringLiteral("Error Number %1\n%2").arg(e.number()).arg(e.description()));
    }
}

void OrderLineBomPicker::cmdAdd_Click() {
    if (!cmdAdd->isEnabled() || !request_.bom) return;
    ui::BusyCursor busy;
    ui::NormalCursor normal;
    const data::Recordset& list = TData1->recordset();
    if (!list.isOpen() || list.isEmpty() || list.bof() || list.eof()) {
        ui::msg(QStringLiteral("Nothing selected!"));
        return;
    }
    const QString picked = valueText(list.value(kind_.idField)).trimmed();
    const bool self = kind_.lineType == QLatin1String("P") && sameProduct(picked, request_.product);
    if (self || request_.bom->holds(request_.product, picked, kind_.lineType)) {
        ui::msg(kDuplicateLineMessage);
        return;
    }
    OrderLineBomRequest add = request_;
    add.mode = QStringLiteral("A");
    add.lineType = kind_.lineType;
    add.row.clear();
    for (int f = 0; f < list.fieldCount(); ++f) add.row.insert(list.field(f).name, list.value(f));
    cmdAdd->setEnabled(false);
    openOrderLineBomWindow(kOrderLineBomRowWindow, add, this);
    cmdAdd->setEnabled(true);
}

QvCustomerProductDetailAdd::QvCustomerProductDetailAdd(QWidget* parent)
    : OrderLineBomPicker(
          {kOrderLineComponentPicker,
           QStringLiteral("Qv200101"),
           QStringLiteral("Components"),
           QStringLiteral("Component Definition"),
           QStringLiteral("ComponentId"),
           QStringLiteral("C"),
           {QStringLiteral("ComponentId"), QStringLiteral("Description"), QStringLiteral("UnitOfMeasure"),
            QStringLiteral("SpecialInstructions"), QStringLiteral("TolvaneTechCost"), QStringLiteral("BaselinePrice")},
           {QStringLiteral("TolvaneTechCost"), QStringLiteral("BaselinePrice")},
           {QStringLiteral("Component Id"), QStringLiteral("Description"), QStringLiteral("Unit Of Measure"),
            QStringLiteral("Special Instructions"), QStringLiteral("TolvaneTech Cost"), QStringLiteral("Baseline Price")}},
          parent) {}

QvCustomerProductDetailAddProduct::QvCustomerProductDetailAddProduct(QWidget* parent)
    : OrderLineBomPicker(
          {kOrderLineProductPicker,
           QStringLiteral("Qv200103"),
           QStringLiteral("Products"),
           QStringLiteral("Customer Product Identification"),
           QStringLiteral("ProductIdentifier"),
           QStringLiteral("P"),
           {QStringLiteral("ProductIdentifier"), QStringLiteral("RevisionNumber"), QStringLiteral("Description"),
            QStringLiteral("Price"), QStringLiteral("PackageQuantity"), QStringLiteral("RolledUpCost")},
           {QStringLiteral("Price"), QStringLiteral("RolledUpCost")},
           {}},
          parent) {}

}  // namespace components
