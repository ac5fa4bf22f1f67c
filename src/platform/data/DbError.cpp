#include "platform/data/DbError.h"

#include "platform/trace/Trace.h"
#include "platform/types/OverflowError.h"

namespace data {

int DbError::numberOf(ErrorKind kind) {
    // The stable number of each kind of failure, shown in the "Error Number" messages.
    switch (kind) {
        case ErrorKind::Concurrency: return static_cast<int>(0x80040E38);
        case ErrorKind::DuplicateKey: return 2627;
        case ErrorKind::Constraint: return 547;
        case ErrorKind::Unreachable: return static_cast<int>(0x80004005);
        case ErrorKind::ConnectionLost: return 10054;
        case ErrorKind::Timeout: return static_cast<int>(0x80040E31);
        case ErrorKind::ReadOnlyDatabase: return 3906;
        case ErrorKind::Statement: return static_cast<int>(0x80040E14);
        case ErrorKind::ReadOnly: return 3251;
        case ErrorKind::NoCurrentRecord: return 3021;
        case ErrorKind::UnknownProcedure: return 2812;
        case ErrorKind::Parameter: return 201;
        case ErrorKind::Schema: return 2714;
        case ErrorKind::UnknownName: return 207;
        case ErrorKind::NewerDatabase: return 948;
        case ErrorKind::RolledBack: return 3930;
        case ErrorKind::DiskFull:
            return 1105;
        case ErrorKind::PermissionDenied:
            return 229;
        case ErrorKind::ValueTooLong:
            return 8152;
        case ErrorKind::NumericOverflow:
            return 8115;
        case ErrorKind::RaisedError:
            return 50000;
        case ErrorKind::CommitUnknown:
            return 3931;
    }
    return -1;
}

QString DbError::plainDescription(ErrorKind kind) {
    switch (kind) {
        case ErrorKind::Unreachable: return QStringLiteral("The database cannot be reached.");
        case ErrorKind::ConnectionLost: return QStringLiteral("The connection to the database was lost.");
        case ErrorKind::Timeout: return QStringLiteral("The database did not answer in time.");
        case ErrorKind::ReadOnlyDatabase: return QStringLiteral("The database is read-only: nothing can be saved.");
        case ErrorKind::NewerDatabase:
            return QStringLiteral(
                "The database is used by a newer version of the program. This workstation must be updated "
                "before it can start.");
        case ErrorKind::RolledBack: return QStringLiteral("The work was rolled back: nothing of it was saved.");
        case ErrorKind::CommitUnknown:
            return QStringLiteral(
                "The connection to the database was lost while the work was being saved, and it is not known whether it "
                "was saved. Please check whether it was saved before keying it again.");
        default: return QString();
    }
}

DbError DbError::withPlainDescription(ErrorKind kind, const QString& detail, const QString& statement) {
    const QString plain = plainDescription(kind);
    if (detail.trimmed().isEmpty()) return DbError(kind, plain, statement);
    return DbError(kind, plain + QLatin1Char('\n') + detail.trimmed(), statement);
}

DbError::DbError(ErrorKind kind, const QString& description, const QString& statement)
    : std::runtime_error(description.toStdString()),
      kind_(kind),
      number_(numberOf(kind)),
      description_(description),
      statement_(statement),
      cause_(description) {}

DbError DbError::nothingSaved(ErrorKind kind, const QString& cause, const QString& statement, const QString& engineText) {
    DbError e(kind, cause + QLatin1Char(' ') + kNothingSaved, statement);
    e.cause_ = cause;
    e.detail_ = engineText.trimmed();
    return e;
}

namespace {

// The plain sentence of a kind whose engine text names tables, columns or the server's code.
QString engineKindSentence(ErrorKind kind) {
    switch (kind) {
        case ErrorKind::DuplicateKey:
            return QStringLiteral("A record with the same key is already stored.");
        case ErrorKind::Constraint:
            return QStringLiteral("A value is missing or is not allowed here.");
        case ErrorKind::DiskFull:
            return QStringLiteral("The database has no room left on its disk; please ask your administrator to make room.");
        case ErrorKind::PermissionDenied:
            return QStringLiteral("The database does not allow this user to do this; please ask your administrator.");
        case ErrorKind::ValueTooLong:
            return QStringLiteral("A value is longer than the database can store in its field.");
        case ErrorKind::NumericOverflow:
            return QString::fromLatin1(OverflowError::kPlainText);
        case ErrorKind::RaisedError:
            return QStringLiteral("The database refused this work.");
        default:
            return DbError::plainDescription(kind);
    }
}

}  // namespace

DbError DbError::fromEngine(ErrorKind kind, const QString& engineText, const QString& statement) {
    const QString plain = engineKindSentence(kind);
    if (plain.isEmpty()) return DbError(kind, engineText, statement);
    DbError e(kind, plain, statement);
    e.detail_ = engineText.trimmed();
    return e;
}

DbError DbError::commitUnknown(const QString& transactionId) {
    DbError e(ErrorKind::CommitUnknown, plainDescription(ErrorKind::CommitUnknown));
    e.unresolvedCommit_ = transactionId;
    return e;
}

DbError DbError::sayingNothingSaved() const {
    if (kind_ == ErrorKind::CommitUnknown) return *this;
    if (cause_ != description_) return *this;
    return nothingSaved(kind_, description_, statement_, detail_);
}

bool DbError::isDatabaseState() const {
    switch (kind_) {
        case ErrorKind::Unreachable:
        case ErrorKind::ConnectionLost:
        case ErrorKind::Timeout:
        case ErrorKind::ReadOnlyDatabase:
        case ErrorKind::DiskFull:
        case ErrorKind::PermissionDenied:
        case ErrorKind::NewerDatabase:
        case ErrorKind::CommitUnknown:
            return true;
        // A deadlock or serialization failure the server ended is told as a concurrency
        // conflict with its own cause; a row changed since it was read is a refusal.
        case ErrorKind::Concurrency:
            return cause_ == kDeadlockCause;
        default:
            return false;
    }
}

DbError DbError::asWriteFailure() const { return kind_ == ErrorKind::Unreachable ? sayingNothingSaved() : *this; }

QString DbError::traceText() const {
    // The engine's words quote the statement's values, and a description may quote a value too.
    const QString text = detail_.isEmpty() ? description_ : description_ + QStringLiteral(" [") + detail_ + QLatin1Char(']');
    return trace::valueText(text);
}

void throwUnknownName(const QString& name, const QString& where) {
    throw DbError(ErrorKind::UnknownName, QStringLiteral("Invalid name '%1': %2 declares no such name.").arg(name, where));
}

QString failedWriteMessage(const QString& lead, const DbError& e) {
    // A commit of unknown outcome may have stored the write: no lead says it failed.
    if (e.kind() == ErrorKind::CommitUnknown) return e.description();
    return lead + QStringLiteral("\nError Number ") + QString::number(e.number()) + QLatin1Char('\n') + e.asWriteFailure().description();
}

}  // namespace data
