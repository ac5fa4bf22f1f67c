#include "catalogue/WebLinks.h"

#include "common/DefaultCustomer.h"
#include "platform/cipher/TextCipher.h"
#include "platform/data/Connections.h"
#include "platform/settings/IniFile.h"
#include "platform/types/CustomerKey.h"
#include "platform/ui/Prompter.h"

#include <QUrl>

namespace catalogue {

namespace {

QString dataSetting(const char* key, const char* defaultValue) {
    return GetIniString(settings::sharedIniPath(), QStringLiteral("DATA"), QString::fromLatin1(key),
                        QString::fromLatin1(defaultValue));
}


}  // namespace

QString URLEncode(const QString& text) {
    static const char hex[] = "0123456789ABCDEF";
    QString out;
    for (const unsigned char b : text.toUtf8()) {
        if ((b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z')) {
            out += QLatin1Char(char(b));
        } else if (b == ' ') {
            out += QLatin1Char('+');
        } else {
            out += QLatin1Char('%');
            out += QLatin1Char(hex[b >> 4]);
            out += QLatin1Char(hex[b & 0x0F]);
        }
    }
    return out;
}

QString thumbnailBaseUrl() { return dataSetting("ThumbnailURL", "https://www.fendalux.com/FileManagement.aspx"); }

QString productEditBaseUrl() { return dataSetting("ProductEditURL", "https://www.fendalux.com/logins/vk/signon.aspx"); }

QString thumbnailLink(const CustomerKey& key, const QString& productIdentifier) {
    const QVariant autoId = data::MainConnection().scalar(
        QStringLiteral("SELECT \"AutoId\" FROM \"Customer Identification\" WHERE ") + CustomerKey::where(),
        key.values());
    return thumbnailBaseUrl() + QStringLiteral("?CustID=") + (autoId.isValid() ? autoId.toString().trimmed() : QString()) +
           QStringLiteral("&ProdID=") + URLEncode(productIdentifier);
}

QString productEditLink(const QString& page, const QString& userEmail, const CustomerKey& key,
                        const QString& productIdentifier) {
    const QVariant productNumber = data::MainConnection().scalar(
        QStringLiteral("SELECT \"ProductId\" FROM \"Customer Product Identification\" WHERE ") + CustomerKey::where() + QStringLiteral(" AND \"ProductIdentifier\" = ?"),
        key.values() + QVariantList{productIdentifier});
    const QString query = page + userEmail + QStringLiteral("&productid=") +
                          (productNumber.isValid() ? productNumber.toString() : QString());
    const cipher::CipherResult enciphered = cipher::TextCipher().Encrypt(query);
    if (!enciphered) {
        ui::msg(enciphered.error, ui::MessageIcon::Warning);
        return QString();
    }
    return productEditBaseUrl() + QLatin1Char('?') + URLEncode(enciphered.text);
}

void openWebLink(const QString& link) {
    const QUrl url(link, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        ui::msg(QStringLiteral("The address \"%1\" is not a web address and is not opened.").arg(link),
                ui::MessageIcon::Warning, QStringLiteral("Browser Unavailable"));
        return;
    }
    OpenDocument(link);
}

bool priceTierEnabled(const CustomerKey& key) {
    return data::MainConnection()
        .scalar(QStringLiteral("SELECT sov.\"Value\" FROM \"SiteOption\" so "
                               "JOIN \"SiteOptionValue\" sov ON so.\"ID\" = sov.\"SiteOptionID\" "
                               "JOIN \"Customer Identification\" ci ON ci.\"AutoId\" = sov.\"CustomerAutoId\" "
                               "WHERE ") + CustomerKey::where("ci") + QStringLiteral(" "
                               "AND so.\"Name\" = 'ShowPriceTier' AND sov.\"Value\" = '1'"),
                key.values())
        .isValid();
}

}  // namespace catalogue
