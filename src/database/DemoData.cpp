#include "database/DemoData.h"

#include "database/OrderSample.h"
#include "platform/data/Connection.h"
#include "platform/data/Transaction.h"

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
    const QString exists = QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? AND %3 = ? AND %4 = ?")
                               .arg(q(QStringLiteral("Customer Identification")), q(QStringLiteral("CustomerId")),
                                    q(QStringLiteral("Division")), q(QStringLiteral("Department")));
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

// The sample catalogue, stock and a few stored orders for two of the customers; the orders
// only when the customer has none yet.
void seedOrders(data::Connection& c) {
    const QString anyOrder = QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? AND %3 = ? AND %4 = ?")
                                 .arg(q(QStringLiteral("Order Header")), q(QStringLiteral("CustomerId")),
                                      q(QStringLiteral("Division")), q(QStringLiteral("Department")));
    const QDate today = QDate::currentDate();
    for (const CustomerKey& key : {CustomerKey(QStringLiteral("BRN100"), {}, {}), CustomerKey(QStringLiteral("ACME"), QStringLiteral("EAST"), QStringLiteral("SALES"))}) {
        sample::seedCatalogue(c, key);
        if (c.scalar(anyOrder, {key.customerId, key.division, key.department}).isValid()) continue;
        sample::insertOrder(c, key, today.addDays(-20), QStringLiteral("CLSD"));
        sample::insertOrder(c, key, today.addDays(-3));
        sample::insertOrder(c, key, today);
    }
}

}  // namespace

void seedDemoData(data::Connection& connection) {
    data::Transaction tx(connection);
    seedCustomers(connection);
    seedOrders(connection);
    tx.commit();
}

}  // namespace database
