#pragma once
// The rules of vendor links ([ComponentVendors]): a vendor tied to an item of a customer, a
// product (Type "P", the item its ProductIdentifier) or a component (Type "C", its
// ComponentId). The links of one item are listed with the last order date and price of the
// cross-customer row ("ALLCUST", empty division and department) of the same vendor, item
// and type. A save writes the link and, for a change, the link's earlier state as an "EDIT"
// history row, all in one transaction; under one customer key an item has at most one
// primary vendor of each type, tested inside that transaction. A delete leaves a "DELETE"
// history row in the same way.

#include "platform/data/Recordset.h"
#include "platform/types/CustomerKey.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace purchasing {

inline const QString kProductLink = QStringLiteral("P");
inline const QString kComponentLink = QStringLiteral("C");

// One item of a customer whose vendor links are kept.
struct VendorLinkItem {
    CustomerKey customer;
    QString itemId;
    QString type;  // kProductLink or kComponentLink
};

// The item's links, by vendor, with the read-only columns AllCustLOD and AllCustLP; the
// rows write back to [ComponentVendors].
data::Recordset OpenVendorLinks(const VendorLinkItem& item);

// True when the vendor is linked to the item (same customer key and type).
bool VendorLinkExists(const VendorLinkItem& item, const QString& vendId);

// What the link editor saves.
struct VendorLinkValues {
    QString vendId;
    bool primary = false;
    double price = 0;
    QVariant lastOrdDate;  // a date and time, or Null
    QString vendorItemId;
    QString description;
    QString uom;
    int packageQuantity = 0;
};

enum class VendorLinkSave { Saved, SecondPrimary };

// Adds a link of the item (adding) or changes the current row of `links` (its key stays);
// a change appends the row's earlier state as an "EDIT" history row by `userId`. When the
// link is primary and another vendor's link of the same item, customer key and type is
// primary too, nothing is written: SecondPrimary. A failed write throws data::DbError and
// leaves the database unchanged (the row's pending change is cancelled).
VendorLinkSave SaveVendorLink(data::Recordset& links, const VendorLinkItem& item, const VendorLinkValues& values,
                              bool adding, const QString& userId);

// Deletes the current row of `links` and appends its state as a "DELETE" history row, in
// one transaction. Throws data::DbError; nothing is changed then.
void DeleteVendorLink(data::Recordset& links, const QString& userId);

// The last order date a save stores from the date box (`box`, Null when empty): on add,
// today's date stores the current date and time, another date that date at 00:00:01, an
// empty box nothing; on change, a date other than the earlier one's date stores that date at
// 00:00:01, the same date or an empty box keeps the earlier value.
QVariant LinkLastOrderDate(bool adding, const QVariant& box, const QVariant& earlier, const QDateTime& now);

}  // namespace purchasing
