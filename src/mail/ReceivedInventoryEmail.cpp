#include "mail/ReceivedInventoryEmail.h"

#include "common/SendMail.h"
#include "common/Session.h"
#include "mail/MailSettings.h"
#include "platform/data/Procedures.h"
#include "platform/types/DateText.h"
#include "platform/types/Values.h"
#include "platform/ui/Prompter.h"

#include <QDate>

using namespace data;

namespace {

// The first row's column, trimmed, or empty without a row.
QString firstText(const ProcResult& r, const QString& column) {
    Recordset rows = r.rows;
    if (!rows.isOpen() || rows.isEmpty()) return QString();
    rows.moveFirst();
    return NullToText(rows.value(column));
}

}  // namespace

QStringList SendReceivedInventoryEmail(const CustomerKey& key, const QString& product, qint32 quantity, bool backOrder) {
    QStringList unsent;
    const QVariantList customer = key.values();
    QString customerName;
    QString userName;
    if (backOrder) {
        customerName = firstText(CallProcedurePositional(QStringLiteral("proc_SelectCustomer"), customer), QStringLiteral("Name"));
        userName = firstText(CallProcedurePositional(QStringLiteral("proc_SelectUserName"), {Session::instance().currentUserId()}),
                             QStringLiteral("UserName"));
    }
    Recordset contacts = CallProcedurePositional(QStringLiteral("proc_SelectProductMREmail"),
                                                 customer + QVariantList{product, backOrder ? -1 : 0})
                             .rows;
    if (!contacts.isOpen()) return unsent;
    const QString item = trimBlanks(product);
    const QString today = types::mdy(QDate::currentDate());
    for (contacts.moveFirst(); !contacts.eof(); contacts.moveNext()) {
        const QVariant email = contacts.value(QStringLiteral("Email"));
        if (IsNullValue(email)) {
            ui::msg(QStringLiteral("The email connected with this modality is not available, Received Inventory Email not sent"),
                    ui::MessageIcon::Critical, QStringLiteral("Send Received Inventory Email"));
            continue;
        }
        const QString title = NullToText(contacts.value(QStringLiteral("Description")));
        QString subject;
        QString body;
        if (backOrder) {
            subject = QStringLiteral("Received %1 on %2 for Fulfillment of Back Order").arg(item, today);
            body = QStringLiteral("%1 received %2 of %3 '%4' on %5 for fulfillment of %6 back order(s) for %7.")
                       .arg(userName, QString::number(quantity), item, title, today,
                            valueText(contacts.value(QStringLiteral("BackOrders"))), customerName);
        } else {
            subject = QStringLiteral("Received %1 '%2'").arg(item, title);
            body = QStringLiteral("Received %1 of %2 '%3' on %4").arg(QString::number(quantity), item, title, today);
        }
        const QString to = valueText(email);
        const QString reason =
            SendMailWithReason(mail::receivedStockSender(), to, mail::archiveAddress(), subject, body, QString(), {QString(), QString()});
        if (!reason.isEmpty()) unsent << QStringLiteral("Received-stock notice to %1: %2").arg(to, reason);
    }
    return unsent;
}
