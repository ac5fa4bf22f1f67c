#pragma once
// The cross-customer order search as a query: the criteria the window collects and the
// statement they make, SQL text with every value bound. Names, product, PO and tracking
// match anywhere in the value, the order number by the start of its digits; LIKE
// wildcards typed by the user match only themselves. At most kOrderSearchCap orders come
// back, the highest order number first. Text criteria are taken trimmed and as typed: an
// apostrophe is bound like any other character, so "O'Brien" finds O'Brien.

#include "platform/types/CustomerKey.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

namespace orders::desk {

inline constexpr int kOrderSearchCap = 1000;

struct OrderSearchCriteria {
    std::optional<CustomerKey> customer;
    QString orderId;  // the start of the order number
    std::optional<QDate> startDate;
    std::optional<QDate> endDate;  // the whole day counts
    QString ordTyp;
    QString ordStatus;
    QString stage;  // a line status; with pubId, the same line must match both
    QString pubId;
    QString reqFirst;
    QString reqLast;
    QString shName1;
    QString shName2;
    QString po;  // the header's Dept
    QString shipMeth;
    QString tracking;

    // True when no criterion is given (dates included).
    bool isEmpty() const;
};

struct SqlQuery {
    QString sql;
    QVariantList params;
};

// The statement of the search: the result's columns (the order header's columns that the
// grid shows, the key, and the customer's Name) for the criteria given.
SqlQuery buildOrderSearch(const OrderSearchCriteria& criteria);

// The header columns the search returns besides the key and Name, in the grid's order.
const QStringList& orderSearchColumns();

}  // namespace orders::desk
