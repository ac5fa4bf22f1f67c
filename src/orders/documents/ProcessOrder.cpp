#include "orders/documents/ProcessOrder.h"

#include "common/Session.h"
#include "orders/documents/CallOuts.h"
#include "orders/documents/DocumentJobs.h"
#include "orders/documents/OrderForm.h"
#include "orders/documents/PackSlip.h"
#include "orders/core/RerouteOrder.h"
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

// Prints the pick and pack list of each distribution location still to print and stamps
// their print date once.
Printing printDistributionLocations(const OrderRef& order, const QString& ordTyp, bool emailErrors,
                                    const QString& errorRecipient) {
    const data::ProcResult rows =
        data::CallProcedure(QStringLiteral("proc_SelectDistributionLocationsToPrint"), orderProcInputs(order));
    const int column = rows.rows.fieldIndex(QStringLiteral("ShipSeqNo"));
    Printing out;
    for (int i = 0; i < rows.rows.count(); ++i)
        out.printed = printPickListFor(order, rows.rows.valueAt(i, column).toInt(), ordTyp, emailErrors, errorRecipient) ||
                      out.printed;
    if (rows.rows.count() > 0) {
        out.tried = true;
        data::Transaction t;
        data::CallProcedure(QStringLiteral("proc_UpdateDistributionLocationPrintDate"), orderProcInputs(order));
        t.commit();
    }
    return out;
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
        if (PrintBom && printed) {
            BomTreeHandOver& context = Session::instance().bomTree();
            context.BomPrintFromOrder = true;
            context.BomOrderType = OrdTyp;
            context.BomOrderId = OrderId;
            context.BomOrderCustomer = Order.customer;
            context.BomComponentFilter = QStringLiteral("%");
            context.BomRevisionFilter = QStringLiteral("%");
            context.BomOrderLineSeq = 0;
            PrintBomCallOuts(Order);
        }
    } catch (...) {
        const DocumentFault fault = currentFault();
        reportDocumentError({EmailErrors, ErrorRecipient}, QStringLiteral("Error in Process Order Function!"),
                            QStringLiteral("Process Order"), OrderId,
                            QStringLiteral("The following error occurred while processing the order.  "), fault);
    }
}

}  // namespace orders::documents
