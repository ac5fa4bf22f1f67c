#include "database/DemoData.h"

#include "database/DemoOrders.h"
#include "database/OnHand.h"
#include "database/OrderSample.h"
#include "database/OrderTypes.h"
#include "database/StockSample.h"
#include "platform/data/Connection.h"
#include "platform/data/Procedures.h"
#include "platform/data/Recordset.h"
#include "platform/data/Transaction.h"
#include "platform/types/Money.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariantHash>
#include <utility>

namespace database {

namespace demo {

QVariantHash backOfficeKeyed(const CustomerKey& key, QVariantHash values) {
    values.insert(QStringLiteral("CustomerId"), key.customerId);
    values.insert(QStringLiteral("Division"), key.division);
    values.insert(QStringLiteral("Department"), key.department);
    return values;
}

QVariant backOfficeMoney(const char* amount) { return QVariant::fromValue(*Money::parse(QString::fromLatin1(amount))); }

namespace {

using data::q;

// A ledger row at a place of the product.
struct DemoLedgerRow {
    int daysBack;
    const char* time;
    const char* reason;
    int qty;
    int oldQty;  // a count's quantity before it
    const QString& stockroom;
    const QString& location;
};

// Twelve months of movements: a receipt each month, adjustments, a transfer between a
// stockroom location of the product and the on-hand place (both halves) and a count.
void insertDemoLedger(data::Connection& c, const CustomerKey& key, const QString& product, const QString& room, const QString& bin,
                      const QDate& base) {
    const QString none;
    const QString onHand = QStringLiteral("TOLVANE ONHAND");
    QList<DemoLedgerRow> rows;
    for (int month = 12; month >= 1; --month)
        rows.append({month * 30, "08:15:00", "REC", 40 + 5 * (month % 4), 0, none, onHand});
    rows.append({300, "10:30:00", "ADJ", -6, 0, none, onHand});
    rows.append({200, "14:05:00", "ADJ", 4, 0, none, onHand});
    rows.append({150, "09:00:00", "TRAN", -20, 0, room, bin});
    rows.append({150, "09:00:00", "TRAN", 20, 0, none, onHand});
    rows.append({95, "16:45:00", "PHYSCL", 118, 121, none, onHand});
    rows.append({21, "11:20:00", "ADJ", -3, 0, none, onHand});
    rows.append({7, "09:40:00", "TRAN", -10, 0, room, bin});
    rows.append({7, "09:40:00", "TRAN", 10, 0, none, onHand});
    for (const DemoLedgerRow& r : rows)
        c.insert(QStringLiteral("Adjustments"),
                 backOfficeKeyed(key, {{QStringLiteral("AdjDate"), base.addDays(-r.daysBack)},
                                       {QStringLiteral("AdjTime"), QString::fromLatin1(r.time)},
                                       {QStringLiteral("UserId"), QStringLiteral("ADMIN")},
                                       {QStringLiteral("Qty"), r.qty},
                                       {QStringLiteral("oldQty"), r.oldQty},
                                       {QStringLiteral("ReasonCode"), QString::fromLatin1(r.reason)},
                                       {QStringLiteral("PubId"), product},
                                       {QStringLiteral("Type"), QStringLiteral("P")},
                                       {QStringLiteral("Stockroom"), r.stockroom},
                                       {QStringLiteral("LocInStockroom"), r.location}}));
}

int insertDemoVendor(data::Connection& c) {
    const QVariant id = c.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                     .arg(q(QStringLiteral("VendorId")), q(QStringLiteral("Vendor Identification")),
                                          q(QStringLiteral("VendId"))),
                                 {QStringLiteral("HARLOW")});
    if (id.isValid()) return id.toInt();
    return c.insert(QStringLiteral("Vendor Identification"),
                    {{QStringLiteral("VendId"), QStringLiteral("HARLOW")}, {QStringLiteral("VendName"), QStringLiteral("Harlow Printing")},
                     {QStringLiteral("Addr1"), QStringLiteral("77 Press Ave")}, {QStringLiteral("City"), QStringLiteral("Columbus")},
                     {QStringLiteral("State"), QStringLiteral("OH")}, {QStringLiteral("Zip"), QStringLiteral("43215")},
                     {QStringLiteral("Country"), QStringLiteral("USA")}, {QStringLiteral("Email"), QStringLiteral("sales@harlow.example")},
                     {QStringLiteral("InActive"), false}, {QStringLiteral("Approved"), -1}})
        .toInt();
}

// An open order (one line partly received) and a closed one, with numbers in the
// purchasing window's form.
void insertDemoPurchaseOrders(data::Connection& c, const CustomerKey& key, const QDate& base) {
    const int vendorId = insertDemoVendor(c);
    const struct {
        const char* status;
        int daysBack;
        int ordered;
        int received;
    } orders[] = {{"OPEN", 12, 300, 120}, {"CLSD", 75, 250, 250}};
    for (const auto& o : orders) {
        const QDate day = base.addDays(-o.daysBack);
        const QString number = QStringLiteral("%1-DEMO-%2").arg(day.toString(QStringLiteral("yyMMdd")), key.customerId);
        const int purchaseId =
            c.insert(QStringLiteral("PurchaseHeader"),
                     {{QStringLiteral("PurchaseOrder"), number}, {QStringLiteral("RecordType"), 0},
                      {QStringLiteral("Status"), QString::fromLatin1(o.status)}, {QStringLiteral("EnterDate"), QDateTime(day, QTime(9, 0))},
                      {QStringLiteral("OrderDate"), day}, {QStringLiteral("DueDate"), day.addDays(21)},
                      {QStringLiteral("VendorId"), vendorId}, {QStringLiteral("UserId"), QStringLiteral("ADMIN")},
                      {QStringLiteral("Email"), QStringLiteral("buyer@example.com")}})
                .toInt();
        const struct {
            const QString& product;
            int ordered;
            int received;
            const char* cost;
        } lines[] = {{sample::kStockProduct, o.ordered, o.received, "3.1000"},
                     {stocksample::kPlacedProduct, o.ordered / 2, o.received == o.ordered ? o.ordered / 2 : 0, "2.7500"}};
        int seqNo = 0;
        for (const auto& l : lines)
            c.insert(QStringLiteral("PurchaseDetail"),
                     backOfficeKeyed(key, {{QStringLiteral("PurchaseId"), purchaseId}, {QStringLiteral("SeqNo"), ++seqNo},
                                           {QStringLiteral("Status"), l.received >= l.ordered ? 0 : 1},
                                           {QStringLiteral("ProductIdentifier"), l.product},
                                           {QStringLiteral("Description"), QStringLiteral("Reprint of %1").arg(l.product)},
                                           {QStringLiteral("OrderQty"), l.ordered}, {QStringLiteral("RecQty"), l.received},
                                           {QStringLiteral("VendorCost"), backOfficeMoney(l.cost)},
                                           {QStringLiteral("VKCost"), backOfficeMoney(l.cost)},
                                           {QStringLiteral("VKSell"), backOfficeMoney("4.5000")}, {QStringLiteral("NonStock"), 0},
                                           {QStringLiteral("SpreadItem"), 0}, {QStringLiteral("VKOwned"), -1},
                                           {QStringLiteral("UOM"), QStringLiteral("EA")}}));
    }
}

// One approved card sale for each of the customer's ship sequences shipped in the last
// month, of the value of the lines shipped in it (summed exactly, in ten-thousandths).
void insertDemoCardSales(data::Connection& c, const CustomerKey& key, const QDate& base) {
    data::Recordset shipped =
        c.select(QStringLiteral("SELECT d.%1, d.%2, MAX(d.%3), CAST(SUM(d.%8 * CAST(ROUND(d.%9 * 10000) AS BIGINT)) AS BIGINT) FROM %4 d "
                                "WHERE d.%5 = ? AND d.%6 = ? AND d.%7 = ? "
                                "AND d.%3 >= ? GROUP BY d.%1, d.%2 ORDER BY d.%1, d.%2")
                     .arg(q(QStringLiteral("OrderId")), q(QStringLiteral("ShipSeqNo")), q(QStringLiteral("ShipDate")),
                          q(QStringLiteral("Order Detail")), q(QStringLiteral("CustomerId")), q(QStringLiteral("Division")),
                          q(QStringLiteral("Department")), q(QStringLiteral("ShipQty")), q(QStringLiteral("Price"))),
                 {key.customerId, key.division, key.department, QDateTime(base.addDays(-30), QTime(0, 0))});
    int n = 0;
    for (; !shipped.eof() && n < 12; shipped.moveNext(), ++n) {
        const QDateTime when = shipped.value(2).toDateTime().addSecs(3600 * 10);
        c.insert(
            QStringLiteral("CreditCardTransactions"),
            backOfficeKeyed(key, {{QStringLiteral("OrderId"), shipped.value(0)},
                                  {QStringLiteral("ShipSeqNo"), shipped.value(1).isNull() ? QVariant(1) : shipped.value(1)},
                                  {QStringLiteral("TransDate"), when},
                                  {QStringLiteral("Account"), QStringLiteral("XXXXXXXXXXXX%1").arg(1111 + 1000 * (n % 8))},
                                  {QStringLiteral("ExpDate"), QStringLiteral("1230")},
                                  {QStringLiteral("TransType"), QStringLiteral("S")},
                                  {QStringLiteral("Amount"), QVariant::fromValue(Money::fromRaw(shipped.value(3).toLongLong()).rounded(2))},
                                  {QStringLiteral("PNRef"), QStringLiteral("DEMO%1").arg(1000 + n)},
                                  {QStringLiteral("Result"), QStringLiteral("0")},
                                  {QStringLiteral("RespMsg"), QStringLiteral("Approved")},
                                  {QStringLiteral("AuthCodeRecv"), QStringLiteral("A%1").arg(5000 + n)},
                                  {QStringLiteral("AVSAddr"), QStringLiteral("Y")},
                                  {QStringLiteral("AVSZip"), QStringLiteral("Y")}}));
    }
}

}  // namespace

// Print and reprint order types, given to a few of the customer's orders that have not
// shipped, so the open print-order report has lines; the placed products are purchased.
void insertDemoPrintOrders(data::Connection& c, const CustomerKey& key) {
    for (const auto& [code, description] : {std::pair{"PR", "Print"}, std::pair{"RP", "Reprint"}})
        c.insert(QStringLiteral("Order Types"), backOfficeKeyed(key, {{QStringLiteral("OrdTyp"), QString::fromLatin1(code)},
                                                                      {QStringLiteral("Description"), QString::fromLatin1(description)}}));
    data::Recordset open = c.select(QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND %4 IS NULL ORDER BY %1")
                                        .arg(q(QStringLiteral("OrderId")), q(QStringLiteral("Order Header")), CustomerKey::where(),
                                             q(QStringLiteral("ActualDte"))),
                                    key.values());
    const QString retype = QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                               .arg(q(QStringLiteral("Order Header")), q(QStringLiteral("OrdTyp")), q(QStringLiteral("OrderId")));
    for (int n = 0; !open.eof() && n < 6; open.moveNext(), ++n)
        c.exec(retype, {n % 3 == 2 ? QStringLiteral("RP") : QStringLiteral("PR"), open.value(0)});
    c.exec(QStringLiteral("UPDATE %1 SET %2 = 2 WHERE %3 AND %4 IN (?, ?)")
               .arg(q(QStringLiteral("Customer Product Identification")), q(QStringLiteral("InvProc")), CustomerKey::where(),
                    q(QStringLiteral("ProductIdentifier"))),
           key.values() << stocksample::kPlacedProduct << stocksample::kMarcomProduct);
}

// The distance-learning order type, given to the customer's three latest plain orders, so
// the distance-learning report lists orders as the import would have made them.
void insertDemoDistanceLearningOrders(data::Connection& c, const CustomerKey& key) {
    c.insert(QStringLiteral("Order Types"), backOfficeKeyed(key, {{QStringLiteral("OrdTyp"), kDistanceLearningOrderType},
                                                                  {QStringLiteral("Description"), QStringLiteral("Distance Learning")}}));
    data::Recordset plain = c.select(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND %4 = ? ORDER BY %1 DESC")
            .arg(q(QStringLiteral("OrderId")), q(QStringLiteral("Order Header")), CustomerKey::where(), q(QStringLiteral("OrdTyp"))),
        key.values() << sample::kPlainType);
    const QString retype = QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                               .arg(q(QStringLiteral("Order Header")), q(QStringLiteral("OrdTyp")), q(QStringLiteral("OrderId")));
    for (int n = 0; !plain.eof() && n < 3; plain.moveNext(), ++n) c.exec(retype, {kDistanceLearningOrderType, plain.value(0)});
}

void insertDemoBackOffice(data::Connection& c, const CustomerKey& key, const QDate& base) {
    insertDemoPrintOrders(c, key);
    insertDemoDistanceLearningOrders(c, key);
    insertDemoLedger(c, key, stocksample::kPlacedProduct, stocksample::kStockroom, stocksample::kLocationA, base);
    insertDemoLedger(c, key, sample::kStockProduct, sample::kStockroom, sample::kStockLocation, base);
    insertDemoPurchaseOrders(c, key, base);
    // What the customer's purchase orders bring in sells at the product's catalogue price, so a
    // receipt keeps the price its layers give.
    c.exec(
        QStringLiteral("UPDATE %1 SET %2 = (SELECT MIN(p.%3) FROM %4 p WHERE ")
                .arg(q(QStringLiteral("PurchaseDetail")), q(QStringLiteral("VKSell")), q(QStringLiteral("Price")),
                     q(QStringLiteral("Customer Product Identification"))) +
            CustomerKey::where(QStringLiteral("p")) +
            QStringLiteral(" AND p.%1 = %2.%1) WHERE ").arg(q(QStringLiteral("ProductIdentifier")), q(QStringLiteral("PurchaseDetail"))) +
            CustomerKey::where() +
            QStringLiteral(" AND EXISTS (SELECT 1 FROM %1 p WHERE ").arg(q(QStringLiteral("Customer Product Identification"))) +
            CustomerKey::where(QStringLiteral("p")) +
            QStringLiteral(" AND p.%1 = %2.%1)").arg(q(QStringLiteral("ProductIdentifier")), q(QStringLiteral("PurchaseDetail"))),
        key.values() + key.values() + key.values());
    insertDemoCardSales(c, key, base);
}

void seedDemoUnits(data::Connection& c, const CustomerKey& key) {
    const QString used = QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE ").arg(q(QStringLiteral("UOM")), q(QStringLiteral("%1"))) +
                         CustomerKey::where() + QStringLiteral(" AND COALESCE(%1, '') <> ''").arg(q(QStringLiteral("UOM")));
    QStringList units;
    for (const char* table : {"Customer Product Identification", "Component Definition", "PurchaseDetail"}) {
        data::Recordset rows = c.select(used.arg(QString::fromLatin1(table)), key.values(), QString(), true);
        for (; !rows.eof(); rows.moveNext())
            if (!units.contains(rows.value(0).toString().trimmed(), Qt::CaseInsensitive)) units << rows.value(0).toString().trimmed();
    }
    units.sort(Qt::CaseInsensitive);
    const QString insert = QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6) VALUES (?, ?, ?, ?, ?) ON CONFLICT DO NOTHING")
                               .arg(q(QStringLiteral("Unit Of Measure")), q(QStringLiteral("CustomerId")), q(QStringLiteral("Division")),
                                    q(QStringLiteral("Department")), q(QStringLiteral("Code")), q(QStringLiteral("Description")));
    for (const QString& unit : units)
        c.exec(insert,
               key.values() << unit << (unit.compare(QLatin1String("EA"), Qt::CaseInsensitive) == 0 ? QStringLiteral("Each") : unit));
}

