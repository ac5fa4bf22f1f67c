#include "platform/data/RowReader.h"

#include "platform/data/Connection.h"
#include "platform/data/Dialect.h"
#include "platform/trace/Trace.h"
#include "platform/types/Money.h"
#include "platform/types/Values.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <QDate>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlResult>
#include <optional>
#include <utility>

namespace data {

namespace {

// The date of "YYYY-MM-DD" in the first ten characters (code units of text or bytes of
// UTF-8), when the eleventh is no ASCII digit; an invalid date otherwise.
template <typename Unit>
QDate isoDateOfUnits(const Unit* t, qsizetype size) {
    if (size < 10 || t[4] != Unit('-') || t[7] != Unit('-')) return QDate();
    int digits[8];
    static constexpr int at[8] = {0, 1, 2, 3, 5, 6, 8, 9};
    for (int i = 0; i < 8; ++i) {
        const auto c = static_cast<unsigned>(t[at[i]]);
        if (c < '0' || c > '9') return QDate();
        digits[i] = int(c - '0');
    }
    if (size > 10 && static_cast<unsigned>(t[10]) >= '0' && static_cast<unsigned>(t[10]) <= '9') return QDate();
    return QDate(digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3], digits[4] * 10 + digits[5],
                 digits[6] * 10 + digits[7]);
}

// A date read from text as a value: the date kind's Null when the text held none.
QVariant dateVariant(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(QMetaType::fromType<QDate>()); }

}  // namespace

QDate isoDateAtStart(QStringView t) {
    // Any other digit after the date makes it no date either.
    if (t.size() > 10 && t[10].isDigit()) return QDate();
    return isoDateOfUnits(t.utf16(), t.size());
}

namespace {

// Money in the plain decimal form a database gives it ("-1234.5678"), with at most four
// places; anything else is left to the general conversion.
std::optional<Money> plainMoney(QStringView t) {
    qsizetype i = 0;
    const bool negative = !t.isEmpty() && t[0] == QLatin1Char('-');
    if (negative) ++i;
    qint64 whole = 0, fraction = 0;
    int wholeDigits = 0, places = 0;
    for (; i < t.size() && t[i].isDigit(); ++i) {
        if (++wholeDigits > 14) return std::nullopt;
        whole = whole * 10 + (t[i].unicode() - u'0');
    }
    if (i < t.size() && t[i] == QLatin1Char('.')) {
        for (++i; i < t.size() && t[i].isDigit(); ++i) {
            if (++places > 4) return std::nullopt;
            fraction = fraction * 10 + (t[i].unicode() - u'0');
        }
    }
    if (i != t.size() || wholeDigits + places == 0) return std::nullopt;
    for (; places < 4; ++places) fraction *= 10;
    const qint64 raw = whole * 10000 + fraction;
    return Money::fromRaw(negative ? -raw : raw);
}

}  // namespace

QVariant decimalValue(const QString& text) {
    if (const auto m = plainMoney(text)) return QVariant::fromValue(*m);
    if (const auto m = Money::parse(text)) return QVariant::fromValue(*m);
    // 'Infinity', 'NaN' or a number past an amount's range: never read as 0.
    throw ConversionError(QStringLiteral("The database computed \"%1\", which is no amount.").arg(text.left(40)));
}

std::shared_ptr<const RowReader::Plan> RowReader::planFor(const QVector<ColType>& types, const QVector<bool>& asStored,
                                                          const QVector<bool>& decimals) {
    auto plan = std::make_shared<Plan>();
    plan->types = types;
    for (qsizetype i = 0; i < types.size(); ++i) {
        const ColType t = types.at(i);
        int expected = -1;
        Conversion conversion = Conversion::Other;
        switch (t) {
            case ColType::Text:
            case ColType::LongText: expected = QMetaType::QString; break;
            case ColType::Double: expected = QMetaType::Double; break;
            case ColType::Int64: expected = QMetaType::LongLong; break;
            case ColType::Int16:
            case ColType::Int32:
            case ColType::Identity:
            case ColType::RowVersion:
                expected = QMetaType::Int;
                conversion = Conversion::Int;
                break;
            case ColType::Date:
                expected = QMetaType::QDate;
                conversion = Conversion::Date;
                break;
            case ColType::DateTime:
                expected = QMetaType::QDateTime;
                conversion = Conversion::DateTime;
                break;
            case ColType::Blob: expected = QMetaType::QByteArray; break;
            case ColType::Money: conversion = Conversion::Money; break;
            case ColType::Bool: break;
        }
        if (i < asStored.size() && asStored.at(i)) conversion = Conversion::AsStored;
        if (i < decimals.size() && decimals.at(i)) conversion = Conversion::Decimal;
        plan->expected << expected;
        plan->conversions << conversion;
        plan->nulls << Connection::fromStorage(QVariant(), t);
    }
    return plan;
}

