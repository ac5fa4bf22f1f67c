#pragma once
// The tree editor's working set of bill-of-materials rows: the top product's lines and,
// under each sub-product line ("P"), that sub-product's lines, held in memory and written
// nowhere until a save. There is no parent key: the lines of a product are the rows whose
// ProductIdentifier is that product (compared trimmed, without regard to case).
//
// Every walk (tree, roll-up, delete) keeps the products above it: a product met again below
// itself throws BomCycleError instead of recursing without end.
//
//   components::BomTreeSet set(control->recordset());   // shares the control's rows
//   set.assignKeyNumbers();
//   const QList<BomTreeNode> nodes = set.productTree(top);  // "P0", "P<KeyNo>", ...
//   const Money total = set.rollUpPrice(top);

#include "platform/data/Recordset.h"
#include "platform/types/Money.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantHash>
#include <stdexcept>

namespace components {

// A product that is a line of itself, directly or through its sub-products.
class BomCycleError : public std::runtime_error {
public:
    explicit BomCycleError(const QStringList& path);
    const QStringList& path() const { return path_; }
    // "The bill of materials of KIT-200 contains itself: KIT-200 > SUB-210 > KIT-200."
    QString message() const;

private:
    QStringList path_;
};

// One node of the product tree: the root "P0" for the top product, "P" + KeyNo for each
// sub-product line.
struct BomTreeNode {
    QString key;
    QString parentKey;  // empty for the root
    QString text;       // the product id, and "  [description]" when there is one
};

// Product identifiers compare trimmed and without regard to case.
bool sameProduct(const QString& a, const QString& b);

class BomTreeSet {
public:
    // A handle on in-memory rows of bomWorkingFields() (shared with the caller).
    explicit BomTreeSet(const data::Recordset& rows);
    data::Recordset& rows() { return rows_; }
    const data::Recordset& rows() const { return rows_; }

    void clear();
    // Adds a row with the values named (fields it lacks are left Null; unknown names throw).
    void append(const QVariantHash& values);

    // Numbers every row whose KeyNo (Null read as 0) is below 1, in the order of the set,
    // from nextKeyNo() upwards; numbers given stay given for as long as this object lives.
    void assignKeyNumbers();
    qint32 nextKeyNo() const { return nextKeyNo_; }

    // Positions the rows on the row with that KeyNo; false (and at EOF) when there is none.
    bool findRow(qint32 keyNo);
    // Positions of the lines of a product, in the order of the set.
    QList<int> linesOf(const QString& productId) const;

    // The tree under the top product, depth first in the order of the set.
    QList<BomTreeNode> productTree(const QString& topProduct) const;
    // Price x Quantity summed over the product's lines, each P line without a manual price
    // (OverridePrice False; Null keeps the price) priced at its sub-product's own total and
    // stored; the running total is rounded to four places, halves to even, at each row.
    Money rollUpPrice(const QString& productId);
    // Removes the line with that KeyNo and, for a P line, every line of its sub-product and of
    // their sub-products. Throws BomCycleError before anything is removed.
    void deleteLine(qint32 keyNo);
    // Throws BomCycleError when a product of the tree is a line of itself.
    void checkNoCycle(const QString& topProduct) const;

private:
    void walkTree(const QString& productId, const QString& parentKey, QStringList& path,
                  QList<BomTreeNode>& nodes, QStringList& keys) const;
    Money rollUp(const QString& productId, QStringList& path);
    void collectSubtree(const QString& productId, QStringList& path, QList<qint32>& keys) const;

    data::Recordset rows_;
    qint32 nextKeyNo_ = 1;
};

}  // namespace components
