// The distribution locations of catalogue products: the customer's locations with the
// product's links marked, the locations an order line of a product may ship from, and the
// writers of single links and of all links of a product. Each takes the customer key first
// (as held, blank-padded or not).

#include "database/OrderColumns.h"
#include "database/OrderProcedureSupport.h"
#include "platform/data/Procedures.h"
#include "platform/types/CustomerKey.h"

namespace {

using namespace data;
using database::customerKeyInputs;
using database::customerKeyParams;

// Every location of the customer, the default location 0 included, with Selected 1 where
// the product is linked to it, 0 elsewhere; in name order.
void selectProductLocations(ProcContext& ctx) {
    const QString sql = QStringLiteral(
        "SELECT CASE WHEN p.\"DistributionLocationID\" IS NULL THEN 0 ELSE 1 END AS \"Selected\", "
        "l.\"DistributionLocationID\", l.\"DistributionLocation\", l.\"InventoryStatus\" "
        "FROM \"Distribution Locations\" l "
        "LEFT JOIN \"Customer Product Distribution Location\" p ON p.\"CustomerId\" = l.\"CustomerId\" "
        "AND p.\"Division\" = l.\"Division\" AND p.\"Department\" = l.\"Department\" "
        "AND p.\"DistributionLocationID\" = l.\"DistributionLocationID\" AND p.\"ProductIdentifier\" = ? "
        "WHERE ") + CustomerKey::where("l") + QStringLiteral(" "
        "ORDER BY l.\"DistributionLocation\", l.\"DistributionLocationID\"");
    ctx.setRows(ctx.db().select(sql, QVariantList{ctx.in(QStringLiteral("@pProductId")).toString()} + customerKeyInputs(ctx),
                                QString(), true));
}

// The locations an order line of the product may ship from: the default location 0 first,
// then the locations the product is linked to, in name order.
void selectLocationsByProduct(ProcContext& ctx) {
    const QString sql = QStringLiteral(
        "SELECT l.\"DistributionLocation\", l.\"DistributionLocationID\" FROM \"Distribution Locations\" l "
        "WHERE ") + CustomerKey::where("l") + QStringLiteral(" "
        "AND (l.\"DistributionLocationID\" = 0 OR EXISTS (SELECT 1 FROM \"Customer Product Distribution Location\" p "
        "WHERE p.\"CustomerId\" = l.\"CustomerId\" AND p.\"Division\" = l.\"Division\" "
        "AND p.\"Department\" = l.\"Department\" AND p.\"DistributionLocationID\" = l.\"DistributionLocationID\" "
        "AND p.\"ProductIdentifier\" = ?)) "
        "ORDER BY CASE WHEN l.\"DistributionLocationID\" = 0 THEN 0 ELSE 1 END, l.\"DistributionLocation\", "
        "l.\"DistributionLocationID\"");
    ctx.setRows(ctx.db().select(sql, customerKeyInputs(ctx) + QVariantList{ctx.in(QStringLiteral("@pProductIdentifier")).toString()}, QString(),
                                true));
}

const QString kLinkWhere = CustomerKey::where() + QStringLiteral(" AND \"ProductIdentifier\" = ?");

// Links the product to the location; a link that exists stays as it is.
void insertLink(ProcContext& ctx) {
    const QVariantList key = customerKeyInputs(ctx) + QVariantList{ctx.in(QStringLiteral("@pProductIdentifier")),
                                          ctx.in(QStringLiteral("@pDistributionLocationID"))};
    ctx.db().exec(QStringLiteral("INSERT INTO \"Customer Product Distribution Location\" (\"CustomerId\", \"Division\", "
                                 "\"Department\", \"ProductIdentifier\", \"DistributionLocationID\", \"Flag\") "
                                 "SELECT ?, ?, ?, ?, ?, ? WHERE NOT EXISTS (SELECT 1 FROM "
                                 "\"Customer Product Distribution Location\" WHERE ") +
                      kLinkWhere + QStringLiteral(" AND \"DistributionLocationID\" = ?)"),
                  key + QVariantList{ctx.in(QStringLiteral("@pFlag"))} + key);
}

void deleteLink(ProcContext& ctx) {
    ctx.db().exec(QStringLiteral("DELETE FROM \"Customer Product Distribution Location\" WHERE ") + kLinkWhere +
                      QStringLiteral(" AND \"DistributionLocationID\" = ?"),
                  customerKeyInputs(ctx) + QVariantList{ctx.in(QStringLiteral("@pProductIdentifier")),
                               ctx.in(QStringLiteral("@pDistributionLocationID"))});
}

void deleteAllLinks(ProcContext& ctx) {
    ctx.db().exec(QStringLiteral("DELETE FROM \"Customer Product Distribution Location\" WHERE ") + kLinkWhere,
                  customerKeyInputs(ctx) + QVariantList{ctx.in(QStringLiteral("@pProductIdentifier"))});
}

QList<ProcParam> locationKeyAndProduct(const QString& productParam) {
    return customerKeyParams() + QList<ProcParam>{in(productParam, ColType::Text, 40)};
}

const ProcedureRegistration selectProductLocationsProc(
    {QStringLiteral("proc_SelectCustomerProductDistributionLocation"), locationKeyAndProduct(QStringLiteral("@pProductId")),
     selectProductLocations});

const ProcedureRegistration selectLocationsByProductProc(
    {QStringLiteral("proc_SelectDistributionLocationByProduct"), locationKeyAndProduct(QStringLiteral("@pProductIdentifier")),
     selectLocationsByProduct});

const ProcedureRegistration insertLinkProc({QStringLiteral("proc_InsertCustomerProductDistributionLocation"),
                                            locationKeyAndProduct(QStringLiteral("@pProductIdentifier")) +
                                                QList<ProcParam>{in(QStringLiteral("@pDistributionLocationID"), ColType::Int32),
                                                                 in(QStringLiteral("@pFlag"), ColType::Int16)},
                                            insertLink});

const ProcedureRegistration deleteLinkProc(
    {QStringLiteral("proc_DeleteCustomerProductDistributionLocation"),
     locationKeyAndProduct(QStringLiteral("@pProductIdentifier")) +
         QList<ProcParam>{in(QStringLiteral("@pDistributionLocationID"), ColType::Int32)},
     deleteLink});

const ProcedureRegistration deleteAllLinksProc({QStringLiteral("proc_DeleteCustomerProductDistributionLocationAll"),
                                                locationKeyAndProduct(QStringLiteral("@pProductIdentifier")), deleteAllLinks});

}  // namespace
