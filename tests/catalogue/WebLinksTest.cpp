// The web links' URL encoding, read back by Python's own decoder, and the addresses built
// for the thumbnail page and the product-edit pages.

#include "CatalogueFixture.h"

#include "catalogue/WebLinks.h"
#include "common/DefaultCustomer.h"
#include "platform/cipher/TextCipher.h"
#include "support/ScriptedPrompter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QUrlQuery>
#include <gtest/gtest.h>

using namespace catalogue;

namespace {

// Python's urllib reads the encoded texts back, one per line ("+" is a blank in a query,
// as the pages read it); the decoded texts come back JSON-encoded, one per line.
QStringList pythonDecode(const QStringList& encoded) {
    QProcess p;
    p.start(QStringLiteral("python3"),
            {QStringLiteral("-c"), QStringLiteral("import sys, json, urllib.parse\n"
                                                  "for line in sys.stdin.read().split():\n"
                                                  "    print(json.dumps(urllib.parse.unquote(line.replace('+', ' '))))")});
    p.write(encoded.join(QLatin1Char('\n')).toLatin1());
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(30000));
    QStringList out;
    for (const QByteArray& line : p.readAllStandardOutput().split('\n'))
        if (!line.isEmpty()) out << QJsonDocument::fromJson("[" + line + "]").array().at(0).toString();
    return out;
}

TEST(URLEncodeTest, EncodesAsTheExamplesSay) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""}, {"abc", "abc"}, {"A-B C", "A%2DB+C"}, {"  ", "++"}, {"a\nb", "a%0Ab"}, {"caf\xc3\xa9", "caf%C3%A9"},
        {"100%&=?/#+", "100%25%26%3D%3F%2F%23%2B"}, {"BK-100  ", "BK%2D100++"},
    };
    for (const auto& [text, encoded] : cases) EXPECT_EQ(URLEncode(QString::fromUtf8(text)), QString::fromLatin1(encoded)) << text;
}

TEST(URLEncodeTest, RoundTripsThroughPythonsDecoder) {
    const QString texts[] = {QStringLiteral("plain"), QStringLiteral("O'Brien & Sons, \"Ltd\""), QStringLiteral("  two  blanks "),
                             QStringLiteral("Zürich – ½ price €"), QStringLiteral("tab\there\r\nnew line"),
                             QStringLiteral("%41%2B+literal"), QString::fromUtf8("\xf0\x9f\x93\xa6 box")};
    QStringList encoded;
    for (const QString& t : texts) {
        encoded << URLEncode(t);
        for (QChar ch : encoded.last()) EXPECT_TRUE(ch.isLetterOrNumber() || ch == '%' || ch == '+') << encoded.last().toStdString();
    }
    const QStringList decoded = pythonDecode(encoded);
    ASSERT_EQ(decoded.size(), std::size(texts));
    for (size_t i = 0; i < std::size(texts); ++i) EXPECT_EQ(decoded[int(i)], texts[i]) << encoded[int(i)].toStdString();
}

class WebLinksTest : public testsupport::CatalogueTest {};

TEST_P(WebLinksTest, LinksCarryTheEncodedValuesAndOnlyWebAddressesOpen) {
    QList<QUrl> opened;
    common::documents::setOpener([&](const QUrl& u) {
        opened << u;
        return true;
    });
    const QString thumb = thumbnailLink(orderKey(), QStringLiteral("BK-100  "));
    EXPECT_TRUE(thumb.startsWith(thumbnailBaseUrl() + QStringLiteral("?CustID=")));
    EXPECT_TRUE(thumb.endsWith(QStringLiteral("&ProdID=BK%2D100++")));

    cipher::installKey({QString(44, QLatin1Char('c')), 7});
    const QString edit = productEditLink(kWebEditPage, QStringLiteral("ann@example.com"), orderKey(), QStringLiteral("BK-100"));
    ASSERT_TRUE(edit.startsWith(productEditBaseUrl() + QLatin1Char('?')));
    const QString cipherText = pythonDecode({edit.mid(productEditBaseUrl().size() + 1)}).value(0);
    const cipher::CipherResult clear = cipher::TextCipher().Decrypt(cipherText);
    ASSERT_TRUE(clear.ok) << clear.error.toStdString();
    EXPECT_TRUE(clear.text.startsWith(kWebEditPage + QStringLiteral("ann@example.com&productid=")));
    EXPECT_GT(clear.text.section(QLatin1Char('='), -1).toInt(), 0);

    openWebLink(edit);
    openWebLink(QStringLiteral("file:///etc/passwd"));
    openWebLink(QStringLiteral("javascript:alert(1)"));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().scheme(), QStringLiteral("https"));
    EXPECT_EQ(testsupport::prompter().messages().size(), 2);
    common::documents::setOpener({});
    cipher::installKey({});
}

TESSARY_ENGINES(WebLinksTest);

}  // namespace
