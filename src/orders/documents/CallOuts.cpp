#include "orders/documents/CallOuts.h"

#include "common/Session.h"
#include "orders/documents/DocumentJobs.h"
#include "orders/documents/OrderPrinters.h"
#include "orders/documents/PackSlip.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/data/Procedures.h"
#include "platform/data/Transaction.h"

namespace {

const QString kCallOutSheet = QStringLiteral("QVBOMReportCallOut.rpt");
const QString kCallOutSheetBillType = QStringLiteral("QVBOMReportCallout_DM.rpt");
const QString kCallOutSheetVrd = QStringLiteral("QVBOMVRDReportCallOut.rpt");

// The line's product, looked up under the order's full key.
QString linePubId(qint32 orderId, qint32 seqNo) {
    const data::Recordset row = data::OpenReadOnlyRecordset(
        QStringLiteral("SELECT \"PubId\" FROM \"Order Detail\" WHERE \"CustomerId\" = ? AND \"Division\" = ? "
                       "AND \"Department\" = ? AND \"OrderId\" = ? AND \"SeqNo\" = ?"),
        QString(), currentKeyValues() << orderId << seqNo);
    if (row.isEmpty())
        throw data::DbError(data::ErrorKind::NoCurrentRecord,
                            QStringLiteral("Line %1 of order %2 was not found.").arg(seqNo).arg(orderId));
    return row.valueAt(0, 0).toString().trimmed();
}

// Whether the current customer's catalogue has the product with bill type CD, DV or DM.
bool hasBillTypeSheet(const QString& product) {
    const data::Recordset rows = data::OpenReadOnlyRecordset(
        QStringLiteral("SELECT 1 FROM \"Customer Product Identification\" WHERE \"BillType\" IN ('CD', 'DV', 'DM') "
                       "AND \"ProductIdentifier\" = ? AND \"CustomerId\" = ? AND \"Division\" = ? AND \"Department\" = ?"),
        QString(), QVariantList{product} + currentKeyValues());
    return !rows.isEmpty();
}

report::Report callOutSheet(const QString& customerName, int sheet, qint32 orderId, const QVariant& seqNo,
                            const QString& product) {
    return openDocument(hasBillTypeSheet(product) ? kCallOutSheetBillType : kCallOutSheet,
                        QVariantList{customerName, sheet} + currentKeyValues() + QVariantList{orderId, seqNo, product});
}

// The products listed under a line, in print order.
QStringList listedProducts(qint32 orderId, const QVariant& seqNo) {
    auto inputs = orderProcInputs(orderId);
    inputs << std::pair<QString, QVariant>{QStringLiteral("@pSeqNo"), seqNo};
    const data::ProcResult r = data::CallProcedure(QStringLiteral("proc_SelectQVBOMProducts"), inputs);
    QStringList out;
    for (int i = 0; i < r.rows.count(); ++i) out << r.rows.valueAt(i, 3).toString().trimmed();
    return out;
}

void printOnBomPrinter(const report::Report& sheet, const BomPrinter& printer) {
    printDocument(sheet, printer.printer, printer.copies, false);
}

}  // namespace

QString CurrentCustomerName() {
    const data::Recordset row = data::OpenReadOnlyRecordset(
        QStringLiteral("SELECT \"Name\" FROM \"Customer Identification\" WHERE \"CustomerId\" = ? AND \"Division\" = ? "
                       "AND \"Department\" = ?"),
        QString(), currentKeyValues());
    return row.isEmpty() ? QString() : row.valueAt(0, 0).toString().trimmed();
}

bool assignCallOutIds(qint32 orderId) {
    try {
        data::Transaction t;
        data::CallProcedure(QStringLiteral("proc_PopulateNewOrderRandIds"), orderProcInputs(orderId));
        t.commit();
        return true;
    } catch (...) {
        routing::showErrorReport(QStringLiteral("The following error occurred while assigning IDs to the products in the order.  "),
                          currentFault());
        return false;
    }
}

void PrintBomCallOuts() {
    const qint32 orderId = Session::instance().bomTree().BomOrderId;
    if (!assignCallOutIds(orderId)) return;
    const BomPrinter printer = bomPrinter();
    const QString name = CurrentCustomerName();
    const data::ProcResult lines = data::CallProcedure(QStringLiteral("proc_SelectQVBOMList"), orderProcInputs(orderId));
    const int seqColumn = lines.rows.fieldIndex(QStringLiteral("SeqNo"));
    for (int i = 0; i < lines.rows.count(); ++i) {
        const QVariant seqNo = lines.rows.valueAt(i, seqColumn);
        int sheet = 0;
        printOnBomPrinter(callOutSheet(name, sheet, orderId, seqNo, linePubId(orderId, seqNo.toInt())), printer);
        for (const QString& product : listedProducts(orderId, seqNo))
            printOnBomPrinter(callOutSheet(name, ++sheet, orderId, seqNo, product), printer);
    }
}

std::optional<report::Report> PrintOrderBomCallOuts(bool viewOnly) {
    const BomTreeHandOver& context = Session::instance().bomTree();
    const qint32 orderId = context.BomOrderId;
    const qint32 seqNo = context.BomOrderLineSeq;
    if (!assignCallOutIds(orderId)) return std::nullopt;
    const QString name = CurrentCustomerName();
    const QString product = linePubId(orderId, seqNo);
    const bool vrd = usesCallOutPickList();
    const report::Report own = vrd ? openDocument(kCallOutSheetVrd, currentKeyValues() << orderId << seqNo)
                                   : callOutSheet(name, 0, orderId, seqNo, product);
    if (viewOnly) return own;
    // The printer is read again before every sheet, so a change between sheets counts.
    printOnBomPrinter(own, bomPrinter());
    if (vrd) return std::nullopt;
    int sheet = 0;
    for (const QString& listed : listedProducts(orderId, seqNo))
        printOnBomPrinter(callOutSheet(name, ++sheet, orderId, seqNo, listed), bomPrinter());
    return std::nullopt;
}
