#pragma once
// The bound statements of a purchase-order save and the purchase-order number: the header
// command, one line statement, and the number taken from the counter of the date and
// infix. Every value travels as a bound parameter of a registered procedure.

#include "platform/data/Procedures.h"

#include <QDate>
#include <QString>

namespace stock::levels {

// A procedure with its inputs, ready to run on the main connection.
struct BoundProcedure {
    QString procedure;
    QList<std::pair<QString, QVariant>> inputs;
    data::ProcResult execute() const;
};

// proc_InsertPurchaseHeader (insert: new and copied orders; the new id comes back in
// @pPurchaseId) or proc_UpdatePurchaseHeader (with the version the header was read with)
// from the current row of the header working copy. RecordType comes from the "Purchase"
// option, not the column. An empty EnterDate is first set to now in the working copy.
// Texts go trimmed (empty, never Null); blank dates go Null; empty amounts, units and flags
// go as 0 and false; PurchaseOrder, Status and VendorId go unchanged.
BoundProcedure BuildPurchaseHeaderCommand(data::Recordset& header, bool insert, bool purchaseOption);

// proc_InsertPurchaseDetail or proc_UpdatePurchaseDetail (with the line's version) for the
// current row of the working lines, under the order's id and with the signed-in user.
// Product, description, unit and comment have their double quotes turned into backquotes;
// empty quantities and amounts go as 0; a flag goes as its stored whole number.
BoundProcedure BuildPurchaseDetailSql(int purchaseId, const data::Recordset& lines, bool insert);

// The infix of a record type: "VK" for a purchase (0), "RT" for a receipt.
QString purchaseOrderInfix(int recordType);

// Takes the next number of the date and the record type's infix (inside the save's
// transaction, on the main connection unless another is given): "YYMMDD", the infix and the
// number without leading zeros ("040305VK3").
QString takePurchaseOrderNumber(const QDate& enterDate, int recordType, data::Connection* connection = nullptr);

}  // namespace stock::levels
