#pragma once
// The state of the run that every window shares: the signed-in user, the current customer
// with its change signal, the settings read at start, the Customer menu's table, and the
// hand-overs: one small struct per hand-over, kept here under the names its windows use,
// that one window fills before it opens another (Session::instance().userEdit(), ...).
//
// Windows that show the current customer's rows derive from CustomerRows: they subscribe
// themselves to RefreshForms, which requeries them when the current customer changes.
// Session names no window.

#include "platform/types/CustomerKey.h"
#include "platform/types/OrderRef.h"

#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVector>
#include <functional>
#include <vector>

// The start-up values of the settings files (the shared file unless noted).
struct SiteSettings {
    QString LastUserId;        // per-user file, [GENERAL_SETTINGS] LASTUSERID
    bool DebugMode = false;    // DEBUG_MODE is exactly "YES"
    QString QuibEmailAddress;
    QString QelmProvider;
    QString QelmDatabase;
    QString QelmServer;
    QString QelmUserName;
    QString ModeText;
    QString XlsExportDir;
    QString ReportDir;
    QString CcProcessor;
    QString ReportServerUrl;   // base address of the web reports ([DATA] ReportServerURL)
};

// One row of the Customer menu (`CustomerMenuList`); row 0 stays empty.
struct CustomerMenuRow {
    QString customerId;
    QString division;
    QString department;
    QString name;  // trimmed
};

// Before "Products Without BOM": the mode and the customer key, blank-padded as held.
struct BomReportHandOver {
    QString BomReportMode;
    QString BomReportCustomerId;
    QString BomReportDivision;
    QString BomReportDepartment;
    // The catalogue list's View BOM and Print BOM: the product and its revision (whether
    // the listing prints without being shown is bomTree().BomPrintFromOrder).
    QString BomReportProductId;
    QString BomReportRevision;

    CustomerKey key() const { return {BomReportCustomerId, BomReportDivision, BomReportDepartment}; }
};

// The product search `PublicationLookup` and whoever opened it: the caller sets
// LookupFromCaller (and the search's starting criterion and order type) before it opens
// the search; the search sets LookupCancelled and, on "Use", the picked product.
struct ProductLookupHandOver {
    bool LookupFromCaller = false;
    bool LookupCancelled = false;
    QString LookupProductId;
    QString LookupProductDesc;
    QString LookupProductSdType;
    QString LookupStartText;  // the caller's product text: the search's first criterion
    QString LookupOrderType;  // the order type the search passes on (empty outside an order)
};

// The user list and its editor: the editor's mode ("A" add, and copy; "E" edit; "." idle)
// and whether a new user starts with the current user's rights.
struct UserEditHandOver {
    QString UserEditMode = QStringLiteral(".");
    bool UserCopyMode = false;
};

// `HistoryOrderId`: the order, and one of its lines, whose history the history windows
// show, with the customer key the order is stored under. The order editor's History button
// sets it; the numbers are 0 and the key empty until then.
struct HistoryOrderIdHandOver {
    qint32 orderId = 0;
    qint32 seqNo = 0;
    CustomerKey customer;

    OrderRef order() const { return {customer, orderId}; }
};

// The bill-of-materials tree editor: `BomOrderId` is 0 for a catalogue product's bill of
// materials, -1 for a line of an order not saved yet, else the order whose line's bill of
// materials is edited; `BomOrderLineSeq` is that line's SeqNo, `BomOrderType` the order's
// type; `BomProductId`/`BomProductRev` the product shown at the root. The order's documents
// read the order as `bomOrder()`: its number with the customer key its opener set.
struct BomTreeHandOver {
    qint32 BomOrderId = 0;
    CustomerKey BomOrderCustomer;
    qint32 BomOrderLineSeq = 0;
    QString BomOrderType;
    QString BomProductId;
    QString BomProductRev;
    // The print context of an order's bill-of-materials documents: one line (its PubId,
    // PubRev and SeqNo above) or all lines ("%", "%", 0); print rather than show; print
    // certificates; the opener's line list (the order-line BOM windows read its row).
    QString BomComponentFilter;
    QString BomRevisionFilter;
    // The line editor's mode ("A" add, "E" change, ".") and the line's type ("C", "P").
    QString BomLineEditMode = QStringLiteral(".");
    QString BomLineType;
    bool BomPrintFromOrder = false;
    bool CocPrintRequested = false;
    QPointer<QObject> BomOrderLineData;

    OrderRef bomOrder() const { return {BomOrderCustomer, BomOrderId}; }
};

// `OrderEditMode`: "A" add, "C" copy, "E" edit, set before the order editor opens; the
// editor reads it and never changes it.
struct OrderEditHandOver {
    QString OrderEditMode;
    // `OrderLineEditMode`: "A" or "E", set by the order editor before it shows the line
    // editor; "." once the line editor has ended.
    QString OrderLineEditMode = QStringLiteral(".");
};

// `ModifyReasonId` and `ModifyComment`: the reason (0 none) and comment the modify-date
// reason prompt leaves for its opener; the order editor clears them when it opens.
struct ModifyReasonHandOver {
    qint32 ModifyReasonId = 0;
    QString ModifyComment;
};

// `CurrentOrderId`, `CurrentOrderType`: the order desk's selected order and its type, set
// before it opens the reprint window, with the customer key the order is stored under.
struct CurrentOrderHandOver {
    qint32 CurrentOrderId = 0;
    QString CurrentOrderType;
    CustomerKey CurrentOrderCustomer;

