#include "database/StockSample.h"

#include "database/CostLayers.h"
#include "database/OnHand.h"
#include "platform/data/Connection.h"
#include "platform/types/Money.h"

#include <QDateTime>
#include <QVariantHash>

namespace database::stocksample {
namespace {

using data::q;

QVariant stockSampleMoney(const char* amount) { return QVariant::fromValue(*Money::parse(QString::fromLatin1(amount))); }

QVariantHash keyed(const CustomerKey& key, QVariantHash values) {
    values.insert(QStringLiteral("CustomerId"), key.customerId);
    values.insert(QStringLiteral("Division"), key.division);
    values.insert(QStringLiteral("Department"), key.department);
    return values;
}

void addProduct(data::Connection& c, const CustomerKey& key, const QString& id, const char* description, bool inMarcom) {
    c.insert(QStringLiteral("Customer Product Identification"),
             keyed(key, {{QStringLiteral("ProductIdentifier"), id}, {QStringLiteral("RevisionNumber"), QStringLiteral("A")},
                         {QStringLiteral("Description"), QString::fromLatin1(description)}, {QStringLiteral("SDType"), QStringLiteral("S")},
                         {QStringLiteral("Status"), 0}, {QStringLiteral("Obsolete"), false}, {QStringLiteral("InMarcom"), inMarcom},
                         {QStringLiteral("Modality"), kModality}, {QStringLiteral("Price"), stockSampleMoney("5.0000")},
                         {QStringLiteral("RolledUpCost"), stockSampleMoney("2.5000")}, {QStringLiteral("BreakPt"), kBreakPt},
                         {QStringLiteral("MaxOH"), kMaxOH}, {QStringLiteral("UOM"), QStringLiteral("EA")}}));
}

void addPlace(data::Connection& c, const CustomerKey& key, const QString& product, const QString& stockroom,
              const QString& location, int qty) {
    c.insert(QStringLiteral("Product Locations"),
             keyed(key, {{QStringLiteral("ProductIdentifier"), product}, {QStringLiteral("Stockroom"), stockroom},
                         {QStringLiteral("LocInStockroom"), location}, {QStringLiteral("Qty"), qty},
                         {QStringLiteral("Type"), kProductItem}}));
}

void seedPlaces(data::Connection& c, const CustomerKey& key) {
    c.exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6) VALUES (?, ?, ?, ?, ?) ON CONFLICT DO NOTHING")
               .arg(q(QStringLiteral("Stockrooms")), q(QStringLiteral("CustomerId")), q(QStringLiteral("Division")),
                    q(QStringLiteral("Department")), q(QStringLiteral("Code")), q(QStringLiteral("Description"))),
           {key.customerId, key.division, key.department, kStockroom, QStringLiteral("Warehouse one")});
    ensureStockroomOnHandLocation(c, key, kStockroom);
    for (const QString& location : {kLocationA, kLocationB})
        c.insert(QStringLiteral("Stockroom Detail"), keyed(key, {{QStringLiteral("Code"), kStockroom},
                                                                 {QStringLiteral("Location"), location},
                                                                 {QStringLiteral("Inventory"), true}}));
    addPlace(c, key, kPlacedProduct, QString(), kOnHandLocation, kOnHand);
    addPlace(c, key, kPlacedProduct, kStockroom, kLocationA, kAtA);
    addPlace(c, key, kPlacedProduct, kStockroom, kLocationB, kAtB);
    addPlace(c, key, kMarcomProduct, QString(), kOnHandLocation, kBreakPt + 1);
}

void seedContacts(data::Connection& c, const CustomerKey& key) {
    c.insert(QStringLiteral("Modality Codes"), keyed(key, {{QStringLiteral("Modality"), kModality},
                                                           {QStringLiteral("Description"), QStringLiteral("Stock items")}}));
    for (const QString& email : {kContact1, kContact2})
        c.insert(QStringLiteral("Modality Responsibility"),
                 keyed(key, {{QStringLiteral("Modality"), kModality}, {QStringLiteral("Name"), email.section(QLatin1Char('@'), 0, 0)},
                             {QStringLiteral("Email"), email}, {QStringLiteral("Type"), 0}}));
}

int vendor(data::Connection& c) {
    const QVariant id = c.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                     .arg(q(QStringLiteral("VendorId")), q(QStringLiteral("Vendor Identification")), q(QStringLiteral("VendId"))),
                                 {kVendId});
    if (id.isValid()) return id.toInt();
    return c.insert(QStringLiteral("Vendor Identification"),
                    {{QStringLiteral("VendId"), kVendId}, {QStringLiteral("VendName"), QStringLiteral("Papermill Supply Co.")},
                     {QStringLiteral("Addr1"), QStringLiteral("1 Mill Rd")}, {QStringLiteral("City"), QStringLiteral("Dayton")},
                     {QStringLiteral("State"), QStringLiteral("OH")}, {QStringLiteral("Zip"), QStringLiteral("45402")},
                     {QStringLiteral("Country"), QStringLiteral("USA")}, {QStringLiteral("Email"), QStringLiteral("orders@papermill.example")},
                     {QStringLiteral("InActive"), false}, {QStringLiteral("Approved"), -1}})
        .toInt();
}

