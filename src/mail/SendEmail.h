#pragma once
// The order side's mail sender: a thin face over the common SMTP sending (one retry on the
// alternate server) that fills in the firm's defaults. Nothing is shown to the user; the
// result says whether a server took the message, and callers may ignore it.

#include <QString>
#include <QStringList>
#include <QVariant>

// Sends a "multipart/alternative" mail of the two bodies. Empty sender: the customer-service
// address; empty blind copy: the archive address (a blind copy of blanks adds none); empty
// subject: "Fendalux-DRN Order: " and the order number. The files at attachments[1..] are
// attached (element 0 is never read, blank entries are skipped). Nothing is sent unless the
// recipients' first "@" stands after their first and before their last character.
bool SendEmail(const QString& htmlBody, const QString& subject, const QString& recipients, const QString& textBody,
               const QString& sender, const QString& blindCopy, const QVariant& orderNumber, const QStringList& attachments,
               QString* reason = nullptr);

// The same, where files[i] with a non-blank references[i] becomes a picture of the HTML body
// shown through "cid:" and that reference; the other files are attached.
bool SendEmailWithImages(const QString& htmlBody, const QString& subject, const QString& recipients,
                         const QString& textBody, const QString& sender, const QString& blindCopy,
                         const QVariant& orderNumber, const QStringList& files, const QStringList& references,
                         QString* reason = nullptr);
