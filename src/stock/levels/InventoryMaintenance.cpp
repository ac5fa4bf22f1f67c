#include "stock/levels/InventoryMaintenance.h"

#include "common/UserRights.h"
#include "database/OnHand.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataGrid.h"
#include "platform/trace/Trace.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/WindowManners.h"
#include "platform/ui/WindowRegistry.h"
#include "stock/levels/AnalysisWidgets.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <utility>

namespace stock::levels {
namespace {

const QString kInventorySource = QStringLiteral("InventoryMaintenance");
const QString kNoProductSelected = QStringLiteral("No Product Selected!");
const QString kNoComponentSelected = QStringLiteral("No Component Selected!");

// The customer's items with the quantity of their on-hand place; %1 the item table, %2 its
// id column, %3 its further columns, %4 the place's Type.
QString itemListSql(const QString& table, const QString& idColumn, const QString& columns, const QString& type) {
    return QStringLiteral(
               "SELECT i.\"%2\", i.\"Description\"%3, COALESCE(p.\"Qty\", 0) AS \"OnHand\" FROM \"%1\" i "
               "LEFT JOIN \"Product Locations\" p ON p.\"CustomerId\" = i.\"CustomerId\" AND p.\"Division\" = i.\"Division\" "
               "AND p.\"Department\" = i.\"Department\" AND p.\"ProductIdentifier\" = i.\"%2\" AND p.\"Type\" = '%4' "
               "AND p.\"Stockroom\" = '' AND p.\"LocInStockroom\" = '%5' WHERE %6 ORDER BY i.\"%2\"")
        .arg(table, idColumn, columns, type, database::kOnHandLocation, CustomerKey::where(QStringLiteral("i")));
}

}  // namespace

InventoryMaintenance::InventoryMaintenance(QWidget* parent) : QWidget(parent), customer_(Session::instance().currentCustomer()) {
    setObjectName(kInventoryMaintenance);
    setWindowTitle(QStringLiteral("Inventory Maintenance"));
    resize(900, 560);

    TData1 = keyedData(QStringLiteral("TData1"), QStringLiteral("Customer"),
                       QStringLiteral("SELECT \"CustomerId\", \"Division\", \"Department\", \"Name\" FROM "
                                      "\"Customer Identification\" WHERE ") + CustomerKey::where(),
                       this, customer_);
    TData1->setNavigatorVisible(false);
    TData2 = keyedData(QStringLiteral("TData2"), QStringLiteral("Products"),
                       itemListSql(QStringLiteral("Customer Product Identification"), QStringLiteral("ProductIdentifier"),
                                   QStringLiteral(", i.\"SDType\", i.\"BreakPt\", i.\"MaxOH\""), QStringLiteral("P")),
                       this, customer_);
    TData3 = keyedData(QStringLiteral("TData3"), QStringLiteral("Components"),
                       itemListSql(QStringLiteral("Component Definition"), QStringLiteral("ComponentId"),
                                   QStringLiteral(", i.\"UnitOfMeasure\", i.\"BreakPt\", i.\"MaxOH\""), QStringLiteral("C")),
                       this, customer_);

    tgProducts = gridOver(QStringLiteral("tgProducts"), TData2,
                          {{QStringLiteral("Product ID"), QStringLiteral("ProductIdentifier"), {}},
                            {QStringLiteral("Description"), QStringLiteral("Description"), {}},
                            {QStringLiteral("Type"), QStringLiteral("SDType"), {}},
                            {QStringLiteral("On Hand"), QStringLiteral("OnHand"), QStringLiteral("#,##0")},
                            {QStringLiteral("Break Point"), QStringLiteral("BreakPt"), QStringLiteral("#,##0")},
                            {QStringLiteral("Max On Hand"), QStringLiteral("MaxOH"), QStringLiteral("#,##0")}},
                          this);
    tgComponents = gridOver(QStringLiteral("tgComponents"), TData3,
                            {{QStringLiteral("Component ID"), QStringLiteral("ComponentId"), {}},
                              {QStringLiteral("Description"), QStringLiteral("Description"), {}},
                              {QStringLiteral("Unit"), QStringLiteral("UnitOfMeasure"), {}},
                              {QStringLiteral("On Hand"), QStringLiteral("OnHand"), QStringLiteral("#,##0")},
                              {QStringLiteral("Break Point"), QStringLiteral("BreakPt"), QStringLiteral("#,##0")},
                              {QStringLiteral("Max On Hand"), QStringLiteral("MaxOH"), QStringLiteral("#,##0")}},
                            this);

    cmdAdjust = namedButton(QStringLiteral("cmdAdjust"), QStringLiteral("&Adjust"), this);
    // Receive underlines its "e": Alt+R stays the main window's Reports menu.
    cmdReceive = namedButton(QStringLiteral("cmdReceive"), QStringLiteral("R&eceive"), this);
    cmdTransfer = namedButton(QStringLiteral("cmdTransfer"), QStringLiteral("&Transfer"), this);
    cmdValuations = namedButton(QStringLiteral("cmdValuations"), QStringLiteral("&Valuations"), this);
    cmdAnalysis = namedButton(QStringLiteral("cmdAnalysis"), QStringLiteral("A&nalysis"), this);
    cmdComponentAnalysis = namedButton(QStringLiteral("cmdComponentAnalysis"), QStringLiteral("Co&mponent Analysis"), this);
    cmdClose = namedButton(QStringLiteral("cmdClose"), QStringLiteral("&Close"), this);
    // Valuations is shown only to those who may use it.
    cmdValuations->setVisible(UserHasRight(QStringLiteral("ProductValuationMaint")));

    auto* layout = new QGridLayout(this);
    auto* productsLabel = new QLabel(QStringLiteral("Products"), this);
    layout->addWidget(productsLabel, 0, 0);
    layout->addWidget(tgProducts, 1, 0);
    layout->addWidget(TData2, 2, 0);
    auto* productButtons = new QHBoxLayout;
    for (QPushButton* b : {cmdAdjust, cmdReceive, cmdTransfer, cmdValuations, cmdAnalysis}) productButtons->addWidget(b);
    productButtons->addStretch();
    layout->addLayout(productButtons, 3, 0);
    layout->addWidget(new QLabel(QStringLiteral("Components"), this), 4, 0);
    layout->addWidget(tgComponents, 5, 0);
    layout->addWidget(TData3, 6, 0);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(cmdComponentAnalysis);
    bottom->addStretch();
    bottom->addWidget(cmdClose);
    layout->addLayout(bottom, 7, 0);
    layout->addWidget(TData1, 8, 0);
    TData1->hide();
    layout->setRowStretch(1, 3);
    layout->setRowStretch(5, 2);

    connect(cmdAdjust, &QPushButton::clicked, this, [this] {
        openStockWindow(QStringLiteral("ProdAdjustments"), cmdAdjust, QStringLiteral("Inventory"), QStringLiteral("ADJ"));
    });
    connect(cmdReceive, &QPushButton::clicked, this, [this] {
        openStockWindow(QStringLiteral("ProdReceipts"), cmdReceive, QStringLiteral("Inventory"), QStringLiteral("REC"));
    });
    connect(cmdTransfer, &QPushButton::clicked, this, [this] {
        openStockWindow(QStringLiteral("ProdTransfer"), cmdTransfer, QStringLiteral("Inventory"), QString());
    });
    connect(cmdValuations, &QPushButton::clicked, this, [this] {
        openStockWindow(QStringLiteral("ProductValuationMaint"), cmdValuations, QStringLiteral("ProductValuationMaint"),
                        QString());
    });
    connect(cmdAnalysis, &QPushButton::clicked, this, [this] {
        trace::guard(kInventorySource, QStringLiteral("Sub cmdAnalysis_Click"), [this] { openProductAnalysis(); });
    });
    connect(cmdComponentAnalysis, &QPushButton::clicked, this, [this] {
        trace::guard(kInventorySource, QStringLiteral("Sub cmdComponentAnalysis_Click"), [this] { openComponentAnalysis(); });
    });
    connect(cmdClose, &QPushButton::clicked, this, [this] {
        if (auto* frame = parentWidget(); frame && frame->inherits("QMdiSubWindow")) frame->close();
        else close();
    });

    for (controls::DataControl* dc : {TData1, TData2, TData3}) dc->refresh();
}

void InventoryMaintenance::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The window opens in its product list, so that Tab walks this window.
    if (!std::exchange(focusGiven_, true)) ui::focusOnOpen(this, tgProducts);
}

