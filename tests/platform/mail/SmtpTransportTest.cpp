// The SMTP transport against a real SMTP server on loopback; what arrived is read by
// Python's email package, not by our own code.

#include "platform/mail/AddressList.h"
#include "platform/mail/MimeBuilder.h"
#include "platform/mail/SmtpTransport.h"
#include "support/SmtpSink.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

QString sha256(const QByteArray& data) {
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
}

QStringList strings(const QJsonValue& v) {
    QStringList out;
    for (const auto& e : v.toArray()) out << e.toString();
    return out;
}

QStringList headerNames(const QJsonObject& facts) {
    QStringList out;
    for (const auto& h : facts.value("headers").toArray()) out << h.toArray().at(0).toString().toLower();
    return out;
}

smtp::ServerConfig serverAt(int port) {
    smtp::ServerConfig s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = port;
    s.connectTimeoutSeconds = 5;
    s.totalTimeoutSeconds = 30;
    return s;
}

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& data) {
    QFile f(dir.filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
    return f.fileName();
}

}  // namespace

TEST(SmtpTransport, DeliversBothBodiesInlineImageAndAttachmentBccOnlyInEnvelope) {
    SmtpSink sink;
    ASSERT_TRUE(sink.started());
    QTemporaryDir dir;
    QByteArray binary;
    for (int i = 0; i < 3000; ++i) binary += static_cast<char>(i % 256);
    const QByteArray png = QByteArray::fromBase64(
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==");

    smtp::Message m;
    m.from = QStringLiteral("Tessary Stock <stock@tessary.test>");
    m.to = QStringLiteral("Ann Example <ann@example.com>; bob@example.com");
    m.cc = QStringLiteral("\"Çørn, Cé\" <cc@example.com>");
    m.bcc = QStringLiteral("hidden@example.com");
    m.subject = QStringLiteral("Bestellung Nr. 5 \u2014 Gr\u00f6\u00dfe");
    m.textBody = QStringLiteral("Line one\n.\nA line that is rather long and goes on well past the "
                                "seventy-six characters of a quoted-printable line, with = signs.\n"
                                "trailing blanks   \n\u00e9t\u00e9");
    m.htmlBody = QStringLiteral("<html><body><p>Logo:</p><img src=\"cid:logo@tessary\"></body></html>");
    m.inlineImages << smtp::InlineImage{QStringLiteral("logo@tessary"), writeFile(dir, "logo.png", png), {}, {}, {}};
    m.attachments << writeFile(dir, QStringLiteral("Stückliste.bin"), binary);

    const smtp::SendResult r = smtp::send(m, serverAt(sink.port()));
    ASSERT_TRUE(r.ok) << r.error.toStdString();

    const auto mails = sink.messages();
    ASSERT_EQ(mails.size(), 1);
    const ReceivedMail& got = mails.first();
    EXPECT_EQ(got.mailFrom, "stock@tessary.test");
    EXPECT_EQ(QSet<QString>(got.rcptTos.begin(), got.rcptTos.end()),
              (QSet<QString>{"ann@example.com", "bob@example.com", "cc@example.com", "hidden@example.com"}));

    const QJsonObject f = got.facts;
    EXPECT_TRUE(f.value("defects").toArray().isEmpty());
    EXPECT_EQ(f.value("subject").toString(), m.subject);
    EXPECT_EQ(strings(f.value("from")), QStringList{"stock@tessary.test"});
    EXPECT_EQ(strings(f.value("to")), (QStringList{"ann@example.com", "bob@example.com"}));
    EXPECT_EQ(strings(f.value("to_names")), (QStringList{"Ann Example", ""}));
    EXPECT_EQ(strings(f.value("cc")), QStringList{"cc@example.com"});
    EXPECT_FALSE(headerNames(f).contains("bcc"));
    QFile raw(got.emlPath);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    EXPECT_FALSE(raw.readAll().contains("hidden@example.com"));

    EXPECT_EQ(strings(f.value("structure")),
              (QStringList{"multipart/mixed", "  multipart/alternative", "    text/plain", "    multipart/related",
                           "      text/html", "      image/png", "  application/octet-stream"}));
    EXPECT_EQ(f.value("text").toString(), m.textBody);
    EXPECT_EQ(f.value("html").toString(), m.htmlBody);
    EXPECT_TRUE(f.value("cids_resolved").toBool());
    const QJsonObject image = f.value("inline").toArray().at(0).toObject();
    EXPECT_EQ(image.value("sha256").toString(), sha256(png));
    const QJsonObject att = f.value("attachments").toArray().at(0).toObject();
    EXPECT_EQ(att.value("filename").toString(), QStringLiteral("Stückliste.bin"));
    EXPECT_EQ(att.value("size").toInt(), binary.size());
    EXPECT_EQ(att.value("sha256").toString(), sha256(binary));
}

TEST(SmtpTransport, LineBreaksNeverSplitAHeader) {
    SmtpSink sink;
    ASSERT_TRUE(sink.started());
    struct Case {
        QString subject, name, expectedSubject;
    };
    const QList<Case> cases{
        {"Hello\r\nBcc: evil@example.com", "Ann", "Hello Bcc: evil@example.com"},
        {"Stock low\nX-Injected: yes", "Ann\r\nBcc: evil@example.com", "Stock low X-Injected: yes"},
        {"Gr\u00fc\u00dfe\r\nBcc: evil@example.com", "Ann", "Gr\u00fc\u00dfe Bcc: evil@example.com"},
        {QString(120, 'x') + " " + QString(30, 'y') + "\rTo: evil@example.com",
         "Ann", QString(120, 'x') + " " + QString(30, 'y') + " To: evil@example.com"},
    };
    for (const Case& c : cases) {
        smtp::Message m;
        m.from = QStringLiteral("stock@tessary.test");
        m.to = "\"" + c.name + "\" <ann@example.com>";
        m.subject = c.subject;
        m.textBody = QStringLiteral("body");
        const auto r = smtp::send(m, serverAt(sink.port()));
        ASSERT_TRUE(r.ok) << r.error.toStdString();
    }
    const auto mails = sink.messages();
    ASSERT_EQ(mails.size(), cases.size());
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const QJsonObject f = mails.at(i).facts;
        SCOPED_TRACE(cases.at(i).subject.toStdString());
        EXPECT_EQ(f.value("subject").toString(), cases.at(i).expectedSubject);
        EXPECT_EQ(headerNames(f).count("to"), 1);
        EXPECT_EQ(strings(f.value("to")), QStringList{"ann@example.com"});
        EXPECT_FALSE(headerNames(f).contains("bcc"));
        EXPECT_FALSE(headerNames(f).contains("x-injected"));
        EXPECT_EQ(mails.at(i).rcptTos, QStringList{"ann@example.com"});
    }
}

