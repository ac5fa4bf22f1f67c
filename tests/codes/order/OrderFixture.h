#pragma once
// What the order code table tests share: the current customer, rows written straight into
// the tables, and triggers that make deletes or updates of a table fail.

#include "platform/data/Connection.h"
#include "platform/types/CustomerKey.h"
#include "support/DbFixture.h"

#include <QVariantHash>

namespace ordertest {

inline const CustomerKey kCustomer(QStringLiteral("ACME"), QStringLiteral("EAST"), QStringLiteral("SALES"));
inline const CustomerKey kOther(QStringLiteral("OTHER"), QStringLiteral("EAST"), QStringLiteral("SALES"));

// Makes every delete from (or update of) `table` fail with a database error (both engines).
void refuseDeletes(data::Connection& c, const QString& table);
void refuseUpdates(data::Connection& c, const QString& table);

// Inserts a row with the customer key of `key` in front of `values`.
void insertFor(const CustomerKey& key, const QString& table, QVariantHash values);

int countRows(const QString& table, const QString& where = QString(), const QVariantList& params = {});

class OrderCodesTest : public testsupport::DbTest {
protected:
    void SetUp() override;
    void TearDown() override;
};

}  // namespace ordertest
