#pragma once
// The recorded changes of a catalogue product's bill of materials. A save that replaces the
// product's stored lines takes them out through ProductBomChanges, which keeps what they
// held; once the new lines are in, record() writes one row of "Customer Product Detail
// History" per line added, changed or removed, with the user and the time. Everything runs
// on the caller's connection, inside the caller's transaction.

#include "platform/data/Connection.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace database {

// One stored bill-of-materials line as the history compares it.
struct StoredBomLine {
    QString componentId;
    QString type;
    QString revision;
    QVariant quantity;
    bool nuv = false;
    bool invoice = false;
    QString comments;
    int bomSeq = 0;
};

class ProductBomChanges {
public:
    // Reads the product's stored lines of every revision, then deletes them. `key` holds the
    // customer id, division and department.
    ProductBomChanges(data::Connection& db, const QVariantList& key, const QString& productId);
    // Compares the lines stored now with those taken out and writes a history row for each
    // line added, changed or removed; returns how many rows it wrote.
    int record(const QString& userId);

private:
    data::Connection& db_;
    QVariantList key_;
    QString productId_;
    QList<StoredBomLine> before_;
};
}  // namespace database
