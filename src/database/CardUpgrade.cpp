// The upgrade of the card rows that builds before the replacement of settled rows wrote.
//
// Those builds recorded the approval of a charge already settled as charged under another
// gateway reference as a second approved row (of no charge), marking the charge's late
// approval: one request counted twice. The upgrade makes that approval the charge's row and the
// settled row one it replaced, as an approval recorded now does: the settled row stays listed
// and counts nowhere.
//
// They also recorded, without a word, an approval under a gateway reference that an approved
// row of another charge (or of none) held already. The upgrade marks each such charge, so that
// both orders' card windows tell it until a user with the right CCProcessing has seen it.
//
// Both run once: on a database whose tables lack the columns that mark them.
//
// Builds before references were stored in one form kept a gateway's reference as it came,
// blanks, control or format characters at either end included, while every check looked for
// it without them. The upgrade stores every reference in the one form every check compares
// (cardReferenceText), and marks each charge whose approval is then under a reference another
// approved row holds, as above.

#include "database/CardReferenceText.h"
#include "platform/data/Connection.h"
#include "platform/data/Dialect.h"
#include "platform/data/Recordset.h"
#include "platform/data/Schema.h"
#include "platform/data/UpgradeSteps.h"
#include "platform/trace/Trace.h"
#include "platform/types/MoneyValue.h"

