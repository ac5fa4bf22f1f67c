#include "platform/data/Connection.h"

#include "platform/data/ConnectionImpl.h"
#include "platform/data/Dialect.h"
#include "platform/data/FaultHook.h"
#include "platform/data/Recordset.h"
#include "platform/data/RowReader.h"
#include "platform/data/WaitLimit.h"
#include "platform/trace/Trace.h"
#include "platform/types/Money.h"
#include "platform/types/StorableText.h"
#include "platform/types/Values.h"

#include <sys/stat.h>
#include <QAtomicInt>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QUuid>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace data {
namespace {

// The stored forms "yyyy-MM-dd HH:mm:ss" and "yyyy-MM-dd HH:mm:ss.zzz" (or with a 'T'), read
// digit by digit: the general format parser costs more than the rest of a row's reading.
// Anything else (and a time the local zone skips) is left to the general parser.
std::optional<QDateTime> readStoredDateTime(QStringView s) {
    if (s.size() != 19 && s.size() != 23) return std::nullopt;
    const auto digits = [s](qsizetype at, qsizetype n) {
        int v = 0;
        for (qsizetype i = at; i < at + n; ++i) {
            const char16_t c = s[i].unicode();
            if (c < u'0' || c > u'9') return -1;
            v = v * 10 + (c - u'0');
        }
        return v;
    };
    if ((s[10] != u' ' && s[10] != u'T') || s[13] != u':' || s[16] != u':') return std::nullopt;
    if (s.size() == 23 && s[19] != u'.') return std::nullopt;
    const int h = digits(11, 2), mi = digits(14, 2), sec = digits(17, 2), ms = s.size() == 23 ? digits(20, 3) : 0;
    if (h < 0 || mi < 0 || sec < 0 || ms < 0) return std::nullopt;
    const QDate date = isoDateAtStart(s);
    const QTime time(h, mi, sec, ms);
    if (!date.isValid() || !time.isValid()) return std::nullopt;
    QDateTime dt(date, time);
    if (!dt.isValid() || dt.time() != time) return std::nullopt;
    return dt;
}

QAtomicInt connectionCounter;

// Registers the conversions that let a Money in a QVariant read as a number or a text, and a
// number as Money.
void registerMoneyConversions() {
    static const bool done = [] {
        QMetaType::registerConverter<Money, double>(&Money::toDouble);
        QMetaType::registerConverter<Money, QString>([](const Money& m) { return m.toString(); });
        QMetaType::registerConverter<double, Money>(&Money::fromDouble);
        // A whole number read as an amount is that many units, and an amount read as a whole
        // number is rounded half to even, as money rounds.
        QMetaType::registerConverter<qlonglong, Money>([](qlonglong n) { return Money::fromWhole(n); });
        QMetaType::registerConverter<int, Money>([](int n) { return Money::fromWhole(n); });
        QMetaType::registerConverter<Money, qlonglong>([](const Money& m) { return qlonglong(m.rounded(0).raw() / Money::kScale); });
        QMetaType::registerConverter<Money, int>([](const Money& m) { return int(m.rounded(0).raw() / Money::kScale); });
        return true;
    }();
    (void)done;
}

QString rightTrimmed(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' ')) --n;
    return n == s.size() ? s : s.left(n);
}

// "yyyy-MM-dd HH:mm:ss", with ".zzz" when there are milliseconds; written directly, as a
// format text would be read again on every value bound.
QString dateTimeText(const QDateTime& dt) {
    if (!dt.isValid()) return QString();
    const QDate d = dt.date();
    const QTime t = dt.time();
    char text[40];
    const int n = t.msec() ? std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", d.year(), d.month(),
                                           d.day(), t.hour(), t.minute(), t.second(), t.msec())
                           : std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", d.year(), d.month(), d.day(),
                                           t.hour(), t.minute(), t.second());
    return QString::fromLatin1(text, n);
}

// A statement that changes tables: prepared statements kept from before may read a table
// in a shape it no longer has (PostgreSQL refuses a kept select whose columns changed).
bool changesSchema(const QString& sql) {
    const QStringView head = QStringView(sql).trimmed();
    for (const char* word : {"ALTER", "DROP", "CREATE"})
        if (head.startsWith(QLatin1String(word), Qt::CaseInsensitive)) return true;
    return false;
}

// The words of a statement outside its quoted names and texts, one after the other.
class SqlWords {
public:
    explicit SqlWords(const QString& sql) : sql_(sql) {}
    // The next word, empty at the end.
    QStringView next() {
        while (at_ < sql_.size()) {
            const QChar ch = sql_.at(at_);
            if (ch == QLatin1Char('"') || ch == QLatin1Char('\'')) {
                const qsizetype close = sql_.indexOf(ch, at_ + 1);
                at_ = close < 0 ? sql_.size() : close + 1;  // a doubled quote reads as two quoted parts
                continue;
            }
            if (!ch.isLetter() && ch != QLatin1Char('_')) {
                ++at_;
                continue;
            }
            const qsizetype start = at_;
            while (at_ < sql_.size() && (sql_.at(at_).isLetterOrNumber() || sql_.at(at_) == QLatin1Char('_'))) ++at_;
            return QStringView(sql_).mid(start, at_ - start);
        }
        return {};
    }

private:
    const QString& sql_;
    qsizetype at_ = 0;
};

