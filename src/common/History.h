#pragma once
// The append-only history records: changes of an order's dates ([Order Modify History])
// and earlier states of vendor links ([ComponentVendorsHistory]). Each call inserts one
// row on the main connection, with every value bound, and reads nothing back.

#include "platform/types/CustomerKey.h"
#include "platform/types/Money.h"

#include <QDate>
#include <QString>
#include <QVariant>

// A change of an order's order date or modify date. The caller fills the customer key of
// the order, the signed-in user (CurrentUserId) and the reason and comment that the
// comment dialog left (ModifyReasonId, ModifyComment).
struct OrderModifyHistoryEntry {
    CustomerKey customer;
    int orderId = 0;
    int seqNo = 0;            // the line; 0 for a change of the order itself (SeqNo stays Null)
    QDate orderDate;          // invalid: Null
    QDate modifyDate;         // invalid: Null
    QString userId;
    int modifyReasonId = 0;
    QString modifyComment;
};

// Inserts the row, stamped with the workstation's current date and time. A value the
// table refuses (text longer than its column) throws data::DbError and writes nothing.
void AddOrderModifyHistory(const OrderModifyHistoryEntry& entry);

// The customer id of the cross-customer rows of [ComponentVendors] (with empty division and
// department): the last price and order date of a vendor and item across customers.
inline const QString kAllCustomerLinks = QStringLiteral("ALLCUST");

// The state of a vendor link when it is edited ("EDIT") or deleted ("DELETE").
struct ComponentVendorHistoryEntry {
    QString vendId;
    int isPrimary = 0;
    QString componentId;
    CustomerKey customer;      // the link's customer key
    Money price;
    QString type;              // "P" product, "C" component
    QString vendorItemId;
    QString description;
    QString transType;
    QString uom;
    int packageQuantity = 0;
    QVariant lastOrdDate;      // a date or date text; blank: Null
    QString poNo;
    QString seqNo;
    QString userId;            // the signed-in user
};

// Inserts the row, stamped with the workstation's current date and time. Unless the link
// is the cross-customer one (customer "ALLCUST"), the cross-customer row of the same
// vendor, item and type gives LastPriceAllCust (0 when it has no price) and
// LastOrdDateAllCust (Null when it has no date); without such a row both stay Null.
// A last order date that is not a date throws ConversionError; a value the table refuses
// throws data::DbError; nothing is written then.
void AddComponentVendorHistory(const ComponentVendorHistoryEntry& entry);
