#include "components/OrderLineBom.h"

#include "components/BomModule.h"
#include "components/BomTreeSet.h"
#include "components/BomWorkingSet.h"
#include "components/OrderLineBomCopy.h"
#include "orders/core/OrderWorkingSet.h"
#include "platform/data/DbError.h"
#include "platform/types/MoneyMath.h"
#include "platform/types/Values.h"

#include <QStringList>
#include <algorithm>

namespace components {

namespace {

const QString kOrderLineBomProduct = QStringLiteral("ProductIdentifier");
const QString kOrderLineBomComponent = QStringLiteral("ComponentId");
const QString kOrderLineBomType = QStringLiteral("Type");
const QString kSeqNo = QStringLiteral("SeqNo");

QString orderLineBomKeyOf(const QVariant& value) { return bomProductKey(valueText(value)); }
bool isProductRow(const QVariantHash& row) { return orderLineBomKeyOf(row.value(kOrderLineBomType)) == QLatin1String("P"); }

// Positions a clone of the order's lines on the line; false when the order has none such.
bool findOrderBomLine(data::Recordset& lines, qint32 seqNo) {
    return lines.find([seqNo](const data::Recordset& r) { return r.value(kSeqNo).toInt() == seqNo; }, true);
}

// Walks the levels below `product`, keeping the products above it: a product met again
// below itself throws.
void walk(const QList<QVariantHash>& rows, const QString& product, QStringList& path, QSet<QString>& seen) {
    for (const QString& above : path)
        if (sameProduct(above, product)) throw BomCycleError(path + QStringList{product.trimmed()});
    path << product.trimmed();
    seen.insert(bomProductKey(product));
    for (const QVariantHash& row : rows)
        if (isOfLevel(row, product) && isProductRow(row)) walk(rows, valueText(row.value(kOrderLineBomComponent)), path, seen);
    path.removeLast();
}

}  // namespace

bool isOfLevel(const QVariantHash& row, const QString& productId) {
    return orderLineBomKeyOf(row.value(kOrderLineBomProduct)) == bomProductKey(productId);
}

bool isLine(const QVariantHash& row, const QString& productId, const QString& componentId, const QString& type) {
    return isOfLevel(row, productId) && orderLineBomKeyOf(row.value(kOrderLineBomComponent)) == bomProductKey(componentId) &&
           orderLineBomKeyOf(row.value(kOrderLineBomType)) == bomProductKey(type);
}

QSet<QString> reachableProducts(const QList<QVariantHash>& rows, const QString& topProduct) {
    QSet<QString> seen;
    QList<QString> todo{bomProductKey(topProduct)};
    while (!todo.isEmpty()) {
        const QString product = todo.takeLast();
        if (seen.contains(product)) continue;
        seen.insert(product);
        for (const QVariantHash& row : rows)
            if (isOfLevel(row, product) && isProductRow(row)) todo << orderLineBomKeyOf(row.value(kOrderLineBomComponent));
    }
    return seen;
}

void pruneUnreached(QList<QVariantHash>& rows, const QString& topProduct, const QSet<QString>& before) {
    const QSet<QString> after = reachableProducts(rows, topProduct);
    rows.removeIf([&](const QVariantHash& row) {
        const QString product = orderLineBomKeyOf(row.value(kOrderLineBomProduct));
        return before.contains(product) && !after.contains(product);
    });
}

void removeLevel(QList<QVariantHash>& rows, const QString& topProduct, const QString& productId) {
    const QSet<QString> before = reachableProducts(rows, topProduct);
    rows.removeIf([&](const QVariantHash& row) { return isOfLevel(row, productId); });
    pruneUnreached(rows, topProduct, before);
}

OrderLineBom::OrderLineBom(orders::core::OrderWorkingSet& order, qint32 seqNo) : order_(order), seqNo_(seqNo) {
    data::Recordset lines = order.lines().clone();
    if (findOrderBomLine(lines, seqNo)) {
        product_ = valueText(lines.value(QStringLiteral("PubId"))).trimmed();
        revision_ = valueText(lines.value(QStringLiteral("PubRev"))).trimmed();
    }
}

QList<QVariantHash> OrderLineBom::rows() const {
    QList<QVariantHash> out;
    const data::Recordset& all = order_.bomRows();
    const int seqField = all.fieldIndex(kSeqNo);
    for (int r = 0; r < all.count(); ++r) {
        if (all.valueAt(r, seqField).toInt() != seqNo_) continue;
        QVariantHash row;
        for (int f = 0; f < all.fieldCount(); ++f) row.insert(all.field(f).name, all.valueAt(r, f));
        out << row;
    }
    return out;
}

QList<QVariantHash> OrderLineBom::level(const QString& productId) const {
    const QList<QVariantHash> all = rows();
    QSet<QString> parents;
    for (const QVariantHash& row : all) parents.insert(orderLineBomKeyOf(row.value(kOrderLineBomProduct)));
    QList<QVariantHash> out;
    for (QVariantHash row : all) {
        if (!isOfLevel(row, productId)) continue;
        row.insert(QStringLiteral("NextLevel"), parents.contains(orderLineBomKeyOf(row.value(kOrderLineBomComponent))));
        out << row;
    }
    std::stable_sort(out.begin(), out.end(), [](const QVariantHash& a, const QVariantHash& b) {
        return std::pair(orderLineBomKeyOf(a.value(kOrderLineBomComponent)), orderLineBomKeyOf(a.value(kOrderLineBomType))) <
               std::pair(orderLineBomKeyOf(b.value(kOrderLineBomComponent)), orderLineBomKeyOf(b.value(kOrderLineBomType)));
    });
    return out;
}

bool OrderLineBom::holds(const QString& productId, const QString& componentId, const QString& type) const {
    const QList<QVariantHash> all = rows();
    return std::any_of(all.begin(), all.end(),
                       [&](const QVariantHash& row) { return isLine(row, productId, componentId, type); });
}

QString OrderLineBom::revisionOf(const QString& productId) const {
    if (sameProduct(productId, product_)) return revision_;
    for (const QVariantHash& row : rows())
        if (isProductRow(row) && orderLineBomKeyOf(row.value(kOrderLineBomComponent)) == bomProductKey(productId))
            return valueText(row.value(QStringLiteral("ComponentRev"))).trimmed();
    return QString();
}

Money OrderLineBom::rollUp(const QString& productId) const { return RollUpBOM(rows(), productId); }

void OrderLineBom::change(const std::function<void(QList<QVariantHash>&)>& edit, const std::function<void()>& more) {
    QList<QVariantHash> fresh = rows();
    edit(fresh);
    QStringList path;
    QSet<QString> seen;
    walk(fresh, product_, path, seen);
    orders::core::WorkingSetEdit scope(order_);
    swapOrderLineBomRows(order_, seqNo_, fresh, true);
    if (more) more();
    scope.commit();
}

void OrderLineBom::setLinePrice(Money price) {
    data::Recordset lines = order_.lines().clone();
    if (!findOrderBomLine(lines, seqNo_))
        throw data::DbError(data::ErrorKind::NoCurrentRecord, QStringLiteral("The order line is gone."));
    orders::core::setField(lines, QStringLiteral("Price"), QVariant::fromValue(price));
}

void OrderLineBom::setProductLinePrice(QList<QVariantHash>& rows, const QString& parent, const QString& product,
                                       Money price) {
    for (QVariantHash& row : rows) {
        if (!isLine(row, parent, product, QStringLiteral("P"))) continue;
        row.insert(QStringLiteral("Price"), QVariant::fromValue(price));
        row.insert(QStringLiteral("ExtPrice"),
                   QVariant::fromValue(exactProduct(price, moneyOrZero(row.value(QStringLiteral("Quantity"))))));
    }
}

QString OrderLineBom::billingStatus() const {
    return valueText(order_.headerValue(QStringLiteral("BillingStatus"))).trimmed();
}

}  // namespace components
