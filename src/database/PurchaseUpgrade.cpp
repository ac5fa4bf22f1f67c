// The upgrade of [Vendor Identification] and [PurchaseHeader] from their first form, in
// which a vendor was known by a text VendorId with a Name and a purchase order stored that
// text: the vendor gets a number (VendorId) and keeps its text as its short code VendId,
// and each purchase order stores its vendor's number. Every row is kept: a name longer
// than VendName continues in VendName2, and an order whose vendor text names no vendor
// gets a vendor of that code, so the text is not lost. Purchase orders keep their ids.

#include "platform/data/Connection.h"
#include "platform/data/Dialect.h"
#include "platform/data/Recordset.h"
#include "platform/data/Schema.h"
#include "platform/data/UpgradeSteps.h"

#include <QHash>

namespace {

using namespace data;

const QString kVendors = QStringLiteral("Vendor Identification");
const QString kHeaders = QStringLiteral("PurchaseHeader");

bool hasColumn(Connection& c, const QString& table, const QString& column) {
    for (const QString& name : c.dialect().existingColumns(c, table))
        if (name.compare(column, Qt::CaseInsensitive) == 0) return true;
    return false;
}

bool tableExists(Connection& c, const QString& table) {
    for (const QString& name : c.dialect().existingTables(c))
        if (name.compare(table, Qt::CaseInsensitive) == 0) return true;
    return false;
}

using Rows = QList<QVariantHash>;

// Reads every row of a table (by column name) and drops it, then creates it in its
// declared form.
Rows takeRowsAndRecreate(Connection& c, const QString& table) {
    Rows rows;
    // Each column under another name, so the values come as stored, not as the kinds the
    // new declaration gives the same names (a text vendor code is no number).
    const QStringList columns = c.dialect().existingColumns(c, table);
    QStringList picked;
    for (const QString& column : columns) picked << QStringLiteral("%1 AS %2").arg(q(column), q(QStringLiteral("old_") + column));
    Recordset old = c.select(QStringLiteral("SELECT %1 FROM %2").arg(picked.join(QStringLiteral(", ")), q(table)));
    for (old.moveFirst(); !old.eof(); old.moveNext()) {
        QVariantHash row;
        for (int i = 0; i < columns.size(); ++i) row.insert(columns.at(i), old.value(i));
        rows << row;
    }
    old = Recordset();
    c.exec(QStringLiteral("DROP TABLE %1").arg(q(table)));
    for (const QString& statement : c.dialect().createTable(*Schema::table(table))) c.exec(statement);
    return rows;
}

QString textOf(const QVariantHash& row, const QString& column) { return row.value(column).toString().trimmed(); }

// Adds a vendor in the new form; returns its number.
int addVendor(Connection& c, const QString& code, const QString& name, const QVariant& email, const QVariant& outSource) {
    // A longer name breaks at its last blank within the first line.
    qsizetype cut = name.size();
    if (cut > 40) {
        cut = name.lastIndexOf(QLatin1Char(' '), 40);
        if (cut <= 0) cut = 40;
    }
    const QString vendName = name.left(cut).trimmed();
    const QString vendName2 = name.mid(cut).trimmed().left(40);
    return c.insert(kVendors, {{QStringLiteral("VendId"), code.left(10)},
                               {QStringLiteral("VendName"), vendName},
                               {QStringLiteral("VendName2"), vendName2},
                               {QStringLiteral("Email"), email},
                               {QStringLiteral("OutSource"), outSource},
                               {QStringLiteral("InActive"), false},
                               {QStringLiteral("Approved"), -1}})
        .toInt();
}

// Old vendor code (upper case) -> new number.
QHash<QString, int> upgradeVendors(Connection& c) {
    QHash<QString, int> numbers;
    for (const QVariantHash& old : takeRowsAndRecreate(c, kVendors)) {
        const QString code = textOf(old, QStringLiteral("VendorId"));
        numbers.insert(code.toUpper(), addVendor(c, code, textOf(old, QStringLiteral("Name")), old.value(QStringLiteral("Email")),
                                                 old.value(QStringLiteral("OutSource"))));
    }
    return numbers;
}

QHash<QString, int> vendorNumbers(Connection& c) {
    QHash<QString, int> numbers;
    Recordset rows = c.select(QStringLiteral("SELECT \"VendorId\", \"VendId\" FROM %1").arg(q(kVendors)));
    for (rows.moveFirst(); !rows.eof(); rows.moveNext())
        numbers.insert(rows.value(QStringLiteral("VendId")).toString().trimmed().toUpper(), rows.value(QStringLiteral("VendorId")).toInt());
    return numbers;
}

void upgradeHeaders(Connection& c, QHash<QString, int> vendors) {
    for (const QVariantHash& old : takeRowsAndRecreate(c, kHeaders)) {
        const QString code = textOf(old, QStringLiteral("VendorId"));
        QVariant vendor;
        if (!code.isEmpty()) {
            if (!vendors.contains(code.toUpper())) vendors.insert(code.toUpper(), addVendor(c, code, code, {}, {}));
            vendor = vendors.value(code.toUpper());
        }
        const QString number = textOf(old, QStringLiteral("PurchaseOrder"));
        c.insert(kHeaders, {{QStringLiteral("PurchaseId"), old.value(QStringLiteral("PurchaseId"))},
                            {QStringLiteral("PurchaseOrder"), number.isEmpty() ? QVariant() : QVariant(number)},
                            {QStringLiteral("RecordType"), 0},
                            {QStringLiteral("Status"), QStringLiteral("OPEN")},
                            {QStringLiteral("VendorId"), vendor},
                            {QStringLiteral("Email"), old.value(QStringLiteral("Email"))}});
    }
}

void upgradeFirstPurchaseTables(Connection& c) {
    const bool oldVendors = tableExists(c, kVendors) && hasColumn(c, kVendors, QStringLiteral("Name")) &&
                            !hasColumn(c, kVendors, QStringLiteral("VendId"));
    const bool oldHeaders = tableExists(c, kHeaders) && hasColumn(c, kHeaders, QStringLiteral("VendorId")) &&
                            !hasColumn(c, kHeaders, QStringLiteral("RecordType"));
    if (!oldVendors && !oldHeaders) return;
    if (!oldVendors && !tableExists(c, kVendors))
        for (const QString& statement : c.dialect().createTable(*Schema::table(kVendors))) c.exec(statement);
    QHash<QString, int> vendors = oldVendors ? upgradeVendors(c) : vendorNumbers(c);
    if (oldHeaders) upgradeHeaders(c, vendors);
}

const UpgradeStepRegistration firstPurchaseTablesStep(upgradeFirstPurchaseTables);

}  // namespace