void numberDemoPurchaseOrders(data::Connection& c, const QList<int>& purchaseIds) {
    for (const int id : purchaseIds) {
        data::Recordset order = c.select(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ?")
                                             .arg(q(QStringLiteral("EnterDate")), q(QStringLiteral("RecordType")),
                                                  q(QStringLiteral("PurchaseHeader")), q(QStringLiteral("PurchaseId"))),
                                         {id}, QString(), true);
        if (order.isEmpty()) continue;
        order.moveFirst();
        const QDate day = order.value(0).toDateTime().date();
        // "YYMMDD", "VK" for a purchase or "RT" for a receipt, then the day's count of that
        // infix from the numbering's own counter.
        const QString infix = order.value(1).toInt() == 0 ? QStringLiteral("VK") : QStringLiteral("RT");
        data::Recordset counted = data::CallProcedurePositional(QStringLiteral("proc_SelectPurchaseCount"), {day, infix}, c).rows;
        counted.moveFirst();
        c.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                   .arg(q(QStringLiteral("PurchaseHeader")), q(QStringLiteral("PurchaseOrder")), q(QStringLiteral("PurchaseId"))),
               {day.toString(QStringLiteral("yyMMdd")) + infix + QString::number(counted.value(0).toInt() + 1), id});
    }
}

