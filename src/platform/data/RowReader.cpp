#include "platform/data/RowReader.h"

#include "platform/data/Connection.h"
#include "platform/types/Money.h"

#include <QDate>
#include <optional>
#include <utility>

namespace data {

QDate isoDateAtStart(QStringView t) {
    if (t.size() < 10 || t[4] != QLatin1Char('-') || t[7] != QLatin1Char('-')) return QDate();
    int digits[8];
    static constexpr int at[8] = {0, 1, 2, 3, 5, 6, 8, 9};
    for (int i = 0; i < 8; ++i) {
        const char16_t c = t[at[i]].unicode();
        if (c < u'0' || c > u'9') return QDate();
        digits[i] = c - u'0';
    }
    if (t.size() > 10 && t[10].isDigit()) return QDate();
    return QDate(digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3], digits[4] * 10 + digits[5],
                 digits[6] * 10 + digits[7]);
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

std::shared_ptr<const RowReader::Plan> RowReader::planFor(const QVector<ColType>& types) {
    auto plan = std::make_shared<Plan>();
    plan->types = types;
    for (ColType t : types) {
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
        plan->expected << expected;
        plan->conversions << conversion;
        plan->nulls << Connection::fromStorage(QVariant(), t);
    }
    return plan;
}

RowReader::RowReader(QSqlQuery query, std::shared_ptr<const Plan> plan)
    : own_(std::move(query)), query_(*own_), plan_(std::move(plan)) {}

RowReader::RowReader(QSqlQuery* kept, std::shared_ptr<const Plan> plan) : query_(*kept), plan_(std::move(plan)) {}

QVariant RowReader::dateValue(int column, const QString& text) {
    if (lastDate_.isEmpty()) {
        lastDateText_.resize(plan_->types.size());
        lastDate_.resize(plan_->types.size());
    }
    if (lastDate_[column].isValid() && text == lastDateText_[column]) return lastDate_[column];
    QVariant value;
    if (plan_->conversions[column] == Conversion::Date) {
        const QDate d = isoDateAtStart(text);
        value = d.isValid() ? QVariant(d) : QVariant(QMetaType::fromType<QDate>());
    } else {
        value = Connection::fromStorage(text, plan_->types[column]);
    }
    lastDateText_[column] = text;
    lastDate_[column] = value;
    return value;
}

bool RowReader::next(QVector<QVariant>& values) {
    if (!query_.next()) {
        query_.finish();
        return false;
    }
    const Plan& plan = *plan_;
    const int n = int(plan.types.size());
    // A new row is built in place; a row handed back again is overwritten.
    const bool fresh = values.size() != n;
    if (fresh) {
        values.clear();
        values.reserve(n);
    }
    auto put = [&values, fresh](int i, auto&& value) {
        if (fresh) values.append(std::forward<decltype(value)>(value));
        else values[i] = std::forward<decltype(value)>(value);
    };
    for (int i = 0; i < n; ++i) {
        // Most columns of a wide row are empty: their Null is made once per column, and the
        // driver's value is not copied out to learn that it is one.
        if (query_.isNull(i)) {
            put(i, plan.nulls[i]);
            continue;
        }
        QVariant v = query_.value(i);
        const int type = v.typeId();
        if (type == QMetaType::QString && plan.expected[i] == QMetaType::QString) {
            if (lastText_.isEmpty()) lastText_.resize(n);
            QVariant& last = lastText_[i];
            if (last.isValid() && *static_cast<const QString*>(last.constData()) == *static_cast<const QString*>(v.constData()))
                put(i, last);
            else
                put(i, last = std::move(v));
            continue;
        }
        if (type != plan.expected[i]) {
            // The stored forms seen most are converted here without a detour.
            const Conversion c = plan.conversions[i];
            if (c == Conversion::Int && type == QMetaType::LongLong) {
                v = QVariant(int(*static_cast<const qlonglong*>(v.constData())));
            } else if ((c == Conversion::Date || c == Conversion::DateTime) && type == QMetaType::QString) {
                v = dateValue(i, *static_cast<const QString*>(v.constData()));
            } else if (c == Conversion::Money && type == QMetaType::Double) {
                v = QVariant::fromValue(Money::fromDouble(*static_cast<const double*>(v.constData())));
            } else if (const auto m = c == Conversion::Money && type == QMetaType::QString
                                          ? plainMoney(*static_cast<const QString*>(v.constData()))
                                          : std::nullopt) {
                v = QVariant::fromValue(*m);
            } else {
                v = Connection::fromStorage(v, plan.types[i]);
            }
        }
        put(i, std::move(v));
    }
    return true;
}

}  // namespace data