int purchaseOrder(data::Connection& c, int vendorId, const QString& status) {
    return c.insert(QStringLiteral("PurchaseHeader"),
                    {{QStringLiteral("RecordType"), 0}, {QStringLiteral("Status"), status},
                     {QStringLiteral("EnterDate"), QDateTime(QDate(2024, 3, 1), QTime(9, 0))},
                     {QStringLiteral("OrderDate"), QDate(2024, 3, 1)}, {QStringLiteral("DueDate"), QDate(2024, 3, 15)},
                     {QStringLiteral("VendorId"), vendorId}, {QStringLiteral("UserId"), QStringLiteral("ADMIN")},
                     {QStringLiteral("Email"), QStringLiteral("buyer@example.com")}})
        .toInt();
}

void addLine(data::Connection& c, const CustomerKey& key, int purchaseId, int seqNo, int status, const QString& product,
             int ordered, int received, bool spread) {
    c.insert(QStringLiteral("PurchaseDetail"),
             keyed(key, {{QStringLiteral("PurchaseId"), purchaseId}, {QStringLiteral("SeqNo"), seqNo},
                         {QStringLiteral("Status"), status}, {QStringLiteral("ProductIdentifier"), product},
                         {QStringLiteral("Description"), spread ? QStringLiteral("Freight") : QStringLiteral("Placed stock item")},
                         {QStringLiteral("OrderQty"), ordered}, {QStringLiteral("RecQty"), received},
                         {QStringLiteral("VendorCost"), stockSampleMoney("2.8000")}, {QStringLiteral("VKCost"), stockSampleMoney("2.9500")},
                         {QStringLiteral("VKSell"), stockSampleMoney("4.2500")}, {QStringLiteral("NonStock"), 0},
                         {QStringLiteral("SpreadItem"), spread ? -1 : 0}, {QStringLiteral("VKOwned"), -1},
                         {QStringLiteral("UOM"), QStringLiteral("EA")}}));
}

void seedLayers(data::Connection& c, const CustomerKey& key) {
    const struct {
        QDate day;
        int qty;
        const char* cost;
        const char* sell;
    } layers[] = {{QDate(2024, 1, 10), 60, "2.0000", "3.0000"},
                  {QDate(2024, 2, 10), 50, "2.5000", "3.5000"},
                  {QDate(2024, 3, 10), 40, "3.0000", "4.5000"}};
    for (const auto& l : layers) {
        NewLayer layer;
        layer.qty = l.qty;
        layer.cost = stockSampleMoney(l.cost).value<Money>();
        layer.sell = stockSampleMoney(l.sell).value<Money>();
        layer.userId = QStringLiteral("ADMIN");
        layer.reasonCode = QStringLiteral("REC");
        layer.valDate = QDateTime(l.day, QTime(8, 0));
        insertLayer(c, productLayers(), key, kPlacedProduct, layer);
    }
}

}  // namespace

StockWorld seedStockWorld(data::Connection& c, const CustomerKey& key, bool keepsLayers) {
    c.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ? AND %4 = ? AND %5 = ?")
               .arg(q(QStringLiteral("Customer Identification")), q(QStringLiteral("ProductValuation")), q(QStringLiteral("CustomerId")),
                    q(QStringLiteral("Division")), q(QStringLiteral("Department"))),
           {keepsLayers, key.customerId, key.division, key.department});
    addProduct(c, key, kPlacedProduct, "Placed stock item", false);
    addProduct(c, key, kMarcomProduct, "Marcom brochure", true);
    seedPlaces(c, key);
    seedContacts(c, key);
    StockWorld w;
    w.vendorId = vendor(c);
    w.openPurchaseId = purchaseOrder(c, w.vendorId, QStringLiteral("OPEN"));
    addLine(c, key, w.openPurchaseId, 1, 1, kPlacedProduct, kOrdered, kReceived, false);
    addLine(c, key, w.openPurchaseId, 2, 1, QStringLiteral("FREIGHT"), 1, 0, true);
    w.closedPurchaseId = purchaseOrder(c, w.vendorId, QStringLiteral("CLSD"));
    addLine(c, key, w.closedPurchaseId, 1, 0, kPlacedProduct, 30, 30, false);
    if (keepsLayers) seedLayers(c, key);
    return w;
}

}  // namespace database::stocksample
