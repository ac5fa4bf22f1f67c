#include "orders/desk/QuickQtyChange.h"

#include "common/Session.h"
#include "mail/UnsentOrderMail.h"
#include "orders/desk/QuickQtySave.h"
#include "orders/documents/DocumentJobs.h"
#include "orders/documents/ProcessOrder.h"
#include "orders/core/RerouteOrder.h"
#include "orders/core/RoutingErrors.h"
#include "orders/core/RoutingProcedures.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/RecordHandOver.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/trace/Trace.h"
#include "platform/types/CustomerKey.h"
#include "platform/types/DateText.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/WindowManners.h"
#include "platform/ui/WindowRegistry.h"

#include <QApplication>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHash>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <memory>
#include <optional>
#include <utility>

namespace orders::desk {

namespace {

const ui::WindowRegistration quickQtyChangeRegistration(
    {kQuickQtyChangeWindow, ui::WindowKind::Dialog, [] { return new QuickQtyChange; }, QStringLiteral("QuickQtyChange")});

const QString kStatusField = QStringLiteral("Status");
const QString kQtyField = QStringLiteral("Qty");
const QString kLockedLine = QStringLiteral("can't update this detail");

// The working copy: the loaded lines' columns this window shows and saves; only Qty is typed.
QList<data::FieldInfo> workingFields() {
    QList<data::FieldInfo> fields = data::workingLayout(
        QStringLiteral("Order Detail"), {QStringLiteral("SeqNo"), QStringLiteral("ShipSeqNo"), QStringLiteral("PubId"),
                                         kStatusField, kQtyField, QStringLiteral("LastTimestamp")});
    for (data::FieldInfo& f : fields) f.readOnly = f.name != kQtyField;
    return fields;
}

// The quantity cell: refused for a line in a locked status, and for anything but a whole
// number of 0 or more; a refused cell keeps its value.
class QtyDelegate : public QStyledItemDelegate {
public:
    QtyDelegate(int statusColumn, QObject* parent) : QStyledItemDelegate(parent), statusColumn_(statusColumn) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
        if (lineLocked(index)) {
            ui::msg(kLockedLine);
            return nullptr;
        }
        auto* editor = new QLineEdit(parent);
        editor->setObjectName(QStringLiteral("txtQtyCell"));
        return editor;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        static_cast<QLineEdit*>(editor)->setText(index.data(Qt::DisplayRole).toString().trimmed());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        const QString text = static_cast<QLineEdit*>(editor)->text().trimmed();
        if (lineLocked(index)) return ui::msg(kLockedLine);
        if (isNegativeQuantity(text)) return ui::msg(QStringLiteral("Negative numbers not allowed."));
        if (!quantityOf(text)) return ui::msg(QStringLiteral("Please enter a whole number of 0 or more."));
        model->setData(index, QString::number(*quantityOf(text)), Qt::EditRole);
    }

private:
    bool lineLocked(const QModelIndex& index) const {
        return isLockedQtyStatus(index.sibling(index.row(), statusColumn_).data(Qt::DisplayRole).toString());
    }
    int statusColumn_;
};

// The working lines, each with the quantity its stored line was loaded with.
QList<QtyLine> workingLines(controls::DataControl* working, controls::DataControl* stored) {
    const data::Recordset& rows = working->recordset();
    auto at = [&rows](int row, const QString& field) { return rows.valueAt(row, rows.fieldIndex(field)); };
    QHash<qint32, QVariant> loaded;
    const data::Recordset& storedRows = stored->recordset();
    if (storedRows.isOpen())
        for (int i = 0; i < storedRows.count(); ++i)
            loaded.insert(storedRows.valueAt(i, storedRows.fieldIndex(QStringLiteral("SeqNo"))).toInt(),
                          storedRows.valueAt(i, storedRows.fieldIndex(kQtyField)));
    QList<QtyLine> lines;
    for (int i = 0; i < rows.count(); ++i) {
        const qint32 seqNo = at(i, QStringLiteral("SeqNo")).toInt();
        lines << QtyLine{seqNo, at(i, kStatusField).toString(), at(i, kQtyField), at(i, QStringLiteral("LastTimestamp")),
                         loaded.value(seqNo)};
    }
    return lines;
}

QString dateText(const QVariant& value) {
    if (value.isNull()) return QString();
    return types::mdy(value.toDateTime().isValid() ? value.toDateTime().date() : value.toDate());
}

// What a failure after the change's commit says was saved, and what did not run.
const QString kSavedNeitherReroutedNorPrinted = QStringLiteral(
    "The quantities were saved, but the order was neither rerouted nor printed; please reroute it and print it at the "
    "order desk.");
const QString kSavedNotPrinted = QStringLiteral(
    "The quantities were saved, but the order's documents were not printed; please print it with Print Order at the order "
    "desk.");
const QString kSavedNotAllPrinted = QStringLiteral(
    "The quantities were saved, but not every document of the order was printed; please print it with Print Order at "
    "the order desk.");
// What a failure says once the pages went out: printing the order again would print them
// twice. Print Order on an order that prints its lists by shipment prints none of them again;
// on any other order it prints the order form again.
core::SavedBefore::OncePrinted savedAndPrinted(bool listsByShipment) {
    const QString notRecorded = QStringLiteral(
        "The quantities were saved and the list printed, but its print record could not be written: the order is not marked "
        "printed, and Print Order would print that list a second time. Hand out the pages that printed, and print the list "
        "again only if they are lost.");
    if (listsByShipment)
        return {notRecorded, QStringLiteral("The quantities were saved and the order's lists printed and were recorded, but the order "
                                            "could not be marked printed: press Print Order at the order desk, which prints nothing "
                                            "again and marks the order.")};
    return {notRecorded, QStringLiteral("The quantities were saved and the order's documents printed and were recorded, but the "
                                        "order could not be marked printed: press Print Order at the order desk, which prints the "
                                        "order form again and marks the order.")};
}

// What the reroute and the print after the change read of the order's header.
struct RerouteFacts {
    QString status;
    QString type;
    QString orderDate;
    QString dueDate;
    QString email;
    qint32 nOrderId = 0;
};

// The order's header as it is after the change's commit; nothing when the order is gone.
std::optional<RerouteFacts> rerouteFacts(const OrderRef& order) {
    data::Recordset header = data::MainConnection().select(
        QStringLiteral("SELECT \"OrdStatus\", \"OrdTyp\", \"OrdDte\", \"DueDte\", \"Email\", \"nOrderId\" FROM \"Order Header\" WHERE ") +
            CustomerKey::where() + QStringLiteral(" AND \"OrderId\" = ?"),
        order.customer.values() << order.orderId, QString(), true);
    if (header.isEmpty()) return std::nullopt;
    header.moveFirst();
    return RerouteFacts{header.value(0).toString(), header.value(1).toString(),           dateText(header.value(2)),
                        dateText(header.value(3)),  header.value(4).toString().trimmed(), header.value(5).toInt()};
}

}  // namespace

