#include "orders/documents/Certificates.h"

#include "orders/documents/DocumentJobs.h"
#include "orders/documents/OrderPrinters.h"
#include "platform/data/Connections.h"
#include "platform/report/ReportViewer.h"
#include "platform/types/CustomerKey.h"

namespace orders::documents {

namespace {

const QString kCertificate = QStringLiteral("QVCOCReport.rpt");

void printCertificate(const OrderRef& order, const QVariant& seqNo, const BomPrinter& printer) {
    report::printOrPreview(openDocument(kCertificate, order.customer.values() << order.orderId << seqNo), printer.printer, printer.copies,
                           false);
}

void showCertificateError() { core::showErrorReport(QString(), currentFault()); }

}  // namespace

void PrintCertificateReports(const OrderRef& order) {
    try {
        const BomPrinter printer = bomPrinter();
        const data::Recordset lines = data::OpenReadOnlyRecordset(
            QStringLiteral("SELECT DISTINCT \"PubId\", \"SeqNo\" FROM \"Order Detail\" WHERE ") + CustomerKey::where() +
                QStringLiteral(" AND \"OrderId\" = ? ORDER BY \"SeqNo\""),
            QString(), order.customer.values() << order.orderId);
        for (int i = 0; i < lines.count(); ++i) printCertificate(order, lines.valueAt(i, 1), printer);
    } catch (...) {
        showCertificateError();
    }
}

void PrintOrderCertificates(const OrderRef& order, qint32 seqNo) {
    try {
        printCertificate(order, seqNo, bomPrinter());
    } catch (...) {
        showCertificateError();
    }
}

}  // namespace orders::documents
