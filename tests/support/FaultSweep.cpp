#include "support/FaultSweep.h"

#include "platform/data/Dialect.h"
#include "platform/data/FaultHook.h"
#include "platform/data/Recordset.h"
#include "platform/data/Schema.h"
#include "platform/data/Transaction.h"

#include <QSet>
#include <gtest/gtest.h>

namespace testsupport {

namespace {

QString tableText(data::Connection& c, const QString& table) {
    data::Recordset rows = c.select(QStringLiteral("SELECT * FROM %1").arg(data::q(table)), {}, QString(), true);
    QStringList lines;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
        QStringList cells;
        for (int i = 0; i < rows.fieldCount(); ++i) {
            const QVariant v = rows.value(i);
            cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        }
        lines << cells.join(QLatin1Char('|'));
    }
    lines.sort();
    return table + QLatin1Char('\n') + lines.join(QLatin1Char('\n'));
}

}  // namespace

QString databaseSnapshot(data::Connection& connection, const QStringList& tables) {
    QSet<QString> existing;
    for (const QString& t : connection.dialect().existingTables(connection)) existing.insert(t.toLower());
    QStringList names = tables;
    if (names.isEmpty())
        for (const data::Table* t : data::Schema::tables()) names << t->name;
    QStringList out;
    for (const QString& name : names)
        if (existing.contains(name.toLower())) out << tableText(connection, name);
    return out.join(QStringLiteral("\n\n"));
}

int expectAllOrNothing(data::Connection& connection, const std::function<void()>& write, const QStringList& tables) {
    const QString before = databaseSnapshot(connection, tables);
    int statements = 0;
    {
        data::Transaction counting(connection);
        data::resetStatementCount(connection);
        try {
            write();
        } catch (const std::exception& e) {
            ADD_FAILURE() << "the write fails without a fault: " << e.what();
            return 0;
        }
        statements = data::statementsExecuted(connection);
        counting.rollback();
    }
    EXPECT_EQ(before, databaseSnapshot(connection, tables)) << "the counting run was not rolled back";
    for (int n = 1; n <= statements; ++n) {
        data::failStatement(connection, n, data::ErrorKind::Statement, QStringLiteral("Fault injected at statement %1").arg(n));
        try {
            write();
        } catch (const std::exception&) {
            // The write may pass the failure on; what counts is what it left behind.
        }
        const bool fired = data::statementsExecuted(connection) >= n;
        data::clearFault(connection);
        EXPECT_TRUE(fired) << "statement " << n << " of " << statements << " was never reached";
        const QString after = databaseSnapshot(connection, tables);
        EXPECT_EQ(before, after) << "failing statement " << n << " of " << statements << " left changes behind";
        if (before != after) break;
    }
    return statements;
}

int lastStatementStartingWith(data::Connection& connection, const std::function<void()>& write, const QString& lastStartsWith) {
    int last = 0;
    data::Transaction counting(connection);
    int seen = 0;
    data::resetStatementCount(connection);
    data::watchStatements(connection, [&](const QString& sql) {
        ++seen;
        if (sql.startsWith(lastStartsWith)) last = seen;
    });
    write();
    data::watchStatements(connection, nullptr);
    counting.rollback();
    return last;
}

bool expectSavedOnceOrNotClaimed(bool reached, bool stored, const QStringList& shown, const QString& savedLead) {
    const std::string all = shown.join(QLatin1Char('|')).toStdString();
    if (!reached) {
        EXPECT_TRUE(stored);
        EXPECT_TRUE(shown.isEmpty()) << all;
        return false;
    }
    if (stored) {
        EXPECT_EQ(shown.size(), 1) << all;
        EXPECT_TRUE(!shown.isEmpty() && shown.first().startsWith(savedLead)) << all;
    } else {
        EXPECT_FALSE(shown.join(QLatin1Char('|')).contains(QStringLiteral("was saved"))) << all;
    }
    return true;
}

}  // namespace testsupport
