#pragma once
// All-or-nothing checks with the data layer's fault hook (platform/data/FaultHook.h).
//
//   testsupport::expectAllOrNothing(connection, [&] { saveTheOrder(); });
//
// Runs the write once inside a transaction that is then rolled back, counting its
// statements; then once for each of them with that statement failing. After each failed
// run every declared table (or each table named) must hold exactly what it held before.
// The write may throw or handle the error itself; either way nothing may remain of it.

#include "platform/data/Connection.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace testsupport {

// Every row of every declared table that exists (or of the tables named), as text, sorted.
QString databaseSnapshot(data::Connection& connection, const QStringList& tables = {});

// Returns the number of statements the write ran (0 when the counting run failed).
int expectAllOrNothing(data::Connection& connection, const std::function<void()>& write,
                       const QStringList& tables = {});

// Runs `write` once in a transaction that is then rolled back and returns the number of the last
// of its statements whose text starts with `lastStartsWith` (0 when none does): a sweep that fails
// each statement up to that one covers every write of it.
int lastStatementStartingWith(data::Connection& connection, const std::function<void()>& write, const QString& lastStartsWith);

// One step of a sweep that fails a save's statements in turn, those after its commit included:
// `reached` says whether the save ran as far as the failing statement, `stored` whether the save
// is in the database, `shown` the messages it gave. A save that met no failure is stored and says
// nothing; a stored save says once that it was saved (its message starts with `savedLead`); one
// not stored never claims it was. Returns false once the sweep has run past the save's last
// statement.
bool expectSavedOnceOrNotClaimed(bool reached, bool stored, const QStringList& shown, const QString& savedLead);

}  // namespace testsupport
