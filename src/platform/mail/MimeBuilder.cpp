#include "platform/mail/MimeBuilder.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSet>
#include <sodium.h>

namespace smtp {
namespace {

const QByteArray kCrlf = QByteArrayLiteral("\r\n");

QByteArray randomHex(int bytes) {
    QByteArray raw(bytes, '\0');
    randombytes_buf(raw.data(), static_cast<size_t>(raw.size()));
    return raw.toHex();
}

QByteArray newBoundary() { return QByteArrayLiteral("=_tessary_") + randomHex(12); }

bool isPlainHeaderText(const QString& v) {
    if (v.contains(QStringLiteral("=?"))) return false;
    for (const QChar c : v) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != '\t') || u >= 0x7f) return false;
    }
    return true;
}

// RFC 2047 B-encoded words of at most 75 characters, split between whole characters.
QByteArray encodedWords(const QString& value) {
    QByteArray out;
    QByteArray chunk;
    auto flush = [&] {
        if (chunk.isEmpty()) return;
        if (!out.isEmpty()) out += "\r\n ";
        out += "=?UTF-8?B?" + chunk.toBase64() + "?=";
        chunk.clear();
    };
    for (qsizetype i = 0; i < value.size(); ++i) {
        qsizetype n = (value.at(i).isHighSurrogate() && i + 1 < value.size()) ? 2 : 1;
        const QByteArray ch = value.mid(i, n).toUtf8();
        i += n - 1;
        if (chunk.size() + ch.size() > 45) flush();
        chunk += ch;
    }
    flush();
    return out;
}

// Folds plain ASCII text at blanks so that lines stay near 78 characters.
QByteArray foldPlain(const QByteArray& text, int firstLineUsed) {
    QByteArray out;
    int lineLength = firstLineUsed;
    const QList<QByteArray> words = text.split(' ');
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QByteArray& w = words.at(i);
        if (i > 0) {
            if (lineLength + 1 + w.size() > 78 && lineLength > 1) {
                out += kCrlf;
                lineLength = 0;
            }
            out += ' ';
            ++lineLength;
        }
        out += w;
        lineLength += static_cast<int>(w.size());
    }
    return out;
}

bool isAtomText(const QString& name) {
    static const QString specials = QStringLiteral("()<>[]:;@\\,.\"");
    for (const QChar c : name)
        if (specials.contains(c)) return false;
    return true;
}

QByteArray formatAddress(const Address& a) {
    const QString name = stripLineBreaks(a.name).trimmed();
    const QByteArray addr = a.address.toUtf8();
    if (name.isEmpty()) return addr;
    QByteArray shown;
    if (!isPlainHeaderText(name)) {
        shown = encodedWords(name);
    } else if (isAtomText(name)) {
        shown = name.toLatin1();
    } else {
        QByteArray q = name.toLatin1();
        q.replace('\\', "\\\\").replace('"', "\\\"");
        shown = '"' + q + '"';
    }
    return shown + " <" + addr + '>';
}

QByteArray addressHeader(const char* field, const QList<Address>& list) {
    QByteArray line = QByteArray(field) + ": ";
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (i > 0) line += ",\r\n ";
        line += formatAddress(list.at(i));
    }
    return line + kCrlf;
}

QByteArray toCrlf(const QString& text) {
    QByteArray in = text.toUtf8();
    QByteArray out;
    out.reserve(in.size() + in.size() / 32);
    for (qsizetype i = 0; i < in.size(); ++i) {
        const char c = in.at(i);
        if (c == '\r') {
            out += kCrlf;
            if (i + 1 < in.size() && in.at(i + 1) == '\n') ++i;
        } else if (c == '\n') {
            out += kCrlf;
        } else {
            out += c;
        }
    }
    return out;
}

QByteArray base64Lines(const QByteArray& data) {
    const QByteArray b64 = data.toBase64();
    QByteArray out;
    out.reserve(b64.size() + b64.size() / 38 + 2);
    for (qsizetype i = 0; i < b64.size(); i += 76) out += b64.mid(i, 76) + kCrlf;
    return out;
}

// A file name parameter: plain quoted when ASCII, RFC 2231 otherwise.
QByteArray fileNameParam(const char* param, const QString& name) {
    const QString clean = stripLineBreaks(name);
    bool plain = true;
    for (const QChar c : clean)
        if (c.unicode() < 0x20 || c.unicode() >= 0x7f || c == '"' || c == '\\') plain = false;
    if (plain) return QByteArray("; ") + param + "=\"" + clean.toLatin1() + '"';
    return QByteArray("; ") + param + "*=UTF-8''" + clean.toUtf8().toPercentEncoding();
}

