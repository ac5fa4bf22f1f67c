#pragma once
// The supplier terms of an item ([Finished Goods]): one row per item, supplier (a VendId)
// and type ("P" product, "C" component) with the unit, last order, unit price, lead time
// and terms. A save adds a row (refused when the supplier already has one for the item) or
// changes one; either way at most one supplier of the item and type is primary, tested,
// with the row itself left out, inside the write's transaction.

#include <QString>
#include <QVariant>

namespace purchasing {

struct SupplierTermsRow {
    QString productId;
    QString suppId;
    bool primary = false;
    QString uom;
    QVariant lastOrdDte;  // a date, or Null
    int lastOrdQty = 0;
    double unitPrice = 0;
    QString terms;
    int leadDays = 0;
    QString type;  // "P" or "C"
};

enum class SupplierTermsSave { Saved, SupplierExists, SecondPrimary };

// Adds `row` (adding) or changes the row whose item, supplier and type `original` names.
// A supplier that another workstation adds to the item at the same moment is refused as one
// found before (SupplierExists). Throws data::DbError (the concurrency error when the
// changed row is gone); nothing is written then, nor when the result is not Saved.
SupplierTermsSave SaveSupplierTerms(const SupplierTermsRow& row, bool adding, const SupplierTermsRow& original = {});

}  // namespace purchasing
