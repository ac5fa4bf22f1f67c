#pragma once
// The customer set-up copy: nineteen steps in a fixed order, one per set-up table, each
// adding to the target account every row of the source account whose test key the target
// does not have yet. Rows the target has are left alone; a second run adds nothing, and a
// copy of an account onto itself adds nothing.
//
// The steps are one table; each becomes one INSERT ... SELECT built from the table's
// declaration: every column but those the database fills (identity, row version) is
// copied, the customer key replaced by the target's. Where the test key does not make a
// source row unique, the first row in key order is copied. A table whose declaration does
// not exist yet (a subsystem not built) is passed over. The whole copy runs in one
// transaction.

#include "platform/types/CustomerKey.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace data {
class Connection;
}

namespace customers {

struct CopyStep {
    int number;         // 1..19, the order of the copy
    QString box;        // the copy dialog's check box
    QString caption;    // its caption
    QString table;
    QStringList testKey;  // compared after the customer key
};

// The nineteen steps in their order.
const QList<CopyStep>& copySteps();

// The INSERT ... SELECT of a step for the connection's engine. `params` receives what its
// parameters are, in order: 0..2 the target's CustomerId, Division, Department, 3..5 the
// source's. Empty when the table (or a column of its test key) is not declared.
//
// A source row is passed over when the target has a row with its test key, or a row that
// one of the table's own unique keys would not allow beside it (so one refused row never
// fails the copy).
// With `twins` (the source has several rows of one test key) only the first of each in
// row order is copied.
QString copyStatement(const CopyStep& step, const data::Connection& connection, QList<int>* params, bool twins);
// True when the source has several rows with one test key in the step's table.
bool hasTwins(const CopyStep& step, const CustomerKey& source, data::Connection& connection);

// Runs the steps whose numbers are given, in order, in one transaction on the connection
// (the main connection by default); returns the rows added. Throws data::DbError, after
// which nothing of the copy remains.
int CopySetup(const CustomerKey& source, const CustomerKey& target, const QSet<int>& steps);
int CopySetup(const CustomerKey& source, const CustomerKey& target, const QSet<int>& steps,
              data::Connection& connection);

}  // namespace customers
