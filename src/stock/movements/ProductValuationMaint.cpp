#include "stock/movements/ProductValuationMaint.h"

#include "common/Session.h"
#include "common/UserRights.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataGrid.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/data/Procedures.h"
#include "platform/trace/Trace.h"
#include "platform/types/MoneyValue.h"
#include "platform/types/Values.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/WindowRegistry.h"
#include "stock/movements/StockMovements.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

namespace stock::movements {
namespace {

const QString kValuationSource = QStringLiteral("ProductValuationMaint");
const QString kQtyField = QStringLiteral("Qty");

QLabel* valuationLabel(const QString& name, const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);  // some show stored values
    return l;
}

QPushButton* valuationButton(const QString& name, const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

// The layer rows as the window holds them: the procedure's columns, VALID and ValDate locked.
QList<data::FieldInfo> layerLayout() {
    using data::ColType;
    using data::FieldInfo;
    return {FieldInfo{QStringLiteral("VALID"), ColType::Int32, 0, true},
            FieldInfo{QStringLiteral("CustomerId"), ColType::Text, 7},
            FieldInfo{QStringLiteral("Division"), ColType::Text, 10},
            FieldInfo{QStringLiteral("Department"), ColType::Text, 10},
            FieldInfo{QStringLiteral("ProductIdentifier"), ColType::Text, 40},
            FieldInfo{QStringLiteral("ValDate"), ColType::DateTime, 0, true},
            FieldInfo{kQtyField, ColType::Int32},
            FieldInfo{QStringLiteral("Cost"), ColType::Money},
            FieldInfo{QStringLiteral("Sell"), ColType::Money},
            FieldInfo{QStringLiteral("VKOwned"), ColType::Bool}};
}

std::optional<Money> moneyCell(const QVariant& v) {
    if (IsNullValue(v) || !v.isValid() || IsBlank(v)) return std::nullopt;
    return moneyOfValue(v);
}

std::optional<int> qtyCell(const QVariant& v) {
    if (IsNullValue(v) || !v.isValid() || IsBlank(v)) return std::nullopt;
    return v.toInt();
}

bool ownedCell(const QVariant& v) { return !IsNullValue(v) && v.isValid() && v.toBool(); }

// The first row of a procedure's result, one column; nothing when there is no value.
QVariant firstValue(const QString& procedure, const CustomerKey& key, const QString& product, const QString& column) {
    data::Recordset rows = data::CallProcedure(procedure, {{QStringLiteral("@pCustomerId"), key.paddedId()},
                                                           {QStringLiteral("@pDivision"), key.paddedDivision()},
                                                           {QStringLiteral("@pDepartment"), key.paddedDepartment()},
                                                           {QStringLiteral("@pProdId"), product}})
                               .rows;
    if (!rows.isOpen() || rows.isEmpty()) return {};
    rows.moveFirst();
    return rows.value(column);
}

// The layer's id and date are locked and shaded like a button face.
class LockedColumnDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->backgroundBrush = option->palette.button();
    }
};

}  // namespace

