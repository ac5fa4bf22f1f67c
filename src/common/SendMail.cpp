#include "common/SendMail.h"

#include "platform/data/Connections.h"
#include "platform/mail/MimeBuilder.h"
#include "platform/mail/SmtpTransport.h"
#include "platform/settings/IniFile.h"
#include "platform/trace/Trace.h"

#include <exception>

namespace {

const QString kSendMailSource = QStringLiteral("SendMail");

smtp::SendResult attempt(const smtp::Message& message, bool alternate) {
    const QString server = mailServerSetting(alternate);
    smtp::ServerConfig config;
    config.connectTimeoutSeconds = 15;
    config.stallTimeoutSeconds = 30;
    config.totalTimeoutSeconds = 120;
    if (!smtp::parseServer(server, 25, &config)) {
        smtp::SendResult r;
        r.error = QStringLiteral("The mail server setting is not usable: %1").arg(server);
        return r;
    }
    try {
        return smtp::send(message, config);
    } catch (const std::exception& e) {
        smtp::SendResult r;
        r.error = QString::fromLocal8Bit(e.what());
        return r;
    }
}

}  // namespace

QString mailServerSetting(bool alternate) {
    return GetIniString(settings::sharedIniPath(), QStringLiteral("DATA"),
                        alternate ? QStringLiteral("EmailServerAlt") : QStringLiteral("EmailServer"), QString())
        .trimmed();
}

QString noMailServerReason() {
    if (!mailServerSetting(false).isEmpty() || !mailServerSetting(true).isEmpty()) return QString();
    return QStringLiteral("No mail server is set: [DATA] EmailServer in %1 names none.").arg(settings::sharedIniPath());
}

bool hasUsableAtSign(const QString& recipients) {
    const qsizetype at = recipients.indexOf('@');
    return at >= 1 && at < recipients.size() - 1;
}

bool sendWithRetry(const smtp::Message& message, const QString& caller, QString* reason) {
    const QString what =
        QStringLiteral("Mail to %1, subject \"%2\"").arg(smtp::stripLineBreaks(message.to), smtp::stripLineBreaks(message.subject));
    QString failure = noMailServerReason();
    if (!failure.isEmpty()) {
        trace::logInfo(kSendMailSource, QStringLiteral("%1 not sent: %2").arg(what, failure));
        if (reason) *reason = failure;
        return false;
    }
    for (const bool alternate : {false, true}) {
        // A server the settings file does not name is not tried.
        if (mailServerSetting(alternate).isEmpty()) continue;
        const smtp::SendResult r = attempt(message, alternate);
        if (r.ok) return true;
        failure = r.error;
        trace::logError(kSendMailSource, alternate ? caller + QStringLiteral(" (alternate server)") : caller,
                        QStringLiteral("%1: %2").arg(what, trace::valueText(r.error)));
    }
    if (reason) *reason = failure;
    return false;
}

bool SendMail(const QString& from, const QString& to, const QString& bcc, const QString& subject,
              const QString& textBody, const QString& htmlBody, const QStringList& attachments) {
    return SendMailWithReason(from, to, bcc, subject, textBody, htmlBody, attachments).isEmpty();
}

QString SendMailWithReason(const QString& from, const QString& to, const QString& bcc, const QString& subject, const QString& textBody,
                           const QString& htmlBody, const QStringList& attachments) {
    data::RefuseInsideTransaction(QStringLiteral("Mail"));
    if (!hasUsableAtSign(to)) {
        const QString reason = QStringLiteral("The recipient text \"%1\" holds no address.").arg(smtp::stripLineBreaks(to));
        trace::logInfo(kSendMailSource, QStringLiteral("Not sent: ") + reason);
        return reason;
    }
    if (from.trimmed().isEmpty()) {
        trace::logInfo(kSendMailSource, QStringLiteral("Not sent: no sender address is set."));
        return QStringLiteral("No sender address is set.");
    }
    smtp::Message message;
    message.from = from;
    message.to = to;
    message.bcc = bcc;
    message.subject = subject;
    message.textBody = textBody;
    message.htmlBody = htmlBody;
    for (qsizetype i = 1; i < attachments.size(); ++i)
        if (!attachments.at(i).trimmed().isEmpty()) message.attachments << attachments.at(i);
    QString reason;
    if (sendWithRetry(message, QStringLiteral("SendMail"), &reason)) return QString();
    return reason.isEmpty() ? QStringLiteral("The mail server did not take the message.") : reason;
}
