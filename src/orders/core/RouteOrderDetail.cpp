#include "orders/core/RouteOrderDetail.h"

#include "common/OrderStages.h"
#include "orders/core/LineDecision.h"
#include "orders/core/OrderTotals.h"
#include "orders/core/RoutingErrors.h"
#include "orders/core/RoutingProcedures.h"
#include "platform/data/Connections.h"
#include "platform/data/Procedures.h"
#include "platform/data/Recordset.h"
#include "platform/data/Transaction.h"
#include "platform/types/CustomerKey.h"

#include <QScopeGuard>
#include <memory>

namespace {

using namespace orders::core;

const RoutineReport kRouteReport{QStringLiteral("RouteOrderDetail"),
                                 QStringLiteral("The following error occurred while attemping to reroute the order.  ")};
const RoutineReport kAttachReport{QStringLiteral("AttachAllBoms"),
                                  QStringLiteral("The following error occurred while attemping to attach BOMs to the order.  ")};

LineFacts factsOf(const data::Recordset& line) {
    return {line.value(QStringLiteral("Status")), line.value(QStringLiteral("SplitType")), line.value(QStringLiteral("Qty")),
            line.value(QStringLiteral("RecQty")), line.value(QStringLiteral("InvProc")), line.value(QStringLiteral("HasBOM"))};
}

// What one line's decision did: whether it reached an e-mail stage, whether it was split, and
// whether it was left alone because another workstation had moved or split it first.
struct Routed {
    bool emailStage = false;
    bool skipped = false;
    bool split = false;
};

// Decides one line and writes the decision, from the status and quantity the line was read
// with; the stock is read under the product's stock lock.
Routed routeLine(const CustomerKey& key, qint32 orderId, const data::Recordset& line, const QString& emailStages) {
    const LineFacts facts = factsOf(line);
    const QString productId = line.value(QStringLiteral("PubId")).toString();
    const LineDecision d = decideLine(facts, needsStock(facts) ? ReadStock(key, productId) : std::nullopt);
    const qint32 seqNo = line.value(QStringLiteral("SeqNo")).toInt();
    if (d.action == LineDecision::Action::Split) {
        const bool split = SplitOrderLine(key, orderId, seqNo, facts.status.toString(), d.keptQty, d.splitQty);
        return {false, !split, split};
    }
    if (d.action == LineDecision::Action::Leave) return {};
    const bool emailStage = IsEmailStage(emailStages, d.status);
    if (!SetLineStatus(key, orderId, seqNo, facts.status.toString(), facts.qty, d.status)) return {false, true};
    if (d.demandSplitType) SetLineSplitType(key, orderId, seqNo, QStringLiteral("D"));
    if (d.attachBom) {
        AttachProductBom(key, orderId, seqNo, productId);
        SetLineBomFlag(key, orderId, seqNo);
    }
    return {emailStage, false};
}

// The products whose stock the order's lines may take: the lines that wait for a decision
// against stock.
QStringList stockProducts(data::Recordset& lines) {
    QStringList products;
    for (lines.moveFirst(); !lines.eof(); lines.moveNext())
        if (needsStock(factsOf(lines))) products << lines.value(QStringLiteral("PubId")).toString();
    return products;
}

// Commits the pass. On the usual road the caller, told by the result, sends the status mail;
// `stageMail` is kept with a commit whose outcome is learnt only later, and runs then.
void commitPass(data::Transaction& transaction, std::function<void()> stageMail) {
    auto callerWaits = std::make_shared<bool>(true);
    // (Joined to a transaction of the caller's, the pass's result tells of the mail alone.)
    if (stageMail && data::MainConnection().transactionDepth() == 1)
        transaction.afterCommit([callerWaits, stageMail = std::move(stageMail)] {
            if (!*callerWaits) stageMail();
        });
    const auto returned = qScopeGuard([callerWaits] { *callerWaits = false; });
    transaction.commit();
}

}  // namespace

bool RouteOrderDetail(const OrderRef& order, bool emailErrors, const QString& errorRecipient, std::function<void()> stageMail) {
    const CustomerKey& key = order.customer;
    const qint32 orderId = order.orderId;
    try {
        data::Transaction transaction;
        lockOrder(order);
        const auto orderLines = [&] {
            return data::CallProcedurePositional(QStringLiteral("proc_SelectOrderDetailStatus"), key.values() << orderId).rows;
        };
        // Every product's stock lock before the first write of the pass, in one order for all:
        // a back-order run or release of this order holds the stock while it writes the
        // order's rows, so taking the order's rows first and the stock then would wait in a ring.
        data::Recordset lines = orderLines();
        LockStock(key, stockProducts(lines));
        RouteByDistributionLocation(key, orderId);
        const QString emailStages = GetEmailStages(key);
        lines = orderLines();  // as the distribution locations left them
        bool emailFlag = false;
        bool split = false;
        int skipped = 0;
        if (!lines.isEmpty()) {
            for (lines.moveFirst(); !lines.eof(); lines.moveNext()) {
                const Routed routed = routeLine(key, orderId, lines, emailStages);
                emailFlag = routed.emailStage || emailFlag;
                split = routed.split || split;
                skipped += routed.skipped ? 1 : 0;
            }
        }
        // A split can move a line's part below the item-volume quantity: the order's current
        // totals are stored again, once for the pass, as the order editor's save computes them.
        if (split) storeOrderTotals(data::MainConnection(), key, orderId);
        commitPass(transaction, emailFlag ? std::move(stageMail) : nullptr);
        logLinesLeftAlone(kRouteReport.routine, orderId, skipped);
        return emailFlag;
    } catch (...) {
        // The transaction is rolled back by now: nothing of this pass stays, no stage was reached.
        reportRoutineError(kRouteReport, orderId, emailErrors, errorRecipient, std::current_exception());
        return false;
    }
}

void AttachAllBoms(const OrderRef& order, bool emailErrors, const QString& errorRecipient) {
    const CustomerKey& key = order.customer;
    const qint32 orderId = order.orderId;
    try {
        data::Transaction transaction;
        lockOrder(order);
        data::Recordset lines = data::MainConnection().select(
            QStringLiteral("SELECT \"SeqNo\", \"PubId\" FROM \"Order Detail\" WHERE ") + CustomerKey::where() + QStringLiteral(" AND \"OrderId\" = ? AND \"HasBOM\" = 0 AND \"SplitType\" = 'D' "
                           "ORDER BY \"SeqNo\""),
            key.values() << orderId, QString(), true);
        if (!lines.isEmpty()) {
            for (lines.moveFirst(); !lines.eof(); lines.moveNext()) {
                const qint32 seqNo = lines.value(0).toInt();
                AttachProductBom(key, orderId, seqNo, lines.value(1).toString());
                SetLineBomFlag(key, orderId, seqNo);
            }
        }
        transaction.commit();
    } catch (...) {
        reportRoutineError(kAttachReport, orderId, emailErrors, errorRecipient, std::current_exception());
    }
}
