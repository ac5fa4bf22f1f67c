#include "orders/documents/DocumentJobs.h"

#include "common/Session.h"
#include "platform/controls/DataControl.h"

#include <QDir>

DocumentFault currentFault() { return routing::errorParts(std::current_exception()); }

void reportDocumentError(const ErrorReport& how, const QString& subject, const QString& routine, qint32 orderId,
                         const QString& sentence, const DocumentFault& fault) {
    routing::reportError(how.EmailErrors, how.ErrorRecipient, subject, routine, orderId, sentence, fault);
}

QVariantList keyValuesOf(const CustomerKey& key) { return {key.customerId, key.division, key.department}; }

QVariantList currentKeyValues() { return keyValuesOf(Session::instance().currentCustomer()); }

QList<std::pair<QString, QVariant>> orderProcInputs(const OrderRef& order, const QString& orderParam) {
    const CustomerKey& key = order.customer;
    return {{QStringLiteral("@pCustomerId"), key.paddedId()},
            {QStringLiteral("@pDivision"), key.paddedDivision()},
            {QStringLiteral("@pDepartment"), key.paddedDepartment()},
            {orderParam, order.orderId}};
}

QList<std::pair<QString, QVariant>> orderProcInputs(qint32 orderId, const QString& orderParam) {
    return orderProcInputs({Session::instance().currentCustomer(), orderId}, orderParam);
}

void setCustomerKeyParameters(controls::DataControl& dc) { setCustomerKeyParameters(dc, Session::instance().currentCustomer()); }

void setCustomerKeyParameters(controls::DataControl& dc, const CustomerKey& key) {
    dc.setParameter(QStringLiteral("pCustomerId"), key.paddedId());
    dc.setParameter(QStringLiteral("pDivision"), key.paddedDivision());
    dc.setParameter(QStringLiteral("pDepartment"), key.paddedDepartment());
}

QString reportPathFor(const QString& file) {
    QString name = file.trimmed();
    while (name.startsWith(QLatin1Char('\\')) || name.startsWith(QLatin1Char('/'))) name.remove(0, 1);
    return QDir::toNativeSeparators(QDir(report::reportDirectory()).filePath(name));
}

report::Report openDocument(const QString& file, const QVariantList& parameters) {
    report::Report r = report::Report::open(file);
    r.setParameters(parameters);
    r.document();
    return r;
}

void printDocument(const report::Report& report, const report::InstalledPrinter& printer, int copies, bool collate) {
    if (printer.isNull()) throw report::ReportError(QStringLiteral("No printer is installed on this workstation."));
    report::PrintSpooler::instance().print(report, printer, copies, collate);
}

void documentHandler(const std::function<void()>& body) {
    try {
        body();
    } catch (...) {
        routing::showErrorReport(QString(), currentFault());
    }
}