    OrderRef ref() const { return {CurrentOrderCustomer, CurrentOrderId}; }
};

// The distribution-charge range editor: the order type whose ranges its host lists, set
// before the editor opens ("." when no range is being edited).
struct DistChargeHandOver {
    QString DistChargeOrderType = QStringLiteral(".");
};

// The list windows and editors of the code tables: the edit mode of each list and editor
// pair by its name ("StateCodeEditMode", "ModalityRespEditMode"; "A", "E" or ".", empty
// before first use), the filter text of the list in use (adding is refused while it is
// not blank) and the pending data-control delete ("tdbButtonDelete", else empty).
struct CodeListHandOver {
    QHash<QString, QString> EditModes;
    QString ListFilter;
    QString LastNavButton;
    QString& editMode(const QString& name) { return EditModes[name]; }
};

// The stock hand-overs, shared by the catalogue, the stock windows and purchasing:
// `StockProductId` (the product to adjust, receive, transfer or value) and
// `StockMovementKind` ("ADJ", "REC"; "." after Cancel or a save that wrote), set before a
// stock window opens; `CurrentProductId` and `ProductListData` (the product of the product
// stock analysis and the list it was opened from), `CurrentComponentId` (the component of
// the component stock analysis).
struct StockHandOver {
    QString StockProductId;
    QString StockMovementKind;
    QString CurrentProductId;
    QPointer<QObject> ProductListData;
    QString CurrentComponentId;
};

// A window that shows the current customer's rows. It subscribes itself when it is made:
// RefreshForms calls requeryCustomerRows on every such window alive.
class CustomerRows {
public:
    CustomerRows();
    virtual ~CustomerRows();
    CustomerRows(const CustomerRows&) = delete;
    CustomerRows& operator=(const CustomerRows&) = delete;
    virtual void requeryCustomerRows() = 0;

private:
    QMetaObject::Connection subscription_;
};

class Session : public QObject {
    Q_OBJECT
public:
    static Session& instance();

    // The signed-in user (upper case; empty before sign-in and after Cancel).
    QString currentUserId() const { return currentUserId_; }
    void setCurrentUserId(const QString& userId);
    bool loginFailed() const { return loginFailed_; }
    void setLoginFailed(bool failed) { loginFailed_ = failed; }

    // The current customer. setCurrentCustomer is the one door that makes a customer
    // current (the Customer menu, the order search's Select, a new account, the default
    // customer at sign-in): a different key emits currentCustomerChanged, which the main
    // menu and other followers observe; with Refresh::Now every open window showing
    // customer rows then requeries (RefreshForms), also when the key stayed the same.
    // Refresh::ByCaller sets the key before any such window is open (start-up, fixtures).
    enum class Refresh { Now, ByCaller };
    const CustomerKey& currentCustomer() const { return currentCustomer_; }
    void setCurrentCustomer(const CustomerKey& key, Refresh refresh = Refresh::Now);

    // The command line, trimmed and upper-cased.
    QString commandArgument() const { return commandArgument_; }
    void setCommandArgument(const QString& argument);

    SiteSettings& settings() { return settings_; }

    // `CustomerMenuList`: rows 1..n follow the Customer menu; row 0 is empty.
    const QVector<CustomerMenuRow>& customerMenuList() const { return customerMenuList_; }
    void setCustomerMenuList(QVector<CustomerMenuRow> rows) { customerMenuList_ = std::move(rows); }

    // The hand-overs.
    BomReportHandOver& bomReport() { return bomReport_; }
    ProductLookupHandOver& productLookup() { return productLookup_; }
    UserEditHandOver& userEdit() { return userEdit_; }
    HistoryOrderIdHandOver& historyOrderId() { return historyOrderId_; }
    CodeListHandOver& codeLists() { return codeLists_; }
    BomTreeHandOver& bomTree() { return bomTree_; }
    OrderEditHandOver& orderEdit() { return orderEdit_; }
    ModifyReasonHandOver& modifyReason() { return modifyReason_; }
    CurrentOrderHandOver& currentOrder() { return currentOrder_; }
    DistChargeHandOver& distCharge() { return distCharge_; }
    StockHandOver& stock() { return stock_; }

    // A hand-over kept in the folder of the one subsystem whose windows use it registers how
    // it is cleared, so that reset() clears it with the hand-overs above.
    void clearOnReset(std::function<void()> clear) { folderHandOverResets_.push_back(std::move(clear)); }

    // Back to the state before start-up (tests).
    void reset();

signals:
    void currentCustomerChanged(const CustomerKey& key);
    void currentUserChanged(const QString& userId);
    // RefreshForms: every CustomerRows window requeries.
    void customerRowsRequery();

private:
    Session();
    QString currentUserId_;
    bool loginFailed_ = true;
    CustomerKey currentCustomer_;
    QString commandArgument_;
    SiteSettings settings_;
    QVector<CustomerMenuRow> customerMenuList_;
    BomReportHandOver bomReport_;
    ProductLookupHandOver productLookup_;
    UserEditHandOver userEdit_;
    HistoryOrderIdHandOver historyOrderId_;
    CodeListHandOver codeLists_;
    BomTreeHandOver bomTree_;
    OrderEditHandOver orderEdit_;
    ModifyReasonHandOver modifyReason_;
    CurrentOrderHandOver currentOrder_;
    DistChargeHandOver distCharge_;
    StockHandOver stock_;
    std::vector<std::function<void()>> folderHandOverResets_;
};

// Requeries every window that shows the current customer's rows (the CustomerRows
// windows), with the busy pointer.
void RefreshForms();
