#pragma once
// Helpers the inventory report windows share.

#include "common/reports/ReportWindow.h"
#include "platform/data/Recordset.h"
#include "platform/types/CustomerKey.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>

class Progress;
class QWidget;

namespace reports::inventory {

// The "Please Wait" window with Cancel that a computed report shows while it computes its
// rows. step() lets the window repaint and hear Cancel; once Cancel was pressed it throws
// common::reports::RunCancelled, which ends the run with nothing shown or exported.
class ComputeProgress {
public:
    explicit ComputeProgress(QWidget* parent);
    ~ComputeProgress();
    ComputeProgress(const ComputeProgress&) = delete;
    ComputeProgress& operator=(const ComputeProgress&) = delete;
    void step();
    // step() for the row builders below.
    std::function<void()> stepper() {
        return [this] { step(); };
    }

private:
    std::unique_ptr<Progress> progress_;
};

// A row builder's step: called between its statements and every few hundred rows.
using ComputeStep = std::function<void()>;
inline void computeStep(const ComputeStep& step, int row = 0) {
    if (step && row % 512 == 0) step();
}

// "?, ?, ?" for n values (at least one "?", so an empty choice matches nothing).
QString placeholders(int n);

// (code, description) rows of one of the customer's code tables, by code.
QList<QPair<QString, QString>> codeRows(const QString& table, const QString& codeColumn, const CustomerKey& key);

// What the windows say of an empty start or end date box (or one that holds no date), naming
// the box by its caption.
inline const QString kStartDateRequired = QStringLiteral("A Start Date Is Required!");
inline const QString kEndDateRequired = QStringLiteral("An End Date Is Required!");

// The options the parameter windows share: Browse only while File is chosen, the window
// closed after a successful export.
common::reports::ReportWindowOptions parameterWindowOptions(const char* file, const char* caption, const char* label);

// A report heading's one row: the customer's name (CustomerName).
data::Recordset customerHeading(const CustomerKey& key);

// A customer key as the parameter windows pass it: the three parts blank-padded
// to 7, 10 and 10 characters.
QVariantList paddedKeyParameters(const CustomerKey& key);
// The customer key that a report's first three parameters give.
CustomerKey keyFromParameters(const QVariantList& p, int first = 0);

// The first moment of a day: with types::endOfDay, the bounds of a period of whole days.
QDateTime dayStartOf(const QDate& d);

}  // namespace reports::inventory
