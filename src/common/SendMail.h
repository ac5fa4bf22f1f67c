#pragma once
// The small mailer of the common library (break-point and received-stock notices): one
// message through the SMTP server named in the shared settings file, with one retry on
// the alternate server. Says nothing to the user; each failure goes to the trace log.

#include "platform/mail/MailMessage.h"

#include <QString>
#include <QStringList>

// [DATA] EmailServer and EmailServerAlt when the shared settings file does not name them.
// A server is "host" (port 25) or "host:port".
inline const QString kDefaultEmailServer = QStringLiteral("localhost");
inline const QString kDefaultEmailServerAlt = QStringLiteral("smtp");

// The server of the first attempt, or with alternate of the retry, read from the shared
// settings file now.
QString mailServerSetting(bool alternate);

// True when the recipient text has its first "@" after its first and before its last
// character, the only test the senders make before they try a server.
bool hasUsableAtSign(const QString& recipients);

// Sends a built message through the primary server and, when that fails, once through the
// alternate one; each failure goes to the trace log under the caller's name. Returns
// whether a server took it; never throws.
bool sendWithRetry(const smtp::Message& message, const QString& caller);

// Sends from, to (one or more recipients, ";" or "," separated), bcc (envelope only),
// subject, the text and the HTML body, and the files attachments[1..]: element 0 is never
// attached, blank elements are skipped. Nothing is sent unless the recipient text has an
// "@" after its first and before its last character. Returns whether a server took the
// message; never throws.
bool SendMail(const QString& from, const QString& to, const QString& bcc, const QString& subject,
              const QString& textBody, const QString& htmlBody, const QStringList& attachments);
