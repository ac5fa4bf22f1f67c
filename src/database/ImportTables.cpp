// The order files the distance-learning import reads: one row per file moved aside to be read,
// committed before the move with the customer its orders go to, and moved on by each order's
// transaction (stored or refused), so that a run cut off (a crash, a power cut) or stopped by the
// clerk is taken up again by the next run, for that customer, from exactly the first order not
// stored or refused, and the processed and exception files are given what a cut kept from them.
// A row stays once its file is gone: a reading's identifier is never used again. Rows of older
// builds, made by the first order and never open, are taken up only while their reading file is
// there.

#include "database/OrderColumns.h"
#include "platform/data/Schema.h"

namespace {

using namespace data;

Table orderFileReadings() {
    Table t;
    t.name = QStringLiteral("Order File Readings");
    // The identifier that the reading file's name carries ("<file>.<ReadingId>.reading").
    t.columns = {text(QStringLiteral("ReadingId"), 32, false)};
    // The customer the file's orders belong to: the one current when its reading began.
    t.columns << database::customerKeyColumns();
    t.columns << text(QStringLiteral("FileName"), 255, false)
              // The reading file's size when it was moved aside: one found shorter is not the same.
              << int64(QStringLiteral("FileSize"), false)
              // The SHA-256 of its bytes and its lines then: a file of the same name, size and
              // digest in the import folder is this one, moved back (or never moved).
              << text(QStringLiteral("FileDigest"), 64)
              << int32(QStringLiteral("LineCount"))
              // 1 until every record of the file is where it belongs: an open row whose file is
              // gone names the lines never imported at every run.
              << int32(QStringLiteral("Open"))
              // 1 for the lines a stopped run of an earlier build put back into the import folder
              // under FileName: the next run takes that file up as this reading, for this row's
              // customer, while it is as that run left it (this build puts nothing back).
              << int32(QStringLiteral("PutBack"))
              // 1 once a run other than the one that moved the file aside has taken the reading
              // up (it was cut off): a file with its name, size and digest is never read as new.
              << int32(QStringLiteral("TakenUp"))
              // The sizes of the processed and the exception file when the reading began: what
              // the reading appended to them follows.
              << int64(QStringLiteral("ProcessedFrom"), false)
              << int64(QStringLiteral("ExceptionsFrom"), false)
              // The orders of the file (counted from 1) that are stored or refused, and the last
              // line of the last of them.
              << int32(QStringLiteral("LastOrder"), false)
              << int32(QStringLiteral("LastLine"), false)
              // The numbers of the orders among them that were refused, each followed by a comma.
              << longText(QStringLiteral("Refused"))
              // The orders (counted from 1) whose records a run that took the reading up found in
              // the processed and exception files, followed there by records of another file of
              // the same name: ProcessedFrom and ExceptionsFrom are then where the records of the
              // orders after them begin. Empty for 0.
              << int32(QStringLiteral("LoggedOrder"));
    t.primaryKey = {QStringLiteral("ReadingId")};
    return t;
}

const TableDeclaration orderFileReadingsTable(orderFileReadings());

}  // namespace
