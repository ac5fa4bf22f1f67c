// Giving order lines the catalogue bill of materials of their product.

#include "common/OrderBoms.h"
#include "orders/core/LineBoms.h"
#include "orders/core/OrderLineStatus.h"
#include "orders/core/OrderWorkingSet.h"
#include "orders/core/OrderWrites.h"

namespace orders::core {

namespace {

bool qualifies(const data::Recordset& lines, const OrderTypeFlags& flags) {
    const QVariant hasBom = lines.value(QStringLiteral("HasBOM"));
    return !IsClosedStatus(lines.value(QStringLiteral("Status")).toString()) &&
           (!flags.CheckBOM || lines.value(QStringLiteral("SplitType")).toString().trimmed() == QLatin1String("D")) &&
           !hasBom.isNull() && !hasBom.toBool();
}

}  // namespace

QStringList AttachProductBOMs(OrderWorkingSet& set, const OrderTypeFlags& flags) {
    PurgeBOMRowsWithoutBOM(set);
    QStringList messages;
    const common::CatalogueBomReader read = common::catalogueBomReader(set.customer());
    data::Recordset lines = set.lines().clone();
    data::Recordset& rows = set.bomRows();
    for (lines.moveFirst(); !lines.eof(); lines.moveNext()) {
        if (!qualifies(lines, flags)) continue;
        const QString product = lines.value(QStringLiteral("PubId")).toString();
        const common::LineBom bom = common::expandProductBom(product, read);
        if (!bom.cycles.isEmpty()) messages << common::bomCycleMessage(product, bom);
        if (bom.rows.isEmpty()) continue;
        for (const QVariantHash& values : bom.rows) {
            rows.addNew();
            rows.setValue(QStringLiteral("SeqNo"), lines.value(QStringLiteral("SeqNo")));
            for (auto it = values.cbegin(); it != values.cend(); ++it)
                if (rows.hasField(it.key())) rows.setValue(it.key(), it.value());
            rows.update();
        }
        lines.setValue(QStringLiteral("HasBOM"), true);
        lines.update();
    }
    return messages;
}

QStringList LoadOrderBOM(OrderWorkingSet& set, const OrderTypeFlags& flags) { return AttachProductBOMs(set, flags); }

}  // namespace orders::core
