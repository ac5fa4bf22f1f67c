// The catalogue product's writers and its list: the insert (with an identifier chosen by
// the database on request) and the update of the 67 values the product editor holds, the
// price history and the column-edit log, the roll-ups of a product's bill of materials into
// its price and cost, and the product list of the catalogue window.

#include "database/CatalogueColumns.h"
#include "database/LikePattern.h"
#include "database/OrderColumns.h"
#include "database/OrderProcedureSupport.h"
#include "platform/data/Procedures.h"
#include "platform/types/CustomerKey.h"
#include "platform/types/Money.h"
#include "platform/types/MoneyMath.h"

#include <QDateTime>
#include <QUuid>

namespace {

using namespace data;
using database::customerKeyInputs;
using database::customerKeyParams;
using database::paramsFor;
using database::productValueColumns;

const QString kProducts = QStringLiteral("Customer Product Identification");
const QString kAutoId = QStringLiteral("*AUTOID*");
const QString kProductKeyWhere = CustomerKey::where();

QVariantHash productValues(const ProcContext& ctx) {
    QVariantHash values;
    const QVariantList key = customerKeyInputs(ctx);
    values.insert(QStringLiteral("CustomerId"), key[0]);
    values.insert(QStringLiteral("Division"), key[1]);
    values.insert(QStringLiteral("Department"), key[2]);
    for (const Column& c : productValueColumns()) values.insert(c.name, ctx.in(QStringLiteral("@p") + c.name));
    return values;
}

bool productExists(Connection& db, const QVariantList& key, const QString& id) {
    return db.scalar(QStringLiteral("SELECT 1 FROM \"Customer Product Identification\" WHERE ") + kProductKeyWhere +
                         QStringLiteral(" AND \"ProductIdentifier\" = ?"),
                     key + QVariantList{id})
        .isValid();
}

// The identifier chosen for a new row: its own number, with "-2", "-3", ... after it while
// the customer already has a product of that identifier.
QString chooseIdentifier(Connection& db, const QVariantList& key, qint64 productId) {
    const QString base = QString::number(productId);
    QString id = base;
    for (int n = 2; productExists(db, key, id); ++n) id = base + QLatin1Char('-') + QString::number(n);
    return id;
}

// Adds the product and returns its row's ProductIdentifier: the one given, or with
// "*AUTOID*" and the automatic flag 1 one the database chooses.
void insertProduct(ProcContext& ctx) {
    QVariantHash values = productValues(ctx);
    const bool chooseId = ctx.in(QStringLiteral("@pAutoProductId")).toInt() == 1 &&
                          values.value(QStringLiteral("ProductIdentifier")).toString().trimmed() == kAutoId;
    if (chooseId)  // a placeholder of its own, so that two workstations never collide
        values.insert(QStringLiteral("ProductIdentifier"), kAutoId + QUuid::createUuid().toString(QUuid::Id128));
    const QVariant productId = ctx.db().insert(kProducts, values);
    if (chooseId) {
        const QString id = chooseIdentifier(ctx.db(), customerKeyInputs(ctx), productId.toLongLong());
        ctx.db().exec(QStringLiteral("UPDATE \"Customer Product Identification\" SET \"ProductIdentifier\" = ? "
                                     "WHERE \"ProductId\" = ?"),
                      {id, productId});
    }
    ctx.setRows(ctx.db().select(QStringLiteral("SELECT \"ProductIdentifier\" FROM \"Customer Product Identification\" "
                                               "WHERE \"ProductId\" = ?"),
                                {productId}, QString(), true));
}

// Writes the 67 values into the customer's product of that identifier.
void updateProduct(ProcContext& ctx) {
    const QVariantHash values = productValues(ctx);
    QStringList sets;
    QVariantList params;
    for (const Column& c : productValueColumns()) {
        if (c.name == QLatin1String("ProductIdentifier")) continue;
        sets << q(c.name) + QStringLiteral(" = ?");
        params << values.value(c.name);
    }
    params << customerKeyInputs(ctx) << values.value(QStringLiteral("ProductIdentifier"))
           << ctx.in(QStringLiteral("@pLastTimestamp"));
    // The row version read with the product is compared here: a row changed or removed by
    // another workstation since then is a concurrency conflict, never overwritten.
    const data::ExecResult done = ctx.db().exec(
        QStringLiteral("UPDATE \"Customer Product Identification\" SET ") + sets.join(QStringLiteral(", ")) +
            QStringLiteral(" WHERE ") + kProductKeyWhere +
            QStringLiteral(" AND \"ProductIdentifier\" = ? AND \"LastTimestamp\" = COALESCE(?, \"LastTimestamp\")"),
        params);
    if (done.rowsAffected == 0)
        throw DbError(ErrorKind::Concurrency, QStringLiteral("The product was changed or removed by another user."));
}

void insertPriceHistory(ProcContext& ctx) {
    const QVariantList key = customerKeyInputs(ctx);
    ctx.db().insert(QStringLiteral("Customer Product Identification Price History"),
                    {{QStringLiteral("CustomerId"), key[0]},
                     {QStringLiteral("Division"), key[1]},
                     {QStringLiteral("Department"), key[2]},
                     {QStringLiteral("ProductIdentifier"), ctx.in(QStringLiteral("@pProductIdentifier"))},
                     {QStringLiteral("NewBaselinePrice"), ctx.in(QStringLiteral("@pNewBaselinePrice"))},
                     {QStringLiteral("OldBaselinePrice"), ctx.in(QStringLiteral("@pOldBaselinePrice"))},
                     {QStringLiteral("NewTolvaneTechCost"), ctx.in(QStringLiteral("@pNewTolvaneTechCost"))},
                     {QStringLiteral("OldTolvaneTechCost"), ctx.in(QStringLiteral("@pOldTolvaneTechCost"))},
                     {QStringLiteral("UserId"), ctx.in(QStringLiteral("@pUserId"))},
                     {QStringLiteral("DateChanged"), QDateTime::currentDateTime()}});
}

void insertColumnEdit(ProcContext& ctx) {
    const QVariantList key = customerKeyInputs(ctx);
    ctx.db().insert(QStringLiteral("ColumnEditMgmt"), {{QStringLiteral("CustomerId"), key[0]},
                                                        {QStringLiteral("Division"), key[1]},
                                                        {QStringLiteral("Department"), key[2]},
                                                        {QStringLiteral("KeyValue"), ctx.in(QStringLiteral("@pKeyValue"))},
                                                        {QStringLiteral("ColumnName"), ctx.in(QStringLiteral("@pColumnName"))},
                                                        {QStringLiteral("OldValue"), ctx.in(QStringLiteral("@pOldValue"))},
                                                        {QStringLiteral("NewValue"), ctx.in(QStringLiteral("@pNewValue"))},
                                                        {QStringLiteral("EditDate"), ctx.in(QStringLiteral("@pEditDate"))},
                                                        {QStringLiteral("UserId"), ctx.in(QStringLiteral("@pUserId"))}});
}

struct BomTotals {
    bool hasLines = false;
    Money price;
    Money cost;
};

// A money value as the database gave it (a computed column may come back as a number or text).
Money catalogueProductProceduresMoneyOf(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return Money();
    if (v.metaType() == QMetaType::fromType<Money>()) return v.value<Money>();
    if (auto m = Money::parse(v.toString())) return *m;
    return Money::fromDouble(v.toDouble());
}

// One level of the product's bill of materials (every revision): a component line counts
// its quantity times the component's base price and cost, a sub-product line its quantity
// times the sub-product's price and rolled-up cost; a line whose item is unknown counts 0.
BomTotals bomTotals(Connection& db, const QVariantList& key, const QString& product) {
    const QString sql = QStringLiteral(
        "SELECT d.\"Quantity\", c.\"BaselinePrice\", c.\"TolvaneTechCost\", p.\"Price\", p.\"RolledUpCost\" "
        "FROM \"Customer Product Detail\" d "
        "LEFT JOIN \"Component Definition\" c ON d.\"Type\" = 'C' AND c.\"CustomerId\" = d.\"CustomerId\" "
        "AND c.\"Division\" = d.\"Division\" AND c.\"Department\" = d.\"Department\" AND c.\"ComponentId\" = d.\"ComponentId\" "
        "LEFT JOIN \"Customer Product Identification\" p ON d.\"Type\" = 'P' AND p.\"CustomerId\" = d.\"CustomerId\" "
        "AND p.\"Division\" = d.\"Division\" AND p.\"Department\" = d.\"Department\" "
        "AND p.\"ProductIdentifier\" = d.\"ComponentId\" "
        "WHERE ") + CustomerKey::where("d") + QStringLiteral(" AND d.\"ProductIdentifier\" = ? "
        "ORDER BY d.\"AutoId\"");
    Recordset lines = db.select(sql, key + QVariantList{product}, QString(), true);
    // Each quantity x amount is added exactly and each sum rounded once, to four places, as the
    // product editor rolls the cost up.
    BomTotals totals;
    ExactSum price, cost;
    for (lines.moveFirst(); !lines.eof(); lines.moveNext()) {
        totals.hasLines = true;
        const Money qty = moneyOrZero(lines.value(QStringLiteral("Quantity")));
        const bool component = !lines.value(QStringLiteral("BaselinePrice")).isNull() ||
                               !lines.value(QStringLiteral("TolvaneTechCost")).isNull();
        price.add(catalogueProductProceduresMoneyOf(lines.value(component ? QStringLiteral("BaselinePrice") : QStringLiteral("Price"))),
                  qty);
        cost.add(
            catalogueProductProceduresMoneyOf(lines.value(component ? QStringLiteral("TolvaneTechCost") : QStringLiteral("RolledUpCost"))),
            qty);
    }
    totals.price = price.rounded();
    totals.cost = cost.rounded();
    return totals;
}

void setProductColumns(Connection& db, const QVariantList& key, const QString& product, const QStringList& columns,
                       const QVariantList& values) {
    QStringList sets;
    for (const QString& c : columns) sets << q(c) + QStringLiteral(" = ?");
    db.exec(QStringLiteral("UPDATE \"Customer Product Identification\" SET ") + sets.join(QStringLiteral(", ")) +
                QStringLiteral(" WHERE ") + kProductKeyWhere + QStringLiteral(" AND \"ProductIdentifier\" = ?"),
            values + key + QVariantList{product});
}

// The product's price and rolled-up cost from its bill of materials; a product without
// lines keeps both.
void rollUpProductBom(ProcContext& ctx) {
    const QVariantList key = customerKeyInputs(ctx);
    const QString product = ctx.in(QStringLiteral("@pProductIdentifier")).toString();
    const BomTotals t = bomTotals(ctx.db(), key, product);
    if (!t.hasLines) return;
    setProductColumns(ctx.db(), key, product, {QStringLiteral("Price"), QStringLiteral("RolledUpCost")},
                      {QVariant::fromValue(t.price), QVariant::fromValue(t.cost)});
}

// The product's rolled-up cost from its bill of materials (its price stays: it may be
// overridden), then the products whose bills of materials use it as a sub-product line:
// their cost, and their price unless they override it.
void updateProductBomPricing(ProcContext& ctx) {
    const QVariantList key = customerKeyInputs(ctx);
    const QString product = ctx.in(QStringLiteral("@pProductIdentifier")).toString();
    const BomTotals own = bomTotals(ctx.db(), key, product);
    if (own.hasLines)
        setProductColumns(ctx.db(), key, product, {QStringLiteral("RolledUpCost")}, {QVariant::fromValue(own.cost)});
    Recordset parents = ctx.db().select(
        QStringLiteral("SELECT DISTINCT d.\"ProductIdentifier\", COALESCE(p.\"OverrideRollUp\", 0) AS \"Override\" "
                       "FROM \"Customer Product Detail\" d JOIN \"Customer Product Identification\" p "
                       "ON p.\"CustomerId\" = d.\"CustomerId\" AND p.\"Division\" = d.\"Division\" "
                       "AND p.\"Department\" = d.\"Department\" AND p.\"ProductIdentifier\" = d.\"ProductIdentifier\" "
                       "WHERE ") + CustomerKey::where("d") + QStringLiteral(" "
                       "AND d.\"Type\" = 'P' AND d.\"ComponentId\" = ? ORDER BY d.\"ProductIdentifier\""),
        key + QVariantList{product}, QString(), true);
    for (parents.moveFirst(); !parents.eof(); parents.moveNext()) {
        const QString parent = parents.value(QStringLiteral("ProductIdentifier")).toString();
        const BomTotals t = bomTotals(ctx.db(), key, parent);
        if (parents.value(QStringLiteral("Override")).toInt() != 0)
            setProductColumns(ctx.db(), key, parent, {QStringLiteral("RolledUpCost")}, {QVariant::fromValue(t.cost)});
        else
            setProductColumns(ctx.db(), key, parent, {QStringLiteral("Price"), QStringLiteral("RolledUpCost")},
                              {QVariant::fromValue(t.price), QVariant::fromValue(t.cost)});
    }
}

// The catalogue list: pProductIdentifier a prefix ("AB") or, starting with "%", a text the
// identifier contains ("%AB"), taken literally; pDescription a text the description
// contains; obsolete products (status 4 or the Obsolete flag) only with pShowObsolete.
// With bomsOnly, only products that have bill-of-materials lines.
void selectCatalogue(ProcContext& ctx, bool bomsOnly) {
    // SDTypeText and StatusText are the list's display forms of SDType and Status.
    QString sql = QStringLiteral(
        "SELECT *, CASE \"SDType\" WHEN 'D' THEN 'M' WHEN 'S' THEN 'I' WHEN 'O' THEN 'O' ELSE \"SDType\" END "
        "AS \"SDTypeText\", CASE \"Status\" WHEN 0 THEN 'Active' WHEN 1 THEN 'Under Rev' WHEN 2 THEN 'Download' "
        "WHEN 3 THEN 'Run Out' WHEN 4 THEN 'Obsolete' WHEN 5 THEN 'Inactive' END AS \"StatusText\" "
        "FROM \"Customer Product Identification\" WHERE ") + kProductKeyWhere;
    QVariantList params = customerKeyInputs(ctx);
    QString id = ctx.in(QStringLiteral("@pProductIdentifier")).toString();
    if (!id.isEmpty()) {
        const bool contains = id.startsWith(QLatin1Char('%'));
        if (contains) id.remove(0, 1);
        sql += QStringLiteral(" AND \"ProductIdentifier\" LIKE ?") + database::kLikeEscape;
        params << (contains ? database::containsPattern(id) : database::startsWithPattern(id));
    }
    const QString description = ctx.in(QStringLiteral("@pDescription")).toString().trimmed();
    if (!description.isEmpty()) {
        sql += QStringLiteral(" AND \"Description\" LIKE ?") + database::kLikeEscape;
        params << database::containsPattern(description);
    }
    if (ctx.in(QStringLiteral("@pShowObsolete")).toInt() == 0)
        sql += QStringLiteral(" AND COALESCE(\"Status\", 0) <> 4 AND COALESCE(\"Obsolete\", 0) = 0");
    if (bomsOnly)
        sql += QStringLiteral(
            " AND EXISTS (SELECT 1 FROM \"Customer Product Detail\" d WHERE d.\"CustomerId\" = "
            "\"Customer Product Identification\".\"CustomerId\" AND d.\"Division\" = "
            "\"Customer Product Identification\".\"Division\" AND d.\"Department\" = "
            "\"Customer Product Identification\".\"Department\" AND d.\"ProductIdentifier\" = "
            "\"Customer Product Identification\".\"ProductIdentifier\")");
    sql += QStringLiteral(" ORDER BY \"ProductIdentifier\", \"ProductId\"");
    ctx.setRows(ctx.db().select(sql, params, QString(), true));
}

void selectInventory(ProcContext& ctx) { selectCatalogue(ctx, false); }
void selectProductsWithBoms(ProcContext& ctx) { selectCatalogue(ctx, true); }

QList<ProcParam> catalogueFilterParams() {
    return customerKeyParams() + QList<ProcParam>{in(QStringLiteral("@pProductIdentifier"), ColType::Text, 41),
                                                  in(QStringLiteral("@pDescription"), ColType::Text, 65),
                                                  in(QStringLiteral("@pShowObsolete"), ColType::Int16)};
}

QList<ProcParam> productKeyParams(const QString& name = QStringLiteral("@pProductIdentifier")) {
    return customerKeyParams() + QList<ProcParam>{in(name, ColType::Text, 40)};
}

const ProcedureRegistration insertProductProc(
    {QStringLiteral("proc_InsertCustomerProductIdentification"),
     customerKeyParams() + paramsFor(productValueColumns()) +
         QList<ProcParam>{in(QStringLiteral("@pAutoProductId"), ColType::Int16)},
     insertProduct});

const ProcedureRegistration updateProductProc({QStringLiteral("proc_UpdateCustomerProductIdentification"),
                                               customerKeyParams() + paramsFor(productValueColumns()) +
                                                   QList<ProcParam>{in(QStringLiteral("@pLastTimestamp"), ColType::Int64)},
                                               updateProduct});

const ProcedureRegistration priceHistoryProc(
    {QStringLiteral("proc_InsertCustomerProductIdentificationPriceHistory"),
     productKeyParams() + QList<ProcParam>{in(QStringLiteral("@pNewBaselinePrice"), ColType::Money),
                                        in(QStringLiteral("@pOldBaselinePrice"), ColType::Money),
                                        in(QStringLiteral("@pNewTolvaneTechCost"), ColType::Money),
                                        in(QStringLiteral("@pOldTolvaneTechCost"), ColType::Money),
                                        in(QStringLiteral("@pUserId"), ColType::Text, 5)},
     insertPriceHistory});

const ProcedureRegistration columnEditProc(
    {QStringLiteral("proc_InsertColumnEditMgmt"),
     customerKeyParams() + QList<ProcParam>{in(QStringLiteral("@pKeyValue"), ColType::Text, 40),
                                            in(QStringLiteral("@pColumnName"), ColType::Text, 100),
                                            in(QStringLiteral("@pOldValue"), ColType::Text, 250),
                                            in(QStringLiteral("@pNewValue"), ColType::Text, 250),
                                            in(QStringLiteral("@pEditDate"), ColType::DateTime),
                                            in(QStringLiteral("@pUserId"), ColType::Text, 20)},
     insertColumnEdit});

const ProcedureRegistration rollUpProc({QStringLiteral("proc_RollUpProductBOM"),
                                        productKeyParams() + QList<ProcParam>{in(QStringLiteral("@pUserId"), ColType::Text, 20)},
                                        rollUpProductBom});

const ProcedureRegistration bomPricingProc(
    {QStringLiteral("proc_UpdateProductBOMPricing"),
     productKeyParams() + QList<ProcParam>{in(QStringLiteral("@pUserId"), ColType::Text, 20)}, updateProductBomPricing});

const ProcedureRegistration selectInventoryProc(
    {QStringLiteral("proc_SelectInventory"), catalogueFilterParams(), selectInventory});

// The Copy BOM picker's list: the catalogue list's filters, products with a BOM only.
const ProcedureRegistration selectProductsWithBomsProc(
    {QStringLiteral("proc_SelectProductsWithBOMs"), catalogueFilterParams(), selectProductsWithBoms});

// The flat BOM editor's roll-up after its catalogue save: the product's price and cost
// from its lines, as the product save's roll-up does.
const ProcedureRegistration rollUpCpdProc({QStringLiteral("proc_RollUpCPDBOM"),
                                           productKeyParams() + QList<ProcParam>{in(QStringLiteral("@pUserId"), ColType::Text, 20)},
                                           rollUpProductBom});

}  // namespace
