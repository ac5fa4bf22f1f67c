#pragma once
// The check and close of one scanned shipment code, without the window: the code's form,
// the order's open lines in that ship sequence (the order found by its number; every stamp
// then uses the order's own customer key), the shipping system's shipments of the order,
// and the manual shipping transaction.
//
//   const orders::desk::ScanCheck r = orders::desk::CheckScannedShipment(code, orders::desk::ScanMode::Close);
//   if (r.outcome == orders::desk::ScanOutcome::Closed) ...

#include <QString>
#include <QtGlobal>

namespace orders::desk {

enum class ScanMode {
    Close,       // check, then send the transaction
    LabelsOnly,  // check only
};

enum class ScanOutcome {
    BadFormat,       // no "VK" or no "-"
    InvalidOrder,    // the order part is not a number (or out of range)
    NoOpenLines,     // the ship sequence has no open lines
    AlreadyShipped,  // the shipping system holds a shipment of the order
    AlreadyPending,  // a manual transaction for this shipment is waiting already
    Closed,          // the transaction was sent
    Checked,         // labels only: the check passed
};

struct ScanCheck {
    ScanOutcome outcome = ScanOutcome::BadFormat;
    QString orderPart;  // the order number as scanned
    qint32 orderId = 0;
    bool passed() const { return outcome == ScanOutcome::Closed || outcome == ScanOutcome::Checked; }
};

// Throws data::DbError when a connection or statement fails.
ScanCheck CheckScannedShipment(const QString& code, ScanMode mode);

// The message shown for a failed check; empty for one that passed.
QString scanFailureMessage(ScanOutcome outcome);

}  // namespace orders::desk
