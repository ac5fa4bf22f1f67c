// The blocks of the order e-mail, byte for byte in both bodies.

#include "mail/OrderMail.h"
#include "mail/OrderMailBlocks.h"
#include "mail/OrderMailFormat.h"
#include "platform/cipher/TextCipher.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QVariant null() { return QVariant(QMetaType::fromType<QString>()); }

OrderMailState defaultState() {
    OrderMailState s;
    s.SectionTableStyle = "S";
    s.LegendTableStyle = "L";
    s.InnerTableStyle = "I";
    s.LineTableStyle = "T";
    return s;
}

OrderInfo sampleInfo() {
    return {"Acme Corp ", "Literature", "OPEN", 12345, QDate(2004, 6, 14), "Jane Doe ", QString(""), "1 Main St", "",
            "Springfield", "IL", "62701", "USA", "06/18/2004", QDate(2004, 6, 20)};
}

}  // namespace

TEST(OrderMailGreeting, SalutationOrTheOrderTypesOwnText) {
    struct Case {
        QString name;
        QVariant text;
        QString html;
        QString plain;
    };
    const QString thanks = "Thank you for your order. A summary of your order is below.";
    const QList<Case> cases{
        {"Jane Doe", "", "Dear Jane Doe,<br><br>" + thanks + "<br>", "Dear Jane Doe," + kCrLf + kCrLf + thanks + kCrLf},
        {"  ", null(), "Dear Customer,<br><br>" + thanks + "<br>", "Dear Customer," + kCrLf + kCrLf + thanks + kCrLf},
        {"Jane ", "   ", "Dear Jane ,<br><br>" + thanks + "<br>", "Dear Jane ," + kCrLf + kCrLf + thanks + kCrLf},
        {"Jane Doe", "Hello<br>there", "Hello<br>there", "Hello<br>there"},
        {"<b>O'Neil</b>", "", "Dear &lt;b&gt;O&#39;Neil&lt;/b&gt;,<br><br>" + thanks + "<br>",
         "Dear <b>O'Neil</b>," + kCrLf + kCrLf + thanks + kCrLf},
    };
    for (const Case& c : cases) {
        OrderMailState s;
        EXPECT_EQ(BuildGreeting(s, c.name, c.text), c.html) << c.name.toStdString();
        EXPECT_EQ(s.PlainTextBody, c.plain) << c.name.toStdString();
    }
}

TEST(OrderMailInfo, DefaultFormShowsBothPanelsAndKeepsEmptyFields) {
    OrderMailState s = defaultState();
    const QString html = BuildOrderInfoSection(s, sampleInfo());
    EXPECT_EQ(html,
              "<table S><tr><td width='50%'><table I><font color='white'><b>Order Information</b></font></td></tr>"
              "<tr><td>Acme Corp</td></tr><tr><td>Literature</td></tr><tr><td>Order Number: 12345</td></tr>"
              "<tr><td>Order Date: 06/14/2004</td></tr><tr><td>Due Date: 06/18/2004</td></tr>"
              "<tr><td>Order Status: OPEN</td></tr></table></td><td width='50%'>"
              "<table I><font color='white'><b>Shipping Details</b></font></td></tr>"
              "<tr><td>Jane Doe</td></tr><tr><td></td></tr><tr><td>1 Main St </td></tr>"
              "<tr><td>Springfield, IL  62701</td></tr><tr><td>USA</td></tr><tr><td>&nbsp;</td></tr>"
              "</table></td></tr></table>");
    const QStringList plain{"Order Information", "-----------------", "Acme Corp", "Literature", "Order Number: 12345",
                            "Order Date: 06/14/2004", "Order Status: OPEN", "", "Shipping Details", "----------------",
                            "Jane Doe", "", "1 Main St ", "Springfield, IL  62701", "USA", "", ""};
    EXPECT_EQ(s.PlainTextBody, plain.join(kCrLf));

    OrderInfo empty;
    OrderMailState e = defaultState();
    const QString emptyHtml = BuildOrderInfoSection(e, empty);
    EXPECT_TRUE(emptyHtml.contains("<tr><td>Due Date: </td></tr>"));
    EXPECT_TRUE(emptyHtml.contains("<tr><td>,   </td></tr>"));
}

