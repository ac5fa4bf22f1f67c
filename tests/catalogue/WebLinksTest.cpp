// The web links' URL encoding, read back by Python's own decoder, and the addresses built
// for the thumbnail page and the product-edit pages.

#include "CatalogueFixture.h"

#include "catalogue/WebLinks.h"
#include "common/DefaultCustomer.h"
#include "platform/cipher/TextCipher.h"
#include "support/ScriptedPrompter.h"

#include <QProcess>
#include <QUrlQuery>
#include <gtest/gtest.h>

using namespace catalogue;

namespace {

// Python's urllib reads the encoded text back ("+" is a blank in a query, as the pages read it).
QString pythonDecode(const QString& encoded) {
    QProcess p;
    p.start(QStringLiteral("python3"),
            {QStringLiteral("-c"), QStringLiteral("import sys, urllib.parse; sys.stdout.buffer.write("
                                                  "urllib.parse.unquote(sys.argv[1].replace('+', ' ')).encode('utf-8'))"),
             encoded});
    EXPECT_TRUE(p.waitForFinished(10000));
    return QString::fromUtf8(p.readAllStandardOutput());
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
    for (const QString& t : texts) {
        const QString encoded = URLEncode(t);
        for (QChar ch : encoded) EXPECT_TRUE(ch.isLetterOrNumber() || ch == '%' || ch == '+') << encoded.toStdString();
        EXPECT_EQ(pythonDecode(encoded), t) << encoded.toStdString();
    }
}

class WebLinksTest : public testsupport::CatalogueTest {};

TEST_P(WebLinksTest, LinksCarryTheEncodedValuesAndOnlyWebAddressesOpen) {
    QList<QUrl> opened;
    documents::setOpener([&](const QUrl& u) {
        opened << u;
        return true;
    });
    const QString thumb = thumbnailLink(orderKey(), QStringLiteral("BK-100  "));
    EXPECT_TRUE(thumb.startsWith(thumbnailBaseUrl() + QStringLiteral("?CustID=")));
    EXPECT_TRUE(thumb.endsWith(QStringLiteral("&ProdID=BK%2D100++")));

    cipher::installKey({QString(44, QLatin1Char('c')), 7});
    const QString edit = productEditLink(kWebEditPage, QStringLiteral("ann@example.com"), orderKey(), QStringLiteral("BK-100"));
    ASSERT_TRUE(edit.startsWith(productEditBaseUrl() + QLatin1Char('?')));
    const QString cipherText = pythonDecode(edit.mid(productEditBaseUrl().size() + 1));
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
    documents::setOpener({});
    cipher::installKey({});
}

TESSARY_ENGINES(WebLinksTest);

}  // namespace
