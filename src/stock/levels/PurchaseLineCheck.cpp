#include "stock/levels/PurchaseLineCheck.h"

#include "platform/data/Connection.h"
#include "platform/data/Dialect.h"
#include "platform/data/Recordset.h"
#include "platform/types/MoneyValue.h"
#include "platform/types/Values.h"

namespace stock::levels {
namespace {

const QString kTwoLines = QStringLiteral("\r\n\r\n");

// The item of a line as the user is told it: its id, and its key where that is not the
// receipt's.
QString itemText(const QString& productId, const CustomerKey& key, const CustomerKey& receiptKey) {
    return key == receiptKey ? productId : QStringLiteral("%1 of %2").arg(productId, key.display());
}

bool sameItem(const StoredPurchaseLine& line, const CustomerKey& key, const QString& productId) {
    return line.key == key && line.productId.compare(productId.trimmed(), Qt::CaseInsensitive) == 0;
}

// Cost, sell and the owned flag; the ordered quantity and the item only where they differ,
// so that the user sees what changed.
QString termsText(const Money& cost, const Money& sell, bool owned, const QString& ordered, const QString& item) {
    QString text =
        QStringLiteral("cost %1, sell %2%3").arg(cost.toString(), sell.toString(), owned ? QStringLiteral(", owned") : QString());
    if (!ordered.isEmpty()) text += QStringLiteral(", ordered ") + ordered;
    if (!item.isEmpty()) text += QStringLiteral(", for ") + item;
    return text;
}

}  // namespace

std::optional<StoredPurchaseLine> lockPurchaseLine(data::Connection& c, int purchaseId, int seqNo) {
    data::Recordset rows = c.select(
        QStringLiteral("SELECT \"CustomerId\", \"Division\", \"Department\", \"ProductIdentifier\", \"Status\", "
                       "CAST(COALESCE(\"OrderQty\", 0) AS BIGINT) AS \"OrderQty\", \"VKCost\", \"VKSell\", \"VKOwned\", \"UserId\" "
                       "FROM \"PurchaseDetail\" WHERE \"PurchaseId\" = ? AND \"SeqNo\" = ?") +
            c.dialect().lockRowsSuffix(),
        {purchaseId, seqNo}, QString(), true);
    if (rows.isEmpty()) return std::nullopt;
    rows.moveFirst();
    StoredPurchaseLine line;
    line.key = CustomerKey(NullToText(rows.value(QStringLiteral("CustomerId"))), NullToText(rows.value(QStringLiteral("Division"))),
                           NullToText(rows.value(QStringLiteral("Department"))));
    line.productId = trimBlanks(NullToText(rows.value(QStringLiteral("ProductIdentifier"))));
    line.open = rows.value(QStringLiteral("Status")).toInt() == 1;
    line.orderQty = rows.value(QStringLiteral("OrderQty")).toLongLong();
    line.cost = moneyOfValue(rows.value(QStringLiteral("VKCost")));
    line.sell = moneyOfValue(rows.value(QStringLiteral("VKSell")));
    line.owned = !IsNullValue(rows.value(QStringLiteral("VKOwned"))) && rows.value(QStringLiteral("VKOwned")).toInt() != 0;
    line.userId = trimBlanks(NullToText(rows.value(QStringLiteral("UserId"))));
    return line;
}

std::optional<QString> purchaseLineChange(const std::optional<StoredPurchaseLine>& stored, int seqNo, const CustomerKey& key,
                                          const QString& productId, const ShownPurchaseLine& shown) {
    const QString product = productId.trimmed();
    QString was = termsText(shown.cost, shown.sell, shown.owned, QString(), QString());
    QString now = QStringLiteral("It no longer exists.");
    if (stored) {
        const StoredPurchaseLine& s = *stored;
        const bool item = sameItem(s, key, product);
        const bool ordered = s.orderQty == shown.orderQty;
        if (s.open && item && ordered && s.cost == shown.cost && s.sell == shown.sell && s.owned == shown.owned) return std::nullopt;
        const QString orderedWas = ordered ? QString() : QString::number(shown.orderQty);
        const QString orderedNow = ordered ? QString() : QString::number(s.orderQty);
        const QString itemWas = item ? QString() : product;
        const QString itemNow = item ? QString() : itemText(s.productId, s.key, key);
        was = termsText(shown.cost, shown.sell, shown.owned, orderedWas, itemWas);
        now = QStringLiteral("It is now: %1%2, last changed by %3.")
                  .arg(termsText(s.cost, s.sell, s.owned, orderedNow, itemNow), s.open ? QString() : QStringLiteral(", closed"), s.userId);
    }
    return QStringLiteral("Line %1 of the purchase order was changed by another user since this window read it. Nothing was saved.")
               .arg(seqNo) +
           kTwoLines + QStringLiteral("It was: %1. ").arg(was) + now + kTwoLines +
           QStringLiteral("The window now shows the order's open lines as they are stored.");
}

}  // namespace stock::levels