bool isWord(QStringView word, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (word.compare(QLatin1String(w), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// A select or WITH with no writing word outside its quotes. A select that writes (INSERT ...
// RETURNING sent as a select, a WITH whose part writes, SELECT ... INTO) is no plain read.
bool isPlainRead(const QString& sql) {
    SqlWords words(sql);
    if (!isWord(words.next(), {"SELECT", "WITH"})) return false;
    for (QStringView w = words.next(); !w.isEmpty(); w = words.next())
        if (isWord(w, {"INSERT", "UPDATE", "DELETE", "MERGE", "INTO", "TRUNCATE"})) return false;
    return true;
}

// A statement that cannot have changed anything when its connection was lost under it, so
// that running it again repeats nothing: the start of a transaction, a setting of the
// session, or a plain read.
bool changesNothing(const QString& sql) {
    if (isWord(SqlWords(sql).next(), {"BEGIN", "START", "SET", "SHOW"})) return true;
    return isPlainRead(sql);
}

// The same stored value, of the same kind: binding one in place of the other changes
// nothing (doubles compare by their bits, so that -0.0 is not taken for 0.0).
bool sameStoredValue(const QVariant& a, const QVariant& b) {
    if (a.metaType() != b.metaType()) return false;
    if (!a.isValid()) return true;  // both Null
    if (a.typeId() == QMetaType::Double)
        return std::memcmp(a.constData(), b.constData(), sizeof(double)) == 0;
    return a == b;
}

// SQLite: whether the table's identity column is its rowid in this database (declared
// INTEGER PRIMARY KEY, the only key column). A table that gained its identity column through
// an upgrade keeps it in a column of its own. Asked once per table while the schema stands.
bool storedIdentityIsRowid(Connection& c, StatementCache& cache, const Table& t) {
    const auto known = cache.rowidIdentity.constFind(t.name);
    if (known != cache.rowidIdentity.constEnd()) return known.value();
    int keys = 0;
    bool identityKey = false;
    {
        const faulthook::Uncounted control(c);
        Recordset cols = c.select(QStringLiteral("SELECT \"name\", \"type\" FROM pragma_table_info(?) WHERE \"pk\" > 0"),
                                  {t.name}, QString(), true);
        if (!cols.isEmpty()) {
            for (cols.moveFirst(); !cols.eof(); cols.moveNext()) {
                ++keys;
                identityKey = cols.value(0).toString().compare(t.identity()->name, Qt::CaseInsensitive) == 0 &&
                              cols.value(1).toString().trimmed().compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
            }
        }
    }
    const bool rowid = keys == 1 && identityKey;
    cache.rowidIdentity.insert(t.name, rowid);
    return rowid;
}

// A date both engines store as its text sorts: years 1 to 9999. Any other is refused, never
// bound as an empty or misplaced text.
const QDate& storableDate(const QDate& d) {
    if (d.year() < 1 || d.year() > 9999)
        throw DbError(ErrorKind::Parameter, QStringLiteral("The date %1 cannot be stored: dates run from 01/01/0001 to 12/31/9999.")
                                                .arg(QStringLiteral("%1/%2/%3")
                                                         .arg(d.month(), 2, 10, QLatin1Char('0'))
                                                         .arg(d.day(), 2, 10, QLatin1Char('0'))
                                                         .arg(d.year())));
    return d;
}

// What every statement and the commit meet in a transaction that has failed: its connection
// was lost, or a part of it was rolled back.
DbError failedTransactionError(bool lost) {
    if (lost)
        return DbError::withPlainDescription(ErrorKind::ConnectionLost,
                                             QStringLiteral("The transaction open on it has failed: nothing of it was saved, "
                                                            "and nothing more runs in it until it ends."));
    return DbError::withPlainDescription(ErrorKind::RolledBack,
                                         QStringLiteral("A part of it failed, so the whole was undone; nothing more runs in "
                                                        "it until it ends."));
}

QString describeParams(const QVariantList& params) {
    QStringList parts;
    for (const QVariant& p : params)
        parts << (trace::isSecret(p) ? trace::kSecretMark : p.isNull() ? QStringLiteral("Null") : trace::valueText(p.toString().left(80)));
    return parts.join(QStringLiteral(", "));
}

}  // namespace

void bindChanged(const Connection& c, QSqlQuery& query, QVariantList& bound, const QVariantList& params) {
    if (bound.size() != params.size()) {
        bound.clear();
        QVariantList all;
        all.reserve(params.size());
        for (int i = 0; i < params.size(); ++i) {
            all << c.boundValue(params.at(i));
            query.bindValue(i, all.last());
        }
        bound = std::move(all);
        return;
    }
    for (int i = 0; i < params.size(); ++i) {
        QVariant value = c.boundValue(params.at(i));
        if (sameStoredValue(bound.at(i), value)) continue;
        query.bindValue(i, value);
        bound[i] = std::move(value);
    }
}

QString q(const QString& identifier) {
    const qsizetype n = identifier.size();
    if (!identifier.contains(QLatin1Char('"'))) {
        // The common case, in one allocation: statements quote every name they use.
        QString out(n + 2, Qt::Uninitialized);
        QChar* d = out.data();
        d[0] = QLatin1Char('"');
        std::copy_n(identifier.constData(), n, d + 1);
        d[n + 1] = QLatin1Char('"');
        return out;
    }
    QString s = identifier;
    s.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

std::optional<Engine> engineOfProvider(const QString& provider) {
    const QString p = provider.trimmed().toLower();
    if (p.isEmpty() || p == QLatin1String("sqlite") || p == QLatin1String("sqlite3") || p == QLatin1String("qsqlite"))
        return Engine::SQLite;
    if (p == QLatin1String("postgresql") || p == QLatin1String("postgres") || p == QLatin1String("psql") ||
        p == QLatin1String("qpsql"))
        return Engine::PostgreSQL;
    return std::nullopt;
}

bool isReadOnlyFile(const QString& path) {
    const QFileInfo file(path);
    constexpr auto anyWrite = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return file.exists() && (!file.isWritable() || !(file.permissions() & anyWrite));
}

namespace {

// Why an SQLite database file cannot be opened by this name, empty when it can: the file has
// more than one name (hard links), and each name would keep its own write-ahead log. Empty
// for a file that does not exist.
QString moreNamesFault(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || st.st_nlink <= 1) return QString();
    return QStringLiteral(
               "The database file %1 has %2 names (hard links to one file): each name would keep its own "
               "write-ahead log, so what is saved through one name would not be seen through another. Remove "
               "every other name of the file; the program opens it by one name only.")
        .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()))
        .arg(st.st_nlink);
}

}  // namespace

