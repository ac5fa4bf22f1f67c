#pragma once
// The catalogue side of the tree editor's working set: reading a product's stored bill of
// materials (every level, each product once) into it, Copy BOM, and the catalogue save,
// which replaces the top product's stored lines in one transaction.

#include "components/BomTreeSet.h"
#include "platform/types/CustomerKey.h"

#include <QString>
#include <QVariantHash>

namespace components {

// The rows of productId's stored bill of materials as working rows (KeyNo Null), each
// sub-product's rows under its own ProductIdentifier. Throws BomCycleError when a product of
// it contains itself.
QList<QVariantHash> catalogueBomRows(const CustomerKey& key, const QString& productId);

// Replaces the working set with the stored bill of materials of `sourceProduct`, its own
// lines becoming lines of `topProduct`. The set is left as it was when the result would
// contain a cycle (BomCycleError).
void copyBomInto(BomTreeSet& set, const CustomerKey& key, const QString& sourceProduct, const QString& topProduct);

// What the catalogue save writes: the top product and its revision, the customer, the user.
struct CatalogueBomTarget {
    CustomerKey key;
    QString productId;
    QString revision;
    QString userId;
};

// The catalogue save in one transaction: deletes the product's stored lines (every
// revision), inserts the set's lines of the product (sub-products' lines are theirs, not
// written), rolls the product up in the database and stamps its revised date. Throws
// data::DbError (the transaction rolled back) and BomCycleError (nothing written).
void saveCatalogueBom(BomTreeSet& set, const CatalogueBomTarget& target);

// "The following error occurred while attemping to update the BOM.  " and the error.
QString catalogueSaveMessage(int number, const QString& description);

}  // namespace components
