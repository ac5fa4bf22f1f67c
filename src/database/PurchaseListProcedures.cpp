// The procedures behind the purchase-order list and editor: the list's filter, the vendors
// the editor and the filter offer, and the customers a purchase-order line may buy for.

#include "database/LikePattern.h"
#include "database/PurchaseColumns.h"
#include "platform/data/Procedures.h"

#include <QDate>

namespace {

using namespace data;

// Every header column the list hands to the editor, the row version included.
const QString& headerColumns() {
    static const QString list = [] {
        QStringList names;
        for (const Column& c : database::purchaseHeaderDeclaration().columns) names << QStringLiteral("h.") + q(c.name);
        return names.join(QStringLiteral(", "));
    }();
    return list;
}

// A text filter value: empty means no condition.
QString textParam(const ProcContext& ctx, const char* name) { return ctx.in(QLatin1String(name)).toString().trimmed(); }

// 1/1/1900 (or no date) means no bound on that side.
QVariant dateBound(const ProcContext& ctx, const char* name) {
    const QDate d = ctx.in(QLatin1String(name)).toDate();
    return !d.isValid() || d == QDate(1900, 1, 1) ? QVariant() : QVariant(d);
}

// The purchase orders that match the filter, one row each, newest first. Text conditions
// match values that start with the typed text (without regard to case); the item and the
// customer key match orders with at least one such line.
void selectPurchaseHeaderFilter(ProcContext& ctx) {
    using database::kLikeEscape;
    using database::startsWithPattern;
    QStringList where;
    QVariantList params;
    const auto startsWith = [&](const QString& column, const char* param) {
        const QString v = textParam(ctx, param);
        if (v.isEmpty()) return;
        where << column + QStringLiteral(" LIKE ?") + kLikeEscape;
        params << startsWithPattern(v);
    };
    startsWith(QStringLiteral("h.\"PurchaseOrder\""), "pPurchaseOrder");
    const QString status = textParam(ctx, "pStatus");
    if (!status.isEmpty()) {
        where << QStringLiteral("h.\"Status\" = ?");
        params << status;
    }
    if (const QVariant from = dateBound(ctx, "pStartDate"); from.isValid()) {
        where << QStringLiteral("h.\"OrderDate\" >= ?");
        params << from;
    }
    if (const QVariant to = dateBound(ctx, "pEndDate"); to.isValid()) {
        where << QStringLiteral("h.\"OrderDate\" <= ?");
        params << to;
    }
    startsWith(QStringLiteral("h.\"ShName1\""), "pShName1");
    startsWith(QStringLiteral("h.\"ShName2\""), "pShName2");
    startsWith(QStringLiteral("h.\"BillName1\""), "pBillName1");
    startsWith(QStringLiteral("h.\"BillName2\""), "pBillName2");
    if (const int vendor = ctx.in(QStringLiteral("pVendorId")).toInt(); vendor != 0) {
        where << QStringLiteral("h.\"VendorId\" = ?");
        params << vendor;
    }
    startsWith(QStringLiteral("h.\"Reference\""), "pReference");
    QStringList line;
    const QString item = textParam(ctx, "pItem");
    if (!item.isEmpty()) {
        line << QStringLiteral("d.\"ProductIdentifier\" LIKE ?") + kLikeEscape;
        params << startsWithPattern(item);
    }
    const QString customer = textParam(ctx, "pCustomerId");
    if (!customer.isEmpty()) {
        line << QStringLiteral("d.\"CustomerId\" = ? AND d.\"Division\" = ? AND d.\"Department\" = ?");
        params << customer << textParam(ctx, "pDivision") << textParam(ctx, "pDepartment");
    }
    if (!line.isEmpty())
        where << QStringLiteral("EXISTS (SELECT 1 FROM \"PurchaseDetail\" d WHERE d.\"PurchaseId\" = h.\"PurchaseId\" AND ") +
                     line.join(QStringLiteral(" AND ")) + QLatin1Char(')');
    QString sql = QStringLiteral("SELECT ") + headerColumns() + QStringLiteral(" FROM \"PurchaseHeader\" h");
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY h.\"PurchaseId\" DESC");
    ctx.setRows(ctx.db().select(sql, params, QStringLiteral("PurchaseHeader"), true));
}

// Every vendor, by name.
void selectVendorLookup(ProcContext& ctx) {
    ctx.setRows(ctx.db().select(QStringLiteral("SELECT \"VendorId\", \"VendName\" FROM \"Vendor Identification\" "
                                               "ORDER BY \"VendName\" NULLS FIRST, \"VendorId\""),
                                {}, QString(), true));
}

// The active customer accounts a purchase-order line may buy for, by name.
void selectPurchaseCustomers(ProcContext& ctx) {
    ctx.setRows(ctx.db().select(QStringLiteral("SELECT \"CustomerId\", \"Division\", \"Department\", \"Name\" FROM "
                                               "\"Customer Identification\" WHERE COALESCE(\"Inactive\", 0) = 0 "
                                               "ORDER BY \"Name\" NULLS FIRST, \"CustomerId\", \"Division\", \"Department\""),
                                {}, QString(), true));
}

ProcParam textIn(const char* name, int size) { return in(QLatin1String(name), ColType::Text, size); }

const ProcedureRegistration filterProc({QStringLiteral("proc_SelectPurchaseHeaderFilter"),
                                        {textIn("pPurchaseOrder", 60), textIn("pStatus", 4), in(QStringLiteral("pStartDate"), ColType::Date),
                                         in(QStringLiteral("pEndDate"), ColType::Date), textIn("pShName1", 40), textIn("pShName2", 40),
                                         textIn("pBillName1", 40), textIn("pBillName2", 40), in(QStringLiteral("pVendorId"), ColType::Int32),
                                         textIn("pItem", 40), textIn("pCustomerId", 7), textIn("pDivision", 10), textIn("pDepartment", 10),
                                         textIn("pReference", 100)},
                                        selectPurchaseHeaderFilter});
const ProcedureRegistration vendorLookupProc({QStringLiteral("proc_SelectVendorLookup"), {}, selectVendorLookup});
const ProcedureRegistration customersProc({QStringLiteral("proc_SelectPurchaseCustomers"), {}, selectPurchaseCustomers});

}  // namespace