ProductValuationMaint::ProductValuationMaint(QWidget* parent)
    : QDialog(parent), customer_(Session::instance().currentCustomer()) {
    setObjectName(kValuationWindow);
    setWindowTitle(QStringLiteral("Maintain Product Valuation"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    lblCustomerID = valuationLabel(QStringLiteral("lblCustomerID"), QString(), this);
    lblDivision = valuationLabel(QStringLiteral("lblDivision"), QString(), this);
    lblDepartment = valuationLabel(QStringLiteral("lblDepartment"), QString(), this);
    lblProductID = valuationLabel(QStringLiteral("lblProductID"), QString(), this);
    lblProductLocationQty = valuationLabel(QStringLiteral("lblProductLocationQty"), QStringLiteral("0"), this);
    lblProductValuationQty = valuationLabel(QStringLiteral("lblProductValuationQty"), QStringLiteral("0"), this);
    lblCurrentCost = valuationLabel(QStringLiteral("lblCurrentCost"), QStringLiteral("0"), this);
    lblProposedCost = valuationLabel(QStringLiteral("lblProposedCost"), QStringLiteral("0"), this);

    tdcProductValuations = new controls::DataControl(this);
    tdcProductValuations->setObjectName(QStringLiteral("tdcProductValuations"));
    tdcProductValuations->setCaption(QStringLiteral("Layers"));
    tdcProductValuations->setWorkingLayout(layerLayout());
    // A deleted layer would leave no history: layers are corrected, never removed.
    tdcProductValuations->setButtonEnabled(controls::NavButton::Delete, false);
    tdcProductValuations->setButtonEnabled(controls::NavButton::Filter, false);
    tdgProductValuations = new controls::DataGrid(this);
    tdgProductValuations->setObjectName(QStringLiteral("tdgProductValuations"));
    tdgProductValuations->setDataControl(tdcProductValuations);
    tdgProductValuations->addColumns({{QStringLiteral("Layer"), QStringLiteral("VALID"), {}},
                                      {QStringLiteral("Date"), QStringLiteral("ValDate"), {}},
                                      {QStringLiteral("Qty"), kQtyField, {}},
                                      {QStringLiteral("Cost"), QStringLiteral("Cost"), {}},
                                      {QStringLiteral("Sell"), QStringLiteral("Sell"), {}},
                                      {QStringLiteral("Owned"), QStringLiteral("VKOwned"), {}}});
    for (const QString& locked : {QStringLiteral("VALID"), QStringLiteral("ValDate")})
        tdgProductValuations->setItemDelegateForColumn(tdgProductValuations->columnOf(locked),
                                                       new LockedColumnDelegate(tdgProductValuations));
    tdgProductValuations->setAllowUpdate(true);
    tdgProductValuations->setMarqueeStyle(6);

    cmdRefreshTotal = valuationButton(QStringLiteral("cmdRefreshTotal"), QStringLiteral("Refresh Totals"), this);
    cmdSave = valuationButton(QStringLiteral("cmdSave"), QStringLiteral("Save"), this);
    cmdCancel = valuationButton(QStringLiteral("cmdCancel"), QStringLiteral("Cancel"), this);

    auto* layout = new QVBoxLayout(this);
    auto* head = new QGridLayout;
    head->addWidget(new QLabel(QStringLiteral("Customer:"), this), 0, 0);
    head->addWidget(lblCustomerID, 0, 1);
    head->addWidget(lblDivision, 0, 2);
    head->addWidget(lblDepartment, 0, 3);
    head->addWidget(new QLabel(QStringLiteral("Product ID:"), this), 1, 0);
    head->addWidget(lblProductID, 1, 1, 1, 3);
    head->setColumnStretch(3, 1);
    layout->addLayout(head);
    layout->addWidget(tdgProductValuations, 1);
    layout->addWidget(tdcProductValuations);
    auto* totals = new QGridLayout;
    totals->addWidget(new QLabel(QStringLiteral("Product Location Quantity"), this), 0, 0);
    totals->addWidget(lblProductLocationQty, 0, 1);
    totals->addWidget(new QLabel(QStringLiteral("Current Cost"), this), 0, 2);
    totals->addWidget(lblCurrentCost, 0, 3);
    totals->addWidget(new QLabel(QStringLiteral("Product Valuation Quantity"), this), 1, 0);
    totals->addWidget(lblProductValuationQty, 1, 1);
    totals->addWidget(new QLabel(QStringLiteral("Proposed Cost"), this), 1, 2);
    totals->addWidget(lblProposedCost, 1, 3);
    totals->setColumnStretch(1, 1);
    totals->setColumnStretch(3, 1);
    layout->addLayout(totals);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdRefreshTotal);
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);
    resize(640, 420);

    connect(tdcProductValuations, &controls::DataControl::buttonPressed, this, [this](controls::NavButton b, bool* cancel) {
        if (b == controls::NavButton::Delete) *cancel = true;
        if (b != controls::NavButton::Add) return;
        *cancel = true;
        addLayerRow();
    });
    connect(tdcProductValuations, &controls::DataControl::fieldChangeComplete, this, [this](const QString& field) {
        if (field.compare(kQtyField, Qt::CaseInsensitive) == 0) qtyEdited();
    });
    connect(cmdRefreshTotal, &QPushButton::clicked, this, [this] {
        trace::guard(kValuationSource, QStringLiteral("Sub cmdRefreshTotal_Click"), [this] { cmdRefreshTotal_Click(); });
    });
    connect(cmdSave, &QPushButton::clicked, this, [this] {
        trace::guard(kValuationSource, QStringLiteral("Sub cmdSave_Click"), [this] { cmdSave_Click(); });
    });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void ProductValuationMaint::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (activated_) return;
    activated_ = true;
    try {
        Form_Activate();
    } catch (const std::exception& e) {
        const auto* db = dynamic_cast<const data::DbError*>(&e);
        const QString message = db ? db->description() : QString::fromUtf8(e.what());
        trace::logError(kValuationSource, QStringLiteral("Sub Form_Activate"), trace::valueText(message));
        {
            ui::NormalCursor normal;
            ui::msg(message, ui::MessageIcon::Critical, QStringLiteral("Load Valuations Form"));
        }
        QTimer::singleShot(0, this, &QDialog::reject);
    }
}

