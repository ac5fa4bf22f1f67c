#pragma once
// How other windows open the order editor, and how the order editor hands its working set
// to the dialogs that change it.
//
//   OpenOrderEditor("E", {key, orderId});   // the order desk: edit the customer's order
//   OpenOrderEditor("A", {key, 0});         // a new order of the customer
//   OpenOrderEditor("C", {key, sourceId});  // a new order copied from sourceId
//
// The dialogs of the order road (line editor, split, box editor, status menu, a line's bill
// of materials, line history) are built elsewhere and registered by window name; the
// editor creates them through the window registry and, when they implement
// OrderWorkingSetDialog, hands them the working set before showing them modally.

#include "platform/types/OrderRef.h"

#include <QString>

class QWidget;

namespace orders::core {
class OrderWorkingSet;
}  // namespace orders::core

namespace orders::editor {

// The window names the order editor opens.
inline const QString kOrderEditWindow = QStringLiteral("OrderEdit");
inline const QString kLineEditorWindow = QStringLiteral("OrderPubEdit");
inline const QString kSplitWindow = QStringLiteral("frmOrderSplit");
inline const QString kBoxEditorWindow = QStringLiteral("ShippingInfoEdit");
inline const QString kStatusMenuWindow = QStringLiteral("OrderStatusMenu");
inline const QString kBomTreeWindow = QStringLiteral("CustBOMTree");
inline const QString kOrderLineBomWindow = QStringLiteral("QvCustomerProductDetail");
inline const QString kLineHistoryWindow = QStringLiteral("LineStatHist");
inline const QString kModifyReasonWindow = QStringLiteral("frmComments");

// Leads the message of a status mail that could not go out after the save committed.
inline const QString kSavedMailNotSent =
    QStringLiteral("There was an error emailing the order. \r\n\r\nThe order was saved. ");

// Asked when the editor closes while the server cannot say whether its last save was stored.
inline const QString kCloseUnknownSave = QStringLiteral(
    "It is not known whether this order was saved: the connection to the database was lost while it was being "
    "saved, and the database cannot be asked now. Please check whether it was saved before keying it again. If it "
    "was saved, it is routed and its status mail sent as soon as the database can say so; should the program be "
    "closed first, reroute the order at the order desk and send its mail with Email.\r\n\r\n"
    "Close the order anyway?");

// What the editor hands a dialog besides the working set.
struct OrderDialogContext {
    // The line editor: "A" adds a line, "E" edits the current line. Empty for the others.
    QString lineEditMode;
    // The box editor: "A" adds a box, "E" edits the current box. Empty for the others.
    QString boxEditMode;
    // The order editor window (its controls by name, e.g. txtOrderType, chkProblem).
    QWidget* orderEditor = nullptr;
};

// A dialog that changes the order editor's working set. It keeps the reference while it is
// open and changes the set all-or-nothing (WorkingSetEdit).
class OrderWorkingSetDialog {
public:
    virtual ~OrderWorkingSetDialog() = default;
    virtual void takeWorkingSet(core::OrderWorkingSet& set, const OrderDialogContext& context) = 0;
};

// What the order editor ended with.
struct OrderEditResult {
    bool saved = false;  // a save committed (the editor closed after it)
    qint32 orderId = 0;  // the order saved (a new order's new number), else the order given
};

// Sets OrderEditMode to mode ("A", "C" or "E"), opens the order editor modally on the order
// (the order copied for "C"; for "A" only its customer counts) and returns when it closes.
// Nothing is opened, and saved stays false, when the editor refuses to open (the order is
// gone, the user lacks the right); it has then said why.
OrderEditResult OpenOrderEditor(const QString& mode, const OrderRef& order);

}  // namespace orders::editor