struct Part {
    QByteArray headers;  // each line ended by CRLF
    QByteArray body;
};

QByteArray render(const Part& p) { return p.headers + kCrlf + p.body; }

Part textPart(const QString& text, const char* subtype) {
    QByteArray body = encodeQuotedPrintable(toCrlf(text));
    // A soft break keeps the line end that must close the part out of the decoded text.
    if (!body.endsWith(kCrlf)) body += "=\r\n";
    return {QByteArray("Content-Type: text/") + subtype + "; charset=UTF-8\r\n"
                "Content-Transfer-Encoding: quoted-printable\r\n",
            body};
}

Part multipart(const char* subtype, const QList<Part>& parts, const char* extra = "") {
    const QByteArray boundary = newBoundary();
    QByteArray body;
    for (const Part& p : parts) body += "--" + boundary + kCrlf + render(p) + kCrlf;
    body += "--" + boundary + "--" + kCrlf;
    return {QByteArray("Content-Type: multipart/") + subtype + extra + "; boundary=\"" + boundary + "\"\r\n", body};
}

QString mimeTypeOf(const QString& fileName, const QByteArray& data) {
    static const QMimeDatabase db;
    QMimeType t = db.mimeTypeForFileNameAndData(fileName, data);
    return t.isValid() && !t.isDefault() ? t.name() : QStringLiteral("application/octet-stream");
}

bool readFile(const QString& path, QByteArray* data, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Cannot read the file %1: %2").arg(path, f.errorString());
        return false;
    }
    *data = f.readAll();
    return true;
}

Part binaryPart(const QString& fileName, const QByteArray& data, QString mimeType, const char* disposition,
                const QString& contentId) {
    if (mimeType.isEmpty()) mimeType = mimeTypeOf(fileName, data);
    QByteArray headers = "Content-Type: " + stripLineBreaks(mimeType).toLatin1();
    if (!fileName.isEmpty()) headers += fileNameParam("name", fileName);
    headers += "\r\nContent-Transfer-Encoding: base64\r\n";
    if (!contentId.isEmpty()) headers += "Content-ID: <" + contentId.toLatin1() + ">\r\n";
    headers += QByteArray("Content-Disposition: ") + disposition;
    if (!fileName.isEmpty()) headers += fileNameParam("filename", fileName);
    headers += kCrlf;
    return {headers, base64Lines(data)};
}

bool validContentId(const QString& id) {
    if (id.isEmpty()) return false;
    for (const QChar c : id)
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7f || c == '<' || c == '>' || c == '"') return false;
    return true;
}

// The body parts: the alternative of the two bodies, the HTML side related to its images.
bool buildBody(const Message& m, Part* body, QString* error) {
    QList<Part> images;
    for (const InlineImage& img : m.inlineImages) {
        if (!validContentId(img.contentId)) {
            *error = QStringLiteral("Invalid content id for an inline image: %1").arg(img.contentId);
            return false;
        }
        QByteArray data = img.data;
        if (data.isEmpty() && !readFile(img.filePath, &data, error)) return false;
        QString name = img.fileName.isEmpty() ? QFileInfo(img.filePath).fileName() : img.fileName;
        images << binaryPart(name, data, img.mimeType, "inline", img.contentId);
    }
    const bool hasHtml = !m.htmlBody.isEmpty();
    const bool hasText = !m.textBody.isEmpty() || !hasHtml;
    Part html;
    if (hasHtml) {
        html = textPart(m.htmlBody, "html");
        if (!images.isEmpty()) html = multipart("related", QList<Part>{html} + images, "; type=\"text/html\"");
    }
    if (hasHtml && hasText) {
        *body = multipart("alternative", {textPart(m.textBody, "plain"), html});
    } else if (hasHtml) {
        *body = html;
    } else {
        // No HTML body to refer to them: the pictures travel as inline parts of the mix.
        *body = images.isEmpty() ? textPart(m.textBody, "plain") : multipart("mixed", QList<Part>{textPart(m.textBody, "plain")} + images);
    }
    return true;
}

}  // namespace

QString stripLineBreaks(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < value.size() && value.at(i + 1) == '\n') ++i;
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

