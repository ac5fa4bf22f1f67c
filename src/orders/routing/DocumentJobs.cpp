#include "orders/routing/DocumentJobs.h"

#include "common/RoutineError.h"
#include "common/Session.h"
#include "common/SendMail.h"
#include "platform/controls/DataControl.h"
#include "platform/data/DbError.h"
#include "platform/ui/Prompter.h"

#include <QDir>

DocumentFault currentFault() {
    try {
        throw;
    } catch (const data::DbError& e) {
        return {e.number(), e.description()};
    } catch (const report::ReportError& e) {
        return {kReportEngineError, e.message()};
    } catch (const common::RoutineError& e) {
        return {e.number, e.description};
    } catch (const std::exception& e) {
        return {5, QString::fromUtf8(e.what())};
    } catch (...) {
        return {5, QStringLiteral("Invalid procedure call or argument")};
    }
}

QString runtimeErrorText(const QString& routine, qint32 orderId, const DocumentFault& fault) {
    return QStringLiteral("The following Tessary error occurred while running the ") + routine +
           QStringLiteral(" function for orderid -  ") + QString::number(orderId) + QStringLiteral(" Error ") +
           QString::number(fault.number) + QStringLiteral(": ") + fault.description;
}

void mailDocumentError(const QString& recipient, const QString& subject, const QString& routine, qint32 orderId,
                       const DocumentFault& fault) {
    const QString text = runtimeErrorText(routine, orderId, fault);
    SendMail(recipient, recipient, QStringLiteral(" "), subject, text, text, {});
}

void showDocumentError(const QString& sentence, const DocumentFault& fault) {
    const QString error = QStringLiteral("Error: ") + QString::number(fault.number) + QStringLiteral(": ") + fault.description;
    ui::msg(sentence.isEmpty() ? error : sentence + QStringLiteral("\r\n\r\n") + error);
}

void reportDocumentError(const ErrorReport& how, const QString& subject, const QString& routine, qint32 orderId,
                         const QString& sentence, const DocumentFault& fault) {
    if (how.EmailErrors)
        mailDocumentError(how.ErrorRecipient, subject, routine, orderId, fault);
    else
        showDocumentError(sentence, fault);
}

QVariantList currentKeyValues() {
    const CustomerKey& key = Session::instance().currentCustomer();
    return {key.customerId, key.division, key.department};
}

QList<std::pair<QString, QVariant>> orderProcInputs(qint32 orderId, const QString& orderParam) {
    const CustomerKey& key = Session::instance().currentCustomer();
    return {{QStringLiteral("@pCustomerId"), key.paddedId()},
            {QStringLiteral("@pDivision"), key.paddedDivision()},
            {QStringLiteral("@pDepartment"), key.paddedDepartment()},
            {orderParam, orderId}};
}

void setCustomerKeyParameters(controls::DataControl& dc) {
    const CustomerKey& key = Session::instance().currentCustomer();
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
        showDocumentError(QString(), currentFault());
    }
}
