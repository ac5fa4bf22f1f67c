#pragma once
// Helpers the inventory report windows share.

#include "platform/types/CustomerKey.h"

#include <QList>
#include <QPair>
#include <QString>

namespace reports::inventory {

// "?, ?, ?" for n values (at least one "?", so an empty choice matches nothing).
QString placeholders(int n);

// (code, description) rows of one of the customer's code tables, by code.
QList<QPair<QString, QString>> codeRows(const QString& table, const QString& codeColumn, const CustomerKey& key);

}  // namespace reports::inventory
