#include "orders/core/RouteOrderDetail.h"

#include "common/OrderStages.h"
#include "orders/core/LineDecision.h"
#include "orders/core/RoutingErrors.h"
#include "orders/core/RoutingProcedures.h"
#include "platform/data/Connections.h"
#include "platform/data/Procedures.h"
#include "platform/data/Recordset.h"
#include "platform/data/Transaction.h"
#include "platform/types/CustomerKey.h"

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

// The product's stock row (proc_SelectOnHandQty), read on the main connection inside the
// routing transaction, so it sees what this pass has already decided.
std::optional<StockFacts> stockOf(const CustomerKey& key, const QString& productId) {
    data::Recordset stock =
        data::CallProcedurePositional(QStringLiteral("proc_SelectOnHandQty"), key.values() << productId).rows;
    if (stock.isEmpty()) return std::nullopt;
    stock.moveFirst();
    return StockFacts{stock.value(QStringLiteral("OnHand")), stock.value(QStringLiteral("Reserved"))};
}

// Decides one line and writes the decision. True when its new status is an e-mail stage.
bool routeLine(const CustomerKey& key, qint32 orderId, const data::Recordset& line, const QString& emailStages) {
    const LineFacts facts = factsOf(line);
    const QString productId = line.value(QStringLiteral("PubId")).toString();
    const LineDecision d = decideLine(facts, needsStock(facts) ? stockOf(key, productId) : std::nullopt);
    const qint32 seqNo = line.value(QStringLiteral("SeqNo")).toInt();
    if (d.action == LineDecision::Action::Split) {
        SplitOrderLine(key, orderId, seqNo, d.keptQty, d.splitQty);
        return false;
    }
    if (d.action == LineDecision::Action::Leave) return false;
    const bool emailStage = IsEmailStage(emailStages, d.status);
    SetLineStatus(key, orderId, seqNo, facts.status.toString(), d.status);
    if (d.demandSplitType) SetLineSplitType(key, orderId, seqNo, QStringLiteral("D"));
    if (d.attachBom) {
        AttachProductBom(key, orderId, seqNo, productId);
        SetLineBomFlag(key, orderId, seqNo);
    }
    return emailStage;
}

}  // namespace

bool RouteOrderDetail(const OrderRef& order, bool emailErrors, const QString& errorRecipient) {
    const CustomerKey& key = order.customer;
    const qint32 orderId = order.orderId;
    try {
        data::Transaction transaction;
        requireOrder(order);
        RouteByDistributionLocation(key, orderId);
        const QString emailStages = GetEmailStages(key);
        data::Recordset lines =
            data::CallProcedurePositional(QStringLiteral("proc_SelectOrderDetailStatus"), key.values() << orderId).rows;
        bool emailFlag = false;
        if (!lines.isEmpty()) {
            for (lines.moveFirst(); !lines.eof(); lines.moveNext())
                emailFlag = routeLine(key, orderId, lines, emailStages) || emailFlag;
        }
        transaction.commit();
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
        requireOrder(order);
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
