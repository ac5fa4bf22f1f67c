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

qint32 newShipSequence(const OrderRef& order) {
    data::Transaction t;
    const qint32 shipSeqNo = BuildProcessOrderCommand(order).execute();
    t.commit();
    return shipSeqNo;
}

struct Printing {
    bool tried = false;    // a document was there to print
    bool printed = false;  // one of them printed
};

// The error path of the whole routine; call inside a catch block.
void reportProcessOrderError(qint32 orderId, bool emailErrors, const QString& errorRecipient) {
    reportDocumentError({emailErrors, errorRecipient}, QStringLiteral("Error in Process Order Function!"), QStringLiteral("Process Order"),
                        orderId, QStringLiteral("The following error occurred while processing the order.  "), currentFault());
}

// Stamps the print date of one location's list, once every page of it went out; a failure
// takes the routine's error path.
void stampLocationPrinted(const OrderRef& order, qint32 shipSeqNo, bool emailErrors, const QString& errorRecipient) {
    try {
        auto inputs = orderProcInputs(order);
        inputs << std::pair<QString, QVariant>{QStringLiteral("@pShipSeqNo"), shipSeqNo};
        data::Transaction t;
        data::CallProcedure(QStringLiteral("proc_UpdateDistributionLocationPrintDate"), inputs);
        t.commit();
    } catch (...) {
        reportProcessOrderError(order.orderId, emailErrors, errorRecipient);
    }
}

// Prints the pick and pack list of each distribution location still to print; each list's
// print date is stamped once all of its pages went out (at once from its printer, or after
// the preview that holds it printed it whole).
Printing printDistributionLocations(const OrderRef& order, const QString& ordTyp, bool emailErrors,
                                    const QString& errorRecipient) {
    const data::ProcResult rows =
        data::CallProcedure(QStringLiteral("proc_SelectDistributionLocationsToPrint"), orderProcInputs(order));
    const int column = rows.rows.fieldIndex(QStringLiteral("ShipSeqNo"));
    Printing out;
    out.tried = rows.rows.count() > 0;
    for (int i = 0; i < rows.rows.count(); ++i) {
        const qint32 shipSeqNo = rows.rows.valueAt(i, column).toInt();
        const auto stamp = [=] { stampLocationPrinted(order, shipSeqNo, emailErrors, errorRecipient); };
        out.printed = printPickListFor(order, shipSeqNo, ordTyp, emailErrors, errorRecipient, stamp) || out.printed;
    }
    return out;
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

void ProcessOrder(const OrderRef& Order, qint32 nOrderId, const QString& OrdStatus, const QString& OrdTyp, bool PrintBom,
                  bool EmailErrors, const QString& ErrorRecipient) {
    const qint32 OrderId = Order.orderId;
    // The documents that have no printer show in one preview: the order's own, or those of
    // the caller's run when it keeps them.
    PreviewBatch batch(QStringLiteral("Documents of order %1").arg(OrderId));
    try {
        const qint32 shipSeqNo = OrdStatus.trimmed() == QStringLiteral("CLSD") ? 0 : newShipSequence(Order);
        bool printed = false;
        bool tried = true;
        if (IsAutoReroute(Order.customer, OrdTyp) && OrderId == nOrderId) {
            tried = shipSeqNo >= 1;
            if (tried) printed = printPickListFor(Order, shipSeqNo, OrdTyp, EmailErrors, ErrorRecipient);
        } else {
            printed = PrintOrderForm(Order, OrdTyp, QStringLiteral(" "), EmailErrors, ErrorRecipient);
        }
        const Printing locations = printDistributionLocations(Order, OrdTyp, EmailErrors, ErrorRecipient);
        printed = locations.printed || printed;
        // A user who asked for the print-out hears why nothing came.
        if (!tried && !locations.tried && !EmailErrors)
            ui::msg(QStringLiteral("Order %1 has no shipment left to print a pick and pack list for (it is closed, or every "
                                   "shipment was printed). Reprint a shipment's list with Reprint.")
                        .arg(OrderId),
                    ui::MessageIcon::Information);
        if (PrintBom) {
            auto sheets = [=] { printCallOutSheets(Order, OrdTyp, EmailErrors, ErrorRecipient); };
            // Documents waiting in the preview are followed by the sheets once one of them printed.
            PreviewBatch* open = PreviewBatch::current();
            if (printed) sheets();
            else if (open && open->holds(Order)) open->whenPrinted(Order, sheets);
        }
    } catch (...) {
        reportProcessOrderError(OrderId, EmailErrors, ErrorRecipient);
    }
    batch.show();
}

}  // namespace orders::documents
