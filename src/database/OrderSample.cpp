#include "database/OrderSample.h"

#include "database/OnHand.h"
#include "platform/data/Connection.h"
#include "platform/types/Money.h"

#include <QVariantHash>

namespace database::sample {
namespace {

using data::q;

QVariant sampleMoney(const char* amount) { return QVariant::fromValue(*Money::parse(QString::fromLatin1(amount))); }

// Inserts a row of the key's table with the key columns added.
void insertSampleRow(data::Connection& c, const CustomerKey& key, const QString& table, QVariantHash values) {
    values.insert(QStringLiteral("CustomerId"), key.customerId);
    values.insert(QStringLiteral("Division"), key.division);
    values.insert(QStringLiteral("Department"), key.department);
    c.insert(table, values);
}

void seedOrderCodes(data::Connection& c, const CustomerKey& key) {
    insertSampleRow(c, key, QStringLiteral("Order Types"),
              {{QStringLiteral("OrdTyp"), kRerouteType}, {QStringLiteral("Description"), QStringLiteral("Reroute")},
               {QStringLiteral("AutoReroute"), true}, {QStringLiteral("AutoShippingInv"), true},
               {QStringLiteral("Days"), kRerouteDays}, {QStringLiteral("OrderFee"), sampleMoney("2.50")}});
    insertSampleRow(c, key, QStringLiteral("Order Types"),
              {{QStringLiteral("OrdTyp"), kPlainType}, {QStringLiteral("Description"), QStringLiteral("Purchase order")}});
    struct Stage {
        const char* stage;
        const char* description;
        int email;
        bool production;
        bool end;
    };
    const Stage stages[] = {
        {"REC", "Received", 0, false, false},   {"HOLD", "On hold", 0, false, false},
        {"STK", "From stock", 1, false, false}, {"BACK", "Back order", 0, false, false},
        {"DMND", "Demand", 0, false, false},    {"PROD", "In production", 0, true, false},
        {"SHIP", "Shipped", 1, false, true},    {"COMP", "Complete", 0, false, true},
    };
    int seq = 0;
    for (const Stage& s : stages)
        insertSampleRow(c, key, QStringLiteral("Status Definitions"),
                  {{QStringLiteral("Stage"), QString::fromLatin1(s.stage)},
                   {QStringLiteral("Description"), QString::fromLatin1(s.description)},
                   {QStringLiteral("Seq"), ++seq * 10}, {QStringLiteral("Email"), s.email},
                   {QStringLiteral("InProduction"), s.production}, {QStringLiteral("EndStatus"), s.end}});
}

struct SampleProduct {
    const QString& id;
    const char* description;
    const char* sdType;
    int status;
    const char* price;
    const char* custCost;
    const char* rolledUpCost;
    int invProc;
};

void insertSampleProduct(data::Connection& c, const CustomerKey& key, const SampleProduct& p) {
    const QDateTime added(QDate(2024, 1, 15), QTime(9, 30));
    insertSampleRow(c, key, QStringLiteral("Customer Product Identification"),
              {{QStringLiteral("ProductIdentifier"), p.id}, {QStringLiteral("RevisionNumber"), QStringLiteral("A")},
               {QStringLiteral("Description"), QString::fromUtf8(p.description)},
               {QStringLiteral("SDType"), QString::fromLatin1(p.sdType)}, {QStringLiteral("Status"), p.status},
               {QStringLiteral("Obsolete"), p.status == 4}, {QStringLiteral("Price"), sampleMoney(p.price)},
               {QStringLiteral("RetailPrice"), sampleMoney(p.price)}, {QStringLiteral("CustCost"), sampleMoney(p.custCost)},
               {QStringLiteral("RolledUpCost"), sampleMoney(p.rolledUpCost)}, {QStringLiteral("InvProc"), p.invProc},
               {QStringLiteral("BillType"), QStringLiteral("PR")}, {QStringLiteral("PackageQuantity"), 1},
               {QStringLiteral("MaxOrder"), 500}, {QStringLiteral("BreakPt"), 20}, {QStringLiteral("UOM"), QStringLiteral("EA")},
               {QStringLiteral("OverrideRollUp"), false}, {QStringLiteral("DateAdded"), added}});
}

void seedProducts(data::Connection& c, const CustomerKey& key) {
    const SampleProduct products[] = {
        {kStockProduct, "Field guide, 2nd edition", "S", 0, "12.5000", "10.2500", "8.1234", 2},
        {kDemandProduct, "Starter kit", "D", 0, "45.0000", "40.0000", "30.5000", 1},
        {kSubProduct, "Tabbed workbook", "D", 0, "9.0000", "8.0000", "6.0000", 1},
        {kObsoleteProduct, "Field guide, 1st edition", "S", 4, "11.0000", "9.0000", "7.0000", 2},
    };
    for (const SampleProduct& p : products) insertSampleProduct(c, key, p);
    insertSampleRow(c, key, QStringLiteral("Billing Order Types"),
              {{QStringLiteral("Code"), QStringLiteral("PR")}, {QStringLiteral("Description"), QStringLiteral("Print")}});
}

struct BomLine {
    const QString& product;
    int seq;
    const char* component;
    const char* type;
    double quantity;
};

// The demand product: a binder and two sub-products; the sub-product: sheets and tabs.
const BomLine kSampleBom[] = {
    {kDemandProduct, 10, "CMP-BINDER", "C", 1},
    {kDemandProduct, 20, "SUB-210", "P", 2},
    {kSubProduct, 30, "CMP-SHEET", "C", 50},
    {kSubProduct, 40, "CMP-TAB", "C", 5},
};

void seedBom(data::Connection& c, const CustomerKey& key) {
    for (const BomLine& b : kSampleBom)
        insertSampleRow(c, key, QStringLiteral("Customer Product Detail"),
                  {{QStringLiteral("ProductIdentifier"), b.product}, {QStringLiteral("RevisionNumber"), QStringLiteral("A")},
                   {QStringLiteral("ComponentId"), QString::fromLatin1(b.component)},
                   {QStringLiteral("ComponentRev"), QString::fromLatin1(b.type) == QStringLiteral("P") ? QStringLiteral("A") : QString()},
                   {QStringLiteral("Type"), QString::fromLatin1(b.type)}, {QStringLiteral("Quantity"), b.quantity},
                   {QStringLiteral("NUV"), 0}, {QStringLiteral("Invoice"), 0}, {QStringLiteral("BOMSeq"), b.seq}});
}

void seedStock(data::Connection& c, const CustomerKey& key) {
    insertSampleRow(c, key, QStringLiteral("Stockrooms"),
              {{QStringLiteral("Code"), kStockroom}, {QStringLiteral("Description"), QStringLiteral("Main stockroom")},
               {QStringLiteral("VKOwned"), true}});
    ensureStockroomOnHandLocation(c, key, kStockroom);
    insertSampleRow(c, key, QStringLiteral("Stockroom Detail"),
              {{QStringLiteral("Code"), kStockroom}, {QStringLiteral("Location"), kStockLocation}, {QStringLiteral("Inventory"), true}});
    const std::pair<const QString&, int> onHand[] = {
        {kStockProduct, kStockOnHand}, {kDemandProduct, 0}, {kSubProduct, 10}, {kObsoleteProduct, 3}};
    for (const auto& [product, qty] : onHand) adjustOnHand(c, key, product, qty);
    for (const char* component : {"CMP-BINDER", "CMP-SHEET", "CMP-TAB"})
        adjustOnHand(c, key, QString::fromLatin1(component), 1000, kComponentItem);
    // Where the stock product's stock lies: part of its on-hand quantity, not added to it.
    insertSampleRow(c, key, QStringLiteral("Product Locations"),
              {{QStringLiteral("ProductIdentifier"), kStockProduct}, {QStringLiteral("Stockroom"), kStockroom},
               {QStringLiteral("LocInStockroom"), kStockLocation}, {QStringLiteral("Qty"), kStockOnHand},
               {QStringLiteral("Type"), kProductItem}});
}

void seedPriceTiers(data::Connection& c, const CustomerKey& key) {
    const QVariant productId = c.scalar(
        QStringLiteral("SELECT %1 FROM %2 WHERE ")
                .arg(q(QStringLiteral("ProductId")), q(QStringLiteral("Customer Product Identification"))) +
            CustomerKey::where() + QStringLiteral(" AND %1 = ?").arg(q(QStringLiteral("ProductIdentifier"))),
        key.values() << kStockProduct);
    struct Tier {
        int entityType;
        int entityId;
        int start;
        int end;
        const char* price;
    };
    const Tier tiers[] = {
        {0, 0, 1, 99, "12.5000"}, {0, 0, 100, 999999, "11.0000"}, {1, kTierGroupId, 1, 999999, "10.7500"},
        {2, kTierUserId, 1, 999999, "9.9000"},
    };
    for (const Tier& t : tiers)
        c.insert(QStringLiteral("PriceTier"), {{QStringLiteral("ProductID"), productId}, {QStringLiteral("EntityType"), t.entityType},
                                               {QStringLiteral("EntityId"), t.entityId}, {QStringLiteral("QtyStart"), t.start},
                                               {QStringLiteral("QtyEnd"), t.end}, {QStringLiteral("Price"), sampleMoney(t.price)}});
}

void seedCharges(data::Connection& c, const CustomerKey& key) {
    struct Charge {
        const QString& type;
        const char* code;
        const char* range;
        double start;
        double end;
        const char* amount;
    };
    const Charge charges[] = {
        {kRerouteType, "SHIP", "B", 0, 100, "7.5000"},     {kRerouteType, "SHIP", "B", 100.01, 999999, "12.0000"},
        {kRerouteType, "HAND", "E", 1, 999999, "0.2500"},  {kPlainType, "SHIP", "P", 0, 999999, "0.0500"},
    };
    for (const Charge& ch : charges)
        insertSampleRow(c, key, QStringLiteral("Distrib Charges"),
                  {{QStringLiteral("OrderType"), ch.type}, {QStringLiteral("DistChargeCode"), QString::fromLatin1(ch.code)},
                   {QStringLiteral("RangeType"), QString::fromLatin1(ch.range)}, {QStringLiteral("StartQty"), ch.start},
                   {QStringLiteral("EndQty"), ch.end}, {QStringLiteral("Amount"), sampleMoney(ch.amount)}});
}

void seedPeople(data::Connection& c, const CustomerKey& key) {
    insertSampleRow(c, key, QStringLiteral("User Categories"),
              {{QStringLiteral("Code"), QStringLiteral("STAFF")}, {QStringLiteral("DiscountPercent"), 0.1},
               {QStringLiteral("ItmVolDiscount_Perc"), 0.05}, {QStringLiteral("ItmVolDiscount_Qty"), 100},
               {QStringLiteral("Taxable"), true}});
    insertSampleRow(c, key, QStringLiteral("User Categories"),
              {{QStringLiteral("Code"), QStringLiteral("EXEMPT")}, {QStringLiteral("Taxable"), false}});
    insertSampleRow(c, key, QStringLiteral("Counties"),
                    {{QStringLiteral("CountyIdent"), QStringLiteral("FRANKLIN")}, {QStringLiteral("taxRate"), 0.0725}});
    insertSampleRow(c, key, QStringLiteral("Counties"),
              {{QStringLiteral("CountyIdent"), QStringLiteral("FRANKLIN")}, {QStringLiteral("AccountCode"), QStringLiteral("EX-1001")},
               {QStringLiteral("taxRate"), 0.0725}});
    insertSampleRow(c, key, QStringLiteral("Requestor Identification"),
              {{QStringLiteral("ClockNo"), QStringLiteral("C1001")}, {QStringLiteral("ReqFirst"), QStringLiteral("Siobhan")},
               {QStringLiteral("ReqLast"), QStringLiteral("O'Brien")}, {QStringLiteral("ReqInit"), QStringLiteral("M")},
               {QStringLiteral("ReqPhone"), QStringLiteral("(614) 555-0142")}, {QStringLiteral("MailCd"), QStringLiteral("MC-7")},
               {QStringLiteral("EMAIL"), QStringLiteral("siobhan.obrien@example.com")}});
    insertSampleRow(c, key, QStringLiteral("Customer Contacts"),
              {{QStringLiteral("ContactType"), QStringLiteral("BILL")}, {QStringLiteral("FirstName"), QStringLiteral("Renée")},
               {QStringLiteral("LastName"), QStringLiteral("Lefèvre")}, {QStringLiteral("PhoneNumber"), QStringLiteral("(614) 555-0100")},
               {QStringLiteral("EMail"), QStringLiteral("billing@example.com")}});
    for (int user : {kTierUserId, kTierUserId + 1}) {
        c.exec(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?) ON CONFLICT DO NOTHING")
                   .arg(q(QStringLiteral("Security_UserGroup")), q(QStringLiteral("UserID")), q(QStringLiteral("GroupID"))),
               {user, kTierGroupId});
    }
}

QVariant productPrice(const QString& product) {
    return sampleMoney(product == kDemandProduct ? "45.0000" : "12.5000");
}

void insertLines(data::Connection& c, const CustomerKey& key, int orderId, bool closed, const QDate& orderDate) {
    struct Line {
        int seq;
        const QString& product;
        const char* status;
        const char* splitType;
        int qty;
    };
    const Line lines[] = {{1, kStockProduct, "STK", "S", 10}, {2, kDemandProduct, "DMND", "D", 2}, {3, kStockProduct, "HOLD", "S", 5}};
    for (const Line& l : lines) {
        insertSampleRow(c, key, QStringLiteral("Order Detail"),
                  {{QStringLiteral("OrderId"), orderId}, {QStringLiteral("SeqNo"), l.seq}, {QStringLiteral("PubId"), l.product},
                   {QStringLiteral("PubRev"), QStringLiteral("A")}, {QStringLiteral("ShipSeqNo"), 0},
                   {QStringLiteral("Status"), closed ? kEndStage : QString::fromLatin1(l.status)},
                   {QStringLiteral("SplitType"), QString::fromLatin1(l.splitType)}, {QStringLiteral("Qty"), l.qty},
                   {QStringLiteral("Price"), productPrice(l.product)}, {QStringLiteral("UnitPrice"), productPrice(l.product)},
                   {QStringLiteral("HasBOM"), l.product == kDemandProduct}, {QStringLiteral("BillType"), QStringLiteral("PR")},
                   {QStringLiteral("StatusDate"), QDateTime(orderDate, QTime(10, 0))}});
    }
    for (int box = 1; box <= 2; ++box)
        insertSampleRow(c, key, QStringLiteral("Order Shipping Detail"),
                  {{QStringLiteral("OrderId"), orderId}, {QStringLiteral("BoxId"), box}, {QStringLiteral("Weight"), 2.5 * box},
                   {QStringLiteral("Courier"), QStringLiteral("UPS")}, {QStringLiteral("Qty"), box == 1 ? 10 : 7}});
    // The demand line carries its product's two-level bill of materials.
    insertLineBom(c, key, orderId, 2);
}

}  // namespace

