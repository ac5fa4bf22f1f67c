#include "shell/Commands.h"

#include "common/UserRights.h"
#include "shell/Routines.h"

namespace shell {
namespace {

using ui::OpenPattern;

const QString kMaint = QStringLiteral("mnuMaintenance");
const QString kInq = QStringLiteral("mnuInquiries");
const QString kRep = QStringLiteral("mnuReportS");
const QString kUtil = QStringLiteral("mnuUtilities");
const QString kCodes = QStringLiteral("mnuCodes");
const QString kWeb = QStringLiteral("/reports/SQL Reports/Kestrow Reports/");

QStringList r(const char* a = nullptr, const char* b = nullptr) {
    QStringList out;
    if (a) out << QString::fromLatin1(a);
    if (b) out << QString::fromLatin1(b);
    return out;
}

// A window opened by pattern.
Command open(const char* menu, int index, const char* caption, const char* key, const char* window, OpenPattern p,
             QStringList rights, const QString& parent, const char* shortcut) {
    Command c;
    c.menu = QString::fromLatin1(menu);
    c.index = index;
    c.caption = QString::fromLatin1(caption);
    c.key = QString::fromLatin1(key);
    c.action = Action::Open;
    c.target = QString::fromLatin1(window);
    c.pattern = p;
    c.rights = std::move(rights);
    c.parentMenu = parent;
    c.shortcut = QString::fromLatin1(shortcut);
    return c;
}

Command other(const char* menu, int index, const char* caption, Action action, const QString& target,
              QStringList rights, const QString& parent) {
    Command c;
    c.menu = QString::fromLatin1(menu);
    c.index = index;
    c.caption = QString::fromLatin1(caption);
    c.action = action;
    c.target = target;
    c.rights = std::move(rights);
    c.parentMenu = parent;
    return c;
}

Command nothing(const char* menu, int index, const char* caption, const QString& parent, QStringList rights = {}) {
    return other(menu, index, caption, Action::Nothing, QString(), std::move(rights), parent);
}

Command web(const char* menu, int index, const char* caption, const QString& path, QStringList rights = {}) {
    return other(menu, index, caption, Action::Web, path, std::move(rights), kRep);
}

Command hide(Command c) {
    c.hidden = true;
    return c;
}

QList<Command> maintenance() {
    Command manualClose = open("mnuMaint", 10, "Manual Close Order", "", "ManualCloseOrder", OpenPattern::ONoBusy, {}, kMaint, "");
    manualClose.hiddenWithCustomerList = true;
    // The flat bill-of-materials editor has no menu entry: a command key opens it on the
    // product list's current product.
    Command flatBom = other("", -1, "Bill of Material Maintenance", Action::Routine, QStringLiteral("ShowCustomerBOMs"),
                            r("ProductBOMS"), kMaint);
    flatBom.key = QStringLiteral("CustomerBOMs");
    flatBom.shortcut = QStringLiteral("Ctrl+K, L");
    // Nor has the BOM history of the product list's current product.
    Command bomHistory = other("", -1, "BOM History", Action::Routine, QStringLiteral("ShowBomHistory"), {}, kMaint);
    bomHistory.key = QStringLiteral("BOMHistory");
    bomHistory.shortcut = QStringLiteral("Ctrl+K, B, H");
    return {
        open("mnuMaint", 0, "Order Maintenance", "OrderMaintenance", "OrderMaint", OpenPattern::O, {}, kMaint, "Ctrl+K, O"),
        open("mnuMaint", 1, "Customer Product Maintenance", "CustomerMaintenance", "CustomerMaintenance", OpenPattern::O,
             {}, kMaint, "Ctrl+K, P"),
        hide(open("mnuMaint", 2, "Inventory Maintenance", "InventoryMaintenance", "InventoryMaintenance", OpenPattern::O,
                  {}, kMaint, "Ctrl+K, I")),
        hide(other("mnuMaint", 3, "Invoice Maintenance", Action::Message, QString(), {}, kMaint)),
        open("mnuMaint", 4, "Component Maintenance", "ComponentMaintenance", "frmComponentMaint", OpenPattern::O, {},
             kMaint, "Ctrl+K, M"),
        open("mnuMaint", 5, "Vendor Maintenance", "VendorMaintenance", "VendorMaintenance", OpenPattern::O,
             r("Vendors", "ViewVendor"), kMaint, "Ctrl+K, V"),
        hide(nothing("mnuMaint", 6, "Inventory Maintenance", kMaint)),
        open("mnuMaint", 7, "Customer Maintenance", "", "AllCustomerMaintenance", OpenPattern::O,
             r("CustomerIdentification"), kMaint, ""),
        other("mnuMaint", 8, "Configuration", Action::ModalPlain, QStringLiteral("Configuration"), {}, kMaint),
        open("mnuMaint", 9, "Purchasing", "", "PurchasingMaint", OpenPattern::O,
             r("ViewPurchaseOrders", "MaintainPurchaseOrders"), kMaint, ""),
        manualClose,
        flatBom,
        bomHistory,
    };
}

QList<Command> inquiries() {
    return {
        nothing("mnuSearch", 0, "Locate Orders", kInq),
        nothing("mnuSearch", 1, "Order Inquiry", kInq),
        nothing("mnuSearch", 2, "Data Collection Errors", kInq),
        hide(open("mnuSearch", 3, "Reorder Review/Stock Analysis", "ReorderReview", "ReorderReview", OpenPattern::O, {},
                  kInq, "Ctrl+K, E")),
        nothing("mnuSearch", 4, "Unbilled Items", kInq),
        nothing("mnuSearch", 5, "Reprint Backorder Log", kInq),
        nothing("mnuSearch", 6, "Transaction Review", kInq),
        nothing("mnuSearch", 7, "On Hand Balances", kInq),
        // The order history chooser has no menu entry: a command key opens it for the
        // order last put in HistoryOrderId.
        open("", -1, "Order History", "OrderHistory", "HistoryType", OpenPattern::M, {}, kInq, "Ctrl+K, H"),
    };
}

QList<Command> reports() {
    const char* inv = "mnuReportsInventoryRpt";
    const char* bill = "mnuReportsBillingRpt";
    const char* ord = "mnuReportOrdersRpt";
    Command noBom = open(inv, 3, "Products Without BOM", "NOBOM", "BOMReportView", OpenPattern::M, {}, kRep, "Ctrl+K, R, N");
    noBom.hook = Hook::NoBom;
    return {
        open(inv, 0, "Stockroom Dictionary", "StockroomDictionary", "StockroomReport", OpenPattern::O, {}, kRep, "Ctrl+K, R, D"),
        nothing(inv, 1, "Data Collection Error Report", kRep),
        open(inv, 2, "Multiple BOM Printing", "BOMReport", "BOMReport", OpenPattern::O, {}, kRep, "Ctrl+K, R, B"),
        noBom,
        open(inv, 4, "Inventory Report", "InventoryReport", "InventoryReport", OpenPattern::O, {}, kRep, "Ctrl+K, R, I"),
        nothing(inv, 5, "Component Prices", kRep),
        open(inv, 6, "Product Prices", "ProductPrices", "ProductPricesReport", OpenPattern::M, {}, kRep, "Ctrl+K, R, P"),
        open(inv, 7, "Physical Count", "PhysicalCount", "PhysicalReport", OpenPattern::M, {}, kRep, "Ctrl+K, R, C"),
        open(inv, 8, "Obsolete Report", "ObsoleteReport", "ObsoleteReport", OpenPattern::M, {}, kRep, "Ctrl+K, R, X"),
        open(inv, 9, "Detailed Inventory Usage", "", "DetailedInventoryUsage", OpenPattern::O, {}, kRep, ""),
        open(inv, 10, "Cycle Count", "", "frmCycleCountReport", OpenPattern::O, {}, kRep, ""),
        open(inv, 11, "Product Valuation Report", "", "ProductValuationReport", OpenPattern::O, {}, kRep, ""),
        open(inv, 12, "Product Valuation Summary Report", "", "ProductValuationSummaryRpt", OpenPattern::O, {}, kRep, ""),
        open(inv, 13, "Aged Report", "", "AgedInventoryReport", OpenPattern::O, {}, kRep, ""),
        open(bill, 0, "Distribution Billing", "DistBillingReport", "DistBillingReport", OpenPattern::S, {}, kRep, "Ctrl+K, B, D"),
        open(bill, 1, "Print Billing", "PrintBillingReport", "PrintBillingReport", OpenPattern::S, {}, kRep, "Ctrl+K, B, P"),
        open(bill, 2, "Billing Details", "", "BillingDetailsReport", OpenPattern::S, {}, kRep, ""),
        open(bill, 3, "Credit Card", "", "CreditCardReport", OpenPattern::O, r("CCProcessing"), kRep, ""),
        open(bill, 4, "Credit Card Recon", "", "CreditCardReconReport", OpenPattern::O, r("CCProcessing"), kRep, ""),
        // The entries that once led to the report server's pages open this system's own windows.
        open(ord, 0, "Order Status Report", "", "OrderStatusReport", OpenPattern::O, {}, kRep, ""),
        open(ord, 1, "Performance Report", "PerformanceReport", "PerformanceReport", OpenPattern::OM, {}, kRep, "Ctrl+K, R, F"),
        open(ord, 2, "Reorder Report", "", "ReorderReport", OpenPattern::M, {}, kRep, ""),
        open(ord, 3, "Order Origin Report", "OrderOrigReport", "OrderOrigReport", OpenPattern::O, {}, kRep, "Ctrl+K, R, G"),
        open(ord, 5, "Order Volume", "", "frmOrderVolume", OpenPattern::O, {}, kRep, ""),
        open(ord, 6, "Open Print / Reprint Report", "", "OpenPrintOrderReport", OpenPattern::O, {}, kRep, ""),
        open(ord, 7, "Open Orders", "", "OpenOrderReport", OpenPattern::O, {}, kRep, ""),
        nothing("mnuReportsPurchasing", -1, "Purchasing", kRep),
        open("mnuReportShipmentRpt", 0, "Shipment Summary", "", "ShipmentSummary", OpenPattern::O, {}, kRep, ""),
        web("mnuWebReporting", -1, "Web Based Reporting", QStringLiteral("/reports/SQL Reports/")),
        // Report windows that only a command key opens.
        open("", -1, "Order Status Report", "OrderStatusReport", "OrderStatusReport", OpenPattern::O, {}, kRep, "Ctrl+K, R, S"),
        open("", -1, "Distance Learning Report", "DistLrn", "DistLrnReport", OpenPattern::OM, {}, kRep, "Ctrl+K, R, L"),
        open("", -1, "Reorder Report", "ReorderReport", "ReorderReport", OpenPattern::M, {}, kRep, "Ctrl+K, R, R"),
        open("", -1, "Open Purchase Orders", "OpenPOs", "OpenPOreport", OpenPattern::M, {}, kRep, "Ctrl+K, R, O"),
    };
}

QList<Command> utilities() {
    Command refresh = other("mnuUtil", 1, "Refresh Stockroom Dict.", Action::Refresh, QStringLiteral("Processing"), {}, kUtil);
    refresh.key = QStringLiteral("RefreshStock");
    refresh.shortcut = QStringLiteral("Ctrl+K, F");
    Command dl = other("mnuUtil", 2, "Distance Learning Import", Action::Routine,
                       QStringLiteral("ImportDistanceLearningOrders"), r("DLImport"), kUtil);
    dl.key = QStringLiteral("DLImport");
    dl.busy = true;
    dl.shortcut = QStringLiteral("Ctrl+K, D");
    Command brennick = other("mnuUtil", 3, "Import Brennick Products", Action::Routine,
                             QStringLiteral("ImportInstructionSheets"), {}, kUtil);
    brennick.key = QStringLiteral("ImportBrennickProducts");
    brennick.shortcut = QStringLiteral("Ctrl+K, N");
    return {
        open("mnuUtil", 0, "User Maintenance", "UserMaintenance", "UserMaintenance", OpenPattern::O, r("SystemSec"), kUtil,
             "Ctrl+K, U"),
        refresh,
        dl,
        brennick,
        hide(nothing("mnuUtil", 4, "Stuff", kUtil)),
        other("mnuUtil", 5, "Process Backorders", Action::ModalPlain, QStringLiteral("frmProcessBackorders"),
              r("ProcessBackorders"), kUtil),
    };
}

QList<Command> codes() {
    const char* m = "mnuCode";
    Command calendar = open(m, 8, "Calendar", "Calendar", "CalendarMaintenance", OpenPattern::O, r("Calendar"), kCodes, "Ctrl+K, C, A");
    calendar.hook = Hook::Calendar;
    return {
        open(m, 0, "Modality Codes", "ModalityCodes", "ModalityCodeMaintenance", OpenPattern::O, r("Modality"), kCodes, "Ctrl+K, C, M"),
        open(m, 1, "Pole Identification", "PoleIdentification", "PoleCodeMaintenance", OpenPattern::O, r("Pole"), kCodes, "Ctrl+K, C, I"),
        open(m, 2, "Proprietary Codes", "ProprietaryCodes", "PropCodeMaintenance", OpenPattern::O, {}, kCodes, "Ctrl+K, C, P"),
        open(m, 3, "Delivery Method Codes", "DeliveryMethodCodes", "DeliveryCodeMaintenance", OpenPattern::O, r("DelMethods"),
             kCodes, "Ctrl+K, C, D"),
        open(m, 4, "Status Definitions", "StatusDefinitions", "StatusCodeMaintenance", OpenPattern::O, r("StatusCodes"),
             kCodes, "Ctrl+K, C, S"),
        open(m, 5, "Order Types", "OrderTypes", "OrderTypeMaintenance", OpenPattern::O, r("OrderTypes"), kCodes, "Ctrl+K, C, O"),
        nothing(m, 6, "Billing Order Types", kCodes, r("BillingTypes")),
        open(m, 7, "Stockrooms", "Stockrooms", "StockroomMaintenance", OpenPattern::O, r("Stockrooms"), kCodes, "Ctrl+K, C, R"),
        calendar,
        open(m, 9, "Unit Of Measure", "UnitOfMeasure", "UnitOfMeasureMaintenance", OpenPattern::O, r("UOM"), kCodes, "Ctrl+K, C, U"),
        open(m, 10, "Contact Types", "ContactTypeMaintenance", "ContactTypeMaintenance", OpenPattern::O, r("ContactTypes"),
             kCodes, "Ctrl+K, C, T"),
        open(m, 11, "State Codes", "StateCodes", "StateCodeMaintenance", OpenPattern::O, r("StateCodes"), kCodes, "Ctrl+K, C, E"),
        open(m, 12, "Inventory Classes", "InventoryClasses", "InventoryClassMaintenance", OpenPattern::O,
             r("InventoryClasses"), kCodes, "Ctrl+K, C, L"),
        open(m, 13, "Adjustment Reason Codes", "ReasonCodes", "ReasonCodeMaintenance", OpenPattern::O, r("ReasonCodes"),
             kCodes, "Ctrl+K, C, N"),
        open(m, 14, "Shipping Methods", "ShipMethod", "ShippingMethodMaintenance", OpenPattern::O, r("ShipMethods"), kCodes,
             "Ctrl+K, C, H"),
        open(m, 15, "Media Types", "MediaTypes", "MediaTypeMaintenance", OpenPattern::O, r("MediaTypes"), kCodes, "Ctrl+K, C, Y"),
        open(m, 16, "External Sources", "ExternalSources", "ExternalSourcesMaintenance", OpenPattern::O, {}, kCodes,
             "Ctrl+K, C, X"),
        // The order types of the current customer with their days; the account editor that
        // also opens it is not built yet.
        open("", -1, "Order Type Days", "OrderTypeDays", "OrderTypeDays", OpenPattern::M, {}, kCodes, "Ctrl+K, T"),
    };
}

QList<Command> buildCommands() {
    QList<Command> all;
    all << maintenance() << inquiries() << reports() << utilities() << codes();
    Command exit = other("mnuExit", -1, "Exit", Action::Exit, QString(), {}, QString());
    all << exit;
    return all;
}

}  // namespace

QString Command::objectName() const {
    return index < 0 ? menu : menu + QLatin1Char('(') + QString::number(index) + QLatin1Char(')');
}

QString Command::needs() const {
    switch (action) {
    case Action::Open:
    case Action::ModalPlain:
    case Action::Refresh:
    case Action::Routine:
        return target;
    default:
        return QString();
    }
}

const QList<Command>& commands() {
    static const QList<Command> all = buildCommands();
    return all;
}

const QList<TopMenu>& topMenus() {
    static const QList<TopMenu> menus = {
        {QStringLiteral("mnuCustomer"), QStringLiteral("Customer"), r("CustomerList")},
        {kMaint, QStringLiteral("Maintenance"), {}},
        {kInq, QStringLiteral("Inquiries"), r("Inquiries")},
        {kRep, QStringLiteral("Reports"), r("Reports")},
        {kUtil, QStringLiteral("Utilities"), QStringList{QStringLiteral("SystemSec"), QStringLiteral("DLImport"),
                                                         QStringLiteral("ProcessBackorders")}},
        {kCodes, QStringLiteral("Codes"), r("CustomerList")},
    };
    return menus;
}

const Command* commandByKey(const QString& key) {
    if (key.isEmpty()) return nullptr;
    for (const Command& c : commands())
        if (c.key == key) return &c;
    return nullptr;
}

const Command* commandByEntry(const QString& menu, int index) {
    for (const Command& c : commands())
        if (c.menu == menu && c.index == index) return &c;
    return nullptr;
}

const TopMenu* topMenu(const QString& name) {
    for (const TopMenu& m : topMenus())
        if (m.name == name) return &m;
    return nullptr;
}

namespace {

bool anyRight(const QStringList& rights) {
    if (rights.isEmpty()) return true;
    for (const QString& right : rights)
        if (UserHasRight(right)) return true;
    return false;
}

}  // namespace

bool mayRun(const Command& command) {
    if (const TopMenu* menu = topMenu(command.parentMenu); menu && !anyRight(menu->rights)) return false;
    return anyRight(command.rights);
}

bool available(const Command& command) {
    if (command.action == Action::Nothing) return false;  // an entry whose window does not exist yet
    const QString needed = command.needs();
    if (needed.isEmpty()) return true;
    if (command.action == Action::Routine) return Routines::has(needed);
    return ui::WindowRegistry::has(needed);
}

}  // namespace shell
