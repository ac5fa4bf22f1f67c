#include "purchasing/SupplierTerms.h"

#include "platform/data/Connection.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/data/Schema.h"
#include "platform/data/Transaction.h"

namespace purchasing {
namespace {

const QString kTermsTable = QStringLiteral("Finished Goods");

QString termsColumn(const char* name) { return data::q(QLatin1String(name)); }

bool termsRowExists(const QString& where, const QVariantList& params) {
    return data::MainConnection()
        .scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(termsColumn("SuppId"), data::q(kTermsTable), where), params)
        .isValid();
}

}  // namespace

SupplierTermsSave SaveSupplierTerms(const SupplierTermsRow& row, bool adding, const SupplierTermsRow& original) {
    data::Connection& c = data::MainConnection();
    data::Transaction transaction;
    const QString itemAndType = QStringLiteral("%1 = ? AND %2 = ?").arg(termsColumn("ProductId"), termsColumn("Type"));
    const QString type = adding ? row.type : original.type;
    const QString suppId = adding ? row.suppId : original.suppId;
    // A refusal writes nothing and ends this scope without undoing a caller's transaction.
    if (adding && termsRowExists(itemAndType + QStringLiteral(" AND %1 = ?").arg(termsColumn("SuppId")), {row.productId, type, suppId})) {
        transaction.commit();
        return SupplierTermsSave::SupplierExists;
    }
    // A second workstation ticking Primary for the item waits here until this save ends,
    // then finds this one's primary supplier.
    if (row.primary) transaction.lockWriters(kTermsTable + QStringLiteral(" primary"));
    if (row.primary &&
        termsRowExists(itemAndType + QStringLiteral(" AND %1 <> 0 AND %2 <> ?").arg(termsColumn("IsPrimary"), termsColumn("SuppId")),
                       {row.productId, type, suppId})) {
        transaction.commit();
        return SupplierTermsSave::SecondPrimary;
    }
    const QVariantHash values = {{QStringLiteral("ProductId"), row.productId},   {QStringLiteral("IsPrimary"), row.primary ? -1 : 0},
                                 {QStringLiteral("UOM"), row.uom},               {QStringLiteral("LastOrdDte"), row.lastOrdDte},
                                 {QStringLiteral("LastOrdQty"), row.lastOrdQty}, {QStringLiteral("UnitPrice"), row.unitPrice},
                                 {QStringLiteral("Terms"), row.terms},           {QStringLiteral("LeadDays"), row.leadDays}};
    if (adding) {
        QVariantHash added = values;
        added.insert(QStringLiteral("SuppId"), suppId);
        added.insert(QStringLiteral("Type"), type);
        try {
            c.insert(kTermsTable, added);
        } catch (const data::DbError& e) {
            // Another workstation added the same supplier since the test above: the same
            // refusal, and nothing written (rolled back as the scope ends).
            if (e.kind() != data::ErrorKind::DuplicateKey) throw;
            return SupplierTermsSave::SupplierExists;
        }
    } else {
        QStringList sets;
        QVariantList params;
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            sets << data::q(it.key()) + QStringLiteral(" = ?");
            params << it.value();
        }
        params << original.productId << type << suppId;
        const data::ExecResult r = c.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3 AND %4 = ?")
                                              .arg(data::q(kTermsTable), sets.join(QStringLiteral(", ")), itemAndType, termsColumn("SuppId")),
                                          params);
        if (r.rowsAffected == 0)
            throw data::DbError(data::ErrorKind::Concurrency, QStringLiteral("The supplier row was changed or deleted by another user."));
    }
    transaction.commit();
    return SupplierTermsSave::Saved;
}

}  // namespace purchasing
