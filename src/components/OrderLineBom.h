#pragma once
// One order line's own bill of materials as the order-line BOM windows (the level grid
// QvCustomerProductDetail, its row editor and its pickers) see it: the line's rows in the
// order editor's working set, read level by level and changed all-or-nothing. The rows of
// product X are the rows whose ProductIdentifier is X; a "P" row's ComponentId names a
// product whose rows form the level below it. Nothing here reaches the database: the order
// editor's save stores what the working set holds.
//
//   auto bom = std::make_shared<components::OrderLineBom>(orderSet, seqNo);
//   QList<QVariantHash> rows = bom->level(bom->topProduct());
//   bom->change([&](QList<QVariantHash>& rows) { ... });   // HasBOM follows the rows
//
// Every change walks the line's tree from its product with the products above it: a line
// whose rows would contain their own product is refused (BomCycleError) and nothing changes.

#include "platform/types/Money.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QVariantHash>
#include <functional>

namespace orders::core {
class OrderWorkingSet;
}

namespace components {

// The windows' shared names.
inline const QString kOrderLineBomWindow = QStringLiteral("QvCustomerProductDetail");
inline const QString kOrderLineBomRowWindow = QStringLiteral("QvCustomerProductDetailMaintenance");
inline const QString kOrderLineComponentPicker = QStringLiteral("QvCustomerProductDetailAdd");
inline const QString kOrderLineProductPicker = QStringLiteral("QvCustomerProductDetailAddProduct");
// Level windows open at most this deep.
inline constexpr int kOrderLineBomMaxDepth = 3;
inline const QString kDuplicateLineMessage = QStringLiteral("This component is already used in this product.");

// Keys of the products whose rows are reached from topProduct through "P" rows, each once.
QSet<QString> reachableProducts(const QList<QVariantHash>& rows, const QString& topProduct);
// Removes the rows of productId's level and the rows of every product that is then no longer
// reached from topProduct (the levels below that level that nothing else uses).
void removeLevel(QList<QVariantHash>& rows, const QString& topProduct, const QString& productId);
// Removes the rows of products that were reached before (`before`) and are no longer reached.
void pruneUnreached(QList<QVariantHash>& rows, const QString& topProduct, const QSet<QString>& before);

class OrderLineBom {
public:
    // The line seqNo of the order being edited; its product and revision come from the line.
    OrderLineBom(orders::core::OrderWorkingSet& order, qint32 seqNo);

    orders::core::OrderWorkingSet& order() { return order_; }
    qint32 seqNo() const { return seqNo_; }
    const QString& topProduct() const { return product_; }
    const QString& topRevision() const { return revision_; }
    // The number of level windows open on the line.
    int depth = 0;

    // The line's rows, in the working set's order.
    QList<QVariantHash> rows() const;
    // The rows of productId's level ordered by ComponentId, each with NextLevel: whether its
    // ComponentId has rows of its own.
    QList<QVariantHash> level(const QString& productId) const;
    // Whether productId's level holds a row of that component and type.
    bool holds(const QString& productId, const QString& componentId, const QString& type) const;
    // The revision a new row of productId's level takes: the line's for its own product, the
    // product line's ComponentRev below it.
    QString revisionOf(const QString& productId) const;
    // The rolled-up price of productId's level (RollUpBOM over the working rows).
    Money rollUp(const QString& productId) const;

    // Changes the line's rows all-or-nothing: `edit` changes a copy of them; the copy is
    // checked for a product that contains itself and swapped in whole, HasBOM following
    // whether rows remain, and `more` (when given) then changes the order's working set
    // inside the same edit. A throw anywhere leaves the working set as it was.
    void change(const std::function<void(QList<QVariantHash>&)>& edit, const std::function<void()>& more = {});

    // The order line's Price.
    void setLinePrice(Money price);
    // Price and ExtPrice (price x its Quantity) of the "P" row of `parent` that is `product`.
    static void setProductLinePrice(QList<QVariantHash>& rows, const QString& parent, const QString& product, Money price);
    // The order's billing status, trimmed.
    QString billingStatus() const;

private:
    orders::core::OrderWorkingSet& order_;
    qint32 seqNo_;
    QString product_;
    QString revision_;
};

// Whether a row is of productId's level / is that line (component and type compared as the
// database compares them).
bool isOfLevel(const QVariantHash& row, const QString& productId);
bool isLine(const QVariantHash& row, const QString& productId, const QString& componentId, const QString& type);

}  // namespace components