QByteArray encodeHeaderText(const QString& value, int firstLineUsed) {
    const QString clean = stripLineBreaks(value);
    if (isPlainHeaderText(clean)) {
        const QByteArray folded = foldPlain(clean.toLatin1(), firstLineUsed);
        bool fits = true;
        for (const QByteArray& line : folded.split('\n'))
            if (line.size() > 900) fits = false;
        if (fits) return folded;
    }
    return encodedWords(clean);
}

QByteArray encodeQuotedPrintable(const QByteArray& data) {
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    out.reserve(data.size() + data.size() / 8);
    int lineLength = 0;
    auto put = [&](const QByteArray& token) {
        if (lineLength + token.size() > 75) {
            out += "=\r\n";
            lineLength = 0;
        }
        out += token;
        lineLength += static_cast<int>(token.size());
    };
    for (qsizetype i = 0; i < data.size(); ++i) {
        const auto c = static_cast<unsigned char>(data.at(i));
        if (c == '\r' && i + 1 < data.size() && data.at(i + 1) == '\n') {
            out += kCrlf;
            lineLength = 0;
            ++i;
            continue;
        }
        const bool lineEnd = i + 1 == data.size() || data.at(i + 1) == '\r';
        const bool literal = (c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !lineEnd);
        if (literal) {
            put(QByteArray(1, static_cast<char>(c)));
        } else {
            const char enc[3] = {'=', hex[c >> 4], hex[c & 15]};
            put(QByteArray(enc, 3));
        }
    }
    return out;
}

QByteArray formatDate(const QDateTime& date) {
    static const char* days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QDateTime utc = date.toUTC();
    const QDate d = utc.date();
    const QTime t = utc.time();
    return QStringLiteral("%1, %2 %3 %4 %5:%6:%7 +0000")
        .arg(QLatin1String(days[d.dayOfWeek() - 1]))
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(QLatin1String(months[d.month() - 1]))
        .arg(d.year())
        .arg(t.hour(), 2, 10, QLatin1Char('0'))
        .arg(t.minute(), 2, 10, QLatin1Char('0'))
        .arg(t.second(), 2, 10, QLatin1Char('0'))
        .toLatin1();
}

BuiltMessage buildMessage(const Message& m, const QDateTime& date) {
    BuiltMessage built;
    if (sodium_init() < 0) {
        built.error = QStringLiteral("The random number source is not available.");
        return built;
    }
    const AddressParse from = parseAddressList(m.from);
    if (!from.ok() || from.addresses.size() != 1) {
        built.error = QStringLiteral("The sender address is not usable: %1").arg(stripLineBreaks(m.from));
        return built;
    }
    const AddressParse to = parseAddressList(m.to);
    const AddressParse cc = parseAddressList(m.cc);
    const AddressParse bcc = parseAddressList(m.bcc);
    for (const AddressParse* p : {&to, &cc, &bcc}) {
        if (!p->ok()) {
            built.error = QStringLiteral("The recipient address is not usable: %1").arg(stripLineBreaks(p->error));
            return built;
        }
    }
    QSet<QString> seen;
    for (const AddressParse* p : {&to, &cc, &bcc}) {
        for (const Address& a : p->addresses) {
            if (seen.contains(a.address.toLower())) continue;
            seen.insert(a.address.toLower());
            built.envelopeTo << a.address;
        }
    }
    if (built.envelopeTo.isEmpty()) {
        built.error = QStringLiteral("The message has no recipient.");
        return built;
    }
    built.envelopeFrom = from.addresses.first().address;

    Part body;
    QList<Part> files;
    for (const QString& path : m.attachments) {
        QByteArray data;
        if (!readFile(path, &data, &built.error)) return built;
        files << binaryPart(QFileInfo(path).fileName(), data, {}, "attachment", {});
    }
    if (!buildBody(m, &body, &built.error)) return built;
    if (!files.isEmpty()) body = multipart("mixed", QList<Part>{body} + files);

    const QString domain = built.envelopeFrom.mid(built.envelopeFrom.indexOf('@') + 1);
    QByteArray headers;
    headers += "Date: " + formatDate(date) + kCrlf;
    headers += addressHeader("From", from.addresses);
    if (!to.addresses.isEmpty()) headers += addressHeader("To", to.addresses);
    if (!cc.addresses.isEmpty()) headers += addressHeader("Cc", cc.addresses);
    headers += "Subject: " + encodeHeaderText(m.subject, 9) + kCrlf;
    headers += "Message-ID: <" + randomHex(16) + '@' + domain.toUtf8() + '>' + kCrlf;
    headers += "MIME-Version: 1.0\r\n";
    built.bytes = headers + render(body);
    return built;
}

}  // namespace smtp
