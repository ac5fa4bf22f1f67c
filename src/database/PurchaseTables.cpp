// Purchase orders and their lines, the purchase-order number counter, the vendors, the
// supplier terms, the countries, and the older purchase-order tables that only a report
// reads.

#include "database/PurchaseColumns.h"

namespace {

data::Column textColumn(const char* name, int size) { return data::text(QLatin1String(name), size); }

QList<data::Column> purchaseTexts(std::initializer_list<std::pair<const char*, int>> columns) {
    QList<data::Column> out;
    for (const auto& [name, size] : columns) out << textColumn(name, size);
    return out;
}

}  // namespace

namespace database {

using namespace data;

// One purchase order or receipt record. PurchaseOrder is Null when the order has no
// number; a number is unique.
Table purchaseHeaderDeclaration() {
    Table t;
    t.name = QStringLiteral("PurchaseHeader");
    t.columns = {identity(QStringLiteral("PurchaseId")), text(QStringLiteral("PurchaseOrder"), 60),
                 int32(QStringLiteral("RecordType")),  // 0 purchase, 1 receipt
                 text(QStringLiteral("Status"), 4),    // "OPEN" or "CLSD"
                 dateTime(QStringLiteral("EnterDate")), date(QStringLiteral("OrderDate")), date(QStringLiteral("DueDate")),
                 int32(QStringLiteral("VendorId")),    // Vendor Identification.VendorId
                 text(QStringLiteral("UserId"), 5)};
    t.columns << purchaseTexts({{"ShName1", 40}, {"ShName2", 40}, {"ShAddr1", 40}, {"ShAddr2", 40}, {"ShCity", 30}, {"ShStProv", 2},
                        {"ShPostal", 10}, {"ShCountry", 3}, {"BillName1", 40}, {"BillName2", 40}, {"BillAddr1", 40},
                        {"BillAddr2", 40}, {"BillCity", 30}, {"BillStProv", 2}, {"BillPostal", 10}, {"BillCountry", 3},
                        {"Email", 150}});
    t.columns << text(QStringLiteral("Comment"), 8000) << text(QStringLiteral("Requestor"), 40)
              << text(QStringLiteral("AuthSignature"), 40) << text(QStringLiteral("ShipVia"), 40) << money(QStringLiteral("Handling"))
              << yesNo(QStringLiteral("HandlingSpread")) << money(QStringLiteral("Tax")) << yesNo(QStringLiteral("TaxSpread"))
              << money(QStringLiteral("OveragePercent")) << int32(QStringLiteral("OverageUnits"))
              << text(QStringLiteral("Reference"), 100) << text(QStringLiteral("InternalComment"), 8000) << rowVersion();
    t.primaryKey = {QStringLiteral("PurchaseId")};
    t.uniques = {{QStringLiteral("PurchaseOrder")}};
    t.indexes = {{QStringLiteral("VendorId")}};
    return t;
}

// One line of a purchase order, buying one catalogue item of one customer. Status 1 open,
// 0 closed; the flags hold the whole number written (-1 or 1 for true).
Table purchaseDetailDeclaration() {
    Table t;
    t.name = QStringLiteral("PurchaseDetail");
    Column recQty = int32(QStringLiteral("RecQty"));
    recQty.defaultValue = 0;
    t.columns = {int32(QStringLiteral("PurchaseId"), false), int32(QStringLiteral("SeqNo"), false),
                 int16(QStringLiteral("Status")),          text(QStringLiteral("CustomerId"), 7, false),
                 text(QStringLiteral("Division"), 10, false), text(QStringLiteral("Department"), 10, false),
                 text(QStringLiteral("ProductIdentifier"), 40), text(QStringLiteral("Description"), 65),
                 int32(QStringLiteral("OrderQty")),        recQty,
                 money(QStringLiteral("VendorCost")),      money(QStringLiteral("VKCost")),
                 money(QStringLiteral("VKSell")),          int16(QStringLiteral("NonStock")),
                 int16(QStringLiteral("SpreadItem")),      int16(QStringLiteral("VKOwned")),
                 text(QStringLiteral("UOM"), 4),           text(QStringLiteral("Comment"), 250),
                 rowVersion(),                             text(QStringLiteral("UserId"), 5)};
    t.primaryKey = {QStringLiteral("PurchaseId"), QStringLiteral("SeqNo")};
    t.indexes = {{QStringLiteral("CustomerId"), QStringLiteral("Division"), QStringLiteral("Department"),
                  QStringLiteral("ProductIdentifier"), QStringLiteral("Status")}};
    return t;
}

}  // namespace database

