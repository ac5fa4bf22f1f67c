#include "orders/routing/RoutingErrors.h"

#include "common/RoutineError.h"
#include "common/SendMail.h"
#include "platform/data/DbError.h"
#include "platform/trace/Trace.h"
#include "platform/ui/Prompter.h"

namespace routing {

ErrorParts errorParts(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const data::DbError& e) {
        return {e.number(), e.description()};
    } catch (const common::RoutineError& e) {
        return {e.number, e.description};
    } catch (const std::exception& e) {
        return {common::RoutineError::invalidCall().number, QString::fromLocal8Bit(e.what())};
    } catch (...) {
        return {common::RoutineError::invalidCall().number, common::RoutineError::invalidCall().description};
    }
}

QString mailedReportText(const RoutineReport& report, qint64 orderId, const ErrorParts& parts) {
    return QStringLiteral("The following %1 error occurred while running the %2 function for orderid -  %3 Error %4: %5")
        .arg(kRunTimeErrorWord, report.routine)
        .arg(orderId)
        .arg(parts.number)
        .arg(parts.description);
}

QString shownReportText(const RoutineReport& report, const ErrorParts& parts) {
    return report.sentence + QStringLiteral("\r\n\r\nError: %1: %2").arg(parts.number).arg(parts.description);
}

void reportRoutineError(const RoutineReport& report, qint64 orderId, bool emailErrors, const QString& errorRecipient,
                        std::exception_ptr error) {
    const ErrorParts parts = errorParts(error);
    const QString source = QStringLiteral("routing");
    trace::logError(source, report.routine, QStringLiteral("order %1: %2 %3").arg(orderId).arg(parts.number).arg(parts.description));
    try {
        if (emailErrors) {
            const QString text = mailedReportText(report, orderId, parts);
            SendMail(errorRecipient, errorRecipient, QStringLiteral(" "),
                     QStringLiteral("Error in %1 function!").arg(report.routine), text, text, {});
        } else {
            ui::msg(shownReportText(report, parts), ui::MessageIcon::None, ui::kAppTitle);
        }
    } catch (const std::exception& e) {
        // Nowhere left to report to: the trace log keeps it.
        trace::logError(source, report.routine, QStringLiteral("the report failed: ") + QString::fromLocal8Bit(e.what()));
    }
}

}  // namespace routing
