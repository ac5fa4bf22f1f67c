#include "stock/levels/ProductInventory.h"

#include "common/AfterSave.h"
#include "common/Session.h"
#include "database/OnHand.h"
#include "database/StockQueries.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/FieldText.h"
#include "platform/data/Connections.h"
#include "platform/trace/Trace.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/WindowRegistry.h"
#include "stock/levels/AnalysisWidgets.h"
#include "stock/levels/InventoryHandOver.h"
#include "stock/levels/LocationCount.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace stock::levels {
namespace {

const QString kProductSource = QStringLiteral("ProductInventory");
const QStringList kProductParameter{QStringLiteral("pPRODUCTID")};
const QString kProductKey = CustomerKey::where();

}  // namespace

ProductInventory::ProductInventory(QWidget* parent) : QDialog(parent), customer_(Session::instance().currentCustomer()) {
    setObjectName(kProductInventory);
    setWindowTitle(QStringLiteral("Product Inventory"));
    resize(860, 600);

    TDCProducts = keyedData(QStringLiteral("TDCProducts"), QStringLiteral("Product"),
                            QStringLiteral("SELECT * FROM \"Customer Product Identification\" WHERE ") + kProductKey +
                                QStringLiteral(" AND \"ProductIdentifier\" = ?"),
                            this, customer_, kProductParameter);
    TDCLocations = keyedData(QStringLiteral("TDCLocations"), QStringLiteral("Locations"),
                             QStringLiteral("SELECT \"Stockroom\", \"LocInStockroom\", \"Qty\" FROM \"Product Locations\" WHERE ") +
                                 kProductKey +
                                 QStringLiteral(" AND \"ProductIdentifier\" = ? AND \"Type\" = 'P' "
                                                "ORDER BY CASE WHEN \"Stockroom\" = '' THEN 0 ELSE 1 END, \"Stockroom\", "
                                                "\"LocInStockroom\""),
                             this, customer_, kProductParameter);
    TDCAdjustments = keyedData(QStringLiteral("TDCAdjustments"), QStringLiteral("Adjustments"), ledgerSql(QStringLiteral("P")), this,
                               customer_, kProductParameter);
    TDCReserved = keyedData(QStringLiteral("TDCReserved"), QStringLiteral("Reserved Orders"),
                            QStringLiteral("SELECT \"OrderId\", \"SeqNo\", \"Status\", \"Qty\" FROM \"Order Detail\" WHERE ") +
                                kProductKey +
                                QStringLiteral(" AND \"PubId\" = ? AND \"Status\" IN ('STK', 'HOLD') ORDER BY \"OrderId\", \"SeqNo\""),
                            this, customer_, kProductParameter);
    TDCReprints = keyedData(QStringLiteral("TDCReprints"), QStringLiteral("Reprints"),
                            QStringLiteral("SELECT \"AutoId\", \"Qty\", \"Dollars\", \"Released\", \"RelDate\", \"UserId\", "
                                           "\"Received\", \"OnOrder\" FROM \"ReOrders\" WHERE ") +
                                kProductKey + QStringLiteral(" AND \"PubId\" = ? ORDER BY \"AutoId\" DESC"),
                            this, customer_, kProductParameter);
    TDCSuppliers = supplierTerms(QStringLiteral("P"), kProductParameter.first(), this);

    txtPubId = shownValue(QStringLiteral("txtPubId"), this);
    txtDescription = shownValue(QStringLiteral("txtDescription"), this);
    txtOnHand = shownValue(QStringLiteral("txtOnHand"), this);
    txtReserved = shownValue(QStringLiteral("txtReserved"), this);
    txtOnOrder = shownValue(QStringLiteral("txtOnOrder"), this);
    txtOnBack = shownValue(QStringLiteral("txtOnBack"), this);
    txtBreakPt = shownValue(QStringLiteral("txtBreakPt"), this);
    txtMaxOH = shownValue(QStringLiteral("txtMaxOH"), this);

    cmdCount = namedButton(QStringLiteral("cmdCount"), QStringLiteral("&Count..."), this);
    cmdAddAdjustment = namedButton(QStringLiteral("cmdAddAdjustment"), QStringLiteral("&Add..."), this);
    cmdEditAdjustment = namedButton(QStringLiteral("cmdEditAdjustment"), QStringLiteral("&Edit..."), this);
    cmdAddSupplier = namedButton(QStringLiteral("cmdAddSupplier"), QStringLiteral("Add &Supplier..."), this);
    cmdEditSupplier = namedButton(QStringLiteral("cmdEditSupplier"), QStringLiteral("Edit S&upplier..."), this);
    cmdClose = namedButton(QStringLiteral("cmdClose"), QStringLiteral("Close"), this);

    auto* header = new QGridLayout;
    auto addPair = [header](int row, int column, const QString& label, QLineEdit* box) {
        header->addWidget(new QLabel(label), row, column * 2, Qt::AlignRight);
        header->addWidget(box, row, column * 2 + 1);
    };
    addPair(0, 0, QStringLiteral("Product ID:"), txtPubId);
    header->addWidget(new QLabel(QStringLiteral("Description:")), 0, 2, Qt::AlignRight);
    header->addWidget(txtDescription, 0, 3, 1, 5);
    addPair(1, 0, QStringLiteral("On Hand:"), txtOnHand);
    addPair(1, 1, QStringLiteral("Reserved:"), txtReserved);
    addPair(1, 2, QStringLiteral("On Order:"), txtOnOrder);
    addPair(1, 3, QStringLiteral("On Back:"), txtOnBack);
    addPair(2, 0, QStringLiteral("Break Point:"), txtBreakPt);
    addPair(2, 1, QStringLiteral("Max On Hand:"), txtMaxOH);

    tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("tabs"));
    tabs->addTab(tabPage(gridOver(QStringLiteral("tgLocations"), TDCLocations,
                               {{QStringLiteral("Stockroom"), QStringLiteral("Stockroom"), {}},
                                {QStringLiteral("Location"), QStringLiteral("LocInStockroom"), {}},
                                {QStringLiteral("Qty"), QStringLiteral("Qty"), QStringLiteral("#,##0")}},
                               this),
                      {cmdCount}, TDCLocations),
                 QStringLiteral("Locations"));
    tabs->addTab(tabPage(gridOver(QStringLiteral("tgAdjustments"), TDCAdjustments,
                               {{QStringLiteral("Date"), QStringLiteral("AdjDate"), QStringLiteral("MM/DD/YYYY")},
                                {QStringLiteral("Time"), QStringLiteral("AdjTime"), {}},
                                {QStringLiteral("User"), QStringLiteral("UserId"), {}},
                                {QStringLiteral("Qty"), QStringLiteral("Qty"), QStringLiteral("#,##0")},
                                {QStringLiteral("Old Qty"), QStringLiteral("oldQty"), QStringLiteral("#,##0")},
                                {QStringLiteral("Code"), QStringLiteral("ReasonCode"), {}},
                                {QStringLiteral("Reason"), QStringLiteral("Reason"), {}},
                                {QStringLiteral("Comment"), QStringLiteral("Comment"), {}},
                                {QStringLiteral("Stockroom"), QStringLiteral("Stockroom"), {}},
                                {QStringLiteral("Location"), QStringLiteral("LocInStockroom"), {}}},
                               this),
                      {cmdAddAdjustment, cmdEditAdjustment}, TDCAdjustments),
                 QStringLiteral("Adjustments"));
    tabs->addTab(tabPage(gridOver(QStringLiteral("tgReserved"), TDCReserved,
                               {{QStringLiteral("Order"), QStringLiteral("OrderId"), {}},
                                {QStringLiteral("Line"), QStringLiteral("SeqNo"), {}},
                                {QStringLiteral("Status"), QStringLiteral("Status"), {}},
                                {QStringLiteral("Qty"), QStringLiteral("Qty"), QStringLiteral("#,##0")}},
                               this),
                      {}, TDCReserved),
                 QStringLiteral("Reserved Orders"));
    tabs->addTab(tabPage(gridOver(QStringLiteral("tgReprints"), TDCReprints,
                               {{QStringLiteral("Qty"), QStringLiteral("Qty"), QStringLiteral("#,##0")},
                                {QStringLiteral("Dollars"), QStringLiteral("Dollars"), QStringLiteral("$#,##0.00")},
                                {QStringLiteral("Released"), QStringLiteral("Released"), {}},
                                {QStringLiteral("Release Date"), QStringLiteral("RelDate"), QStringLiteral("MM/DD/YYYY")},
                                {QStringLiteral("User"), QStringLiteral("UserId"), {}},
                                {QStringLiteral("Received"), QStringLiteral("Received"), {}},
                                {QStringLiteral("On Order"), QStringLiteral("OnOrder"), QStringLiteral("#,##0")}},
                               this),
                      {}, TDCReprints),
                 QStringLiteral("Reprints"));
    tabs->addTab(tabPage(gridOver(QStringLiteral("tgSuppliers"), TDCSuppliers, supplierColumns(), this),
                      {cmdAddSupplier, cmdEditSupplier}, TDCSuppliers),
                 QStringLiteral("Suppliers"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(tabs, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(TDCProducts);
    TDCProducts->setNavigatorVisible(false);
    bottom->addStretch();
    bottom->addWidget(cmdClose);
    layout->addLayout(bottom);

    connect(TDCProducts, &controls::DataControl::openDataComplete, this, [this] { showQuantities(); });
    connect(cmdCount, &QPushButton::clicked, this, [this] {
        trace::guard(kProductSource, QStringLiteral("Sub cmdCount_Click"), [this] { cmdCount_Click(); });
    });
    connect(cmdAddAdjustment, &QPushButton::clicked, this, [this] { openAdjustmentEditor(QStringLiteral("A")); });
    connect(cmdEditAdjustment, &QPushButton::clicked, this, [this] { openAdjustmentEditor(QStringLiteral("E")); });
    connect(cmdAddSupplier, &QPushButton::clicked, this, [this] { openSupplierEditor(QStringLiteral("A")); });
    connect(cmdEditSupplier, &QPushButton::clicked, this, [this] { openSupplierEditor(QStringLiteral("E")); });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);

    trace::guard(kProductSource, QStringLiteral("Sub Form_Load"), [this] {
        const QString id = product();
        for (controls::DataControl* dc : {TDCProducts, TDCLocations, TDCAdjustments, TDCReserved, TDCReprints, TDCSuppliers}) {
            dc->setParameter(QStringLiteral("pPRODUCTID"), id);
            dc->refresh();
        }
    });
}

QString ProductInventory::product() const { return Session::instance().stock().CurrentProductId.trimmed(); }

void ProductInventory::showQuantities() {
    trace::guard(kProductSource, QStringLiteral("Sub TDCProducts_OpenDataComplete"), [this] {
        auto text = [this](const char* field) { return TDCProducts->value(QString::fromLatin1(field)).toString().trimmed(); };
        txtPubId->setText(product());
        const bool found = TDCProducts->rowCount() > 0;
        txtDescription->setText(found ? text("Description") : QString());
        txtBreakPt->setText(found ? text("BreakPt") : QString());
        txtMaxOH->setText(found ? text("MaxOH") : QString());
        readForRows(TDCProducts, [this] {
            data::Recordset q = database::inventoryQuantities(data::MainConnection(), customer_, product());
            q.moveFirst();
            auto whole = [&q](const char* field) {
                return QString::number(q.isEmpty() ? 0 : q.value(QString::fromLatin1(field)).toLongLong());
            };
            txtOnHand->setText(whole("QtyOnHand"));
            txtOnOrder->setText(whole("QtyOnOrder"));
            txtOnBack->setText(whole("QtyOnBack"));
            txtReserved->setText(
                QString::number(data::MainConnection()
                                    .scalar(QStringLiteral("SELECT COALESCE(SUM(\"Qty\"), 0) FROM \"Order Detail\" WHERE ") + kProductKey +
                                                QStringLiteral(" AND \"PubId\" = ? AND \"Status\" IN ('STK', 'HOLD')"),
                                            customer_.values() << product())
                                    .toLongLong()));
        });
    });
}

void ProductInventory::cmdCount_Click() {
    if (!hasCurrentRow(TDCLocations, QStringLiteral("No Location Selected!"))) return;
    LocationCount count;
    count.key = customer_;
    count.userId = Session::instance().currentUserId();
    count.productId = product();
    count.stockroom = TDCLocations->value(QStringLiteral("Stockroom")).toString();
    count.location = TDCLocations->value(QStringLiteral("LocInStockroom")).toString();
    count.previous = TDCLocations->value(QStringLiteral("Qty")).toLongLong();
    const std::optional<QString> typed = ui::Prompter::instance().input(
        QStringLiteral("Counted quantity at %1 %2:").arg(count.stockroom.trimmed(), count.location.trimmed()).trimmed(),
        QStringLiteral("Physical Count"), QString::number(count.previous));
    if (!typed) return;
    // The count as the number reader takes it ("1,500" is 1500); a refused or blank text is no count.
    const controls::TypedNumber number = controls::readTypedNumber(*typed, data::ColType::Int32);
    if (number.refused() || number.value.isNull()) {
        ui::msg(kCountNotWhole);
        return;
    }
    count.counted = int(number.value.toLongLong());
    ui::BusyCursor busy;
    const std::optional<QString> refused = saveLocationCount(count);
    if (refused) {
        ui::NormalCursor normal;
        ui::msg(*refused, ui::MessageIcon::Warning);
    }
    // The lists show the place as stored; once the count is saved, a failure here says so.
    const auto reread = [&] {
        RefreshRows(*TDCLocations);
        TDCLocations->find(
            [&](const data::Recordset& r) {
                return r.value(QStringLiteral("Stockroom")).toString().trimmed() == count.stockroom.trimmed() &&
                       r.value(QStringLiteral("LocInStockroom")).toString().trimmed() == count.location.trimmed();
            },
            true);
        RefreshRows(*TDCAdjustments);
        RefreshRows(*TDCProducts);
    };
    if (refused) reread();
    else AfterSave(QStringLiteral("The count was saved, but the locations and adjustments could not be read again."), reread);
}

void ProductInventory::openAdjustmentEditor(const QString& mode) {
    trace::guard(kProductSource, QStringLiteral("Sub cmd%1Adjustment_Click").arg(mode == QLatin1String("A") ? "Add" : "Edit"), [&] {
        if (!hasStockRight(QStringLiteral("Inventory"))) return;
        if (mode == QLatin1String("E") && !hasCurrentRow(TDCAdjustments, QStringLiteral("Nothing to Change!"))) return;
        inventoryHandOver().AdjustmentEditMode = mode;
        ui::WindowRegistry::openAvailable(QStringLiteral("AdjustmentsUpdate"), ui::OpenPattern::M);
    });
}

void ProductInventory::openSupplierEditor(const QString& mode) {
    trace::guard(kProductSource, QStringLiteral("Sub cmd%1Supplier_Click").arg(mode == QLatin1String("A") ? "Add" : "Edit"), [&] {
        if (mode == QLatin1String("E") && !hasCurrentRow(TDCSuppliers, QStringLiteral("Nothing to Change!"))) return;
        Session::instance().codeLists().editMode(QStringLiteral("FinishedGoodsEditMode")) = mode;
        // The editor reads the supplier list again after its save, and tells a failure of that
        // as after a save; a cancel changes nothing.
        ui::WindowRegistry::openAvailable(QStringLiteral("FinishedGoodsUpdate"), ui::OpenPattern::M);
    });
}

namespace {
const ui::WindowRegistration productInventoryRegistration({kProductInventory, ui::WindowKind::Dialog,
                                                           [] { return new ProductInventory; }, QString()});
}  // namespace

}  // namespace stock::levels
