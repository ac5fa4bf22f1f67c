#include "platform/net/HttpsClient.h"

#include "platform/net/HttpsLastMoment.h"

#include <curl/curl.h>

#include <QUrl>
#include <cstring>
#include <memory>
#include <mutex>

namespace net {
namespace {

struct HttpsCurlDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct HttpsSlistDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

// The reply's body as it arrives, up to its limit: a chunk that would pass the limit stops
// the transfer (libcurl ends it with a write error), so an endless reply is never held.
struct ReplySink {
    QByteArray* body;
    qsizetype limit;
    bool overflowed = false;
};

size_t collectBody(char* data, size_t size, size_t count, void* target) {
    auto* sink = static_cast<ReplySink*>(target);
    const auto bytes = static_cast<qsizetype>(size * count);
    if (bytes > sink->limit - sink->body->size()) {
        sink->overflowed = true;
        return 0;
    }
    sink->body->append(data, bytes);
    return size * count;
}

// The line of the last-moment header holds this much, so that its value can grow in place.
constexpr qsizetype kLastMomentRoom = 64;

// The kind of a failure, by libcurl's code. Whether it came before the request was let go (in
// the connection or its handshake) or after is noted apart (HttpsReply::requestReleased).
Failure failureOf(CURLcode rc) {
    switch (rc) {
    case CURLE_OPERATION_TIMEDOUT:
        return Failure::TimedOut;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
        return Failure::Connect;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
        return Failure::Tls;
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return Failure::Address;
    case CURLE_OUT_OF_MEMORY:
    case CURLE_FAILED_INIT:
        return Failure::Other;
    default:
        return Failure::Dropped;
    }
}

QString describe(Failure f, bool released) {
    switch (f) {
    case Failure::Address: return QStringLiteral("The gateway's address is not a usable https address.");
    case Failure::Connect: return QStringLiteral("The gateway cannot be reached.");
    case Failure::Tls: return QStringLiteral("The secure connection to the gateway failed.");
    case Failure::TimedOut:
        return released ? QStringLiteral("The gateway did not answer in time.")
                        : QStringLiteral("The connection to the gateway could not be made in time.");
    case Failure::Dropped:
        return released ? QStringLiteral("The connection to the gateway broke before its answer came.")
                        : QStringLiteral("The connection to the gateway broke before the request could be sent.");
    case Failure::TooLong:
        return QStringLiteral("The gateway's answer was too long and was cut off.");
    case Failure::Withheld:
        return QStringLiteral("The request was not sent to the gateway.");
    case Failure::Other:
    case Failure::None: break;
    }
    return QStringLiteral("The request to the gateway failed.");
}

}  // namespace

namespace detail {

int decideAtLastMoment(void* data, char*, char*, int, int) {
    auto* moment = static_cast<LastMoment*>(data);
    if (!moment->request->lastMoment) {
        moment->released = true;
        return CURL_PREREQFUNC_OK;
    }
    std::optional<QByteArray> value;
    try {
        value = moment->request->lastMoment();
    } catch (...) {
        value.reset();
    }
    if (value && moment->line) {
        const QByteArray line = moment->request->lastMomentHeader + ": " + *value;
        if (line.size() < moment->room && !value->contains('\r') && !value->contains('\n'))
            std::memcpy(moment->line, line.constData(), line.size() + 1);
        else value.reset();
    }
    // Asked again after the request was let go, a refusal stops the sending again but cannot
    // take back what may have gone out: the request stays let go, and is not held back.
    if (value) moment->released = true;
    else if (!moment->released) moment->withheld = true;
    return value ? CURL_PREREQFUNC_OK : CURL_PREREQFUNC_ABORT;
}

}  // namespace detail

HttpsReply post(const HttpsRequest& request) {
    static std::once_flag curlInit;
    std::call_once(curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    HttpsReply reply;
    const QUrl url(request.url, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
        reply.failure = Failure::Address;
        reply.error = describe(reply.failure, false);
        return reply;
    }
    std::unique_ptr<CURL, HttpsCurlDeleter> curl(curl_easy_init());
    if (!curl) {
        reply.failure = Failure::Other;
        reply.error = QStringLiteral("The network library could not start.");
        return reply;
    }
    std::unique_ptr<curl_slist, HttpsSlistDeleter> headers;
    // libcurl's own "Expect: 100-continue" would hold the body back; it is not sent.
    QList<QByteArray> lines;
    qsizetype lastMomentLine = -1;
    for (const auto& [name, value] : request.headers) {
        lines << name + ": " + value;
        if (request.lastMoment && !request.lastMomentHeader.isEmpty() && name == request.lastMomentHeader) {
            lastMomentLine = lines.size() - 1;
            lines.last() = lines.last().leftJustified(kLastMomentRoom - 1, ' ');
        }
    }
    lines << QByteArray("Expect:");
    detail::LastMoment moment{&request};
    curl_slist* added = nullptr;  // the list's last node
    for (qsizetype i = 0; i < lines.size(); ++i) {
        curl_slist* next = curl_slist_append(headers.get(), lines.at(i).constData());
        if (!next) {
            reply.failure = Failure::Other;
            reply.error = QStringLiteral("Out of memory while preparing the request.");
            return reply;
        }
        (void)headers.release();
        headers.reset(next);
        added = added ? added->next : next;
        if (i == lastMomentLine) {
            moment.line = added->data;
            moment.room = lines.at(i).size() + 1;
        }
    }
    const QByteArray address = url.toEncoded();
    const QByteArray caFile = request.caFile.toLocal8Bit();
    char errorBuffer[CURL_ERROR_SIZE] = {};
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, address.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.isEmpty()) curl_easy_setopt(c, CURLOPT_CAINFO, caFile.constData());
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.body.constData());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &collectBody);
    ReplySink sink{&reply.body, qMax<qsizetype>(0, request.maxReplyBytes)};
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, static_cast<long>(qMax(1, request.connectTimeoutSeconds)));
    if (request.totalTimeoutMilliseconds > 0) curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(request.totalTimeoutMilliseconds));
    else curl_easy_setopt(c, CURLOPT_TIMEOUT, static_cast<long>(qMax(1, request.totalTimeoutSeconds)));
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
    // Always asked: whether the request was let go tells a failure that sent nothing.
    curl_easy_setopt(c, CURLOPT_PREREQFUNCTION, &detail::decideAtLastMoment);
    curl_easy_setopt(c, CURLOPT_PREREQDATA, &moment);

    const CURLcode rc = curl_easy_perform(c);
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    reply.status = static_cast<int>(status);
    reply.requestReleased = moment.released;
    if (rc != CURLE_OK) {
        reply.failure = moment.withheld ? Failure::Withheld : sink.overflowed ? Failure::TooLong : failureOf(rc);
        reply.error = describe(reply.failure, moment.released) + QStringLiteral(" (") +
                      QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(rc)).trimmed() + QLatin1Char(')');
        reply.body.clear();
    }
    return reply;
}

}  // namespace net