// Besides the faults the header names: a file with more than one name (moreNamesFault).
QString databaseFileFault(const ConnectionSpec& spec) {
    if (spec.engine != Engine::SQLite) return QString();
    if (spec.database.trimmed().isEmpty()) return QStringLiteral("No database file is named.");
    const QFileInfo file(spec.database);
    const QString path = QDir::toNativeSeparators(file.absoluteFilePath());
    const QString folder = QDir::toNativeSeparators(file.absolutePath());
    if (!QFileInfo(file.absolutePath()).isDir())
        return QStringLiteral("The folder %1 of the database %2 does not exist (is a shared folder not mounted?).")
            .arg(folder, path);
    if (!file.exists()) return QStringLiteral("The database file %1 does not exist.").arg(path);
    if (!file.isFile()) return QStringLiteral("The database %1 is not a file.").arg(path);
    if (!file.isReadable()) return QStringLiteral("The database file %1 cannot be read.").arg(path);
    if (const QString fault = moreNamesFault(spec.database); !fault.isEmpty()) return fault;
    if (isReadOnlyFile(spec.database))
        return QStringLiteral("The database file %1 is read-only: nothing could be saved.").arg(path);
    if (!QFileInfo(file.absolutePath()).isWritable())
        return QStringLiteral("The folder %1 of the database cannot be written: the database keeps its journal there.")
            .arg(folder);
    return QString();
}

// --- ConnectionSpec ----------------------------------------------------------------------

ConnectionSpec ConnectionSpec::fromConnectString(const QString& connectString, const QString& userName,
                                                 const QString& password) {
    ConnectionSpec spec;
    spec.userName = userName;
    spec.password = password;
    const QString cs = connectString.trimmed();
    if (!cs.contains(QLatin1Char('='))) {
        spec.database = cs;  // a plain SQLite file path
        return spec;
    }
    for (const QString& part : cs.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        if (eq < 0) continue;
        const QString key = part.left(eq).trimmed().toLower();
        const QString value = part.mid(eq + 1).trimmed();
        if (key == QLatin1String("provider")) {
            spec.engine = engineOfProvider(value).value_or(Engine::SQLite);
        } else if (key == QLatin1String("data source") || key == QLatin1String("database") ||
                   key == QLatin1String("initial catalog")) {
            spec.database = value;
        } else if (key == QLatin1String("server") || key == QLatin1String("host")) {
            const qsizetype colon = value.lastIndexOf(QLatin1Char(':'));
            if (colon > 0) {
                spec.host = value.left(colon);
                spec.port = value.mid(colon + 1).toInt();
            } else {
                spec.host = value;
            }
        } else if (key == QLatin1String("port")) {
            spec.port = value.toInt();
        } else if (key == QLatin1String("schema")) {
            spec.schema = value;
        }
    }
    return spec;
}