void seedDemoShipments(data::Connection& shipping, data::Connection& main) {
    if (shipping.scalar(QStringLiteral("SELECT 1 FROM %1").arg(q(QStringLiteral("Shipments")))).isValid()) return;
    data::Recordset shipped = main.select(
        QStringLiteral("SELECT %1, MIN(%2), MIN(%3) FROM %4 WHERE %3 IS NOT NULL GROUP BY %1, %2 ORDER BY %1, MIN(%2)")
            .arg(q(QStringLiteral("OrderId")), q(QStringLiteral("ShipSeqNo")), q(QStringLiteral("ShipDate")),
                 q(QStringLiteral("Order Detail"))));
    const char* const carriers[] = {"UPS", "FEDX", "USPS"};
    data::Transaction tx(shipping);
    for (int n = 0; !shipped.eof(); shipped.moveNext(), ++n)
        shipping.insert(QStringLiteral("Shipments"),
                        {{QStringLiteral("OrderId"), shipped.value(0)},
                         {QStringLiteral("ShipSeqNo"), shipped.value(1).isNull() ? QVariant(1) : shipped.value(1)},
                         {QStringLiteral("ShipDate"), shipped.value(2).toDateTime().addSecs(3600 * 15)},
                         {QStringLiteral("Carrier"), QString::fromLatin1(carriers[n % 3])},
                         {QStringLiteral("TrackingNo"), QStringLiteral("1Z%1").arg(700000 + n * 37, 10, 10, QLatin1Char('0'))}});
    tx.commit();
}

}  // namespace demo

