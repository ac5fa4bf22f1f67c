#pragma once
// The customers that the system treats in a way of their own. Each rule names its
// customers once, here, and every place that applies the rule reads its list. A customer id
// matches a list trimmed and without regard to letter case, as customer keys compare.

#include <QString>
#include <QStringList>

namespace common {

// True when the customer id (blank-padded or not) is one of the rule's customers.
inline bool isNamedCustomer(const QStringList& rule, const QString& customerId) {
    return rule.contains(customerId.trimmed(), Qt::CaseInsensitive);
}

// The customer that is current when the program starts and the first start's demo
// customer of the administrator.
inline const QString kStartCustomer = QStringLiteral("KM1000");

// --- orders -------------------------------------------------------------------------------

// The order line editor shows the retail price to these customers' users...
inline const QStringList kRetailPriceLineCustomers = {QStringLiteral("PZ1000"), QStringLiteral("KRV1000")};
// ... and the unit price to these.
inline const QStringList kUnitPriceLineCustomers = {QStringLiteral("KM1000"), QStringLiteral("KRV1000")};
// The box editor lists the couriers of this customer, whoever the order's customer is.
inline const QString kCourierListCustomer = QStringLiteral("KM1000");
// A closed order of these customers keeps its order type open to change.
inline const QStringList kClosedOrderTypeOpenCustomers = {QStringLiteral("VRD4000")};
// Order types that only the web site places, for every customer ...
inline const QStringList kWebOnlyOrderTypes = {QStringLiteral("GB")};
// ... and the order type "ET" for these customers.
inline const QStringList kWebOnlyEtCustomers = {QStringLiteral("MRQ1000")};
// True when the editor may not place an order of the type (as typed) for the customer.
inline bool isWebOnlyOrderType(const QString& orderType, const QString& customerId) {
    return kWebOnlyOrderTypes.contains(orderType) || (orderType == QLatin1String("ET") && isNamedCustomer(kWebOnlyEtCustomers, customerId));
}
// The order desk's Print Both is off for these customers; their pick lists carry call-outs.
inline const QStringList kCallOutPickListCustomers = {QStringLiteral("VRD4000")};
// The order desk offers manual close to every user of these customers.
inline const QStringList kManualCloseCustomers = {QStringLiteral("BQ1000")};

// --- order mail ---------------------------------------------------------------------------

// A layout of its own with the customer's logo.
inline const QStringList kLogoMailCustomers = {QStringLiteral("KRV1000")};
// Prices and totals rows in the line table.
inline const QStringList kPriceTotalsMailCustomers = {QStringLiteral("ZNT1000")};
// Retail lines and a survey page of its own.
inline const QStringList kRetailMailCustomers = {QStringLiteral("BX1000")};
// The consumer shop's sender, subject and ending.
inline const QStringList kConsumerShopMailCustomers = {QStringLiteral("HX1000")};

// --- catalogue and stock ------------------------------------------------------------------

// The product editor keeps the retail price and the customer cost of these customers'
// products closed.
inline const QStringList kFixedCatalogueCostCustomers = {QStringLiteral("KRV1000")};
// A break point is announced only for products marked InMarcom of these customers.
inline const QStringList kMarcomBreakPointCustomers = {QStringLiteral("KM1000")};
// The stockroom refresh sets this customer's own places (blank division and department) to 0.
inline const QString kStockroomRefreshCustomer = QStringLiteral("KM1000");
// Added stock of these customers is announced twice (back-order notice, then the received
// notice): after an adjustment ...
inline const QStringList kAdjustmentNoticeCustomers = {QStringLiteral("PZ1000"), QStringLiteral("KRV1000"), QStringLiteral("BQ1000"),
                                                       QStringLiteral("ZNA001")};
// ... and after a receipt.
inline const QStringList kReceiptNoticeCustomers = kAdjustmentNoticeCustomers + QStringList{QStringLiteral("DSR1000")};
// The legacy adjustment editor announces this customer's added stock twice.
inline const QString kLegacyAdjustmentNoticeCustomer = QStringLiteral("PZ1000");
// A receipt makes these customers' products active again.
inline const QStringList kReactivatingCustomers = {QStringLiteral("MRQ1000")};

}  // namespace common