TEST(SmtpTransport, SingleBodiesAreNotWrapped) {
    SmtpSink sink;
    ASSERT_TRUE(sink.started());
    smtp::Message text;
    text.from = QStringLiteral("stock@tessary.test");
    text.to = QStringLiteral("ann@example.com");
    text.textBody = QStringLiteral("only text");
    smtp::Message html = text;
    html.textBody.clear();
    html.htmlBody = QStringLiteral("<p>only html</p>");
    ASSERT_TRUE(smtp::send(text, serverAt(sink.port())).ok);
    ASSERT_TRUE(smtp::send(html, serverAt(sink.port())).ok);
    const auto mails = sink.messages();
    ASSERT_EQ(mails.size(), 2);
    EXPECT_EQ(mails.at(0).facts.value("content_type").toString(), "text/plain");
    EXPECT_EQ(mails.at(0).facts.value("text").toString(), "only text");
    EXPECT_EQ(mails.at(1).facts.value("content_type").toString(), "text/html");
    EXPECT_EQ(mails.at(1).facts.value("html").toString(), "<p>only html</p>");
}

TEST(SmtpTransport, FailuresComeBackAsErrorTexts) {
    SmtpSink refusing(SmtpSink::Mode::Refuse);
    ASSERT_TRUE(refusing.started());
    QTemporaryDir dir;
    smtp::Message m;
    m.from = QStringLiteral("stock@tessary.test");
    m.to = QStringLiteral("ann@example.com");
    m.textBody = QStringLiteral("x");

    smtp::SendResult r = smtp::send(m, serverAt(refusing.port()));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains("554")) << r.error.toStdString();

    r = smtp::send(m, serverAt(unusedPort()));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.startsWith("The mail server 127.0.0.1:")) << r.error.toStdString();

    smtp::Message missing = m;
    missing.attachments << dir.filePath("nope.pdf");
    r = smtp::send(missing, serverAt(refusing.port()));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains("nope.pdf")) << r.error.toStdString();

    smtp::Message bad = m;
    bad.to = QStringLiteral("ann@example.com; not an address");
    r = smtp::send(bad, serverAt(refusing.port()));
    EXPECT_EQ(r.error, "The recipient address is not usable: not an address");

    // Addresses outside ASCII are refused by name (no SMTPUTF8), sender and recipient alike;
    // a display name outside ASCII is fine.
    bad.to = QStringLiteral("J\u00fcrgen <ann@example.com>; j\u00fcrgen@example.com");
    r = smtp::send(bad, serverAt(refusing.port()));
    EXPECT_EQ(r.error, QStringLiteral("The recipient address is not usable: j\u00fcrgen@example.com"));
    bad = m;
    bad.from = QStringLiteral("stock@t\u00e9ssary.test");
    r = smtp::send(bad, serverAt(refusing.port()));
    EXPECT_EQ(r.error, QStringLiteral("The sender address is not usable: stock@t\u00e9ssary.test"));

    r = smtp::send(m, smtp::ServerConfig{QStringLiteral("evil/host?x"), 25});
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(refusing.messages().isEmpty());
}

