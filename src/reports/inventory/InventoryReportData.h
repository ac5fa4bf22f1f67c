#pragma once
// Helpers the inventory report windows share.

#include "platform/types/CustomerKey.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariantList>

namespace reports::inventory {

// "?, ?, ?" for n values (at least one "?", so an empty choice matches nothing).
QString placeholders(int n);

// (code, description) rows of one of the customer's code tables, by code.
QList<QPair<QString, QString>> codeRows(const QString& table, const QString& codeColumn, const CustomerKey& key);

// The current customer's key as the parameter windows pass it: the three parts blank-padded
// to 7, 10 and 10 characters.
QVariantList paddedKeyParameters();
// The customer key that a report's first three parameters give.
CustomerKey keyFromParameters(const QVariantList& p, int first = 0);

// The bounds of a period of whole days: the first day's start, and the start of the day
// after the last.
QDateTime dayStartOf(const QDate& d);
QDateTime dayAfter(const QDate& d);

}  // namespace reports::inventory