QString ConnectionSpec::toConnectString() const {
    QStringList parts;
    parts << QStringLiteral("Provider=") + (engine == Engine::PostgreSQL ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite"));
    parts << QStringLiteral("Data Source=") + database;
    if (!host.isEmpty()) parts << QStringLiteral("Server=") + host;
    if (port) parts << QStringLiteral("Port=") + QString::number(port);
    if (!schema.isEmpty()) parts << QStringLiteral("Schema=") + schema;
    return parts.join(QLatin1Char(';'));
}

// --- Connection ---------------------------------------------------------------------------

Connection::Connection(ConnectionSpec spec) : spec_(std::move(spec)), d_(std::make_unique<Impl>()) {
    registerMoneyConversions();
    d_->name = QStringLiteral("tessary-%1").arg(connectionCounter.fetchAndAddRelaxed(1));
    d_->mark.key = QUuid::createUuid().toString(QUuid::WithoutBraces);
}

Connection::~Connection() {
    faulthook::forget(*this);
    close();
    d_->db = QSqlDatabase();
    QSqlDatabase::removeDatabase(d_->name);
}

const Dialect& Connection::dialect() const { return Dialect::forEngine(spec_.engine); }

QSqlDatabase Connection::database() const { return d_->db; }

bool Connection::isOpen() const { return d_->db.isValid() && d_->db.isOpen(); }

void Connection::refuseFailedTransaction() const {
    if (failed_ != Failure::None) throw failedTransactionError(failed_ == Failure::Lost);
}

// The plain sentence for the user; the driver's words (the database, its host and port) go
// to the trace log only.
DbError Connection::unreachable(const QString& driverText) const {
    DbError e = DbError::fromEngine(ErrorKind::Unreachable, QStringLiteral("%1: %2").arg(spec_.database, driverText));
    trace::logError(QStringLiteral("Connection.cpp"), QStringLiteral("open"), e.traceText());
    return e;
}

void Connection::open() {
    refuseFailedTransaction();
    if (isOpen()) return waitlimit::watch(*this);
    if (!d_->db.isValid()) {
        d_->db = QSqlDatabase::addDatabase(
            spec_.engine == Engine::PostgreSQL ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"), d_->name);
    }
    QSqlDatabase& db = d_->db;
    if (faulthook::refusesOpen(*this)) throw unreachable(QStringLiteral("fault injected"));
    // Refused before SQLite opens it, so that no log of its own is made beside this name.
    if (spec_.engine == Engine::SQLite)
        if (const QString fault = moreNamesFault(spec_.database); !fault.isEmpty()) throw DbError(ErrorKind::Unreachable, fault);
    db.setDatabaseName(spec_.database);
    if (spec_.engine == Engine::PostgreSQL) {
        db.setHostName(spec_.host);
        if (spec_.port) db.setPort(spec_.port);
        db.setUserName(spec_.userName);
        db.setPassword(spec_.password);
        // A link that drops without closing is noticed: idle, by keepalives; while data waits
        // to be acknowledged, by the user time-out.
        db.setConnectOptions(QStringLiteral("connect_timeout=%1;keepalives=1;keepalives_idle=10;keepalives_interval=5;"
                                            "keepalives_count=3;tcp_user_timeout=30000")
                                 .arg(waitlimit::openSeconds(15)));
    } else {
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(spec_.commandTimeoutSeconds * 1000));
    }
    if (!db.open()) throw unreachable(db.lastError().text());
    d_->mark.found = false;  // (asked again of each session)
    d_->pgColumnsRead = false;
    waitlimit::watch(*this);
    waitlimit::boundBusyWait(*this, spec_.commandTimeoutSeconds * 1000);
    const faulthook::Uncounted setUp(*this);
    for (const QString& s : dialect().afterOpen(spec_)) exec(s);
    if (!d_->reopenCheck) return;
    try {
        d_->reopenCheck(*this);
    } catch (...) {
        d_->prepared.clear();
        if (d_->db.isValid()) d_->db.close();
        throw;
    }
}

void Connection::setReopenCheck(std::function<void(Connection&)> check) { d_->reopenCheck = std::move(check); }

void Connection::addPendingFetch(std::weak_ptr<void> owner, std::function<void()> finish) {
    auto& pending = d_->pendingFetches;
    pending.erase(std::remove_if(pending.begin(), pending.end(), [](const auto& p) { return p.first.expired(); }),
                  pending.end());
    pending.emplace_back(std::move(owner), std::move(finish));
}

void Connection::finishFetches() {
    // Taken out first, so that each runs once. A read that fails here keeps its failure
    // for its own next read.
    std::vector<std::pair<std::weak_ptr<void>, std::function<void()>>> pending;
    pending.swap(d_->pendingFetches);
    for (const auto& [owner, finish] : pending)
        if (!owner.expired()) finish();
}

void Connection::close() {
    finishFetches();
    d_->prepared.clear();
    if (d_->db.isValid() && d_->db.isOpen()) d_->db.close();
    depth_ = 0;
    failed_ = Failure::None;
}

void Connection::dropLost() {
    finishFetches();
    // The open transaction went with the session: it stays open here, failed, until it is
    // rolled back, so that nothing that follows passes for a part of it.
    if (depth_ > 0 && failed_ == Failure::None) {
        failed_ = Failure::Lost;
        afterCommit_.clear();
        beforeCommit_.clear();
        writerLocks_.clear();
        rowLocks_.clear();
        trace::logInfo(
            QStringLiteral("Connection.cpp"),
            QStringLiteral("The connection to %1 was lost inside a transaction; the transaction has failed.").arg(spec_.database));
    }
    if (d_->db.isValid()) {
        d_->db.close();
        d_->db = QSqlDatabase();
        // The last handle goes with the name: the driver is deleted, so the statements
        // dropped next do not try to free themselves through it.
        QSqlDatabase::removeDatabase(d_->name);
    }
    d_->prepared.clear();
}

bool Connection::reopenLost(const DbError& error, const QString& statement) {
    if (error.kind() != ErrorKind::ConnectionLost) return false;
    const bool again = depth_ == 0 && !secondRun_ && changesNothing(statement);
    dropLost();
    if (!again) return false;
    trace::logInfo(QStringLiteral("Connection.cpp"),
                   QStringLiteral("The connection to %1 was lost while no transaction was open; it is opened again (%2).")
                       .arg(spec_.database, error.traceText()));
    // The set-up statements of the new connection are not run a second time either.
    const SecondRun opening(*this);
    open();
    return true;
}

void Connection::runAgain(const DbError& lost, const QString& statement, const std::function<void()>& run) {
    const SecondRun again(*this);
    const QString begin = dialect().beginReadOnlyStatement();
    if (begin.isEmpty() || !isPlainRead(statement)) {
        run();
        return;
    }
    {
        const faulthook::Uncounted control(*this);
        exec(begin);
    }
    try {
        run();
    } catch (const DbError& e) {
        rollbackAtServer();
        // The server refused a write: the statement was no plain read after all.
        if (e.kind() == ErrorKind::ReadOnlyDatabase) throw lost;
        throw;
    } catch (...) {
        rollbackAtServer();
        throw;
    }
    const faulthook::Uncounted control(*this);
    exec(QStringLiteral("COMMIT"));
}

QVariant Connection::toStorage(const QVariant& value) const {
    if (value.isNull()) return QVariant();  // invalid ones too
    switch (value.typeId()) {
        case QMetaType::QString: {
            // A text is never Null by accident: Qt's drivers bind a null QString as NULL, so
            // an empty key part trimmed to a null string would break NOT NULL keys. Null is
            // passed as a null QVariant. A text without trailing blanks is bound as it is.
            const QString& text = *static_cast<const QString*>(value.constData());
            if (text.isNull()) return QString(QLatin1String(""));
            // Both engines alike: a NUL or a broken character is refused, never cut or changed.
            if (unstorableCharacter(text) >= 0)
                throw DbError(ErrorKind::Parameter,
                              QStringLiteral("A text holds a character that cannot be stored (a NUL character or a broken "
                                             "character)."));
            const QString t = rightTrimmed(text);
            if (t.isNull()) return QString(QLatin1String(""));
            return t.size() == text.size() ? value : QVariant(t);
        }
        case QMetaType::Bool: return value.toBool() ? 1 : 0;
        case QMetaType::QDate:
            return storableDate(value.toDate()).toString(Qt::ISODate);
        case QMetaType::QDateTime: {
            const QDateTime dt = value.toDateTime();
            if (dt.isValid()) storableDate(dt.date());
            return dateTimeText(dt);
        }
        case QMetaType::QTime: return value.toTime().toString(QStringLiteral("HH:mm:ss"));
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Double: return value;
        default: break;
    }
    if (trace::isSecret(value)) return toStorage(trace::revealed(value));
    if (value.metaType() == QMetaType::fromType<Money>()) {
        const Money m = value.value<Money>();
        if (spec_.engine == Engine::PostgreSQL) return m.toString();
        // SQLite keeps every amount exactly: whole amounts as whole numbers, amounts a double
        // holds exactly as doubles, the rest (beyond about 10^11 with places) as their text,
        // which a money column (BLOB affinity) keeps as it is.
        if (m.raw() % Money::kScale == 0) return QVariant::fromValue<qlonglong>(m.raw() / Money::kScale);
        constexpr std::int64_t kExactInDouble = std::int64_t{1} << 53;
        if (m.raw() > -kExactInDouble && m.raw() < kExactInDouble && Money::fromDouble(m.toDouble()) == m)
            return m.toDouble();
        return m.toString();
    }
    return value;
}

QVariant Connection::boundValue(const QVariant& value) const {
    QVariant stored = toStorage(value);
    if (spec_.engine != Engine::SQLite || stored.typeId() != QMetaType::QString) return stored;
    const QString& text = *static_cast<const QString*>(stored.constData());
    if (text.isEmpty() || (text.front() != QChar(0xFEFF) && text.front() != QChar(0xFFFE))) return stored;
    return QString(QChar(0xFEFF)) + text;
}

QVariant Connection::fromStorage(const QVariant& v, ColType type) {
    auto nullOf = [](QMetaType t) { return QVariant(t); };
    const bool isNull = !v.isValid() || v.isNull();
    switch (type) {
        case ColType::Text:
        case ColType::LongText:
            if (isNull) return nullOf(QMetaType::fromType<QString>());
            return v.typeId() == QMetaType::QString ? v : QVariant(v.toString());
        case ColType::Int16:
        case ColType::Int32:
        case ColType::Identity:
        case ColType::RowVersion:
            if (isNull) return nullOf(QMetaType::fromType<int>());
            return v.typeId() == QMetaType::Int ? v : wholeNumberOfColumn(v.toLongLong());
        case ColType::Int64:
            if (isNull) return nullOf(QMetaType::fromType<qlonglong>());
            return QVariant(v.toLongLong());
        case ColType::Double:
            if (isNull) return nullOf(QMetaType::fromType<double>());
            return v.typeId() == QMetaType::Double ? v : QVariant(v.toDouble());
        case ColType::Money: {
            if (isNull) return nullOf(QMetaType::fromType<Money>());
            if (v.metaType() == QMetaType::fromType<Money>()) return v;
            if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
                return QVariant::fromValue(Money::fromWhole(v.toLongLong()));
            if (v.typeId() == QMetaType::QString) {
                if (auto m = Money::parse(v.toString())) return QVariant::fromValue(*m);
            }
            // A stored value that is no amount ('', 'abc', PostgreSQL's 'Infinity', bytes) is
            // never read as $0.00.
            bool number = false;
            const double d = v.toDouble(&number);
            if (!number || v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray)
                throw ConversionError(QStringLiteral("The stored amount \"%1\" is not a number.").arg(v.toString()));
            return QVariant::fromValue(Money::fromDouble(d));
        }
        case ColType::Bool:
            if (isNull) return nullOf(QMetaType::fromType<bool>());
            return QVariant(v.typeId() == QMetaType::Bool ? v.toBool() : v.toLongLong() != 0);
        case ColType::Date: {
            if (isNull) return nullOf(QMetaType::fromType<QDate>());
            if (v.typeId() == QMetaType::QDate) return v;
            if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
            const QDate d = QDate::fromString(v.toString().left(10), Qt::ISODate);
            return d.isValid() ? QVariant(d) : nullOf(QMetaType::fromType<QDate>());
        }
        case ColType::DateTime: {
            if (isNull) return nullOf(QMetaType::fromType<QDateTime>());
            if (v.typeId() == QMetaType::QDateTime) return v;
            if (v.typeId() == QMetaType::QDate) return QDateTime(v.toDate(), QTime(0, 0));
            QString s = v.toString();
            if (const std::optional<QDateTime> quick = readStoredDateTime(s)) return *quick;
            if (s.size() == 10) return QDateTime(QDate::fromString(s, Qt::ISODate), QTime(0, 0));
            s.replace(QLatin1Char('T'), QLatin1Char(' '));
            QDateTime dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
            if (!dt.isValid()) dt = QDateTime::fromString(s.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            return dt.isValid() ? QVariant(dt) : nullOf(QMetaType::fromType<QDateTime>());
        }
        case ColType::Blob:
            if (isNull) return nullOf(QMetaType::fromType<QByteArray>());
            return v.toByteArray();
    }
    return v;
}

ExecResult Connection::exec(const QString& sql, const QVariantList& params) {
    try {
        open();
    } catch (const DbError& e) {
        // A write the server could not be reached for was never sent.
        if (e.kind() == ErrorKind::Unreachable && !changesNothing(sql)) throw e.sayingNothingSaved();
        throw;
    }
    if (!d_->pendingFetches.empty()) finishFetches();
    faulthook::countStatement(*this, sql);
    // Statements without values run as they are (PostgreSQL cannot prepare SET, BEGIN or
    // DDL); statements with values are prepared once and kept.
    std::optional<QSqlQuery> direct;
    KeptStatement* kept = nullptr;
    if (params.isEmpty()) {
        direct.emplace(d_->db);
        if (changesSchema(sql)) {
            d_->prepared.clear();
            // A renamed table or column keeps its number: the names known by number are old.
            if (sql.contains(QLatin1String("RENAME"), Qt::CaseInsensitive)) d_->pgColumnsRead = false;
        }
    } else {
        kept = &d_->prepared.statement(d_->db, sql);
    }
    QSqlQuery& query = kept ? kept->query : *direct;
    bool ok = true;
    if (!kept) {
        ok = query.exec(sql);
    } else {
        if (query.lastQuery() != sql) {
            ok = query.prepare(sql);
            kept->bound.clear();
        }
        if (ok) {
            bindChanged(*this, kept->query, kept->bound, params);
            ok = query.exec();
        }
    }
    if (!ok) {
        DbError err = dialect().translate(query.lastError(), sql);
        // (The statements of a lost connection all go with it.)
        if (!params.isEmpty() && err.kind() != ErrorKind::ConnectionLost) d_->prepared.forgetStatement(sql);
        if (reopenLost(err, sql)) {
            ExecResult r;
            runAgain(err, sql, [&] { r = exec(sql, params); });
            return r;
        }
        trace::logError(QStringLiteral("Connection.cpp"), QStringLiteral("exec"),
                        err.traceText() + QStringLiteral(" | ") + sql + QStringLiteral(" | ") + describeParams(params));
        throw err;
    }
    ExecResult r;
    r.rowsAffected = query.numRowsAffected();
    // (PostgreSQL would run "SELECT lastval()", which fails inside a transaction when no
    // sequence was used: identities come back through RETURNING there.)
    if (spec_.engine == Engine::SQLite) r.lastInsertId = query.lastInsertId();
    if (query.isSelect() && query.next()) r.lastInsertId = query.value(0);  // RETURNING
    query.finish();
    return r;
}

Recordset Connection::select(const QString& sql, const QVariantList& params, const QString& uniqueTable, bool readOnly) {
    return Recordset::open(*this, sql, params, uniqueTable, readOnly);
}

Recordset Connection::selectStaged(const QString& sql, const QVariantList& params, int firstRows) {
    return Recordset::open(*this, sql, params, QString(), false, std::max(firstRows, 1));
}

QVariant Connection::scalar(const QString& sql, const QVariantList& params) {
    Recordset rs = select(sql, params, QString(), true);
    if (rs.isEmpty() || rs.fieldCount() == 0) return QVariant();
    rs.moveFirst();
    return rs.value(0);
}

QVariant Connection::insert(const QString& table, const QVariantHash& values) {
    const Table* t = Schema::table(table);
    // The statement for these columns of the table, built once: the same inserts run again
    // and again.
    qsizetype keyLength = table.size();
    for (auto it = values.cbegin(); it != values.cend(); ++it) keyLength += 1 + it.key().size();
    QString key;
    key.reserve(keyLength);
    key += table;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        key += QLatin1Char('\n');
        key += it.key();
    }
    auto kept = d_->prepared.inserts.constFind(key);
    if (kept == d_->prepared.inserts.constEnd()) {
        KeptInsert made;
        QStringList cols;
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            const Column* c = t ? t->column(it.key()) : nullptr;
            cols << (c ? c->name : it.key());
            made.secret << (c && c->secret);
        }
        made.sql = dialect().insertStatement(t, t ? t->name : table, cols);
        if (d_->prepared.inserts.size() > 128) d_->prepared.inserts.clear();
        kept = d_->prepared.inserts.insert(key, made);
    }
    QVariantList params;
    params.reserve(values.size());
    int i = 0;
    for (auto it = values.cbegin(); it != values.cend(); ++it, ++i)
        params << (kept->secret.at(i) ? trace::secretValue(it.value()) : it.value());
    const QString sql = kept->sql;
    ExecResult r = exec(sql, params);
    if (!t || !t->identity()) return QVariant();
    if (const QVariant given = values.value(t->identity()->name); given.isValid() && !given.isNull()) return given;
    if (spec_.engine == Engine::PostgreSQL) return r.lastInsertId;
    // SQLite: the identity of the row just inserted is its rowid, or found by its rowid.
    if (storedIdentityIsRowid(*this, d_->prepared, *t)) return fromStorage(r.lastInsertId, ColType::Identity);
    return scalar(QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(q(t->identity()->name), q(t->name)),
                  {r.lastInsertId});
}