namespace {

using namespace data;

const QString kTransactions = QStringLiteral("CreditCardTransactions");
const QString kCharges = QStringLiteral("CardCharges");
const QString kSource = QStringLiteral("CardUpgrade.cpp");

bool hasAll(const QStringList& have, std::initializer_list<const char*> needed) {
    for (const char* name : needed)
        if (!have.contains(QLatin1String(name), Qt::CaseInsensitive)) return false;
    return true;
}

// Adds the declared columns the table lacks, in their declared order as the upgrade of the
// tables would; whether `column` was among them.
bool addMissingColumns(Connection& c, const QString& table, const QString& column) {
    const QStringList have = c.dialect().existingColumns(c, table);
    const Table* declared = Schema::table(table);
    for (const Column& col : declared->columns)
        if (!have.contains(col.name, Qt::CaseInsensitive))
            for (const QString& s : c.dialect().addColumn(*declared, col)) c.exec(s);
    return !have.contains(column, Qt::CaseInsensitive);
}

// A charge settled as charged (State "C") with a late approval under another reference: its
// settled row (the charge's own, approved) and the first approved row of no charge after it
// under the late reference, of the charge's order, ship sequence and amount.
void replaceSettledRowsCountedTwice(Connection& c) {
    const Recordset pairs = c.select(QStringLiteral(
        "SELECT u.\"ChargeId\", s.\"TransId\", s.\"Amount\", s.\"RespMsg\", l.\"TransId\", l.\"Amount\", l.\"PNRef\" FROM \"CardCharges\" "
        "u JOIN \"CreditCardTransactions\" s ON s.\"ChargeId\" = u.\"ChargeId\" AND s.\"Result\" = '0' JOIN \"CreditCardTransactions\" "
        "l ON l.\"ChargeId\" IS NULL AND l.\"Result\" = '0' AND l.\"PNRef\" = u.\"LateReference\" AND l.\"CustomerId\" = "
        "u.\"CustomerId\" AND l.\"Division\" = u.\"Division\" AND l.\"Department\" = u.\"Department\" AND l.\"OrderId\" = "
        "u.\"OrderId\" AND l.\"ShipSeqNo\" = u.\"ShipSeqNo\" AND l.\"TransId\" > s.\"TransId\" WHERE u.\"State\" = 'C' AND "
        "u.\"LateReference\" IS NOT NULL ORDER BY u.\"ChargeId\", l.\"TransId\""));
    QSet<QString> done;
    for (int r = 0; r < pairs.count(); ++r) {
        auto v = [&](int col) { return pairs.valueAt(r, col); };
        const QString chargeId = v(0).toString();
        if (done.contains(chargeId) || moneyOfValue(v(2)) != moneyOfValue(v(5))) continue;
        done.insert(chargeId);
        const QString message = v(3).toString().trimmed();
        const QString note =
            QStringLiteral("Replaced by the gateway's approval under reference %1: not counted").arg(v(6).toString().trimmed());
        // The charge's unique row passes to the approval's.
        c.exec(QStringLiteral("UPDATE \"CreditCardTransactions\" SET \"ChargeId\" = NULL, \"ReplacedBy\" = ?, \"RespMsg\" = ? WHERE "
                              "\"TransId\" = ?"),
               {v(4), message.isEmpty() ? note : message + QStringLiteral(". ") + note, v(1)});
        c.exec(QStringLiteral("UPDATE \"CreditCardTransactions\" SET \"ChargeId\" = ? WHERE \"TransId\" = ?"), {chargeId, v(4)});
        trace::logInfo(kSource, QStringLiteral("The card charge %1, settled as charged and then approved under reference %2, counts "
                                               "once: the settled row %3 is replaced by the approval's row %4")
                                    .arg(chargeId, trace::valueText(v(6).toString().trimmed()), v(1).toString(), v(4).toString()));
    }
}

// Each charge whose approved row was written under a reference that an earlier approved row
// that counts, of another charge or of none, holds: marked with the first such row.
void markDoubledReferences(Connection& c) {
    const Recordset doubled = c.select(QStringLiteral(
        "SELECT u.\"ChargeId\", MIN(o.\"TransId\") FROM \"CardCharges\" u JOIN \"CreditCardTransactions\" t ON t.\"ChargeId\" = "
        "u.\"ChargeId\" AND t.\"Result\" = '0' AND t.\"ReplacedBy\" IS NULL JOIN \"CreditCardTransactions\" o ON o.\"PNRef\" = "
        "t.\"PNRef\" AND o.\"Result\" = '0' AND o.\"ReplacedBy\" IS NULL AND o.\"TransId\" < t.\"TransId\" AND (o.\"ChargeId\" IS "
        "NULL OR o.\"ChargeId\" <> u.\"ChargeId\") WHERE u.\"DoubledRow\" IS NULL AND TRIM(t.\"PNRef\") <> '' GROUP BY "
        "u.\"ChargeId\" ORDER BY u.\"ChargeId\""));
    for (int r = 0; r < doubled.count(); ++r) {
        c.exec(QStringLiteral("UPDATE \"CardCharges\" SET \"DoubledRow\" = ? WHERE \"ChargeId\" = ?"),
               {doubled.valueAt(r, 1), doubled.valueAt(r, 0)});
        trace::logInfo(kSource, QStringLiteral("The approval of card charge %1 is under a gateway reference the card transaction %2 "
                                               "holds already: it is told in both orders' card windows")
                                    .arg(doubled.valueAt(r, 0).toString(), doubled.valueAt(r, 1).toString()));
    }
}

// Every gateway reference of the card rows in the one form (without blanks, control or format
// characters at either end), each computed here as every writer computes it, since SQL's TRIM
// knows only ASCII blanks; whether a transaction row's changed.
bool trimReferences(Connection& c) {
    const auto trim = [&c](const QString& table, const QString& key, const QString& column) {
        const Recordset rows =
            c.select(QStringLiteral("SELECT \"%1\", \"%2\" FROM \"%3\" WHERE \"%2\" IS NOT NULL AND \"%2\" <> '' ORDER BY \"%1\"")
                         .arg(key, column, table));
        bool changed = false;
        for (int r = 0; r < rows.count(); ++r) {
            const QString stored = rows.valueAt(r, 1).toString();
            const QString one = database::cardReferenceText(stored);
            if (one == stored) continue;
            c.exec(QStringLiteral("UPDATE \"%1\" SET \"%2\" = ? WHERE \"%3\" = ?").arg(table, column, key), {one, rows.valueAt(r, 0)});
            changed = true;
        }
        return changed;
    };
    const bool rows = trim(kTransactions, QStringLiteral("TransId"), QStringLiteral("PNRef"));
    const QStringList columns = c.dialect().existingColumns(c, kCharges);
    for (const QString& column : {QStringLiteral("Reference"), QStringLiteral("LateReference"), QStringLiteral("KeptReference")})
        if (columns.contains(column, Qt::CaseInsensitive)) trim(kCharges, QStringLiteral("ChargeId"), column);
    if (rows)
        trace::logInfo(kSource, QStringLiteral("The card transactions' gateway references are stored without blanks, control or format "
                                               "characters at either end"));
    return rows;
}

void upgradeCardRows(Connection& c) {
    const QStringList tables = c.dialect().existingTables(c);
    if (!tables.contains(kTransactions, Qt::CaseInsensitive) || !tables.contains(kCharges, Qt::CaseInsensitive)) return;
    if (!hasAll(c.dialect().existingColumns(c, kTransactions),
                {"TransId", "ChargeId", "PNRef", "Result", "Amount", "RespMsg", "OrderId", "ShipSeqNo"}) ||
        !hasAll(c.dialect().existingColumns(c, kCharges), {"ChargeId", "State", "LateReference", "Amount", "OrderId", "ShipSeqNo"}))
        return;
    const bool replacedNew = addMissingColumns(c, kTransactions, QStringLiteral("ReplacedBy"));
    const bool doubledNew = addMissingColumns(c, kCharges, QStringLiteral("DoubledRow"));
    const bool trimmed = trimReferences(c);
    if (replacedNew) replaceSettledRowsCountedTwice(c);
    if (doubledNew || trimmed) markDoubledReferences(c);
}

const UpgradeStepRegistration cardRowsStep(upgradeCardRows);

}  // namespace
