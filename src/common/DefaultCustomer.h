#pragma once
// The signed-in user's default customer, and opening documents and web addresses in the
// program the desktop associates with them.

#include <QString>
#include <QUrl>
#include <functional>

// Makes the signed-in user's default customer (proc_SelectDefaultCustomerByUserID, first
// row) the current customer; without one the current customer stays as it is.
void LoadDefaultCustomer();

// Opens a web address (http or https) or an existing document with the desktop's
// associated program. Programs, missing files and other kinds of address are refused.
// Failures are shown as messages titled "Browser Unavailable".
void OpenDocument(const QString& target);

namespace common::documents {

// What hands an address to the desktop; returns false when nothing could open it. Tests
// install one that records the address instead of launching anything; an empty function
// goes back to QDesktopServices.
using Opener = std::function<bool(const QUrl&)>;
void setOpener(Opener opener);

// The address OpenDocument hands on for a target, or an invalid QUrl when it refuses it;
// `refusal` then receives the error number of the message (2 missing file, 5 a program).
QUrl documentUrl(const QString& target, int* refusal = nullptr);

}  // namespace common::documents