RowReader::RowReader(QSqlQuery query, std::shared_ptr<const Plan> plan)
    : own_(std::move(query)), query_(*own_), plan_(std::move(plan)) {
    findStatement();
}

RowReader::RowReader(QSqlQuery* kept, std::shared_ptr<const Plan> plan) : query_(*kept), plan_(std::move(plan)) {
    findStatement();
}

void RowReader::findStatement() {
    postgres_ = query_.driver() && query_.driver()->dbmsType() == QSqlDriver::PostgreSQL;
    // Only a result read forwards: otherwise the driver keeps every row and steps itself. The
    // driver is built on the system's SQLite library, the one linked here.
    if (!query_.isActive() || !query_.isForwardOnly() || !query_.driver() || query_.driver()->dbmsType() != QSqlDriver::SQLite)
        return;
    const QVariant handle = query_.result() ? query_.result()->handle() : QVariant();
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3_stmt*") == 0)
        statement_ = *static_cast<sqlite3_stmt* const*>(handle.constData());
    precision_ = query_.numericalPrecisionPolicy();
}

QVariant RowReader::dateValue(int column, const QString& text) {
    if (lastDate_.isEmpty()) {
        lastDateText_.resize(plan_->types.size());
        lastDate_.resize(plan_->types.size());
    }
    if (lastDate_[column].isValid() && text == lastDateText_[column]) return lastDate_[column];
    QVariant value;
    if (plan_->conversions[column] == Conversion::Date) {
        value = dateVariant(isoDateAtStart(text));
    } else {
        value = Connection::fromStorage(text, plan_->types[column]);
    }
    lastDateText_[column] = text;
    lastDate_[column] = value;
    return value;
}

const QVariant& RowReader::sharedText(int column, QVariant v) {
    if (lastText_.isEmpty()) lastText_.resize(plan_->types.size());
    QVariant& last = lastText_[column];
    if (!last.isValid() || *static_cast<const QString*>(last.constData()) != *static_cast<const QString*>(v.constData()))
        last = std::move(v);
    return last;
}

QVariant RowReader::converted(int column, QVariant v) {
    const Plan& plan = *plan_;
    const int type = v.typeId();
    if (type == plan.expected[column]) return type == QMetaType::QString ? sharedText(column, std::move(v)) : v;
    const Conversion c = plan.conversions[column];
    if (c == Conversion::AsStored) return v;
    if (c == Conversion::Decimal && type == QMetaType::QString) return decimalValue(*static_cast<const QString*>(v.constData()));
    // The stored forms seen most are converted here without a detour.
    if (c == Conversion::Int && type == QMetaType::LongLong) return wholeNumberOfColumn(*static_cast<const qlonglong*>(v.constData()));
    if ((c == Conversion::Date || c == Conversion::DateTime) && type == QMetaType::QString)
        return dateValue(column, *static_cast<const QString*>(v.constData()));
    if (c == Conversion::Money && type == QMetaType::Double)
        return QVariant::fromValue(Money::fromDouble(*static_cast<const double*>(v.constData())));
    if (c == Conversion::Money && type == QMetaType::QString)
        if (const auto m = plainMoney(*static_cast<const QString*>(v.constData()))) return QVariant::fromValue(*m);
    return Connection::fromStorage(v, plan.types[column]);
}