void InventoryMaintenance::requeryCustomerRows() {
    customer_ = Session::instance().currentCustomer();
    for (controls::DataControl* dc : {TData1, TData2, TData3}) dc->refresh();
}

void InventoryMaintenance::openStockWindow(const QString& window, QPushButton* button, const QString& right,
                                           const QString& kind) {
    trace::guard(kInventorySource, QStringLiteral("Sub %1_Click").arg(button->objectName()), [&] {
        if (!hasStockRight(right)) return;
        if (!hasCurrentRow(TData2, kNoProductSelected)) return;
        StockHandOver& h = Session::instance().stock();
        h.StockProductId = TData2->value(QStringLiteral("ProductIdentifier")).toString();
        if (!kind.isEmpty()) h.StockMovementKind = kind;
        button->setEnabled(false);
        struct Enable {
            QPushButton* b;
            ~Enable() { b->setEnabled(true); }
        } enableAgain{button};
        ui::WindowRegistry::openAvailable(window, ui::OpenPattern::M);
    });
}

void InventoryMaintenance::openProductAnalysis() {
    if (!hasCurrentRow(TData2, kNoProductSelected)) return;
    StockHandOver& h = Session::instance().stock();
    h.CurrentProductId = TData2->value(QStringLiteral("ProductIdentifier")).toString();
    h.ProductListData = TData2;
    ui::WindowRegistry::openAvailable(QStringLiteral("ProductInventory"), ui::OpenPattern::M);
    requeryOn(TData2, QStringLiteral("ProductIdentifier"), h.CurrentProductId);
}

void InventoryMaintenance::openComponentAnalysis() {
    if (!hasCurrentRow(TData3, kNoComponentSelected)) return;
    const QString component = TData3->value(QStringLiteral("ComponentId")).toString();
    Session::instance().stock().CurrentComponentId = component;
    ui::WindowRegistry::openAvailable(QStringLiteral("ComponentInventory"), ui::OpenPattern::M);
    requeryOn(TData3, QStringLiteral("ComponentId"), component);
}

namespace {
const ui::WindowRegistration inventoryRegistration({kInventoryMaintenance, ui::WindowKind::Child,
                                                    [] { return new InventoryMaintenance; }, QString()});
}  // namespace

}  // namespace stock::levels
