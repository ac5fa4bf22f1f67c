#include "orders/core/RoutingErrors.h"

#include "orders/core/RerouteOrder.h"

#include "common/RoutineError.h"
#include "common/SendMail.h"
#include "platform/data/DbError.h"
#include "platform/report/Definition.h"
#include "platform/trace/Trace.h"
#include "platform/ui/Prompter.h"

namespace orders::core {

namespace {

SavedBefore* innermostSaved = nullptr;
PagesWentOut* innermostPagesOut = nullptr;
ReportsNameOrder* innermostNaming = nullptr;

// The error's number and description; a database error that says nothing was saved gives its
// cause alone when `causeOnly`.
ErrorParts ownParts(std::exception_ptr error, bool causeOnly) {
    try {
        std::rethrow_exception(error);
    } catch (const data::DbError& e) {
        return {e.number(), causeOnly ? e.cause() : e.asWriteFailure().description()};
    } catch (const report::ReportError& e) {
        return {kReportEngineError, e.message()};
    } catch (const common::RoutineError& e) {
        return {e.number, e.description};
    } catch (const std::exception& e) {
        return {common::RoutineError::invalidCall().number, QString::fromUtf8(e.what())};
    } catch (...) {
        return {common::RoutineError::invalidCall().number, common::RoutineError::invalidCall().description};
    }
}

}  // namespace

SavedBefore::SavedBefore(QString saved, OncePrinted oncePrinted)
    : saved_(std::move(saved)), oncePrinted_(std::move(oncePrinted)), outer_(innermostSaved) {
    innermostSaved = this;
}

SavedBefore::~SavedBefore() { innermostSaved = outer_; }

QString SavedBefore::said() {
    if (!innermostSaved) return QString();
    if (const PagesWentOut* out = PagesWentOut::current()) {
        const QString& once = out->failing() == PagesWentOut::Failing::Record ? innermostSaved->oncePrinted_.notRecorded
                                                                              : innermostSaved->oncePrinted_.notMarked;
        if (!once.isEmpty()) return once;
    }
    return innermostSaved->saved_;
}

PagesWentOut::PagesWentOut(Failing failing) : failing_(failing), outer_(innermostPagesOut) { innermostPagesOut = this; }

PagesWentOut::~PagesWentOut() { innermostPagesOut = outer_; }

const PagesWentOut* PagesWentOut::current() { return innermostPagesOut; }

ReportsNameOrder::ReportsNameOrder(qint64 orderId) : orderId_(orderId), outer_(innermostNaming) { innermostNaming = this; }

ReportsNameOrder::~ReportsNameOrder() { innermostNaming = outer_; }

QString ReportsNameOrder::shown(const QString& text) {
    if (!innermostNaming) return text;
    innermostNaming->reported_ = true;
    return orderNamed(innermostNaming->orderId_, text);
}

QString orderNamed(qint64 orderId, const QString& text) { return QStringLiteral("Order %1: %2").arg(orderId).arg(text); }

namespace {

// A commit whose outcome is not known: the work that failed may have been stored too.
bool outcomeUnknown(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const data::DbError& e) {
        return e.kind() == data::ErrorKind::CommitUnknown;
    } catch (...) {
        return false;
    }
}

// What a routing step whose own commit lost its answer says in place of `saved`: that
// whether it routed is not known, never that it was not routed.
QString unknownInstead(const QString& saved) {
    if (saved == kSavedNotRouted) return kSavedRoutingUnknown;
    if (saved == kRerouteNotRouted.alone) return kRoutingUnknown;
    return saved;
}

}  // namespace

StepError::StepError(int number, const QString& description) : common::RoutineError(number, description), text_(description.toUtf8()) {}

void rethrowAsStep(std::exception_ptr error) {
    const ErrorParts parts = errorParts(error);
    throw StepError(parts.number, parts.description);
}

ErrorParts errorParts(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const StepError& e) {
        return {e.number, e.description};
    } catch (...) {
    }
    QString saved = SavedBefore::said();
    if (outcomeUnknown(error)) saved = unknownInstead(saved);
    ErrorParts parts = ownParts(error, !saved.isEmpty());
    if (!saved.isEmpty()) parts.description = parts.description.trimmed() + QLatin1Char(' ') + saved;
    return parts;
}

QString mailedReportText(const QString& routine, qint64 orderId, const ErrorParts& parts) {
    return QStringLiteral("The following %1 error occurred while running the %2 function for orderid -  %3 Error %4: %5")
        .arg(kRunTimeErrorWord, routine)
        .arg(orderId)
        .arg(parts.number)
        .arg(parts.description);
}

QString shownReportText(const QString& sentence, const ErrorParts& parts) {
    const QString error = QStringLiteral("Error: %1: %2").arg(parts.number).arg(parts.description);
    return sentence.isEmpty() ? error : sentence + QStringLiteral("\r\n\r\n") + error;
}

bool mailErrorReport(const QString& recipient, const QString& subject, const QString& routine, qint64 orderId,
                     const ErrorParts& parts) {
    const QString text = mailedReportText(routine, orderId, parts);
    return SendMail(recipient, recipient, QStringLiteral(" "), subject, text, text, {});
}

void showErrorReport(const QString& sentence, const ErrorParts& parts) {
    ui::msg(ReportsNameOrder::shown(shownReportText(sentence, parts)), ui::MessageIcon::None, ui::kAppTitle);
}

void reportError(bool emailErrors, const QString& recipient, const QString& subject, const QString& routine,
                 qint64 orderId, const QString& sentence, const ErrorParts& parts) {
    const QString source = QStringLiteral("routing");
    trace::logError(source, routine,
                    QStringLiteral("order %1: %2 %3").arg(orderId).arg(parts.number).arg(trace::valueText(parts.description)));
    try {
        if (emailErrors && mailErrorReport(recipient, subject, routine, orderId, parts)) return;
        showErrorReport(sentence, parts);
    } catch (const std::exception& e) {
        // Nowhere left to report to: the trace log keeps it.
        trace::logError(source, routine, QStringLiteral("the report failed: ") + trace::valueText(QString::fromLocal8Bit(e.what())));
    }
}

void reportRoutineError(const RoutineReport& report, qint64 orderId, bool emailErrors, const QString& errorRecipient,
                        std::exception_ptr error) {
    reportError(emailErrors, errorRecipient, QStringLiteral("Error in %1 function!").arg(report.routine), report.routine,
                orderId, report.sentence, errorParts(error));
}

}  // namespace orders::core
