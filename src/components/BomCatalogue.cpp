#include "components/BomCatalogue.h"

#include "common/OrderBoms.h"
#include "components/BomWorkingSet.h"
#include "database/ProductBomHistory.h"
#include "platform/data/Connection.h"
#include "platform/data/Connections.h"
#include "platform/data/Procedures.h"
#include "platform/data/Transaction.h"
#include "platform/types/CustomerKey.h"
#include "platform/types/MoneyMath.h"
#include "platform/types/Values.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace components {

namespace {

// The working row of a catalogue row: every field by name, the quantity as a number.
QVariantHash workingRow(const QVariantHash& line) {
    QVariantHash row;
    for (const data::FieldInfo& f : bomWorkingFields())
        if (line.contains(f.name)) row.insert(f.name, line.value(f.name));
    const QVariant quantity = line.value(QStringLiteral("Quantity"));
    row.insert(QStringLiteral("Quantity"), quantity.isNull() ? QVariant() : QVariant(moneyOrZero(quantity).toDouble()));
    row.insert(QStringLiteral("KeyNo"), QVariant());
    return row;
}

}  // namespace

QList<QVariantHash> catalogueBomRows(const CustomerKey& key, const QString& productId) {
    const common::LineBom bom = common::expandProductBom(productId, common::catalogueBomReader(key));
    if (!bom.cycles.isEmpty()) throw BomCycleError(bom.cycles.first().split(QStringLiteral(" > ")));
    QList<QVariantHash> rows;
    for (const QVariantHash& line : bom.rows) rows << workingRow(line);
    return rows;
}

void copyBomInto(BomTreeSet& set, const CustomerKey& key, const QString& sourceProduct, const QString& topProduct) {
    QList<QVariantHash> rows = catalogueBomRows(key, sourceProduct);
    for (QVariantHash& row : rows)
        if (sameProduct(row.value(QStringLiteral("ProductIdentifier")).toString(), sourceProduct))
            row.insert(QStringLiteral("ProductIdentifier"), topProduct);
    // The copy is tried on rows of its own first: a copy that would make the top product a
    // line of itself leaves the set alone.
    BomTreeSet trial(data::Recordset::inMemory(bomWorkingFields()));
    for (const QVariantHash& row : rows) trial.append(row);
    trial.checkNoCycle(topProduct);
    set.clear();
    for (const QVariantHash& row : rows) set.append(row);
}

void saveCatalogueBom(BomTreeSet& set, const CatalogueBomTarget& target) {
    set.rollUpPrice(target.productId);  // the on-screen total, and the cycle check
    const QVariantList keyValues = target.key.values();
    const QString keyWhere = CustomerKey::where() + QStringLiteral(" "
                                            "AND \"ProductIdentifier\" = ?");
    data::Connection& db = data::MainConnection();
    data::Transaction transaction;
    database::ProductBomChanges changes(db, keyValues, target.productId);
    const data::Recordset& rows = set.rows();
    for (int r : set.linesOf(target.productId)) {
        auto value = [&rows, r](const char* name) { return rows.valueAt(r, rows.fieldIndex(QString::fromLatin1(name))); };
        data::CallProcedurePositional(QStringLiteral("proc_InsertIntoCustomerProductDetail"),
                                      {target.productId, target.revision, keyValues[0], keyValues[1], keyValues[2],
                                       value("ComponentId"), value("Type"), value("Quantity"),
                                       IntToText(value("NUV")).toInt(), IntToText(value("Invoice")).toInt(),
                                       value("Comments"), NullToZero(value("BOMSeq"))});
    }
    changes.record(target.userId);
    data::CallProcedurePositional(QStringLiteral("proc_RollUpProductBOM"), keyValues + QVariantList{target.productId, target.userId});
    db.exec(QStringLiteral("UPDATE \"Customer Product Identification\" SET \"CustomerRevisedDate\" = ? WHERE ") + keyWhere,
            QVariantList{QDateTime(QDate::currentDate(), QTime(0, 0))} + keyValues + QVariantList{target.productId});
    transaction.commit();
}

QString catalogueSaveMessage(int number, const QString& description) {
    return QStringLiteral("The following error occurred while attemping to update the BOM.  \n\nError: %1: %2")
        .arg(number)
        .arg(description);
}

}  // namespace components
