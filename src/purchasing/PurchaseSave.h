#pragma once
// The purchase-order save without its window: the header, the landed-cost spread, the lines
// and the closing call in one transaction, the number taken from the counter inside it.
// Stale header and line versions are refused; on any failure nothing of the save is kept.

#include "platform/data/Recordset.h"

#include <QDate>
#include <QString>

namespace data {
class Connection;
}

namespace purchasing {

// The working layouts of the editor: the header's one row and the 19 columns of a line.
QList<data::FieldInfo> headerWorkingLayout();
QList<data::FieldInfo> lineWorkingLayout();

// What the save works on, as the editor holds it.
struct PurchaseSaveWork {
    QString mode;            // "A" new, "E" edit, "C" copy
    data::Recordset header;  // one row, the header working copy
    data::Recordset lines;   // the working lines
    bool purchase = true;    // the "Purchase" option (else "Receipt")
    bool systemNumber = true;  // the number box: the number is generated at the save
    bool* purchaseLineFlag = nullptr;  // set when a regular line has been received
};

// The number of a new order: "YYMMDD", "VK" for a purchase (flag 0) or "RT", then the count
// of that day and infix plus one.
QString ReturnPurchaseOrder(const QDate& enterDate, int recordTypeFlag, data::Connection* connection = nullptr);

// Writes every working line under the order's id: in edit mode a line whose SeqNo is
// stored is updated (refused when the stored line's version differs from the working
// line's), any other line is inserted. No stored line is deleted.
void SavePurchaseDetails(const QString& mode, int purchaseId, data::Recordset& lines, data::Connection& connection);

// The whole save in one transaction on the connection (the main one by default); returns
// the order's id. The working copy keeps what the save set (status, entry date, number,
// landed costs) also when it fails. Throws data::DbError or std::exception; nothing of the
// save is kept then.
int SavePurchaseOrder(PurchaseSaveWork& work, data::Connection* connection = nullptr);

}  // namespace purchasing
