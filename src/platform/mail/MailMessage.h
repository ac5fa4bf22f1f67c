#pragma once
// One outgoing e-mail as the SMTP transport takes it: addresses as the user typed them,
// the two bodies, inline images for the HTML body and attached files.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace smtp {

// A picture the HTML body shows through "cid:<contentId>". The bytes come from data, or
// from filePath when data is empty.
struct InlineImage {
    QString contentId;   // without angle brackets, e.g. "logo@tessary"
    QString filePath;
    QByteArray data;
    QString mimeType;    // guessed from the file name when empty
    QString fileName;    // shown name; the file's name when empty
};

struct Message {
    QString from;        // "addr" or "Name <addr>"
    QString to;          // one or more recipients separated by ";" or ","
    QString cc;
    QString bcc;         // envelope only, never written into the headers
    QString subject;
    QString textBody;
    QString htmlBody;
    QList<InlineImage> inlineImages;
    QStringList attachments;  // file paths
};

// Where and how long to talk to the server: plain SMTP without authentication.
struct ServerConfig {
    QString host;
    int port = 25;
    int connectTimeoutSeconds = 20;
    int stallTimeoutSeconds = 60;   // gives up when nothing moves for this long
    int totalTimeoutSeconds = 300;
};

struct SendResult {
    bool ok = false;
    QString error;  // plain description when ok is false
    explicit operator bool() const { return ok; }
};

}  // namespace smtp
