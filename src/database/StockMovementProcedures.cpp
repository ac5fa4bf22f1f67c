// The procedures through which the stock windows move stock: the ledger row, the quantity
// of a place, the catalogue stamps, the customer's cost-layer flag and the header
// quantities of the stock windows. Each runs on the caller's connection inside the
// caller's transaction; every value is bound.

#include "database/OnHand.h"
#include "database/OrderColumns.h"
#include "database/StockQueries.h"
#include "platform/data/Procedures.h"
#include "platform/data/Transaction.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace {

using namespace data;
using database::customerKeyParams;

QVariantList keyOf(const ProcContext& ctx) {
    return {ctx.in(QStringLiteral("@pCustomerId")), ctx.in(QStringLiteral("@pDivision")), ctx.in(QStringLiteral("@pDepartment"))};
}

QList<ProcParam> stockMovementProceduresKeyAnd(QList<ProcParam> more) { return customerKeyParams() << more; }

ProcParam prodId() { return in(QStringLiteral("@pProdId"), ColType::Text, 40); }

// The time of day of a ledger row as "HH:MM:SS", from the forms the writers pass
// ("14:05:09", "2:05:09 PM", "02:05:09 PM"). A text that is no time of day is refused, so
// every row sorts by its time.
QString ledgerTime(const QString& given) {
    const QString t = given.trimmed().toUpper();
    for (const char* format : {"HH:mm:ss", "H:mm:ss", "h:mm:ss AP", "hh:mm:ss AP", "h:mm AP", "HH:mm"}) {
        const QTime time = QTime::fromString(t, QLatin1String(format));
        if (time.isValid()) return time.toString(QStringLiteral("HH:mm:ss"));
    }
    throw DbError(ErrorKind::Parameter, QStringLiteral("\"%1\" is not a time of day.").arg(given));
}

// Writes exactly one ledger row with the values given; the time is stored in its sortable
// 24-hour form.
void insertAdjustments(ProcContext& ctx) {
    QVariantHash row;
    for (const auto& [column, param] : std::initializer_list<std::pair<const char*, const char*>>{
             {"CustomerId", "@pCustomerId"}, {"Division", "@pDivision"}, {"Department", "@pDepartment"},
             {"AdjDate", "@pAdjDate"}, {"UserId", "@pUserId"}, {"Qty", "@pqty"}, {"ReasonCode", "@pReasonCode"},
             {"Comment", "@pcomment"}, {"PubId", "@pProdId"}, {"Type", "@pType"}, {"Stockroom", "@pStockroom"},
             {"LocInStockroom", "@plocInStockroom"}, {"oldQty", "@poldQty"}, {"AdjReasonId", "@pAdjReasonId"}})
        row.insert(QLatin1String(column), ctx.in(QLatin1String(param)));
    row.insert(QStringLiteral("AdjTime"), ledgerTime(ctx.in(QStringLiteral("@pAdjTime")).toString()));
    if (row.value(QStringLiteral("Stockroom")).isNull()) row.insert(QStringLiteral("Stockroom"), QString());
    ctx.db().insert(QStringLiteral("Adjustments"), row);
}

