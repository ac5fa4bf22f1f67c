#include "common/History.h"

#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/data/Schema.h"
#include "platform/types/MoneyMath.h"
#include "platform/types/Values.h"

#include <QDateTime>
#include <QVariantHash>

namespace {

// Refuses text longer than its column, as the database would, before anything is written.
void checkTextSizes(const QString& tableName, const QVariantHash& values) {
    const data::Table* table = data::Schema::table(tableName);
    if (!table) return;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const data::Column* column = table->column(it.key());
        if (!column || column->type != data::ColType::Text || column->size <= 0) continue;
        if (it.value().typeId() != QMetaType::QString) continue;
        QString text = valueText(it.value());
        while (text.endsWith(QLatin1Char(' '))) text.chop(1);  // stored right-trimmed
        const int length = int(text.size());
        if (length > column->size)
            throw data::DbError(data::ErrorKind::Parameter,
                                QStringLiteral("String or binary data would be truncated (%1: %2 characters, at most %3).")
                                    .arg(column->name)
                                    .arg(length)
                                    .arg(column->size));
    }
}

void insertRow(const QString& table, const QVariantHash& values) {
    checkTextSizes(table, values);
    data::MainConnection().insert(table, values);
}

// Empty text is stored as the empty text, not as Null (the key columns allow no Null).
QString textValue(const QString& text) { return text.isNull() ? QStringLiteral("") : text; }

}  // namespace

void AddOrderModifyHistory(const OrderModifyHistoryEntry& entry) {
    QVariantHash row;
    row.insert(QStringLiteral("CustomerId"), textValue(entry.customer.customerId));
    row.insert(QStringLiteral("Division"), textValue(entry.customer.division));
    row.insert(QStringLiteral("Department"), textValue(entry.customer.department));
    row.insert(QStringLiteral("OrderID"), entry.orderId);
    if (entry.seqNo != 0) row.insert(QStringLiteral("SeqNo"), entry.seqNo);
    row.insert(QStringLiteral("cDateTime"), QDateTime::currentDateTime());
    if (entry.orderDate.isValid()) row.insert(QStringLiteral("OrdDte"), entry.orderDate);
    if (entry.modifyDate.isValid()) row.insert(QStringLiteral("ModifyDte"), entry.modifyDate);
    row.insert(QStringLiteral("userID"), textValue(entry.userId));
    row.insert(QStringLiteral("ReasonId"), entry.modifyReasonId);
    row.insert(QStringLiteral("Comments"), textValue(entry.modifyComment));
    insertRow(QStringLiteral("Order Modify History"), row);
}

void AddComponentVendorHistory(const ComponentVendorHistoryEntry& entry) {
    QVariantHash row;
    row.insert(QStringLiteral("vendid"), textValue(entry.vendId));
    row.insert(QStringLiteral("IsPrimary"), entry.isPrimary);
    row.insert(QStringLiteral("ComponentID"), textValue(entry.componentId));
    row.insert(QStringLiteral("CustomerId"), textValue(entry.customer.customerId));
    row.insert(QStringLiteral("Division"), textValue(entry.customer.division));
    row.insert(QStringLiteral("Department"), textValue(entry.customer.department));
    if (!IsBlank(entry.lastOrdDate)) row.insert(QStringLiteral("lastorddate"), ToDateOrNull(entry.lastOrdDate));
    row.insert(QStringLiteral("Price"), QVariant::fromValue(entry.price));
    row.insert(QStringLiteral("Type"), textValue(entry.type));
    row.insert(QStringLiteral("VendorItemId"), textValue(entry.vendorItemId));
    row.insert(QStringLiteral("Description"), textValue(entry.description));
    row.insert(QStringLiteral("UOM"), textValue(entry.uom));
    row.insert(QStringLiteral("PackageQuantity"), entry.packageQuantity);
    row.insert(QStringLiteral("userID"), textValue(entry.userId));
    row.insert(QStringLiteral("cDateTime"), QDateTime::currentDateTime());
    row.insert(QStringLiteral("TransType"), textValue(entry.transType));
    row.insert(QStringLiteral("pono"), textValue(entry.poNo));
    row.insert(QStringLiteral("SeqNo"), textValue(entry.seqNo));

    if (entry.customer.customerId != kAllCustomerLinks) {
        data::Recordset link = data::MainConnection().select(
            QStringLiteral("SELECT \"Price\", \"LastOrdDate\" FROM \"ComponentVendors\" "
                           "WHERE \"CustomerId\" = ? AND \"Division\" = '' AND \"Department\" = '' "
                           "AND \"VendId\" = ? AND \"ComponentId\" = ? AND \"Type\" = ?"),
            {kAllCustomerLinks, entry.vendId, entry.componentId, entry.type}, QString(), true);
        if (!link.isEmpty()) {
            link.moveFirst();
            // A cross-customer row without a date leaves the date column Null (it holds
            // dates, so there is no empty text to store).
            const QVariant lastDate = link.value(QStringLiteral("LastOrdDate"));
            if (!lastDate.isNull()) row.insert(QStringLiteral("LastOrdDateAllCust"), lastDate);
            const QVariant lastPrice = link.value(QStringLiteral("Price"));
            row.insert(QStringLiteral("LastPriceAllCust"), QVariant::fromValue(moneyOrZero(lastPrice)));
        }
    }
    insertRow(QStringLiteral("ComponentVendorsHistory"), row);
}
