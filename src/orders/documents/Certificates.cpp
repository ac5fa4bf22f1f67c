#include "orders/documents/Certificates.h"

#include "common/Session.h"
#include "orders/documents/DocumentJobs.h"
#include "orders/documents/OrderPrinters.h"
#include "platform/data/Connections.h"

namespace {

const QString kCertificate = QStringLiteral("QVCOCReport.rpt");

void printCertificate(qint32 orderId, const QVariant& seqNo, const BomPrinter& printer) {
    printDocument(openDocument(kCertificate, currentKeyValues() << orderId << seqNo), printer.printer,
                  printer.copies, false);
}

void showCertificateError() { routing::showErrorReport(QString(), currentFault()); }

}  // namespace

void PrintCertificateReports() {
    try {
        const BomPrinter printer = bomPrinter();
        const qint32 orderId = Session::instance().bomTree().BomOrderId;
        const data::Recordset lines = data::OpenReadOnlyRecordset(
            QStringLiteral("SELECT DISTINCT \"PubId\", \"SeqNo\" FROM \"Order Detail\" WHERE \"CustomerId\" = ? "
                           "AND \"Division\" = ? AND \"Department\" = ? AND \"OrderId\" = ? ORDER BY \"SeqNo\""),
            QString(), currentKeyValues() << orderId);
        for (int i = 0; i < lines.count(); ++i) printCertificate(orderId, lines.valueAt(i, 1), printer);
    } catch (...) {
        showCertificateError();
    }
}

void PrintOrderCertificates() {
    try {
        const BomTreeHandOver& context = Session::instance().bomTree();
        printCertificate(context.BomOrderId, context.BomOrderLineSeq, bomPrinter());
    } catch (...) {
        showCertificateError();
    }
}
