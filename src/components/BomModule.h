#pragma once
// The routines of the order lines' own bill-of-materials copies (the rows of
// [Qv Customer Product Detail] of one order line): rebuilding a line's copy from a product's
// catalogue bill of materials, pricing a component for a quantity from the customer's
// quantity breaks, and the line's rolled-up price. The order-line BOM windows call them.

#include "platform/types/Money.h"

#include <QList>
#include <QString>
#include <QVariantHash>

namespace components {

// Error number and text the callers show after "Error Copying BOM"; nothing sets them.
extern int BomModuleNumber;
extern QString BomModuleText;

// Has the database rebuild the line's copy (OrderId, SeqNo) from productId's catalogue
// bill of materials (proc_CopyBOM) for the current customer. Returns 0; a failing statement
// (a bill of materials that contains itself among them) throws, and nothing is changed.
short CopyBOM(qint32 orderId, qint32 seqNo, const QString& productId, short copyOption);

// The price of a component for a quantity from the current customer's quantity breaks in
// [Customer Component Pricing]: the row whose range holds the quantity, else the row of the
// highest BeginQty, else the component's BaselinePrice. A break's CustomerPrice is for one
// unit ("E") or for the whole quantity ("B": typeOfPrice becomes "B"); a break without a
// price adds its CustomerMarkup to the baseline price. typeOfPrice is "N" otherwise.
Money CalcComponentPrice(const QString& componentId, qint32 quantity, QString* typeOfPrice = nullptr);

// The rolled-up bill-of-materials price of the order line (proc_RollUpBOM); 0 when the
// database gives none.
Money RollUpBOM(const QString& customerId, const QString& division, const QString& department, const QString& orderId,
                 qint32 seqNo, const QString& productId);

// The same two routines over an order line's rows held in memory (values by column name,
// as the order editor's working set holds them), for the windows that edit that working set.
//
// The rolled-up price of productId's level: Price x Quantity over its rows, a product line
// without a manual price priced at its own level's total. Throws BomCycleError.
Money RollUpBOM(const QList<QVariantHash>& lineRows, const QString& productId);
// Replaces productId's level (and the levels below it that nothing else uses) by productId's
// catalogue bill of materials, every level, leaving the rows of products the line still uses
// elsewhere as they are. Returns 0 when done; 1 (rows unchanged) when the catalogue has no bill
// of materials for the product; 2 (rows unchanged) when it cannot be copied, with
// BomModuleNumber and BomModuleText saying why (a bill of materials that contains itself).
short CopyBOM(QList<QVariantHash>& lineRows, const QString& topProduct, const QString& productId);

}  // namespace components
