// The procedures of the cost layers (see database/CostLayers.h for the rules): adding a
// layer and a history row, applying a signed change first in, first out, the price from
// the layers, the cost-layer window's reads and its write of an edited layer, and the
// valuation history of a component.

#include "database/CostLayers.h"
#include "database/OrderColumns.h"
#include "platform/data/Procedures.h"

namespace {

using namespace data;
using database::customerKeyParams;

CustomerKey valuationKey(const ProcContext& ctx) {
    return {ctx.in(QStringLiteral("@pCustomerId")).toString(), ctx.in(QStringLiteral("@pDivision")).toString(),
            ctx.in(QStringLiteral("@pDepartment")).toString()};
}

QVariantList valuationKeyAndItem(const ProcContext& ctx, const QString& itemParam) {
    const CustomerKey key = valuationKey(ctx);
    return {key.customerId, key.division, key.department, ctx.in(itemParam)};
}

Money moneyIn(const ProcContext& ctx, const QString& name) {
    const QVariant v = ctx.in(name);
    return v.isNull() ? Money() : Money::fromDouble(v.toDouble());
}

ProcParam valuationProdId() { return in(QStringLiteral("@pProdId"), ColType::Text, 40); }

// Adds one layer with the values given, for a customer that keeps layers; for the others
// it writes nothing.
void insertValuation(ProcContext& ctx, const database::LayerKind& kind, const QString& itemParam) {
    const CustomerKey key = valuationKey(ctx);
    if (!database::keepsLayers(ctx.db(), key)) return;
    database::NewLayer layer;
    layer.qty = ctx.in(QStringLiteral("@pQty")).toInt();
    layer.cost = moneyIn(ctx, QStringLiteral("@pCost"));
    layer.sell = moneyIn(ctx, QStringLiteral("@psell"));
    layer.refId = ctx.in(QStringLiteral("@pREfId")).toInt();
    layer.seqNo = ctx.in(QStringLiteral("@pseqNo")).toInt();
    layer.userId = ctx.in(QStringLiteral("@pUserId")).toString();
    layer.reasonCode = ctx.in(QStringLiteral("@pReasonCode")).toString();
    layer.valDate = ctx.in(QStringLiteral("@pValDate")).toDateTime();
    layer.owned = ctx.in(QStringLiteral("@pVkOwned")).toBool();
    layer.placeOf = ctx.in(QStringLiteral("@pPlaceOf")).toInt();
    database::insertLayer(ctx.db(), kind, key, ctx.in(itemParam).toString(), layer);
}

// Appends one history row with the values given.
void insertValuationHistory(ProcContext& ctx) {
    database::insertLayerHistory(
        ctx.db(), database::productLayers(),
        {ctx.in(QStringLiteral("@pUserId")).toString(), ctx.in(QStringLiteral("@pAdjDate")).toDateTime(),
         ctx.in(QStringLiteral("@pQty")).toInt(), moneyIn(ctx, QStringLiteral("@pCost")), moneyIn(ctx, QStringLiteral("@psell")),
         ctx.in(QStringLiteral("@pReasonCode")).toString(), ctx.in(QStringLiteral("@pValID")).toInt(),
         ctx.in(QStringLiteral("@pREfId")).toInt(), ctx.in(QStringLiteral("@pseqNo")).toInt(),
         ctx.in(QStringLiteral("@pVKOwned")).toBool()});
}

// A signed change of the item's layers: a decrease first in, first out, an increase a new
// layer (at the purchase-order line's terms when one is named, else at the average of the
// open layers).
void adjustValuations(ProcContext& ctx, const database::LayerKind& kind, const QString& itemParam) {
    database::adjustLayers(ctx.db(), kind, valuationKey(ctx), ctx.in(itemParam).toString(), ctx.in(QStringLiteral("@pAdj")).toInt(),
                           ctx.in(QStringLiteral("@pUserId")).toString(), ctx.in(QStringLiteral("@pReasonCode")).toString(),
                           ctx.in(QStringLiteral("@pRefId")).toInt(), ctx.in(QStringLiteral("@pSeqNo")).toInt());
}

// The catalogue price: the quantity-weighted average sell of the open layers; unchanged
// when none is open.
void updatePriceBasedOnValuations(ProcContext& ctx) {
    const CustomerKey key = valuationKey(ctx);
    const QString product = ctx.in(QStringLiteral("@pProdID")).toString();
    const database::LayerTotals open = database::openLayerTotals(ctx.db(), database::productLayers(), key, product,
                                                                 database::SumQty | database::SumSell);
    if (open.qty <= 0) return;
    ctx.db().exec(QStringLiteral("UPDATE \"Customer Product Identification\" SET \"Price\" = ? "
                                 "WHERE \"CustomerId\" = ? AND \"Division\" = ? AND \"Department\" = ? AND \"ProductIdentifier\" = ?"),
                  {QVariant::fromValue(database::averageOf(open.sell, open.qty)), key.customerId, key.division,
                   key.department, product});
}

// Qty: the product's stock over all its places ("P" rows), 0 without one.
void selectProductLocationQty(ProcContext& ctx) {
    ctx.setRows(
        ctx.db().select(QStringLiteral("SELECT CAST(COALESCE(SUM(\"Qty\"), 0) AS BIGINT) AS \"Qty\" FROM \"Product Locations\" "
                                       "WHERE \"CustomerId\" = ? AND \"Division\" = ? AND \"Department\" = ? AND \"ProductIdentifier\" = ? "
                                       "AND \"Type\" = 'P'"),
                        valuationKeyAndItem(ctx, QStringLiteral("@pProdId")), QString(), true));
}

Recordset oneRow(const QString& column, ColType type, const QVariant& value) {
    Recordset rows = Recordset::detached({FieldInfo{column, type}});
    rows.appendRow({value});
    return rows;
}

// Qty: the sum of the layer quantities.
void selectProductValuationSumQty(ProcContext& ctx) {
    const auto totals = database::openLayerTotals(ctx.db(), database::productLayers(), valuationKey(ctx),
                                                  ctx.in(QStringLiteral("@pProdId")).toString(), database::SumQty);
    ctx.setRows(oneRow(QStringLiteral("Qty"), ColType::Int64, totals.qty));
}

// CurrentCost: Σ Qty × Cost of the open layers.
void selectProductValuationSumCost(ProcContext& ctx) {
    const auto totals = database::openLayerTotals(ctx.db(), database::productLayers(), valuationKey(ctx),
                                                  ctx.in(QStringLiteral("@pProdId")).toString(), database::SumCost);
    ctx.setRows(oneRow(QStringLiteral("CurrentCost"), ColType::Money, QVariant::fromValue(totals.cost)));
}

// The product's layers in the order they are consumed, updatable: VALID, the key,
// ProductIdentifier, ValDate, Qty, Cost, Sell, VKOwned, then RefId, SeqNo, UserId and
// ReasonCode.
void selectProductValuationsByProdId(ProcContext& ctx) {
    ctx.setRows(ctx.db().select(
        QStringLiteral("SELECT \"VALID\", \"CustomerId\", \"Division\", \"Department\", \"ProductIdentifier\", \"ValDate\", "
                       "\"Qty\", \"Cost\", \"Sell\", \"VKOwned\", \"RefId\", \"SeqNo\", \"UserId\", \"ReasonCode\" "
                       "FROM \"ProductValuations\" WHERE \"CustomerId\" = ? AND \"Division\" = ? AND \"Department\" = ? "
                       "AND \"ProductIdentifier\" = ? ORDER BY ") +
            database::receivedOrder(),
        valuationKeyAndItem(ctx, QStringLiteral("@pProdId")), QStringLiteral("ProductValuations")));
}

// The cost-layer window's write of one edited layer: its new Qty, Cost, Sell and VKOwned,
// only while the stored layer still holds the values the window loaded. A layer another
// workstation changed meanwhile is not overwritten: the write fails with the concurrency
// error.
void updateProductValuation(ProcContext& ctx) {
    const int changed =
        ctx.db()
            .exec(QStringLiteral("UPDATE \"ProductValuations\" SET \"Qty\" = ?, \"Cost\" = ?, \"Sell\" = ?, \"VKOwned\" = ? "
                                 "WHERE \"VALID\" = ? AND \"Qty\" = ? AND \"Cost\" = ? AND \"Sell\" = ? AND \"VKOwned\" = ?"),
                  {ctx.in(QStringLiteral("@pQty")), QVariant::fromValue(moneyIn(ctx, QStringLiteral("@pCost"))),
                   QVariant::fromValue(moneyIn(ctx, QStringLiteral("@pSell"))), ctx.in(QStringLiteral("@pVKOwned")).toBool(),
                   ctx.in(QStringLiteral("@pVALID")), ctx.in(QStringLiteral("@pOldQty")),
                   QVariant::fromValue(moneyIn(ctx, QStringLiteral("@pOldCost"))),
                   QVariant::fromValue(moneyIn(ctx, QStringLiteral("@pOldSell"))), ctx.in(QStringLiteral("@pOldVKOwned")).toBool()})
            .rowsAffected;
    if (changed != 1)
        throw DbError(ErrorKind::Concurrency,
                      QStringLiteral("Cost layer %1 was changed by another user.").arg(ctx.in(QStringLiteral("@pVALID")).toInt()));
}

// The valuation history of a component under the key, newest first: AdjDate, UserID,
// Qty, ReasonCode, Comment.
void selectValuationHistoryByComponentId(ProcContext& ctx) {
    ctx.setRows(ctx.db().select(
        QStringLiteral("SELECT h.\"AdjDate\", h.\"UserId\" AS \"UserID\", h.\"Qty\", h.\"ReasonCode\", h.\"Comment\" "
                       "FROM \"ComponentValuationHistory\" h JOIN \"ComponentValuations\" v ON v.\"VALID\" = h.\"VALID\" "
                       "WHERE v.\"CustomerId\" = ? AND v.\"Division\" = ? AND v.\"Department\" = ? AND v.\"ComponentId\" = ? "
                       "ORDER BY h.\"AdjDate\" DESC NULLS LAST, h.\"AutoId\" DESC"),
        valuationKeyAndItem(ctx, QStringLiteral("@pComponentId")), QString(), true));
}

QList<ProcParam> valuationInsertParams(const ProcParam& item) {
    return customerKeyParams() << item << in(QStringLiteral("@pQty"), ColType::Int32) << in(QStringLiteral("@pCost"), ColType::Double)
                               << in(QStringLiteral("@psell"), ColType::Double) << in(QStringLiteral("@pREfId"), ColType::Int32)
                               << in(QStringLiteral("@pseqNo"), ColType::Int32) << in(QStringLiteral("@pUserId"), ColType::Text, 5)
                               << in(QStringLiteral("@pReasonCode"), ColType::Text, 6) << in(QStringLiteral("@pValDate"), ColType::DateTime)
                               << in(QStringLiteral("@pVkOwned"), ColType::Bool)
                               // A reopened layer: the VALID of the layer it reopens, whose place in
                               // the order received it takes. Empty for a layer received.
                               << in(QStringLiteral("@pPlaceOf"), ColType::Int32);
}

QList<ProcParam> adjustParams(const ProcParam& item) {
    return QList<ProcParam>{in(QStringLiteral("@pAdj"), ColType::Int32), item} + customerKeyParams()
           << in(QStringLiteral("@pUserId"), ColType::Text, 5) << in(QStringLiteral("@pReasonCode"), ColType::Text, 6)
           << in(QStringLiteral("@pRefId"), ColType::Int32) << in(QStringLiteral("@pSeqNo"), ColType::Int32);
}

ProcParam componentId() { return in(QStringLiteral("@pComponentId"), ColType::Text, 20); }

const ProcedureRegistration insertProductValuationProc({
    QStringLiteral("proc_InsertProductValuation"),
    valuationInsertParams(valuationProdId()),
    [](ProcContext& ctx) { insertValuation(ctx, database::productLayers(), QStringLiteral("@pProdId")); },
});

const ProcedureRegistration insertComponentValuationProc({
    QStringLiteral("proc_InsertComponentValuation"),
    valuationInsertParams(componentId()),
    [](ProcContext& ctx) { insertValuation(ctx, database::componentLayers(), QStringLiteral("@pComponentId")); },
});

const ProcedureRegistration insertProductValuationHistoryProc({
    QStringLiteral("proc_InsertProductValuationHistory"),
    {in(QStringLiteral("@pUserId"), ColType::Text, 5), in(QStringLiteral("@pAdjDate"), ColType::DateTime),
     in(QStringLiteral("@pQty"), ColType::Int32), in(QStringLiteral("@pCost"), ColType::Double),
     in(QStringLiteral("@psell"), ColType::Double), in(QStringLiteral("@pReasonCode"), ColType::Text, 6),
     in(QStringLiteral("@pValID"), ColType::Int32), in(QStringLiteral("@pREfId"), ColType::Int32),
     in(QStringLiteral("@pseqNo"), ColType::Int32), in(QStringLiteral("@pVKOwned"), ColType::Bool)},
    insertValuationHistory,
});

const ProcedureRegistration adjustProductValuationsProc({
    QStringLiteral("Proc_AdjustProductValuations"),
    adjustParams(valuationProdId()),
    [](ProcContext& ctx) { adjustValuations(ctx, database::productLayers(), QStringLiteral("@pProdId")); },
});

const ProcedureRegistration adjustComponentValuationsProc({
    QStringLiteral("Proc_AdjustComponentValuations"),
    adjustParams(componentId()),
    [](ProcContext& ctx) { adjustValuations(ctx, database::componentLayers(), QStringLiteral("@pComponentId")); },
});

const ProcedureRegistration updatePriceProc({
    QStringLiteral("proc_UpdateCPIPriceBasedOnValuations"),
    customerKeyParams() << in(QStringLiteral("@pProdID"), ColType::Text, 40),
    updatePriceBasedOnValuations,
});

const ProcedureRegistration selectProductLocationQtyProc({
    QStringLiteral("proc_SelectProductLocationQty"),
    customerKeyParams() << valuationProdId(),
    selectProductLocationQty,
});

const ProcedureRegistration selectSumQtyProc({
    QStringLiteral("proc_SelectProductValuationSumQty"),
    customerKeyParams() << valuationProdId(),
    selectProductValuationSumQty,
});

const ProcedureRegistration selectSumCostProc({
    QStringLiteral("proc_SelectProductValuationSumCost"),
    customerKeyParams() << valuationProdId(),
    selectProductValuationSumCost,
});

const ProcedureRegistration selectValuationsProc({
    QStringLiteral("proc_SelectProductValuationsByProdID"),
    customerKeyParams() << valuationProdId(),
    selectProductValuationsByProdId,
});

const ProcedureRegistration updateValuationProc({
    QStringLiteral("proc_UpdateProductValuation"),
    {in(QStringLiteral("@pVALID"), ColType::Int32), in(QStringLiteral("@pQty"), ColType::Int32),
     in(QStringLiteral("@pCost"), ColType::Double), in(QStringLiteral("@pSell"), ColType::Double),
     in(QStringLiteral("@pVKOwned"), ColType::Bool), in(QStringLiteral("@pOldQty"), ColType::Int32),
     in(QStringLiteral("@pOldCost"), ColType::Double), in(QStringLiteral("@pOldSell"), ColType::Double),
     in(QStringLiteral("@pOldVKOwned"), ColType::Bool)},
    updateProductValuation,
});

const ProcedureRegistration selectComponentHistoryProc({
    QStringLiteral("proc_SelectValuationHistoryByComponentID"),
    customerKeyParams() << componentId(),
    selectValuationHistoryByComponentId,
});

}  // namespace
