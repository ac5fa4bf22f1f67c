#include "stock/levels/ComponentInventory.h"

#include "common/AfterSave.h"
#include "common/Session.h"
#include "database/OnHand.h"
#include "platform/controls/DataControl.h"
#include "platform/data/Connections.h"
#include "platform/trace/Trace.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/WindowRegistry.h"
#include "stock/levels/AnalysisWidgets.h"
#include "stock/levels/ComponentReceipt.h"
#include "stock/levels/InventoryHandOver.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace stock::levels {
namespace {

const QString kComponentSource = QStringLiteral("ComponentInventory");
const QStringList kComponentParameter{QStringLiteral("pCOMPONENTID")};

}  // namespace

ComponentInventory::ComponentInventory(QWidget* parent) : QDialog(parent), customer_(Session::instance().currentCustomer()) {
    setObjectName(kComponentInventory);
    setWindowTitle(QStringLiteral("Component Inventory"));
    resize(820, 560);

    TDCComponents = keyedData(QStringLiteral("TDCComponents"), QStringLiteral("Component"),
                              QStringLiteral("SELECT * FROM \"Component Definition\" WHERE ") + CustomerKey::where() +
                                  QStringLiteral(" AND \"ComponentId\" = ?"),
                              this, customer_, kComponentParameter);
    TDCAdjustments = new controls::DataControl(this);
    TDCAdjustments->setObjectName(QStringLiteral("TDCAdjustments"));
    TDCAdjustments->setCaption(QStringLiteral("Valuation History"));
    TDCAdjustments->setProcedureSource(QStringLiteral("proc_SelectValuationHistoryByComponentID"));
    TDCAdjustments->declareParameters(keyParameters() + kComponentParameter);
    connect(TDCAdjustments, &controls::DataControl::willOpenData, this, [this] {
        TDCAdjustments->setParameter(QStringLiteral("pCUSTOMERID"), customer_.paddedId());
        TDCAdjustments->setParameter(QStringLiteral("pDIVISION"), customer_.paddedDivision());
        TDCAdjustments->setParameter(QStringLiteral("pDEPARTMENT"), customer_.paddedDepartment());
    });
    TDCLedger = keyedData(QStringLiteral("TDCLedger"), QStringLiteral("Adjustments"), ledgerSql(QStringLiteral("C")), this,
                          customer_, kComponentParameter);
    TDCSuppliers = supplierTerms(QStringLiteral("C"), kComponentParameter.first(), this);

    txtComponentId = shownValue(QStringLiteral("txtComponentId"), this);
    txtDescription = shownValue(QStringLiteral("txtDescription"), this);
    txtOnHand = shownValue(QStringLiteral("txtOnHand"), this);
    txtBreakPt = shownValue(QStringLiteral("txtBreakPt"), this);
    txtMaxOH = shownValue(QStringLiteral("txtMaxOH"), this);
    cmdReceive = namedButton(QStringLiteral("cmdReceive"), QStringLiteral("&Receive..."), this);
    cmdAddAdjustment = namedButton(QStringLiteral("cmdAddAdjustment"), QStringLiteral("&Add..."), this);
    cmdEditAdjustment = namedButton(QStringLiteral("cmdEditAdjustment"), QStringLiteral("&Edit..."), this);
    cmdAddSupplier = namedButton(QStringLiteral("cmdAddSupplier"), QStringLiteral("Add &Supplier..."), this);
    cmdEditSupplier = namedButton(QStringLiteral("cmdEditSupplier"), QStringLiteral("Edit S&upplier..."), this);
    cmdVendors = namedButton(QStringLiteral("cmdVendors"), QStringLiteral("&Vendors..."), this);
    cmdClose = namedButton(QStringLiteral("cmdClose"), QStringLiteral("Close"), this);

    auto* header = new QGridLayout;
    header->addWidget(new QLabel(QStringLiteral("Component ID:")), 0, 0, Qt::AlignRight);
    header->addWidget(txtComponentId, 0, 1);
    header->addWidget(new QLabel(QStringLiteral("Description:")), 0, 2, Qt::AlignRight);
    header->addWidget(txtDescription, 0, 3, 1, 3);
    header->addWidget(new QLabel(QStringLiteral("On Hand:")), 1, 0, Qt::AlignRight);
    header->addWidget(txtOnHand, 1, 1);
    header->addWidget(new QLabel(QStringLiteral("Break Point:")), 1, 2, Qt::AlignRight);
    header->addWidget(txtBreakPt, 1, 3);
    header->addWidget(new QLabel(QStringLiteral("Max On Hand:")), 1, 4, Qt::AlignRight);
    header->addWidget(txtMaxOH, 1, 5);

    tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("tabs"));
    tabs->addTab(tabPage(gridOver(QStringLiteral("tgAdjustments"), TDCAdjustments,
                                        {{QStringLiteral("Date"), QStringLiteral("AdjDate"), QStringLiteral("MM/DD/YYYY")},
                                         {QStringLiteral("User"), QStringLiteral("UserID"), {}},
                                         {QStringLiteral("Qty"), QStringLiteral("Qty"), QStringLiteral("#,##0")},
                                         {QStringLiteral("Reason"), QStringLiteral("ReasonCode"), {}},
                                         {QStringLiteral("Comment"), QStringLiteral("Comment"), {}}},
                                        this),
                               {cmdReceive}, TDCAdjustments),
                 QStringLiteral("Valuation History"));
    tabs->addTab(tabPage(gridOver(QStringLiteral("tgLedger"), TDCLedger,
                                        {{QStringLiteral("Date"), QStringLiteral("AdjDate"), QStringLiteral("MM/DD/YYYY")},
                                         {QStringLiteral("Time"), QStringLiteral("AdjTime"), {}},
                                         {QStringLiteral("User"), QStringLiteral("UserId"), {}},
                                         {QStringLiteral("Qty"), QStringLiteral("Qty"), QStringLiteral("#,##0")},
                                         {QStringLiteral("Code"), QStringLiteral("ReasonCode"), {}},
                                         {QStringLiteral("Comment"), QStringLiteral("Comment"), {}},
                                         {QStringLiteral("Stockroom"), QStringLiteral("Stockroom"), {}},
                                         {QStringLiteral("Location"), QStringLiteral("LocInStockroom"), {}}},
                                        this),
                               {cmdAddAdjustment, cmdEditAdjustment}, TDCLedger),
                 QStringLiteral("Adjustments"));
    tabs->addTab(tabPage(gridOver(QStringLiteral("tgSuppliers"), TDCSuppliers, supplierColumns(), this),
                               {cmdAddSupplier, cmdEditSupplier, cmdVendors}, TDCSuppliers),
                 QStringLiteral("Suppliers"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(tabs, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(TDCComponents);
    TDCComponents->setNavigatorVisible(false);
    bottom->addStretch();
    bottom->addWidget(cmdClose);
    layout->addLayout(bottom);

    connect(TDCComponents, &controls::DataControl::openDataComplete, this, [this] { showQuantities(); });
    connect(cmdReceive, &QPushButton::clicked, this, [this] { openEditor(kComponentReceipt, QString(), nullptr, QStringLiteral("Inventory")); });
    connect(cmdAddAdjustment, &QPushButton::clicked, this,
            [this] { openEditor(QStringLiteral("AdjustmentsUpdate"), QStringLiteral("CA"), nullptr, QStringLiteral("Inventory")); });
    connect(cmdEditAdjustment, &QPushButton::clicked, this,
            [this] { openEditor(QStringLiteral("AdjustmentsUpdate"), QStringLiteral("CE"), TDCLedger, QStringLiteral("Inventory")); });
    connect(cmdAddSupplier, &QPushButton::clicked, this,
            [this] { openEditor(QStringLiteral("FinishedGoodsUpdate"), QStringLiteral("CA"), nullptr, QString()); });
    connect(cmdEditSupplier, &QPushButton::clicked, this,
            [this] { openEditor(QStringLiteral("FinishedGoodsUpdate"), QStringLiteral("CE"), TDCSuppliers, QString()); });
    connect(cmdVendors, &QPushButton::clicked, this,
            [this] { openEditor(QStringLiteral("ComponentVendors"), QString(), nullptr, QString()); });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);

    trace::guard(kComponentSource, QStringLiteral("Sub Form_Load"), [this] { refreshAll(); });
}

QString ComponentInventory::component() const { return Session::instance().stock().CurrentComponentId.trimmed(); }

void ComponentInventory::refreshAll(bool afterSave) {
    const QString id = component();
    for (controls::DataControl* dc : {TDCComponents, TDCAdjustments, TDCLedger, TDCSuppliers}) {
        dc->setParameter(QStringLiteral("pCOMPONENTID"), id);
        if (afterSave) RefreshRows(*dc);
        else dc->refresh();
    }
}

void ComponentInventory::showQuantities() {
    trace::guard(kComponentSource, QStringLiteral("Sub TDCComponents_OpenDataComplete"), [this] {
        const bool found = TDCComponents->rowCount() > 0;
        auto text = [&](const char* field) { return found ? TDCComponents->value(QString::fromLatin1(field)).toString().trimmed() : QString(); };
        txtComponentId->setText(component());
        txtDescription->setText(text("Description"));
        txtBreakPt->setText(text("BreakPt"));
        txtMaxOH->setText(text("MaxOH"));
        readForRows(TDCComponents, [this] {
            txtOnHand->setText(QString::number(
                database::onHandQty(data::MainConnection(), customer_, component(), QStringLiteral("C")).value_or(0)));
        });
    });
}

void ComponentInventory::openEditor(const QString& window, const QString& mode, controls::DataControl* rows,
                                    const QString& right) {
    trace::guard(kComponentSource, QStringLiteral("Sub Open_%1").arg(window), [&] {
        if (!right.isEmpty() && !hasStockRight(right)) return;
        if (TDCComponents->rowCount() <= 0) {
            ui::msg(QStringLiteral("No Component Selected!"));
            return;
        }
        if (rows && !hasCurrentRow(rows, QStringLiteral("Nothing to Change!"))) return;
        const bool adjustment = window == QLatin1String("AdjustmentsUpdate");
        if (adjustment) {
            inventoryHandOver().AdjustmentEditMode = mode;
            inventoryHandOver().AdjustmentEditCancelled = true;  // until the editor saves
        } else if (!mode.isEmpty()) {
            Session::instance().codeLists().editMode(QStringLiteral("FinishedGoodsEditMode")) = mode;
        }
        ui::WindowRegistry::openAvailable(window, ui::OpenPattern::M);
        if (adjustment && !inventoryHandOver().AdjustmentEditCancelled)
            AfterSave(QStringLiteral("The adjustment was saved, but the stock lists could not be read again."), [this] { refreshAll(true); });
        else
            refreshAll();
    });
}

namespace {
const ui::WindowRegistration componentInventoryRegistration({kComponentInventory, ui::WindowKind::Dialog,
                                                             [] { return new ComponentInventory; }, QString()});
}  // namespace

}  // namespace stock::levels
