#pragma once
// The routines of the order lines' own bill-of-materials copies (the rows of
// [Qv Customer Product Detail] of one order line): rebuilding a line's copy from a product's
// catalogue bill of materials, pricing a component for a quantity from the customer's
// quantity breaks, and the line's rolled-up price. The order-line BOM windows call them.

#include <QString>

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
double CalcComponentPrice(const QString& componentId, qint32 quantity, QString* typeOfPrice = nullptr);

// The rolled-up bill-of-materials price of the order line (proc_RollUpBOM); 0 when the
// database gives none.
double RollUpBOM(const QString& customerId, const QString& division, const QString& department, const QString& orderId,
                 qint32 seqNo, const QString& productId);

}  // namespace components
