#include "stock/movements/ProdTransfer.h"
#include "stock/movements/MovementWidgets.h"

#include "common/Session.h"
#include "database/OnHand.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataList.h"
#include "platform/controls/WindowHelpers.h"
#include "platform/data/Connections.h"
#include "platform/trace/Trace.h"
#include "platform/types/Values.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/WindowRegistry.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace stock::movements {
namespace {

const QString kSource = QStringLiteral("Vk280102");


data::Recordset rowsOf(const QString& sql, const QVariantList& values) {
    return data::MainConnection().select(sql, values, QString(), true);
}



controls::DataCombo* picker(const QString& name, controls::DataControl* rows, const QString& shown, const QString& bound,
                            QWidget* parent) {
    auto* c = new controls::DataCombo(parent);
    c->setObjectName(name);
    c->setRowSource(rows, shown, bound);
    return c;
}

void addRow(QGridLayout* grid, int row, const QString& caption, QWidget* field) {
    grid->addWidget(new QLabel(caption, field->parentWidget()), row, 0);
    grid->addWidget(field, row, 1);
}

QString picked(const controls::DataCombo* c) { return NullToText(c->boundText()); }

}  // namespace

ProdTransfer::ProdTransfer(QWidget* parent) : QDialog(parent), customer_(Session::instance().currentCustomer()) {
    setObjectName(kTransferWindow);
    setWindowTitle(QStringLiteral("Transfer Transaction"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    auto* product = new QGridLayout;
    txtPubId = namedLine(QStringLiteral("txtPubId"), this, true);
    txtDesc = namedLine(QStringLiteral("txtDesc"), this, true);
    addRow(product, 0, QStringLiteral("Product ID:"), txtPubId);
    addRow(product, 1, QStringLiteral("Description:"), txtDesc);
    layout->addLayout(product);

    TData1 = hiddenData(QStringLiteral("TData1"), this);
    TData2 = hiddenData(QStringLiteral("TData2"), this);
    TData3 = hiddenData(QStringLiteral("TData3"), this);
    TData4 = hiddenData(QStringLiteral("TData4"), this);

    auto* oldFrame = new QGroupBox(QStringLiteral("Old Location"), this);
    oldFrame->setObjectName(QStringLiteral("fraOldLocation"));
    auto* oldGrid = new QGridLayout(oldFrame);
    cboStockroom = picker(QStringLiteral("cboStockroom"), TData1, QStringLiteral("Stockroom"), QStringLiteral("Stockroom"), oldFrame);
    cboLocation = picker(QStringLiteral("cboLocation"), TData2, QStringLiteral("LocInStockroom"), QStringLiteral("LocInStockroom"), oldFrame);
    txtQty = namedLine(QStringLiteral("txtQty"), oldFrame, false);
    txtQty->setValidator(controls::wholeNumberKeys(txtQty, 6));
    addRow(oldGrid, 0, QStringLiteral("Stockroom:"), cboStockroom);
    addRow(oldGrid, 1, QStringLiteral("Location:"), cboLocation);
    addRow(oldGrid, 2, QStringLiteral("Quantity:"), txtQty);
    oldGrid->setColumnStretch(1, 1);

    auto* newFrame = new QGroupBox(QStringLiteral("New Location"), this);
    newFrame->setObjectName(QStringLiteral("fraNewLocation"));
    auto* newGrid = new QGridLayout(newFrame);
    cboStockroom2 = picker(QStringLiteral("cboStockroom2"), TData3, QStringLiteral("Code"), QStringLiteral("Code"), newFrame);
    // Both stockroom lists read alike: the code, then the stockroom's description.
    cboStockroom->setDescriptionField(QStringLiteral("Description"));
    cboStockroom2->setDescriptionField(QStringLiteral("Description"));
    cboLocation2 = picker(QStringLiteral("cboLocation2"), TData4, QStringLiteral("Location"), QStringLiteral("Location"), newFrame);
    addRow(newGrid, 0, QStringLiteral("Stockroom:"), cboStockroom2);
    addRow(newGrid, 1, QStringLiteral("Location:"), cboLocation2);
    newGrid->setColumnStretch(1, 1);

    auto* frames = new QHBoxLayout;
    frames->addWidget(oldFrame);
    frames->addWidget(newFrame);
    layout->addLayout(frames);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cmdSave = new QPushButton(QStringLiteral("&Save"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdSave->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);
    for (auto* dc : {TData1, TData2, TData3, TData4}) layout->addWidget(dc);
    resize(600, 260);

    const QString productWhere = QStringLiteral(" WHERE ") + CustomerKey::where() + QStringLiteral(" AND \"ProductIdentifier\" = ? AND \"Type\" = 'P'");
    connect(TData1, &controls::DataControl::openData, this, [this] {
        TData1->setRecordset(
            rowsOf(QStringLiteral("SELECT DISTINCT l.\"Stockroom\", s.\"Description\" FROM \"Product Locations\" l "
                                  "LEFT JOIN \"Stockrooms\" s ON s.\"CustomerId\" = l.\"CustomerId\" AND s.\"Division\" = l.\"Division\" "
                                  "AND s.\"Department\" = l.\"Department\" AND s.\"Code\" = l.\"Stockroom\" WHERE ") +
                       CustomerKey::where(QStringLiteral("l")) +
                       QStringLiteral(
                           " AND l.\"ProductIdentifier\" = ? AND l.\"Type\" = 'P' ORDER BY l.\"Stockroom\" NULLS FIRST, s.\"Description\""),
                   customer_.values() << Session::instance().stock().StockProductId));
    });
    connect(TData2, &controls::DataControl::openData, this, [this, productWhere] {
        QVariantList values = customer_.values() << Session::instance().stock().StockProductId;
        QString sql = QStringLiteral("SELECT * FROM \"Product Locations\"") + productWhere;
        if (oldStockroom_) {
            sql += QStringLiteral(" AND \"Stockroom\" = ?");
            values << *oldStockroom_;
        }
        TData2->setRecordset(rowsOf(sql + QStringLiteral(" ORDER BY \"LocInStockroom\", \"Stockroom\""), values));
    });
    connect(TData3, &controls::DataControl::openData, this, [this] {
        TData3->setRecordset(rowsOf(QStringLiteral("SELECT * FROM \"Stockrooms\" WHERE ") + CustomerKey::where() + QStringLiteral(" ORDER BY \"Code\""),
                                    customer_.values()));
    });
    connect(TData4, &controls::DataControl::openData, this, [this] {
        const QString stockroom = trimBlanks(picked(cboStockroom2));
        const QString where = QStringLiteral("SELECT * FROM \"Stockroom Detail\" WHERE ") + CustomerKey::where() + QStringLiteral(" AND \"Inventory\" = 1");
        TData4->setRecordset(stockroom.isEmpty()
                                 ? rowsOf(where + QStringLiteral(" AND \"Location\" = ? ORDER BY \"Location\", \"Code\" LIMIT 1"),
                                          customer_.values() << database::kOnHandLocation)
                                 : rowsOf(where + QStringLiteral(" AND \"Code\" = ? ORDER BY \"Location\""), customer_.values() << stockroom));
    });
    // Each location list follows the stockroom picked in its frame.
    connect(cboStockroom, &QComboBox::activated, this, [this] {
        trace::guard(kSource, QStringLiteral("Sub cboStockroom_LostFocus"), [this] {
            oldStockroom_ = trimBlanks(picked(cboStockroom));
            TData2->refresh();
            cboLocation->setCurrentIndex(-1);
        });
    });
    connect(cboStockroom2, &QComboBox::activated, this, [this] {
        trace::guard(kSource, QStringLiteral("Sub cboStockroom2_LostFocus"), [this] {
            TData4->refresh();
            cboLocation2->setCurrentIndex(-1);
        });
    });
    connect(cmdSave, &QPushButton::clicked, this, [this] {
        trace::guard(kSource, QStringLiteral("Sub cmdSave_Click"), [this] { cmdSave_Click(); });
    });
    connect(cmdCancel, &QPushButton::clicked, this, &ProdTransfer::cmdCancel_Click);
}

void ProdTransfer::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    trace::guard(kSource, QStringLiteral("Sub Form_Activate"), [this] { activate(); });
}

void ProdTransfer::activate() {
    const QString product = Session::instance().stock().StockProductId;
    txtPubId->setText(product);
    const QVariant description = data::MainConnection().scalar(
        QStringLiteral("SELECT \"Description\" FROM \"Customer Product Identification\" WHERE ") + CustomerKey::where() +
            QStringLiteral(" AND \"ProductIdentifier\" = ?"),
        customer_.values() << product);
    txtDesc->setText(trimBlanks(NullToText(description)));
    for (const auto& [rows, list] : std::initializer_list<std::pair<controls::DataControl*, controls::DataCombo*>>{
             {TData1, cboStockroom}, {TData2, cboLocation}, {TData3, cboStockroom2}, {TData4, cboLocation2}}) {
        const QSignalBlocker quiet(list);
        rows->refresh();
        list->setCurrentIndex(-1);
    }
}

void ProdTransfer::cmdSave_Click() {
    ui::BusyCursor busy;
    Session& s = Session::instance();
    TransferEntry e;
    e.key = customer_;
    e.userId = s.currentUserId();
    e.productId = s.stock().StockProductId;
    e.fromStockroom = picked(cboStockroom);
    e.fromLocation = picked(cboLocation);
    e.toStockroom = picked(cboStockroom2);
    e.toLocation = picked(cboLocation2);
    e.quantity = txtQty->text();
    const Outcome outcome = saveTransfer(e);
    if (outcome.notice) {
        ui::NormalCursor normal;
        ui::msg(outcome.notice->message, outcome.notice->icon, outcome.notice->title);
        if (!outcome.notice->closes)
            if (auto* w = findChild<QWidget*>(outcome.notice->focus)) w->setFocus();
    }
    if (!outcome.saved) {
        // Perhaps moved after all: the window closes, so that the transfer is checked before
        // it is keyed again.
        if (outcome.notice && outcome.notice->closes) reject();
        return;
    }
    refreshInventoryList();
    accept();
}

void ProdTransfer::cmdCancel_Click() {
    ui::BusyCursor busy;
    reject();
}

namespace {
const ui::WindowRegistration transferRegistration({kTransferWindow, ui::WindowKind::Dialog, [] { return new ProdTransfer; },
                                           QStringLiteral("Inventory")});
}  // namespace

}  // namespace stock::movements