namespace {

// Fills the vector of one row: a new row is built in place, a row handed back again is
// overwritten.
class RowBuilder {
public:
    RowBuilder(QVector<QVariant>& values, int n) : values_(values), fresh_(values.size() != n) {
        if (fresh_) {
            values_.clear();
            values_.reserve(n);
        }
    }
    template <typename Value>
    void put(int i, Value&& value) {
        if (fresh_) values_.append(std::forward<Value>(value));
        else values_[i] = std::forward<Value>(value);
    }

private:
    QVector<QVariant>& values_;
    const bool fresh_;
};

// UTF-8 text as the driver reads it: a byte-order mark at its start is a character of the
// text (the plain UTF-8 reader would drop it).
QString textOfUtf8(const char* p, qsizetype size) {
    qsizetype marks = 0;
    while (size - 3 * marks >= 3 && static_cast<unsigned char>(p[3 * marks]) == 0xEF &&
           static_cast<unsigned char>(p[3 * marks + 1]) == 0xBB && static_cast<unsigned char>(p[3 * marks + 2]) == 0xBF)
        ++marks;
    if (marks == 0) return QString::fromUtf8(p, size);
    return QString(marks, QChar(0xFEFF)) + QString::fromUtf8(p + 3 * marks, size - 3 * marks);
}

// Whether the UTF-8 text `p` of `size` bytes reads as `s`: compared in place while it is
// ASCII, which a list's repeated texts mostly are.
bool readsAs(const QString& s, const char* p, qsizetype size) {
    if (s.size() > size) return false;  // UTF-8 never takes fewer bytes than UTF-16 units
    const QChar* u = s.constData();
    const qsizetype common = s.size();
    qsizetype k = 0;
    for (; k < common && static_cast<unsigned char>(p[k]) < 0x80; ++k)
        if (u[k].unicode() != static_cast<unsigned char>(p[k])) return false;
    if (k == size) return true;
    if (k == common && static_cast<unsigned char>(p[k]) < 0x80) return false;  // longer, and still ASCII there
    return s == textOfUtf8(p, size);
}

}  // namespace

void RowReader::fail(const QSqlError& error) {
    const QString sql = query_.lastQuery();
    query_.finish();
    const Engine engine = query_.driver() && query_.driver()->dbmsType() == QSqlDriver::PostgreSQL ? Engine::PostgreSQL : Engine::SQLite;
    DbError err = Dialect::forEngine(engine).translate(error, sql);
    trace::logError(QStringLiteral("RowReader.cpp"), QStringLiteral("next"), err.traceText() + QStringLiteral(" | ") + sql);
    throw err;
}

bool RowReader::nextFromStatement(QVector<QVariant>& values) {
    const int step = sqlite3_step(statement_);
    if (step != SQLITE_ROW) {
        if (step != SQLITE_DONE) {
            // A failure after some rows fails the read, as one at its start does.
            sqlite3* db = sqlite3_db_handle(statement_);
            fail(QSqlError(QStringLiteral("Unable to fetch row"), QString::fromUtf8(sqlite3_errmsg(db)), QSqlError::StatementError,
                           QString::number(sqlite3_extended_errcode(db))));
        }
        query_.finish();
        return false;
    }
    const Plan& plan = *plan_;
    const int n = int(plan.types.size());
    RowBuilder row(values, n);
    sqlite3_stmt* st = statement_;
    for (int i = 0; i < n; ++i) {
        // Each value as the driver would give it (whole numbers as 64-bit, real numbers by the
        // precision asked for, Null, bytes, text), then as the column's kind.
        switch (sqlite3_column_type(st, i)) {
            case SQLITE_NULL: row.put(i, plan.nulls[i]); break;
            case SQLITE_INTEGER: {
                const qlonglong x = sqlite3_column_int64(st, i);
                if (plan.conversions[i] == Conversion::Int) row.put(i, wholeNumberOfColumn(x));
                else row.put(i, converted(i, QVariant(x)));
                break;
            }
            case SQLITE_FLOAT: {
                QVariant v;
                switch (precision_) {
                    case QSql::LowPrecisionInt32: v = QVariant(sqlite3_column_int(st, i)); break;
                    case QSql::LowPrecisionInt64: v = QVariant(qlonglong(sqlite3_column_int64(st, i))); break;
                    default:
                        if (plan.conversions[i] == Conversion::Money) {
                            row.put(i, QVariant::fromValue(Money::fromDouble(sqlite3_column_double(st, i))));
                            continue;
                        }
                        v = QVariant(sqlite3_column_double(st, i));
                        break;
                }
                row.put(i, converted(i, std::move(v)));
                break;
            }
            case SQLITE_BLOB: {
                const auto* bytes = static_cast<const char*>(sqlite3_column_blob(st, i));
                row.put(i, converted(i, QVariant(QByteArray(bytes, sqlite3_column_bytes(st, i)))));
                break;
            }
            default: {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
                const qsizetype size = sqlite3_column_bytes(st, i);
                if (plan.expected[i] == QMetaType::QString) {
                    if (lastText_.isEmpty()) lastText_.resize(n);
                    QVariant& last = lastText_[i];
                    if (!last.isValid() || !readsAs(*static_cast<const QString*>(last.constData()), text, size))
                        last = QVariant(textOfUtf8(text, size));
                    row.put(i, last);
                } else if (plan.conversions[i] == Conversion::Date &&
                           (size <= 10 || static_cast<unsigned char>(text[10]) < 0x80)) {
                    row.put(i, dateVariant(isoDateOfUnits(text, size)));
                } else {
                    row.put(i, converted(i, QVariant(textOfUtf8(text, size))));
                }
                break;
            }
        }
    }
    return true;
}