void insertLineBom(data::Connection& c, const CustomerKey& key, int orderId, int seqNo) {
    for (const BomLine& b : kSampleBom) {
        const bool product = QString::fromLatin1(b.type) == QStringLiteral("P");
        insertSampleRow(c, key, QStringLiteral("Qv Customer Product Detail"),
                  {{QStringLiteral("OrderId"), orderId}, {QStringLiteral("SeqNo"), seqNo}, {QStringLiteral("BOMSeq"), b.seq},
                   {QStringLiteral("ProductIdentifier"), b.product}, {QStringLiteral("RevisionNumber"), QStringLiteral("A")},
                   {QStringLiteral("ComponentId"), QString::fromLatin1(b.component)},
                   {QStringLiteral("ComponentRev"), product ? QStringLiteral("A") : QString()},
                   {QStringLiteral("Type"), QString::fromLatin1(b.type)}, {QStringLiteral("Quantity"), QVariant::fromValue(Money::fromDouble(b.quantity))},
                   {QStringLiteral("Price"), sampleMoney("1.0000")},
                   {QStringLiteral("ExtPrice"), QVariant::fromValue(Money::fromDouble(b.quantity))},
                   {QStringLiteral("NUV"), 0}, {QStringLiteral("Invoice"), 0}, {QStringLiteral("OverridePrice"), 0}});
    }
}

