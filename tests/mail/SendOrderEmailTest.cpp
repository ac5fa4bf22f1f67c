// The order mail as it arrives at a real SMTP server, read by Python's email package: the
// default layout golden, the customers' own layouts, the subject, recipient and copy rules,
// escaping, and the orders that send nothing.

#include "OrderMailFixture.h"
#include "mail/OrderMail.h"
#include "platform/data/Connections.h"
#include "platform/data/Transaction.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace mailtest;

namespace {

QString html(const testsupport::ReceivedMail& m) { return m.facts.value("html").toString(); }
QString text(const testsupport::ReceivedMail& m) { return m.facts.value("text").toString(); }
QString subject(const testsupport::ReceivedMail& m) { return m.facts.value("subject").toString(); }
QString to(const testsupport::ReceivedMail& m) { return m.facts.value("to").toArray().at(0).toString(); }

QString tokenIn(const QString& body) {
    static const QRegularExpression re(QStringLiteral("status\\.asp\\?([A-Za-z0-9_-]+)"));
    return re.match(body).captured(1);
}

}  // namespace

class SendOrderEmailTest : public OrderMailTest {};

TEST_P(SendOrderEmailTest, DefaultLayoutArrivesAsBuiltAndCopiesTheCustomerUser) {
    const int autoId = customer("ACME", "Acme Corp");
    const int id = order("ACME");
    fixtureLinesAndBox("ACME", id);
    send("ACME", id, QString(), QString(), "clerk@fendalux.com");

    const auto all = mails();
    ASSERT_EQ(all.size(), 2);
    const auto& m = all.at(0);
    EXPECT_EQ(to(m), "jane@example.com");
    EXPECT_EQ(m.rcptTos, (QStringList{"jane@example.com", "archive@fendalux.com"}));
    EXPECT_EQ(to(all.at(1)), "buyer@acme.example");
    EXPECT_EQ(subject(m), QString("Acme Corp Fendalux Order: %1").arg(id));
    EXPECT_EQ(m.facts.value("from").toArray().at(0).toString(), "clerk@fendalux.com");

    const QString token = tokenIn(text(m));
    EXPECT_EQ(readOrderStatusToken(token), QString("%1-*-%2").arg(autoId).arg(id));
    const QString n = QString::number(id);
    const QString expected = QStringList{
        "Dear Jane Doe,", "", "Thank you for your order. A summary of your order is below.",
        "Order Information", "-----------------", "Acme Corp", "Literature", "Order Number: " + n, "Order Date: 06/14/2004",
        "Order Status: OPEN", "", "Shipping Details", "----------------", "Jane Doe", "", "1 Main St ", "Springfield, IL  62701",
        "USA", "",
        "Tracking Information", "--------------------", "Check Your Order Status: http://www.fendalux.com/orderstatus/status.asp?" + token,
        "Post-ship Tracking:", "UPS Ground - Ship Date: 06/15/2004 - UPS - www.ups.com - 1Z99 - 2.5 lbs", "",
        "Status    Product ID          Qty  Comments           Ship Date", QString(63, '-'),
        "BACK      P-200               1                       ",
        "STK       P-100               2    Rush               06/15/2004",
        "STK       P-300               3                       06/16/2004", "",
        "Legend", "------", "BACK = Backorder", "STK = Stock", ""}.join("\n");
    EXPECT_EQ(text(m), expected);

    const QString h = html(m);
    const QStringList order{"Dear Jane Doe,<br><br>Thank you", "Order Information", "Due Date: 06/17/2004", "Tracking Information",
                            "<a href='https://track.example/?n=1Z99'>1Z99</a>", "<tr bgcolor='#336699'><td>",
                            "<tr bgcolor='#d8d8d8'><td>BACK</td>", "<tr bgcolor=''><td>STK</td><td>P-100</td>",
                            "<tr bgcolor='#d8d8d8'><td>STK</td><td>P-300</td>", "</table></td></tr></table><br>",
                            "<tr><td>BACK = Backorder</td></tr>"};
    qsizetype at = 0;
    for (const QString& piece : order) {
        const qsizetype found = h.indexOf(piece, at);
        EXPECT_GE(found, 0) << piece.toStdString();
        if (found >= 0) at = found;
    }
    EXPECT_FALSE(h.contains("Order Comments"));
    EXPECT_FALSE(h.contains("survey"));
    EXPECT_EQ(html(all.at(1)), h);
}

// Headings are white: a customer without a colour of its own gets the layout's, never none.
TEST_P(SendOrderEmailTest, ACustomerWithoutAColourGetsTheLayoutsColour) {
    data::MainConnection().exec(QStringLiteral("DELETE FROM \"SiteOptionValue\""));
    customer("ACME", "Acme Corp");
    const int id = order("ACME");
    fixtureLinesAndBox("ACME", id);
    send("ACME", id, QString(), QString(), "clerk@fendalux.com");
    const auto all = mails();
    ASSERT_FALSE(all.isEmpty());
    const QString h = html(all.at(0));
    EXPECT_TRUE(h.contains("cellpadding='0' bgcolor='#164781'")) << h.toStdString();
    EXPECT_TRUE(h.contains("<tr bgcolor='#164781'><td>")) << h.toStdString();
    EXPECT_FALSE(h.contains("cellpadding='0' bgcolor=''"));
}

