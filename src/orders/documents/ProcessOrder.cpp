#include "orders/documents/ProcessOrder.h"

#include "common/Session.h"
#include "orders/core/RerouteOrder.h"
#include "orders/documents/CallOuts.h"
#include "orders/documents/DocumentJobs.h"
#include "orders/documents/OrderForm.h"
#include "orders/documents/PackSlip.h"
#include "orders/documents/PreviewBatch.h"
#include "platform/data/Connections.h"
#include "platform/data/Procedures.h"
#include "platform/data/Transaction.h"
#include "platform/ui/Prompter.h"

namespace orders::documents {

namespace {

void newShipSequence(const OrderRef& order) {
    data::Transaction t;
    BuildProcessOrderCommand(order).execute();
    t.commit();
}

struct Printing {
    bool tried = false;    // a document was there to print
    bool printed = false;  // one of them printed
};

// The error path of the whole routine; call inside a catch block. A commit of unknown
// outcome (the ship sequence may have been made) is told by its plain sentence: the next
// print offers whatever list it made.
void reportProcessOrderError(qint32 orderId, bool emailErrors, const QString& errorRecipient) {
    const DocumentFault fault = currentFault();
    const QString subject = QStringLiteral("Error in Process Order Function!");
    const QString routine = QStringLiteral("Process Order");
    if (reportOutcomeUnknown({emailErrors, errorRecipient}, subject, routine, orderId, QString(), fault)) return;
    reportDocumentError({emailErrors, errorRecipient}, subject, routine, orderId,
                        QStringLiteral("The following error occurred while processing the order.  "), fault);
}

// The ship sequences that a procedure of the order lists (column ShipSeqNo).
QList<qint32> shipSequences(const QString& procedure, const OrderRef& order) {
    const data::ProcResult rows = data::CallProcedure(procedure, orderProcInputs(order));
    const int column = rows.rows.fieldIndex(QStringLiteral("ShipSeqNo"));
    QList<qint32> out;
    for (int i = 0; i < rows.rows.count(); ++i) out << rows.rows.valueAt(i, column).toInt();
    return out;
}

// Prints the pick and pack list of each ship sequence given; each list records its print
// once all of its pages went out (at once from its printer, or after the preview that
// holds it printed it whole).
Printing printPickLists(const OrderRef& order, const QList<qint32>& shipSeqNos, const QString& ordTyp, bool emailErrors,
                        const QString& errorRecipient) {
    Printing out;
    out.tried = !shipSeqNos.isEmpty();
    for (qint32 shipSeqNo : shipSeqNos)
        out.printed = printPickListFor(order, shipSeqNo, ordTyp, emailErrors, errorRecipient) || out.printed;
    return out;
}

// Nothing of the order was there to print. When it has shipments (or is closed) none of
// them is left, and the order is marked printed here, also where an earlier mark was
// refused; one with nothing allocated yet stays as it is. The user who asked for the
// print-out hears why nothing came, and that the order was marked.
void nothingToPrint(const OrderRef& order, bool closed, bool emailErrors, const QString& errorRecipient) {
    const bool allocated = closed || !shipSequences(QStringLiteral("proc_SelectOrderShipments"), order).isEmpty();
    const bool marked = allocated && markOrderPrinted(order, QStringLiteral("ProcessOrder"), emailErrors, errorRecipient);
    if (emailErrors) return;
    if (!allocated)
        ui::msg(QStringLiteral("Order %1 has no pick and pack list to print: nothing of it is allocated yet.").arg(order.orderId),
                ui::MessageIcon::Information);
    else if (marked)
        ui::msg(QStringLiteral("Order %1 has no shipment left to print a pick and pack list for (it is closed, or every shipment "
                               "was printed), so it was marked printed. Reprint a shipment's list with Reprint.")
                    .arg(order.orderId),
                ui::MessageIcon::Information);
    else
        ui::msg(QStringLiteral("Order %1 has no shipment left to print a pick and pack list for (it is closed, or every shipment "
                               "was printed). Reprint a shipment's list with Reprint.")
                    .arg(order.orderId),
                ui::MessageIcon::Information);
}

// The order's call-out sheets, with the print context they read; a failure takes the
// routine's error path.
void printCallOutSheets(const OrderRef& order, const QString& ordTyp, bool emailErrors, const QString& errorRecipient) {
    try {
        BomTreeHandOver& context = Session::instance().bomTree();
        context.BomPrintFromOrder = true;
        context.BomOrderType = ordTyp;
        context.BomOrderId = order.orderId;
        context.BomOrderCustomer = order.customer;
        context.BomComponentFilter = QStringLiteral("%");
        context.BomRevisionFilter = QStringLiteral("%");
        context.BomOrderLineSeq = 0;
        PrintBomCallOuts(order);
    } catch (...) {
        reportProcessOrderError(order.orderId, emailErrors, errorRecipient);
    }
}

}  // namespace

qint32 ProcessOrderCommand::execute() const {
    const data::ProcResult r = data::CallProcedure(QStringLiteral("proc_ProcessOrder"), orderProcInputs(Order));
    return r.out(QStringLiteral("@pShipSeqNo")).toInt();
}

ProcessOrderCommand BuildProcessOrderCommand(const OrderRef& Order) { return ProcessOrderCommand{Order}; }

bool printsOwnListsByShipment(const OrderRef& order, qint32 nOrderId, const QString& ordTyp) {
    return IsAutoReroute(order.customer, ordTyp) && order.orderId == nOrderId;
}

void ProcessOrder(const OrderRef& Order, qint32 nOrderId, const QString& OrdStatus, const QString& OrdTyp, bool PrintBom,
                  bool EmailErrors, const QString& ErrorRecipient) {
    const qint32 OrderId = Order.orderId;
    // The documents that have no printer show in one preview: the order's own, or those of
    // the caller's run when it keeps them.
    PreviewBatch batch(QStringLiteral("Documents of order %1").arg(OrderId));
    try {
        const bool closed = OrdStatus.trimmed() == QStringLiteral("CLSD");
        if (!closed) newShipSequence(Order);
        Printing own;
        if (printsOwnListsByShipment(Order, nOrderId, OrdTyp)) {
            // Every own list left to print: the new ship sequence's and any an earlier print left.
            own = printPickLists(Order, shipSequences(QStringLiteral("proc_SelectOwnListsToPrint"), Order), OrdTyp, EmailErrors,
                                 ErrorRecipient);
        } else {
            own = {true, PrintOrderForm(Order, OrdTyp, QStringLiteral(" "), EmailErrors, ErrorRecipient)};
        }
        const Printing locations = printPickLists(Order, shipSequences(QStringLiteral("proc_SelectDistributionLocationsToPrint"), Order),
                                                  OrdTyp, EmailErrors, ErrorRecipient);
        const bool printed = locations.printed || own.printed;
        if (!own.tried && !locations.tried) nothingToPrint(Order, closed, EmailErrors, ErrorRecipient);
        if (PrintBom) {
            auto sheets = [=] { printCallOutSheets(Order, OrdTyp, EmailErrors, ErrorRecipient); };
            // Documents waiting in the preview are followed by the sheets once one of them printed.
            PreviewBatch* open = PreviewBatch::current();
            if (printed) sheets();
            else if (open && open->holds(Order)) open->whenPrinted(Order, sheets);
        }
    } catch (...) {
        // Its documents stopped partway: the order stays unmarked, whatever of them went out.
        PreviewBatch::current()->failed(Order);
        reportProcessOrderError(OrderId, EmailErrors, ErrorRecipient);
    }
    batch.show();
}

}  // namespace orders::documents
