#pragma once
// One small routine per stock procedure, through which the stock windows (and the
// component receipt) change stock, cost layers and purchase-order lines. They hold no
// state and decide nothing: each calls its procedure on the main connection, inside the
// caller's transaction when one is open, and leaves every failure to the caller.

#include "platform/data/Recordset.h"
#include "platform/types/CustomerKey.h"

#include <QDate>
#include <QDateTime>
#include <QString>

namespace stock::levels {

// One ledger row. The arguments come in the order the windows know them; the procedure
// receives them in its own order. The old quantity is recorded where its column can hold it
// (see ledgerOldQty).
void InsertAdjustments(const CustomerKey& key, const QDate& adjDate, const QString& adjTime, const QString& userId, int qty,
                       const QString& productId, const QString& type, const QString& stockroom, const QString& location,
                       const QString& reasonCode, const QString& comment, qint64 oldQty, int adjReasonId);
// A place's quantity before a movement as a ledger row's 32-bit oldQty holds it: none (Null)
// for a place an older build left past that range, so that the movement bringing it back
// is recorded, not refused.
QVariant ledgerOldQty(qint64 before);
void InsertProductLocations(const CustomerKey& key, const QString& productId, const QString& stockroom,
                            const QString& location, int qty, const QString& type);
// Fails when the place does not exist or would fall below zero.
void UpdateProductLocationQty(int qty, const CustomerKey& key, const QString& productId, const QString& stockroom,
                              const QString& location);
void UpdateCPILastAdjDate(const CustomerKey& key, const QString& productId);
void AdjustProductValuations(int adj, const QString& productId, const CustomerKey& key, const QString& userId,
                             const QString& reasonCode, int refId = 0, int seqNo = 0);
data::Recordset SelectOpenPurchaseOrdersByProdID(const CustomerKey& key, const QString& productId);
data::Recordset SelectOpenPurchaseDetailsByProdID(const CustomerKey& key, const QString& productId, int purchaseId);
void InsertProductValuation(const CustomerKey& key, const QString& productId, int qty, double cost, double sell, int refId, int seqNo,
                            const QString& userId, const QString& reasonCode, const QDateTime& valDate, bool vkOwned, int placeOf = 0);
void UpdatePurchaseDetailRecQty(int purchaseId, int seqNo, int recQty, const QString& userId);
// A receipt against a purchase-order line: the line's received quantity, then the order
// closed when that closed its last open line.
void ReceivePurchaseLine(int purchaseId, int seqNo, int recQty, const QString& userId);
// False without an account row or with an empty flag.
bool SelectCustomerProductValuation(const CustomerKey& key);
void InsertProductValuationHistory(const QString& userId, const QDateTime& adjDate, int qty, double cost, double sell,
                                   const QString& reasonCode, int valId, int refId, int seqNo, bool vkOwned);
void UpdateCPIPriceBasedOnValuations(const CustomerKey& key, const QString& productId);
// Trims its values before passing them.
void UpdateCPIStatusActivate(const CustomerKey& key, const QString& productId);

}  // namespace stock::levels