void ProductValuationMaint::Form_Activate() {
    product_ = Session::instance().stock().StockProductId;
    lblCustomerID->setText(customer_.paddedId());
    lblDivision->setText(customer_.paddedDivision());
    lblDepartment->setText(customer_.paddedDepartment());
    lblProductID->setText(product_);
    cmdSave->setEnabled(UserHasRight(QStringLiteral("ProductValuationMaint")));
    loadProductValuations();
}

// The location quantity, the layers' total and cost, and the layer rows, as stored now.
void ProductValuationMaint::loadProductValuations() {
    const auto show = [](QLabel* label, const QVariant& v) {
        if (!IsNullValue(v) && v.isValid()) label->setText(valueText(v));
    };
    show(lblProductLocationQty, firstValue(QStringLiteral("proc_SelectProductLocationQty"), customer_, product_, kQtyField));
    show(lblProductValuationQty, firstValue(QStringLiteral("proc_SelectProductValuationSumQty"), customer_, product_, kQtyField));
    const QVariant cost = firstValue(QStringLiteral("proc_SelectProductValuationSumCost"), customer_, product_, QStringLiteral("CurrentCost"));
    if (!IsNullValue(cost) && cost.isValid()) {
        const QString text = moneyOfValue(cost).toString(2);
        lblCurrentCost->setText(text);
        lblProposedCost->setText(text);
    }

    data::Recordset stored = data::CallProcedurePositional(QStringLiteral("proc_SelectProductValuationsByProdID"),
                                                           {customer_.paddedId(), customer_.paddedDivision(),
                                                            customer_.paddedDepartment(), product_})
                                 .rows;
    QList<QVariantList> rows;
    loaded_.clear();
    acceptedQty_.clear();
    if (stored.isOpen() && !stored.isEmpty()) {
        for (stored.moveFirst(); !stored.eof(); stored.moveNext()) {
            QVariantList row;
            for (const data::FieldInfo& f : layerLayout()) row << stored.value(f.name);
            LayerRow r;
            r.valid = stored.value(QStringLiteral("VALID")).toInt();
            r.valDate = stored.value(QStringLiteral("ValDate")).toDateTime();
            r.loadedQty = stored.value(kQtyField).toInt();
            r.loadedCost = moneyCell(stored.value(QStringLiteral("Cost")));
            r.loadedSell = moneyCell(stored.value(QStringLiteral("Sell")));
            r.loadedOwned = ownedCell(stored.value(QStringLiteral("VKOwned")));
            acceptedQty_.insert(int(rows.size()), r.loadedQty);
            rows << row;
            loaded_ << r;
        }
    }
    tdcProductValuations->setRowArray(layerLayout(), rows);
}

// A new row takes the customer key, the product and the date and time it was begun.
void ProductValuationMaint::addLayerRow() {
    QVariantList row;
    for (const data::FieldInfo& f : layerLayout()) {
        if (f.name == QLatin1String("CustomerId")) row << customer_.customerId;
        else if (f.name == QLatin1String("Division")) row << customer_.division;
        else if (f.name == QLatin1String("Department")) row << customer_.department;
        else if (f.name == QLatin1String("ProductIdentifier")) row << product_;
        else if (f.name == QLatin1String("ValDate")) row << QDateTime::currentDateTime();
        else if (f.name == QLatin1String("VKOwned")) row << false;
        else row << QVariant();
    }
    tdcProductValuations->recordset().appendRow(row);
    tdcProductValuations->rowsChanged(controls::ChangeReason::Add);
    tdcProductValuations->setPosition(tdcProductValuations->rowCount() - 1);
}

