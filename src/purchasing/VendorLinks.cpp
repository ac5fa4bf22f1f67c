#include "purchasing/VendorLinks.h"

#include "common/History.h"
#include "platform/data/Connection.h"
#include "platform/data/Connections.h"
#include "platform/data/Schema.h"
#include "platform/data/Transaction.h"
#include "platform/types/MoneyMath.h"
#include "platform/types/Values.h"

namespace purchasing {
namespace {

const QString kLinkTable = QStringLiteral("ComponentVendors");

// The cross-customer value of a link's vendor, item and type.
QString crossCustomerValue(const QString& column, const QString& alias, const QString& as) {
    using data::q;
    return QStringLiteral("(SELECT %1.%2 FROM %3 %1 WHERE %1.%4 = cp1.%4 AND %1.%5 = cp1.%5 AND %1.%6 = cp1.%6 "
                          "AND %1.%7 = ? AND %1.%8 = '' AND %1.%9 = '') AS ")
               .arg(alias, q(column), q(kLinkTable), q(QStringLiteral("VendId")), q(QStringLiteral("ComponentId")),
                    q(QStringLiteral("Type")), q(QStringLiteral("CustomerId")), q(QStringLiteral("Division")),
                    q(QStringLiteral("Department"))) +
           q(as);
}

// The link's customer, item and type; `alias` an empty text or a table alias.
QString linkKeyWhere(const QString& alias) {
    const QString column = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    return CustomerKey::where(alias) + QStringLiteral(" AND ") + column + data::q(QStringLiteral("ComponentId")) +
           QStringLiteral(" = ? AND ") + column + data::q(QStringLiteral("Type")) + QStringLiteral(" = ?");
}

QVariantList linkKeyValues(const VendorLinkItem& item) { return item.customer.values() << item.itemId << item.type; }

// The current row's state, for its history row.
ComponentVendorHistoryEntry linkHistory(const data::Recordset& row, const QString& transType, const QString& userId) {
    ComponentVendorHistoryEntry h;
    const auto text = [&row](const char* c) { return NullToText(row.value(QLatin1String(c))); };
    h.vendId = text("VendId");
    h.isPrimary = row.value(QStringLiteral("IsPrimary")).toInt();
    h.componentId = text("ComponentId");
    h.customer = CustomerKey(text("CustomerId"), text("Division"), text("Department"));
    h.price = moneyOrZero(row.value(QStringLiteral("Price")));
    h.type = text("Type");
    h.vendorItemId = text("VendorItemId");
    h.description = text("Description");
    h.transType = transType;
    h.uom = text("UOM");
    h.packageQuantity = row.value(QStringLiteral("PackageQuantity")).toInt();
    h.lastOrdDate = row.value(QStringLiteral("LastOrdDate"));
    h.userId = userId;
    return h;
}

// True when a vendor other than `vendId` holds the primary link of the item.
bool otherPrimaryExists(const VendorLinkItem& item, const QString& vendId) {
    QVariantList params = linkKeyValues(item);
    params << vendId;
    const QVariant found = data::MainConnection().scalar(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND %4 <> 0 AND %1 <> ?")
            .arg(data::q(QStringLiteral("VendId")), data::q(kLinkTable), linkKeyWhere(QString()), data::q(QStringLiteral("IsPrimary"))),
        params);
    return found.isValid();
}

}  // namespace

data::Recordset OpenVendorLinks(const VendorLinkItem& item) {
    QVariantList params = {kAllCustomerLinks, kAllCustomerLinks};
    params << linkKeyValues(item);
    const QString sql = QStringLiteral("SELECT cp1.*, ") + crossCustomerValue(QStringLiteral("LastOrdDate"), QStringLiteral("cp2"), QStringLiteral("AllCustLOD")) +
                        QStringLiteral(", ") + crossCustomerValue(QStringLiteral("Price"), QStringLiteral("cp3"), QStringLiteral("AllCustLP")) +
                        QStringLiteral(" FROM ") + data::q(kLinkTable) + QStringLiteral(" cp1 WHERE ") + linkKeyWhere(QStringLiteral("cp1")) +
                        QStringLiteral(" ORDER BY cp1.%1, cp1.%2").arg(data::q(QStringLiteral("ComponentId")), data::q(QStringLiteral("VendId")));
    return data::OpenRecordset(sql, kLinkTable, params);
}

bool VendorLinkExists(const VendorLinkItem& item, const QString& vendId) {
    QVariantList params = linkKeyValues(item);
    params << vendId;
    return data::MainConnection()
        .scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND %1 = ?")
                    .arg(data::q(QStringLiteral("VendId")), data::q(kLinkTable), linkKeyWhere(QString())),
                params)
        .isValid();
}

