#pragma once
// How the routing routines report an error they caught: with errors by mail, a mail to the
// error recipient (who is also its sender; one blank as blind copy) under "Error in
// <routine> function!"; otherwise a message box with an OK button under the application's
// title. Either way only after the routine's transaction has been rolled back, and the
// report itself never throws.

#include <QString>
#include <exception>

namespace routing {

// The word that names this application's own run-time errors in mailed reports.
inline const QString kRunTimeErrorWord = QStringLiteral("Tessary");

struct RoutineReport {
    QString routine;   // "RouteOrderDetail"
    QString sentence;  // the message box's first line, "The following error occurred while ..."
};

// The number and description of a caught error (a database error, a routine error, or any
// other exception as number 5 with its text).
struct ErrorParts {
    int number = 0;
    QString description;
};
ErrorParts errorParts(std::exception_ptr error);

// The mailed text: "The following Tessary error occurred while running the RouteOrderDetail
// function for orderid -  12 Error 3: description".
QString mailedReportText(const RoutineReport& report, qint64 orderId, const ErrorParts& parts);
// The message box text: sentence, two line breaks, "Error: 3: description".
QString shownReportText(const RoutineReport& report, const ErrorParts& parts);

void reportRoutineError(const RoutineReport& report, qint64 orderId, bool emailErrors, const QString& errorRecipient,
                        std::exception_ptr error);

}  // namespace routing