TEST(SmtpAddresses, ParsesTypedRecipientLists) {
    struct Case {
        QString text;
        QStringList addresses;
        QStringList names;
        bool ok;
    };
    const QList<Case> cases{
        {"a@x.com", {"a@x.com"}, {""}, true},
        {" a@x.com ; b@y.org,c@z.net;", {"a@x.com", "b@y.org", "c@z.net"}, {"", "", ""}, true},
        {"Ann Example <ann@x.com>", {"ann@x.com"}, {"Ann Example"}, true},
        {"\"Last, First\" <lf@x.com>; <bare@x.com>", {"lf@x.com", "bare@x.com"}, {"Last, First", ""}, true},
        {"", {}, {}, true},
        {"no-at-sign", {}, {}, false},
        {"@x.com", {}, {}, false},
        {"a@", {}, {}, false},
        {"a b@x.com", {}, {}, false},
        {"a@x.com\r\nevil@x.com", {}, {}, false},
        {"Ann <ann@x.com> trailing", {}, {}, false},
        {"\u00c5sa <asa@x.com>", {"asa@x.com"}, {"\u00c5sa"}, true},
        {"\u00e5sa@x.com", {}, {}, false},
        {"asa@b\u00fccher.example", {}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const smtp::AddressParse p = smtp::parseAddressList(c.text);
        EXPECT_EQ(p.ok(), c.ok);
        if (!c.ok) continue;
        QStringList addresses, names;
        for (const auto& a : p.addresses) {
            addresses << a.address;
            names << a.name;
        }
        EXPECT_EQ(addresses, c.addresses);
        EXPECT_EQ(names, c.names);
    }
}

TEST(SmtpAddresses, ServerNamesTakeAnOptionalPort) {
    smtp::ServerConfig s;
    ASSERT_TRUE(smtp::parseServer(" mail.example.com ", 25, &s));
    EXPECT_EQ(s.host, "mail.example.com");
    EXPECT_EQ(s.port, 25);
    ASSERT_TRUE(smtp::parseServer("10.0.0.5:2525", 25, &s));
    EXPECT_EQ(s.host, "10.0.0.5");
    EXPECT_EQ(s.port, 2525);
    ASSERT_TRUE(smtp::parseServer("[::1]:26", 25, &s));
    EXPECT_EQ(s.host, "::1");
    EXPECT_EQ(s.port, 26);
    for (const char* bad : {"", "host:", "host:0", "host:99999", "a/b", "user@host", "host name"})
        EXPECT_FALSE(smtp::parseServer(bad, 25, &s)) << bad;
}