TEST_P(SendOrderEmailTest, CustomerLayouts) {
    customer("KRV1000", "Kerv");
    customer("ZNT1000", "Zenith");
    customer("BX1000", "Brux");
    customer("HX1000", "Hex");
    setting().file("KRV_Logo.gif", QByteArray::fromBase64("R0lGODlhAQABAIAAAP///wAAACwAAAAAAQABAAACAkQBADs="));
    const int krv = order("KRV1000");
    const int znt = order("ZNT1000");
    const int bx = order("BX1000", {{"OrdTyp", "ED"}});
    const int hx = order("HX1000");
    for (const auto& [c, id] : QList<std::pair<QString, int>>{{"KRV1000", krv}, {"ZNT1000", znt}, {"BX1000", bx}, {"HX1000", hx}}) {
        fixtureLinesAndBox(c, id);
        send(c, id, QString(), "Your order");
    }
    EXPECT_EQ(send("HX1000", hx, "shop@example.com", "Given"), "customerservice@hxfitshop.com");

    const auto all = mails();
    ASSERT_EQ(all.size(), 9);  // KRV1000 sends no copy; every other mail has its copy
    const auto& k = all.at(0);
    EXPECT_EQ(to(k), "jane@example.com");
    EXPECT_TRUE(html(k).startsWith("<table width='600' border='2' bordercolor='#164781'"));
    EXPECT_TRUE(html(k).contains("<img src='cid:KRV_Logo' width='85' height='33'>"));
    EXPECT_TRUE(k.facts.value("cids_resolved").toBool());
    EXPECT_EQ(k.facts.value("inline").toArray().at(0).toObject().value("cid").toString(), "KRV_Logo");
    EXPECT_TRUE(text(k).startsWith("Literature Order Request - Summary\n"));
    EXPECT_TRUE(html(k).contains("<tr bgcolor='#D5D9DF'><td>BACK</td>"));
    EXPECT_FALSE(html(k).contains("Dear"));

    const QString z = html(all.at(1));
    EXPECT_EQ(to(all.at(2)), "buyer@acme.example");
    EXPECT_TRUE(z.contains("<td align='right'>$5.00&nbsp;</td><td align='right'>$5.00&nbsp;</td>"));
    for (const QString& row : {QString("Subtotal: </td><td style='text-align:right; color: #fff;'><b style='text-align:right; color: #fff;'>$29.50"),
                               QString("Shipping: </td><td style='text-align:right; color: #fff;'><b style='text-align:right; color: #fff;'>$7.00"),
                               QString("Handling: </td><td style='text-align:right; color: #fff;'><b style='text-align:right; color: #fff;'>$2.50"),
                               QString("Total:    </td><td style='text-align:right; color: #fff;'><b style='text-align:right; color: #fff;'>$39.00"),
                               QString("<tr bgcolor='##336699'><td colspan='9'")})
        EXPECT_TRUE(z.contains(row)) << row.toStdString();

    const QString b = html(all.at(3));
    EXPECT_TRUE(b.contains("Retail Price"));
    EXPECT_TRUE(b.contains("<td align='right'>15&nbsp;</td><td align='right'>22.5&nbsp;</td>"));

    for (int i : {5, 6, 7, 8}) {
        EXPECT_EQ(subject(all.at(i)), "Your Order with HXFitShop.com");
        EXPECT_EQ(all.at(i).facts.value("from").toArray().at(0).toString(), "customerservice@hxfitshop.com");
    }
    EXPECT_TRUE(html(all.at(5)).contains("<u>IMPORTANT FITTING NOTICE</u><br>"));
    EXPECT_TRUE(html(all.at(5)).contains("mailto:customerservice@hxfitshop.com"));
    EXPECT_FALSE(html(all.at(5)).contains("Legend"));
    EXPECT_EQ(to(all.at(7)), "shop@example.com");
}

