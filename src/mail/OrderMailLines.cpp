// The line table of the order e-mail: header, rows and closing of the default, retail and
// KRV1000 layouts, in HTML and as a fixed-width plain-text table.

#include "mail/OrderMailBlocks.h"
#include "mail/OrderMailFormat.h"

#include <QStringList>

using namespace mail;

namespace {

const QString kTitleOpen = QStringLiteral("<b><u><font color='white'>");
const QString kTitleClose = QStringLiteral("</font></u></b></td>");

void appendPlainHeader(OrderMailState& s, const QString& header) {
    s.PlainTextBody += header + kCrLf + QString(header.size(), QLatin1Char('-')) + kCrLf;
}

const QString& plainHeader() {
    static const QString h = pad(QStringLiteral("Status"), 10) + pad(QStringLiteral("Product ID"), 20) +
                             pad(QStringLiteral("Qty"), 5) + pad(QStringLiteral("Comments"), 19) + QStringLiteral("Ship Date");
    return h;
}

// The header of the default and retail tables; titles marked with a leading ">" are right-aligned.
QString titledHeader(OrderMailState& s, const QString& color, const QStringList& titles) {
    QString out = QStringLiteral("<table ") + s.SectionTableStyle + QStringLiteral("><tr><td>") + QStringLiteral("<table ") +
                  s.InnerTableStyle + QStringLiteral(">");
    out += QStringLiteral("<tr bgcolor='") + color + QStringLiteral("'><td>") + kTitleOpen + QStringLiteral("Status") + kTitleClose;
    for (const QString& t : titles) {
        const bool right = t.startsWith(QLatin1Char('>'));
        out += (right ? QStringLiteral("<td align='right'>") : QStringLiteral("<td>")) + kTitleOpen + (right ? t.mid(1) : t) +
               kTitleClose;
    }
    appendPlainHeader(s, plainHeader());
    return out + QStringLiteral("</tr>");
}

QString cell(const QString& value) { return QStringLiteral("<td>") + value + QStringLiteral("</td>"); }
QString rightCell(const QString& value) { return QStringLiteral("<td align='right'>") + value + QStringLiteral("&nbsp;</td>"); }

// The cells every layout starts with: status to quantity, the revision with a hard blank.
QString leadingCells(const OrderMailLine& l) {
    return cell(html(text(l.status))) + cell(html(text(l.productId))) + cell(html(text(l.description))) +
           QStringLiteral("<td>") + html(text(l.revision)) + QStringLiteral("&nbsp;</td>") + cell(html(text(l.quantity)));
}

QString rowStart(const QString& color) { return QStringLiteral("<tr bgcolor='") + color + QStringLiteral("'>"); }

void appendPlainRow(OrderMailState& s, const OrderMailLine& l, bool withCommentAndDate) {
    QString line = pad(text(l.status), 10) + pad(text(l.productId), 20) + pad(text(l.quantity), 5);
    if (withCommentAndDate) line += pad(text(l.comment), 19) + text(l.shipDate);
    s.PlainTextBody += line + kCrLf;
}

}  // namespace

QString BuildLineHeader(OrderMailState& state, bool showPrices, const QString& headerColor) {
    QStringList titles{QStringLiteral("Product ID"), QStringLiteral("Description"), QStringLiteral("Rev"),
                       QStringLiteral("Quantity"), QStringLiteral("Comments")};
    if (showPrices) titles << QStringLiteral(">Price") << QStringLiteral(">Subtotal");
    return titledHeader(state, headerColor, titles << QStringLiteral("Ship Date"));
}

QString BuildLineHeaderRetail(OrderMailState& state, const QString& headerColor) {
    return titledHeader(state, headerColor,
                        {QStringLiteral("Product ID"), QStringLiteral("Description"), QStringLiteral("Rev"),
                         QStringLiteral("Quantity"), QStringLiteral("Comments"), QStringLiteral(">Price"),
                         QStringLiteral(">Retail Price"), QStringLiteral("Ship Date")});
}

QString BuildLineHeaderKrv(OrderMailState& state) {
    appendPlainHeader(state, pad(QStringLiteral("Status"), 10) + pad(QStringLiteral("Product ID"), 20) + QStringLiteral("Qty"));
    return QStringLiteral("<tr><td colspan='2'><table ") + state.LineTableStyle + QStringLiteral(">") +
           QStringLiteral("<tr bgcolor='#164781'><b><font color='#F9F9F9'>") +
           QStringLiteral("<td>Status</td><td>Product ID</td><td>Description</td><td>Rev</td><td>Quantity</td>") +
           QStringLiteral("</font></b></tr>");
}

QString BuildLineRow(OrderMailState& state, const QString& rowColor, bool showPrices, const OrderMailLine& l) {
    QString out = rowStart(rowColor) + leadingCells(l) + cell(html(text(l.comment)));
    if (showPrices) {
        const Money price = moneyOf(l.retailPrice);
        out += rightCell(currency(price)) + rightCell(currency(price * numberOf(l.quantity)));
    }
    appendPlainRow(state, l, true);
    return out + cell(html(text(l.shipDate)));
}

QString BuildLineRowRetail(OrderMailState& state, const QString& rowColor, const QString& orderType, const OrderMailLine& l) {
    const Money price = moneyOf(l.retailPrice);
    const Money ours = price * std::int64_t(orderType == QStringLiteral("ET") ? 2 : 3);
    QString out = rowStart(rowColor) + leadingCells(l) + cell(html(text(l.comment)));
    out += rightCell(text(QVariant::fromValue(ours))) + rightCell(text(QVariant::fromValue(price * 4.5)));
    appendPlainRow(state, l, true);
    return out + cell(html(text(l.shipDate)));
}

QString BuildLineRowKrv(OrderMailState& state, const QString& rowColor, const OrderMailLine& l) {
    appendPlainRow(state, l, false);
    return rowStart(rowColor) + leadingCells(l);
}

QString CloseLineTable(OrderMailState& state) {
    state.PlainTextBody += kCrLf;
    return QStringLiteral("</table></td></tr></table>");
}

QString CloseLineTableKrv(OrderMailState& state) {
    state.PlainTextBody += kCrLf;
    return QStringLiteral("</tr></table></td></tr>");
}
