#pragma once
// Recipient texts as users type them: "a@x.com; Name <b@y.com>, \"Last, First\" <c@z.com>".

#include <QList>
#include <QString>

namespace smtp {

struct Address {
    QString name;     // display name, may be empty
    QString address;  // addr-spec, e.g. "b@y.com"
};

struct AddressParse {
    QList<Address> addresses;
    QString error;  // the first entry that is not a usable address; empty when all are
    bool ok() const { return error.isEmpty(); }
};

// Splits on ";" and "," outside quotes and angle brackets; empty entries are skipped.
AddressParse parseAddressList(const QString& text);

// True for a plain addr-spec with one "@", a local part and a domain, and no blanks,
// control characters, characters outside ASCII or address punctuation.
bool isValidAddress(const QString& address);

}  // namespace smtp