void addStockProduct(data::Connection& c, const CustomerKey& key, const QString& productId, const char* description,
                     const char* price, int onHand) {
    insertSampleProduct(c, key, {productId, description, "S", 0, price, price, price, 2});
    adjustOnHand(c, key, productId, onHand);
}

int insertOrder(data::Connection& c, const CustomerKey& key, const QDate& orderDate, const QString& ordStatus) {
    const QVariant id = c.insert(
        QStringLiteral("Order Header"),
        {{QStringLiteral("CustomerId"), key.customerId}, {QStringLiteral("Division"), key.division},
         {QStringLiteral("Department"), key.department}, {QStringLiteral("OrdTyp"), kRerouteType},
         {QStringLiteral("OrdStatus"), ordStatus}, {QStringLiteral("OrdDte"), QDateTime(orderDate, QTime(0, 0))},
         {QStringLiteral("DueDte"), QDateTime(orderDate.addDays(kRerouteDays + 2), QTime(0, 0))},
         {QStringLiteral("OrdTim"), QStringLiteral("09:41:00")}, {QStringLiteral("ClockNo"), QStringLiteral("C1001")},
         {QStringLiteral("ReqFirst"), QStringLiteral("Siobhan")}, {QStringLiteral("ReqLast"), QStringLiteral("O'Brien")},
         {QStringLiteral("Email"), QStringLiteral("siobhan.obrien@example.com")},
         {QStringLiteral("ShName1"), QStringLiteral("Brennick Instruments")}, {QStringLiteral("ShAddr1"), QStringLiteral("12 Canal St")},
         {QStringLiteral("ShCity"), QStringLiteral("Dayton")}, {QStringLiteral("ShStprov"), QStringLiteral("OH")},
         {QStringLiteral("ShPostal"), QStringLiteral("45402")}, {QStringLiteral("ShCtry"), QStringLiteral("USA")},
         {QStringLiteral("ShipMeth"), QStringLiteral("UPS")}, {QStringLiteral("UserID"), kTierUserId},
         {QStringLiteral("UserType"), QStringLiteral("STAFF")}, {QStringLiteral("CountyCode"), QStringLiteral("FRANKLIN")},
         {QStringLiteral("Viewed"), 0}, {QStringLiteral("Problem"), false}, {QStringLiteral("OrderSubtotal"), sampleMoney("277.5000")},
         {QStringLiteral("DiscPercent"), sampleMoney("0.1000")}});
    const int orderId = id.toInt();
    c.exec(QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %3 = ?").arg(q(QStringLiteral("Order Header")), q(QStringLiteral("nOrderId")), q(QStringLiteral("OrderId"))),
           {orderId});
    insertLines(c, key, orderId, ordStatus == QStringLiteral("CLSD"), orderDate);
    return orderId;
}

void seedCatalogue(data::Connection& c, const CustomerKey& key) {
    if (onHandQty(c, key, kStockProduct).has_value()) return;
    seedOrderCodes(c, key);
    seedProducts(c, key);
    seedBom(c, key);
    seedStock(c, key);
    seedPriceTiers(c, key);
    seedCharges(c, key);
    seedPeople(c, key);
}

}  // namespace database::sample