VendorLinkSave SaveVendorLink(data::Recordset& links, const VendorLinkItem& item, const VendorLinkValues& values, bool adding,
                              const QString& userId) {
    data::Transaction transaction;
    // An edited link keeps its own key.
    VendorLinkItem key = item;
    QString vendId = values.vendId;
    if (!adding) {
        key = {CustomerKey(NullToText(links.value(QStringLiteral("CustomerId"))), NullToText(links.value(QStringLiteral("Division"))),
                           NullToText(links.value(QStringLiteral("Department")))),
               NullToText(links.value(QStringLiteral("ComponentId"))), NullToText(links.value(QStringLiteral("Type")))};
        vendId = NullToText(links.value(QStringLiteral("VendId")));
    }
    if (values.primary) {
        // A second workstation ticking Primary for the item waits here until this save ends,
        // then finds this one's primary link.
        transaction.lockWriters(kLinkTable + QStringLiteral(" primary"));
        if (otherPrimaryExists(key, vendId)) {
            transaction.commit();  // nothing written; a caller's transaction goes on
            return VendorLinkSave::SecondPrimary;
        }
    }
    const ComponentVendorHistoryEntry earlier = adding ? ComponentVendorHistoryEntry{} : linkHistory(links, QStringLiteral("EDIT"), userId);
    try {
        if (adding) {
            links.addNew();
            links.setValue(QStringLiteral("CustomerId"), key.customer.customerId);
            links.setValue(QStringLiteral("Division"), key.customer.division);
            links.setValue(QStringLiteral("Department"), key.customer.department);
            links.setValue(QStringLiteral("ComponentId"), key.itemId);
            links.setValue(QStringLiteral("Type"), key.type);
            links.setValue(QStringLiteral("VendId"), vendId);
        }
        links.setValue(QStringLiteral("IsPrimary"), values.primary ? -1 : 0);
        links.setValue(QStringLiteral("Price"), values.price);
        links.setValue(QStringLiteral("LastOrdDate"), values.lastOrdDate);
        links.setValue(QStringLiteral("VendorItemId"), values.vendorItemId);
        links.setValue(QStringLiteral("Description"), values.description);
        links.setValue(QStringLiteral("UOM"), values.uom);
        links.setValue(QStringLiteral("PackageQuantity"), values.packageQuantity);
        links.update();
        if (!adding) AddComponentVendorHistory(earlier);
        transaction.commit();
    } catch (...) {
        links.cancelUpdate();
        throw;
    }
    return VendorLinkSave::Saved;
}

void DeleteVendorLink(data::Recordset& links, const QString& userId) {
    data::Transaction transaction;
    const ComponentVendorHistoryEntry state = linkHistory(links, QStringLiteral("DELETE"), userId);
    links.remove();
    AddComponentVendorHistory(state);
    transaction.commit();
}

QVariant LinkLastOrderDate(bool adding, const QVariant& box, const QVariant& earlier, const QDateTime& now) {
    const QDate date = box.isNull() ? QDate() : box.toDate();
    const QDateTime atOneSecond(date, QTime(0, 0, 1));
    if (adding) {
        if (!date.isValid()) return QVariant();
        return date == now.date() ? QVariant(now) : QVariant(atOneSecond);
    }
    if (!date.isValid()) return earlier;
    const QDate before = earlier.isNull() ? QDate() : earlier.toDateTime().date();
    return date == before ? earlier : QVariant(atOneSecond);
}

}  // namespace purchasing
