#pragma once
// The order e-mail: one HTML mail with its plain-text twin about one order, in the layout
// of the order's customer, to the requester and, in the default layout, a copy to the
// customer user who placed the order.

#include "mail/OrderMailBlocks.h"
#include "platform/types/CustomerKey.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace data {
class Connection;
}

// Everything one order mail shows, read from the database before the mail is built.
struct OrderMailData {
    // The order header, its order type and its customer account.
    QVariant orderId, orderType, orderDate, orderStatus, reqFirst, reqLast, email, handling, comment;
    QVariant dueDate, reqDueDate, reqDeliveryDate, userId;
    QVariant shipName1, shipName2, address1, address2, city, stateProvince, postalCode, country;
    QVariant emailText, emailSubject, orderTypeDescription, autoId, customerName;
    QList<OrderMailLine> lines;        // in ship-date order
    QList<OrderShipment> shipments;    // in ship-date order
    QString displayColor;              // default layout: the customer's e-mail colour, else kDefaultDisplayColor
    std::optional<QVariant> surveyMid; // default layout: set when the survey procedure asks for an invitation
};

// What the caller asked for, beside the order.
struct OrderMailRequest {
    QString customerId, division, department;  // blank-padded as held
    CustomerKey key() const { return {customerId, division, department}; }
    QVariant orderId;
    QString orderStatus;
    QString sender;       // From; blank: the customer-service address. HX1000 replaces it.
    QString recipient;    // blank: the order's own address
    QString subject;      // blank: the computed subject
    QString headerText;   // accepted and not used: the greeting comes from the order
    QStringList attachments;  // files at positions 1..
};

// One composed mail, ready for the sender.
struct ComposedOrderMail {
    QString html;
    QString text;
    QString subject;
    QString recipient;
    QString sender;
    bool krv = false;  // send with the inline logo, no customer-user copy
};

// The due date shown: empty without a requested due date, else the earlier of the requested
// and the given due date (the requested one when none is given).
QString dueDateText(const QVariant& reqDueDate, const QVariant& dueDate);

// The subject of an order mail: an explicit subject unchanged; else the order type's subject,
// ": " and the order number; else the customer name's text, "Fendalux Order: " and the number.
QString orderMailSubject(const QString& explicitSubject, const QVariant& typeSubject, const QString& customerNameText,
                         const QVariant& orderId);

// Builds both bodies in the customer's layout. The order must have at least one line.
ComposedOrderMail composeOrderMail(const OrderMailRequest& request, const OrderMailData& order,
                                   const QString& customerNameText);

// The order's enciphered, URL-safe status token from the customer's AutoId and the order id.
QString MakeOrderStatusToken(const QString& clearText);
// Reads the token back to its clear text (the order-status page does the same).
QString readOrderStatusToken(const QString& token);

// The name of the order's customer followed by one blank, or empty.
QString GetOrderCustomerName(const QVariant& orderId, data::Connection& connection);

// Runs proc_SelectSendSurvey for an order; the mid value when it asks for an invitation.
std::optional<QVariant> SelectSendSurvey(data::Connection& connection, const OrderMailRequest& request,
                                         const QString& orderType);

// Reads the order with its lines, shipments, colour and survey decision; nothing when the
// order has no lines or its order type or customer row is missing.
std::optional<OrderMailData> loadOrderMail(data::Connection& connection, const OrderMailRequest& request);

// Composes and sends the order mail. An order without lines sends nothing. The sender of an
// HX1000 mail comes back in request.sender. Returns the address a mail server took the mail
// for; empty when the order has no address to send to. Throws, with the reason, when a mail
// with an address cannot go out (no mail server set, the servers would not take it).
QString SendOrderEmail(data::Connection& connection, OrderMailRequest& request);
