// Sends the order e-mail: reads the order, composes it in the customer's layout, sends it,
// and in the default layout copies the customer user who placed the order.

#include "common/SendMail.h"
#include "mail/MailSettings.h"
#include "mail/OrderMail.h"
#include "mail/OrderMailFormat.h"
#include "mail/SendEmail.h"
#include "platform/data/Connection.h"
#include "platform/data/Connections.h"
#include "platform/settings/IniFile.h"
#include "platform/types/Values.h"

#include <QDir>
#include <stdexcept>

namespace {

// The logo of the KRV1000 layout goes after the caller's files, with its reference name.
bool sendKrv(const ComposedOrderMail& mail, const OrderMailRequest& request, QString* reason) {
    QStringList files = request.attachments.isEmpty() ? QStringList{QString()} : request.attachments;
    QStringList references(files.size());
    files << QDir(settings::programFolder()).filePath(QStringLiteral("KRV_Logo.gif"));
    references << QStringLiteral("KRV_Logo");
    return SendEmailWithImages(mail.html, mail.subject, mail.recipient, mail.text, mail.sender, QString(), request.orderId,
                               files, references, reason);
}

// The customer user's own address, when the user signs in with one.
QString customerUserAddress(data::Connection& connection, const QVariant& userId) {
    const QVariant name = connection.scalar(QStringLiteral("SELECT \"Username\" FROM \"User Information\" WHERE \"UserId\" = ?"),
                                            {NullToZero(userId)});
    return valueText(name);
}

}  // namespace

QString SendOrderEmail(data::Connection& connection, OrderMailRequest& request) {
    if (connection.inTransaction())
        throw std::logic_error("The order mail is sent after the save has committed, never inside its transaction.");
    const std::optional<OrderMailData> order = loadOrderMail(connection, request);
    if (!order) return QString();
    const QString customerName =
        NullToText(request.subject).isEmpty() ? GetOrderCustomerName(request.orderId, connection) : QString();
    const ComposedOrderMail mail = composeOrderMail(request, *order, customerName);
    request.sender = mail.sender;
    // A mail that is due but has no server to go to is an error the caller reports, not a
    // mail dropped without a word.
    if (hasUsableAtSign(mail.recipient))
        if (const QString reason = noMailServerReason(); !reason.isEmpty()) throw std::runtime_error(reason.toStdString());
    QString refused;
    bool sent = false;
    if (mail.krv) {
        sent = sendKrv(mail, request, &refused);
    } else {
        sent = SendEmail(mail.html, mail.subject, mail.recipient, mail.text, mail.sender, QString(), request.orderId,
                         request.attachments, &refused);
        if (request.recipient != mail::staffAddress()) {
            const QString copyTo = customerUserAddress(connection, order->userId);
            if (copyTo.contains(QLatin1Char('@')) && !mail.recipient.contains(copyTo))
                SendEmail(mail.html, mail.subject, copyTo, mail.text, mail.sender, QString(), request.orderId, request.attachments);
        }
    }
    // An order without an address sends nothing and says nothing; a mail the servers would
    // not take is an error the caller reports, as a missing server is.
    if (!sent && hasUsableAtSign(mail.recipient)) throw std::runtime_error(refused.toStdString());
    return sent ? mail.recipient : QString();
}
