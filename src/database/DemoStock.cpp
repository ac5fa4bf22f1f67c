// The demo's billing set-up, stock ledger and cost layers: what the billing exports, the
// inventory reports and the layer customer's receipts need to show real figures.

#include "database/CostLayers.h"
#include "database/DemoData.h"
#include "database/DemoOrders.h"
#include "database/OnHand.h"
#include "database/OrderSample.h"
#include "database/StockSample.h"
#include "platform/data/Connection.h"
#include "platform/data/Recordset.h"
#include "platform/types/Money.h"
#include "platform/types/MoneyValue.h"

#include <QDateTime>
#include <QTime>
#include <QVariantHash>

namespace database::demo {
namespace {

using data::q;

const QString kDemoChargeCode = QStringLiteral("STD");

// The customer's own charge code with a block charge up to 25 units and each-unit charges
// beyond, for each order type the demo orders ship under.
void seedChargeRanges(data::Connection& c, const CustomerKey& key) {
    c.insert(QStringLiteral("NonStandDistChargeCodes"),
             backOfficeKeyed(key, {{QStringLiteral("Code"), kDemoChargeCode},
                                   {QStringLiteral("Description"), QStringLiteral("Standard distribution")}}));
    const struct {
        const char* range;
        bool minimum;
        double start;
        double end;
        const char* amount;
        const char* packaging;
    } ranges[] = {
        {"B", true, 1, 25, "6.5000", nullptr}, {"E", false, 26, 500, "0.1500", "0.0200"}, {"E", false, 501, 999999, "0.1000", "0.0100"}};
    for (const QString& type : {sample::kRerouteType, sample::kPlainType})
        for (const auto& r : ranges)
            c.insert(QStringLiteral("Distrib Charges"),
                     backOfficeKeyed(key, {{QStringLiteral("OrderType"), type},
                                           {QStringLiteral("DistChargeCode"), kDemoChargeCode},
                                           {QStringLiteral("RangeType"), QString::fromLatin1(r.range)},
                                           {QStringLiteral("MinimumAmount"), r.minimum},
                                           {QStringLiteral("StartQty"), r.start},
                                           {QStringLiteral("EndQty"), r.end},
                                           {QStringLiteral("Amount"), backOfficeMoney(r.amount)},
                                           {QStringLiteral("pAmount"), r.packaging ? backOfficeMoney(r.packaging) : QVariant()}}));
}

}  // namespace

void seedDemoBilling(data::Connection& c, const CustomerKey& key) {
    seedChargeRanges(c, key);
    // Every product is distributed under the demo's charge code; the stocked ones belong to
    // the stock modality, whose contacts hear of every receipt.
    c.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE ")
                   .arg(q(QStringLiteral("Customer Product Identification")), q(QStringLiteral("DistChargeCode"))) +
               CustomerKey::where(),
           QVariantList{kDemoChargeCode} + key.values());
    c.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE ")
                   .arg(q(QStringLiteral("Customer Product Identification")), q(QStringLiteral("Modality"))) +
               CustomerKey::where() +
               QStringLiteral(" AND %1 = 'S' AND COALESCE(%2, '') = ''").arg(q(QStringLiteral("SDType")), q(QStringLiteral("Modality"))),
           QVariantList{stocksample::kModality} + key.values());
    c.exec(QStringLiteral("UPDATE %1 SET %2 = 1 WHERE ").arg(q(QStringLiteral("Modality Codes")), q(QStringLiteral("EmailOnReceipt"))) +
               CustomerKey::where() + QStringLiteral(" AND %1 = ?").arg(q(QStringLiteral("Modality"))),
           key.values() << stocksample::kModality);
    // The kits' impressions are components of the customer.
    int seq = 100;
    for (const DemoImpression& imp : kDemoImpressions) {
        c.insert(QStringLiteral("Component Definition"),
                 backOfficeKeyed(key, {{QStringLiteral("ComponentId"), QString::fromLatin1(imp.componentId)},
                                       {QStringLiteral("Description"), QString::fromLatin1(imp.description)},
                                       {QStringLiteral("BaselinePrice"), backOfficeMoney("0.0600")},
                                       {QStringLiteral("TolvaneTechCost"), backOfficeMoney("0.0400")},
                                       {QStringLiteral("DefaultBOMSeq"), seq += 10},
                                       {QStringLiteral("UOM"), QStringLiteral("EA")}}));
        ensureOnHandRow(c, key, QString::fromLatin1(imp.componentId), kComponentItem);
    }
}

