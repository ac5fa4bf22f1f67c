#pragma once
// What every order document does alike: open its report file from the report folder and
// set its parameters by position, print it on a printer with copies and collation, and
// report a failure the way its caller asked (by mail to the caller's error recipient, or
// in a message box).

#include "orders/core/RoutingErrors.h"
#include "platform/report/Printers.h"
#include "platform/report/Report.h"
#include "platform/types/OrderRef.h"

#include <QString>
#include <QVariantList>
#include <functional>
#include <utility>

namespace controls {
class DataControl;
}

namespace orders::documents {

// The number and description of a failure; reported through routing's error reports.
using DocumentFault = core::ErrorParts;

// Report engine failures carry core::kReportEngineError; failed print-outs and printers
// that are not set carry kPrinterError.
inline constexpr int kPrinterError = 482;

// The fault of the exception being handled; call inside a catch block.
DocumentFault currentFault();

// How the caller wants errors reported.
struct ErrorReport {
    bool EmailErrors = false;
    QString ErrorRecipient;
};

// By mail to the caller's error recipient under the subject when the caller asked for it,
// else in a message box (core::reportError).
void reportDocumentError(const ErrorReport& how, const QString& subject, const QString& routine, qint32 orderId,
                         const QString& sentence, const DocumentFault& fault);

// When the fault is a commit of unknown outcome, reports it as reportDocumentError does but
// by the plain sentence alone (after `lead`, what is known, when given), never as a failure,
// and returns true; otherwise reports nothing and returns false.
bool reportOutcomeUnknown(const ErrorReport& how, const QString& subject, const QString& routine, qint32 orderId, const QString& lead,
                          const DocumentFault& fault);

// The inputs of a procedure of an order: the blank-padded key and the order under the name
// given.
QList<std::pair<QString, QVariant>> orderProcInputs(const OrderRef& order,
                                                    const QString& orderParam = QStringLiteral("@pOrderId"));

// Sets a data control's parameters pCustomerId, pDivision and pDepartment to the key,
// blank-padded.
void setCustomerKeyParameters(controls::DataControl& dc, const CustomerKey& key);

// The path of a report file in the report folder as the printer rules read it.
QString reportPathFor(const QString& file);

// Opens a report file and sets its parameters 1..n, and lays it out, so that whatever is
// wrong with the file or its data shows here, before anything prints. Throws ReportError.
report::Report openDocument(const QString& file, const QVariantList& parameters);

// Runs an event handler of a document window: a failure is shown ("Error: n: text") and
// the window stays usable; the busy pointer of the handler is restored on the way out.
void documentHandler(const std::function<void()>& body);

// The factory of a window that does its job while it is made: the window when something
// is left to show, else nothing (the window is deleted and no window stays open).
template <typename Window>
Window* windowLeftToShow() {
    auto* w = new Window;
    if (!w->printedOnLoad()) return w;
    delete w;
    return nullptr;
}

}  // namespace orders::documents