QuickQtyChange::QuickQtyChange(QWidget* parent) : QDialog(parent) {
    setObjectName(kQuickQtyChangeWindow);
    setWindowTitle(QStringLiteral("Change Order Detail Qty"));
    // The desk's order as handed over, with its own customer: read once, at opening.
    order_ = Session::instance().currentOrder().ref();
    build();
}

void QuickQtyChange::build() {
    datOrderDetail_ = new controls::DataControl(this);
    datOrderDetail_->setObjectName(QStringLiteral("datOrderDetail"));
    datOrderDetail_->setVisible(false);
    datOrderDetail_->setProcedureSource(QStringLiteral("proc_SelectOrderDetails"));
    datOrderDetail_->declareParameters({QStringLiteral("pCustomerId"), QStringLiteral("pDivision"),
                                        QStringLiteral("pDepartment"), QStringLiteral("pOrderId")});
    connect(datOrderDetail_, &controls::DataControl::willOpenData, this, [this] {
        documents::setCustomerKeyParameters(*datOrderDetail_, order_.customer);
        datOrderDetail_->setParameter(QStringLiteral("pOrderId"), order_.orderId);
    });
    datWorkingOrderDetail_ = new controls::DataControl(this);
    datWorkingOrderDetail_->setObjectName(QStringLiteral("datWorkingOrderDetail"));
    datWorkingOrderDetail_->setVisible(false);
    datWorkingOrderDetail_->setWorkingLayout(workingFields());

    tgOrderDetail_ = new controls::DataGrid(this);
    tgOrderDetail_->setObjectName(QStringLiteral("tgOrderDetail"));
    tgOrderDetail_->setDataControl(datWorkingOrderDetail_);
    for (const auto& [caption, field] : {std::pair{"Seq #", "SeqNo"}, std::pair{"Ship #", "ShipSeqNo"},
                                         std::pair{"Pub ID", "PubId"}, std::pair{"Status", "Status"}})
        tgOrderDetail_->addColumn(QLatin1String(caption), QLatin1String(field));
    const int qtyColumn = tgOrderDetail_->addColumn(QStringLiteral("Qty"), kQtyField, QStringLiteral("##############"));
    tgOrderDetail_->setItemDelegateForColumn(qtyColumn, new QtyDelegate(tgOrderDetail_->columnOf(kStatusField), this));
    tgOrderDetail_->setAllowUpdate(true);

    cmdSave_ = new QPushButton(QStringLiteral("&Save"), this);
    cmdSave_->setObjectName(QStringLiteral("cmdSave"));
    cmdSave_->setAutoDefault(false);
    cmdClose_ = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdClose_->setObjectName(QStringLiteral("cmdClose"));
    cmdClose_->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave_);
    buttons->addWidget(cmdClose_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tgOrderDetail_, 1);
    layout->addWidget(datOrderDetail_);
    layout->addWidget(datWorkingOrderDetail_);
    layout->addLayout(buttons);
    // Wide enough for every column, the quantity included, without scrolling.
    resize(620, 320);
    connect(cmdSave_, &QPushButton::clicked, this, &QuickQtyChange::cmdSave_Click);
    connect(cmdClose_, &QPushButton::clicked, this, &QDialog::reject);
    ui::escapeClicks(this, cmdClose_);
}

