#pragma once
// The posting of the older adjustment editor, without widgets: one ledger row of a product
// ("A", "E") or a component ("CA", "CE") and the quantity of the place it names. Adding
// posts the quantity at the picked place; editing takes the row's old quantity back out of
// the place the row named before and posts the new quantity at the place it names now. All
// writes (the place rows, the ledger row, the last-adjustment stamp, the break-point check
// of a product) run in one transaction; the received-stock notices of a product follow the
// commit.

#include "platform/types/CustomerKey.h"

#include <QString>
#include <optional>

namespace stock::movements {

// The row being edited, as it was loaded.
struct LoadedLedgerRow {
    qint64 autoId = 0;
    int qty = 0;
    QString stockroom;
    QString location;
};

struct LegacyAdjustmentEntry {
    QString mode;  // "A", "E", "CA", "CE"
    CustomerKey key;
    QString userId;
    QString itemId;      // the product id box (the component id in the component modes)
    QString stockroom;   // the stockroom picker's code
    QString location;    // the location picker's value
    QString reasonCode;
    QString comment;
    QString quantity;    // as typed
    std::optional<LoadedLedgerRow> loaded;  // edit modes
};

// What the editor does after a posting.
struct LegacyOutcome {
    bool saved = false;
    bool closes = false;       // the window closes (a save, or a refusal that closes it)
    QString message;           // shown when not empty
    QString focus;             // control to focus after the message
    qint64 autoId = 0;         // the ledger row written (or, refused, the row edited)
    bool reread = false;       // refused because another user changed the row: the lists are read again
};

bool isComponentMode(const QString& mode);
bool isAddMode(const QString& mode);

LegacyOutcome postLegacyAdjustment(const LegacyAdjustmentEntry& entry);

inline const QString kQuantityRequired = QStringLiteral("A Quantity Is Required!");
inline const QString kReasonRequired = QStringLiteral("A Reason Code Is Required!");
inline const QString kStockroomRequired = QStringLiteral("A Stockroom is Required!");
inline const QString kLocationRequired = QStringLiteral("A Location is Required!");
inline const QString kDemandItem =
    QStringLiteral("This is a DEMAND item which inventory can NOT be kept on.\r\n\r\nUnable to process transaction!");
inline const QString kNegativeBalance =
    QStringLiteral("This transaction would result in a NEGATIVE onhand balance!\r\n\r\nUnable to process!");
inline const QString kLedgerRowChanged =
    QStringLiteral("This adjustment was changed or deleted by another user. Nothing was saved.");

}  // namespace stock::movements