// A commit that ended in CommitUnknown stays unresolved on the connection: the next outermost
// begin asks the server first and, while it still cannot answer, sends nothing, so that no
// new write goes out before the earlier one is known. What it throws says that nothing of
// the new work was saved, and names no transaction: no window takes it for its own unknown
// save. Nothing is asked while no commit is unresolved. A commit found stored here has its
// follow-up run first, before the new transaction opens.
void Connection::begin(bool exclusive) {
    runDueFollowUp();
    if (depth_ == 0 && !d_->unresolvedCommit.isEmpty() && commitOutcome(d_->unresolvedCommit) == CommitOutcome::Unknown)
        throw DbError::nothingSaved(ErrorKind::Unreachable, kEarlierCommitUnanswered);
    try {
        open();
        if (depth_ == 0) {
            const faulthook::Uncounted control(*this);
            exec(dialect().beginStatement(exclusive));
            writerLocks_.clear();
            rowLocks_.clear();
        }
    } catch (const DbError& e) {
        // The server cannot be reached (again): nothing of the work was sent.
        if (e.kind() == ErrorKind::Unreachable) throw e.sayingNothingSaved();
        throw;
    }
    ++depth_;
}

void Connection::commit() {
    if (depth_ <= 0) return;
    if (failed_ != Failure::None) {
        // Nothing of a failed transaction can be committed. The outermost commit ends it, as
        // any failed commit does.
        const bool lost = failed_ == Failure::Lost;
        afterCommit_.clear();
        beforeCommit_.clear();
        if (--depth_ == 0) failed_ = Failure::None;
        throw failedTransactionError(lost);
    }
    if (depth_ > 1) {
        --depth_;
        return;
    }
    try {
        while (!beforeCommit_.empty())
            for (const auto& [key, action] : std::exchange(beforeCommit_, {})) action();
    } catch (...) {
        // The transaction ends here, as any failed commit does: nothing of it stays.
        rollback();
        throw;
    }
    sendCommit();
    faulthook::committed(*this);
    runActions(std::exchange(afterCommit_, {}));
    runDueFollowUp();
    if (commitListener_) commitListener_();
}

