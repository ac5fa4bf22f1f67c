#pragma once
// The small mailer of the common library (break-point and received-stock notices): one
// message through the SMTP server named in the shared settings file, with one retry on
// the alternate server. Says nothing to the user; each failure goes to the trace log.

#include "platform/mail/MailMessage.h"

#include <QString>
#include <QStringList>

// The server of the first attempt ([DATA] EmailServer), or with alternate of the retry
// (EmailServerAlt), read from the shared settings file now; empty when it names none. A
// server is "host" (port 25) or "host:port". No server is tried that the file does not name.
QString mailServerSetting(bool alternate);

// Why no mail can go out at all: the shared settings file names no mail server. Empty when
// it names one.
QString noMailServerReason();

// True when the recipient text has its first "@" after its first and before its last
// character, the only test the senders make before they try a server.
bool hasUsableAtSign(const QString& recipients);

// Sends a built message through the primary server and, when that fails, once through the
// alternate one; each failure goes to the trace log under the caller's name. Returns
// whether a server took it, and in reason why not; never throws.
bool sendWithRetry(const smtp::Message& message, const QString& caller, QString* reason = nullptr);

// Sends from, to (one or more recipients, ";" or "," separated), bcc (envelope only),
// subject, the text and the HTML body, and the files attachments[1..]: element 0 is never
// attached, blank elements are skipped. Nothing is sent unless the recipient text has an
// "@" after its first and before its last character. Returns whether a server took the
// message; never throws.
bool SendMail(const QString& from, const QString& to, const QString& bcc, const QString& subject,
              const QString& textBody, const QString& htmlBody, const QStringList& attachments);

// As SendMail, for a notice the user is told about when it does not go out: returns empty
// when a server took the message, else the reason (no usable recipient, no sender, no mail
// server set, or what the servers answered).
QString SendMailWithReason(const QString& from, const QString& to, const QString& bcc, const QString& subject, const QString& textBody,
                           const QString& htmlBody, const QStringList& attachments);