TEST(OrderMailInfo, KrvFormCarriesTheLogoAndLeavesTheFrameOpen) {
    OrderMailState s = defaultState();
    const QString html = BuildOrderInfoSectionKrv(s, sampleInfo());
    EXPECT_TRUE(html.startsWith("<table S><tr><td colspan='2' align='center'><img src='cid:KRV_Logo' width='85' height='33'><br>"
                                "<font face='Arial, Helvetica, sans-serif' font size='4'>Literature Order Request - Summary</font>"
                                "</td></tr><tr><td width='50%'><table I><tr><td>Acme Corp</td></tr>"));
    EXPECT_TRUE(html.contains("<tr><td><strong>Order Number:</strong> 12345</td></tr>"));
    EXPECT_TRUE(html.contains("<tr><td><strong>Due Date:</strong> 06/18/2004</td></tr>"));
    EXPECT_TRUE(html.endsWith("<tr><td>USA</td></tr><tr><td>&nbsp;</td></tr></table></td></tr>"));
    const QStringList plain{"Literature Order Request - Summary", "-----------------", "Acme Corp", "Literature",
                            "Order Number: 12345", "Order Date: 06/14/2004", "Order Status: OPEN", "", "----------------",
                            "Jane Doe", "", "1 Main St ", "Springfield, IL  62701", "USA", "", ""};
    EXPECT_EQ(s.PlainTextBody, plain.join(kCrLf));
}

TEST(OrderMailLineTable, HeadersOfEachLayout) {
    const QString open = "<b><u><font color='white'>";
    const QString close = "</font></u></b></td>";
    auto titles = [&](const QStringList& list) {
        QString out;
        for (const QString& t : list)
            out += (t.startsWith('>') ? "<td align='right'>" : "<td>") + open + (t.startsWith('>') ? t.mid(1) : t) + close;
        return out;
    };
    const QString start = "<table S><tr><td><table I><tr bgcolor='#123'><td>" + open + "Status" + close;
    const QString plain = "Status    Product ID          Qty  Comments           Ship Date" + kCrLf + QString(63, '-') + kCrLf;
    OrderMailState a = defaultState(), b = defaultState(), c = defaultState(), k = defaultState();
    EXPECT_EQ(BuildLineHeader(a, false, "#123"),
              start + titles({"Product ID", "Description", "Rev", "Quantity", "Comments", "Ship Date"}) + "</tr>");
    EXPECT_EQ(BuildLineHeader(b, true, "#123"),
              start + titles({"Product ID", "Description", "Rev", "Quantity", "Comments", ">Price", ">Subtotal", "Ship Date"}) +
                  "</tr>");
    EXPECT_EQ(BuildLineHeaderRetail(c, "#123"),
              start + titles({"Product ID", "Description", "Rev", "Quantity", "Comments", ">Price", ">Retail Price", "Ship Date"}) +
                  "</tr>");
    for (const auto* s : {&a, &b, &c}) EXPECT_EQ(s->PlainTextBody, plain);
    EXPECT_EQ(BuildLineHeaderKrv(k),
              "<tr><td colspan='2'><table T><tr bgcolor='#164781'><b><font color='#F9F9F9'><td>Status</td><td>Product ID</td>"
              "<td>Description</td><td>Rev</td><td>Quantity</td></font></b></tr>");
    EXPECT_EQ(k.PlainTextBody, "Status    Product ID          Qty" + kCrLf + QString(33, '-') + kCrLf);
}

