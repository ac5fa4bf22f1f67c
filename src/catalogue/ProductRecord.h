#pragma once
// The catalogue product record: the product editor's working copy (the 70 columns of
// [Customer Product Identification] it holds), the values the insert and update procedures
// take by position, built by the value rules of each column, and the two history writers
// (price history, column-edit log).

#include "platform/data/Recordset.h"
#include "platform/types/CustomerKey.h"
#include "platform/types/Money.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace data {
class Connection;
}

namespace catalogue {

inline const QString kProductTable = QStringLiteral("Customer Product Identification");
inline const QString kAutoIdText = QStringLiteral("*AUTOID*");

// The layout of the working copy: the customer key and the 67 value columns.
QList<data::FieldInfo> productWorkingLayout();

// The rule letter of a value column (T text, C code, N number, F flag, W whole number or
// Null, D date or Null, and the special columns); 0 for a name that is not one of them.
char productValueRule(const QString& column);

// The values of proc_InsertCustomerProductIdentification (insert: with the automatic flag
// last) or proc_UpdateCustomerProductIdentification, from the working copy's current row:
// the customer key as held (blank-padded), then the 67 columns by their rules. Text is
// passed as typed (bound, never escaped); a double quote becomes a backquote.
QVariantList BuildCustomerProductSql(const data::Recordset& work, const CustomerKey& key, bool insert,
                                     bool autoProductId);

// Runs the insert and returns the identifier the product was stored under (the chosen one
// for "*AUTOID*" with the automatic flag); empty when the procedure gave back no row.
QString InsertCustomerProduct(data::Connection& c, const QVariantList& values);
// version: the row version read with the product; a row that no longer has it throws the
// concurrency error and nothing is written.
void UpdateCustomerProduct(data::Connection& c, const QVariantList& values, const QVariant& version = QVariant());

// A price-history row of the product: new and old base price, by the user.
void InsertPriceHistory(data::Connection& c, const CustomerKey& key, const QString& productId, const QVariant& newPrice,
                        const QVariant& oldPrice, const QString& userId);

// A column-edit log row: the product, the column ("CustomerProductIdentification.Status"),
// the old and the new value, now, by the user.
void InsertColumnEditLog(data::Connection& c, const CustomerKey& key, const QString& productId, const QString& column,
                         const QString& oldValue, const QString& newValue, const QString& userId);

// The cost of one level of the product's bill of materials (every revision) as the editor
// shows it on opening: quantity times the component's cost for a component line, times the
// sub-product's rolled-up cost for a sub-product line; unknown items and Nulls count 0. The
// sum is exact, rounded once to four places.
Money RolledUpCostOnOpen(data::Connection& c, const CustomerKey& key, const QString& productId);

// The price the product's bill of materials rolls up to, shown as "Rolled Up Price:" when the
// editor opens: for a component line of quantity q, the customer's price range holding q
// (above BeginQty up to EndQty; else the range of the largest BeginQty): "E" adds q x
// CustomerPrice, "B" CustomerPrice once, a range without a price q x BaselinePrice x
// (1 + CustomerMarkup); without a range q x BaselinePrice. A sub-product line adds q x the
// sub-product's Price. The sum is exact, rounded once to four places (a marked-up unit price
// is rounded to four places first, as the component is priced). Nothing is written.
Money RolledUpPriceOnOpen(data::Connection& c, const CustomerKey& key, const QString& productId);

// The status names of codes 0 to 5 ("Active" ... "Inactive"); empty for any other value.
QString productStatusName(const QVariant& code);

}  // namespace catalogue
