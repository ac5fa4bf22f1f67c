#include "catalogue/CopyProduct.h"

#include "catalogue/ProductRecord.h"
#include "database/OnHand.h"
#include "database/ProductBomHistory.h"
#include "platform/data/Connection.h"
#include "platform/data/Recordset.h"
#include "platform/data/Transaction.h"
#include "platform/types/CustomerKey.h"

#include <QDate>

namespace catalogue {

namespace {

const QString kKeyAndProduct = QStringLiteral(
    " WHERE ") + CustomerKey::where() + QStringLiteral(" AND \"ProductIdentifier\" = ?");

// The row's values by column, without the columns the database gives a new row.
QVariantHash rowValues(const data::Recordset& rows, const QStringList& skip) {
    QVariantHash values;
    for (int i = 0; i < rows.fieldCount(); ++i) {
        const data::FieldInfo& f = rows.field(i);
        if (f.type == data::ColType::Identity || f.type == data::ColType::RowVersion || skip.contains(f.name)) continue;
        values.insert(f.name, rows.value(i));
    }
    return values;
}

}  // namespace

bool productExists(data::Connection& c, const CustomerKey& key, const QString& productId) {
    return c.scalar(QStringLiteral("SELECT 1 FROM \"Customer Product Identification\"") + kKeyAndProduct,
                    key.values() << productId)
        .isValid();
}

CopyOutcome CopyProductRows(data::Connection& c, const CustomerKey& key, const QString& sourceId, const QString& newId,
                            const QString& newRevision, const QString& userId) {
    data::Transaction t(c);
    // A refusal writes nothing: a caller's transaction goes on.
    if (productExists(c, key, newId)) {
        t.commit();
        return CopyOutcome::IdentifierInUse;
    }
    data::Recordset source = c.select(QStringLiteral("SELECT * FROM \"Customer Product Identification\"") + kKeyAndProduct,
                                      key.values() << sourceId, QString(), true);
    if (source.isEmpty()) {
        t.commit();
        return CopyOutcome::SourceGone;
    }
    source.moveFirst();
    QVariantHash product = rowValues(source, {});
    product.insert(QStringLiteral("ProductIdentifier"), newId);
    product.insert(QStringLiteral("RevisionNumber"), newRevision);
    product.insert(QStringLiteral("DateAdded"), QDate::currentDate());
    product.insert(QStringLiteral("DateChanged"), QVariant());
    product.insert(QStringLiteral("LastAdjustment"), QVariant());
    c.insert(kProductTable, product);

    data::Recordset bom = c.select(QStringLiteral("SELECT * FROM \"Customer Product Detail\"") + kKeyAndProduct +
                                       QStringLiteral(" ORDER BY \"AutoId\""),
                                   key.values() << sourceId, QString(), true);
    // The new product has no lines yet: its history records each copied line as added.
    database::ProductBomChanges changes(c, {key.customerId, key.division, key.department}, newId);
    for (bom.moveFirst(); !bom.eof(); bom.moveNext()) {
        QVariantHash line = rowValues(bom, {});
        line.insert(QStringLiteral("ProductIdentifier"), newId);
        line.insert(QStringLiteral("RevisionNumber"), newRevision);
        c.insert(QStringLiteral("Customer Product Detail"), line);
    }
    changes.record(userId);
    database::ensureOnHandRow(c, key, newId);
    t.commit();
    return CopyOutcome::Copied;
}

}  // namespace catalogue
