// The greeting and the order-information blocks of the order e-mail.

#include "mail/OrderMailBlocks.h"
#include "mail/OrderMailFormat.h"

using namespace mail;

namespace {

QString row(const QString& cell) { return QStringLiteral("<tr><td>") + cell + QStringLiteral("</td></tr>"); }

QString addressLine(const OrderInfo& i) { return trimmed(i.address1) + QLatin1Char(' ') + trimmed(i.address2); }

QString cityLine(const OrderInfo& i) {
    return trimmed(i.city) + QStringLiteral(", ") + trimmed(i.stateProvince) + QStringLiteral("  ") + trimmed(i.postalCode);
}

// The ship-to panel's rows, shared by both layouts.
QString shipToRows(const OrderInfo& i) {
    return row(html(trimmed(i.shipName1))) + row(html(trimmed(i.shipName2))) + row(html(addressLine(i))) +
           row(html(cityLine(i))) + row(html(trimmed(i.country))) + row(QStringLiteral("&nbsp;"));
}

// The order panel's rows; the KRV1000 form sets its labels in bold.
QString orderRows(const OrderInfo& i, bool bold) {
    auto label = [bold](const char* name) {
        const QString l = QString::fromLatin1(name) + QLatin1Char(':');
        return bold ? QStringLiteral("<strong>") + l + QStringLiteral("</strong> ") : l + QLatin1Char(' ');
    };
    return row(html(trimmed(i.customerName))) + row(html(trimmed(i.orderTypeDescription))) +
           row(label("Order Number") + html(text(i.orderId))) + row(label("Order Date") + html(text(i.orderDate))) +
           row(label("Due Date") + html(i.dueDateText)) + row(label("Order Status") + html(trimmed(i.orderStatus)));
}

// The plain-text order lines and ship-to lines; the title lines differ per layout.
void appendPlainInfo(OrderMailState& s, const OrderInfo& i, const QString& firstTitle, const QString& secondTitle) {
    QStringList lines{firstTitle,
                      QString(17, QLatin1Char('-')),
                      trimmed(i.customerName),
                      trimmed(i.orderTypeDescription),
                      QStringLiteral("Order Number: ") + text(i.orderId),
                      QStringLiteral("Order Date: ") + text(i.orderDate),
                      QStringLiteral("Order Status: ") + trimmed(i.orderStatus),
                      QString()};
    if (!secondTitle.isNull()) lines << secondTitle;
    lines << QString(16, QLatin1Char('-')) << trimmed(i.shipName1) << trimmed(i.shipName2) << addressLine(i)
          << cityLine(i) << trimmed(i.country) << QString();
    for (const QString& line : lines) s.PlainTextBody += line + kCrLf;
}

}  // namespace

QString BuildGreeting(OrderMailState& state, const QString& name, const QVariant& greetingText) {
    const QString own = text(greetingText);
    if (own.trimmed().isEmpty()) {
        const QString salutation = QStringLiteral("Dear ") +
                                   (name.trimmed().isEmpty() ? QStringLiteral("Customer,") : name + QLatin1Char(','));
        const QString thanks = QStringLiteral("Thank you for your order. A summary of your order is below.");
        state.PlainTextBody += salutation + kCrLf + kCrLf + thanks + kCrLf;
        return html(salutation) + QStringLiteral("<br><br>") + thanks + QStringLiteral("<br>");
    }
    state.PlainTextBody += own;
    return own;
}

QString BuildOrderInfoSection(OrderMailState& state, const OrderInfo& i) {
    QString out = QStringLiteral("<table ") + state.SectionTableStyle + QStringLiteral("><tr><td width='50%'>");
    out += QStringLiteral("<table ") + state.InnerTableStyle +
           QStringLiteral("><font color='white'><b>Order Information</b></font></td></tr>");
    out += orderRows(i, false);
    out += QStringLiteral("</table></td><td width='50%'>");
    out += QStringLiteral("<table ") + state.InnerTableStyle +
           QStringLiteral("><font color='white'><b>Shipping Details</b></font></td></tr>");
    out += shipToRows(i) + QStringLiteral("</table></td></tr></table>");
    appendPlainInfo(state, i, QStringLiteral("Order Information"), QStringLiteral("Shipping Details"));
    return out;
}

QString BuildOrderInfoSectionKrv(OrderMailState& state, const OrderInfo& i) {
    QString out = QStringLiteral("<table ") + state.SectionTableStyle + QStringLiteral("><tr><td colspan='2' align='center'>");
    out += QStringLiteral("<img src='cid:KRV_Logo' width='85' height='33'><br>");
    out += QStringLiteral("<font face='Arial, Helvetica, sans-serif' font size='4'>Literature Order Request - Summary</font>");
    out += QStringLiteral("</td></tr><tr><td width='50%'>");
    out += QStringLiteral("<table ") + state.InnerTableStyle + QStringLiteral(">");
    out += orderRows(i, true);
    out += QStringLiteral("</table></td><td width='50%'>");
    out += QStringLiteral("<table ") + state.InnerTableStyle + QStringLiteral(">");
    out += shipToRows(i) + QStringLiteral("</table></td></tr>");
    appendPlainInfo(state, i, QStringLiteral("Literature Order Request - Summary"), QString());
    return out;
}
