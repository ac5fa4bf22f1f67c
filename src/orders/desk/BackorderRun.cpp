#include "orders/desk/BackorderRun.h"

#include "common/OrderStages.h"
#include "common/Session.h"
#include "common/UserEmailAddress.h"
#include "mail/UnsentOrderMail.h"
#include "orders/core/OrderSave.h"
#include "orders/core/OrderTotals.h"
#include "orders/core/RerouteOrder.h"
#include "orders/core/RoutingErrors.h"
#include "orders/core/RoutingProcedures.h"
#include "orders/documents/OrderForm.h"
#include "orders/documents/PackSlip.h"
#include "orders/documents/PreviewBatch.h"
#include "orders/documents/ProcessOrder.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/data/Procedures.h"
#include "platform/data/Recordset.h"
#include "platform/data/Transaction.h"
#include "platform/ui/Prompter.h"

#include <QCoreApplication>
#include <QDate>
#include <QVector>
#include <cmath>
#include <memory>

namespace orders::desk {

namespace {


const core::RoutineReport kRunReport{
    QStringLiteral("ProcessBackorders"),
    QStringLiteral("The following error occurred while attemping to process backorders.  ")};
const core::RoutineReport kReleaseReport{
    QStringLiteral("ReleaseOrderDetail"),
    QStringLiteral("The following error occurred while releasing products from hold in the order.  ")};

// Null counts 0; a fraction rounds half to even.
qint64 whole(const QVariant& v) { return v.isNull() ? 0 : static_cast<qint64>(std::nearbyint(v.toDouble())); }

struct BackOrder {
    qint32 orderId = 0;
    qint32 nOrderId = 0;
    QString ordTyp;
    QString ordStatus;
    bool shipPartial = false;
};

// What the order's line pass did.
struct Allocation {
    bool changed = false;
    bool mail = false;  // a line was allocated and allocation is an e-mail stage
};

QVector<BackOrder> ordersInBack(const CustomerKey& key) {
    data::Recordset rows = data::CallProcedurePositional(QStringLiteral("proc_SelectOrdersInBack"), key.values()).rows;
    QVector<BackOrder> orders;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext())
        orders << BackOrder{rows.value(QStringLiteral("OrderId")).toInt(), rows.value(QStringLiteral("nOrderId")).toInt(),
                            rows.value(QStringLiteral("OrdTyp")).toString().trimmed(),
                            rows.value(QStringLiteral("OrdStatus")).toString(),
                            whole(rows.value(QStringLiteral("ShipPartial"))) != 0};
    return orders;
}

// Decides and writes one back-ordered line, from the status and quantity it was read with;
// the stock is read under the product's stock lock. `asRead` is false when another
// workstation had moved or split the line first, so the decision was not written.
BackorderDecision allocateLine(const CustomerKey& key, const BackOrder& order, const data::Recordset& line, const BackorderView& view,
                               bool& asRead) {
    const QString productId = line.value(QStringLiteral("PubId")).toString();
    const std::optional<core::StockFacts> stock = core::ReadStock(key, productId);
    view.showLine(QString::number(order.orderId), productId);
    const core::LineFacts facts{line.value(QStringLiteral("Status")),  line.value(QStringLiteral("SplitType")),
                                   line.value(QStringLiteral("Qty")),     line.value(QStringLiteral("RecQty")),
                                   line.value(QStringLiteral("InvProc")), line.value(QStringLiteral("HasBOM"))};
    const BackorderDecision d = decideBackorderLine(facts, stock, order.shipPartial);
    if (!d.shown.isEmpty()) view.showStatus(d.shown);
    const qint32 seqNo = line.value(QStringLiteral("SeqNo")).toInt();
    asRead = true;
    if (d.action == BackorderDecision::Action::Split)
        asRead = core::SplitOrderLine(key, order.orderId, seqNo, facts.status.toString(), d.keptQty, d.splitQty);
    if (d.action == BackorderDecision::Action::SetStatus)
        asRead = core::SetLineStatus(key, order.orderId, seqNo, facts.status.toString(), facts.qty, d.status);
    return d;
}

bool isBackOrdered(const data::Recordset& line) {
    return line.value(QStringLiteral("Status")).toString().trimmed().toUpper() == QLatin1String("BACK");
}

// The order's line pass, inside the save's transaction: it commits only when a line changed.
// An allocation moves the due date to today plus the order type's business days, inside it.
Allocation allocateOrder(const CustomerKey& key, const BackOrder& order, const BackorderView& view,
                         const QString& emailStages) {
    Allocation result;
    data::Recordset lines = data::CallProcedurePositional(QStringLiteral("proc_SelectOrderDetailStatus"),
                                                          key.values() << order.orderId)
                                .rows;
    // Every back-ordered product's stock lock before the first stock read, in one order for all.
    QStringList products;
    for (lines.moveFirst(); !lines.eof(); lines.moveNext())
        if (isBackOrdered(lines)) products << lines.value(QStringLiteral("PubId")).toString();
    core::LockStock(key, products);
    bool allocated = false;
    bool split = false;
    int skipped = 0;
    for (lines.moveFirst(); !lines.eof(); lines.moveNext()) {
        if (!isBackOrdered(lines)) continue;
        bool asRead = true;
        const BackorderDecision d = allocateLine(key, order, lines, view, asRead);
        if (!asRead) {
            // Moved at another workstation meanwhile: left alone, and it changes nothing here.
            ++skipped;
            continue;
        }
        result.changed = result.changed || d.action != BackorderDecision::Action::Leave;
        allocated = allocated || d.allocated();
        split = split || d.action == BackorderDecision::Action::Split;
        result.mail = result.mail || (d.allocated() && IsEmailStage(emailStages, d.status));
    }
    core::logLinesLeftAlone(kRunReport.routine, order.orderId, skipped);
    if (!result.changed) return result;
    if (allocated) SetOrderDueDate({key, order.orderId}, order.ordTyp, QDate::currentDate());
    // A split part may fall below the item-volume quantity: the order's current totals are
    // stored again, once for the order, as the order editor's save computes them.
    if (split) core::storeOrderTotals(data::MainConnection(), key, order.orderId);
    return result;
}

// The new ship sequence, in a transaction of its own.
qint32 sequenceOrder(const OrderRef& order) {
    data::Transaction transaction;
    const qint32 shipSeqNo = documents::BuildProcessOrderCommand(order).execute();
    transaction.commit();
    return shipSeqNo;
}

// The order's own document: its pick and pack list when its type reroutes automatically
// and it is its own order (only for a ship sequence), else its order form.
void printOrder(const OrderRef& ref, const BackOrder& order, qint32 shipSeqNo) {
    if (IsAutoReroute(ref.customer, order.ordTyp) && order.orderId == order.nOrderId) {
        if (shipSeqNo > 0) documents::PrintPackSlip(ref, shipSeqNo, order.ordTyp, false, QString());
        return;
    }
    documents::PrintOrderForm(ref, order.ordTyp, QStringLiteral(" "), false, QString());
}

// How far an order came: its line changes committed, then its ship sequence made and its
// document printed after the commit; whether its status mail was due.
struct OrderProgress {
    bool saved = false;
    bool sequenced = false;
    bool printed = false;
    bool mailDue = false;
};

// What the release says when it fails after the order's lines were saved.
QString releaseFailedText(qint32 orderId) {
    return QStringLiteral("Order %1 was allocated, but its held lines were not released; please reroute it at the order desk.")
        .arg(orderId);
}

// One order, start to end, through the order's save: the line pass is its writes; the
// hold, the release, the new ship sequence with its document and the status mail (when a
// line was allocated into an e-mail stage) follow the commit. Throws what stops the run;
// `progress` tells how far the order came, also then.
void processOrder(const CustomerKey& key, const BackOrder& order, const BackorderView& view, const QString& emailStages,
                  OrderProgress& progress) {
    const OrderRef ref{key, order.orderId};
    progress = {};
    // The steps hold what they need: a commit whose answer was lost runs them once the server
    // says it was stored, the run perhaps over by then.
    auto steps = std::make_shared<OrderProgress>();
    core::OrderSave save(ref);
    save.hold(false, QString())
        .then([ref, order, steps] {
            {
                const core::SavedBefore allocated(releaseFailedText(order.orderId));
                ReleaseOrderDetail(ref);
            }
            const qint32 shipSeqNo = sequenceOrder(ref);
            steps->sequenced = true;
            printOrder(ref, order, shipSeqNo);
            steps->printed = true;
        })
        .mail([status = order.ordStatus] { return status; }, GetUserEmailAddress());
    const auto tell = [&] {
        progress.saved = save.committed();
        progress.sequenced = steps->sequenced;
        progress.printed = steps->printed;
    };
    try {
        save.run([&](data::Connection&) {
            const Allocation done = allocateOrder(key, order, view, emailStages);
            if (done.mail) save.setMailDue();
            return done.changed;
        });
    } catch (...) {
        tell();
        progress.mailDue = save.mailDue();
        throw;
    }
    tell();
}

// What a run that stopped at order `orderId` saved, and what is left to do for that order
// when its line changes were committed (a second run does not take it up, its lines being
// out of back order); `savedBefore` orders before it changed. `unknown`: the commit that
// stopped it (of its line changes, or of its ship sequence) lost its answer and the server
// could not say whether it was stored. Empty when it saved nothing.
QString runStoppedText(qint32 orderId, const OrderProgress& inHand, bool unknown, int savedBefore) {
    const bool inHandUnknown = !inHand.saved && unknown;
    if (!inHand.saved && !inHandUnknown && savedBefore == 0) return QString();
    if (!inHand.saved) {
        const QString before =
            savedBefore > 0 ? QStringLiteral("; the orders before it were processed and stay saved.") : QStringLiteral(".");
        if (inHandUnknown)
            return QStringLiteral("The run stopped at order %1, and whether its lines were saved is not known").arg(orderId) + before;
        return QStringLiteral("The run stopped at order %1 and saved nothing of it").arg(orderId) + before;
    }
    const QString mailLeft = inHand.mailDue ? QStringLiteral(" and its status mail was not sent") : QString();
    const QString sendMail = inHand.mailDue ? QStringLiteral(", then send its mail with Email") : QString();
    QString text = QStringLiteral("The run stopped at order %1 after its lines were allocated and saved. ").arg(orderId);
    if (!inHand.sequenced && unknown)
        text += QStringLiteral(
                    "Whether its ship sequence was made is not known, nothing of it was printed%1, and a second run does "
                    "not take it up: print it with Print Order at the order desk%2.")
                    .arg(mailLeft, sendMail);
    else if (!inHand.sequenced)
        text += QStringLiteral(
                    "It has no ship sequence yet, nothing of it was printed%1, and a second run does not take it up: "
                    "print it with Print Order at the order desk%2.")
                    .arg(mailLeft, sendMail);
    else
        text += QStringLiteral(
                    "Its ship sequence was made, but its document was not printed%1, and a second run does not "
                    "take it up: print it again from the order desk%2.")
                    .arg(mailLeft, sendMail);
    if (savedBefore > 0) text += QStringLiteral(" The orders before it were processed and stay saved.");
    return text;
}

}  // namespace

