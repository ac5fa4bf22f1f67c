#pragma once
// What became of a PostgreSQL transaction whose COMMIT lost its answer, asked by something
// the server never gives to another transaction. Just before its COMMIT, a transaction that
// wrote records a token new for it under its connection's own key (a row of the commit marks
// table, one per connection): the token is found there exactly when the transaction was
// stored. A transaction's number alone proves nothing once the server has restarted: a
// commit it had not made durable is gone, and the number goes to another transaction.
//
// Data layer internals, reached through Dialect (nameTransaction, transactionOutcome).

#include "platform/data/Connection.h"

#include <QString>
#include <QStringList>

namespace data {

// The mark a connection writes with each transaction that wrote.
struct CommitMark {
    QString key;         // the connection's own, made by the program
    qint64 token = 0;    // new for each transaction
    bool found = false;  // this session found the marks in its database (asked once a session)
};

namespace commitmarks {

// The marks table and the function that writes a mark (idempotent statements).
QStringList createStatements();
// Names the open transaction: "number:session:server start", with ":key:token" when its mark
// was written; empty when it wrote nothing. A database without the marks (one no upgrade of
// this build has reached yet) gets the name without them.
QString nameTransaction(Connection& c, CommitMark& mark);
// What became of the named transaction, asked on a connection opened after the one that
// committed it was lost. On the server that ran it, a session still holding it open is ended
// first and its end awaited. The mark then decides; without one, only the number: "in the
// future" or rolled back is not stored, and "committed" is believed only from the same run of
// the server. Throws DbError when the server cannot be asked.
CommitOutcome outcome(Connection& c, const QString& transactionName);

}  // namespace commitmarks
}  // namespace data
