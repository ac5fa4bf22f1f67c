#pragma once
// Certificates of conformance of an order on the bill-of-materials printer: one per line of
// the order (PrintCertificateReports), or the one of a line (PrintOrderCertificates). Every
// failure is shown here ("Error: n: text") and ends the run: what printed stays printed, the
// rest does not print.

#include "platform/types/OrderRef.h"

namespace orders::documents {

void PrintCertificateReports(const OrderRef& order);
void PrintOrderCertificates(const OrderRef& order, qint32 seqNo);

}  // namespace orders::documents
