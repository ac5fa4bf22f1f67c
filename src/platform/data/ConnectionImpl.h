#pragma once
// Inside a connection: its Qt connection, its prepared statements and the recordsets still
// being read (data layer internals: Connection.cpp and Recordset.cpp only).

#include "platform/data/CommitMarks.h"
#include "platform/data/Connection.h"
#include "platform/data/Recordset.h"
#include "platform/data/RowReader.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariantList>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace data {

// A prepared statement that changes rows, with the values (in stored form) bound on its
// last run: a query keeps its bound values between runs, so a run binds again only those
// that differ (binding a value through Qt costs more than comparing it).
struct KeptStatement {
    QSqlQuery query;
    QVariantList bound;
};

struct Table;

// The fields of a kept select's result as a recordset sees them: worked out on its first run
// and taken again while the driver describes the same columns of the same table.
struct SelectLayout {
    QSqlRecord record;            // the columns as the driver described them
    const Table* table = nullptr;
    qsizetype tableColumns = 0;   // the table's column count when worked out
    QList<FieldInfo> fields;
    QVector<ColType> types;
    QHash<QString, int> byName;   // as Recordset keeps it
    std::shared_ptr<const RowReader::Plan> plan;  // how its rows are read
};

// A kept select with the values (in stored form) bound on its last run, as KeptStatement.
struct KeptSelect {
    QSqlQuery query;
    QVariantList bound;
    std::shared_ptr<const SelectLayout> layout;
};

// The statement of an insert into a table of given columns, with the columns holding a
// secret, as Connection::insert builds it.
struct KeptInsert {
    QString sql;
    QVector<bool> secret;
};

// The hash of a statement's text for the caches below: a text is looked up before every run
// and many are long, so it is mixed a word at a time rather than through the general string
// hash, which costs several times as much. Texts of equal hash are still compared whole.
// (Not declared noexcept on purpose: the standard maps then keep each key's hash, rather
// than hashing the texts of a bucket again on every look-up.)
struct SqlTextHash {
    std::size_t operator()(const QString& text) const {
        const char* p = reinterpret_cast<const char*>(text.constData());
        std::size_t n = static_cast<std::size_t>(text.size()) * sizeof(QChar);
        std::uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
        const auto mix = [&h](std::uint64_t word) {
            h = (h ^ word) * 0xFF51AFD7ED558CCDull;
            h ^= h >> 32;
        };
        for (; n >= 8; p += 8, n -= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            mix(word);
        }
        if (n > 0) {
            std::uint64_t word = 0;
            std::memcpy(&word, p, n);
            mix(word);
        }
        return static_cast<std::size_t>(h ^ (h >> 29));
    }
};

// Prepared statements by SQL text, kept for the next run of the same text: the write-back
// of a recordset runs one statement many times, a procedure one statement per call.
// Selects are kept apart from the other statements: they read numbers exactly.
struct StatementCache {
    std::unordered_map<QString, KeptStatement, SqlTextHash> statements;  // (a query is not to be copied)
    std::unordered_map<QString, KeptSelect, SqlTextHash> selects;
    QHash<QString, bool> rowidIdentity;  // SQLite: by table, whether its identity is the rowid
    QHash<QString, KeptInsert> inserts;  // by table and column names as given
    // The layouts of selects read in stages (their statements are not kept: each read has
    // its own while its rows come in).
    std::unordered_map<QString, std::shared_ptr<const SelectLayout>, SqlTextHash> stagedLayouts;

    KeptStatement& statement(const QSqlDatabase& db, const QString& sql) {
        // Callers that keep their statement's text hand the same text again and again: the
        // statements run last are found by where their text is stored (a long text costs
        // more to hash than that).
        for (const RecentStatement& r : recent)
            if (r.kept && r.sql.constData() == sql.constData() && r.sql.size() == sql.size()) return *r.kept;
        auto it = statements.find(sql);
        if (it == statements.end()) {
            if (statements.size() > 128) clearStatements();
            it = statements.emplace(sql, KeptStatement{newQuery(db), {}}).first;
        }
        recent[nextRecent++ % recent.size()] = {sql, &it->second};
        return it->second;
    }
    void forgetStatement(const QString& sql) {
        for (RecentStatement& r : recent)
            if (r.sql == sql) r = {};
        statements.erase(sql);
    }
    KeptSelect& select(const QSqlDatabase& db, const QString& sql) {
        auto it = selects.find(sql);
        if (it != selects.end()) return it->second;
        if (selects.size() > 128) selects.clear();
        QSqlQuery query = newQuery(db);
        if (db.driverName() == QLatin1String("QPSQL")) query.setNumericalPrecisionPolicy(QSql::HighPrecision);
        return selects.emplace(sql, KeptSelect{std::move(query), {}, {}}).first->second;
    }
    std::shared_ptr<const SelectLayout>& stagedLayout(const QString& sql) {
        if (stagedLayouts.size() > 128 && !stagedLayouts.count(sql)) stagedLayouts.clear();
        return stagedLayouts[sql];
    }
    void clear() {
        clearStatements();
        selects.clear();
        stagedLayouts.clear();
        rowidIdentity.clear();
        inserts.clear();
    }

private:
    // A statement's text (kept, so that it cannot change) and its entry in `statements`.
    struct RecentStatement {
        QString sql;
        KeptStatement* kept = nullptr;
    };
    std::array<RecentStatement, 8> recent;
    size_t nextRecent = 0;

    void clearStatements() {
        recent = {};
        statements.clear();
    }
    static QSqlQuery newQuery(const QSqlDatabase& db) {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        return query;
    }
};

// Binds the stored form of each value on a kept statement, skipping those it holds already
// (`bound`: the values of its last run). The first run binds every value; the list of bound
// values is complete only once all are.
void bindChanged(const Connection& c, QSqlQuery& query, QVariantList& bound, const QVariantList& params);

struct Connection::Impl {
    QString name;
    QSqlDatabase db;
    StatementCache prepared;
    // How to finish reading each recordset still being read, while it lives.
    std::vector<std::pair<std::weak_ptr<void>, std::function<void()>>> pendingFetches;
    // Run after every later open (see Connection::setReopenCheck).
    std::function<void(Connection&)> reopenCheck;
    // The mark each writing transaction leaves where a commit can lose its answer (its key
    // made with the connection).
    CommitMark mark;
    // The transaction of a commit that ended in CommitUnknown, until the server answers.
    QString unresolvedCommit;
    // What the server answered of such transactions.
    QHash<QString, CommitOutcome> commitAnswers;
    // The after-commit actions of each such transaction, until the server answers.
    QHash<QString, FollowUp> keptFollowUp;
    // Actions of a transaction found committed while another transaction was open: they run
    // once it ends.
    FollowUp dueFollowUp;
    // PostgreSQL: see Connection::pgColumnNames.
    PgColumnNames pgColumns;
    bool pgColumnsRead = false;
    // See Connection::setReadsNoTables.
    bool readsNoTables = false;
};

}  // namespace data
