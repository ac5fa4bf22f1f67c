// proc_SelectCustomers: every customer account with the columns the customer list and its
// editor use, ordered by key. The rows write back to `Customer Identification`.

#include "platform/data/Procedures.h"

namespace {

using namespace data;

void selectCustomers(ProcContext& ctx) {
    static const QStringList columns = {
        QStringLiteral("AutoId"),        QStringLiteral("CustomerId"),          QStringLiteral("Division"),
        QStringLiteral("Department"),    QStringLiteral("Name"),                QStringLiteral("AddressLine1"),
        QStringLiteral("AddressLine2"),  QStringLiteral("City"),                QStringLiteral("State"),
        QStringLiteral("Country"),       QStringLiteral("PostalCode"),          QStringLiteral("BillingName"),
        QStringLiteral("BillingAddressLine1"), QStringLiteral("BillingAddressLine2"), QStringLiteral("BillingCity"),
        QStringLiteral("BillingState"),  QStringLiteral("BillingCountry"),      QStringLiteral("BillingPostal"),
        QStringLiteral("SalesmanFirst"), QStringLiteral("SalesmanLast"),        QStringLiteral("OrderId"),
        QStringLiteral("PackingSlip"),   QStringLiteral("Exempt"),              QStringLiteral("PathToFiles"),
        QStringLiteral("Inactive")};
    QStringList quoted;
    for (const QString& c : columns) quoted << q(c);
    const QString table = QStringLiteral("Customer Identification");
    const QString sql = QStringLiteral("SELECT %1 FROM %2 ORDER BY %3, %4, %5")
                            .arg(quoted.join(QStringLiteral(", ")), q(table), q(columns.at(1)), q(columns.at(2)),
                                 q(columns.at(3)));
    ctx.setRows(ctx.db().select(sql, {}, table, false));
}

const ProcedureRegistration selectCustomersProc({QStringLiteral("proc_SelectCustomers"), {}, selectCustomers});

}  // namespace
