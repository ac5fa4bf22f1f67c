#pragma once
// Turns a Message into the bytes of an Internet message (RFC 5322 with MIME).
//
// Layout: multipart/mixed when files are attached, around multipart/alternative when both
// bodies are given, whose HTML side is multipart/related when inline images go with it.
// Text parts are UTF-8 in quoted-printable, binary parts base64. Header values lose CR and
// LF, non-ASCII subjects and names become RFC 2047 encoded-words. Bcc is never written.

#include "platform/mail/AddressList.h"
#include "platform/mail/MailMessage.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace smtp {

struct BuiltMessage {
    QByteArray bytes;          // the whole message, CRLF line ends
    QString envelopeFrom;      // addr-spec of the sender
    QStringList envelopeTo;    // every To, Cc and Bcc address, each once
    QString error;             // why the message could not be built; empty when it could
    bool ok() const { return error.isEmpty(); }
};

BuiltMessage buildMessage(const Message& message, const QDateTime& date = QDateTime::currentDateTimeUtc());

// Building blocks, public for the tests.
QString stripLineBreaks(const QString& value);
QByteArray encodeHeaderText(const QString& value, int firstLineUsed);
QByteArray encodeQuotedPrintable(const QByteArray& data);
QByteArray formatDate(const QDateTime& date);

}  // namespace smtp
