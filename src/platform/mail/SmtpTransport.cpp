#include "platform/mail/SmtpTransport.h"

#include "platform/data/Connections.h"
#include "platform/mail/MimeBuilder.h"

#include <curl/curl.h>
#include <cstring>
#include <memory>
#include <mutex>

namespace smtp {
namespace {

struct Upload {
    const QByteArray* data;
    qsizetype offset = 0;
};

size_t readChunk(char* buffer, size_t size, size_t count, void* user) {
    auto* up = static_cast<Upload*>(user);
    const qsizetype left = up->data->size() - up->offset;
    const auto n = static_cast<qsizetype>(std::min<size_t>(size * count, static_cast<size_t>(left)));
    std::memcpy(buffer, up->data->constData() + up->offset, static_cast<size_t>(n));
    up->offset += n;
    return static_cast<size_t>(n);
}

bool validHostName(const QString& host) {
    if (host.isEmpty() || host.size() > 253) return false;
    for (const QChar c : host)
        if (!(c.isLetterOrNumber() || c == '.' || c == '-' || c == '_' || c == ':')) return false;
    return true;
}

struct SmtpCurlDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct SmtpSlistDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

QString serverText(const ServerConfig& s) {
    return (s.host.contains(':') ? '[' + s.host + ']' : s.host) + ':' + QString::number(s.port);
}

}  // namespace

bool parseServer(const QString& text, int defaultPort, ServerConfig* config) {
    const QString t = text.trimmed();
    QString host = t;
    int port = defaultPort;
    if (t.startsWith('[')) {
        const qsizetype close = t.indexOf(']');
        if (close < 0) return false;
        host = t.mid(1, close - 1);
        const QString rest = t.mid(close + 1);
        if (!rest.isEmpty()) {
            bool ok = false;
            port = rest.startsWith(':') ? rest.mid(1).toInt(&ok) : 0;
            if (!ok) return false;
        }
    } else if (t.count(':') == 1) {
        bool ok = false;
        host = t.section(':', 0, 0);
        port = t.section(':', 1).toInt(&ok);
        if (!ok) return false;
    }
    if (!validHostName(host) || port <= 0 || port > 65535) return false;
    config->host = host;
    config->port = port;
    return true;
}

SendResult send(const Message& message, const ServerConfig& server) {
    data::RefuseInsideTransaction(QStringLiteral("Mail"));
    static std::once_flag curlInit;
    std::call_once(curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    SendResult result;
    if (!validHostName(server.host) || server.port <= 0 || server.port > 65535) {
        result.error = QStringLiteral("The mail server name is not usable: %1").arg(server.host);
        return result;
    }
    const BuiltMessage built = buildMessage(message);
    if (!built.ok()) {
        result.error = built.error;
        return result;
    }

    std::unique_ptr<CURL, SmtpCurlDeleter> curl(curl_easy_init());
    if (!curl) {
        result.error = QStringLiteral("The mail library could not start.");
        return result;
    }
    std::unique_ptr<curl_slist, SmtpSlistDeleter> rcpt;
    for (const QString& a : built.envelopeTo) {
        curl_slist* next = curl_slist_append(rcpt.get(), ('<' + a + '>').toUtf8().constData());
        if (!next) {
            result.error = QStringLiteral("Out of memory while listing the recipients.");
            return result;
        }
        (void)rcpt.release();
        rcpt.reset(next);
    }
    const QByteArray url = ("smtp://" + serverText(server)).toUtf8();
    const QByteArray from = ('<' + built.envelopeFrom + '>').toUtf8();
    Upload upload{&built.bytes};
    char errorBuffer[CURL_ERROR_SIZE] = {};
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp");
    curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_NONE));
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.get());
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, &readChunk);
    curl_easy_setopt(c, CURLOPT_READDATA, &upload);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(built.bytes.size()));
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, static_cast<long>(server.connectTimeoutSeconds));
    curl_easy_setopt(c, CURLOPT_TIMEOUT, static_cast<long>(server.totalTimeoutSeconds));
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, static_cast<long>(server.stallTimeoutSeconds));
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);

    const CURLcode rc = curl_easy_perform(c);
    if (rc != CURLE_OK) {
        long reply = 0;
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &reply);
        QString detail = QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(rc)).trimmed();
        if (reply >= 400) detail += QStringLiteral(" (server reply %1)").arg(reply);
        result.error = QStringLiteral("The mail server %1 did not take the message: %2").arg(serverText(server), detail);
        return result;
    }
    result.ok = true;
    return result;
}

}  // namespace smtp
