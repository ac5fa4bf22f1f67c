#include "stock/levels/SharedInventory.h"

#include "platform/data/Procedures.h"

#include <limits>

namespace stock::levels {
namespace {

using data::CallProcedure;

QList<std::pair<QString, QVariant>> keyed(const CustomerKey& key, QList<std::pair<QString, QVariant>> more) {
    QList<std::pair<QString, QVariant>> inputs{{QStringLiteral("@pCustomerId"), key.paddedId()},
                                               {QStringLiteral("@pDivision"), key.paddedDivision()},
                                               {QStringLiteral("@pDepartment"), key.paddedDepartment()}};
    return inputs + more;
}

}  // namespace

void InsertAdjustments(const CustomerKey& key, const QDate& adjDate, const QString& adjTime, const QString& userId, int qty,
                       const QString& productId, const QString& type, const QString& stockroom, const QString& location,
                       const QString& reasonCode, const QString& comment, qint64 oldQty, int adjReasonId) {
    CallProcedure(QStringLiteral("proc_InsertAdjustments"), keyed(key, {{QStringLiteral("@pAdjDate"), adjDate},
                                                                        {QStringLiteral("@pAdjTime"), adjTime},
                                                                        {QStringLiteral("@pUserId"), userId},
                                                                        {QStringLiteral("@pqty"), qty},
                                                                        {QStringLiteral("@pReasonCode"), reasonCode},
                                                                        {QStringLiteral("@pcomment"), comment},
                                                                        {QStringLiteral("@pProdId"), productId},
                                                                        {QStringLiteral("@pType"), type},
                                                                        {QStringLiteral("@pStockroom"), stockroom},
                                                                        {QStringLiteral("@plocInStockroom"), location},
                                                                        {QStringLiteral("@poldQty"), ledgerOldQty(oldQty)},
                                                                        {QStringLiteral("@pAdjReasonId"), adjReasonId}}));
}

void InsertProductLocations(const CustomerKey& key, const QString& productId, const QString& stockroom,
                            const QString& location, int qty, const QString& type) {
    CallProcedure(QStringLiteral("proc_InsertProductLocations"),
                  keyed(key, {{QStringLiteral("@pProdId"), productId},
                              {QStringLiteral("@pStockroom"), stockroom},
                              {QStringLiteral("@plocInStockroom"), location},
                              {QStringLiteral("@pqty"), qty},
                              {QStringLiteral("@pType"), type}}));
}

QVariant ledgerOldQty(qint64 before) {
    if (before < std::numeric_limits<qint32>::min() || before > std::numeric_limits<qint32>::max())
        return QVariant(QMetaType::fromType<int>());
    return QVariant(int(before));
}

void UpdateProductLocationQty(int qty, const CustomerKey& key, const QString& productId, const QString& stockroom,
                              const QString& location) {
    CallProcedure(QStringLiteral("proc_UpdateProductLocationQty"),
                  QList<std::pair<QString, QVariant>>{{QStringLiteral("@pqty"), qty}} +
                      keyed(key, {{QStringLiteral("@pProdId"), productId},
                                  {QStringLiteral("@pStockroom"), stockroom},
                                  {QStringLiteral("@plocInStockroom"), location}}));
}

void UpdateCPILastAdjDate(const CustomerKey& key, const QString& productId) {
    CallProcedure(QStringLiteral("proc_UpdateCPILastAdjDate"), keyed(key, {{QStringLiteral("@pProdId"), productId}}));
}

void AdjustProductValuations(int adj, const QString& productId, const CustomerKey& key, const QString& userId,
                             const QString& reasonCode, int refId, int seqNo) {
    CallProcedure(QStringLiteral("Proc_AdjustProductValuations"),
                  QList<std::pair<QString, QVariant>>{{QStringLiteral("@pAdj"), adj}, {QStringLiteral("@pProdId"), productId}} +
                      keyed(key, {{QStringLiteral("@pUserId"), userId},
                                  {QStringLiteral("@pReasonCode"), reasonCode},
                                  {QStringLiteral("@pRefId"), refId},
                                  {QStringLiteral("@pSeqNo"), seqNo}}));
}

data::Recordset SelectOpenPurchaseOrdersByProdID(const CustomerKey& key, const QString& productId) {
    return CallProcedure(QStringLiteral("proc_SelectOpenPurchaseOrdersByProdID"), keyed(key, {{QStringLiteral("@pProdId"), productId}}))
        .rows;
}

data::Recordset SelectOpenPurchaseDetailsByProdID(const CustomerKey& key, const QString& productId, int purchaseId) {
    return CallProcedure(QStringLiteral("proc_SelectOpenPurchaseDetailsByProdID"),
                         keyed(key, {{QStringLiteral("@pProdId"), productId}, {QStringLiteral("@pPurchaseID"), purchaseId}}))
        .rows;
}

void InsertProductValuation(const CustomerKey& key, const QString& productId, int qty, double cost, double sell, int refId, int seqNo,
                            const QString& userId, const QString& reasonCode, const QDateTime& valDate, bool vkOwned, int placeOf) {
    CallProcedure(QStringLiteral("proc_InsertProductValuation"), keyed(key, {{QStringLiteral("@pProdId"), productId},
                                                                             {QStringLiteral("@pQty"), qty},
                                                                             {QStringLiteral("@pCost"), cost},
                                                                             {QStringLiteral("@psell"), sell},
                                                                             {QStringLiteral("@pREfId"), refId},
                                                                             {QStringLiteral("@pseqNo"), seqNo},
                                                                             {QStringLiteral("@pUserId"), userId},
                                                                             {QStringLiteral("@pReasonCode"), reasonCode},
                                                                             {QStringLiteral("@pValDate"), valDate},
                                                                             {QStringLiteral("@pVkOwned"), vkOwned},
                                                                             {QStringLiteral("@pPlaceOf"), placeOf}}));
}

void UpdatePurchaseDetailRecQty(int purchaseId, int seqNo, int recQty, const QString& userId) {
    CallProcedure(QStringLiteral("proc_UpdatePurchaseDetailRecQty"), {{QStringLiteral("@pPurchaseId"), purchaseId},
                                                                      {QStringLiteral("@pseqNo"), seqNo},
                                                                      {QStringLiteral("@pRecQty"), recQty},
                                                                      {QStringLiteral("@pUserId"), userId}});
}

void ReceivePurchaseLine(int purchaseId, int seqNo, int recQty, const QString& userId) {
    UpdatePurchaseDetailRecQty(purchaseId, seqNo, recQty, userId);
    CallProcedure(QStringLiteral("proc_UpdatePurchaseHeaderToClosed"), {{QStringLiteral("@pPurchaseId"), purchaseId}});
}

bool SelectCustomerProductValuation(const CustomerKey& key) {
    data::Recordset rows = CallProcedure(QStringLiteral("proc_SelectCustomerProductValuation"), keyed(key, {})).rows;
    if (!rows.isOpen() || rows.isEmpty()) return false;
    rows.moveFirst();
    const QVariant flag = rows.value(QStringLiteral("ProductValuation"));
    return !flag.isNull() && flag.toInt() != 0;
}

void InsertProductValuationHistory(const QString& userId, const QDateTime& adjDate, int qty, double cost, double sell,
                                   const QString& reasonCode, int valId, int refId, int seqNo, bool vkOwned) {
    CallProcedure(QStringLiteral("proc_InsertProductValuationHistory"), {{QStringLiteral("@pUserId"), userId},
                                                                         {QStringLiteral("@pAdjDate"), adjDate},
                                                                         {QStringLiteral("@pQty"), qty},
                                                                         {QStringLiteral("@pCost"), cost},
                                                                         {QStringLiteral("@psell"), sell},
                                                                         {QStringLiteral("@pReasonCode"), reasonCode},
                                                                         {QStringLiteral("@pValID"), valId},
                                                                         {QStringLiteral("@pREfId"), refId},
                                                                         {QStringLiteral("@pseqNo"), seqNo},
                                                                         {QStringLiteral("@pVKOwned"), vkOwned}});
}

void UpdateCPIPriceBasedOnValuations(const CustomerKey& key, const QString& productId) {
    CallProcedure(QStringLiteral("proc_UpdateCPIPriceBasedOnValuations"), keyed(key, {{QStringLiteral("@pProdID"), productId}}));
}

void UpdateCPIStatusActivate(const CustomerKey& key, const QString& productId) {
    CallProcedure(QStringLiteral("proc_UpdateCPIStatusActivate"), {{QStringLiteral("@pCustomerID"), key.customerId},
                                                                   {QStringLiteral("@pDivision"), key.division},
                                                                   {QStringLiteral("@pDepartment"), key.department},
                                                                   {QStringLiteral("@pProdID"), productId.trimmed()}});
}

}  // namespace stock::levels
