#pragma once
// The blocks of the order e-mail. Each builder returns its HTML piece and appends the same
// block's plain-text form to the mail's PlainTextBody. Values from the database arrive as
// QVariants (Null shows as empty text) and are HTML-escaped in the HTML piece; the order
// type's own greeting text is the administrators' markup and goes in as written.

#include "platform/types/Money.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

// The state one order mail shares between its builders; set afresh for every mail.
struct OrderMailState {
    QString SectionTableStyle;  // outer table of a titled block
    QString LegendTableStyle;   // outer table of the legend
    QString InnerTableStyle;    // inner white table of a block
    QString LineTableStyle;     // the KRV1000 line table
    QString PlainTextBody;      // the plain-text twin, CR LF line ends
    Money OrderSubtotal;        // quantity times retail price over the lines
    Money ShippingChargeTotal;  // shipping charges of the tracked shipments
};

// The order values of the information block, in the order the builders take them.
struct OrderInfo {
    QVariant customerName, orderTypeDescription, orderStatus, orderId, orderDate;
    QVariant shipName1, shipName2, address1, address2, city, stateProvince, postalCode, country;
    QString dueDateText;
    QVariant reqDeliveryDate;  // accepted, not shown
};

// One order line as the line table shows it.
struct OrderMailLine {
    QVariant status, productId, description, revision, quantity, retailPrice, shipDate, comment;
};

// One shipment box of the order with its carrier service (SHIPVIA_XREF).
struct OrderShipment {
    QVariant trackingNo, shipDate, weight, shipCharge, courier, servicePlainText, trackUrl;
};

// Heading blocks.
QString BuildGreeting(OrderMailState& state, const QString& name, const QVariant& greetingText);
QString BuildOrderInfoSection(OrderMailState& state, const OrderInfo& info);
QString BuildOrderInfoSectionKrv(OrderMailState& state, const OrderInfo& info);

// Line table: header, one row per line, closing; one set per layout.
QString BuildLineHeader(OrderMailState& state, bool showPrices, const QString& headerColor);
QString BuildLineHeaderRetail(OrderMailState& state, const QString& headerColor);
QString BuildLineHeaderKrv(OrderMailState& state);
QString BuildLineRow(OrderMailState& state, const QString& rowColor, bool showPrices, const OrderMailLine& line);
QString BuildLineRowRetail(OrderMailState& state, const QString& rowColor, const QString& orderType,
                           const OrderMailLine& line);
QString BuildLineRowKrv(OrderMailState& state, const QString& rowColor, const OrderMailLine& line);
QString CloseLineTable(OrderMailState& state);
QString CloseLineTableKrv(OrderMailState& state);

// Comments, tracking and legend. The tracking blocks take the order-status token and the
// order's shipments in ship-date order.
QString BuildCommentsSection(OrderMailState& state, const QVariant& comment);
QString BuildTrackingSection(OrderMailState& state, const QString& token, const QList<OrderShipment>& shipments);
QString BuildTrackingSectionKrv(OrderMailState& state, const QString& token, const QList<OrderShipment>& shipments);
QString BuildLegendSection(OrderMailState& state, const QString& statusList);
QString BuildLegendSectionKrv(OrderMailState& state, const QString& statusList);

// Texts of the blocks.
QString GetStatusDescription(const QString& statusCode);
QString GetCarrierDescription(const QVariant& courierCode);
// The address of the order-status page for a token.
QString orderStatusAddress(const QString& token);
// The survey invitation when the survey procedure answered a mid value, else empty; the
// BX1000 customer has a page of its own.
QString BuildSurveyLink(OrderMailState& state, const QString& customerId, const std::optional<QVariant>& mid,
                        const QVariant& orderId);