// Creates the place's row with the quantity and type given; a row already there is a
// duplicate-key error. A stockroom place also gets the stockroom's on-hand location, so
// the stockroom keeps it whoever writes first.
void insertProductLocations(ProcContext& ctx) {
    const QVariantList key = keyOf(ctx);
    const QString stockroom = ctx.in(QStringLiteral("@pStockroom")).toString().trimmed();
    Transaction whole(ctx.db());  // joins the caller's transaction when one is open
    ctx.db().exec(QStringLiteral("INSERT INTO \"Product Locations\" (\"CustomerId\", \"Division\", \"Department\", "
                                 "\"ProductIdentifier\", \"Stockroom\", \"LocInStockroom\", \"Qty\", \"Type\") "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                  key + QVariantList{ctx.in(QStringLiteral("@pProdId")), stockroom, ctx.in(QStringLiteral("@plocInStockroom")),
                                     ctx.in(QStringLiteral("@pqty")), ctx.in(QStringLiteral("@pType"))});
    if (!stockroom.isEmpty())
        database::ensureStockroomOnHandLocation(
            ctx.db(), CustomerKey(key[0].toString(), key[1].toString(), key[2].toString()), stockroom);
    whole.commit();
}

// Adds the signed quantity to the one product place named, in one guarded statement: a
// place that does not exist, or a change that would take it below zero, changes nothing
// and fails, so the movement's transaction is rolled back.
void updateProductLocationQty(ProcContext& ctx) {
    const QVariant qty = ctx.in(QStringLiteral("@pqty"));
    const QVariantList place = keyOf(ctx) + QVariantList{ctx.in(QStringLiteral("@pProdId")),
                                                         ctx.in(QStringLiteral("@pStockroom")).toString().trimmed(),
                                                         ctx.in(QStringLiteral("@plocInStockroom"))};
    const QString where = QStringLiteral(
        "WHERE \"CustomerId\" = ? AND \"Division\" = ? AND \"Department\" = ? AND \"ProductIdentifier\" = ? "
        "AND \"Stockroom\" = ? AND \"LocInStockroom\" = ? AND \"Type\" = 'P'");
    const int changed = ctx.db()
                            .exec(QStringLiteral("UPDATE \"Product Locations\" SET \"Qty\" = COALESCE(\"Qty\", 0) + ? ") + where +
                                      QStringLiteral(" AND COALESCE(\"Qty\", 0) + ? >= 0"),
                                  QVariantList{qty} + place + QVariantList{qty})
                            .rowsAffected;
    if (changed == 1) return;
    const bool exists = ctx.db().scalar(QStringLiteral("SELECT 1 FROM \"Product Locations\" ") + where, place).isValid();
    if (exists) throw database::placeBelowZero(place[3].toString(), place[4].toString(), place[5].toString());
    const QString at = QStringLiteral("%1 %2").arg(place[4].toString(), place[5].toString()).trimmed();
    throw DbError(ErrorKind::Constraint, QStringLiteral("%1 has no stock row at %2.").arg(place[3].toString(), at));
}

void updateCpiLastAdjDate(ProcContext& ctx) {
    ctx.db().exec(QStringLiteral("UPDATE \"Customer Product Identification\" SET \"LastAdjustment\" = ? "
                                 "WHERE \"CustomerId\" = ? AND \"Division\" = ? AND \"Department\" = ? AND \"ProductIdentifier\" = ?"),
                  QVariantList{QDateTime(QDate::currentDate(), QTime(0, 0))} + keyOf(ctx) + QVariantList{ctx.in(QStringLiteral("@pProdId"))});
}

// The product's catalogue status back to 0, active.
void updateCpiStatusActivate(ProcContext& ctx) {
    ctx.db().exec(QStringLiteral("UPDATE \"Customer Product Identification\" SET \"Status\" = 0 "
                                 "WHERE \"CustomerId\" = ? AND \"Division\" = ? AND \"Department\" = ? AND \"ProductIdentifier\" = ?"),
                  keyOf(ctx) + QVariantList{ctx.in(QStringLiteral("@pProdID"))});
}

// At most one row: the customer account's ProductValuation flag.
void selectCustomerProductValuation(ProcContext& ctx) {
    ctx.setRows(ctx.db().select(QStringLiteral("SELECT \"ProductValuation\" FROM \"Customer Identification\" "
                                               "WHERE \"CustomerId\" = ? AND \"Division\" = ? AND \"Department\" = ?"),
                                keyOf(ctx), QString(), true));
}

// One row with QtyOnHand (the on-hand row's Qty, Null without one), QtyOnOrder and
// QtyOnBack of the product under the key.
void selectInventoryQuantities(ProcContext& ctx) {
    ctx.setRows(database::inventoryQuantities(
        ctx.db(), CustomerKey(ctx.in(QStringLiteral("@pCustomerId")).toString(), ctx.in(QStringLiteral("@pDivision")).toString(),
                              ctx.in(QStringLiteral("@pDepartment")).toString()),
        ctx.in(QStringLiteral("@pProdId")).toString()));
}

const ProcedureRegistration insertAdjustmentsProc({
    QStringLiteral("proc_InsertAdjustments"),
    stockMovementProceduresKeyAnd({in(QStringLiteral("@pAdjDate"), ColType::Date), in(QStringLiteral("@pAdjTime"), ColType::Text, 11),
                                   in(QStringLiteral("@pUserId"), ColType::Text, 5), in(QStringLiteral("@pqty"), ColType::Int32),
                                   in(QStringLiteral("@pReasonCode"), ColType::Text, 6), in(QStringLiteral("@pcomment"), ColType::Text, 40),
                                   prodId(), in(QStringLiteral("@pType"), ColType::Text, 1),
                                   in(QStringLiteral("@pStockroom"), ColType::Text, 4),
                                   in(QStringLiteral("@plocInStockroom"), ColType::Text, 25),
                                   in(QStringLiteral("@poldQty"), ColType::Int32), in(QStringLiteral("@pAdjReasonId"), ColType::Int32)}),
    insertAdjustments,
});

const ProcedureRegistration insertProductLocationsProc({
    QStringLiteral("proc_InsertProductLocations"),
    stockMovementProceduresKeyAnd({prodId(), in(QStringLiteral("@pStockroom"), ColType::Text, 4),
                                   in(QStringLiteral("@plocInStockroom"), ColType::Text, 25), in(QStringLiteral("@pqty"), ColType::Int32),
                                   in(QStringLiteral("@pType"), ColType::Text, 1)}),
    insertProductLocations,
});

const ProcedureRegistration updateProductLocationQtyProc({
    QStringLiteral("proc_UpdateProductLocationQty"),
    QList<ProcParam>{in(QStringLiteral("@pqty"), ColType::Int32)} +
        stockMovementProceduresKeyAnd({prodId(), in(QStringLiteral("@pStockroom"), ColType::Text, 4),
                                       in(QStringLiteral("@plocInStockroom"), ColType::Text, 25)}),
    updateProductLocationQty,
});

const ProcedureRegistration updateCpiLastAdjDateProc({
    QStringLiteral("proc_UpdateCPILastAdjDate"),
    stockMovementProceduresKeyAnd({prodId()}),
    updateCpiLastAdjDate,
});

const ProcedureRegistration updateCpiStatusActivateProc({
    QStringLiteral("proc_UpdateCPIStatusActivate"),
    stockMovementProceduresKeyAnd({in(QStringLiteral("@pProdID"), ColType::Text, 40)}),
    updateCpiStatusActivate,
});

const ProcedureRegistration selectCustomerProductValuationProc({
    QStringLiteral("proc_SelectCustomerProductValuation"),
    customerKeyParams(),
    selectCustomerProductValuation,
});

const ProcedureRegistration selectInventoryQuantitiesProc({
    QStringLiteral("proc_SelectInventoryQuantities"),
    stockMovementProceduresKeyAnd({prodId()}),
    selectInventoryQuantities,
});

}  // namespace
