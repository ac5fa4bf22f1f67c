#pragma once
// The purchase-order line a receipt goes against, read locked inside the receipt's
// transaction and compared with what the receipt's window showed of it. Both receipts (of
// a product and of a component) are decided on that read: the line must still be open,
// of the received item, and hold the ordered quantity, cost, sell and owned flag the window
// showed; the layer is then made from the stored terms.

#include "platform/types/CustomerKey.h"
#include "platform/types/Money.h"

#include <QString>
#include <optional>

namespace data {
class Connection;
}

namespace stock::levels {

// What a receipt window showed of the line it receives against.
struct ShownPurchaseLine {
    qint64 orderQty = 0;
    Money cost;
    Money sell;
    bool owned = false;
};

// The line as stored.
struct StoredPurchaseLine {
    CustomerKey key;
    QString productId;
    bool open = false;  // Status 1
    qint64 orderQty = 0;
    Money cost;
    Money sell;
    bool owned = false;
    QString userId;  // who wrote it last
};

// Line `seqNo` of purchase order `purchaseId`, read locked in the connection's open
// transaction, so that no other workstation changes it until that transaction ends; nothing
// when it does not exist.
std::optional<StoredPurchaseLine> lockPurchaseLine(data::Connection& c, int purchaseId, int seqNo);

// Nothing when the stored line is open, is a line of `productId` under `key` and holds the
// terms shown; else what the user is told: nothing was saved, what the line was and what it
// is now, who changed it, and that the window shows the open lines again.
std::optional<QString> purchaseLineChange(const std::optional<StoredPurchaseLine>& stored, int seqNo, const CustomerKey& key,
                                          const QString& productId, const ShownPurchaseLine& shown);

}  // namespace stock::levels