bool RowReader::restartStatement() { return sqlite3_stmt_readonly(statement_) && sqlite3_reset(statement_) == SQLITE_OK; }

std::pair<const PGresult*, int> RowReader::currentResultRow() const {
    if (!postgres_ || !query_.result()) return {nullptr, 0};
    const QVariant handle = query_.result()->handle();
    if (!handle.isValid() || (qstrcmp(handle.typeName(), "PGresult*") != 0 && qstrcmp(handle.typeName(), "pg_result*") != 0))
        return {nullptr, 0};
    // A result read forwards holds one row at a time (as the driver reads it).
    return {*static_cast<PGresult* const*>(handle.constData()), query_.isForwardOnly() ? 0 : query_.at()};
}

QVariant RowReader::storedText(const std::pair<const PGresult*, int>& at, int column, QVariant v) {
    if (!at.first || v.typeId() != QMetaType::QString) return v;
    const auto* raw = reinterpret_cast<const unsigned char*>(PQgetvalue(at.first, at.second, column));
    if (!raw || raw[0] != 0xEF || raw[1] != 0xBB || raw[2] != 0xBF) return v;
    return QVariant(QString(QChar(0xFEFF)) + *static_cast<const QString*>(v.constData()));
}

bool RowReader::next(QVector<QVariant>& values) {
    if (statement_ && firstRowTaken_) return nextFromStatement(values);
    if (!query_.next()) {
        // The driver ends its rows on a failure too: only its error tells the two apart.
        const QSqlError error = query_.lastError();
        if (error.type() != QSqlError::NoError) fail(error);
        query_.finish();
        return false;
    }
    firstRowTaken_ = true;
    const Plan& plan = *plan_;
    const int n = int(plan.types.size());
    RowBuilder row(values, n);
    const std::pair<const PGresult*, int> at = currentResultRow();
    bool replaced = false;
    for (int i = 0; i < n; ++i) {
        // Most columns of a wide row are empty: their Null is made once per column, and the
        // driver's value is not copied out to learn that it is one.
        if (query_.isNull(i)) {
            row.put(i, plan.nulls[i]);
            continue;
        }
        QVariant v = storedText(at, i, query_.value(i));
        if (statement_ && v.typeId() == QMetaType::QString &&
            static_cast<const QString*>(v.constData())->contains(QChar::ReplacementCharacter))
            replaced = true;
        row.put(i, converted(i, std::move(v)));
    }
    // SQLite: the driver reads the first row's text in UTF-16, which SQLite makes of U+FFFE
    // and U+FFFF a U+FFFD. Such a row is read again from the statement, in UTF-8 as stored.
    if (replaced && restartStatement()) return nextFromStatement(values);
    return true;
}

}  // namespace data
