#include "orders/documents/OrderForm.h"

#include "orders/documents/DocumentJobs.h"
#include "orders/documents/OrderPrinters.h"
#include "orders/documents/PackSlip.h"
#include "platform/data/Connections.h"
#include "platform/types/CustomerKey.h"

namespace orders::documents {

namespace {

const QString kOrderFormRoutine = QStringLiteral("PrintOrderForm");
constexpr int kLegendPiece = 250;

QString orderFormTitle(const CustomerKey& customer, const QString& ordTyp) {
    const data::Recordset row = data::OpenReadOnlyRecordset(
        QStringLiteral("SELECT \"Description\" FROM \"Order Types\" WHERE ") + CustomerKey::where() + QStringLiteral(" AND \"OrdTyp\" = ?"),
        QString(), customer.values() << ordTyp);
    if (row.isEmpty()) return QStringLiteral("Order Form");
    return row.valueAt(0, 0).toString().trimmed() + QStringLiteral(" Order Form");
}

}  // namespace

QString statusLegend(const CustomerKey& customer) {
    const data::Recordset rows = data::OpenReadOnlyRecordset(
        QStringLiteral("SELECT \"Stage\", \"Description\" FROM \"Status Definitions\" WHERE ") + CustomerKey::where() +
            QStringLiteral(" ORDER BY \"Seq\" NULLS LAST, \"Stage\""),
        QString(), customer.values());
    QString legend;
    for (int i = 0; i < rows.count(); ++i)
        legend += rows.valueAt(i, 0).toString().trimmed() + QStringLiteral("->") + rows.valueAt(i, 1).toString().trimmed() +
                  QStringLiteral("   ");
    return legend;
}

QStringList legendPieces(const QString& legend) {
    return {legend.mid(0, kLegendPiece), legend.mid(kLegendPiece, kLegendPiece), legend.mid(2 * kLegendPiece, kLegendPiece)};
}

bool PrintOrderForm(const OrderRef& Order, const QString& OrdTyp, const QString& FormNote, bool EmailErrors,
                    const QString& ErrorRecipient) {
    const qint32 OrderId = Order.orderId;
    const OrderPrinterNames printers = GetOrderPrinters();
    const QString what = QStringLiteral("The order form of order %1").arg(OrderId);
    const QStringList pieces = legendPieces(statusLegend(Order.customer));
    // A workstation without its order printers shows the form in the preview instead.
    const report::InstalledPrinter printer =
        isUnsetPrinter(printers.landscape) ? report::InstalledPrinter{} : FindPrinter(printers.portrait);
    const int copies = ParseCopies(printerSetting(QStringLiteral("ORDERCOPIES")));
    const QString file = orderTypeReport(Order.customer, OrdTyp, QStringLiteral("PrtOrder.Rpt"));
    const CustomerKey& key = Order.customer;
    const QVariantList params =
        reportPathFor(file).toUpper().contains(QStringLiteral("-ORDER"))
            ? QVariantList{key.paddedId(), key.paddedDivision(), key.paddedDepartment(), OrderId, 0}
            : QVariantList{OrderId,           pieces[0],    pieces[1], pieces[2], key.paddedId(), key.paddedDivision(),
                           key.paddedDepartment(), FormNote, orderFormTitle(Order.customer, OrdTyp)};
    OrderDocument doc{kOrderFormRoutine, what, Order, EmailErrors, ErrorRecipient, QStringLiteral("Pack Slip Printer"), {}};
    // The form stands for the order's own lists of the ship sequences made so far.
    doc.afterPrinted = [doc] { recordListsPrinted(doc, 0); };
    return printOrderDocument(doc, openDocument(file, params), printer, copies);
}

}  // namespace orders::documents
