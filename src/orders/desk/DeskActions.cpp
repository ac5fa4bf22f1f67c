// The order desk's buttons: printing of the selected orders, bills of materials and
// certificates, reprint, order mail, reroute, and the windows opened for the current order
// (status report, quick quantity change, manual close, card payments).

#include "common/Session.h"
#include "common/UserEmailAddress.h"
#include "common/UserRights.h"
#include "mail/EmailTo.h"
#include "mail/OrderMail.h"
#include "mail/UnsentOrderMail.h"
#include "orders/core/RerouteOrder.h"
#include "orders/core/RoutingErrors.h"
#include "orders/desk/OrderMaint.h"
#include "orders/documents/PreviewBatch.h"
#include "orders/documents/ProcessOrder.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataGrid.h"
#include "platform/data/Connections.h"
#include "platform/trace/Trace.h"
#include "platform/types/Values.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/WindowRegistry.h"

#include <QDialog>
#include <QItemSelectionModel>
#include <QPointer>
#include <QPushButton>

#include <exception>
#include <utility>

namespace orders::desk {

namespace {

const QString kDeskActionsSource = QStringLiteral("OrderMaint");
const QString kNoPrint = QStringLiteral("No orders to print.");
const QString kNoMail = QStringLiteral("No orders to email.");
const QString kDateFormat = QStringLiteral("MM/DD/YYYY");

}  // namespace

// --- what the actions read -------------------------------------------------------------------

bool OrderMaint::hasOrders(const QString& emptyMessage) const {
    if (datOrders_->isOpen() && datOrders_->rowCount() > 0) return true;
    ui::NormalCursor normal;
    ui::msg(emptyMessage);
    return false;
}

qint32 OrderMaint::currentOrderId() const { return datOrders_->value(QStringLiteral("OrderId")).toInt(); }

OrderRef OrderMaint::orderRef(qint32 orderId) const { return {listCustomer_, orderId}; }

void OrderMaint::handOverCurrentOrder() {
    CurrentOrderHandOver& order = Session::instance().currentOrder();
    order.CurrentOrderId = currentOrderId();
    order.CurrentOrderCustomer = listCustomer_;
}

// A cell of the current row as the grid shows it (dates month first).
QString OrderMaint::currentText(const char* field) const {
    const QString name = QString::fromLatin1(field);
    const QVariant v = datOrders_->value(name);
    if (name.endsWith(QLatin1String("Dte"))) return controls::GridModel::formatValue(v, kDateFormat);
    return NullToText(v);
}

// The order type reroutes automatically and the row is the order's own (nOrderId = OrderId).
bool OrderMaint::autoRerouteGuard() const {
    const QVariant n = datOrders_->value(QStringLiteral("nOrderId"));
    return IsAutoReroute(listCustomer_, currentText("OrdTyp")) && !IsBlank(n) && n.toInt() == currentOrderId();
}

// Why the guard refused: the order type that does not reroute automatically (with its
// description), or an order that is part of another one.
QString OrderMaint::autoRerouteRefusal(const QString& action) const {
    const QString type = currentText("OrdTyp");
    const CustomerKey& key = Session::instance().currentCustomer();
    if (IsAutoReroute(key, type)) {
        return QStringLiteral("Order %1 is part of order %2: %3 is available only on order %2.")
            .arg(currentOrderId())
            .arg(valueText(datOrders_->value(QStringLiteral("nOrderId"))), action);
    }
    const QString description =
        trimBlanks(valueText(data::MainConnection().scalar(
            QStringLiteral("SELECT \"Description\" FROM \"Order Types\" WHERE ") + CustomerKey::where() +
                QStringLiteral(" AND \"OrdTyp\" = ?"),
            key.values() << type)));
    const QString named = description.isEmpty() ? type : QStringLiteral("%1 (%2)").arg(type, description);
    return QStringLiteral("The order type %1 is not Auto-Reroute, %2 is not available for this order.").arg(named, action);
}

void OrderMaint::withButton(QPushButton* button, const QString& handlerName, const std::function<void()>& body) {
    QPointer<QPushButton> guard(button);
    button->setEnabled(false);
    trace::guard(kDeskActionsSource, handlerName, body);
    if (guard) guard->setEnabled(true);
}

// The grid's selection in the order the user picked the rows; rows selected otherwise
// (a range, select-all) follow in list order.
void OrderMaint::trackSelection() {
    connect(tgOrders_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        const QList<int> now = tgOrders_->selectedPositions();
        QList<int> kept;
        for (int p : std::as_const(selectionOrder_))
            if (now.contains(p)) kept << p;
        for (int p : now)
            if (!kept.contains(p)) kept << p;
        selectionOrder_ = kept;
    });
}

QList<int> OrderMaint::selectionInOrder() const { return selectionOrder_; }

// --- printing --------------------------------------------------------------------------------

