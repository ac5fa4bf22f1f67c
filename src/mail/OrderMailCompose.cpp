// Puts the blocks of the order e-mail together in the layout of the order's customer.

#include "common/NamedCustomers.h"
#include "mail/CustomerLayouts.h"
#include "mail/OrderMail.h"
#include "mail/OrderMailFormat.h"

#include "platform/types/Values.h"

#include <QDateTime>

using namespace mail;

namespace {

// The consumer-shop texts of the HX1000 mails.
const QString kHxShopAddress = QStringLiteral("customerservice@hxfitshop.com");
const QString kHxShopWebName = QStringLiteral("HXFitShop.com");
const QString kHxProduct = QStringLiteral("MOUTHGUARD");
const QString kHxSlogan = QStringLiteral("HX Fit Shop - protection that fits.");

const QString kDefaultFirstColor = QStringLiteral("#d8d8d8");
const QString kKrvFirstColor = QStringLiteral("#D5D9DF");

OrderInfo infoOf(const OrderMailData& o) {
    return {o.customerName, o.orderTypeDescription, o.orderStatus, o.orderId, o.orderDate,
            o.shipName1, o.shipName2, o.address1, o.address2, o.city, o.stateProvince, o.postalCode, o.country,
            dueDateText(o.reqDueDate, o.dueDate), o.reqDeliveryDate};
}

QString statusTokenOf(const OrderMailData& o) {
    return MakeOrderStatusToken(text(o.autoId) + QStringLiteral("-*-") + text(o.orderId));
}

void setKrvStyles(OrderMailState& s) {
    s.SectionTableStyle = QStringLiteral("width='600' border='2' bordercolor='#164781' cellspacing='0' cellpadding='15'");
    s.LegendTableStyle = QStringLiteral("width='600' cellspacing='0' cellpadding='0' bgcolor='white'");
    s.InnerTableStyle = QStringLiteral("width='300' cellspacing='0' cellpadding='1' bgcolor='white'");
    s.LineTableStyle = QStringLiteral("width='600' border='0' cellspacing='0' cellpadding='2'");
}

void setDefaultStyles(OrderMailState& s, const QString& color) {
    s.SectionTableStyle = QStringLiteral("width='75%' cellspacing='1' cellpadding='0' bgcolor='") + color + QStringLiteral("'");
    s.LegendTableStyle = QStringLiteral("width='25%' cellspacing='1' cellpadding='0' bgcolor='") + color + QStringLiteral("'");
    s.InnerTableStyle = QStringLiteral("width='100%' cellspacing='0' cellpadding='1' bgcolor='white'");
}

QString krvBody(OrderMailState& s, const OrderMailData& o) {
    QString body = BuildOrderInfoSectionKrv(s, infoOf(o));
    body += BuildTrackingSectionKrv(s, statusTokenOf(o), o.shipments) + QStringLiteral("<br>");
    body += BuildLineHeaderKrv(s);
    QString color = kKrvFirstColor;
    QString statusList;
    for (const OrderMailLine& line : o.lines) {
        body += BuildLineRowKrv(s, color, line);
        color = color == kKrvFirstColor ? QString() : kKrvFirstColor;
        statusList += text(line.status) + QLatin1Char(',');
    }
    body += CloseLineTableKrv(s);
    return body + BuildLegendSectionKrv(s, statusList);
}

QString totalRow(const QString& color, const QString& label, Money amount) {
    return QStringLiteral("<tr bgcolor='#") + color +
           QStringLiteral("'><td colspan='7' style='text-align:right; color: #fff;'><b style='text-align:right; color: #fff;'>") +
           label + QStringLiteral("</td><td style='text-align:right; color: #fff;'><b style='text-align:right; color: #fff;'>") +
           currency(amount) + QStringLiteral("</b></td><td></td></tr>");
}

QString zntTotals(const OrderMailState& s, const QString& color, Money handling) {
    return totalRow(color, QStringLiteral("Subtotal: "), s.OrderSubtotal) +
           totalRow(color, QStringLiteral("Shipping: "), s.ShippingChargeTotal) +
           totalRow(color, QStringLiteral("Handling: "), handling) +
           totalRow(color, QStringLiteral("Total:    "), s.OrderSubtotal + s.ShippingChargeTotal + handling) +
           QStringLiteral("<tr bgcolor='#") + color +
           QStringLiteral("'><td colspan='9' style='text-align:center; color: #fff;'><b style='text-align:center; color: #fff;'>"
                          "Final Receipt</b></td></tr>");
}

QString hxEnding() {
    return QStringLiteral("<u>IMPORTANT FITTING NOTICE</u><br>") +
           QStringLiteral("BEFORE FITTING, SOFTEN YOUR ") + kHxProduct +
           QStringLiteral(" IN WATER OF APPROXIMATELY 180 DEGREES FAHRENHEIT, THE TEMPERATURE OF WATER USED FOR COFFEE OR "
                          "HOT TEA. SUBMERGE IT FOR NO MORE THAN 40-50 SECONDS.<br><br>") +
           QStringLiteral("Questions about your ") + kHxProduct.toLower() + QStringLiteral("? Write to us at <a href='mailto:") +
           kHxShopAddress + QStringLiteral("'>") + kHxShopAddress + QStringLiteral("</a>.<br><br>") + kHxSlogan +
           QStringLiteral("<br>");
}

// The line table of the default layout: default or retail rows, ZNT1000 totals.
QString defaultLines(OrderMailState& s, const OrderMailData& o, const QString& customer) {
    const QString type = text(o.orderType);
    const bool retail = common::isNamedCustomer(common::kRetailMailCustomers, customer) &&
                        (type == QStringLiteral("ET") || type == QStringLiteral("ED") || type == QStringLiteral("EP"));
    const bool showPrices = common::isNamedCustomer(common::kPriceTotalsMailCustomers, customer);
    QString body = retail ? BuildLineHeaderRetail(s, o.displayColor) : BuildLineHeader(s, showPrices, o.displayColor);
    QString color = kDefaultFirstColor;
    QString statusList;
    for (const OrderMailLine& line : o.lines) {
        s.OrderSubtotal += moneyOf(line.retailPrice) * numberOf(line.quantity);
        body += retail ? BuildLineRowRetail(s, color, type, line) : BuildLineRow(s, color, showPrices, line);
        color = color.isEmpty() ? kDefaultFirstColor : QString();
        statusList += text(line.status) + QLatin1Char(',');
    }
    if (showPrices) body += zntTotals(s, o.displayColor, moneyOf(o.handling));
    body += CloseLineTable(s) + QStringLiteral("<br>");
    if (common::isNamedCustomer(common::kConsumerShopMailCustomers, customer)) return body + hxEnding();
    return body + BuildLegendSection(s, statusList) + QStringLiteral("<br>");
}

QString defaultBody(OrderMailState& s, const OrderMailData& o, const OrderMailRequest& r) {
    const QString customer = r.customerId.trimmed();
    QString body = BuildGreeting(s, text(o.reqFirst) + QLatin1Char(' ') + text(o.reqLast), o.emailText) + QStringLiteral("<br><br>");
    body += BuildSurveyLink(s, r.customerId, o.surveyMid, o.orderId);
    body += BuildOrderInfoSection(s, infoOf(o)) + QStringLiteral("<br>");
    if (!text(o.comment).isEmpty()) body += BuildCommentsSection(s, o.comment) + QStringLiteral("<br>");
    body += BuildTrackingSection(s, statusTokenOf(o), o.shipments) + QStringLiteral("<br>");
    return body + defaultLines(s, o, customer);
}

}  // namespace