void QuickQtyChange::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Form_Activate();
}

// The stored lines are read and copied once, at the first activation.
void QuickQtyChange::Form_Activate() {
    if (activated_) return;
    activated_ = true;
    trace::guard(kQuickQtyChangeWindow, QStringLiteral("Sub Form_Activate"), [this] {
        if (!datOrderDetail_->refresh()) return;
        if (datOrderDetail_->rowCount() > 0) datOrderDetail_->moveFirst();
        controls::FillGridArray(datOrderDetail_, datWorkingOrderDetail_);
    });
}

void QuickQtyChange::cmdSave_Click() {
    tgOrderDetail_->commitPendingInput();
    const QList<QtyLine> lines = workingLines(datWorkingOrderDetail_, datOrderDetail_);
    if (lines.isEmpty()) return;
    const QString problem = quantityProblem(lines);
    if (!problem.isEmpty()) {
        ui::msg(problem);
        tgOrderDetail_->setFocus();
        return;
    }
    // The change, its rerouting and its documents go on whatever the status mail does; a
    // mail not sent is told once the window has closed.
    mail::UnsentOrderMail unsent;
    int written = 0;
    auto committed = std::make_shared<bool>(false);
    // An order whose current total is left below what it has been charged by card: told after
    // the commit.
    QString chargedAbove;
    try {
        ui::BusyCursor busy;
        // Once committed, the order is rerouted and its documents print; when the commit's
        // answer was lost, once the server says it was stored, the window gone by then.
        written = saveQuickQuantities(
            order_, lines, Session::instance().currentUserId(),
            [order = order_, committed] {
                *committed = true;
                rerouteAndPrint(order);
            },
            &chargedAbove);
    } catch (const data::DbError& e) {
        if (*committed) throw;
        if (e.kind() == data::ErrorKind::CommitUnknown) {
            // Perhaps stored: the window closes, so that the order is looked at before the
            // quantities are keyed again.
            ui::msg(e.description());
            reject();
            return;
        }
        // Rolled back: nothing of the save stays; the user may reopen the order and retry.
        ui::msg(data::failedWriteMessage(QStringLiteral("Unable to change Quantity, please try again."), e));
        return;
    }
    if (written == 0) {
        ui::msg(QStringLiteral("Unable to change Quantity, please try again."));
        return;
    }
    accept();
    unsent.tell();
    if (!chargedAbove.isEmpty()) ui::msg(chargedAbove, ui::MessageIcon::Warning);
}

void QuickQtyChange::rerouteAndPrint(const OrderRef& order) {
    ui::BusyCursor busy;
    const QString recipient = Session::instance().settings().QuibEmailAddress;
    const core::RoutineReport report{QStringLiteral("RerouteOrder"),
                                     QStringLiteral("The following error occurred while attemping to reroute the order.  ")};
    std::optional<RerouteFacts> facts;
    try {
        facts = rerouteFacts(order);
    } catch (...) {
        // The quantities are saved: the user hears that, and that nothing after them ran.
        const core::SavedBefore saved(kSavedNeitherReroutedNorPrinted);
        core::reportRoutineError(report, order.orderId, false, QString(), std::current_exception());
        return;
    }
    if (!facts) {
        // An order that cannot be found any more is reported, never rerouted.
        try {
            core::requireOrder(order);
        } catch (...) {
            core::reportRoutineError(report, order.orderId, true, recipient, std::current_exception());
        }
        return;
    }
    {
        // The quantities are saved: a reroute that fails says so.
        const core::SavedBefore saved(core::kSavedNotRouted);
        try {
            RerouteOrder(order, facts->status, facts->type, facts->orderDate, facts->dueDate, facts->email, true, recipient);
        } catch (...) {
            core::reportRoutineError(report, order.orderId, true, recipient, std::current_exception());
        }
    }
    bool listsByShipment = false;
    try {
        listsByShipment = documents::printsOwnListsByShipment(order, facts->nOrderId, facts->type);
    } catch (...) {
        // Read before anything prints: the quantities are saved, and nothing of the order printed.
        const core::SavedBefore saved(kSavedNotPrinted);
        core::reportRoutineError(
            {QStringLiteral("Process Order"), QStringLiteral("The following error occurred while processing the order.  ")}, order.orderId,
            false, QString(), std::current_exception());
        return;
    }
    const core::SavedBefore saved(kSavedNotAllPrinted, savedAndPrinted(listsByShipment));
    documents::ProcessOrder(order, facts->nOrderId, facts->status, facts->type, true, true, recipient);
}

}  // namespace orders::desk
