#include "orders/documents/DocumentJobs.h"

#include "common/Session.h"
#include "platform/controls/DataControl.h"
#include "platform/report/ReportViewer.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/ModalRunner.h"

#include <QDir>

namespace orders::documents {

DocumentFault currentFault() { return core::errorParts(std::current_exception()); }

void reportDocumentError(const ErrorReport& how, const QString& subject, const QString& routine, qint32 orderId,
                         const QString& sentence, const DocumentFault& fault) {
    core::reportError(how.EmailErrors, how.ErrorRecipient, subject, routine, orderId, sentence, fault);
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

bool printDocument(const report::Report& report, const report::InstalledPrinter& printer, int copies, bool collate) {
    if (printer.isNull()) return previewForPrinting(report, copies, collate);
    report::PrintSpooler::instance().print(report, printer, copies, collate);
    return true;
}

bool previewForPrinting(const report::Report& report, int copies, bool collate, const QString& title) {
    report::ReportPreview window;
    window.setWindowTitle(!title.isEmpty() ? title
                                           : QStringLiteral("Print Preview - no printer is set for %1 on this workstation")
                                                 .arg(report.title().isEmpty() ? report.name() : report.title()));
    window.viewer()->setReport(report);
    bool printed = false;
    QObject::connect(window.viewer(), &report::ReportViewer::printButtonClicked, &window, [&](bool* useDefault) {
        *useDefault = false;
        report::PrintOptions options;
        options.copies = copies;
        options.collate = collate;
        try {
            printed = report.printWithDialog(options);
        } catch (...) {
            core::showErrorReport(QString(), currentFault());
        }
        if (printed) window.accept();
    });
    ui::NormalCursor normal;
    ui::ModalRunner::exec(&window);
    return printed;
}

void documentHandler(const std::function<void()>& body) {
    try {
        body();
    } catch (...) {
        core::showErrorReport(QString(), currentFault());
    }
}

}  // namespace orders::documents