TEST(OrderMailLineTable, RowsOfEachLayout) {
    const OrderMailLine line{"STK ", "P-100", "Guide <2nd ed.>", "", 3, QVariant::fromValue(Money::fromDouble(1234.5)),
                             QDate(2004, 6, 14), "Rush"};
    OrderMailState s;
    EXPECT_EQ(BuildLineRow(s, "#d8d8d8", false, line),
              "<tr bgcolor='#d8d8d8'><td>STK </td><td>P-100</td><td>Guide &lt;2nd ed.&gt;</td><td>&nbsp;</td><td>3</td>"
              "<td>Rush</td><td>06/14/2004</td>");
    EXPECT_EQ(BuildLineRow(s, "", true, line),
              "<tr bgcolor=''><td>STK </td><td>P-100</td><td>Guide &lt;2nd ed.&gt;</td><td>&nbsp;</td><td>3</td><td>Rush</td>"
              "<td align='right'>$1,234.50&nbsp;</td><td align='right'>$3,703.50&nbsp;</td><td>06/14/2004</td>");
    const QString plainRow = "STK       P-100               3    Rush               06/14/2004" + kCrLf;
    EXPECT_EQ(s.PlainTextBody, plainRow + plainRow);

    const OrderMailLine ten{"BACK", "P-2", null(), "A", 1, QVariant::fromValue(Money::fromWhole(10)), null(), null()};
    OrderMailState r;
    EXPECT_TRUE(BuildLineRowRetail(r, "x", "ET", ten).contains("<td>BACK</td><td>P-2</td><td></td><td>A&nbsp;</td><td>1</td><td></td>"
                                                               "<td align='right'>20&nbsp;</td><td align='right'>45&nbsp;</td><td></td>"));
    EXPECT_TRUE(BuildLineRowRetail(r, "x", "ED", ten).contains("<td align='right'>30&nbsp;</td>"));
    EXPECT_EQ(r.PlainTextBody, QString("BACK      P-2                 1    " + QString(19, ' ') + kCrLf).repeated(2));

    const OrderMailLine wide{"STATUSLONG", "12345678901234567890", "d", "r", 12345, 0, QDate(2004, 1, 2),
                             "a comment longer than nineteen"};
    OrderMailState w;
    BuildLineRow(w, "", false, wide);
    EXPECT_EQ(w.PlainTextBody, "STATUSLONG1234567890123456789012345a comment longer than nineteen01/02/2004" + kCrLf);
    OrderMailState k;
    EXPECT_EQ(BuildLineRowKrv(k, "#D5D9DF", line),
              "<tr bgcolor='#D5D9DF'><td>STK </td><td>P-100</td><td>Guide &lt;2nd ed.&gt;</td><td>&nbsp;</td><td>3</td>");
    EXPECT_EQ(k.PlainTextBody, "STK       P-100               3    " + kCrLf);
    EXPECT_EQ(CloseLineTable(k), "</table></td></tr></table>");
    EXPECT_EQ(CloseLineTableKrv(k), "</tr></table></td></tr>");
    EXPECT_TRUE(k.PlainTextBody.endsWith(kCrLf + kCrLf + kCrLf));
}

TEST(OrderMailSections, CommentsKeepTheirLineBreaks) {
    OrderMailState s = defaultState();
    EXPECT_EQ(BuildCommentsSection(s, "Leave at door\r\nRing <twice>"),
              "<table S><tr><td><table I><font color='white'><b>Order Comments</b></font></td></tr>"
              "<tr><td>Leave at door<br>\nRing &lt;twice&gt;</td></tr></table></td></tr></table>");
    EXPECT_EQ(s.PlainTextBody, "Order Comments" + kCrLf + "--------------" + kCrLf + "Leave at door\r\nRing <twice>" + kCrLf + kCrLf);
}

