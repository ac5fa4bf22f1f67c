#pragma once
// The columns of the order tables that the order procedures pass as values, in the order
// of the procedures' parameters. The table declarations and the procedure parameters are
// both made from these lists, so a column's kind and width are written once.

#include "platform/data/Procedures.h"
#include "platform/data/Schema.h"

#include <QList>
#include <QStringList>

namespace database {

// The customer key columns, 7, 10 and 10 wide.
QList<data::Column> customerKeyColumns();
// The customer key column names followed by further names.
QStringList customerKeyAnd(const QStringList& more);

// `Order Header` columns after the customer key and `OrderId`, in the order of the 128
// further parameters of proc_InsertOrder and proc_UpdateOrder.
const QList<data::Column>& orderHeaderValueColumns();

// `Order Detail` columns after the customer key and `OrderId`, from `SeqNo` on, in the order of
// the values of proc_InsertOrderDetail and proc_UpdateOrderDetail (without the insert's
// blank value before `DistributionLocationID`).
const QList<data::Column>& orderDetailValueColumns();

// The `Order Detail` item quantities that distribution billing counts line by line (the
// counts and the proof and microfiche flags): a split leaves them on the line that keeps its
// number, so they are billed once, and the new part has them at 0.
const QStringList& lineItemQuantityColumns();

// `Order Shipping Detail` columns after the customer key and `OrderId`, from `BoxId` to
// `ShipTime`, in the order of the box procedures' values.
const QList<data::Column>& shippingDetailValueColumns();

// `Qv Customer Product Detail` columns after the customer key and `OrderId`, in the order
// of proc_InsertQVCustProdDetails' values, `ComponentRev` last.
const QList<data::Column>& qvDetailValueColumns();

// An input parameter "@p<column>" of the column's kind and width.
data::ProcParam paramFor(const data::Column& column);
// Input parameters for the customer key: @pCustomerId, @pDivision, @pDepartment.
QList<data::ProcParam> customerKeyParams();
QList<data::ProcParam> paramsFor(const QList<data::Column>& columns);

}  // namespace database
