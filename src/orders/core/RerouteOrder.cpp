#include "orders/core/RerouteOrder.h"

#include "common/RoutineError.h"
#include "orders/core/RouteOrderDetail.h"
#include "orders/core/RoutingErrors.h"
#include "orders/core/RoutingProcedures.h"
#include "orders/core/StatusMail.h"
#include "platform/data/Connections.h"
#include "platform/data/Procedures.h"
#include "platform/data/Recordset.h"
#include "platform/data/Transaction.h"
#include "platform/types/CustomerKey.h"
#include "platform/types/DateText.h"
#include "platform/types/Values.h"

#include <QDateTime>
#include <cmath>
#include <limits>

namespace {

using namespace orders::core;

const RoutineReport kHoldReport{
    QStringLiteral("ProcessHoldOrderDetail"),
    QStringLiteral("The following error occurred while checking for products to be put on hold in the order.  ")};
const RoutineReport kDiscrepancyReport{
    QStringLiteral("CheckForDiscrepancy"),
    QStringLiteral("The following error occurred while attemping to check for discrepancies in the order.  ")};

constexpr qint16 kDefaultDays = 5;

// A column of the key's [Order Types] row of the type; nothing when there is no row.
std::optional<QVariant> orderTypeValue(const CustomerKey& key, const QString& orderType, const QString& column) {
    data::Recordset row = data::MainConnection().select(
        (QStringLiteral("SELECT %1 FROM \"Order Types\" WHERE ") + CustomerKey::where() + QStringLiteral(" AND \"OrdTyp\" = ?"))
            .arg(data::q(column)),
        key.values() << orderType, QString(), true);
    if (row.isEmpty()) return std::nullopt;
    row.moveFirst();
    return row.value(0);
}

bool isAutoReroute(const CustomerKey& key, const QString& orderType) {
    const auto value = orderTypeValue(key, orderType, QStringLiteral("AutoReroute"));
    return value && !IsBlank(*value) && value->toInt() != 0;
}

// Days as a 16-bit whole number, half to even.
qint16 daysOf(const QVariant& days) {
    const double rounded = std::nearbyint(days.toDouble());
    if (rounded < std::numeric_limits<qint16>::min() || rounded > std::numeric_limits<qint16>::max())
        throw common::RoutineError::overflow();
    return static_cast<qint16>(rounded);
}

// One order procedure in a transaction of its own, reported at this boundary.
void runReported(const RoutineReport& report, const QString& procedure, const OrderRef& order, bool emailErrors,
                 const QString& errorRecipient) {
    try {
        data::Transaction transaction;
        data::CallProcedurePositional(procedure, order.customer.values() << order.orderId);
        transaction.commit();
    } catch (...) {
        reportRoutineError(report, order.orderId, emailErrors, errorRecipient, std::current_exception());
    }
}

QDate orderDateOf(const QString& orderDate) {
    const std::optional<QDateTime> parsed = types::parseDateTime(orderDate.trimmed());
    if (!parsed) throw common::RoutineError(common::RoutineError::typeMismatch().number,
                                            QStringLiteral("Type mismatch: the order date \"%1\" is no date.").arg(orderDate));
    return parsed->date();
}

}  // namespace

bool IsAutoReroute(const CustomerKey& customer, const QString& orderType) { return isAutoReroute(customer, orderType); }

bool HasBackOrderFlag(const OrderRef& order) {
    data::Recordset rows = data::CallProcedurePositional(QStringLiteral("proc_SelectBackOrderFlagByOrderID"),
                                                         order.customer.values() << order.orderId)
                               .rows;
    if (rows.isEmpty()) return false;
    rows.moveFirst();
    const QVariant flag = rows.value(QStringLiteral("BackOrderFlag"));
    return !flag.isNull() && flag.toInt() == 1;
}

void ProcessHoldOrderDetail(const OrderRef& order, bool emailErrors, const QString& errorRecipient) {
    runReported(kHoldReport, QStringLiteral("proc_HoldOrderDetail"), order, emailErrors, errorRecipient);
}

void CheckForDiscrepancy(const OrderRef& order, bool emailErrors, const QString& errorRecipient) {
    runReported(kDiscrepancyReport, QStringLiteral("proc_SetDiscrepancy"), order, emailErrors, errorRecipient);
}

QDate AddBusinessDays(const QDate& start, qint16 days) {
    return data::CallProcedure(QStringLiteral("proc_AddBusinessDays"),
                               {{QStringLiteral("pStartDate"), start}, {QStringLiteral("@pDays"), static_cast<int>(days)}})
        .out(QStringLiteral("@pEndDate"))
        .toDate();
}

void SetOrderDueDate(const OrderRef& order, const QString& orderType, const QDate& orderDate) {
    const CustomerKey& key = order.customer;
    qint16 days = kDefaultDays;
    const auto typeDays = orderTypeValue(key, orderType, QStringLiteral("Days"));
    if (typeDays && !IsBlank(*typeDays)) days = daysOf(*typeDays);
    const QDate due = AddBusinessDays(orderDate, days);
    data::MainConnection().exec(
        QStringLiteral("UPDATE \"Order Header\" SET \"DueDte\" = ? WHERE ") + CustomerKey::where() + QStringLiteral(" AND \"OrderId\" = ?"),
        QVariantList{QDateTime(due, QTime(0, 0))} + (key.values() << order.orderId));
}

void RerouteOrder(const OrderRef& order, const QString& orderStatus, const QString& orderType, const QString& orderDate,
                  const QString& dueDate, const QString& sender, bool emailErrors, const QString& errorRecipient) {
    if (orderStatus == QLatin1String("CLSD") || !isAutoReroute(order.customer, orderType)) return;
    requireOrder(order);
    // Each step's failure tells its own step and what stays: the steps before it committed.
    const bool afterSave = !SavedBefore::said().isEmpty();
    const auto said = [afterSave](const RerouteStepSaid& step) { return afterSave ? step.afterSave : step.alone; };
    {
        const SavedBefore saved(said(kRerouteNotAttached));
        AttachAllBoms(order, emailErrors, errorRecipient);
    }
    const auto stageMail = [order, orderStatus, sender] {
        QString from = sender;
        orders::core::SendStatusMail(order, orderStatus, from);
    };
    bool emailFlag = false;
    {
        const SavedBefore saved(said(kRerouteNotRouted));
        bool backOrder = false;
        try {
            backOrder = HasBackOrderFlag(order);
        } catch (...) {
            rethrowAsStep(std::current_exception());
        }
        // Routing's own commit of unknown outcome keeps the status mail with it (false then).
        emailFlag = !backOrder && RouteOrderDetail(order, emailErrors, errorRecipient, stageMail);
    }
    {
        const SavedBefore saved(said(kRerouteNotHeld));
        ProcessHoldOrderDetail(order, emailErrors, errorRecipient);
    }
    {
        const SavedBefore saved(said(kRerouteNotChecked));
        CheckForDiscrepancy(order, emailErrors, errorRecipient);
    }
    if (IsBlank(dueDate)) {
        const SavedBefore saved(said(kRerouteNoDueDate));
        try {
            SetOrderDueDate(order, orderType, orderDateOf(orderDate));
        } catch (...) {
            rethrowAsStep(std::current_exception());
        }
    }
    if (emailFlag) stageMail();
}
