#pragma once
// Error trace: entry, exit and error of handlers and routines, written to a log file in
// the per-user data folder. Secrets are wrapped in Secret and never reach the log.

#include <QString>
#include <QVariant>
#include <functional>
#include <initializer_list>
#include <utility>

namespace trace {

// A value that must never be logged (passwords, card data, cipher text). Wrapped in a
// QVariant (secretValue) it travels as a bound value to the data layer, which binds the
// value inside and logs a mark in its place.
struct Secret {
    QVariant value;
};

// The mark logged in place of a secret.
inline const QString kSecretMark = QStringLiteral("***");

// One argument of a traced call: name=value, or name=*** for a secret.
struct Arg {
    Arg(const char* name, const QVariant& value) : name(QString::fromUtf8(name)), text(value.toString()) {}
    Arg(const char* name, const QString& value) : name(QString::fromUtf8(name)), text(value) {}
    Arg(const char* name, const char* value) : name(QString::fromUtf8(name)), text(QString::fromUtf8(value)) {}
    Arg(const char* name, int value) : name(QString::fromUtf8(name)), text(QString::number(value)) {}
    Arg(const char* name, long long value) : name(QString::fromUtf8(name)), text(QString::number(value)) {}
    Arg(const char* name, double value) : name(QString::fromUtf8(name)), text(QString::number(value)) {}
    Arg(const char* name, bool value) : name(QString::fromUtf8(name)), text(value ? "True" : "False") {}
    Arg(const char* name, const Secret&) : name(QString::fromUtf8(name)), text(kSecretMark) {}
    QString name;
    QString text;
};

// "(a=1, b=x)" as the trace shows a call's arguments, each value as valueText gives it.
QString formatArgs(std::initializer_list<Arg> args);

// A value as a log message quotes it (an argument, a bound value, a name, reference or text
// from the database, a file, a peer or a user, the text of an error raised elsewhere): its
// carriage returns and line feeds written \x0d and \x0a, so that no value starts a line of the
// log of its own. The message's own line breaks stay; the log escapes the other characters that
// would hide text wherever they stand.
QString valueText(const QString& value);

void logEntry(const QString& source, const QString& signature, const QString& args);
void logExit(const QString& source, const QString& signature);
void logError(const QString& source, const QString& signature, const QString& message);
void logInfo(const QString& source, const QString& message);

// Path of the trace log; tests and the start-up can point it elsewhere.
QString logFilePath();
void setLogFilePath(const QString& path);

// Logs entry on construction and exit on destruction.
class Scope {
public:
    Scope(QString source, QString signature, std::initializer_list<Arg> args = {});
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    const QString& source() const { return source_; }
    const QString& signature() const { return signature_; }

private:
    QString source_;
    QString signature_;
};

// Work to undo after an error (roll back an open transaction, ...). The data layer adds its own.
void addRecoveryHook(std::function<void()> hook);

// Error boundary for an event handler: runs body; an exception is logged, every busy
// pointer is restored, the recovery hooks run, and the error is shown through the
// prompter, followed by the source and signature (a PlainError that stands alone is shown
// without them). The handler then leaves through its normal exit. Returns false after an error.
bool guard(const QString& source, const QString& signature, const std::function<void()>& body);

}  // namespace trace

Q_DECLARE_METATYPE(trace::Secret)

namespace trace {

// The value wrapped as a secret; a value that already is one comes back as it is.
QVariant secretValue(const QVariant& value);
bool isSecret(const QVariant& value);
// The value inside a secret; any other value comes back as it is.
QVariant revealed(const QVariant& value);

}  // namespace trace

#define TRACE_SCOPE(source, signature, ...) ::trace::Scope traceScope_(source, signature, {__VA_ARGS__})
