#pragma once
// The product save without its window: the stamps the save puts into the working copy,
// and every write of the save, which the caller runs inside one transaction (the insert
// or update, the distribution locations, a new product's on-hand row, both roll-ups and
// the history rows of a changed product).

#include "catalogue/DistributionLocations.h"
#include "platform/data/Recordset.h"
#include "platform/types/CustomerKey.h"

#include <QString>
#include <QVariant>

namespace data {
class Connection;
}

namespace catalogue {

struct ProductSaveRequest {
    CustomerKey key;
    QString userId;
    bool adding = false;
    bool autoProductId = false;   // "Automatic Product ID" ticked (adding only)
    data::Recordset work;         // the editor's working copy, on its row
    data::Recordset stored;       // the list's row of the product (edit); closed when adding
    QString productIdText;        // the identifier box's text
    QString statusText;           // the status box's shown name
    bool overridePrice = false;   // "Override BOM Price" ticked
    LocationStore selectedLocations;
};

// What the editor shows that the stamps read.
struct ProductStampInput {
    QVariant shownRolledUpCost;  // "Rolled Up Cost:"
    QString stockTypeText;       // "Manufacture", "Inventory", "On Release" or other
    QString revisedDateText;     // the revised-date box as shown ("__/__/____" when empty)
    QVariant statusCode;         // the status box's code
};

// The save's stamps of the working copy: description, rolled-up cost, obsolete flag and
// stamp, change and add dates, stock type, revised date.
void StampProduct(ProductSaveRequest& request, const ProductStampInput& input);

// The stored value of a column of the list's row; Null when adding.
QVariant storedValue(const ProductSaveRequest& request, const QString& column);

// Every write of the save on the connection, inside the caller's transaction. Returns the
// identifier the product is stored under. Throws data::DbError on any failure, also when
// the insert gives back no row.
QString WriteProduct(data::Connection& c, const ProductSaveRequest& request);

// The "SDType" code of a stock-type text; empty for any other text.
QString stockTypeCode(const QString& text);
// The stock-type text of an "SDType" code; empty for any other code.
QString stockTypeText(const QVariant& code);

}  // namespace catalogue