void OrderMaint::printOrders(QPushButton* button, bool withBom) {
    trace::guard(kDeskActionsSource, button->objectName() + QStringLiteral("_Click"), [&] {
        if (!hasOrders(kNoPrint)) return;
        ui::BusyCursor busy;
        withButton(button, QStringLiteral("PrintSelectedOrders"), [&] { PrintSelectedOrders(withBom); });
    });
}

void OrderMaint::PrintSelectedOrders(bool withBom) {
    if (!UserHasRight(QStringLiteral("PrintOrders"))) {
        ui::NormalCursor normal;
        ui::msg(QStringLiteral("You do NOT have the rights to do this!"), ui::MessageIcon::Warning, ui::kAppTitle);
        return;
    }
    ui::BusyCursor busy;
    const qint32 remembered = currentOrderId();
    QList<int> rows = selectionInOrder();
    if (rows.size() < 2) rows = {datOrders_->position()};
    // The documents of every order that have no printer show in one preview at the end,
    // also those of the orders done before a failure.
    documents::PreviewBatch batch(QStringLiteral("Order desk documents"));
    std::exception_ptr failure;
    try {
        for (int position : rows) {
            datOrders_->setPosition(position);
            documents::ProcessOrder(orderRef(currentOrderId()), datOrders_->value(QStringLiteral("nOrderId")).toInt(),
                                    currentText("OrdStatus"), currentText("OrdTyp"), withBom, false, QString());
        }
    } catch (...) {
        failure = std::current_exception();
    }
    batch.show();
    if (failure) std::rethrow_exception(failure);
    tgOrders_->clearSelection();
    requeryAndFind(remembered);
}

void OrderMaint::printBom(QPushButton* button) {
    trace::guard(kDeskActionsSource, button->objectName() + QStringLiteral("_Click"), [&] {
        if (!hasOrders(kNoPrint)) return;
        const OrderRef order = orderRef(currentOrderId());
        Session::instance().bomTree().BomOrderId = order.orderId;
        Session::instance().bomTree().BomOrderCustomer = order.customer;
        withButton(button, QStringLiteral("QVBOMReport"),
                   [] { ui::WindowRegistry::openAvailable(QStringLiteral("QVBOMReport"), ui::OpenPattern::M); });
    });
}

void OrderMaint::cmdReprint_Click() {
    if (!hasOrders(kNoPrint) || !autoRerouteGuard()) return;
    // The reprint goes on whatever the status mail does; a mail not sent is told after it.
    mail::UnsentOrderMail unsent;
    handOverCurrentOrder();
    CurrentOrderHandOver& order = Session::instance().currentOrder();
    order.CurrentOrderType = currentText("OrdTyp");
    RerouteOrder(order.ref(), currentText("OrdStatus"), order.CurrentOrderType, currentText("OrdDte"),
                 currentText("DueDte"), QString(), false, QString());
    ui::WindowRegistry::openAvailable(QStringLiteral("ReprintPackPickList"), ui::OpenPattern::M);
    requeryAndFind(Session::instance().currentOrder().CurrentOrderId);
    unsent.tell();
}

// --- mail ------------------------------------------------------------------------------------

void OrderMaint::cmdEmail_Click() {
    if (!hasOrders(kNoMail)) return;
    ui::BusyCursor busy;
    const CustomerKey& key = listCustomer_;
    OrderMailRequest request;
    request.customerId = key.paddedId();
    request.division = key.paddedDivision();
    request.department = key.paddedDepartment();
    request.orderId = datOrders_->value(QStringLiteral("OrderId"));
    request.orderStatus = currentText("OrdStatus");
    request.sender = GetUserEmailAddress();
    request.attachments = {QString()};
    mail::UnsentOrderMail unsent;
    const QString sentTo = mail::sendOrderMail(data::MainConnection(), request);
    ui::NormalCursor normal;
    if (!unsent.isEmpty())
        unsent.tell();
    else if (sentTo.isEmpty())
        ui::msg(QStringLiteral("The mail of order %1 could not be sent.").arg(currentText("OrderId")), ui::MessageIcon::Warning);
    else
        ui::msg(QStringLiteral("The mail of order %1 was sent to %2.").arg(currentText("OrderId"), sentTo));
}

void OrderMaint::cmdEmailOther_Click() {
    if (!hasOrders(kNoMail)) return;
    if (!ui::WindowRegistry::has(QStringLiteral("frmEmailTo"))) {
        ui::WindowRegistry::openAvailable(QStringLiteral("frmEmailTo"), ui::OpenPattern::M);
        return;
    }
    QPointer<QWidget> window(ui::WindowRegistry::create(QStringLiteral("frmEmailTo")));
    auto* mail = qobject_cast<frmEmailTo*>(window.data());
    if (!mail) return;
    mail->setOrders(listCustomer_, datOrders_->recordset());
    ui::ModalRunner::exec(mail);
}

