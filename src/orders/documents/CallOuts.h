#pragma once
// The bill-of-materials call-out sheets of an order, on the bill-of-materials printer: one
// sheet for each line's own product (sheet 0) and one for each product listed under the
// line (sheets 1, 2, 3 ...; the count starts again for every line).

#include "platform/report/Report.h"
#include "platform/types/OrderRef.h"

#include <QString>
#include <optional>

namespace orders::documents {

// The sheets of every call-out line of the order. Only a failure to give the products
// their ids is reported here (and nothing prints then); any later failure is thrown to
// the caller, and the sheets not yet printed do not print.
void PrintBomCallOuts(const OrderRef& order);

// The sheets of the order's line seqNo. In view mode the line's own sheet is returned for
// showing and nothing prints; otherwise every sheet prints. An id failure is reported here
// (nothing is returned or printed); later failures are thrown.
std::optional<report::Report> PrintOrderBomCallOuts(const OrderRef& order, qint32 seqNo, bool viewOnly);

// The customer's name, trimmed (empty without a customer row).
QString CustomerName(const CustomerKey& customer);

// Gives the order's call-out products their ids in a transaction of its own; false (and
// the message shown) when that failed.
bool assignCallOutIds(const OrderRef& order);

}  // namespace orders::documents
