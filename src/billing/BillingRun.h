#pragma once
// What the billing exports share: the run state that OK fills and the selection reads, the
// period of ship dates, whole-number conversion, the export file names and the progress
// window of a long run.

#include "platform/types/CustomerKey.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class Progress;

namespace billing {

enum class BillingKind { Print, Distribution };

// The run state of the print and distribution exports: the two dates as their fields show
// them ("mm/dd/yyyy") and the selected order types, in the order the list reports them.
struct BillingRunState {
    QString BillingStartDate;
    QString BillingEndDate;
    QStringList BillingWorkArray;
    qint16 BillingOrderTypeIndex = 0;
};
BillingRunState& billingRun();

// A period of ship dates that covers both whole days: from the start day's midnight up to,
// not including, the midnight after the end day.
struct ShipPeriod {
    QDateTime from;
    QDateTime through;  // the last moment of the period
    static ShipPeriod ofDays(const QDate& first, const QDate& last);
};

// A stored value as a whole number of 64 bits: the nearest one, a half going to the even
// neighbour; Null is 0. A value past the whole numbers that can be typed (2^53 either way)
// throws ConversionError rather than turn into another number.
qint64 wholeNumber(const QVariant& value);

// A date or date-time read from a query as a date-time (SQLite gives the stored text of a
// joined column); Null stays Null.
QVariant dateTimeValue(const QVariant& value);
// A text value trimmed; Null gives "".
QString trimmedText(const QVariant& value);

// The moment of an export as it goes into a file name: "mmddyyyyHHMMSS".
QString exportStamp(const QDateTime& at);
// The folder as set, then the name, the stamp and ".xlsx"; no separator is added or taken
// away at the folder's end beyond the one the name starts with.
QString exportPath(const QString& folder, const QString& name, const QDateTime& at);

// The "Please Wait" window of a long run: shown once the work passes `MaxCycles` rows, it
// tells the stage and the share done and lets the user interface process its events every
// `MaxCycles` rows. The share shown moves at most about twenty times a second: redrawing
// the window on every yield of a fast loop would cost more than the work.
class RunProgress {
public:
    RunProgress();
    ~RunProgress();
    RunProgress(const RunProgress&) = delete;
    RunProgress& operator=(const RunProgress&) = delete;
    // Starts a stage of `total` rows.
    void stage(const QString& text, int total);
    // Row i (from 1) of the stage; yields every MaxCycles rows.
    void step(int i);

private:
    std::unique_ptr<Progress> window_;
    QString text_;
    int total_ = 0;
    int cycles_ = 100;
    QElapsedTimer shown_;  // since the share shown last moved
};

}  // namespace billing
