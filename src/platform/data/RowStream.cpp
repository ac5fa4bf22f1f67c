#include "platform/data/RowStream.h"

#include "platform/data/Connection.h"
#include "platform/data/Dialect.h"
#include "platform/data/FaultHook.h"
#include "platform/data/RowReader.h"
#include "platform/trace/Trace.h"

#include <QSqlError>
#include <QSqlQuery>

namespace data {

void forEachRow(Connection& connection, const QString& sql, const QVariantList& params, const QVector<ColType>& types,
                const std::function<void(const QVector<QVariant>&)>& row) {
    connection.open();
    // Recordsets still being read finish first, as before any other statement.
    connection.finishFetches();
    faulthook::countStatement(connection, sql);
    QSqlQuery query(connection.database());
    query.setForwardOnly(true);
    if (connection.engine() == Engine::PostgreSQL) query.setNumericalPrecisionPolicy(QSql::HighPrecision);
    bool ok = query.prepare(sql);
    if (ok) {
        for (int i = 0; i < params.size(); ++i) query.bindValue(i, connection.boundValue(params.at(i)));
        ok = query.exec();
    }
    if (!ok) {
        DbError err = connection.dialect().translate(query.lastError(), sql);
        query.finish();
        // A plain read outside a transaction runs once more on the connection opened again.
        if (connection.reopenLost(err, sql)) {
            connection.runAgain(err, sql, [&] { forEachRow(connection, sql, params, types, row); });
            return;
        }
        trace::logError(QStringLiteral("RowStream.cpp"), QStringLiteral("forEachRow"), err.traceText() + QStringLiteral(" | ") + sql);
        throw err;
    }
    RowReader reader(std::move(query), RowReader::planFor(types));
    QVector<QVariant> values;
    for (;;) {
        // (A failure of the caller's own work for a row is its own.)
        try {
            if (!reader.next(values)) break;
        } catch (const DbError& e) {
            if (e.kind() == ErrorKind::ConnectionLost) connection.dropLost();
            throw;
        }
        row(values);
    }
}

}  // namespace data
