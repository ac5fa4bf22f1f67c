#include "reports/inventory/InventoryReport.h"

#include "common/Session.h"
#include "common/dialogs/Progress.h"
#include "common/reports/ReportWindow.h"
#include "database/StockQueries.h"
#include "orders/lines/PublicationLookup.h"
#include "platform/controls/BoundInputs.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/report/ReportViewer.h"
#include "platform/types/DateText.h"
#include "platform/types/Money.h"
#include "platform/types/MoneyValue.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/WindowManners.h"
#include "platform/ui/WindowRegistry.h"
#include "reports/orders/PerformanceReport.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTime>
#include <QVBoxLayout>

namespace reports::inventory {

namespace {

// A ledger row's change: a count holds the counted quantity and the quantity before it.
const QString kLedgerChange = database::ledgerChangeSql(QStringLiteral("a"));
const QString kLedgerOfProduct = QStringLiteral(
    "FROM \"Adjustments\" a WHERE ") + CustomerKey::where(QStringLiteral("a")) + QStringLiteral(" AND a.\"PubId\" = ? AND a.\"Type\" = 'P' ");

QVariantList movementKeyAnd(const CustomerKey& key, const QString& productId) { return key.values() << productId; }

qint64 movementSum(const QString& sql, const QVariantList& params) {
    const data::Recordset rs = data::OpenReadOnlyRecordset(sql, QString(), params);
    return rs.count() && !rs.valueAt(0, 0).isNull() ? rs.valueAt(0, 0).toLongLong() : 0;
}

// The ledger balance of every entry dated before `day`, or (`through`) on or before it;
// nothing when one of those entries changed its place by an unknown quantity.
std::optional<qint64> ledgerBalance(const CustomerKey& key, const QString& productId, const QDate& day, bool through) {
    const data::Recordset rs = data::OpenReadOnlyRecordset(
        QStringLiteral("SELECT %1, COUNT(*) ").arg(database::ledgerSumSql(QStringLiteral("a"))) + kLedgerOfProduct +
            (through ? QStringLiteral("AND a.\"AdjDate\" <= ?") : QStringLiteral("AND a.\"AdjDate\" < ?")),
        QString(), movementKeyAnd(key, productId) << (through ? QVariant(types::endOfDay(day)) : QVariant(day)));
    if (rs.valueAt(0, 1).toLongLong() == 0) return 0;
    if (rs.valueAt(0, 0).isNull()) return std::nullopt;
    return rs.valueAt(0, 0).toLongLong();
}

const QString kInventoryCancelCaption = QStringLiteral("Cancel");

}  // namespace

std::optional<Movement> productMovement(const CustomerKey& key, const QString& productId, const QDate& start, const QDate& end,
                                        const ComputeStep& step) {
    computeStep(step);
    const data::Recordset product = data::OpenReadOnlyRecordset(
        QStringLiteral("SELECT \"ProductIdentifier\", \"Description\", \"RolledUpCost\" FROM \"Customer Product Identification\" "
                       "WHERE ") + CustomerKey::where() + QStringLiteral(" AND \"ProductIdentifier\" = ? ORDER BY \"ProductId\""),
        QString(), movementKeyAnd(key, productId));
    if (product.isEmpty()) return std::nullopt;
    Movement m;
    m.productId = product.valueAt(0, 0).toString().trimmed();
    m.description = product.valueAt(0, 1).toString().trimmed();
    m.cost = moneyOfValue(product.valueAt(0, 2));
    const QDateTime through = types::endOfDay(end);
    const std::optional<qint64> beginning = ledgerBalance(key, m.productId, start, false);
    m.beginning = beginning.value_or(0);
    m.beginningKnown = beginning.has_value();
    computeStep(step);
    const std::optional<qint64> ending = ledgerBalance(key, m.productId, end, true);
    m.ending = ending.value_or(0);
    m.endingKnown = ending.has_value();
    computeStep(step);
    // A change that is not known is no receipt.
    m.received = movementSum(QStringLiteral("SELECT CAST(SUM(%1) AS BIGINT) ").arg(kLedgerChange) + kLedgerOfProduct +
                                 QStringLiteral("AND a.\"AdjDate\" >= ? AND a.\"AdjDate\" <= ? AND %1 > 0 "
                                                "AND COALESCE(a.\"ReasonCode\", '') <> 'TRAN'")
                                     .arg(kLedgerChange),
                             movementKeyAnd(key, m.productId) << start << through);
    const QString orders = QStringLiteral(
        "SELECT SUM(d.\"Qty\") FROM \"Order Detail\" d INNER JOIN \"Order Header\" h ON h.\"CustomerId\" = d.\"CustomerId\" "
        "AND h.\"Division\" = d.\"Division\" AND h.\"Department\" = d.\"Department\" AND h.\"OrderId\" = d.\"OrderId\" "
        "WHERE %2 AND d.\"PubId\" = ? "
        "AND h.\"ActualDte\" >= ? AND h.\"ActualDte\" <= ? AND h.\"OrdTyp\" IS NOT NULL AND h.\"OrdTyp\" %1 ('RP', 'PR')");
    const QVariantList period = movementKeyAnd(key, m.productId) << QDateTime(start, QTime(0, 0)) << through;
    computeStep(step);
    const QString ordersKey = CustomerKey::where(QStringLiteral("d"));
    m.shipped = movementSum(orders.arg(QStringLiteral("NOT IN"), ordersKey), period);
    m.reprint = movementSum(orders.arg(QStringLiteral("IN"), ordersKey), period);
    return m;
}

data::Recordset movementRecordset(const std::optional<Movement>& m) {
    using data::ColType;
    data::Recordset rs = data::Recordset::inMemory({{QStringLiteral("ProductId"), ColType::Text, 40},
                                                    {QStringLiteral("ProductDesc"), ColType::Text, 65},
                                                    {QStringLiteral("bQty"), ColType::Int64},
                                                    {QStringLiteral("bDoll"), ColType::Money},
                                                    {QStringLiteral("iQty"), ColType::Int64},
                                                    {QStringLiteral("iDoll"), ColType::Money},
                                                    {QStringLiteral("sQty"), ColType::Int64},
                                                    {QStringLiteral("sDoll"), ColType::Money},
                                                    {QStringLiteral("dQty"), ColType::Int64},
                                                    {QStringLiteral("dDoll"), ColType::Money},
                                                    {QStringLiteral("eQty"), ColType::Int64},
                                                    {QStringLiteral("eDoll"), ColType::Money}});
    if (m) {
        QVariantList row{m->productId, m->description};
        const std::pair<qint64, bool> figures[] = {
            {m->beginning, m->beginningKnown}, {m->received, true}, {m->shipped, true}, {m->reprint, true}, {m->ending, m->endingKnown}};
        for (const auto& [q, known] : figures) {
            // Each value is the quantity times the cost, made exactly.
            if (known) row << q << QVariant::fromValue(m->cost * std::int64_t(q));
            else row << QVariant() << QVariant();  // unknown: shown empty
        }
        rs.appendRow(row);
    }
    return rs;
}

data::Recordset ledgerEntries(const CustomerKey& key, const std::optional<Movement>& m, const QDate& start, const QDate& end,
                              const ComputeStep& step) {
    using data::ColType;
    data::Recordset out = data::Recordset::inMemory({{QStringLiteral("aReason"), ColType::Text, 6},
                                                     {QStringLiteral("aPubId"), ColType::Text, 40},
                                                     {QStringLiteral("aQty"), ColType::Int64},
                                                     {QStringLiteral("aDoll"), ColType::Money},
                                                     {QStringLiteral("aDate"), ColType::Date},
                                                     {QStringLiteral("aTime"), ColType::Text, 11},
                                                     {QStringLiteral("aUserId"), ColType::Text, 5}});
    if (!m) return out;
    const data::Recordset rs = data::OpenReadOnlyRecordset(
        QStringLiteral("SELECT a.\"ReasonCode\", %1, a.\"AdjDate\", a.\"AdjTime\", a.\"UserId\" ").arg(kLedgerChange) + kLedgerOfProduct +
            QStringLiteral("AND a.\"AdjDate\" >= ? AND a.\"AdjDate\" <= ? "
                           "ORDER BY a.\"AdjDate\", a.\"AdjTime\" NULLS FIRST, a.\"AutoId\""),
        QString(), movementKeyAnd(key, m->productId) << start << types::endOfDay(end));
    for (int r = 0; r < rs.count(); ++r) {
        computeStep(step, r);
        // A change that is not known is shown empty, with no value.
        const QVariant change = rs.valueAt(r, 1);
        const QVariant qty = change.isNull() ? QVariant() : QVariant(change.toLongLong());
        const QVariant value = change.isNull() ? QVariant() : QVariant::fromValue(m->cost * std::int64_t(change.toLongLong()));
        out.appendRow({rs.valueAt(r, 0), m->productId, qty, value, rs.valueAt(r, 2), rs.valueAt(r, 3), rs.valueAt(r, 4)});
    }
    return out;
}

InventoryReport::InventoryReport(QWidget* parent)
    : QWidget(parent, Qt::Window), customer_(Session::instance().currentCustomer()) {
    setObjectName(QStringLiteral("InventoryReport"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Inventory Report"));
    auto* outer = new QVBoxLayout(this);
    criteria_ = new QWidget(this);
    auto* form = new QFormLayout(criteria_);
    const auto label = [this](const char* name, const char* text) {
        auto* l = new QLabel(QString::fromLatin1(text), criteria_);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    txtStartDate_ = new controls::DateInput(criteria_);
    txtStartDate_->setObjectName(QStringLiteral("txtStartDate"));
    form->addRow(label("lblStartDate", "Start Date:"), txtStartDate_);
    txtEndDate_ = new controls::DateInput(criteria_);
    txtEndDate_->setObjectName(QStringLiteral("txtEndDate"));
    form->addRow(label("lblEndDate", "End Date:"), txtEndDate_);
    auto* product = new QHBoxLayout;
    txtPubId_ = new QLineEdit(criteria_);
    txtPubId_->setObjectName(QStringLiteral("txtPubId"));
    txtPubId_->setMaxLength(40);
    cmdLookUp_ = new QPushButton(QStringLiteral("Look Up"), criteria_);
    cmdLookUp_->setObjectName(QStringLiteral("cmdLookUp"));
    product->addWidget(txtPubId_, 1);
    product->addWidget(cmdLookUp_);
    form->addRow(label("lblProductID", "Product ID:"), product);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdShowReport_ = new QPushButton(QStringLiteral("Show Report"), criteria_);
    cmdShowReport_->setObjectName(QStringLiteral("cmdShowReport"));
    cmdShowReport_->setAutoDefault(true);
    cmdCancel_ = new QPushButton(kInventoryCancelCaption, criteria_);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addWidget(cmdShowReport_);
    buttons->addWidget(cmdCancel_);
    form->addRow(buttons);
    outer->addWidget(criteria_);
    crviewer1_ = new report::ReportViewer(this);
    crviewer1_->setObjectName(QStringLiteral("crviewer1"));
    crviewer1_->hide();
    outer->addWidget(crviewer1_, 1);

    connect(&Session::instance(), &Session::currentCustomerChanged, this, [this](const CustomerKey& key) { customer_ = key; });
    connect(cmdLookUp_, &QPushButton::clicked, this, &InventoryReport::cmdLookUp_Click);
    connect(cmdShowReport_, &QPushButton::clicked, this, &InventoryReport::cmdShowReport_Click);
    connect(cmdCancel_, &QPushButton::clicked, this, [this] {
        ui::BusyCursor busy;
        close();
    });
    ui::escapeClicks(this, cmdCancel_);
    ui::focusOnOpen(this, txtStartDate_);
    // Show Report is the window's default button: Enter in a date box or the product box runs it.
    ui::setDefaultButton(this, cmdShowReport_);
}

void InventoryReport::closeEvent(QCloseEvent* event) {
    ProductLookupHandOver& lookup = Session::instance().productLookup();
    lookup.LookupFromCaller = false;
    lookup.LookupCancelled = true;
    lookup.LookupProductId.clear();
    QWidget::closeEvent(event);
}

void InventoryReport::cmdLookUp_Click() {
    ProductLookupHandOver& lookup = Session::instance().productLookup();
    lookup.LookupFromCaller = true;
    lookup.LookupCancelled = true;  // only a pick made in this opening is taken over
    lookup.LookupStartText = txtPubId_->text();
    lookup.LookupOrderType.clear();
    {
        ui::BusyCursor busy;
        cmdLookUp_->setEnabled(false);
        ::orders::lines::PublicationLookup dialog(this);
        busy.release();
        ui::ModalRunner::exec(&dialog);
        cmdLookUp_->setEnabled(true);
    }
    if (!lookup.LookupCancelled) {
        lookup.LookupCancelled = true;
        txtPubId_->setText(lookup.LookupProductId.trimmed());
    }
}

void InventoryReport::cmdShowReport_Click() {
    ui::BusyCursor busy;
    const auto refuse = [&](const QString& message, QWidget* focus) {
        busy.release();
        ui::msg(message);
        focus->setFocus();
    };
    if (txtStartDate_->value().isNull()) return refuse(kStartDateRequired, txtStartDate_);
    if (txtEndDate_->value().isNull()) return refuse(kEndDateRequired, txtEndDate_);
    if (txtPubId_->text().trimmed().isEmpty()) return refuse(QStringLiteral("A Pub ID is Required!"), txtPubId_);
    const QDate start = txtStartDate_->value().toDate(), end = txtEndDate_->value().toDate();
    const CustomerKey& key = customer_;
    try {
        data::OpenConnection();
        report::Report opened = report::Report::open(QStringLiteral("inventory.rpt"));
        {
            ComputeProgress progress(this);
            const std::optional<Movement> movement =
                productMovement(key, txtPubId_->text().trimmed(), start, end, progress.stepper());
            opened.setDataSource(QStringLiteral("movement"), movementRecordset(movement));
            opened.setDataSource(QStringLiteral("Adjustments"), ledgerEntries(key, movement, start, end, progress.stepper()));
        }
        report_ = opened;
        report_.setParameters({txtStartDate_->maskedText(), txtEndDate_->maskedText(),
                               reports::orders::customerName(key)});
        crviewer1_->setReport(report_);
    } catch (const common::reports::RunCancelled&) {
        return;  // nothing is shown
    } catch (const data::DbError& e) {
        busy.release();
        ui::msg(common::reports::processingErrorMessage(e.number(), e.description()));
        return;
    } catch (const report::ReportError& e) {
        busy.release();
        ui::msg(common::reports::processingErrorMessage(common::reports::kReportEngineErrorNumber, e.message()));
        return;
    }
    criteria_->hide();
    crviewer1_->show();
    crviewer1_->raise();
    showMaximized();
}

namespace {
const ui::WindowRegistration inventoryReportRegistration({QStringLiteral("InventoryReport"), ui::WindowKind::Dialog,
                                                          [] { return static_cast<QWidget*>(new InventoryReport); }, QString()});
}

}  // namespace reports::inventory