// --- reroute ---------------------------------------------------------------------------------

// Reroutes the row's order; false when anything of it failed. Alone, its error is shown as
// any handler's. One of several selected orders is named in every report shown for it, and an
// error that ends its reroute is kept in `failures`, named, so that the next order is still
// rerouted.
bool OrderMaint::rerouteRow(int position, const QString& sender, QStringList* failures) {
    datOrders_->setPosition(position);
    const QString order = currentText("OrderId");
    bool numeric = false;
    const qint32 orderId = order.toInt(&numeric);
    if (!numeric) return true;
    const auto reroute = [&] {
        RerouteOrder(orderRef(orderId), currentText("OrdStatus"), currentText("OrdTyp"), currentText("OrdDte"), currentText("DueDte"),
                     sender, false, QString());
    };
    if (!failures) return trace::guard(kDeskActionsSource, QStringLiteral("RerouteOrder"), reroute);
    const core::ReportsNameOrder naming(orderId);
    QString error;
    try {
        reroute();
        return !naming.reported();
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    } catch (...) {
        error = QStringLiteral("Unknown error");
    }
    error = core::orderNamed(orderId, error);
    trace::logError(kDeskActionsSource, QStringLiteral("RerouteOrder"), trace::valueText(error));
    *failures << error;
    return false;
}

void OrderMaint::cmdReroute_Click() {
    if (!hasOrders(QStringLiteral("No orders to reroute."))) return;
    ui::BusyCursor busy;
    const QString sender = GetUserEmailAddress();
    const qint32 remembered = currentOrderId();
    QList<int> rows = selectionInOrder();
    if (rows.isEmpty()) rows = {datOrders_->position()};
    // Every order is rerouted whatever its status mail does; the mail not sent is told once.
    mail::UnsentOrderMail unsent;
    const bool several = rows.size() > 1;
    QStringList failures;
    int failed = 0;
    for (int position : rows)
        if (!rerouteRow(position, sender, several ? &failures : nullptr)) ++failed;
    tgOrders_->clearSelection();
    requeryAndFind(remembered);
    if (!failures.isEmpty()) {
        // The orders whose reroute ended in an error, then what became of the others.
        QStringList text = failures;
        if (failed > failures.size())
            text << QStringLiteral("The other selected orders were rerouted, apart from what the messages before this one said.");
        else if (rows.size() > failures.size()) text << QStringLiteral("The other selected orders were rerouted.");
        ui::NormalCursor normal;
        ui::msg(text.join(QStringLiteral("\n\n")), ui::MessageIcon::Critical);
    }
    unsent.tell();
}

// --- windows for the current order -------------------------------------------------------------

void OrderMaint::cmdOrderStatus_Click() {
    if (!hasOrders(QStringLiteral("No orders to report."))) return;
    handOverCurrentOrder();
    ui::WindowRegistry::openAvailable(QStringLiteral("OrderStatus"), ui::OpenPattern::M);
}

void OrderMaint::cmdQuickQtyChange_Click() {
    if (!hasOrders(QStringLiteral("No orders to change."))) return;
    if (!UserHasRight(QStringLiteral("QuickQtyChange"))) {
        ui::msg(ui::kNoRightMessage, ui::MessageIcon::Warning);
        return;
    }
    if (currentText("OrdStatus").toUpper() == QLatin1String("CLSD")) {
        ui::msg(QStringLiteral("This Order is CLOSED."));
        return;
    }
    if (!autoRerouteGuard()) {
        ui::msg(autoRerouteRefusal(QStringLiteral("quick qty change")));
        return;
    }
    handOverCurrentOrder();
    Session::instance().orderEdit().OrderEditMode = QStringLiteral("E");
    ui::WindowRegistry::openAvailable(QStringLiteral("QuickQtyChange"), ui::OpenPattern::M);
}

void OrderMaint::cmdManualClose_Click() {
    if (!hasOrders(QStringLiteral("No orders to close."))) return;
    if (!manualCloseShown(listCustomer_.paddedId(), UserHasRight(QStringLiteral("ManualShip")))) {
        ui::msg(ui::kNoRightMessage, ui::MessageIcon::Warning);
        return;
    }
    if (!autoRerouteGuard()) {
        ui::msg(autoRerouteRefusal(QStringLiteral("manual close")));
        return;
    }
    handOverCurrentOrder();
    ui::WindowRegistry::openAvailable(QStringLiteral("ManualCloseShipSeq"), ui::OpenPattern::M);
}

void OrderMaint::cmdCC_Click() {
    if (!UserHasRight(QStringLiteral("CCProcessing"))) {
        ui::msg(ui::kNoRightMessage, ui::MessageIcon::Warning);
        return;
    }
    ui::WindowRegistry::openAvailable(QStringLiteral("CreditCardTrans"), ui::OpenPattern::O);
}

}  // namespace orders::desk
