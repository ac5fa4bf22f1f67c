#include "components/BomTreeSet.h"

#include "components/BomWorkingSet.h"
#include "platform/types/MoneyMath.h"

#include <QSet>

namespace components {

namespace {

using data::Recordset;

const QString kTreeSetKeyNo = QStringLiteral("KeyNo");
const QString kProduct = QStringLiteral("ProductIdentifier");
const QString kComponent = QStringLiteral("ComponentId");
const QString kType = QStringLiteral("Type");

bool isProductLine(const QVariant& type) { return type.toString().trimmed().toUpper() == QLatin1String("P"); }

// The path below `path` when `productId` is not on it yet; throws when it is.
void enter(QStringList& path, const QString& productId) {
    for (const QString& above : path)
        if (sameProduct(above, productId)) throw BomCycleError(path + QStringList{productId.trimmed()});
    path << productId.trimmed();
}

}  // namespace

BomCycleError::BomCycleError(const QStringList& path)
    : std::runtime_error("bill of materials contains itself"), path_(path) {}

QString BomCycleError::message() const {
    return QStringLiteral("The bill of materials of %1 contains itself: %2.")
        .arg(path_.value(0), path_.join(QStringLiteral(" > ")));
}

bool sameProduct(const QString& a, const QString& b) { return bomProductKey(a) == bomProductKey(b); }

BomTreeSet::BomTreeSet(const data::Recordset& rows) : rows_(rows) {}

void BomTreeSet::clear() { rows_.clearRows(); }

void BomTreeSet::append(const QVariantHash& values) {
    rows_.addNew();
    for (auto it = values.begin(); it != values.end(); ++it) rows_.setValue(it.key(), it.value());
    rows_.update();
}

void BomTreeSet::assignKeyNumbers() {
    const int keyField = rows_.fieldIndex(kTreeSetKeyNo);
    Recordset cursor = rows_.clone();
    for (int r = 0; r < cursor.count(); ++r) {
        const QVariant key = cursor.valueAt(r, keyField);
        if (!key.isNull() && key.toInt() >= 1) continue;
        cursor.setPosition(r);
        cursor.setValue(keyField, nextKeyNo_++);
        cursor.update();
    }
}

bool BomTreeSet::findRow(qint32 keyNo) {
    return rows_.find([keyNo](const Recordset& r) { return r.value(kTreeSetKeyNo).toInt() == keyNo; }, true);
}

QList<int> BomTreeSet::linesOf(const QString& productId) const {
    QList<int> out;
    const int productField = rows_.fieldIndex(kProduct);
    for (int r = 0; r < rows_.count(); ++r)
        if (sameProduct(rows_.valueAt(r, productField).toString(), productId)) out << r;
    return out;
}

QList<BomTreeNode> BomTreeSet::productTree(const QString& topProduct) const {
    const QString root = QStringLiteral("P0");
    QList<BomTreeNode> nodes{{root, QString(), topProduct.trimmed()}};
    QStringList path, keys{root};
    walkTree(topProduct, root, path, nodes, keys);
    return nodes;
}

// Adds a node for each sub-product line of the product and walks on below it. A sub-product
// whose lines were already shown under another line is shown once, without its lines again.
void BomTreeSet::walkTree(const QString& productId, const QString& parentKey, QStringList& path,
                             QList<BomTreeNode>& nodes, QStringList& keys) const {
    enter(path, productId);
    const int typeField = rows_.fieldIndex(kType), keyField = rows_.fieldIndex(kTreeSetKeyNo);
    const int componentField = rows_.fieldIndex(kComponent), descField = rows_.fieldIndex(QStringLiteral("Description"));
    for (int r : linesOf(productId)) {
        if (!isProductLine(rows_.valueAt(r, typeField))) continue;
        const QString key = QStringLiteral("P") + QString::number(rows_.valueAt(r, keyField).toInt());
        if (keys.contains(key)) continue;
        keys << key;
        const QString sub = rows_.valueAt(r, componentField).toString();
        const QString description = rows_.valueAt(r, descField).toString().trimmed();
        QString text = sub.trimmed();
        if (!description.isEmpty()) text += QStringLiteral("  [") + description + QLatin1Char(']');
        nodes << BomTreeNode{key, parentKey, text};
        walkTree(sub, key, path, nodes, keys);
    }
    path.removeLast();
}

Money BomTreeSet::rollUpPrice(const QString& productId) {
    QStringList path;
    return rollUp(productId, path);
}

Money BomTreeSet::rollUp(const QString& productId, QStringList& path) {
    enter(path, productId);
    Money total;
    Recordset cursor = rows_.clone();
    for (int r : linesOf(productId)) {
        cursor.setPosition(r);
        const QVariant override = cursor.value(QStringLiteral("OverridePrice"));
        if (isProductLine(cursor.value(kType)) && !override.isNull() && !override.toBool()) {
            const Money sub = rollUp(cursor.value(kComponent).toString(), path);
            cursor.setPosition(r);
            cursor.setValue(QStringLiteral("Price"), QVariant::fromValue(sub));
            cursor.update();
        }
        // Price x quantity plus the total so far, worked exactly; the new total is rounded to
        // four places at each row, not each row's product.
        ExactSum next;
        next.add(total, Money::fromWhole(1));
        next.add(moneyOrZero(cursor.value(QStringLiteral("Price"))), moneyOrZero(cursor.value(QStringLiteral("Quantity"))));
        total = next.rounded();
    }
    path.removeLast();
    return total;
}

void BomTreeSet::collectSubtree(const QString& productId, QStringList& path, QList<qint32>& keys) const {
    enter(path, productId);
    const int typeField = rows_.fieldIndex(kType), keyField = rows_.fieldIndex(kTreeSetKeyNo);
    const int componentField = rows_.fieldIndex(kComponent);
    for (int r : linesOf(productId)) {
        keys << rows_.valueAt(r, keyField).toInt();
        if (isProductLine(rows_.valueAt(r, typeField))) collectSubtree(rows_.valueAt(r, componentField).toString(), path, keys);
    }
    path.removeLast();
}

void BomTreeSet::deleteLine(qint32 keyNo) {
    Recordset cursor = rows_.clone();
    if (!cursor.find([keyNo](const Recordset& r) { return r.value(kTreeSetKeyNo).toInt() == keyNo; }, true)) return;
    QList<qint32> keys{keyNo};
    if (isProductLine(cursor.value(kType))) {
        QStringList path{cursor.value(kProduct).toString().trimmed()};
        collectSubtree(cursor.value(kComponent).toString(), path, keys);
    }
    const QSet<qint32> doomed(keys.begin(), keys.end());
    const int keyField = rows_.fieldIndex(kTreeSetKeyNo);
    for (int r = cursor.count() - 1; r >= 0; --r) {
        if (!doomed.contains(cursor.valueAt(r, keyField).toInt())) continue;
        cursor.setPosition(r);
        cursor.remove();
    }
}

void BomTreeSet::checkNoCycle(const QString& topProduct) const { productTree(topProduct); }

}  // namespace components