namespace {

using data::q;

struct DemoCustomer {
    const char* customerId;
    const char* division;
    const char* department;
    const char* name;
    const char* city;
    const char* state;
    bool inactive;
};

const DemoCustomer kCustomers[] = {
    {"KM1000", "", "", "Kestrow Medical Press", "Columbus", "OH", false},
    {"ACME", "EAST", "SALES", "Acme Learning Materials", "Albany", "NY", false},
    {"ACME", "WEST", "SALES", "Acme Learning West", "Sacramento", "CA", false},
    {"BRN100", "", "", "Brennick Instruments", "Dayton", "OH", false},
    {"NUV200", "COURSES", "", "Nuvola Distance Learning", "Austin", "TX", false},
    {"ZEN300", "", "", "Zenith Health Services", "Tulsa", "OK", false},
    {"OLD900", "", "", "Oldfield Publishing (closed)", "Erie", "PA", true},
};

void seedCustomers(data::Connection& c) {
    const QString exists =
        QStringLiteral("SELECT 1 FROM %1 WHERE ").arg(q(QStringLiteral("Customer Identification"))) + CustomerKey::where();
    for (const DemoCustomer& d : kCustomers) {
        const QString id = QString::fromLatin1(d.customerId);
        // Blank parts of the key are stored as empty text, never as Null.
        const QString division = QString::fromLatin1(d.division).isEmpty() ? QStringLiteral("") : QString::fromLatin1(d.division);
        const QString department =
            QString::fromLatin1(d.department).isEmpty() ? QStringLiteral("") : QString::fromLatin1(d.department);
        if (c.scalar(exists, {id, division, department}).isValid()) continue;
        c.insert(QStringLiteral("Customer Identification"),
                 {{QStringLiteral("CustomerId"), id},
                  {QStringLiteral("Division"), division},
                  {QStringLiteral("Department"), department},
                  {QStringLiteral("Name"), QString::fromLatin1(d.name)},
                  {QStringLiteral("City"), QString::fromLatin1(d.city)},
                  {QStringLiteral("State"), QString::fromLatin1(d.state)},
                  {QStringLiteral("Inactive"), d.inactive}});
    }
}

// The three customers that show the order road: each a catalogue with stock products, the
// demand product with its two-level bill of materials and an obsolete one, stock, price
// tiers and charges, and about seventy orders in every stage. The orders only when the
// customer has none yet. The first customer is the administrator's default one.
struct DemoAccount {
    const char* customerId;
    const char* division;
    const char* department;
    demo::DemoShipTo shipTo;
    struct Extra {
        const char* id;
        const char* description;
        const char* price;
        int onHand;
    } extras[2];
    int orders;
};

const DemoAccount& account(int i) {
    static const DemoAccount accounts[] = {
        {"KM1000", "", "", {QStringLiteral("Kestrow Medical Press"), QStringLiteral("400 High St"), QStringLiteral("Columbus"),
                            QStringLiteral("OH"), QStringLiteral("43215")},
         {{"MED-110", "Clinical handbook", "18.0000", 400}, {"MED-120", "Dosage pocket card", "2.5000", 900}}, 67},
        {"BRN100", "", "", {QStringLiteral("Brennick Instruments"), QStringLiteral("12 Canal St"), QStringLiteral("Dayton"),
                            QStringLiteral("OH"), QStringLiteral("45402")},
         {{"INS-410", "Calibration manual", "24.0000", 300}, {"INS-420", "Quick reference card", "1.7500", 1500}}, 67},
        {"ACME", "EAST", "SALES", {QStringLiteral("Acme Learning Materials"), QStringLiteral("9 State St"),
                                   QStringLiteral("Albany"), QStringLiteral("NY"), QStringLiteral("12207")},
         {{"LRN-510", "Workbook, grade 5", "8.5000", 400}, {"LRN-520", "Teacher's guide", "16.0000", 300}}, 66},
    };
    return accounts[i];
}

constexpr int kDemoStockOnHand = 1000;

// The carriers the demo orders ship with, and the house's account with each.
void seedCarriers(data::Connection& c, const CustomerKey& key) {
    const char* const carriers[][3] = {{"UPS", "UPS Ground", "UPS-4471"}, {"FEDX", "FedEx Ground", "FDX-2290"},
                                       {"USPS", "Postal Service", "USPS-118"}};
    for (const auto& [code, description, account] : carriers) {
        const QVariantHash keyed{{QStringLiteral("CustomerId"), key.customerId}, {QStringLiteral("Division"), key.division},
                                 {QStringLiteral("Department"), key.department}};
        QVariantHash method = keyed;
        method.insert({{QStringLiteral("Code"), QString::fromLatin1(code)},
                       {QStringLiteral("Description"), QString::fromLatin1(description)}});
        c.insert(QStringLiteral("Shipping Methods"), method);
        QVariantHash postage = keyed;
        postage.insert({{QStringLiteral("AccountNo"), QString::fromLatin1(account)},
                        {QStringLiteral("ShippingMethod"), QString::fromLatin1(code)},
                        {QStringLiteral("ChargeCustomer"), false}});
        c.insert(QStringLiteral("Postage"), postage);
    }
}

// The kit's components, priced so that the kit's bill of materials rolls up to the kit's
// own price and cost: a binder and two workbooks of 50 sheets and 5 tabs each make 45.00
// (cost 30.50), a workbook 9.00 (cost 6.00).
void seedComponents(data::Connection& c, const CustomerKey& key) {
    const char* const components[][4] = {{"CMP-BINDER", "Binder, 3-ring", "27.0000", "18.5000"},
                                         {"CMP-SHEET", "Sheet, printed", "0.1500", "0.1000"},
                                         {"CMP-TAB", "Tab divider", "0.3000", "0.2000"}};
    int seq = 0;
    for (const auto& [id, description, price, cost] : components)
        c.insert(QStringLiteral("Component Definition"),
                 {{QStringLiteral("CustomerId"), key.customerId}, {QStringLiteral("Division"), key.division},
                  {QStringLiteral("Department"), key.department}, {QStringLiteral("ComponentId"), QString::fromLatin1(id)},
                  {QStringLiteral("Description"), QString::fromLatin1(description)},
                  {QStringLiteral("BaselinePrice"), QVariant::fromValue(*Money::parse(QString::fromLatin1(price)))},
                  {QStringLiteral("TolvaneTechCost"), QVariant::fromValue(*Money::parse(QString::fromLatin1(cost)))},
                  {QStringLiteral("DefaultBOMSeq"), seq += 10}, {QStringLiteral("UOM"), QStringLiteral("EA")}});
}

void seedOrders(data::Connection& c, const QDate& base) {
    const QString anyOrder = QStringLiteral("SELECT 1 FROM %1 WHERE ").arg(q(QStringLiteral("Order Header"))) + CustomerKey::where();
    for (int i = 0; i < 3; ++i) {
        const DemoAccount& a = account(i);
        const CustomerKey key(QString::fromLatin1(a.customerId), QString::fromLatin1(a.division), QString::fromLatin1(a.department));
        const bool fresh = !onHandQty(c, key, sample::kStockProduct).has_value();
        if (fresh) {
            sample::seedCatalogue(c, key);
            for (const DemoAccount::Extra& e : a.extras)
                sample::addStockProduct(c, key, QString::fromLatin1(e.id), e.description, e.price, e.onHand);
            seedCarriers(c, key);
            seedComponents(c, key);
            // Enough of the field guide on the shelf for its open demo orders and new ones.
            adjustOnHand(c, key, sample::kStockProduct, kDemoStockOnHand - sample::kStockOnHand);
        }
        if (!c.scalar(anyOrder, key.values()).isValid())
            demo::insertDemoOrders(c, key, a.shipTo, base, a.orders, 7919u * unsigned(i + 1));
        // Stock at several places and purchase orders (after the orders, whose lines name
        // only the products above), charge ranges, and a ledger that explains the stock at
        // every place. The first account also shows the back office: a year of ledger
        // history, purchase orders of this year, card sales, and cost layers for its stock.
        if (fresh) {
            const stocksample::StockWorld world = stocksample::seedStockWorld(c, key, false);
            demo::numberDemoPurchaseOrders(c, {world.openPurchaseId, world.closedPurchaseId});
            demo::addDemoUsage(c, key, stocksample::kPlacedProduct);
            demo::seedDemoBilling(c, key);
            if (i == 0) demo::insertDemoBackOffice(c, key, base);
            demo::reconcileDemoLedger(c, key, base);
            if (i == 0) demo::keepDemoLayers(c, key, base);
            demo::seedDemoUnits(c, key);
        }
    }
}

// The older purchase-order tables hold what an earlier purchasing system wrote; nothing in
// this system writes them. A few rows show them in the reorder and open purchase-order
// reports: two open orders for the stock product (one line already reconciled) and one
// received order.
void seedOlderPurchaseOrders(data::Connection& c, const QDate& base) {
    if (c.scalar(QStringLiteral("SELECT 1 FROM %1").arg(q(QStringLiteral("POHeader")))).isValid()) return;
    const struct {
        const char* number;
        const char* status;
        int daysBack;
        const char* vendor;
    } headers[] = {{"L-24017", "OPEN", 40, "Harlow Printing"}, {"L-24018", "OPEN", 12, "Harlow Printing"},
                   {"L-23990", "RECD", 90, "Crestline Binding"}};
    int vendorId = 9000;
    for (const auto& h : headers)
        c.insert(QStringLiteral("POHeader"), {{QStringLiteral("PONo"), QString::fromLatin1(h.number)},
                                              {QStringLiteral("VendorId"), ++vendorId},
                                              {QStringLiteral("VendName1"), QString::fromLatin1(h.vendor)},
                                              {QStringLiteral("PODate"), base.addDays(-h.daysBack).startOfDay()},
                                              {QStringLiteral("Status"), QString::fromLatin1(h.status)}});
    const struct {
        const char* number;
        int seqNo;
        const QString& product;
        int qty;
        bool reconciled;
    } lines[] = {{"L-24017", 1, sample::kStockProduct, 500, false}, {"L-24017", 2, sample::kSubProduct, 200, true},
                 {"L-24018", 1, sample::kStockProduct, 250, false}, {"L-23990", 1, sample::kStockProduct, 300, false}};
    for (const auto& l : lines)
        c.insert(QStringLiteral("PODetail"),
                 {{QStringLiteral("PONo"), QString::fromLatin1(l.number)}, {QStringLiteral("SeqNo"), l.seqNo},
                  {QStringLiteral("ComponentId"), l.product}, {QStringLiteral("Description"), QStringLiteral("Reorder of %1").arg(l.product)},
                  {QStringLiteral("Qty"), l.qty}, {QStringLiteral("Price"), QVariant::fromValue(*Money::parse(QStringLiteral("1.2500")))},
                  {QStringLiteral("ReconDate"), l.reconciled ? QVariant(base.addDays(-5).startOfDay()) : QVariant()}});
}

// The inventory sources the demo products name.
void seedInventorySources(data::Connection& c) {
    if (c.scalar(QStringLiteral("SELECT 1 FROM %1").arg(q(QStringLiteral("Inventory Procurement")))).isValid()) return;
    for (const auto& [code, description] : {std::pair{1, "Manufactured"}, std::pair{2, "Purchased"}})
        c.insert(QStringLiteral("Inventory Procurement"),
                 {{QStringLiteral("Code"), code}, {QStringLiteral("Description"), QString::fromLatin1(description)}});
}

}  // namespace

void seedDemoData(data::Connection& connection, const QDate& base) {
    data::Transaction tx(connection);
    seedInventorySources(connection);
    seedCustomers(connection);
    seedOrders(connection, base);
    seedOlderPurchaseOrders(connection, base);
    tx.commit();
}

}  // namespace database
