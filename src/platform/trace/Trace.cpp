#include "platform/trace/Trace.h"

#include "platform/trace/PlainError.h"
#include "platform/ui/Prompter.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QMutex>
#include <QStandardPaths>
#include <QStringList>
#include <algorithm>
#include <exception>
#include <vector>

// The trace goes to its log file. The terminal shows its errors only; entry, exit and
// information lines reach it when QT_LOGGING_RULES asks ("tessary.trace.debug=true").
Q_LOGGING_CATEGORY(lcTrace, "tessary.trace", QtWarningMsg)

namespace trace {
namespace {

QMutex& logMutex() {
    static QMutex m;
    return m;
}

QString& pathOverride() {
    static QString p;
    return p;
}

std::vector<std::function<void()>>& recoveryHooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}

// A character that would hide or reorder what the log shows where it is read: a control
// character (but tab and the line ends of multi-line messages), a line or paragraph separator,
// or a bidirectional formatting mark.
bool hidesText(char16_t u) {
    return (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || (u >= 0x7f && u <= 0x9f) || u == 0x2028 || u == 0x2029 || u == 0x061c ||
           u == 0x200e || u == 0x200f || (u >= 0x202a && u <= 0x202e) || (u >= 0x2066 && u <= 0x2069);
}

// The text with each such character written as the \xNN escapes of its UTF-8 bytes, as the
// control bytes of a logged reply are ("\xc2\x85" for NEL).
QString escaped(const QString& text) {
    if (std::none_of(text.cbegin(), text.cend(), [](QChar c) { return hidesText(c.unicode()); })) return text;
    QString out;
    out.reserve(text.size() + 16);
    for (const QChar c : text) {
        if (!hidesText(c.unicode())) {
            out += c;
            continue;
        }
        for (const char b : QString(c).toUtf8())
            out += QStringLiteral("\\x") + QString::number(static_cast<unsigned char>(b), 16).rightJustified(2, QLatin1Char('0'));
    }
    return out;
}

void write(const QString& kind, const QString& text, bool error = false) {
    const QString line = QDateTime::currentDateTime().toString(Qt::ISODateWithMs) + ' ' + kind + ' ' + escaped(text);
    if (error)
        qCWarning(lcTrace).noquote() << line;
    else
        qCDebug(lcTrace).noquote() << line;
    QMutexLocker lock(&logMutex());
    // The log is readable by its owner only, also when it was made before with looser rights.
    QFile f(logFilePath());
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    if (f.open(QIODevice::Append | QIODevice::Text, ownerOnly)) {
        static QString checked;
        if (checked != f.fileName()) {
            const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                              QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
            if (f.permissions() & others) f.setPermissions(ownerOnly);
            checked = f.fileName();
        }
        f.write(line.toUtf8());
        f.write("\n");
    }
}

}  // namespace

QString formatArgs(std::initializer_list<Arg> args) {
    QStringList parts;
    for (const Arg& a : args) parts << a.name + '=' + valueText(a.text);
    return '(' + parts.join(QStringLiteral(", ")) + ')';
}

QString valueText(const QString& value) {
    if (!value.contains(QLatin1Char('\r')) && !value.contains(QLatin1Char('\n'))) return value;
    QString out = value;
    out.replace(QLatin1Char('\r'), QLatin1String("\\x0d"));
    out.replace(QLatin1Char('\n'), QLatin1String("\\x0a"));
    return out;
}

QString logFilePath() {
    if (!pathOverride().isEmpty()) return pathOverride();
    QString dir = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (dir.isEmpty()) dir = QDir::tempPath();
    QDir().mkpath(dir);
    return dir + QStringLiteral("/trace.log");
}

void setLogFilePath(const QString& path) { pathOverride() = path; }

void logEntry(const QString& source, const QString& signature, const QString& args) {
    write(QStringLiteral("ENTER"), source + ' ' + signature + ' ' + args);
}

void logExit(const QString& source, const QString& signature) {
    write(QStringLiteral("EXIT "), source + ' ' + signature);
}

void logError(const QString& source, const QString& signature, const QString& message) {
    write(QStringLiteral("ERROR"), source + ' ' + signature + ": " + message, true);
}

void logInfo(const QString& source, const QString& message) { write(QStringLiteral("INFO "), source + ": " + message); }

Scope::Scope(QString source, QString signature, std::initializer_list<Arg> args)
    : source_(std::move(source)), signature_(std::move(signature)) {
    logEntry(source_, signature_, formatArgs(args));
}

Scope::~Scope() { logExit(source_, signature_); }

QVariant secretValue(const QVariant& value) {
    return isSecret(value) ? value : QVariant::fromValue(Secret{value});
}

bool isSecret(const QVariant& value) { return value.metaType() == QMetaType::fromType<Secret>(); }

QVariant revealed(const QVariant& value) { return isSecret(value) ? value.value<Secret>().value : value; }

void addRecoveryHook(std::function<void()> hook) { recoveryHooks().push_back(std::move(hook)); }

bool guard(const QString& source, const QString& signature, const std::function<void()>& body) {
    QString message;
    bool alone = false;
    try {
        body();
        return true;
    } catch (const std::exception& e) {
        message = QString::fromUtf8(e.what());
        const auto* plain = dynamic_cast<const PlainError*>(&e);
        alone = plain && plain->standsAlone();
    } catch (...) {
        message = QStringLiteral("Unknown error");
    }
    // The error's text was made elsewhere and may quote any value.
    logError(source, signature, valueText(message));
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    for (const auto& hook : recoveryHooks()) {
        try {
            hook();
        } catch (...) {
        }
    }
    // A plain sentence is shown as it is: the handler's name tells the user nothing more.
    ui::Prompter::instance().message(alone ? message : message + QStringLiteral("\n\n") + source + ' ' + signature,
                                     ui::MessageIcon::Critical);
    return false;
}

}  // namespace trace
