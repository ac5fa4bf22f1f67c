#include "stock/movements/StockMovements.h"

#include "common/NamedCustomers.h"
#include "database/OnHand.h"
#include "mail/ReceivedInventoryEmail.h"
#include "platform/controls/FieldText.h"
#include "platform/data/Connection.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/data/Dialect.h"
#include "platform/data/Transaction.h"
#include "platform/types/Values.h"
#include "stock/levels/BreakPoint.h"
#include "stock/levels/PurchaseLineCheck.h"
#include "stock/levels/SharedInventory.h"
#include "stock/movements/MovementWidgets.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <algorithm>

namespace stock::movements {
namespace {

namespace lv = ::stock::levels;
using data::Connection;

const QString kTwoLines = QStringLiteral("\r\n\r\n");
const QString kQty = QStringLiteral("txtQty");
const QString kAdjustmentMovement = QStringLiteral("adjustment");
const QString kReceiptMovement = QStringLiteral("receipt");

// A refusal found inside the transaction: the transaction rolls back and the user is told.
struct Refused {
    Notice notice;
};

Outcome refuse(const QString& message, const QString& focus) {
    Notice n;
    n.message = message;
    n.focus = focus;
    return {false, n};
}

Notice closing(const QString& message, ui::MessageIcon icon, const QString& title = ui::kAppTitle) {
    Notice n;
    n.message = message;
    n.icon = icon;
    n.title = title;
    n.closes = true;
    return n;
}

Outcome failed(const QString& message, const QString& title) {
    Notice n;
    n.message = message;
    n.icon = ui::MessageIcon::Critical;
    n.title = title;
    return {false, n};
}

// The refusals of a product that is gone from the catalogue or keeps no stock, from its
// catalogue row's SDType as the first column of `rows` (none: the product is gone).
std::optional<Notice> stockingRefusal(data::Recordset& rows) {
    if (rows.isEmpty())
        return closing(QStringLiteral("This Item has been DELETED by another user!") + kTwoLines +
                           QStringLiteral("Unable to process transaction."),
                       ui::MessageIcon::None);
    rows.moveFirst();
    if (trimBlanks(NullToText(rows.value(0))).compare(QLatin1String("D"), Qt::CaseInsensitive) == 0)
        return closing(QStringLiteral("This is a DEMAND item which inventory can NOT be kept on.") + kTwoLines +
                           QStringLiteral("Unable to process transaction!"),
                       ui::MessageIcon::Warning);
    return std::nullopt;
}

std::optional<Notice> stockingRefusal(Connection& c, const CustomerKey& key, const QString& product) {
    static const QString sql = QStringLiteral("SELECT \"SDType\" FROM \"Customer Product Identification\" WHERE ") + CustomerKey::where() +
                               QStringLiteral(" AND \"ProductIdentifier\" = ?");
    data::Recordset rows = c.select(sql, key.values() << product, QString(), true);
    return stockingRefusal(rows);
}

// The quantity at one place of the product; nothing when the place has no row.
std::optional<qint64> placeQty(Connection& c, const CustomerKey& key, const QString& product, const QString& stockroom,
                               const QString& location) {
    static const QString sql = QStringLiteral("SELECT \"Qty\" FROM \"Product Locations\" WHERE ") + CustomerKey::where() +
                               QStringLiteral(" AND \"ProductIdentifier\" = ? AND \"Stockroom\" = ? "
                                              "AND \"LocInStockroom\" = ? AND \"Type\" = 'P'");
    const QVariant qty = c.scalar(sql, key.values() << product << stockroom << location);
    if (!qty.isValid()) return std::nullopt;
    return qty.isNull() ? 0 : qty.toLongLong();
}

// What the customer's open order lines of the product still need from the on-hand place
// (binds the key and the product).
const QString& reservedSql() {
    static const QString sql = QStringLiteral("SELECT COALESCE(SUM(\"Qty\"), 0) FROM \"Order Detail\" WHERE ") +
                               CustomerKey::where() +
                               QStringLiteral(" AND \"PubId\" = ? AND \"SplitType\" IN ('S', 'O') "
                                              "AND \"Status\" IN ('STK', 'HOLD', 'PACK')");
    return sql;
}

qint64 reservedQty(Connection& c, const CustomerKey& key, const QString& product) {
    return c.scalar(reservedSql(), key.values() << product).toLongLong();
}

bool isOnHandPlace(const QString& stockroom, const QString& location) {
    return stockroom.isEmpty() && location.compare(database::kOnHandLocation, Qt::CaseInsensitive) == 0;
}

struct Availability {
    qint64 qty = 0;   // the place's quantity
    qint64 free = 0;  // what may be taken: the on-hand place keeps what open order lines need
};

std::optional<Availability> availability(Connection& c, const CustomerKey& key, const QString& product, const QString& stockroom,
                                         const QString& location) {
    const std::optional<qint64> qty = placeQty(c, key, product, stockroom, location);
    if (!qty) return std::nullopt;
    return Availability{*qty, *qty - (isOnHandPlace(stockroom, location) ? reservedQty(c, key, product) : 0)};
}

Notice negativeBalance(bool noRow) {
    return closing((noRow ? QStringLiteral("This transaction would result in a NEGATIVE onhand balance!")
                          : QStringLiteral("This transaction would result negative onhand balance!")) +
                       kTwoLines + QStringLiteral("Unable to process!"),
                   ui::MessageIcon::Warning);
}

// The user's notice of a receipt refused on a purchase-order line changed since the window read it.
Notice lineChangedNotice(const QString& message) {
    Notice n;
    n.message = message;
    n.icon = ui::MessageIcon::Warning;
    n.title = kNoChangesSaved;
    return n;
}

// The checks of an adjustment before its transaction, in one statement: the product's
// catalogue row (stockingRefusal) and, for a decrease, whether the place has a row and can
// give the quantity, keeping at the on-hand place what open order lines need.
std::optional<Notice> adjustmentRefusal(Connection& c, const CustomerKey& key, const QString& product, const QString& stockroom,
                                        const QString& location, int qty) {
    if (qty >= 0) return stockingRefusal(c, key, product);
    static const QString head = QStringLiteral("SELECT p.\"SDType\", (SELECT COALESCE(l.\"Qty\", 0) FROM \"Product Locations\" l WHERE ") +
                                CustomerKey::where(QStringLiteral("l")) +
                                QStringLiteral(
                                    " AND l.\"ProductIdentifier\" = ? AND l.\"Stockroom\" = ? AND l.\"LocInStockroom\" = ? "
                                    "AND l.\"Type\" = 'P') AS \"PlaceQty\", ");
    static const QString tail = QStringLiteral(" FROM \"Customer Product Identification\" p WHERE ") +
                                CustomerKey::where(QStringLiteral("p")) + QStringLiteral(" AND p.\"ProductIdentifier\" = ?");
    static const QString keepingReserved = head + QLatin1Char('(') + reservedSql() + QStringLiteral(") AS \"Reserved\"") + tail;
    static const QString plain = head + QStringLiteral("0 AS \"Reserved\"") + tail;
    const bool onHand = isOnHandPlace(stockroom, location);
    QVariantList params = key.values() << product << stockroom << location;
    if (onHand) params << key.values() << product;
    params << key.values() << product;
    data::Recordset rows = c.select(onHand ? keepingReserved : plain, params, QString(), true);
    if (std::optional<Notice> n = stockingRefusal(rows)) return n;
    const QVariant placeQty = rows.value(QStringLiteral("PlaceQty"));
    if (placeQty.isNull()) return negativeBalance(true);
    if (placeQty.toLongLong() - rows.value(QStringLiteral("Reserved")).toLongLong() + qty < 0) return negativeBalance(false);
    return std::nullopt;
}

// The guarded change of one place, in one statement that gives the place's quantity after
// it: nothing changes, and nothing is given, when the place has no row or would fall below
// zero, or when a decrease of the on-hand place would leave less than the open order lines
// need (read in the same statement, under the product's stock lock).
std::optional<qint64> changePlace(Connection& c, const CustomerKey& key, const QString& product, const QString& stockroom,
                                  const QString& location, int qty) {
    static const QString where = QStringLiteral(" WHERE ") + CustomerKey::where() +
                                 QStringLiteral(
                                     " AND \"ProductIdentifier\" = ? AND \"Stockroom\" = ? "
                                     "AND \"LocInStockroom\" = ? AND \"Type\" = 'P'");
    static const QString change = QStringLiteral("UPDATE \"Product Locations\" SET \"Qty\" = COALESCE(\"Qty\", 0) + ?") + where +
                                  QStringLiteral(" AND COALESCE(\"Qty\", 0) + ? >= 0");
    static const QString keepingReserved = change + QStringLiteral(" AND COALESCE(\"Qty\", 0) + ? >= (") + reservedSql() + QLatin1Char(')');
    static const QString after = QStringLiteral("SELECT \"Qty\" FROM \"Product Locations\"") + where;
    const QVariantList place = key.values() << product << stockroom << location;
    QVariantList params = QVariantList{qty} + place << qty;
    const bool keep = qty < 0 && isOnHandPlace(stockroom, location);
    if (keep) params << qty << key.values() << product;
    const std::optional<QVariant> left =
        c.dialect().writeReturning(c, keep ? keepingReserved : change, params, data::q(QStringLiteral("Qty")), after, place);
    if (!left) return std::nullopt;
    return left->toLongLong();
}

// The refusal of stock put into a place whose stockroom or location was deleted meanwhile;
// read under the stockroom's lock.
std::optional<Notice> missingPlaceRefusal(Connection& c, const CustomerKey& key, const QString& stockroom, const QString& location) {
    const std::optional<QString> gone = database::missingPlace(c, key, stockroom, location);
    if (!gone) return std::nullopt;
    Notice n;
    n.message = *gone;
    n.icon = ui::MessageIcon::Warning;
    n.title = kNoChangesSaved;
    n.focus = QStringLiteral("cboStockroom");
    return n;
}

// A committed save: its break-point notices that did not go out warn of it.
Posted committed(const QString& movement, int announced, const lv::UnsentNotices& unsent) {
    return {{true, unsentNoticeWarning(movement, *unsent)}, announced, *unsent};
}

// The save's outcome once the received-stock notices have followed its commit.
Outcome afterNotices(const Posted& posted, const QString& movement, const QStringList& received) {
    if (received.isEmpty()) return posted.outcome;
    return {true, unsentNoticeWarning(movement, posted.unsent + received)};
}

Outcome failure(const std::exception& e, const QString& dbTitle, const QString& otherTitle) {
    if (const auto* db = dynamic_cast<const data::DbError*>(&e)) {
        // Perhaps saved: the window closes, so that the movement is checked before it is keyed again.
        if (db->kind() == data::ErrorKind::CommitUnknown) return {false, closing(db->description(), ui::MessageIcon::Warning)};
        return failed(db->description(), dbTitle);
    }
    return failed(QString::fromUtf8(e.what()), otherTitle);
}

QString timeText(const QTime& t) { return t.toString(QStringLiteral("HH:mm:ss")); }

}  // namespace

const QStringList& adjustmentNoticeCustomers() { return common::kAdjustmentNoticeCustomers; }

const QStringList& receiptNoticeCustomers() { return common::kReceiptNoticeCustomers; }

QStringList announceReceivedStock(const CustomerKey& key, const QString& product, int qty, const QStringList& twice) {
    try {
        QStringList unsent = SendReceivedInventoryEmail(key, product, qty, true);
        if (twice.contains(key.customerId.trimmed().toUpper())) unsent << SendReceivedInventoryEmail(key, product, qty, false);
        return unsent;
    } catch (const data::DbError& e) {
        return {QStringLiteral("Received-stock notice: ") + e.description()};
    } catch (const std::exception& e) {
        return {QStringLiteral("Received-stock notice: ") + QString::fromUtf8(e.what())};
    }
}

std::optional<Notice> unsentNoticeWarning(const QString& movement, const QStringList& unsent) {
    if (unsent.isEmpty()) return std::nullopt;
    Notice n;
    n.message =
        QStringLiteral("The %1 was saved, but the notice was not sent:").arg(movement) + kTwoLines + unsent.join(QStringLiteral("\r\n"));
    n.icon = ui::MessageIcon::Warning;
    return n;
}

std::optional<int> wholeQuantity(const QString& text) {
    const controls::TypedNumber n = controls::readTypedNumber(text, data::ColType::Int32);
    if (n.refused() || n.value.isNull()) return std::nullopt;
    return static_cast<int>(n.value.toLongLong());
}

QString stockroomToWrite(const QString& stockroom, const QString& location) {
    if (location.trimmed().compare(database::kOnHandLocation, Qt::CaseInsensitive) == 0) return QString();
    return stockroom.trimmed();
}

Posted postAdjustment(const AdjustmentEntry& e) {
    // An empty quantity is no adjustment of 0: only a typed 0 posts one.
    const QString& qtyText = e.quantity;
    if (IsBlank(qtyText)) return refuse(QStringLiteral("A Quantity Is Required!"), kQty);
    const std::optional<int> qty = wholeQuantity(qtyText);
    if (!qty) return refuse(kWholeQuantity, kQty);
    if (IsBlank(e.reason)) return refuse(QStringLiteral("A Reason Code Is Required!"), QStringLiteral("cboReason"));
    if (IsBlank(e.location)) return refuse(kSelectLocation, QStringLiteral("cboLocation"));

    Connection& c = data::MainConnection();
    const QString stockroom = stockroomToWrite(e.stockroom, e.location);
    const QString location = e.location.trimmed();
    lv::UnsentNotices unsent;
    try {
        // (A failure of the checks is the save's failure too: nothing is written yet.)
        if (std::optional<Notice> n = adjustmentRefusal(c, e.key, e.productId, stockroom, location, *qty)) return Outcome{false, n};
        data::Transaction tx(c);
        database::lockStock(c, e.key, {e.productId}, {stockroom});
        if (*qty > 0)
            if (std::optional<Notice> n = missingPlaceRefusal(c, e.key, stockroom, location)) {
                tx.commit();  // nothing written: a caller's transaction goes on
                return Outcome{false, n};
            }
        // Read under the lock: a workstation that crossed the break point meanwhile has noticed it.
        const bool wasAtBreakPoint = lv::IsAtBreakPoint(e.productId, e.key);
        // The guarded change, with the check of what open order lines need, in one statement;
        // the ledger's old quantity is the place's as that change left it.
        const std::optional<qint64> after = changePlace(c, e.key, e.productId, stockroom, location, *qty);
        if (!after) {
            // Nothing changed: why is read now.
            const std::optional<Availability> a = availability(c, e.key, e.productId, stockroom, location);
            if (!a) {
                tx.commit();  // nothing written: a caller's transaction goes on
                return Outcome{false, closing(QStringLiteral("No Location Record for this Product - notify your administrator"),
                                              ui::MessageIcon::Critical, QStringLiteral("No changes saved"))};
            }
            if (a->qty + *qty < 0) throw database::placeBelowZero(e.productId.trimmed(), stockroom, location);
            throw Refused{negativeBalance(false)};
        }
        const qint64 oldQty = *after - *qty;
        const QDateTime now = QDateTime::currentDateTime();
        lv::InsertAdjustments(e.key, now.date(), timeText(now.time()), e.userId, *qty, e.productId, QStringLiteral("P"), stockroom,
                              location, QStringLiteral("ADJ"), e.comment, oldQty, e.reasonId);
        lv::UpdateCPILastAdjDate(e.key, e.productId);
        lv::AdjustProductValuations(*qty, e.productId, e.key, e.userId, QStringLiteral("ADJ"));
        unsent = lv::CheckBreakPoint(e.productId, wasAtBreakPoint, stockroom, e.location, e.key);
        tx.commit();
    } catch (const Refused& r) {
        return Outcome{false, r.notice};
    } catch (const std::exception& err) {
        return failure(err, kNoChangesSaved, kNoChangesSaved);
    }
    return committed(kAdjustmentMovement, std::max(*qty, 0), unsent);
}

Outcome saveAdjustment(const AdjustmentEntry& e) {
    const Posted posted = postAdjustment(e);
    if (!posted.outcome.saved || posted.announce == 0) return posted.outcome;
    return afterNotices(posted, kAdjustmentMovement,
                        announceReceivedStock(e.key, e.productId, posted.announce, adjustmentNoticeCustomers()));
}

Posted postReceipt(const ReceiptEntry& e) {
    const QString qtyText = e.quantity.isEmpty() ? QStringLiteral("0") : e.quantity;
    if (e.keepsLayers && !e.line) return refuse(QStringLiteral("Please select a PO to receive against"), QStringLiteral("cboPO"));
    const controls::TypedNumber typed = controls::readTypedNumber(qtyText, data::ColType::Double);
    if (IsBlank(qtyText) || typed.refused() || typed.value.toDouble() < 1)
        return refuse(QStringLiteral("A Positive Quantity Is Required!"), kQty);
    const std::optional<int> qty = wholeQuantity(qtyText);
    if (!qty) return refuse(kWholeQuantity, kQty);
    if (IsBlank(e.location)) return refuse(kSelectLocation, QStringLiteral("cboLocation"));

    Connection& c = data::MainConnection();
    const QString stockroom = stockroomToWrite(e.stockroom, e.location);
    const QString location = e.location.trimmed();
    lv::UnsentNotices unsent;
    try {
        // (A failure of the check is the save's failure too: nothing is written yet.)
        if (std::optional<Notice> n = stockingRefusal(c, e.key, e.productId)) return Outcome{false, n};
        data::Transaction tx(c);
        database::lockStockrooms(c, e.key, {stockroom});
        if (std::optional<Notice> n = missingPlaceRefusal(c, e.key, stockroom, location)) {
            tx.commit();  // nothing written: a caller's transaction goes on
            return Outcome{false, n};
        }
        // The line read again and locked: the receipt is decided, and its layer made, on what
        // is stored, never on what the window read before another user changed it.
        std::optional<lv::StoredPurchaseLine> stored;
        if (e.keepsLayers) {
            const ReceiptLine& l = *e.line;
            stored = lv::lockPurchaseLine(c, l.purchaseId, l.seqNo);
            const lv::ShownPurchaseLine shown{l.orderQty, Money::fromDouble(l.cost), Money::fromDouble(l.sell), l.owned};
            if (std::optional<QString> changed = lv::purchaseLineChange(stored, l.seqNo, e.key, e.productId, shown)) {
                tx.commit();  // nothing written: a caller's transaction goes on
                Outcome o{false, lineChangedNotice(*changed)};
                o.reread = true;
                return o;
            }
        }
        // The quantity before is taken from the write itself, so a receipt into the same place
        // on another workstation at the same moment is counted in it.
        const int before = database::addToPlace(c, e.key, e.productId, stockroom, location, *qty) - *qty;
        if (!stockroom.isEmpty()) database::ensureStockroomOnHandLocation(c, e.key, stockroom);
        if (common::isNamedCustomer(common::kReactivatingCustomers, e.key.customerId)) lv::UpdateCPIStatusActivate(e.key, e.productId);
        const QDateTime now = QDateTime::currentDateTime();
        lv::InsertAdjustments(e.key, now.date(), timeText(now.time()), e.userId, *qty, e.productId, QStringLiteral("P"), stockroom,
                              location, e.reasonCode, QString(), before, 0);
        lv::UpdateCPILastAdjDate(e.key, e.productId);
        if (e.keepsLayers) {
            const ReceiptLine& l = *e.line;
            lv::InsertProductValuation(e.key, e.productId, *qty, stored->cost.toDouble(), stored->sell.toDouble(), l.purchaseId, l.seqNo,
                                       e.userId, QStringLiteral("REC"), now, stored->owned);
            lv::UpdateCPIPriceBasedOnValuations(e.key, e.productId);
            lv::ReceivePurchaseLine(l.purchaseId, l.seqNo, *qty, e.userId);
        }
        unsent = lv::CheckBreakPoint(e.productId, false, stockroom, e.location, e.key);
        tx.commit();
    } catch (const std::exception& err) {
        return failure(err, QStringLiteral("No Changes Saved - ADO Error"), QStringLiteral("No Changes Saved - VB Error"));
    }
    return committed(kReceiptMovement, *qty, unsent);
}

Outcome saveReceipt(const ReceiptEntry& e) {
    const Posted posted = postReceipt(e);
    if (!posted.outcome.saved) return posted.outcome;
    return afterNotices(posted, kReceiptMovement, announceReceivedStock(e.key, e.productId, posted.announce, receiptNoticeCustomers()));
}

Outcome saveTransfer(const TransferEntry& e) {
    const auto onHand = [](const QString& location) { return location.trimmed() == database::kOnHandLocation; };
    if (!onHand(e.fromLocation) && IsBlank(e.fromStockroom))
        return refuse(QStringLiteral("You must select an old stockroom!"), QStringLiteral("cboStockroom"));
    if (IsBlank(e.fromLocation)) return refuse(QStringLiteral("You must select an old location!"), QStringLiteral("cboLocation"));
    if (!onHand(e.toLocation) && IsBlank(e.toStockroom))
        return refuse(QStringLiteral("You must select a new stockroom!"), QStringLiteral("cboStockroom2"));
    if (IsBlank(e.toLocation)) return refuse(QStringLiteral("You must select a new location!"), QStringLiteral("cboLocation2"));
    if (IsBlank(e.quantity)) return refuse(QStringLiteral("A Quantity is Required!"), kQty);
    const std::optional<int> qty = wholeQuantity(e.quantity);
    if (!qty || *qty < 0) return refuse(kWholeQuantity, kQty);
    if (*qty == 0) return refuse(QStringLiteral("A Quantity is Required!"), kQty);

    Connection& c = data::MainConnection();
    const QString fromStockroom = e.fromStockroom.trimmed();
    const QString fromLocation = e.fromLocation.trimmed();
    const QString toStockroom = stockroomToWrite(e.toStockroom, e.toLocation);
    const QString toLocation = e.toLocation.trimmed();
    try {
        data::Transaction tx(c);
        database::lockStock(c, e.key, {e.productId}, {fromStockroom, toStockroom});
        if (std::optional<Notice> n = missingPlaceRefusal(c, e.key, toStockroom, toLocation)) {
            tx.commit();  // nothing written: a caller's transaction goes on
            n->focus = QStringLiteral("cboStockroom2");
            return Outcome{false, n};
        }
        const std::optional<qint64> source = placeQty(c, e.key, e.productId, fromStockroom, fromLocation);
        if (!source || *qty > *source) {
            tx.commit();  // nothing written: a caller's transaction goes on
            return refuse(QStringLiteral("The transfer quantity can not be greater than %1!").arg(source.value_or(0)), kQty);
        }
        // Each place's quantity before the move comes from its own write; the target is
        // created when it is missing.
        const qint64 sourceBefore = qint64{database::addToPlace(c, e.key, e.productId, fromStockroom, fromLocation, -*qty)} + *qty;
        const qint64 targetBefore = qint64{database::addToPlace(c, e.key, e.productId, toStockroom, toLocation, *qty)} - *qty;
        // The ledger pair: out of the source, then into the target one second later.
        const QDateTime out = QDateTime::currentDateTime();
        const auto ledger = [&](const QDateTime& at, int moved, const QString& stockroom, const QString& location, qint64 oldQty) {
            c.insert(QStringLiteral("Adjustments"), {{QStringLiteral("CustomerId"), e.key.customerId},
                                                     {QStringLiteral("Division"), e.key.division},
                                                     {QStringLiteral("Department"), e.key.department},
                                                     {QStringLiteral("AdjDate"), at.date()},
                                                     {QStringLiteral("AdjTime"), timeText(at.time())},
                                                     {QStringLiteral("UserId"), e.userId},
                                                     {QStringLiteral("Qty"), moved},
                                                     {QStringLiteral("ReasonCode"), QStringLiteral("TRAN")},
                                                     {QStringLiteral("Comment"), QString()},
                                                     {QStringLiteral("PubId"), e.productId},
                                                     {QStringLiteral("Type"), QStringLiteral("P")},
                                                     {QStringLiteral("Stockroom"), stockroom},
                                                     {QStringLiteral("LocInStockroom"), location},
                                                     {QStringLiteral("oldQty"), lv::ledgerOldQty(oldQty)}});
        };
        ledger(out, -*qty, fromStockroom, fromLocation, sourceBefore);
        ledger(out.addSecs(1), *qty, toStockroom, toLocation, targetBefore);
        tx.commit();
    } catch (const std::exception& err) {
        return failure(err, kNoChangesSaved, kNoChangesSaved);
    }
    return {true, std::nullopt};
}

}  // namespace stock::movements