BackorderDecision decideBackorderLine(const core::LineFacts& line, const std::optional<core::StockFacts>& stock,
                                      bool shipPartial) {
    BackorderDecision d;
    if (!stock) return d;
    auto setStatus = [&d](const QString& status, const QString& shown) {
        d.action = BackorderDecision::Action::SetStatus;
        d.status = status;
        d.shown = shown;
        return d;
    };
    if (line.splitType.toString() == QLatin1String("D"))
        return setStatus(whole(line.hasBom) != 0 ? QStringLiteral("DMND") : QStringLiteral("NEW"),
                         QStringLiteral("Rerouting Backordered Demand Item"));
    const qint64 available = whole(stock->onHand) - whole(stock->reserved);
    const qint64 shortfall = available - whole(line.qty) - whole(line.recQty);
    if (shortfall >= 0) return setStatus(QStringLiteral("STK"), QStringLiteral("Allocating Stock"));
    const qint64 kept = whole(line.qty) + shortfall;
    if (available > 0 && shipPartial && kept >= 1) {
        d.action = BackorderDecision::Action::Split;
        d.keptQty = kept;
        d.splitQty = -shortfall;
        d.shown = QStringLiteral("Spliting Item");
        return d;
    }
    d.shown = QStringLiteral("Not Enough Stock");
    return d;
}