void Connection::sendCommit() {
    // The transaction's name at the server, taken while it is still open, so that a commit
    // whose answer is lost can be looked up; none when it wrote nothing.
    QString transactionId;
    if (dialect().losesCommitAnswers()) {
        try {
            const faulthook::Uncounted control(*this);
            ++d_->mark.token;
            transactionId = dialect().nameTransaction(*this, d_->mark);
        } catch (const DbError& e) {
            // Nothing was committed: the transaction ends here (and whether the database
            // holds the marks is asked again).
            d_->mark.found = false;
            const bool lost = failed_ == Failure::Lost;
            afterCommit_.clear();
            depth_ = 0;
            failed_ = Failure::None;
            rollbackAtServer();
            if (lost) throw failedTransactionError(true);
            throw e.sayingNothingSaved();
        }
    }
    depth_ = 0;
    const std::optional<faulthook::CommitLoss> loss = faulthook::takeCommitLoss(*this);
    try {
        const faulthook::Uncounted control(*this);
        if (loss && !loss->serverCommits) {
            dropLost();
            throw DbError::withPlainDescription(ErrorKind::ConnectionLost, QStringLiteral("Fault injected before the commit"));
        }
        exec(QStringLiteral("COMMIT"));
        if (loss) {
            dropLost();
            throw DbError::withPlainDescription(ErrorKind::ConnectionLost, QStringLiteral("Fault injected after the commit"));
        }
    } catch (const DbError& e) {
        if (e.kind() == ErrorKind::ConnectionLost && !isOpen()) {
            // The answer is lost: whether the server committed is asked before anyone is told.
            // A transaction that wrote nothing stored nothing either way.
            const CommitOutcome outcome = transactionId.isEmpty() ? CommitOutcome::Committed : commitOutcome(transactionId);
            trace::logInfo(QStringLiteral("Connection.cpp"),
                           QStringLiteral("The answer to a commit on %1 was lost (%2); the server says: %3.")
                               .arg(spec_.database, e.traceText(),
                                    outcome == CommitOutcome::Committed      ? QStringLiteral("committed")
                                    : outcome == CommitOutcome::NotCommitted ? QStringLiteral("not committed")
                                                                             : QStringLiteral("unknown")));
            if (outcome == CommitOutcome::Committed) return;
            if (outcome == CommitOutcome::NotCommitted) {
                afterCommit_.clear();
                throw DbError::nothingSaved(ErrorKind::ConnectionLost, DbError::plainDescription(ErrorKind::ConnectionLost), e.statement(),
                                            e.detail());
            }
            // The work that was to follow the commit waits with it for the server's answer.
            d_->unresolvedCommit = transactionId;
            d_->keptFollowUp.insert(transactionId, std::exchange(afterCommit_, {}));
            throw DbError::commitUnknown(transactionId);
        }
        // A commit that failed (a busy database) leaves nothing open behind it.
        afterCommit_.clear();
        d_->mark.found = false;
        try {
            const faulthook::Uncounted control(*this);
            exec(QStringLiteral("ROLLBACK"));
        } catch (const DbError&) {
        }
        throw;
    } catch (...) {
        afterCommit_.clear();
        throw;
    }
}

