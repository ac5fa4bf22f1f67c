// The comments, tracking and legend blocks of the order e-mail, and the texts they show.

#include "common/NamedCustomers.h"
#include "mail/CustomerLayouts.h"
#include "mail/MailSettings.h"
#include "mail/OrderMailBlocks.h"
#include "mail/OrderMailFormat.h"

#include <QSet>
#include <QStringList>

using namespace mail;

namespace {

const QString kIndent = QStringLiteral("&nbsp;").repeated(10) + QStringLiteral("- ");

QString titledTable(const OrderMailState& s, const QString& outerStyle, const QString& firstCell, const QString& title) {
    return QStringLiteral("<table ") + outerStyle + QStringLiteral("><tr>") + firstCell + QStringLiteral("<table ") +
           s.InnerTableStyle + QStringLiteral("><font color='white'><b>") + title + QStringLiteral("</b></font></td></tr>");
}

QString carrierText(const OrderShipment& s) {
    return trimmed(s.servicePlainText).isEmpty() ? text(s.courier) : text(s.servicePlainText);
}

QString trackingLink(const OrderShipment& s) {
    return text(s.trackUrl) + urlPart(trimmed(s.trackingNo));
}

void appendPlainShipment(OrderMailState& state, const OrderShipment& s) {
    state.PlainTextBody += carrierText(s) + QStringLiteral(" - Ship Date: ") + text(s.shipDate) + QStringLiteral(" - ") +
                           GetCarrierDescription(s.courier) + QStringLiteral(" - ") + text(s.trackingNo) +
                           QStringLiteral(" - ") + text(s.weight) + QStringLiteral(" lbs") + kCrLf;
}

// The shipment lines of both layouts: the KRV1000 form has bold labels and puts its line
// break after the unlinked form only.
QString shipmentLines(OrderMailState& state, const QList<OrderShipment>& shipments, bool krv) {
    QString out;
    for (const OrderShipment& s : shipments) {
        if (trimmed(s.trackingNo).isEmpty()) continue;
        out += QStringLiteral("<tr><td>") + kIndent;
        if (!trimmed(s.trackUrl).isEmpty()) {
            out += html(carrierText(s)) + QStringLiteral(" - <a href='") + html(trackingLink(s)) + QStringLiteral("'>") +
                   html(text(s.trackingNo)) + QStringLiteral("</a> - ") + html(text(s.shipDate)) + QStringLiteral(" - ") +
                   html(text(s.weight)) + QStringLiteral(" lbs</td></tr>");
            if (!krv) out += kCrLf;
        } else {
            out += (krv ? QStringLiteral("<strong>Ship Date:</strong> ") : QStringLiteral("Ship Date: ")) + html(text(s.shipDate)) +
                   QStringLiteral(" - ") + html(carrierText(s)) + QStringLiteral(" - ") + html(text(s.trackingNo)) + kCrLf;
        }
        if (!krv) state.ShippingChargeTotal += moneyOf(s.shipCharge);
        appendPlainShipment(state, s);
    }
    return out;
}

// The tracking rows of both layouts after their opening: the order-status link, and the
// shipments under their heading (labels in bold in the KRV1000 form).
QString trackingRows(OrderMailState& state, const QString& token, const QList<OrderShipment>& shipments, bool krv) {
    const QString address = orderStatusAddress(token);
    auto label = [krv](const QString& l) { return krv ? QStringLiteral("<strong>") + l + QStringLiteral("</strong>") : l; };
    QString out = QStringLiteral("<tr><td>") + label(QStringLiteral("Check Your Order Status:")) + QStringLiteral(" <a href='") +
                  html(address) + QStringLiteral("'>Click here</a></td></tr>");
    state.PlainTextBody += QString(20, QLatin1Char('-')) + kCrLf + QStringLiteral("Check Your Order Status: ") + address + kCrLf;
    if (!shipments.isEmpty()) {
        out += QStringLiteral("<tr><td>") + label(QStringLiteral("Post-ship Tracking:")) + QStringLiteral("</td></tr>");
        state.PlainTextBody += QStringLiteral("Post-ship Tracking:") + kCrLf;
    }
    out += shipmentLines(state, shipments, krv);
    state.PlainTextBody += kCrLf;
    return out;
}

// The distinct codes of a status list ("STK,BACK,STK,") in order of first appearance.
QStringList distinctCodes(const QString& statusList) {
    QStringList out;
    QSet<QString> seen;
    if (statusList.isEmpty()) return out;
    for (const QString& piece : statusList.split(QLatin1Char(','))) {
        if (seen.contains(piece) || (piece.isEmpty() && !seen.isEmpty())) continue;
        seen.insert(piece);
        out << piece;
    }
    return out;
}

QString legendEntries(OrderMailState& state, const QString& statusList) {
    QString out;
    for (const QString& code : distinctCodes(statusList)) {
        const QString description = GetStatusDescription(code.trimmed());
        out += QStringLiteral("<tr><td>") + html(code) + QStringLiteral(" = ") + html(description) + QStringLiteral("</td></tr>");
        state.PlainTextBody += code + QStringLiteral(" = ") + description + kCrLf;
    }
    return out + QStringLiteral("</table></td></tr></table>");
}

}  // namespace

