#include "database/OrderProcedureSupport.h"

#include "database/OrderColumns.h"
#include "platform/data/Dialect.h"
#include "platform/trace/Trace.h"

#include <QHash>

namespace database {

using namespace data;

QStringList namesOf(const QList<Column>& columns) {
    QStringList out;
    for (const Column& c : columns) out << c.name;
    return out;
}

RowInputs::RowInputs(const QStringList& before, QList<Column> columns, const QStringList& after)
    : before_(before.size()), columns_(std::move(columns)), positions_(before + namesOf(columns_) + after) {}

QVariantList RowInputs::of(const ProcContext& ctx) {
    const QList<int>& at = positions_.in(ctx);
    QVariantList out;
    out.reserve(at.size());
    for (qsizetype k = 0; k < at.size(); ++k) {
        const QVariant& v = ctx.at(at.at(k));
        const qsizetype column = k - before_;
        if (column < 0 || column >= columns_.size()) {
            out << v;
            continue;
        }
        // A Null for a column that cannot hold one (yes/no flags) is the column's default.
        const Column& c = columns_.at(column);
        const QVariant& value = v.isNull() && !c.nullable && c.defaultValue.isValid() ? c.defaultValue : v;
        // Card data is bound as a secret, so a failing statement never logs it.
        out << (c.secret ? trace::secretValue(value) : value);
    }
    return out;
}

QVariantList customerKeyInputs(const ProcContext& ctx) {
    return {ctx.in(QStringLiteral("CustomerId")), ctx.in(QStringLiteral("Division")),
            ctx.in(QStringLiteral("Department"))};
}

QList<ProcParam> orderKeyParams() { return customerKeyParams() << in(QStringLiteral("@pOrderId"), ColType::Int32); }

QVariantList orderKeyInputs(const ProcContext& ctx) { return customerKeyInputs(ctx) << ctx.in(QStringLiteral("@pOrderId")); }

const QString& StatementText::on(const Connection& connection) {
    QString& text = texts_[connection.engine() == Engine::PostgreSQL ? 1 : 0];
    if (text.isEmpty()) text = make_(connection);
    return text;
}

QString insertText(const Connection& connection, const QString& table, const QStringList& columns) {
    // The same inserts run again and again: each statement is built once per engine.
    thread_local QHash<QString, QString> built;
    const QString key = QString::number(int(connection.engine())) + QLatin1Char('\n') + table + QLatin1Char('\n') +
                        columns.join(QLatin1Char('\n'));
    auto it = built.constFind(key);
    if (it != built.constEnd()) return it.value();
    if (built.size() > 256) built.clear();
    const QString sql = connection.dialect().insertStatement(Schema::table(table), table, columns);
    built.insert(key, sql);
    return sql;
}

QString versionedUpdateText(const QString& table, const QStringList& columns, const QStringList& keys) {
    QStringList sets;
    for (const QString& c : columns) sets << q(c) + QStringLiteral(" = ?");
    QStringList where;
    for (const QString& k : keys) where << q(k) + QStringLiteral(" = ?");
    const QString version = q(QStringLiteral("LastTimestamp"));
    where << QStringLiteral("%1 = COALESCE(?, %1)").arg(version);
    return QStringLiteral("UPDATE %1 SET %2 WHERE %3")
        .arg(q(table), sets.join(QStringLiteral(", ")), where.join(QStringLiteral(" AND ")));
}

void refuseStale(const QString& description) { throw DbError(ErrorKind::Concurrency, description); }

}  // namespace database