// An answer once given is kept and given again without asking.
CommitOutcome Connection::commitOutcome(const QString& asked, FollowUp* takeFollowUp) {
    const QString transactionId = asked;  // (`asked` may be the unresolved commit cleared below)
    if (const auto known = d_->commitAnswers.constFind(transactionId); known != d_->commitAnswers.cend()) return *known;
    CommitOutcome outcome = CommitOutcome::Unknown;
    try {
        const faulthook::Uncounted control(*this);
        open();
        outcome = dialect().transactionOutcome(*this, transactionId);
    } catch (const DbError& e) {
        trace::logInfo(QStringLiteral("Connection.cpp"),
                       QStringLiteral("What became of transaction %1 cannot be asked: %2").arg(transactionId, e.traceText()));
        return CommitOutcome::Unknown;
    }
    if (outcome != CommitOutcome::Unknown) {
        d_->commitAnswers.insert(transactionId, outcome);
        if (d_->unresolvedCommit == transactionId) d_->unresolvedCommit.clear();
        settleFollowUp(transactionId, outcome, takeFollowUp);
    }
    return outcome;
}

namespace {
int lateFollowUpRuns = 0;  // how deep runs of late follow-up nest (main thread only)
}  // namespace

bool Connection::runsLateFollowUp() { return lateFollowUpRuns > 0; }

