#include "orders/documents/CallOuts.h"

#include "orders/documents/DocumentJobs.h"
#include "orders/documents/OrderPrinters.h"
#include "orders/documents/PackSlip.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/data/Procedures.h"
#include "platform/data/Transaction.h"
#include "platform/report/ReportViewer.h"
#include "platform/types/CustomerKey.h"

namespace orders::documents {

namespace {

const QString kCallOutSheet = QStringLiteral("QVBOMReportCallOut.rpt");
const QString kCallOutSheetBillType = QStringLiteral("QVBOMReportCallout_DM.rpt");
const QString kCallOutSheetVrd = QStringLiteral("QVBOMVRDReportCallOut.rpt");

// The line's product, looked up under the order's full key.
QString linePubId(const OrderRef& order, qint32 seqNo) {
    const data::Recordset row = data::OpenReadOnlyRecordset(
        QStringLiteral("SELECT \"PubId\" FROM \"Order Detail\" WHERE ") + CustomerKey::where() + QStringLiteral(" AND \"OrderId\" = ? AND \"SeqNo\" = ?"),
        QString(), order.customer.values() << order.orderId << seqNo);
    if (row.isEmpty())
        throw data::DbError(data::ErrorKind::NoCurrentRecord,
                            QStringLiteral("Line %1 of order %2 was not found.").arg(seqNo).arg(order.orderId));
    return row.valueAt(0, 0).toString().trimmed();
}

// Whether the customer's catalogue has the product with bill type CD, DV or DM.
bool hasBillTypeSheet(const CustomerKey& customer, const QString& product) {
    const data::Recordset rows = data::OpenReadOnlyRecordset(
        QStringLiteral("SELECT 1 FROM \"Customer Product Identification\" WHERE \"BillType\" IN ('CD', 'DV', 'DM') "
                       "AND \"ProductIdentifier\" = ? AND ") + CustomerKey::where(),
        QString(), QVariantList{product} + customer.values());
    return !rows.isEmpty();
}

report::Report callOutSheet(const QString& customerName, int sheet, const OrderRef& order, const QVariant& seqNo,
                            const QString& product) {
    return openDocument(hasBillTypeSheet(order.customer, product) ? kCallOutSheetBillType : kCallOutSheet,
                        QVariantList{customerName, sheet} + order.customer.values() +
                            QVariantList{order.orderId, seqNo, product});
}

// The products listed under a line, in print order.
QStringList listedProducts(const OrderRef& order, const QVariant& seqNo) {
    auto inputs = orderProcInputs(order);
    inputs << std::pair<QString, QVariant>{QStringLiteral("@pSeqNo"), seqNo};
    const data::ProcResult r = data::CallProcedure(QStringLiteral("proc_SelectQVBOMProducts"), inputs);
    QStringList out;
    for (int i = 0; i < r.rows.count(); ++i) out << r.rows.valueAt(i, 3).toString().trimmed();
    return out;
}

void callOutsPrintOnBomPrinter(const report::Report& sheet, const BomPrinter& printer) {
    report::printOrPreview(sheet, printer.printer, printer.copies, false);
}

// The customer's name, as a statement with its bound values.
std::pair<QString, QVariantList> GetCustomerNameSql(const CustomerKey& customer) {
    return {QStringLiteral("SELECT \"Name\" FROM \"Customer Identification\" WHERE ") + CustomerKey::where(),
            customer.values()};
}

// The lines of the order that get call-out sheets, as a procedure call with its inputs.
QList<std::pair<QString, QVariant>> GetBomListSql(const OrderRef& order) { return orderProcInputs(order); }

}  // namespace

QString CustomerName(const CustomerKey& customer) {
    const auto [sql, values] = GetCustomerNameSql(customer);
    const data::Recordset row = data::OpenReadOnlyRecordset(sql, QString(), values);
    return row.isEmpty() ? QString() : row.valueAt(0, 0).toString().trimmed();
}

bool assignCallOutIds(const OrderRef& order) {
    try {
        data::Transaction t;
        data::CallProcedure(QStringLiteral("proc_PopulateNewOrderRandIds"), orderProcInputs(order));
        t.commit();
        return true;
    } catch (...) {
        core::showErrorReport(QStringLiteral("The following error occurred while assigning IDs to the products in the order.  "),
                          currentFault());
        return false;
    }
}

void PrintBomCallOuts(const OrderRef& order) {
    if (!assignCallOutIds(order)) return;
    const BomPrinter printer = bomPrinter();
    const QString name = CustomerName(order.customer);
    const data::ProcResult lines = data::CallProcedure(QStringLiteral("proc_SelectQVBOMList"), GetBomListSql(order));
    const int seqColumn = lines.rows.fieldIndex(QStringLiteral("SeqNo"));
    for (int i = 0; i < lines.rows.count(); ++i) {
        const QVariant seqNo = lines.rows.valueAt(i, seqColumn);
        int sheet = 0;
        callOutsPrintOnBomPrinter(callOutSheet(name, sheet, order, seqNo, linePubId(order, seqNo.toInt())), printer);
        for (const QString& product : listedProducts(order, seqNo))
            callOutsPrintOnBomPrinter(callOutSheet(name, ++sheet, order, seqNo, product), printer);
    }
}

std::optional<report::Report> PrintOrderBomCallOuts(const OrderRef& order, qint32 seqNo, bool viewOnly) {
    if (!assignCallOutIds(order)) return std::nullopt;
    const QString name = CustomerName(order.customer);
    const QString product = linePubId(order, seqNo);
    const bool vrd = usesCallOutPickList(order.customer);
    const report::Report own = vrd ? openDocument(kCallOutSheetVrd, order.customer.values() << order.orderId << seqNo)
                                   : callOutSheet(name, 0, order, seqNo, product);
    if (viewOnly) return own;
    // The printer is read again before every sheet, so a change between sheets counts.
    callOutsPrintOnBomPrinter(own, bomPrinter());
    if (vrd) return std::nullopt;
    int sheet = 0;
    for (const QString& listed : listedProducts(order, seqNo))
        callOutsPrintOnBomPrinter(callOutSheet(name, ++sheet, order, seqNo, listed), bomPrinter());
    return std::nullopt;
}

}  // namespace orders::documents
