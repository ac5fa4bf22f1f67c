#pragma once
// An HTTPS client for the card gateways, over libcurl. Every request verifies the peer's
// certificate and its host name (a CA file may be named for a private gateway), has a
// connect and a total time-out, follows no redirect and speaks HTTPS only. Nothing of a
// request or a reply is logged: the reply's failure text names the kind of failure and
// libcurl's reason, never a header or a body.

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <utility>

namespace net {

struct HttpsRequest {
    QString url;                                   // "https://host:port/path"
    QList<std::pair<QByteArray, QByteArray>> headers;  // sent in this order
    QByteArray body;                               // POSTed as it stands
    QString caFile;                                // empty: the system's trusted certificates
    int connectTimeoutSeconds = 10;
    int totalTimeoutSeconds = 30;
    qint64 totalTimeoutMilliseconds = 0;  // when above 0, the total time-out in its place
    qsizetype maxReplyBytes = 64 * 1024;  // a longer reply is cut off as it is read (Failure::TooLong)
    // When set, asked once the connection stands (its secure handshake done), just before
    // anything of the request goes out: the value of the header `lastMomentHeader` names (one of
    // `headers`, sent with this value in place of its own), or nothing, and then nothing of the
    // request is sent (Failure::Withheld). With no such header, it only says whether to send.
    std::function<std::optional<QByteArray>()> lastMoment;
    QByteArray lastMomentHeader;
};

enum class Failure {
    None,
    Address,     // the address is not an https address or names no usable host
    Connect,     // no connection to the host
    Tls,         // the secure connection failed (certificate not trusted, wrong host name)
    TimedOut,    // no connection, or no complete reply, within the time-out
    Dropped,     // the connection broke
    TooLong,     // the reply was longer than maxReplyBytes; reading stopped there
    Withheld,    // lastMoment said not to send: nothing of the request went out
    Other,
};

struct HttpsReply {
    Failure failure = Failure::None;
    int status = 0;        // the HTTP status when a reply came
    QByteArray body;       // the reply's body
    QString error;         // why not, when failure is not None
    // libcurl was let write the request (the connection and its handshake done, the last
    // moment passed): from then on any byte of it may have gone out. Before, none did.
    bool requestReleased = false;
    bool ok() const { return failure == Failure::None; }
    // True when the request may have reached the peer although no reply came (the outcome
    // of whatever it asked for is unknown): any failure once the request was let go. A
    // failure before it (no connection, a handshake that failed or timed out) sent nothing.
    bool outcomeUnknown() const { return requestReleased && failure != Failure::None && failure != Failure::Withheld; }
};

// POSTs the request and waits for the reply.
HttpsReply post(const HttpsRequest& request);

}  // namespace net
