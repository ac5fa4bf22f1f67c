// The order lines' own bills of materials in the working set.

#include "orders/editor/LineBoms.h"

#include "orders/editor/LineStatusChange.h"
#include "orders/editor/OrderLineStatus.h"
#include "orders/editor/OrderWorkingSet.h"
#include "orders/editor/OrderWrites.h"
#include "platform/types/Money.h"
#include "platform/ui/Prompter.h"

#include <stdexcept>

namespace orders {

namespace {

using data::Recordset;

Money moneyOf(const QVariant& v) {
    if (v.isNull()) return Money();
    if (v.canConvert<Money>() && v.userType() == qMetaTypeId<Money>()) return v.value<Money>();
    return Money::fromDouble(v.toDouble());
}

bool flagIsFalse(const QVariant& v) { return !v.isNull() && !v.toBool(); }
bool flagIsTrue(const QVariant& v) { return !v.isNull() && v.toBool(); }

// A sub-product met again below itself while rolling up.
struct BomCycle {
    QStringList path;
};

enum class RollUp { Price, Cost };

// The rolled-up price or cost of product within line seqNo's rows. Product rows store the
// sub-product's amount and its extension; `path` holds the products above (a cycle throws).
Money rollUp(Recordset& rows, RollUp what, int seqNo, const QString& product, QStringList& path) {
    const QString key = product.trimmed().toUpper();
    for (const QString& above : path)
        if (above.trimmed().toUpper() == key) throw BomCycle{path + QStringList{product.trimmed()}};
    path << product.trimmed();
    const bool price = what == RollUp::Price;
    const QString amount = price ? QStringLiteral("Price") : QStringLiteral("Cost");
    const QString extended = price ? QStringLiteral("ExtPrice") : QStringLiteral("ExtCost");
    const int seqField = rows.fieldIndex(QStringLiteral("SeqNo"));
    const int productField = rows.fieldIndex(QStringLiteral("ProductIdentifier"));
    Money total;
    for (int r = 0; r < rows.count(); ++r) {
        if (rows.valueAt(r, seqField).toInt() != seqNo ||
            rows.valueAt(r, productField).toString().trimmed().toUpper() != key)
            continue;
        Recordset row = rows.clone();
        row.setPosition(r);
        const bool descend = row.value(QStringLiteral("Type")).toString().trimmed() == QLatin1String("P") &&
                             (!price || flagIsFalse(row.value(QStringLiteral("OverridePrice"))));
        if (descend) {
            const Money sub = rollUp(rows, what, seqNo, row.value(QStringLiteral("ComponentId")).toString(), path);
            row.setPosition(r);
            row.setValue(amount, QVariant::fromValue(sub));
            row.setValue(extended, QVariant::fromValue(sub * moneyOf(row.value(QStringLiteral("Quantity"))).toDouble()));
            row.update();
        }
        total += moneyOf(row.value(extended));
    }
    path.removeLast();
    return total;
}

bool lineHasRows(const Recordset& rows, int seqNo) {
    const int seqField = rows.fieldIndex(QStringLiteral("SeqNo"));
    for (int r = 0; r < rows.count(); ++r)
        if (rows.valueAt(r, seqField).toInt() == seqNo) return true;
    return false;
}

}  // namespace

QStringList RollUpOrderLineBoms(OrderWorkingSet& set) {
    QStringList messages;
    Recordset lines = set.lines().clone();
    Recordset& rows = set.bomRows();
    for (lines.moveFirst(); !lines.eof(); lines.moveNext()) {
        if (!flagIsFalse(lines.value(QStringLiteral("AutoAttach"))) || !flagIsTrue(lines.value(QStringLiteral("HasBOM"))))
            continue;
        const int seqNo = lines.value(QStringLiteral("SeqNo")).toInt();
        // Rows not loaded (a copied order) are no reason to price the line at nothing.
        if (!lineHasRows(rows, seqNo)) continue;
        const QString product = lines.value(QStringLiteral("PubId")).toString();
        WorkingSetEdit lineEdit(set);  // a cycle leaves this line's rows as they were
        try {
            QStringList path;
            const Money price = rollUp(rows, RollUp::Price, seqNo, product, path);
            const Money cost = rollUp(rows, RollUp::Cost, seqNo, product, path);
            lines.setValue(QStringLiteral("Price"), QVariant::fromValue(price));
            lines.setValue(QStringLiteral("Cost"), QVariant::fromValue(cost));
            lines.update();
            lineEdit.commit();
        } catch (const BomCycle& cycle) {
            messages << QStringLiteral("The bill of materials of %1 on line %2 contains itself: %3.")
                            .arg(product.trimmed())
                            .arg(seqNo)
                            .arg(cycle.path.join(QStringLiteral(" > ")));
        }
    }
    return messages;
}

void ClearLineBoms(OrderWorkingSet& set, const QList<int>& selected) {
    Recordset& lines = set.lines();
    WorkingSetEdit edit(set);
    auto clear = [&] {
        if (isLineClosedOrBilled(lines)) {
            ui::msg(lineClosedMessage(lines.value(QStringLiteral("SeqNo"))));
            return;
        }
        lines.setValue(QStringLiteral("HasBOM"), false);
        lines.update();
    };
    if (selected.isEmpty()) {
        if (!lines.isEmpty() && !lines.bof() && !lines.eof() && !lines.value(QStringLiteral("SeqNo")).isNull()) clear();
    } else {
        for (int position : selected) {
            lines.setPosition(position);
            clear();
        }
    }
    PurgeBOMRowsWithoutBOM(set);
    edit.commit();
}

QStringList AttachAllLineBoms(OrderWorkingSet& set, const OrderTypeFlags& flags) {
    WorkingSetEdit edit(set);
    QStringList messages = AttachProductBOMs(set, flags);
    messages << RollUpOrderLineBoms(set);
    edit.commit();
    return messages;
}

}  // namespace orders
