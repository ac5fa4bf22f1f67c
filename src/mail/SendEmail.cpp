#include "mail/SendEmail.h"

#include "common/SendMail.h"
#include "mail/MailSettings.h"
#include "platform/types/Values.h"

namespace {

smtp::Message orderSideMessage(const QString& htmlBody, const QString& subject, const QString& recipients,
                               const QString& textBody, const QString& sender, const QString& blindCopy,
                               const QVariant& orderNumber) {
    smtp::Message m;
    m.from = sender.isEmpty() ? mail::customerServiceAddress() : sender;
    m.bcc = blindCopy.isEmpty() ? mail::archiveAddress() : blindCopy.trimmed();
    m.to = recipients;
    m.subject = subject.isEmpty() ? QStringLiteral("Fendalux-DRN Order: ") + valueText(orderNumber) : subject;
    m.textBody = textBody;
    m.htmlBody = htmlBody;
    return m;
}

}  // namespace

bool SendEmail(const QString& htmlBody, const QString& subject, const QString& recipients, const QString& textBody,
               const QString& sender, const QString& blindCopy, const QVariant& orderNumber, const QStringList& attachments,
               QString* reason) {
    return SendEmailWithImages(htmlBody, subject, recipients, textBody, sender, blindCopy, orderNumber, attachments, {}, reason);
}

bool SendEmailWithImages(const QString& htmlBody, const QString& subject, const QString& recipients,
                         const QString& textBody, const QString& sender, const QString& blindCopy,
                         const QVariant& orderNumber, const QStringList& files, const QStringList& references,
                         QString* reason) {
    if (!hasUsableAtSign(recipients)) return false;
    smtp::Message m = orderSideMessage(htmlBody, subject, recipients, textBody, sender, blindCopy, orderNumber);
    for (qsizetype i = 1; i < files.size(); ++i) {
        if (files.at(i).trimmed().isEmpty()) continue;
        const QString reference = references.value(i).trimmed();
        if (reference.isEmpty()) {
            m.attachments << files.at(i);
        } else {
            smtp::InlineImage image;
            image.contentId = reference;
            image.filePath = files.at(i);
            m.inlineImages << image;
        }
    }
    return sendWithRetry(m, QStringLiteral("SendEmail"), reason);
}
