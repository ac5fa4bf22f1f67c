#include "imports/ImportFile.h"

#include "platform/settings/IniFile.h"

#include <QDir>
#include <QFileInfo>

namespace imports {
namespace {

const QByteArray kUtf8Mark("\xEF\xBB\xBF");
const QString kMarkInsideLine =
    QStringLiteral("the line holds a byte-order mark after its start, as when two files are joined without a line end between them");

// The characters of the bytes 0x80 to 0x9F; the rest of the code page equals Latin-1.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

QString fromWindows1252(const QByteArray& bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        *out++ = (b >= 0x80 && b <= 0x9F) ? QChar(kWindows1252High[b - 0x80]) : QChar(b);
    }
    return text;
}

QByteArray toWindows1252(const QString& text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            bytes.append(static_cast<char>(u));
            continue;
        }
        char b = '?';
        for (int i = 0; i < 32; ++i)
            if (kWindows1252High[i] == u) b = static_cast<char>(0x80 + i);
        bytes.append(b);
    }
    return bytes;
}

ImportLineReader::ImportLineReader(const QString& path, const QString& shownPath)
    : file_(path), shown_(shownPath.isEmpty() ? path : shownPath) {
    if (!file_.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) throw ImportError(cannotRead());
    size_ = file_.size();
}

QString ImportLineReader::cannotRead() const {
    return QStringLiteral("File '%1' cannot be read: %2").arg(QDir::toNativeSeparators(shown_), file_.errorString());
}

bool ImportLineReader::fill() {
    constexpr qint64 kChunk = 64 * 1024;
    buffer_.resize(kChunk);
    const qint64 n = file_.read(buffer_.data(), kChunk);
    if (n < 0) throw ImportError(cannotRead(), number_ + 1);
    buffer_.resize(n);
    at_ = 0;
    // A UTF-8 byte-order mark, which common editors put at the start of a file, is no text.
    if (!started_) {
        started_ = true;
        if (buffer_.startsWith(kUtf8Mark)) at_ = kUtf8Mark.size();
    }
    return n > 0;
}

bool ImportLineReader::next(ImportLine& line) {
    QByteArray bytes;
    bool found = false;
    for (;;) {
        if (at_ == buffer_.size()) {
            if (!fill()) break;
            if (at_ == buffer_.size()) continue;  // the chunk held only a byte-order mark
        }
        if (afterCr_) {
            afterCr_ = false;
            if (buffer_.at(at_) == '\n') {
                ++at_;
                continue;
            }
        }
        found = true;
        const char* begin = buffer_.constData() + at_;
        const char* end = buffer_.constData() + buffer_.size();
        const char* p = begin;
        while (p != end && *p != '\n' && *p != '\r') ++p;
        bytes.append(begin, p - begin);
        at_ = p - buffer_.constData();
        if (p != end) {
            afterCr_ = *p == '\r';
            ++at_;
            break;
        }
    }
    if (!found) return false;
    // Files joined into one bring their marks along: a mark is no text at the start of any line.
    qsizetype marks = 0;
    while (QByteArrayView(bytes).sliced(marks).startsWith(kUtf8Mark)) marks += kUtf8Mark.size();
    if (marks) bytes.remove(0, marks);
    // A mark further on is where a file without a final line end was joined to the next: the
    // line holds the end of one record and the start of another.
    line.refusal = bytes.contains(kUtf8Mark) ? kMarkInsideLine : QString();
    line.number = ++number_;
    line.text = fromWindows1252(bytes);
    line.bytes = std::move(bytes);
    return true;
}

QList<QByteArray> joinedLineParts(const QByteArray& bytes) {
    QList<QByteArray> parts;
    qsizetype from = 0;
    for (qsizetype mark = bytes.indexOf(kUtf8Mark); mark >= 0; mark = bytes.indexOf(kUtf8Mark, from)) {
        parts << bytes.mid(from, mark - from);
        from = mark + kUtf8Mark.size();
    }
    parts << bytes.mid(from);
    return parts;
}

QString lookedForText(const QString& file, const QString& folder, const QString& settingKey) {
    const QString setting =
        QStringLiteral("the setting %1 in section [data] of '%2'").arg(settingKey, QDir::toNativeSeparators(settings::sharedIniPath()));
    if (folder.trimmed().isEmpty()) return QStringLiteral("Looked for '%1', but no folder is set: %2 is empty.").arg(file, setting);
    const QString where = QDir(folder).exists() ? QString() : QStringLiteral(", which does not exist");
    return QStringLiteral("Looked for '%1' in the folder '%2'%3 (%4).").arg(file, QDir::toNativeSeparators(folder), where, setting);
}

QString importFolderLookedFor(const QString& file, const QString& folder) {
    return lookedForText(file, folder, QStringLiteral("ImportDirectory")) +
           QStringLiteral(" When that setting is empty, the folder of the settings file is used.");
}

}  // namespace imports