TEST(OrderMailSections, TrackingWithAndWithoutShipments) {
    const QString address = orderStatusAddress("TOKEN");
    EXPECT_EQ(address, "http://www.fendalux.com/orderstatus/status.asp?TOKEN");
    OrderMailState none = defaultState();
    none.ShippingChargeTotal = Money::fromWhole(9);
    EXPECT_EQ(BuildTrackingSection(none, "TOKEN", {}),
              "<table S><tr><td><table I><font color='white'><b>Tracking Information</b></font></td></tr>"
              "<tr><td>Check Your Order Status: <a href='" + address + "'>Click here</a></td></tr></table></td></tr></table>");
    EXPECT_EQ(none.PlainTextBody, "Tracking Information" + kCrLf + QString(20, '-') + kCrLf + "Check Your Order Status: " +
                                      address + kCrLf + kCrLf);
    EXPECT_TRUE(none.ShippingChargeTotal.isZero());

    const QList<OrderShipment> shipments{
        {"1Z 99", QDate(2004, 6, 14), 2.5, QVariant::fromValue(Money::fromWhole(7)), "UPS GND", "UPS Ground",
         "https://track.example/?n="},
        {"  ", QDate(2004, 6, 15), 1, QVariant::fromValue(Money::fromWhole(100)), "UPS GND", "", ""},
        {"FX1", QDate(2004, 6, 16), 4, null(), "FEDEX 2D", " ", ""},
    };
    OrderMailState s = defaultState();
    const QString html = BuildTrackingSection(s, "TOKEN", shipments);
    const QString indent = QString("&nbsp;").repeated(10) + "- ";
    EXPECT_TRUE(html.contains("<tr><td>Post-ship Tracking:</td></tr><tr><td>" + indent +
                              "UPS Ground - <a href='https://track.example/?n=1Z%2099'>1Z 99</a> - 06/14/2004 - 2.5 lbs</td></tr>\r\n"
                              "<tr><td>" + indent + "Ship Date: 06/16/2004 - FEDEX 2D - FX1\r\n</table></td></tr></table>"))
        << html.toStdString();
    EXPECT_EQ(s.ShippingChargeTotal, Money::fromWhole(7));
    EXPECT_TRUE(s.PlainTextBody.endsWith("Post-ship Tracking:" + kCrLf +
                                         "UPS Ground - Ship Date: 06/14/2004 - UPS - www.ups.com - 1Z 99 - 2.5 lbs" + kCrLf +
                                         "FEDEX 2D - Ship Date: 06/16/2004 - Fedex - www.fedex.com - FX1 - 4 lbs" + kCrLf + kCrLf));

    OrderMailState k = defaultState();
    const QString krv = BuildTrackingSectionKrv(k, "TOKEN", shipments);
    EXPECT_TRUE(krv.startsWith("<tr><td colspan='2'><table I><tr><td><strong>Check Your Order Status:</strong> <a href='" + address +
                               "'>Click here</a></td></tr><tr><td><strong>Post-ship Tracking:</strong></td></tr>"));
    EXPECT_TRUE(krv.contains(" - 2.5 lbs</td></tr><tr><td>" + indent + "<strong>Ship Date:</strong> 06/16/2004 - FEDEX 2D - FX1\r\n"
                             "</table></td></tr>"));
    EXPECT_TRUE(k.PlainTextBody.startsWith(QString(20, '-') + kCrLf + "Check Your Order Status: "));
    EXPECT_TRUE(k.ShippingChargeTotal.isZero());
}

TEST(OrderMailSections, LegendListsEachStatusOnce) {
    OrderMailState s = defaultState();
    EXPECT_EQ(BuildLegendSection(s, "STK ,BACK,STK ,TK ,ZZ99,"),
              "<table L><tr><td width='100%'><table I><font color='white'><b>Legend</b></font></td></tr>"
              "<tr><td>STK  = Stock</td></tr><tr><td>BACK = Backorder</td></tr><tr><td>TK  = </td></tr>"
              "<tr><td>ZZ99 = </td></tr></table></td></tr></table>");
    EXPECT_EQ(s.PlainTextBody, "Legend" + kCrLf + "------" + kCrLf + "STK  = Stock" + kCrLf + "BACK = Backorder" + kCrLf +
                                   "TK  = " + kCrLf + "ZZ99 = " + kCrLf);
    OrderMailState e = defaultState();
    EXPECT_EQ(BuildLegendSection(e, ""), "<table L><tr><td width='100%'><table I><font color='white'><b>Legend</b></font></td></tr>"
                                         "</table></td></tr></table>");
    OrderMailState k = defaultState();
    EXPECT_EQ(BuildLegendSectionKrv(k, "STK,"),
              "<tr><td colspan='2'><table L><tr><td width='100%'><tr><td>STK = Stock</td></tr></table></td></tr></table>");
    EXPECT_EQ(k.PlainTextBody, "------" + kCrLf + "STK = Stock" + kCrLf);
}