void ProductValuationMaint::qtyEdited() {
    const int row = tdcProductValuations->position();
    const QVariant qty = tdcProductValuations->value(kQtyField);
    if (!IsNullValue(qty) && qty.isValid() && qty.toInt() < 0) {
        tdcProductValuations->setValue(kQtyField, acceptedQty_.value(row));
        ui::msg(QStringLiteral("Qty must be a positive number"));
        return;
    }
    acceptedQty_.insert(row, qty);
}

QList<LayerRow> ProductValuationMaint::layerRows() {
    QList<LayerRow> rows;
    const data::Recordset& rs = tdcProductValuations->recordset();
    const auto cell = [&](int row, const QString& field) { return rs.valueAt(row, rs.fieldIndex(field)); };
    for (int i = 0; i < rs.count(); ++i) {
        LayerRow r = i < loaded_.size() ? loaded_.at(i) : LayerRow{};
        r.isNew = i >= loaded_.size();
        if (r.isNew) r.valDate = cell(i, QStringLiteral("ValDate")).toDateTime();
        r.qty = qtyCell(cell(i, kQtyField));
        r.cost = moneyCell(cell(i, QStringLiteral("Cost")));
        r.sell = moneyCell(cell(i, QStringLiteral("Sell")));
        r.owned = ownedCell(cell(i, QStringLiteral("VKOwned")));
        rows << r;
    }
    return rows;
}

void ProductValuationMaint::cmdRefreshTotal_Click() {
    tdgProductValuations->commitPendingInput();
    const LayerTotals t = layerTotals(layerRows());
    lblProductValuationQty->setText(QString::number(t.qty));
    lblProposedCost->setText(t.cost.toString(2));
}

void ProductValuationMaint::cmdSave_Click() {
    ui::BusyCursor busy;
    cmdRefreshTotal_Click();
    if (lblProductLocationQty->text().toLongLong() != lblProductValuationQty->text().toLongLong()) {
        ui::NormalCursor normal;
        ui::msg(kValuationMismatch, ui::MessageIcon::Critical, kNoChangesSaved);
        return;
    }
    if (tdcProductValuations->rowCount() == 0) {
        reject();
        return;
    }
    ValuationEntry entry{customer_, Session::instance().currentUserId(), product_, layerRows()};
    const ValuationOutcome outcome = saveValuations(entry);
    if (outcome.result == ValuationResult::Saved) {
        accept();
        return;
    }
    if (outcome.result == ValuationResult::Unknown) {
        // Perhaps saved: the window closes, so that its Save cannot write the layers again.
        ui::NormalCursor normal;
        ui::msg(outcome.message, ui::MessageIcon::Warning);
        reject();
        return;
    }
    {
        ui::NormalCursor normal;
        if (outcome.result == ValuationResult::Mismatch)
            ui::msg(outcome.message, ui::MessageIcon::Critical, kNoChangesSaved);
        else if (outcome.result == ValuationResult::Changed) ui::msg(outcome.message, ui::MessageIcon::Warning, kNoChangesSaved);
        else
            ui::msg(outcome.message);
    }
    // Nothing was written. After a failed write, or layers changed elsewhere, the layers are
    // read again, so a second Save starts from what is stored; after a mismatch the location
    // quantity is shown as it is now.
    if (outcome.result == ValuationResult::Failed || outcome.result == ValuationResult::Changed) {
        loadProductValuations();
    } else if (outcome.result == ValuationResult::Mismatch) {
        lblProductLocationQty->setText(QString::number(productLocationQty(customer_, product_)));
    }
}

const ui::WindowRegistration valuationRegistration({kValuationWindow, ui::WindowKind::Dialog, [] { return new ProductValuationMaint; }, {}});

}  // namespace stock::movements