void reconcileDemoLedger(data::Connection& c, const CustomerKey& key, const QDate& base) {
    const QString sql = QStringLiteral(
                            "SELECT l.%1, l.%2, COALESCE(l.%3, ''), l.%4, l.%5, (SELECT COALESCE(SUM(CASE WHEN a.%6 = 'PHYSCL' "
                            "THEN COALESCE(a.%5, 0) - COALESCE(a.%7, 0) ELSE COALESCE(a.%5, 0) END), 0) FROM %8 a WHERE a.%9 = l.%9 "
                            "AND a.%10 = l.%10 AND a.%11 = l.%11 AND a.%12 = l.%1 AND a.%2 = l.%2 AND COALESCE(a.%3, '') = "
                            "COALESCE(l.%3, '') AND a.%4 = l.%4) FROM %13 l WHERE ")
                            .arg(q(QStringLiteral("ProductIdentifier")), q(QStringLiteral("Type")), q(QStringLiteral("Stockroom")),
                                 q(QStringLiteral("LocInStockroom")), q(QStringLiteral("Qty")), q(QStringLiteral("ReasonCode")),
                                 q(QStringLiteral("oldQty")), q(QStringLiteral("Adjustments")), q(QStringLiteral("CustomerId")))
                            .arg(q(QStringLiteral("Division")), q(QStringLiteral("Department")), q(QStringLiteral("PubId")),
                                 q(QStringLiteral("Product Locations"))) +
                        CustomerKey::where(QStringLiteral("l")) + QStringLiteral(" ORDER BY 1, 2, 3, 4");
    data::Recordset places = c.select(sql, key.values());
    for (; !places.eof(); places.moveNext()) {
        const int qty = places.value(4).toInt();
        const int ledger = places.value(5).toInt();
        if (qty == ledger) continue;
        // Stock the ledger has not seen came in before its history; more than is there was
        // taken out by shipments, which a recent count shows.
        const bool opening = qty > ledger;
        c.insert(QStringLiteral("Adjustments"),
                 backOfficeKeyed(key, {{QStringLiteral("AdjDate"), base.addDays(opening ? -400 : -2)},
                                       {QStringLiteral("AdjTime"), opening ? QStringLiteral("07:30:00") : QStringLiteral("17:10:00")},
                                       {QStringLiteral("UserId"), QStringLiteral("ADMIN")},
                                       {QStringLiteral("Qty"), opening ? qty - ledger : qty},
                                       {QStringLiteral("oldQty"), opening ? 0 : ledger},
                                       {QStringLiteral("ReasonCode"), opening ? QStringLiteral("REC") : QStringLiteral("PHYSCL")},
                                       {QStringLiteral("PubId"), places.value(0)},
                                       {QStringLiteral("Type"), places.value(1)},
                                       {QStringLiteral("Stockroom"), places.value(2)},
                                       {QStringLiteral("LocInStockroom"), places.value(3)}}));
    }
}

void keepDemoLayers(data::Connection& c, const CustomerKey& key, const QDate& base) {
    c.exec(QStringLiteral("UPDATE %1 SET %2 = 1 WHERE ")
                   .arg(q(QStringLiteral("Customer Identification")), q(QStringLiteral("ProductValuation"))) +
               CustomerKey::where(),
           key.values());
    data::Recordset products =
        c.select(QStringLiteral("SELECT p.%1, p.%2, p.%3, (SELECT SUM(l.%4) FROM %5 l WHERE l.%6 = p.%6 AND l.%7 = p.%7 AND l.%8 = p.%8 "
                                "AND l.%1 = p.%1 AND l.%9 = 'P') FROM %10 p WHERE ")
                         .arg(q(QStringLiteral("ProductIdentifier")), q(QStringLiteral("Price")), q(QStringLiteral("RolledUpCost")),
                              q(QStringLiteral("Qty")), q(QStringLiteral("Product Locations")), q(QStringLiteral("CustomerId")),
                              q(QStringLiteral("Division")), q(QStringLiteral("Department")), q(QStringLiteral("Type")))
                         .arg(q(QStringLiteral("Customer Product Identification"))) +
                     CustomerKey::where(QStringLiteral("p")) + QStringLiteral(" ORDER BY p.%1").arg(q(QStringLiteral("ProductIdentifier"))),
                 key.values());
    for (; !products.eof(); products.moveNext()) {
        const int stock = products.value(3).toInt();
        if (stock <= 0) continue;
        const Money price = moneyOfValue(products.value(1));
        Money cost = moneyOfValue(products.value(2));
        if (cost <= Money() || cost >= price) cost = Money::fromDouble(price.toDouble() * 0.6).rounded(4);
        // An older layer bought a little cheaper and a recent one, both sold at the price.
        const int older = stock * 3 / 5;
        const struct {
            int qty;
            Money cost;
            int daysBack;
        } layers[] = {{older, Money::fromDouble(cost.toDouble() * 0.95).rounded(4), 200}, {stock - older, cost, 45}};
        for (const auto& l : layers) {
            if (l.qty <= 0) continue;
            NewLayer layer;
            layer.qty = l.qty;
            layer.cost = l.cost;
            layer.sell = price;
            layer.userId = QStringLiteral("ADMIN");
            layer.reasonCode = QStringLiteral("REC");
            layer.valDate = QDateTime(base.addDays(-l.daysBack), QTime(8, 0));
            insertLayer(c, productLayers(), key, products.value(0).toString(), layer);
        }
    }
}

}  // namespace database::demo
