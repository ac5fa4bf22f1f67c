#pragma once
// The product web links: the thumbnail page of the list's product (customer number and
// product identifier in the clear) and the price-tier and product-edit pages of the edited
// product (one enciphered query), the URL encoding both use, and when the editor shows
// its two web buttons.

#include "platform/types/CustomerKey.h"

#include <QString>

namespace catalogue {

// Letters A-Z, a-z and digits stay; a blank becomes "+"; every other byte of the text's
// UTF-8 form becomes "%" and two upper-case hex digits.
QString URLEncode(const QString& text);

// [DATA] ThumbnailURL and ProductEditURL of the shared settings file, with their defaults.
QString thumbnailBaseUrl();
QString productEditBaseUrl();

// ThumbnailURL?CustID=<customer number>&ProdID=<encoded identifier as stored>.
QString thumbnailLink(const CustomerKey& key, const QString& productIdentifier);

// The pages of the product editor's two buttons.
inline const QString kPriceTierPage = QStringLiteral("page=/Item/TieredPricing.aspx&user=");
inline const QString kWebEditPage = QStringLiteral("page=editproductfields.aspx&user=");

// ProductEditURL?<encoded cipher text of page + e-mail + "&productid=" + product number>;
// empty after a message when the text cannot be enciphered (no key).
QString productEditLink(const QString& page, const QString& userEmail, const CustomerKey& key,
                        const QString& productIdentifier);

// Opens an http or https address in the browser; anything else is refused with a message.
void openWebLink(const QString& link);

// Whether the customer's site option ShowPriceTier is "1".
bool priceTierEnabled(const CustomerKey& key);

}  // namespace catalogue