TEST_P(SendOrderEmailTest, SubjectRecipientAndCopyRules) {
    customer("ACME", "Acme Corp");
    const int id = order("ACME");
    fixtureLinesAndBox("ACME", id);
    const QString n = QString::number(id);
    struct Case {
        const char* what;
        QString recipient, subject;
        std::pair<const char*, QVariant> change;
        QStringList expect;  // "to|subject" of each mail that arrives
    };
    const QList<Case> cases{
        {"defaults", "", "", {"", {}}, {"jane@example.com|Acme Corp Fendalux Order: " + n, "buyer@acme.example|Acme Corp Fendalux Order: " + n}},
        {"type subject", "", "", {"EmailSubject", "Literature"}, {"jane@example.com|Literature: " + n, "buyer@acme.example|Literature: " + n}},
        {"explicit", "boss@example.com", "Please check", {"", {}}, {"boss@example.com|Please check", "buyer@acme.example|Please check"}},
        {"order address without @", "", "Hi", {"Email", "jane"}, {"buyer@acme.example|Hi"}},
        {"user already a recipient", "buyer@acme.example", "Hi", {"", {}}, {"buyer@acme.example|Hi"}},
        {"staff recipient", "orderdesk@fendalux.com", "Hi", {"", {}}, {"orderdesk@fendalux.com|Hi"}},
        {"user without @", "", "Hi", {"Username", "buyer"}, {"jane@example.com|Hi"}},
    };
    qsizetype seen = 0;
    for (const Case& c : cases) {
        const QString column = c.change.first;
        if (column == "EmailSubject") update("Order Types", column, c.change.second);
        if (column == "Email") update("Order Header", column, c.change.second);
        if (column == "Username") update("User Information", column, c.change.second);
        send("ACME", id, c.recipient, c.subject);
        const auto all = mails();
        QStringList got;
        for (qsizetype i = seen; i < all.size(); ++i) got << to(all.at(i)) + "|" + subject(all.at(i));
        seen = all.size();
        EXPECT_EQ(got, c.expect) << c.what;
        update("Order Types", "EmailSubject", QVariant(QMetaType::fromType<QString>()));
        update("Order Header", "Email", "jane@example.com");
    }
}

TEST_P(SendOrderEmailTest, DataValuesArriveEscapedAndIntact) {
    customer("ACME", "Acme <b>Corp</b>");
    const QString name = "<script>alert(1)</script> O'Brien & Sons";
    const int id = order("ACME", {{"ShName1", name}, {"Comment", "Line one\r\nLine <two>"}});
    fixtureLinesAndBox("ACME", id);
    send("ACME", id);
    const auto all = mails();
    ASSERT_FALSE(all.isEmpty());
    const QString h = html(all.at(0));
    EXPECT_FALSE(h.contains("<script>"));
    EXPECT_TRUE(h.contains("<tr><td>&lt;script&gt;alert(1)&lt;/script&gt; O&#39;Brien &amp; Sons</td></tr>"));
    EXPECT_TRUE(h.contains("<tr><td>Acme &lt;b&gt;Corp&lt;/b&gt;</td></tr>"));
    EXPECT_TRUE(h.contains("<tr><td>Line one<br>\nLine &lt;two&gt;</td></tr>"));
    EXPECT_TRUE(text(all.at(0)).contains("\n" + name + "\n"));
    EXPECT_TRUE(text(all.at(0)).contains("Order Comments\n--------------\nLine one\nLine <two>\n"));
}

TEST_P(SendOrderEmailTest, OrdersThatSendNothingAndNullAmounts) {
    customer("ACME", "Acme Corp");
    customer("ZNT1000", "Zenith");
    send("ACME", order("ACME"));  // no lines: no mail, and no copy to the customer user
    send("ACME", 999999);          // no such order
    EXPECT_TRUE(mails().isEmpty());

    const int id = order("ZNT1000", {{"Handling", QVariant(QMetaType::fromType<QString>())}});
    line("ZNT1000", id, 1, "STK", "P-1", QVariant(QMetaType::fromType<int>()), QVariant(QMetaType::fromType<QString>()),
         QVariant(QMetaType::fromType<QDateTime>()));
    send("ZNT1000", id);
    ASSERT_EQ(mails().size(), 2);
    const QString h = html(mails().at(0));
    EXPECT_TRUE(h.contains("Total:    </td><td style='text-align:right; color: #fff;'><b style='text-align:right; color: #fff;'>$0.00"));

    // Never from inside a transaction: the mail goes after the commit.
    data::Transaction t;
    EXPECT_THROW(send("ZNT1000", id), std::logic_error);
}

TEST_P(SendOrderEmailTest, SurveyInvitationWhenTheOrderTypeAsksForIt) {
    const int autoId = customer("BX1000", "Brux");
    const int id = order("BX1000");
    fixtureLinesAndBox("BX1000", id);
    update("Order Types", "EmailSurvey", 1);
    send("BX1000", id);
    const QString address = QString("http://www.fendalux.com/survey/bruxsurvey.asp?mid=%1&sid=%2").arg(autoId).arg(id);
    QString inHtml = address;
    inHtml.replace("&", "&amp;");
    EXPECT_TRUE(html(mails().at(0)).contains("Thank you for your order. A summary of your order is below.<br><br><br><a href='" +
                                             inHtml + "'>Please click to fill out our brief customer survey.</a><br><br><table"));
    EXPECT_TRUE(text(mails().at(0)).contains("Please go to the following URL to fill out our brief customer survey.\n" + address + "\n\n"));
}

TESSARY_ENGINES(SendOrderEmailTest);
