#pragma once
// The customers with a layout or texts of their own in the order mail, each named here
// once. Compared with the trimmed customer id, exactly.

#include <QString>

namespace mail {

inline const QString kKrvCustomer = QStringLiteral("KRV1000");  // own layout with its logo
inline const QString kZntCustomer = QStringLiteral("ZNT1000");  // prices and totals rows
inline const QString kBxCustomer = QStringLiteral("BX1000");    // retail lines, own survey page
inline const QString kHxCustomer = QStringLiteral("HX1000");    // consumer-shop sender, subject and ending

// The colour of the default layout's tables for a customer without a colour of its own (the
// headings on it are white).
inline const QString kDefaultDisplayColor = QStringLiteral("#164781");

}  // namespace mail