void ReleaseOrderDetail(const OrderRef& order) {
    try {
        data::Transaction transaction;
        data::CallProcedurePositional(QStringLiteral("proc_ReleaseOrderDetail"), order.customer.values() << order.orderId);
        transaction.commit();
    } catch (...) {
        core::reportRoutineError(kReleaseReport, order.orderId, false, QString(), std::current_exception());
    }
}

void ProcessBackorders(const BackorderView& view) {
    const CustomerKey key = Session::instance().currentCustomer();
    qint32 orderInHand = 0;
    OrderProgress inHand;
    int savedBefore = 0;
    // A status mail that fails does not stop the run: the orders it belongs to are saved,
    // and the user is told once which of them were not mailed.
    mail::UnsentOrderMail unsent;
    // The documents that have no printer show in one preview once the run is done.
    documents::PreviewBatch batch(QStringLiteral("Back-order run documents"));
    try {
        const QString emailStages = GetEmailStages(key);
        const QVector<BackOrder> orders = ordersInBack(key);
        view.progress(0, orders.size());
        for (int i = 0; i < orders.size(); ++i) {
            orderInHand = orders.at(i).orderId;
            processOrder(key, orders.at(i), view, emailStages, inHand);
            view.progress(i + 1, orders.size());
            QCoreApplication::processEvents();
            savedBefore += inHand.saved ? 1 : 0;
            inHand = {};
            if (view.cancelled()) break;
        }
    } catch (...) {
        // The orders before the one in hand stay done, and so do its line changes when they
        // were committed: the report says what was saved rather than that nothing was.
        bool unknown = false;
        try {
            throw;
        } catch (const data::DbError& e) {
            unknown = e.kind() == data::ErrorKind::CommitUnknown;
        } catch (...) {
        }
        const QString stopped = runStoppedText(orderInHand, inHand, unknown, savedBefore);
        std::optional<core::SavedBefore> saved;
        if (!stopped.isEmpty()) saved.emplace(stopped);
        core::reportRoutineError(kRunReport, orderInHand, false, QString(), std::current_exception());
    }
    batch.show();
    unsent.tell(QStringLiteral("The orders were saved. "));
}

}  // namespace orders::desk