QString BuildCommentsSection(OrderMailState& state, const QVariant& comment) {
    const QString c = text(comment);
    QString shown = html(c);
    shown.replace(QLatin1Char('\r'), QStringLiteral("<br>"));
    state.PlainTextBody += QStringLiteral("Order Comments") + kCrLf + QString(14, QLatin1Char('-')) + kCrLf + c + kCrLf + kCrLf;
    return titledTable(state, state.SectionTableStyle, QStringLiteral("<td>"), QStringLiteral("Order Comments")) +
           QStringLiteral("<tr><td>") + shown + QStringLiteral("</td></tr></table></td></tr></table>");
}

QString BuildTrackingSection(OrderMailState& state, const QString& token, const QList<OrderShipment>& shipments) {
    state.ShippingChargeTotal = Money();
    state.PlainTextBody += QStringLiteral("Tracking Information") + kCrLf;
    return titledTable(state, state.SectionTableStyle, QStringLiteral("<td>"), QStringLiteral("Tracking Information")) +
           trackingRows(state, token, shipments, false) + QStringLiteral("</table></td></tr></table>");
}

QString BuildTrackingSectionKrv(OrderMailState& state, const QString& token, const QList<OrderShipment>& shipments) {
    return QStringLiteral("<tr><td colspan='2'>") + QStringLiteral("<table ") + state.InnerTableStyle + QStringLiteral(">") +
           trackingRows(state, token, shipments, true) + QStringLiteral("</table></td></tr>");
}

QString BuildLegendSection(OrderMailState& state, const QString& statusList) {
    const QString start = titledTable(state, state.LegendTableStyle, QStringLiteral("<td width='100%'>"), QStringLiteral("Legend"));
    state.PlainTextBody += QStringLiteral("Legend") + kCrLf + QStringLiteral("------") + kCrLf;
    return start + legendEntries(state, statusList);
}

QString BuildLegendSectionKrv(OrderMailState& state, const QString& statusList) {
    state.PlainTextBody += QStringLiteral("------") + kCrLf;
    return QStringLiteral("<tr><td colspan='2'><table ") + state.LegendTableStyle + QStringLiteral("><tr><td width='100%'>") +
           legendEntries(state, statusList);
}

QString GetStatusDescription(const QString& statusCode) {
    static const QHash<QString, QString> descriptions{
        {"ENTR", "Entered Internally"}, {"REC", "Received"},      {"PRP1", "Prop - Use Helvora"},
        {"PRP2", "Prop - forward for approval"},                  {"STK", "Stock"},
        {"DMND", "Demand"},             {"PRFL", "Pre-Flight"},    {"PRNT", "Print"},
        {"FNSH", "Finish"},             {"DIST", "Distribution"}, {"SHIP", "Shipped"},
        {"CANC", "Cancel"},             {"REJ", "Reject"},        {"BACK", "Backorder"},
        {"MICR", "MICROFICHE"},         {"COMP", "Complete"},     {"RSTK", "Restock"},
        {"PRLM", "Awaiting Approval"},  {"REQ", "Requesting File"}, {"UNAV", "File Unavailable"},
        {"PACK", "Packed"},             {"TRNS", "Transmitted"},
    };
    return descriptions.value(statusCode);
}

QString GetCarrierDescription(const QVariant& courierCode) {
    const QString code = text(courierCode);
    if (code.contains(QStringLiteral("FE ")) || code.contains(QStringLiteral("FEDEX")) || code.contains(QStringLiteral("FDEX")))
        return QStringLiteral("Fedex - www.fedex.com");
    if (code.contains(QStringLiteral("UPS"))) return QStringLiteral("UPS - www.ups.com");
    if (code.contains(QStringLiteral("DHL"))) return QStringLiteral("DHL - www.dhl.com");
    return QString();
}

QString orderStatusAddress(const QString& token) {
    return QStringLiteral("http://") + mail::orderStatusHost() + QStringLiteral("/orderstatus/status.asp?") + urlPart(token);
}

QString BuildSurveyLink(OrderMailState& state, const QString& customerId, const std::optional<QVariant>& mid,
                        const QVariant& orderId) {
    if (!mid) return QString();
    const QString page = common::isNamedCustomer(common::kRetailMailCustomers, customerId) ? QStringLiteral("/survey/bruxsurvey.asp")
                                                                                           : QStringLiteral("/survey/survey.asp");
    const QString address = QStringLiteral("http://") + mail::surveyHost() + page + QStringLiteral("?mid=") +
                            urlPart(text(*mid)) + QStringLiteral("&sid=") + urlPart(text(orderId));
    state.PlainTextBody += QStringLiteral("Please go to the following URL to fill out our brief customer survey.") + kCrLf +
                           address + kCrLf + kCrLf;
    return QStringLiteral("<a href='") + html(address) + QStringLiteral("'>Please click to fill out our brief customer survey.</a><br><br>");
}
