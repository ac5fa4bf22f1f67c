// The orders of the benchmarks that read the header's amounts as a grid shows them (the desk,
// the order search), and the plain twins' dollars and cents.
#pragma once

#include "platform/data/Connection.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <QVariant>
#include <cmath>

namespace bench {

// The header's amounts, as the desk's and the search's grids show them.
inline const char* const kDeskAmountColumns[] = {
    "QuotedDistCharge", "CheckAmt",         "OrderSubtotal", "Handling",    "Shipping", "Tax",    "OrderTotal",
    "POAmount",         "CurPOAmount",      "CurOrderSubtotal", "CurHandling", "CurShipping", "CurTax", "CurOrderTotal"};

// `count` open orders of the customer `customerId`, each amount with cents (a half cent in the
// taxes and totals). Set-based.
inline void addAmountOrders(data::Connection& c, const QString& customerId, int count) {
    c.exec(QStringLiteral(
               "INSERT INTO \"Order Header\" (\"CustomerId\", \"Division\", \"Department\", \"OrdTyp\", \"OrdStatus\", "
               "\"OrdDte\", \"ReqFirst\", \"ReqLast\", \"ShName1\", \"ShCity\", \"Viewed\", \"Problem\", \"QuotedDistCharge\", "
               "\"CheckAmt\", \"OrderSubtotal\", \"Handling\", \"Shipping\", \"Tax\", \"OrderTotal\", \"POAmount\", \"CurPOAmount\", "
               "\"CurOrderSubtotal\", \"CurHandling\", \"CurShipping\", \"CurTax\", \"CurOrderTotal\", \"DiscPercent\") "
               "SELECT ?, '', '', 'RR', 'OPEN', ?, 'Pat', 'Lee', 'Ship to name', 'Dayton', 0, 0, 4.25, "
               "1000 + n.i % 997, 3 + n.i % 1000, 10, 2.5, 0.165 + n.i % 1000 * 0.055, 15.665 + n.i % 1000 * 1.055, 5, 5, "
               "3 + n.i % 1000, 10, 2.5, 0.165 + n.i % 1000 * 0.055, 15.665 + n.i % 1000 * 1.055, 0.1 "
               "FROM (WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < %1) SELECT i FROM s) n")
               .arg(count),
           {customerId, QDate(2024, 3, 1)});
}

// Dollars and cents as plain Qt writes them: "$1,234.57", "-$3.17".
inline QString plainDollars(const QLocale& locale, const QVariant& v) {
    if (v.isNull()) return QString();
    const double d = v.toDouble();
    const QString digits = locale.toString(std::fabs(d), 'f', 2);
    return d < 0 ? QStringLiteral("-$") + digits : QStringLiteral("$") + digits;
}

}  // namespace bench