QString dueDateText(const QVariant& reqDueDate, const QVariant& dueDate) {
    if (IsNullValue(reqDueDate) || IsEmptyValue(reqDueDate)) return QString();
    const bool noDue = IsNullValue(dueDate) || IsEmptyValue(dueDate);
    const QVariant chosen = noDue || reqDueDate.toDateTime() < dueDate.toDateTime() ? reqDueDate : dueDate;
    return text(chosen);
}

QString orderMailSubject(const QString& explicitSubject, const QVariant& typeSubject, const QString& customerNameText,
                         const QVariant& orderId) {
    if (!NullToText(explicitSubject).isEmpty()) return explicitSubject;
    if (!NullToText(typeSubject).isEmpty()) return text(typeSubject) + QStringLiteral(": ") + text(orderId);
    return customerNameText + QStringLiteral("Fendalux Order: ") + text(orderId);
}

ComposedOrderMail composeOrderMail(const OrderMailRequest& request, const OrderMailData& order,
                                   const QString& customerNameText) {
    ComposedOrderMail mail;
    const QString customer = request.customerId.trimmed();
    mail.krv = common::isNamedCustomer(common::kLogoMailCustomers, customer);
    mail.subject = orderMailSubject(request.subject, order.emailSubject, customerNameText, request.orderId);
    mail.recipient = request.recipient.trimmed().isEmpty() ? NullToText(order.email) : request.recipient;
    mail.sender = request.sender;
    OrderMailState state;
    if (mail.krv) {
        setKrvStyles(state);
        mail.html = krvBody(state, order);
    } else {
        setDefaultStyles(state, order.displayColor);
        mail.html = defaultBody(state, order, request);
    }
    mail.text = state.PlainTextBody;
    if (common::isNamedCustomer(common::kConsumerShopMailCustomers, customer)) {
        mail.sender = kHxShopAddress;
        mail.subject = QStringLiteral("Your Order with ") + kHxShopWebName;
    }
    return mail;
}
