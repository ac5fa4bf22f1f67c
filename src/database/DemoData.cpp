#include "database/DemoData.h"

#include "database/DemoOrders.h"
#include "database/OnHand.h"
#include "database/OrderSample.h"
#include "database/StockSample.h"
#include "platform/data/Connection.h"
#include "platform/data/Transaction.h"
#include "platform/types/Money.h"

#include <QDate>
#include <QString>
#include <QVariantHash>

namespace database {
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
        // only the products above); the first account keeps cost layers.
        if (fresh) stocksample::seedStockWorld(c, key, i == 0);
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

}  // namespace

void seedDemoData(data::Connection& connection, const QDate& base) {
    data::Transaction tx(connection);
    seedCustomers(connection);
    seedOrders(connection, base);
    seedOlderPurchaseOrders(connection, base);
    tx.commit();
}

}  // namespace database
