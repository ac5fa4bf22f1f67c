// The business calendar: one row per date that is not a working day.

#include "platform/data/Schema.h"

namespace {

using namespace data;

Table calendar() {
    Table t;
    t.name = QStringLiteral("Calendar");
    // A whole day: stored as a date, so that one date has at most one row.
    t.columns = {date(QStringLiteral("dDate"))};
    t.columns[0].nullable = false;
    t.primaryKey = {QStringLiteral("dDate")};
    return t;
}

const TableDeclaration calendarTable(calendar());

}  // namespace
