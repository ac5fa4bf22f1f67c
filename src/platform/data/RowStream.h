#pragma once
// A large result walked once: each row is handed over as it is read and none is kept.

#include "platform/data/ColType.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVector>
#include <functional>

namespace data {

class Connection;

// Runs a select and calls `row` with each row's values, read as the given column kinds as
// a recordset reads them; the same vector is filled again for every row. `row` runs no
// statement on the connection (a result still being read is cut short by the next one).
// Fails with DbError as a select does.
void forEachRow(Connection& connection, const QString& sql, const QVariantList& params, const QVector<ColType>& types,
                const std::function<void(const QVector<QVariant>&)>& row);

}  // namespace data
