#include "mail/UnsentOrderMail.h"

#include "mail/OrderMail.h"
#include "platform/data/Connection.h"
#include "platform/data/DbError.h"
#include "platform/trace/Trace.h"
#include "platform/types/Values.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Prompter.h"

#include <QStringList>
#include <exception>

namespace mail {
namespace {

UnsentOrderMail*& innermostUnsentMail() {
    static UnsentOrderMail* current = nullptr;
    return current;
}

// "1", "1 and 2", "1, 2 and 3".
QString orderNumbersText(const QStringList& orders) {
    if (orders.size() < 2) return orders.join(QString());
    return orders.mid(0, orders.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + orders.last();
}

QString sentence(const QString& reason) {
    const QString r = reason.trimmed();
    if (r.isEmpty()) return QStringLiteral("The reason is not known.");
    return r.endsWith(QLatin1Char('.')) ? r : r + QLatin1Char('.');
}

}  // namespace

UnsentOrderMail::UnsentOrderMail() : outer_(innermostUnsentMail()) { innermostUnsentMail() = this; }

UnsentOrderMail::~UnsentOrderMail() {
    innermostUnsentMail() = outer_;
    try {
        tell();
    } catch (...) {
        // Nowhere left to tell it: the trace log has each failure.
    }
}

QString UnsentOrderMail::text() const {
    if (failures_.isEmpty()) return QString();
    QStringList orders, reasons;
    for (const auto& [order, reason] : failures_) {
        if (!orders.contains(order)) orders << order;
        if (!reasons.contains(reason)) reasons << reason;
    }
    if (reasons.size() == 1)
        return QStringLiteral("The e-mail of order%1 %2 was not sent. %3")
            .arg(orders.size() > 1 ? QStringLiteral("s") : QString(), orderNumbersText(orders), sentence(reasons.first()));
    QStringList lines;
    for (const auto& [order, reason] : failures_) lines << QStringLiteral("Order %1: %2").arg(order, sentence(reason));
    lines.removeDuplicates();
    return QStringLiteral("The e-mail of these orders was not sent:\r\n\r\n") + lines.join(QStringLiteral("\r\n"));
}

void UnsentOrderMail::tell(const QString& lead) {
    if (failures_.isEmpty()) return;
    const QString message = lead + text();
    failures_.clear();
    ui::NormalCursor normal;
    ui::msg(message, ui::MessageIcon::Warning);
}

void UnsentOrderMail::keep(const QVariant& orderId, const QString& reason) {
    const QString order = valueText(orderId).trimmed();
    trace::logInfo(QStringLiteral("UnsentOrderMail"),
                   QStringLiteral("The e-mail of order %1 was not sent: %2").arg(trace::valueText(order), trace::valueText(reason)));
    if (UnsentOrderMail* collector = innermostUnsentMail()) {
        collector->failures_.append({order, reason});
        return;
    }
    UnsentOrderMail alone;
    alone.failures_.append({order, reason});
    alone.tell();
}

QString sendOrderMail(data::Connection& connection, OrderMailRequest& request) {
    // Inside a transaction the mail refuses to go: the caller's fault, not the mail's.
    if (connection.inTransaction()) return SendOrderEmail(connection, request);
    try {
        return SendOrderEmail(connection, request);
    } catch (const data::DbError& e) {
        UnsentOrderMail::keep(request.orderId, e.description());
    } catch (const std::exception& e) {
        UnsentOrderMail::keep(request.orderId, QString::fromUtf8(e.what()));
    }
    return QString();
}

}  // namespace mail
