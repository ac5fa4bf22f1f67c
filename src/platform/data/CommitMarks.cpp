#include "platform/data/CommitMarks.h"

#include "platform/data/Recordset.h"

#include <QDeadlineTimer>
#include <QThread>
#include <chrono>
#include <optional>

namespace data::commitmarks {
namespace {

// The run of the server: it changes whenever the server starts again.
const QString kServerRun = QStringLiteral("extract(epoch FROM pg_postmaster_start_time())::text");
// A transaction's name without its mark: number, session, run of the server.
const QString kPlainName =
    QStringLiteral("pg_current_xact_id_if_assigned()::text || ':' || pg_backend_pid()::text || ':' || ") + kServerRun;

// Marks not written for this long belong to connections long gone: the first mark of a
// connection clears them, passing over those another transaction holds.
const QString kCreateFunction =
    QStringLiteral(
        "CREATE OR REPLACE FUNCTION \"__commit_mark\"(mark_key text, mark_token bigint) RETURNS text LANGUAGE plpgsql AS $f$\n"
        "BEGIN\n"
        "    IF pg_current_xact_id_if_assigned() IS NULL THEN\n"
        "        RETURN NULL;\n"
        "    END IF;\n"
        "    UPDATE \"__commit_marks\" SET \"token\" = mark_token, \"written\" = now() WHERE \"key\" = mark_key;\n"
        "    IF NOT FOUND THEN\n"
        "        DELETE FROM \"__commit_marks\" WHERE \"key\" IN (SELECT \"key\" FROM \"__commit_marks\"\n"
        "            WHERE \"written\" < now() - interval '30 days' FOR UPDATE SKIP LOCKED);\n"
        "        INSERT INTO \"__commit_marks\" (\"key\", \"token\", \"written\") VALUES (mark_key, mark_token, now());\n"
        "    END IF;\n"
        "    RETURN %1;\n"
        "END\n"
        "$f$")
        .arg(kPlainName);

// Whether the database holds the marks, and the transaction's name without one.
const QString kAskMarks = QStringLiteral("SELECT to_regprocedure('\"__commit_mark\"(text,bigint)') IS NOT NULL, ") + kPlainName;
const QString kMarkedName = QStringLiteral("SELECT \"__commit_mark\"(?::text, ?::bigint)");

// The parts of a transaction's name.
struct Named {
    QString number;
    int session = 0;
    QString serverRun;
    QString key;  // empty: no mark
    qint64 token = 0;
};

std::optional<Named> parse(const QString& name) {
    const QStringList parts = name.split(QLatin1Char(':'));
    if (parts.size() != 3 && parts.size() != 5) return std::nullopt;
    Named n{parts.at(0), parts.at(1).toInt(), parts.at(2)};
    if (parts.size() == 5) {
        n.key = parts.at(3);
        n.token = parts.at(4).toLongLong();
    }
    return n;
}

// Ends the session that held the transaction open, on the server run that ran it (one the
// network lost keeps it open until the server notices), and waits until it is gone; false
// when it does not go in time. The sessions' view is read afresh each time, also inside a
// transaction, which would otherwise keep its first reading.
bool endSession(Connection& c, const Named& n) {
    const QDeadlineTimer deadline(std::chrono::seconds(30));
    for (;;) {
        c.scalar(QStringLiteral("SELECT pg_stat_clear_snapshot()"));
        const QVariant held = c.scalar(QStringLiteral("SELECT pg_terminate_backend(\"pid\") FROM pg_stat_activity "
                                                      "WHERE \"pid\" = ? AND \"backend_xid\" = xid(?::text::xid8)"),
                                       {n.session, n.number});
        if (!held.isValid()) return true;
        if (deadline.hasExpired()) return false;
        QThread::msleep(20);
    }
}

// The mark decides: ours there, stored; an earlier one of the connection, or none, not
// stored. A later one (the connection committed again meanwhile) says nothing of ours.
CommitOutcome byMark(Connection& c, const Named& n) {
    const QVariant token = c.scalar(QStringLiteral("SELECT \"token\" FROM \"__commit_marks\" WHERE \"key\" = ?"), {n.key});
    if (!token.isValid() || token.isNull() || token.toLongLong() < n.token) return CommitOutcome::NotCommitted;
    return token.toLongLong() == n.token ? CommitOutcome::Committed : CommitOutcome::Unknown;
}

// Without a mark, the number: rolled back is not stored; committed is believed only from
// the run of the server that gave the number (a later run may have given it again).
CommitOutcome byNumber(Connection& c, const Named& n, bool sameRun) {
    const QString status = c.scalar(QStringLiteral("SELECT pg_xact_status(?::text::xid8)::text"), {n.number}).toString();
    if (status == QLatin1String("aborted")) return CommitOutcome::NotCommitted;
    if (status == QLatin1String("committed") && sameRun) return CommitOutcome::Committed;
    return CommitOutcome::Unknown;
}

}  // namespace

QStringList createStatements() {
    return {QStringLiteral("CREATE TABLE IF NOT EXISTS \"__commit_marks\" (\"key\" text PRIMARY KEY, \"token\" bigint NOT NULL, "
                           "\"written\" timestamptz NOT NULL)"),
            kCreateFunction};
}

QString nameTransaction(Connection& c, CommitMark& mark) {
    if (!mark.found) {
        Recordset plain = c.select(kAskMarks, {}, QString(), true);
        plain.moveFirst();
        if (!plain.value(0).toBool()) return plain.value(1).toString();
        mark.found = true;
    }
    const QString name = c.scalar(kMarkedName, {mark.key, mark.token}).toString();
    if (name.isEmpty()) return name;
    return name + QLatin1Char(':') + mark.key + QLatin1Char(':') + QString::number(mark.token);
}

CommitOutcome outcome(Connection& c, const QString& transactionName) {
    const std::optional<Named> n = parse(transactionName);
    if (!n) return CommitOutcome::Unknown;
    // A server that started again since holds nothing of the old session.
    const bool sameRun = c.scalar(QStringLiteral("SELECT ") + kServerRun).toString() == n->serverRun;
    if (sameRun && !endSession(c, *n)) return CommitOutcome::Unknown;
    return n->key.isEmpty() ? byNumber(c, *n, sameRun) : byMark(c, *n);
}

}  // namespace data::commitmarks
