// The order lines' own bills of materials in the working set.

#include "orders/core/LineBoms.h"

#include "orders/core/LineStatusChange.h"
#include "orders/core/OrderLineStatus.h"
#include "orders/core/OrderWorkingSet.h"
#include "orders/core/OrderWrites.h"
#include "platform/types/Money.h"
#include "platform/types/MoneyMath.h"
#include "platform/ui/Prompter.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <stdexcept>

namespace orders::core {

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

QString productKey(const QVariant& product) { return product.toString().trimmed().toUpper(); }

// The BOM rows of one line: their positions in the working set's rows, and each row's
// product in the form products compare in.
struct LineRows {
    QList<int> positions;
    QStringList products;
};

// Every line's rows, found in one pass over the rows.
QHash<int, LineRows> rowsByLine(const Recordset& rows) {
    QHash<int, LineRows> out;
    const int seqField = rows.fieldIndex(QStringLiteral("SeqNo"));
    const int productField = rows.fieldIndex(QStringLiteral("ProductIdentifier"));
    for (int r = 0; r < rows.count(); ++r) {
        LineRows& line = out[rows.valueAt(r, seqField).toInt()];
        line.positions << r;
        line.products << productKey(rows.valueAt(r, productField));
    }
    return out;
}

// The rolled-up price or cost of product within a line's rows. Product rows store the
// sub-product's amount and its extension; `path` holds the products above (a cycle throws).
Money rollUp(Recordset& rows, const LineRows& line, RollUp what, const QString& product, QStringList& path) {
    const QString key = productKey(product);
    for (const QString& above : path)
        if (productKey(above) == key) throw BomCycle{path + QStringList{product.trimmed()}};
    path << product.trimmed();
    const bool price = what == RollUp::Price;
    const QString amount = price ? QStringLiteral("Price") : QStringLiteral("Cost");
    const QString extended = price ? QStringLiteral("ExtPrice") : QStringLiteral("ExtCost");
    Money total;
    Recordset row = rows.clone();
    for (int i = 0; i < line.positions.size(); ++i) {
        if (line.products.at(i) != key) continue;
        const int r = line.positions.at(i);
        row.setPosition(r);
        const bool descend = row.value(QStringLiteral("Type")).toString().trimmed() == QLatin1String("P") &&
                             (!price || flagIsFalse(row.value(QStringLiteral("OverridePrice"))));
        if (descend) {
            const Money sub = rollUp(rows, line, what, row.value(QStringLiteral("ComponentId")).toString(), path);
            row.setPosition(r);
            row.setValue(amount, QVariant::fromValue(sub));
            row.setValue(extended, QVariant::fromValue(exactProduct(sub, moneyOf(row.value(QStringLiteral("Quantity"))))));
            row.update();
        }
        total += moneyOf(row.value(extended));
    }
    path.removeLast();
    return total;
}

// The amounts a roll-up may change in a line's rows, to put back when it finds a cycle.
class RolledAmounts {
public:
    RolledAmounts(const Recordset& rows, const LineRows& line) : positions_(line.positions) {
        for (int r : positions_)
            for (const QString& f : fields()) values_ << rows.valueAt(r, rows.fieldIndex(f));
    }
    void restore(Recordset& rows) const {
        Recordset row = rows.clone();
        int v = 0;
        for (int r : positions_) {
            row.setPosition(r);
            for (const QString& f : fields()) row.setValue(f, values_.at(v++));
            row.update();
        }
    }

private:
    static const QStringList& fields() {
        static const QStringList names = {QStringLiteral("Price"), QStringLiteral("ExtPrice"), QStringLiteral("Cost"),
                                          QStringLiteral("ExtCost")};
        return names;
    }
    QList<int> positions_;
    QVariantList values_;
};

}  // namespace

namespace {
Money rollUpBomLine(OrderWorkingSet& set, qint32 seqNo, const QString& productId, RollUp what) {
    const QHash<int, LineRows> byLine = rowsByLine(set.bomRows());
    const auto line = byLine.constFind(seqNo);
    if (line == byLine.cend()) return Money();
    QStringList path;
    return rollUp(set.bomRows(), *line, what, productId, path);
}
}  // namespace

Money RollUpBOMPrice(OrderWorkingSet& set, qint32 seqNo, const QString& productId) {
    return rollUpBomLine(set, seqNo, productId, RollUp::Price);
}

Money RollUpBOMCost(OrderWorkingSet& set, qint32 seqNo, const QString& productId) {
    return rollUpBomLine(set, seqNo, productId, RollUp::Cost);
}

QStringList RollUpOrderLineBoms(OrderWorkingSet& set) {
    QStringList messages;
    Recordset lines = set.lines().clone();
    Recordset& rows = set.bomRows();
    const QHash<int, LineRows> byLine = rowsByLine(rows);
    for (lines.moveFirst(); !lines.eof(); lines.moveNext()) {
        if (!flagIsFalse(lines.value(QStringLiteral("AutoAttach"))) || !flagIsTrue(lines.value(QStringLiteral("HasBOM"))))
            continue;
        const int seqNo = lines.value(QStringLiteral("SeqNo")).toInt();
        // Rows not loaded (a copied order) are no reason to price the line at nothing.
        const auto line = byLine.constFind(seqNo);
        if (line == byLine.cend()) continue;
        const QString product = lines.value(QStringLiteral("PubId")).toString();
        const RolledAmounts before(rows, *line);  // a cycle leaves this line's rows as they were
        try {
            QStringList path;
            const Money price = rollUp(rows, *line, RollUp::Price, product, path);
            const Money cost = rollUp(rows, *line, RollUp::Cost, product, path);
            lines.setValue(QStringLiteral("Price"), QVariant::fromValue(price));
            lines.setValue(QStringLiteral("Cost"), QVariant::fromValue(cost));
            lines.update();
        } catch (const BomCycle& cycle) {
            before.restore(rows);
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

}  // namespace orders::core
