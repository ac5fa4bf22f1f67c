#pragma once
// The order editor's working set: the whole order while it is edited, in in-memory row
// sets whose layouts come from the table declarations. Nothing of it reaches the database
// before the editor's Save; Cancel drops it.
//
//   header()          one row: the `Order Header` columns, nOrderId, LastTimestamp and the
//                     four rates shown as percentages (DiscPercentDisplay, ...)
//   lines()           the order lines (`Order Detail` columns in the line grid's order,
//                     with Location and OHQty shown only, and each stored line's
//                     LastTimestamp as loaded)
//   boxes()           the shipment boxes (BoxId ... RatedCharge, LastTimestamp)
//   bomRows()         every line's own bill-of-materials rows (SeqNo names the line)
//   modHistory()      modify-history rows to append (SeqNo, cDateTime, ModifyDte,
//                     ReasonId, Comments; SeqNo 0 for the order itself)
//   lineStatHistory() line-status history rows to append (SeqNo, OldStatus, StatusDate,
//                     StatusTime, NewStatus)
//
// Dialogs that change the order (line editor, split, box editor, status change, the tree
// editor of a line's bill of materials) are handed the working set and change it
// all-or-nothing through a WorkingSetEdit:
//
//   orders::core::WorkingSetEdit edit(set);       // takes a copy of every row set
//   set.lines().setValue("Qty", 4); ...     // any number of changes
//   edit.commit();                          // keep them; without it they are undone
//
// The row sets are handles: the editor's grids share them (and their current rows), so
// the current line of the grid is lines()'s current row. A changed value of an in-memory
// row set is kept by Recordset::update() (or setField below).

#include "platform/data/Recordset.h"
#include "platform/types/CustomerKey.h"
#include "platform/types/OrderRef.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <memory>

namespace data {
class Connection;
}

namespace orders::core {

// How the order editor was opened: "A" a new order, "C" a new order copied from a stored
// one, "E" a stored order.
inline const QString kModeAdd = QStringLiteral("A");
inline const QString kModeCopy = QStringLiteral("C");
inline const QString kModeEdit = QStringLiteral("E");
// True for "A" and "C": the save inserts the order.
bool isNewOrderMode(const QString& mode);

class OrderWorkingSet {
public:
    // An empty working set of the customer: a header row with nothing in it but the key.
    explicit OrderWorkingSet(const CustomerKey& customer);
    ~OrderWorkingSet();
    OrderWorkingSet(const OrderWorkingSet&) = delete;
    OrderWorkingSet& operator=(const OrderWorkingSet&) = delete;

    // The working set of an order as the editor opens it:
    //   "A": a new order: OrderId 0, today's date and time, "OPEN", Problem and HomeAddr 0,
    //        ShipPartial 1; no lines, boxes or BOM rows.
    //   "C": as "A", with the requester names, order type, ship-to block, ship method and
    //        e-mail address of the stored order `orderId`; nothing else of it.
    //   "E": the stored order `orderId` with its lines, boxes and line BOM rows; a status
    //        other than "OPEN" or "CLSD" opens as "OPEN".
    // The order is the customer's; throws data::DbError (NoCurrentRecord) when the customer
    // has no such order, and for another mode.
    static std::unique_ptr<OrderWorkingSet> open(const QString& mode, const CustomerKey& customer, qint32 orderId,
                                                 data::Connection& connection);
    static std::unique_ptr<OrderWorkingSet> open(const QString& mode, const CustomerKey& customer, qint32 orderId);

    // Makes this working set what open("A", its customer, 0) gives, keeping its row sets and
    // their layouts: for a run that adds many orders one after the other.
    void startAnotherNewOrder();

    const CustomerKey& customer() const { return customer_; }
    const QString& mode() const { return mode_; }