void Connection::settleFollowUp(const QString& transactionId, CommitOutcome outcome, FollowUp* takeFollowUp) {
    // Taken out before anything runs: each action runs once, whichever road asked first.
    FollowUp actions = d_->keptFollowUp.take(transactionId);
    if (outcome != CommitOutcome::Committed || actions.empty()) return;
    trace::logInfo(QStringLiteral("Connection.cpp"),
                   QStringLiteral("Transaction %1 was committed; the work that follows it runs now.").arg(transactionId));
    if (takeFollowUp) {
        std::move(actions.begin(), actions.end(), std::back_inserter(*takeFollowUp));
        return;
    }
    std::move(actions.begin(), actions.end(), std::back_inserter(d_->dueFollowUp));
    if (depth_ == 0) runDueFollowUp();
}

void Connection::runDueFollowUp() {
    if (depth_ == 0 && followUpHolds_ == 0) runLateFollowUp(std::exchange(d_->dueFollowUp, {}));
}

void Connection::releaseLateFollowUp() {
    if (followUpHolds_ > 0 && --followUpHolds_ == 0) runDueFollowUp();
}

void Connection::runLateFollowUp(FollowUp actions) {
    if (actions.empty()) return;
    ++lateFollowUpRuns;
    const auto done = qScopeGuard([] { --lateFollowUpRuns; });
    runActions(std::move(actions));
}

void Connection::afterCommit(std::function<void()> action) {
    if (depth_ > 0) afterCommit_.push_back(std::move(action));
    else runActions({std::move(action)});
}

void Connection::beforeCommit(const QString& key, std::function<void()> action) {
    if (depth_ == 0) return action();
    for (const auto& held : beforeCommit_)
        if (held.first == key) return;
    beforeCommit_.emplace_back(key, std::move(action));
}

void Connection::lockWriters(const QString& name) { lockWriters(QStringList{name}); }

void Connection::lockWriters(const QStringList& names) {
    if (depth_ <= 0) throw std::logic_error("Writers are locked out inside a transaction only.");
    refuseFailedTransaction();
    QStringList missing;
    for (const QString& name : names)
        if (!writerLocks_.contains(name) && !missing.contains(name)) missing << name;
    if (missing.isEmpty()) return;
    dialect().lockWriters(*this, missing);
    for (const QString& name : missing) writerLocks_.insert(name);
}

void Connection::noteRowLock(const QString& name) {
    if (depth_ <= 0) throw std::logic_error("Rows are locked inside a transaction only.");
    rowLocks_.insert(name);
}

void Connection::runActions(std::vector<std::function<void()>> actions) {
    for (const auto& action : actions) trace::guard(QStringLiteral("Transaction"), QStringLiteral("After commit"), action);
}

void Connection::rollback() {
    if (depth_ <= 0) return;
    afterCommit_.clear();
    beforeCommit_.clear();
    if (--depth_ > 0) {
        // An inner scope: the whole is undone now, and the outer scopes run nothing more in
        // it (nor on their own) until the outermost one ends.
        if (failed_ != Failure::None) return;
        rollbackAtServer();
        if (failed_ == Failure::None) failed_ = Failure::RolledBack;  // (not when lost meanwhile)
        writerLocks_.clear();
        rowLocks_.clear();
        return;
    }
    const bool undone = failed_ == Failure::RolledBack;
    failed_ = Failure::None;
    if (!undone) rollbackAtServer();
    runDueFollowUp();
}

void Connection::rollbackAtServer() {
    if (!isOpen()) return;  // a lost connection has rolled back by itself
    try {
        const faulthook::Uncounted control(*this);
        exec(QStringLiteral("ROLLBACK"));
    } catch (const DbError&) {
    }
}

}  // namespace data
