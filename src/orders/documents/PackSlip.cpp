#include "orders/documents/PackSlip.h"

#include "common/NamedCustomers.h"
#include "common/Session.h"
#include "common/dialogs/PrintCopies.h"
#include "orders/documents/DocumentJobs.h"
#include "orders/documents/OrderPrinters.h"
#include "orders/documents/PreviewBatch.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/data/Procedures.h"
#include "platform/data/Transaction.h"
#include "platform/report/ReportViewer.h"
#include "platform/types/CustomerKey.h"
#include "platform/ui/Prompter.h"

namespace orders::documents {

namespace {

const QString kPackSlipRoutine = QStringLiteral("PrintPackSlip");

enum class PickList { Plain, CallOut };

struct PrinterChoice {
    QString name;
    QString copyText;
};

// The printer of a pick and pack list: the portrait printer with ORDERCOPIES for a report
// marked as portrait by its path, else the rush printer for a rush order when one is set,
// else the landscape (plain) or portrait (call-out) printer, one copy.
PrinterChoice pickListPrinter(PickList kind, const OrderPrinterNames& printers, const QString& path, const OrderRef& order) {
    const QString upper = path.toUpper();
    const bool portraitReport =
        upper.contains(QStringLiteral("-ORDER")) || (kind == PickList::Plain && upper.contains(QStringLiteral("ZEK")));
    if (portraitReport) return {printers.portrait, printerSetting(QStringLiteral("ORDERCOPIES"))};
    if (IsRushOrder(order) && !printers.rush.isEmpty()) return {printers.rush, QStringLiteral("1")};
    return {kind == PickList::Plain ? printers.landscape : printers.portrait, QStringLiteral("1")};
}

bool printPickList(PickList kind, const OrderRef& order, qint32 shipSeqNo, const QString& ordTyp, bool emailErrors,
                   const QString& errorRecipient, const std::function<void()>& afterPrinted = {}) {
    const qint32 orderId = order.orderId;
    const OrderPrinterNames printers = GetOrderPrinters();
    const QString gate = kind == PickList::Plain ? printers.landscape : printers.portrait;
    const QString what = QStringLiteral("The pick and pack list of order %1, shipment %2,").arg(orderId).arg(shipSeqNo);
    const QString file = orderTypeReport(
        order.customer, ordTyp, kind == PickList::Plain ? QStringLiteral("PickPackList.Rpt") : QStringLiteral("QVBOMVRDReportCallOut.Rpt"));
    const PrinterChoice choice = pickListPrinter(kind, printers, reportPathFor(file), order);
    // A workstation without its pick-list printer shows the list in the preview instead.
    const report::InstalledPrinter printer = isUnsetPrinter(gate) ? report::InstalledPrinter{} : FindPrinter(choice.name);
    const CustomerKey& key = order.customer;
    const report::Report r =
        openDocument(file, {key.paddedId(), key.paddedDivision(), key.paddedDepartment(), orderId, shipSeqNo});
    const QString caption = kind == PickList::Plain ? QStringLiteral("Pack Slip Printer") : QStringLiteral("Order Printer");
    OrderDocument doc{kPackSlipRoutine, what, order, emailErrors, errorRecipient, caption, {}};
    // The list's own record of its print-out comes first, so the order's mark sees it.
    doc.afterPrinted = [doc, shipSeqNo, afterPrinted] {
        recordListsPrinted(doc, shipSeqNo);
        if (afterPrinted) afterPrinted();
    };
    return printOrderDocument(doc, r, printer, ParseCopies(choice.copyText));
}

}  // namespace

bool usesCallOutPickList(const CustomerKey& customer) {
    return common::isNamedCustomer(common::kCallOutPickListCustomers, customer.customerId);
}

bool PrintPackSlip(const OrderRef& Order, qint32 ShipSeqNo, const QString& OrdTyp, bool EmailErrors,
                   const QString& ErrorRecipient) {
    return printPickList(PickList::Plain, Order, ShipSeqNo, OrdTyp, EmailErrors, ErrorRecipient);
}

bool PrintPackSlipCallOut(const OrderRef& Order, qint32 ShipSeqNo, const QString& OrdTyp, bool EmailErrors,
                          const QString& ErrorRecipient) {
    return printPickList(PickList::CallOut, Order, ShipSeqNo, OrdTyp, EmailErrors, ErrorRecipient);
}

bool printPickListFor(const OrderRef& order, qint32 shipSeqNo, const QString& ordTyp, bool emailErrors, const QString& errorRecipient,
                      const std::function<void()>& afterPrinted) {
    return printPickList(usesCallOutPickList(order.customer) ? PickList::CallOut : PickList::Plain, order, shipSeqNo, ordTyp, emailErrors,
                         errorRecipient, afterPrinted);
}

QString orderTypeReport(const CustomerKey& customer, const QString& ordTyp, const QString& defaultFile) {
    const data::Recordset row = data::OpenReadOnlyRecordset(
        QStringLiteral("SELECT \"OrderReport\" FROM \"Order Types\" WHERE ") + CustomerKey::where() + QStringLiteral(" AND \"OrdTyp\" = ?"),
        QString(), customer.values() << ordTyp);
    const QString own = row.isEmpty() ? QString() : row.valueAt(0, 0).toString().trimmed();
    return own.isEmpty() ? defaultFile : own;
}

namespace {

// A record of the documents' print-out that failed after they printed: a commit of unknown
// outcome says only that, never that the record failed.
void reportRecordFault(const OrderDocument& doc, const QString& printed) {
    const DocumentFault fault = currentFault();
    const ErrorReport how{doc.emailErrors, doc.errorRecipient};
    const QString subject = QStringLiteral("Error in %1 function!").arg(doc.routine);
    if (reportOutcomeUnknown(how, subject, doc.routine, doc.order.orderId, printed, fault)) return;
    reportDocumentError(how, subject, doc.routine, doc.order.orderId, printed + QStringLiteral(" Its print-out was not recorded."), fault);
}

}  // namespace

void recordListsPrinted(const OrderDocument& doc, qint32 shipSeqNo) {
    try {
        auto inputs = orderProcInputs(doc.order);
        inputs << std::pair<QString, QVariant>{QStringLiteral("@pShipSeqNo"), shipSeqNo};
        data::Transaction t;
        data::CallProcedure(QStringLiteral("proc_UpdateOwnListPrintDate"), inputs);
        if (shipSeqNo > 0) data::CallProcedure(QStringLiteral("proc_UpdateDistributionLocationPrintDate"), inputs);
        t.commit();
    } catch (...) {
        const core::PagesWentOut out(core::PagesWentOut::Failing::Record);
        reportRecordFault(doc, doc.what + QStringLiteral(" printed."));
    }
}

bool markOrderPrinted(const OrderRef& order, const QString& routine, bool emailErrors, const QString& errorRecipient) {
    const qint32 orderId = order.orderId;
    try {
        const data::ProcResult r = data::CallProcedure(QStringLiteral("proc_UpdateOrderPrinted"), orderProcInputs(order));
        return r.out(QStringLiteral("@pMarked")).toInt() != 0;
    } catch (const data::DbError& e) {
        // After an earlier commit (SavedBefore) the report tells what that commit stored and
        // what is left to do.
        const bool afterSave = !core::SavedBefore::said().isEmpty();
        const DocumentFault fault = afterSave ? currentFault() : DocumentFault{e.number(), e.description()};
        if (emailErrors &&
            core::mailErrorReport(errorRecipient, QStringLiteral("Error in %1 function!").arg(routine), routine, orderId, fault))
            return false;
        if (e.kind() == data::ErrorKind::CommitUnknown) ui::msg(e.description(), ui::MessageIcon::Information);
        else if (e.kind() == data::ErrorKind::Concurrency)
            ui::msg(QStringLiteral("The Record you are trying to update has been changed by another user and I was unable to "
                                   "update the print flag. \r\n\r\nYour current list of orders will now be refreshed."),
                    ui::MessageIcon::Information);
        else if (afterSave)
            // What stopped it, what was saved and what to do: the error's number tells the user
            // nothing more (the mailed report keeps it).
            ui::msg(core::ReportsNameOrder::shown(QStringLiteral("Order %1 could not be marked printed.\r\n\r\n").arg(orderId) +
                                                  fault.description),
                    ui::MessageIcon::None, ui::kAppTitle);
        else
            ui::msg(QString::number(e.number()) + QStringLiteral("\r\n\r\n") + e.description());
    }
    return false;
}

bool printOrderDocument(const OrderDocument& doc, const report::Report& report, const report::InstalledPrinter& printer,
                        int copies) {
    PrintCopiesState& shared = printCopiesState();
    shared.PrintCollate = true;
    shared.PrintPagesOnly = false;
    if (printer.isNull()) {
        const QString reason = QStringLiteral("No %1 is chosen for this workstation (Maintenance, Configuration).")
                                   .arg(doc.printerCaption.isEmpty() ? QStringLiteral("printer") : doc.printerCaption);
        // A document alone is a batch of one; inside a run's open batch it is kept for the
        // run's one preview, and its own batch shows nothing (false: not printed yet).
        PreviewBatch own(doc.what);
        PreviewBatch::current()->keep(doc, report, copies, reason);
        return own.show();
    }
    // Inside an open batch the order's other documents may still wait for its preview: the
    // batch marks the order once they all went out.
    PreviewBatch* batch = PreviewBatch::current();
    try {
        report::printOrPreview(report, printer, copies, shared.PrintCollate);
    } catch (...) {
        reportNotPrinted(doc.routine, doc.order.orderId, doc.what, currentFault().description, doc.emailErrors,
                         doc.errorRecipient);
        if (batch) batch->sent(doc, false);
        return false;
    }
    if (batch) batch->sent(doc, true);
    if (doc.afterPrinted) doc.afterPrinted();
    if (!batch) {
        const core::PagesWentOut out(core::PagesWentOut::Failing::Mark);
        markOrderPrinted(doc.order, doc.routine, doc.emailErrors, doc.errorRecipient);
    }
    return true;
}

void reportNotPrinted(const QString& routine, qint32 orderId, const QString& what, const QString& reason, bool emailErrors,
                      const QString& errorRecipient) {
    reportDocumentError({emailErrors, errorRecipient}, QStringLiteral("Error in %1 function!").arg(routine), routine, orderId,
                        what + QStringLiteral(" was not printed."), {kPrinterError, reason});
}

}  // namespace orders::documents
