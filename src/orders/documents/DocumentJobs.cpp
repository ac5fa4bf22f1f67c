#include "orders/documents/DocumentJobs.h"

#include "common/Session.h"
#include "platform/controls/DataControl.h"
#include "platform/data/DbError.h"
#include "platform/trace/Trace.h"
#include "platform/ui/Prompter.h"

#include <QDir>

namespace orders::documents {

DocumentFault currentFault() { return core::errorParts(std::current_exception()); }

void reportDocumentError(const ErrorReport& how, const QString& subject, const QString& routine, qint32 orderId,
                         const QString& sentence, const DocumentFault& fault) {
    core::reportError(how.EmailErrors, how.ErrorRecipient, subject, routine, orderId, sentence, fault);
}

bool reportOutcomeUnknown(const ErrorReport& how, const QString& subject, const QString& routine, qint32 orderId, const QString& lead,
                          const DocumentFault& fault) {
    if (fault.number != data::DbError::numberOf(data::ErrorKind::CommitUnknown)) return false;
    const QString plain = data::DbError::plainDescription(data::ErrorKind::CommitUnknown);
    const QString text = lead.isEmpty() ? plain : lead + QLatin1Char(' ') + plain;
    trace::logError(QStringLiteral("routing"), routine, QStringLiteral("order %1: %2").arg(orderId).arg(text));
    try {
        if (how.EmailErrors && core::mailErrorReport(how.ErrorRecipient, subject, routine, orderId, {fault.number, text})) return true;
        ui::msg(text, ui::MessageIcon::Information);
    } catch (const std::exception& e) {
        trace::logError(QStringLiteral("routing"), routine,
                        QStringLiteral("the report failed: ") + trace::valueText(QString::fromLocal8Bit(e.what())));
    }
    return true;
}

QList<std::pair<QString, QVariant>> orderProcInputs(const OrderRef& order, const QString& orderParam) {
    const CustomerKey& key = order.customer;
    return {{QStringLiteral("@pCustomerId"), key.paddedId()},
            {QStringLiteral("@pDivision"), key.paddedDivision()},
            {QStringLiteral("@pDepartment"), key.paddedDepartment()},
            {orderParam, order.orderId}};
}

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

void documentHandler(const std::function<void()>& body) {
    try {
        body();
    } catch (...) {
        core::showErrorReport(QString(), currentFault());
    }
}

}  // namespace orders::documents
