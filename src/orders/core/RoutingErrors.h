#pragma once
// How the routing routines and the order documents report an error they caught: with
// errors by mail, a mail to the error recipient (who is also its sender; one blank as blind
// copy); otherwise a message box with an OK button under the application's title. Either
// way only after the routine's transaction has been rolled back, and the report itself
// never throws: a report that fails is kept in the trace log.

#include "common/RoutineError.h"

#include <QByteArray>
#include <QString>
#include <exception>

namespace orders::core {

// The word that names this application's own run-time errors in mailed reports.
inline const QString kRunTimeErrorWord = QStringLiteral("Tessary");

// Report engine failures (a missing or bad report file, a parameter) carry this number.
inline constexpr int kReportEngineError = 20500;

struct RoutineReport {
    QString routine;   // "RouteOrderDetail"
    QString sentence;  // the message box's first line, "The following error occurred while ..."
};

// Work that failed after an earlier commit: while one lives, the reports of caught errors
// tell the error's cause and then `saved`, what that commit stored, in place of the
// "Nothing was saved" of a failure that ends a whole transaction. The failing routine
// stored nothing of its own; what committed before it stays. The innermost one speaks.
//
//   const SavedBefore saved(kSavedNotRouted);
//   RouteOrderDetail(order, false, QString());   // its report says the order was saved
//
// Documents whose pages went out before their print record or the order's printed mark
// failed (PagesWentOut) say what the writer gives for that case, when it gives it: the
// pages are out, so nothing the user is told may send them to print that list again.
class SavedBefore {
public:
    // What is said when a print record or the printed mark fails after the pages went out.
    struct OncePrinted {
        QString notRecorded;
        QString notMarked;
    };
    explicit SavedBefore(QString saved, OncePrinted oncePrinted = {});
    ~SavedBefore();
    SavedBefore(const SavedBefore&) = delete;
    SavedBefore& operator=(const SavedBefore&) = delete;

    // What the innermost one says; empty while none lives.
    static QString said();

private:
    QString saved_;
    OncePrinted oncePrinted_;
    SavedBefore* outer_;
};

// While one lives, the pages of an order's documents have gone out and what fails is what
// records them: the list's print record, or the order's printed mark.
class PagesWentOut {
public:
    enum class Failing {
        Record,
        Mark
    };
    explicit PagesWentOut(Failing failing);
    ~PagesWentOut();
    PagesWentOut(const PagesWentOut&) = delete;
    PagesWentOut& operator=(const PagesWentOut&) = delete;

    // The innermost one's; nothing while none lives.
    static const PagesWentOut* current();
    Failing failing() const { return failing_; }

private:
    Failing failing_;
    PagesWentOut* outer_;
};

// One order of several handled at once (a reroute of the selected orders): while one lives,
// the reports shown on screen begin with "Order N: " (orderNamed), and it remembers whether
// any was shown. The innermost one speaks.
class ReportsNameOrder {
public:
    explicit ReportsNameOrder(qint64 orderId);
    ~ReportsNameOrder();
    ReportsNameOrder(const ReportsNameOrder&) = delete;
    ReportsNameOrder& operator=(const ReportsNameOrder&) = delete;

    bool reported() const { return reported_; }
    // The text as shown while the innermost one lives; the text itself while none lives.
    static QString shown(const QString& text);

private:
    qint64 orderId_;
    bool reported_ = false;
    ReportsNameOrder* outer_;
};

// "Order 12: text".
QString orderNamed(qint64 orderId, const QString& text);

// What a routing step that fails after the order's save says: the order's save, its lines
// and the other writes of the save stay; the step's own writes were undone.
inline const QString kSavedNotRouted = QStringLiteral("The order was saved, but it was not routed; please reroute it.");
// The same when the routing step's own commit lost its answer and the server could not say
// whether it was stored: it stands in for kSavedNotRouted then.
inline const QString kSavedRoutingUnknown = QStringLiteral(
    "The order was saved; whether it was routed is not known: please check its lines, and reroute it if "
    "they were not routed.");
// The same for a reroute that follows no save of the order.
inline const QString kRoutingUnknown = QStringLiteral(
    "Whether the order was routed is not known: please check its lines, and reroute it if they were not routed.");

// A step that failed after earlier steps of its pass committed, handed on to the pass's
// caller: its description already tells the cause and what was saved, so errorParts gives
// it as it is, whatever SavedBefore lives where it is caught.
class StepError : public common::RoutineError {
public:
    StepError(int number, const QString& description);
    const char* what() const noexcept override { return text_.constData(); }

private:
    QByteArray text_;
};

// Throws `error` again as a StepError told while the current SavedBefore lives (a StepError
// as it is).
[[noreturn]] void rethrowAsStep(std::exception_ptr error);

// The number and description of a caught error (a database error, a report engine error,
// a routine error, or any other exception as number 5 with its text). While a SavedBefore
// lives, the description is the error's cause followed by what it says was saved.
struct ErrorParts {
    int number = 0;
    QString description;
};
ErrorParts errorParts(std::exception_ptr error);

// The mailed text: "The following Tessary error occurred while running the RouteOrderDetail
// function for orderid -  12 Error 3: description".
QString mailedReportText(const QString& routine, qint64 orderId, const ErrorParts& parts);
// The message box text: sentence, two line breaks, "Error: 3: description" (only the error
// part when there is no sentence).
QString shownReportText(const QString& sentence, const ErrorParts& parts);

// Mails the mailed text under the subject; nothing goes to an empty or unusable address.
// True when a mail server took it.
bool mailErrorReport(const QString& recipient, const QString& subject, const QString& routine, qint64 orderId,
                     const ErrorParts& parts);
// Shows the message box text (naming the order while a ReportsNameOrder lives).
void showErrorReport(const QString& sentence, const ErrorParts& parts);

// By mail when the caller asked for it, else in a message box; logged either way. A report
// that no mail server takes is shown in the message box instead, so it reaches the user.
void reportError(bool emailErrors, const QString& recipient, const QString& subject, const QString& routine,
                 qint64 orderId, const QString& sentence, const ErrorParts& parts);
// The same for a routine's caught error, under "Error in <routine> function!".
void reportRoutineError(const RoutineReport& report, qint64 orderId, bool emailErrors, const QString& errorRecipient,
                        std::exception_ptr error);

}  // namespace orders::core
