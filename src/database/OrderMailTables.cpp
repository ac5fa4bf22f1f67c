// Tables the order mail reads and no window of this system writes: the carrier services
// with their tracking addresses, and the customers' own users.

#include "platform/data/Schema.h"

namespace {

using namespace data;

// One row per carrier service code (`Order Shipping Detail`.ShipVia).
Table shipViaXref() {
    Table t;
    t.name = QStringLiteral("SHIPVIA_XREF");
    t.columns = {
        text(QStringLiteral("Courier"), 10, false),
        text(QStringLiteral("ServicePlainText"), 50),
        text(QStringLiteral("trackURL"), 255),
    };
    t.primaryKey = {QStringLiteral("Courier")};
    return t;
}

// The users of the customers' own ordering sites; Username is an e-mail address for users
// that sign in with one.
Table userInformation() {
    Table t;
    t.name = QStringLiteral("User Information");
    t.columns = {
        int32(QStringLiteral("UserId"), false),
        text(QStringLiteral("Username"), 100),
    };
    t.primaryKey = {QStringLiteral("UserId")};
    return t;
}

const TableDeclaration shipViaXrefTable(shipViaXref());
const TableDeclaration userInformationTable(userInformation());

}  // namespace