TEST(OrderMailTexts, StatusAndCarrierDescriptions) {
    EXPECT_EQ(GetStatusDescription("PRP1"), "Prop - Use Helvora");
    EXPECT_EQ(GetStatusDescription("TRNS"), "Transmitted");
    for (const char* unknown : {"stk", "STK ", "HOLD", "MINE"}) EXPECT_EQ(GetStatusDescription(unknown), "") << unknown;
    const QList<std::pair<QVariant, QString>> carriers{
        {"FEDEX GROUND", "Fedex - www.fedex.com"}, {"XFDEX", "Fedex - www.fedex.com"}, {"FE 2DAY", "Fedex - www.fedex.com"},
        {"fedex", ""}, {"SAFE", ""}, {"UPS RED", "UPS - www.ups.com"}, {"DHL", "DHL - www.dhl.com"}, {null(), ""}};
    for (const auto& [code, text] : carriers) EXPECT_EQ(GetCarrierDescription(code), text) << code.toString().toStdString();
}

TEST(OrderMailTexts, SurveyLinkPicksThePageAndEncodesItsValues) {
    OrderMailState none;
    EXPECT_EQ(BuildSurveyLink(none, "ACME   ", std::nullopt, 5), "");
    EXPECT_EQ(none.PlainTextBody, "");
    OrderMailState bx;
    EXPECT_EQ(BuildSurveyLink(bx, "BX1000 ", QVariant("a b&c"), 50321),
              "<a href='http://www.fendalux.com/survey/bruxsurvey.asp?mid=a%20b%26c&amp;sid=50321'>"
              "Please click to fill out our brief customer survey.</a><br><br>");
    EXPECT_EQ(bx.PlainTextBody, "Please go to the following URL to fill out our brief customer survey." + kCrLf +
                                    "http://www.fendalux.com/survey/bruxsurvey.asp?mid=a%20b%26c&sid=50321" + kCrLf + kCrLf);
    OrderMailState other;
    EXPECT_TRUE(BuildSurveyLink(other, "ACME", QVariant(7), 1).contains("/survey/survey.asp?mid=7&amp;sid=1"));
}

TEST(OrderMailTexts, StatusTokenIsUrlSafeAndReadsBack) {
    cipher::installKey({QString(44, 'k'), 42});
    const QString token = MakeOrderStatusToken("17-*-50321");
    EXPECT_FALSE(token.contains(' '));
    EXPECT_EQ(mail::urlPart(token), token);
    EXPECT_EQ(readOrderStatusToken(token), "17-*-50321");
    EXPECT_NE(MakeOrderStatusToken("17-*-50321"), token);  // a fresh nonce every time
}

TEST(OrderMailTexts, DueDateSubjectAndCurrency) {
    const QVariant none = QVariant(QMetaType::fromType<QDate>());
    const QDate may1(2004, 5, 1), may3(2004, 5, 3), may5(2004, 5, 5);
    EXPECT_EQ(dueDateText(none, may3), "");
    EXPECT_EQ(dueDateText(may1, may3), "05/01/2004");
    EXPECT_EQ(dueDateText(may5, may3), "05/03/2004");
    EXPECT_EQ(dueDateText(may5, none), "05/05/2004");

    EXPECT_EQ(orderMailSubject("", null(), "Acme ", 12345), "Acme Fendalux Order: 12345");
    EXPECT_EQ(orderMailSubject("  ", "Literature", "Acme ", 12345), "Literature: 12345");
    EXPECT_EQ(orderMailSubject(" Mine ", "Literature", "Acme ", 12345), " Mine ");
    EXPECT_EQ(orderMailSubject("", "", "", 7), "Fendalux Order: 7");

    EXPECT_EQ(mail::currency(Money::fromDouble(1234.5)), "$1,234.50");
    EXPECT_EQ(mail::currency(Money::fromWhole(-5)), "($5.00)");
    EXPECT_EQ(mail::currency(Money::fromDouble(0.5)), "$0.50");
    EXPECT_EQ(mail::currency(Money::fromWhole(1234567)), "$1,234,567.00");
}