namespace {

using namespace data;

// The last purchase-order number taken for a day and infix ("VK" purchase, "RT" receipt).
// Every workstation takes its numbers here: a change of how raises data::kCoordinationVersion
// (platform/data/Coordination.h).
Table purchaseOrderCounter() {
    Table t;
    t.name = QStringLiteral("PurchaseOrderCounter");
    t.columns = {date(QStringLiteral("CounterDate")), text(QStringLiteral("Infix"), 2, false),
                 int32(QStringLiteral("LastNumber"), false)};
    t.columns[0].nullable = false;
    t.primaryKey = {QStringLiteral("CounterDate"), QStringLiteral("Infix")};
    return t;
}

// The firm's vendors. VendorId is the number purchase orders store; VendId the short code
// (the first ten characters of the name when the vendor was added) that vendor links,
// supplier terms and order lines store. Approved is -1 or 0.
Table vendorIdentification() {
    Table t;
    t.name = QStringLiteral("Vendor Identification");
    auto flag = [](const char* name) {
        Column c = yesNo(QLatin1String(name));
        c.nullable = true;
        c.defaultValue = QVariant();
        return c;
    };
    t.columns = {identity(QStringLiteral("VendorId")), text(QStringLiteral("VendId"), 10, false)};
    t.columns << purchaseTexts({{"VendName", 40}, {"VendName2", 40}, {"Addr1", 40}, {"Addr2", 40}, {"City", 30}, {"State", 2},
                        {"Zip", 10}, {"Country", 3}, {"ContactName", 40}, {"Phone", 20}});
    t.columns << flag("OutSource") << text(QStringLiteral("Fax"), 20) << flag("AssesForm") << flag("PMQRForm")
              << yesNo(QStringLiteral("InActive")) << text(QStringLiteral("Email"), 150) << longText(QStringLiteral("Comments"))
              << int16(QStringLiteral("Approved")) << rowVersion();
    t.primaryKey = {QStringLiteral("VendorId")};
    t.uniques = {{QStringLiteral("VendId")}};
    t.indexes = {{QStringLiteral("VendName")}};
    return t;
}

// The terms on which a supplier (a VendId) sells an item ("P" product, "C" component).
Table finishedGoods() {
    Table t;
    t.name = QStringLiteral("Finished Goods");
    t.columns = {text(QStringLiteral("ProductId"), 40, false), text(QStringLiteral("SuppId"), 10, false),
                 int32(QStringLiteral("IsPrimary")),          text(QStringLiteral("UOM"), 4),
                 date(QStringLiteral("LastOrdDte")),          int32(QStringLiteral("LastOrdQty")),
                 dbl(QStringLiteral("UnitPrice")),            text(QStringLiteral("Terms"), 30),
                 int32(QStringLiteral("LeadDays")),           text(QStringLiteral("Type"), 1, false)};
    t.primaryKey = {QStringLiteral("ProductId"), QStringLiteral("SuppId"), QStringLiteral("Type")};
    return t;
}

Table countryCodes() {
    Table t;
    t.name = QStringLiteral("Country Codes");
    t.columns = {text(QStringLiteral("ISO3"), 3, false), text(QStringLiteral("FriendlyName"), 60)};
    t.primaryKey = {QStringLiteral("ISO3")};
    return t;
}

// The older purchase-order tables: read by the open purchase orders report, written by
// nothing in this system.
Table poHeader() {
    Table t;
    t.name = QStringLiteral("POHeader");
    t.columns = {text(QStringLiteral("PONo"), 20, false), int32(QStringLiteral("VendorId")), text(QStringLiteral("VendName1"), 40),
                 dateTime(QStringLiteral("PODate")), text(QStringLiteral("Status"), 4)};
    t.primaryKey = {QStringLiteral("PONo")};
    return t;
}

Table poDetail() {
    Table t;
    t.name = QStringLiteral("PODetail");
    t.columns = {text(QStringLiteral("PONo"), 20, false), int32(QStringLiteral("SeqNo"), false),
                 text(QStringLiteral("ComponentId"), 40), text(QStringLiteral("Description"), 65),
                 int32(QStringLiteral("Qty")), money(QStringLiteral("Price")), dateTime(QStringLiteral("ReconDate"))};
    t.primaryKey = {QStringLiteral("PONo"), QStringLiteral("SeqNo")};
    return t;
}

Table reconcilablePoLines() {
    Table t;
    t.name = QStringLiteral("ReconcilablePOLines");
    t.columns = {identity(QStringLiteral("AutoId")), text(QStringLiteral("PONo"), 20, false), int32(QStringLiteral("SeqNo"), false),
                 int32(QStringLiteral("ActualQty"))};
    t.primaryKey = {QStringLiteral("AutoId")};
    t.indexes = {{QStringLiteral("PONo"), QStringLiteral("SeqNo")}};
    return t;
}

const TableDeclaration purchaseHeaderTable(database::purchaseHeaderDeclaration());
const TableDeclaration purchaseDetailTable(database::purchaseDetailDeclaration());
const TableDeclaration purchaseOrderCounterTable(purchaseOrderCounter());
const TableDeclaration vendorIdentificationTable(vendorIdentification());
const TableDeclaration finishedGoodsTable(finishedGoods());
const TableDeclaration countryCodesTable(countryCodes());
const TableDeclaration poHeaderTable(poHeader());
const TableDeclaration poDetailTable(poDetail());
const TableDeclaration reconcilablePoLinesTable(reconcilablePoLines());

}  // namespace