    data::Recordset& header() { return header_; }
    data::Recordset& lines() { return lines_; }
    data::Recordset& boxes() { return boxes_; }
    data::Recordset& bomRows() { return bomRows_; }
    data::Recordset& modHistory() { return modHistory_; }
    data::Recordset& lineStatHistory() { return lineStatHistory_; }
    const data::Recordset& header() const { return header_; }
    const data::Recordset& lines() const { return lines_; }
    const data::Recordset& boxes() const { return boxes_; }
    const data::Recordset& bomRows() const { return bomRows_; }
    const data::Recordset& modHistory() const { return modHistory_; }
    const data::Recordset& lineStatHistory() const { return lineStatHistory_; }

    // The header's OrderId (0 for an order not saved yet).
    qint32 orderId() const;
    // The order as it travels on: its customer's key and its number.
    OrderRef ref() const { return {customer_, orderId()}; }
    // A header value by column name.
    QVariant headerValue(const QString& column) const;
    void setHeaderValue(const QString& column, const QVariant& value);
    // The header's OrdStatus is "CLSD": lines, boxes, BOM rows and histories are read-only.
    bool isClosed() const;

    // The stored lines and boxes as the editor loaded them: SeqNo (BoxId) -> LastTimestamp.
    // A stored line or box that is no longer in the working set is deleted by the save.
    const QHash<qint32, QVariant>& loadedLines() const { return loadedLines_; }
    const QHash<qint32, QVariant>& loadedBoxes() const { return loadedBoxes_; }
    // The enciphered text of a card column (CCNo, CCACode) as the database holds it: as
    // loaded, then as the last save wrote it; empty for a new order.
    QString storedCardText(const QString& column) const { return storedCard_.value(column); }
    void setStoredCardText(const QString& column, const QString& cipherText) { storedCard_.insert(column, cipherText); }

    // The number a new line takes: 1 + the highest SeqNo of the working lines and of the
    // stored lines removed from them, so that a new line never takes a removed line's number.
    qint32 nextLineSeqNo() const;
    // Removes the current line and its BOM rows; false when there is no current line.
    bool removeCurrentLine();

    // After the first save of a new order: the order's new number, and from then on the
    // working set is that stored order ("E"): what was written is what was loaded.
    void markSaved(qint32 orderId, const QHash<qint32, QVariant>& lineVersions,
                   const QHash<qint32, QVariant>& boxVersions, const QVariant& headerVersion);

    // A copy of every row's values, and putting them back (WorkingSetEdit uses these).
    struct Snapshot;
    std::shared_ptr<const Snapshot> snapshot() const;
    void restore(const Snapshot& snapshot);

private:
    void loadStored(qint32 orderId, data::Connection& connection);
    // Appends the stored BOM rows of the order to the working BOM rows, in the order read.
    void LoadOrderBOMDetails(qint32 orderId, data::Connection& connection);
    void copyRequesterAndShipTo(qint32 sourceOrderId, data::Connection& connection);
    void startNewOrder();
    // The header's one row, with nothing in it but the customer key.
    void startHeaderWithKey();

    CustomerKey customer_;
    QString mode_;
    data::Recordset header_;
    data::Recordset lines_;
    data::Recordset boxes_;
    data::Recordset bomRows_;
    data::Recordset modHistory_;
    data::Recordset lineStatHistory_;
    QHash<qint32, QVariant> loadedLines_;
    QHash<qint32, QVariant> loadedBoxes_;
    QHash<QString, QString> storedCard_;
};

// An all-or-nothing change of a working set: every row set is copied when it starts and
// put back when it ends without commit() (a dialog cancelled, or a failure part-way).
class WorkingSetEdit {
public:
    explicit WorkingSetEdit(OrderWorkingSet& set);
    ~WorkingSetEdit();
    WorkingSetEdit(const WorkingSetEdit&) = delete;
    WorkingSetEdit& operator=(const WorkingSetEdit&) = delete;
    void commit() { committed_ = true; }
    // Puts the rows back now (the edit stays open).
    void undo();

private:
    OrderWorkingSet& set_;
    std::shared_ptr<const OrderWorkingSet::Snapshot> before_;
    bool committed_ = false;
};

// Sets a field of the current row of an in-memory row set and keeps it.
void setField(data::Recordset& rows, const QString& field, const QVariant& value);

}  // namespace orders::core
