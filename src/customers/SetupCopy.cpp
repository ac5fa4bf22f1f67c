#include "customers/SetupCopy.h"

#include "database/OnHand.h"

#include "platform/data/Connection.h"
#include "platform/data/Connections.h"
#include "platform/data/Schema.h"
#include "platform/data/Transaction.h"

namespace customers {
namespace {

using data::q;

CopyStep step(int n, const char* box, const char* caption, const char* table, std::initializer_list<const char*> key) {
    CopyStep s{n, QString::fromLatin1(box), QString::fromLatin1(caption), QString::fromLatin1(table), {}};
    for (const char* k : key) s.testKey << QString::fromLatin1(k);
    return s;
}

const QStringList kCustomerKey = {QStringLiteral("CustomerId"), QStringLiteral("Division"), QStringLiteral("Department")};

bool generated(const data::Column& c) {
    return c.type == data::ColType::Identity || c.type == data::ColType::RowVersion;
}

// True when a declared unique key of the table lies within the customer key and the test
// key, so that no two source rows share a test key.
bool testKeyIsUnique(const data::Table& t, const QStringList& testKey) {
    QList<QStringList> keys = t.uniques;
    if (!t.primaryKey.isEmpty()) keys << t.primaryKey;
    for (const QStringList& key : keys) {
        bool within = true;
        for (const QString& c : key)
            within = within && (kCustomerKey.contains(c, Qt::CaseInsensitive) || testKey.contains(c, Qt::CaseInsensitive));
        if (within) return true;
    }
    return false;
}

// The test of one key column between a row of `alias` (the target's t, or e) and the
// source row s: equal, or both Null where the column may be Null.
QString sameColumn(const data::Column& c, data::Engine engine, const QString& alias = QStringLiteral("t")) {
    const QString a = alias + QLatin1Char('.') + q(c.name), b = QStringLiteral("s.") + q(c.name);
    if (!c.nullable) return a + QStringLiteral(" = ") + b;
    return engine == data::Engine::PostgreSQL ? a + QStringLiteral(" IS NOT DISTINCT FROM ") + b
                                              : a + QStringLiteral(" IS ") + b;
}

// The order in which the first of several source rows with one test key is taken.
QStringList rowOrder(const data::Table& t) {
    if (const data::Column* id = t.identity()) return {id->name};
    return t.primaryKey.isEmpty() ? QStringList{t.columns.first().name} : t.primaryKey;
}

}  // namespace

const QList<CopyStep>& copySteps() {
    static const QList<CopyStep> steps = {
        step(1, "chkModalityCodes", "Modality Codes", "Modality Codes", {"Modality"}),
        step(2, "chkComponentDefinitions", "Component Definitions", "Component Definition", {"ComponentId"}),
        step(3, "chkComponentVendors", "Component Vendors", "ComponentVendors", {"ComponentId", "VendId"}),
        step(4, "chkContactTypes", "Contact Types", "Contact Types", {"Code"}),
        step(5, "chkCustomerComponentPricing", "Customer Component Pricing", "Customer Component Pricing",
             {"ComponentId", "BeginQty"}),
        step(6, "chkCustomerComponents", "Customer Components", "Customer Components", {"ComponentId"}),
        step(7, "chkCustomerContacts", "Customer Contacts", "Customer Contacts", {"ContactType"}),
        step(8, "chkCustomerProductDetail", "Customer Product Detail", "Customer Product Detail",
             {"ProductIdentifier", "ComponentId", "Type"}),
        step(9, "chkCustomerProductIdentificatio", "Customer Product Identification", "Customer Product Identification",
             {"ProductIdentifier"}),
        step(10, "chkDeliveryMediaCodes", "Delivery Media Codes", "Delivery Media Codes", {"Code"}),
        step(11, "chkDistributionCharges", "Distribution Charges", "Distrib Charges", {"StartQty", "OrderType", "DistChargeCode"}),
        step(12, "chkOrderTypes", "Order Types", "Order Types", {"OrdTyp"}),
        step(13, "chkStatusDefinitions", "Status Definitions", "Status Definitions", {"Stage", "Seq"}),
        step(14, "chkStockroomDetail", "Stockroom Detail", "Stockroom Detail", {"Code", "Location"}),
        step(15, "chkStockrooms", "Stockrooms", "Stockrooms", {"Code"}),
        step(16, "chkUnitOfMeasure", "Unit Of Measure", "Unit Of Measure", {"Code"}),
        step(17, "chkPoleCodes", "PoleCodes", "Pole Codes", {"Pole"}),
        step(18, "chkProprietaryCodes", "Proprietary Codes", "Proprietary Codes", {"Code"}),
        step(19, "chkBillingOrderTypes", "BillingOrderTypes", "Billing Order Types", {"Code"}),
    };
    return steps;
}

bool hasTwins(const CopyStep& step, const CustomerKey& source, data::Connection& connection) {
    const data::Table* t = data::Schema::table(step.table);
    if (!t || testKeyIsUnique(*t, step.testKey)) return false;
    QStringList key;
    for (const QString& k : step.testKey) key << q(k);
    const QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE ").arg(q(t->name)) + CustomerKey::where() +
                        QStringLiteral(" GROUP BY %1 HAVING COUNT(*) > 1 LIMIT 1").arg(key.join(QStringLiteral(", ")));
    return connection.scalar(sql, source.values()).isValid();
}

QString copyStatement(const CopyStep& step, const data::Connection& connection, QList<int>* params, bool twins) {
    const data::Table* t = data::Schema::table(step.table);
    if (!t) return QString();
    for (const QString& k : step.testKey)
        if (!t->column(k)) return QString();  // a declaration without the test key is not the table copied here
    QList<int> order;
    QStringList into, picked, inner;
    for (const data::Column& c : t->columns) {
        if (generated(c)) continue;
        into << q(c.name);
        const int key = kCustomerKey.indexOf(c.name);
        if (key >= 0) order << key;
        picked << (key >= 0 ? QStringLiteral("?") : QStringLiteral("x.") + q(c.name));
        if (key < 0) inner << QStringLiteral("s.") + q(c.name);
    }
    // A source row is passed over when the target has its test key, or has a row that one
    // of the table's unique keys would not allow beside it.
    QStringList where = {CustomerKey::where(QStringLiteral("s"))};
    order << 3 << 4 << 5;
    QList<QStringList> keys = {kCustomerKey + step.testKey};
    QList<QStringList> unique = t->uniques;
    unique << t->primaryKey;
    for (const QStringList& u : std::as_const(unique)) {
        bool usable = !u.isEmpty();
        for (const QString& c : u) usable = usable && t->column(c) && !generated(*t->column(c));
        if (usable && u != keys.first()) keys << u;
    }
    for (const QStringList& key : keys) {
        QStringList same;
        for (const QString& c : key) {
            const int k = kCustomerKey.indexOf(c);
            if (k >= 0) {
                same << QStringLiteral("t.%1 = ?").arg(q(c));
                order << k;
            } else {
                same << sameColumn(*t->column(c), connection.engine());
            }
        }
        where << QStringLiteral("NOT EXISTS (SELECT 1 FROM %1 t WHERE %2)").arg(q(t->name), same.join(QStringLiteral(" AND ")));
    }
    // Of several source rows with one test key only the first in row order is copied: the
    // rows are ranked, when the source has such twins at all.
    const bool ranked = twins && !testKeyIsUnique(*t, step.testKey);
    if (ranked) {
        QStringList partition, by;
        for (const QString& k : step.testKey) partition << QStringLiteral("s.") + q(k);
        for (const QString& c : rowOrder(*t)) by << QStringLiteral("s.") + q(c);
        inner << QStringLiteral("ROW_NUMBER() OVER (PARTITION BY %1 ORDER BY %2) AS %3")
                     .arg(partition.join(QStringLiteral(", ")), by.join(QStringLiteral(", ")), q(QStringLiteral("copy_rank")));
    }
    if (params) *params = order;
    if (!ranked) {
        QStringList direct;
        for (const QString& p : picked) direct << (p.startsWith(QLatin1String("x.")) ? QStringLiteral("s.") + p.mid(2) : p);
        return QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 s WHERE %4")
            .arg(q(t->name), into.join(QStringLiteral(", ")), direct.join(QStringLiteral(", ")), where.join(QStringLiteral(" AND ")));
    }
    return QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM (SELECT %4 FROM %1 s WHERE %5) x WHERE x.%6 = 1")
        .arg(q(t->name), into.join(QStringLiteral(", ")), picked.join(QStringLiteral(", ")), inner.join(QStringLiteral(", ")),
             where.join(QStringLiteral(" AND ")), q(QStringLiteral("copy_rank")));
}

int CopySetup(const CustomerKey& source, const CustomerKey& target, const QSet<int>& steps) {
    return CopySetup(source, target, steps, data::MainConnection());
}

int CopySetup(const CustomerKey& source, const CustomerKey& target, const QSet<int>& steps, data::Connection& connection) {
    const QVariantList keys = {target.customerId, target.division, target.department,
                               source.customerId, source.division, source.department};
    int added = 0;
    data::Transaction transaction(connection);
    for (const CopyStep& s : copySteps()) {
        if (!steps.contains(s.number)) continue;
        QList<int> order;
        const QString sql = copyStatement(s, connection, &order, hasTwins(s, source, connection));
        if (sql.isEmpty()) continue;  // the table's subsystem is not built yet
        QVariantList params;
        for (int k : order) params << keys.at(k);
        added += connection.exec(sql, params).rowsAffected;
    }
    // The copied products, components and stockrooms get their on-hand rows and locations.
    database::ensureStockInvariants(connection, target);
    transaction.commit();
    return added;
}

}  // namespace customers
