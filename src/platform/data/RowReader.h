#pragma once
// Reads the rows of an executed query as the recordset's column kinds. The values the
// drivers give in the stored form of a kind (SQLite's whole numbers, date text and money
// numbers) are converted on the way; everything else is taken as it comes. On SQLite the
// rows after the first are stepped and read from the driver's statement directly: the driver
// would turn every text into UTF-16 inside SQLite and copy it again into its own row.

#include "platform/data/ColType.h"

#include <QByteArray>
#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <QVector>
#include <memory>
#include <optional>
#include <utility>

struct sqlite3_stmt;
struct pg_result;

namespace data {

class RowReader {
public:
    // AsStored: each value in the kind it was stored in (a whole number, a real number, text),
    // whatever the column's kind says. Decimal: PostgreSQL's exact text of a NUMERIC read as
    // decimalValue reads it.
    enum class Conversion : quint8 {
        Int,
        Date,
        DateTime,
        Money,
        AsStored,
        Decimal,
        Other
    };
    // How each column is read: worked out once for a result's column kinds and shared by the
    // readers of every run of the same statement.
    struct Plan {
        QVector<ColType> types;
        QVector<int> expected;  // the value type that needs no conversion (-1: always convert)
        QVector<Conversion> conversions;
        QVector<QVariant> nulls;  // each column's Null, of its kind
    };
    // `asStored` (when given) marks the columns read as each row stored them, `decimals` those
    // read as decimals.
    static std::shared_ptr<const Plan> planFor(const QVector<ColType>& types, const QVector<bool>& asStored = {},
                                               const QVector<bool>& decimals = {});

    // `query` has been executed; `plan` is made for the kinds of its columns.
    RowReader(QSqlQuery query, std::shared_ptr<const Plan> plan);
    // The same through a query that its owner keeps (a prepared statement kept for reuse).
    RowReader(QSqlQuery* kept, std::shared_ptr<const Plan> plan);

    // Reads the next row into `values`; false when there is none. A statement that fails
    // after some rows throws DbError, as one that fails at its start does.
    bool next(QVector<QVariant>& values);

private:
    [[noreturn]] void fail(const QSqlError& error);
    void findStatement();
    bool nextFromStatement(QVector<QVariant>& values);
    // SQLite: steps the statement back to its start, when it only reads, so that its first
    // row is read again from the statement.
    bool restartStatement();
    // PostgreSQL: the driver's result that holds the current row, and the row in it.
    std::pair<const pg_result*, int> currentResultRow() const;
    // A value the driver read from the current row (of `result`, at `row`): a text as it was
    // stored, since the driver's PostgreSQL reader drops a byte-order mark at its start.
    static QVariant storedText(const std::pair<const pg_result*, int>& at, int column, QVariant v);
    // The value `v` of `column` (as the driver gives it, not Null) as the column's kind.
    QVariant converted(int column, QVariant v);
    // A text column's value: the last one read when the text is the same.
    const QVariant& sharedText(int column, QVariant v);
    QVariant dateValue(int column, const QString& text);
    std::optional<QSqlQuery> own_;
    QSqlQuery& query_;
    std::shared_ptr<const Plan> plan_;
    // The last date text read in each column and its value: a list's dates repeat from row
    // to row, and making a local date-time is dear. Sized on the first date read.
    QVector<QString> lastDateText_;
    QVector<QVariant> lastDate_;
    // The last text read in each text column: a row whose text equals it keeps that one,
    // so that a long list repeating its texts (the lines of one order) holds each once.
    QVector<QVariant> lastText_;
    // SQLite: the driver's statement, stepped here once the driver has handed over the first
    // row (which it reads as it runs the statement).
    sqlite3_stmt* statement_ = nullptr;
    bool firstRowTaken_ = false;
    bool postgres_ = false;
    QSql::NumericalPrecisionPolicy precision_ = QSql::LowPrecisionDouble;
};

// A whole number read from a 16- or 32-bit column: as that kind while it fits, otherwise as
// the 64-bit number it is (a row an older build stored past the column's range), never cut.
inline QVariant wholeNumberOfColumn(qlonglong x) { return x == qlonglong(int(x)) ? QVariant(int(x)) : QVariant(x); }

// A NUMERIC that a statement computes on PostgreSQL, from its exact text ("1278.1950",
// "-2.5000000000000000", "12"): an amount on every row, whatever its places, as a value of
// the money kind (more than four places rounded half to even, as money rounds). Text that is
// no amount (beyond Money's range, "NaN", "Infinity") throws ConversionError naming it.
QVariant decimalValue(const QString& text);

// "YYYY-MM-DD" at the start of a text as a date (an invalid date when it is not one).
QDate isoDateAtStart(QStringView text);

}  // namespace data
