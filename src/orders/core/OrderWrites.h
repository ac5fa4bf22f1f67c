#pragma once
// The writes of the order editor's Save, over the order procedures: the header, the lines,
// the boxes, the histories, the lines' bills of materials and the closing call, and the
// deletion of stored lines and boxes that were removed from the working set. They run on
// the connection given, inside the caller's transaction; any failure throws and the caller
// rolls everything back.

#include "orders/core/OrderWorkingSet.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <optional>

namespace data {
class Connection;
}

namespace orders::core {

// What the writes need besides the working set.
struct OrderWriteContext {
    bool newOrder = false;   // insert the header ("A", "C")
    bool adding = false;     // "A": no type or discrepancy history
    QString userId;          // the signed-in user, written into the histories
    // The stored order as the editor opened it (for a copy, the order copied).
    QVariant storedOrdTyp;
    QVariant storedOrdDte;
    QVariant storedProblem;
};

// What the writes hand back for the steps after the commit.
struct OrderWriteResult {
    qint32 orderId = 0;
    bool stageMailDue = false;  // a stored line changed into one of the customer's e-mail stages
    // The row versions after the write (for the working set, so that a second Save updates).
    QVariant headerVersion;
    QHash<qint32, QVariant> lineVersions;
    QHash<qint32, QVariant> boxVersions;
};

// Writes the whole order in the order the save prescribes. A "CLSD" order writes its
// header only. Changes the working set as the writes do (new box numbers, rolled-up prices,
// purged BOM rows); the caller keeps a snapshot to put it back after a failure.
OrderWriteResult WriteOrder(OrderWorkingSet& set, const OrderWriteContext& context, data::Connection& connection);

// The single routines, in the order WriteOrder runs them.
qint32 SaveOrderHeader(OrderWorkingSet& set, bool insert, data::Connection& connection);
void RollUpOrderBOMs(OrderWorkingSet& set);
void DeleteRemovedLines(OrderWorkingSet& set, qint32 orderId, const QString& userId, data::Connection& connection);
bool SaveOrderDetails(OrderWorkingSet& set, qint32 orderId, const QString& emailStages, data::Connection& connection);
// The lines of an order whose header was inserted in the same transaction, so that none of
// them can be stored yet: each is inserted as SaveOrderDetails inserts a new line, without
// reading the order's stored lines first, and the valuation adjustment is requested as it
// is there. For imports that add orders one after the other, which may pass whether the
// customer uses valuations (IsCustomerUsingValuations) when they have asked it already.
void InsertNewOrderDetails(OrderWorkingSet& set, qint32 orderId, data::Connection& connection,
                           std::optional<bool> usesValuations = std::nullopt);
// Whether the customer prices by valuations (proc_SelectIsCustomerUsingValuations); the
// save asks it afresh each time.
bool IsCustomerUsingValuations(const CustomerKey& key, data::Connection& connection);
void SaveShippingDetails(OrderWorkingSet& set, qint32 orderId, data::Connection& connection);
void SaveLineStatusHistory(OrderWorkingSet& set, qint32 orderId, const QString& userId, data::Connection& connection);
void SaveOrderTypeHistory(OrderWorkingSet& set, qint32 orderId, const OrderWriteContext& context,
                          data::Connection& connection);
void SaveDiscrepancyHistory(OrderWorkingSet& set, qint32 orderId, const OrderWriteContext& context,
                            data::Connection& connection);
void SaveModHistory(OrderWorkingSet& set, qint32 orderId, const OrderWriteContext& context,
                    data::Connection& connection);
void PurgeBOMRowsWithoutBOM(OrderWorkingSet& set);
void SaveOrderBOMDetails(OrderWorkingSet& set, qint32 orderId, data::Connection& connection);
void UpdateOrderToClosed(OrderWorkingSet& set, qint32 orderId, data::Connection& connection);

}  // namespace orders::core
