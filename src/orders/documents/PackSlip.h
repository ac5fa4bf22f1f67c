#pragma once
// The pick and pack list of one ship sequence of an order, and its call-out variant for
// the customer that has its own. Both return true when the list
// printed (it is then recorded printed, and the order marked printed once no list of it is
// left, at the end of an open PreviewBatch);
// everything else is reported: a printer that is not set and a failed print-out here, a
// failed print flag here too, and a failure while the report is prepared by throwing to
// the caller.

#include "platform/report/Printers.h"
#include "platform/report/Report.h"
#include "platform/types/OrderRef.h"

#include <QString>
#include <functional>

namespace orders::documents {

bool PrintPackSlip(const OrderRef& Order, qint32 ShipSeqNo, const QString& OrdTyp, bool EmailErrors,
                   const QString& ErrorRecipient);
bool PrintPackSlipCallOut(const OrderRef& Order, qint32 ShipSeqNo, const QString& OrdTyp, bool EmailErrors,
                          const QString& ErrorRecipient);

// True when the customer prints the call-out variant.
bool usesCallOutPickList(const CustomerKey& customer);

// The pick and pack list of the order's customer's kind. `afterPrinted` runs once every
// page of the list went out: right after its print-out, or after the open batch's preview
// printed it whole; never when it did not print.
bool printPickListFor(const OrderRef& order, qint32 shipSeqNo, const QString& ordTyp, bool emailErrors, const QString& errorRecipient,
                      const std::function<void()>& afterPrinted = {});

// --- shared with the order form ---

// The customer's order type's own report file (OrderReport, trimmed), or the default name.
QString orderTypeReport(const CustomerKey& customer, const QString& ordTyp, const QString& defaultFile);

// Marks the order printed (Viewed -1) when no list of any of its ship sequences is left to
// print, its own or a distribution location's; true when it did. A failure is reported as
// the routine's own.
bool markOrderPrinted(const OrderRef& order, const QString& routine, bool emailErrors, const QString& errorRecipient);

// The print-out of an order's own document with collation (the shared PrintCollate and
// PrintPagesOnly are set as the order documents leave them): a failed print-out is
// reported and false; after a print-out the document's own record runs (afterPrinted), the
// order is marked printed when no list of it is left, and true. Without a
// printer the document is shown in the print preview, whose Print asks for a printer or a
// PDF file; a preview closed unprinted, or printed with a page range that leaves out one of
// its pages, is false and leaves the order unmarked (and is reported where errors are
// mailed). Inside an open PreviewBatch such a document is kept for the batch's one preview
// instead (false: not printed yet), and a document printed straight to its printer marks
// its order only when the batch ends, once the order's kept documents printed whole too.
struct OrderDocument {
    QString routine;  // "PrintPackSlip"
    QString what;     // "The order form of order 12"
    OrderRef order;
    bool emailErrors = false;
    QString errorRecipient;
    // The Configuration window's name of the printer setting the document needs ("Pack
    // Slip Printer"); without that printer the document is shown in the preview.
    QString printerCaption;
    // Runs once every page of the document went out (what the print-out records, such as a
    // location list's print date).
    std::function<void()> afterPrinted;
};
bool printOrderDocument(const OrderDocument& doc, const report::Report& report, const report::InstalledPrinter& printer,
                        int copies);

// Records that the order's list of one ship sequence printed whole (its own list or its
// distribution location's), or with shipSeqNo 0 each of its own lists left to print (the
// order form stands for them). A failure is reported as the document's own; the document
// has printed all the same.
void recordListsPrinted(const OrderDocument& doc, qint32 shipSeqNo);

// Reports that a document did not print: its printer is not set, or the print-out failed.
void reportNotPrinted(const QString& routine, qint32 orderId, const QString& what, const QString& reason,
                      bool emailErrors, const QString& errorRecipient);

}  // namespace orders::documents
