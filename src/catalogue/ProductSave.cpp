#include "catalogue/ProductSave.h"

#include "catalogue/ProductRecord.h"
#include "database/OnHand.h"
#include "platform/data/DbError.h"
#include "platform/data/Procedures.h"
#include "platform/types/DateText.h"
#include "platform/types/Values.h"

#include <QDateTime>

namespace catalogue {

namespace {

// Numbers compared by value, Null on either side counting as no difference.
bool differs(const QVariant& a, const QVariant& b, bool asText = false) {
    if (IsNullValue(a) || IsNullValue(b) || !a.isValid() || !b.isValid()) return false;
    if (asText) return a.toString() != b.toString();
    return a.toString().toDouble() != b.toString().toDouble();
}

void writeHistory(data::Connection& c, const ProductSaveRequest& r) {
    if (r.adding) return;
    data::Recordset work = r.work;
    const QVariant newPrice = work.value(QStringLiteral("Price")), oldPrice = storedValue(r, QStringLiteral("Price"));
    if (differs(newPrice, oldPrice))
        InsertPriceHistory(c, r.key, storedValue(r, QStringLiteral("ProductIdentifier")).toString(), newPrice, oldPrice,
                           r.userId);
    const QVariant newStatus = work.value(QStringLiteral("Status")), oldStatus = storedValue(r, QStringLiteral("Status"));
    if (differs(newStatus, oldStatus))
        InsertColumnEditLog(c, r.key, r.productIdText, QStringLiteral("CustomerProductIdentification.Status"),
                            oldStatus.toString(), r.statusText, r.userId);
    const QVariant newRev = work.value(QStringLiteral("RevisionNumber")),
                   oldRev = storedValue(r, QStringLiteral("RevisionNumber"));
    if (differs(trimBlanks(newRev.toString()), trimBlanks(oldRev.toString()), true) && !newRev.isNull() && !oldRev.isNull())
        InsertColumnEditLog(c, r.key, r.productIdText, QStringLiteral("CustomerProductIdentification.RevisionNumber"),
                            oldRev.toString(), newRev.toString(), r.userId);
}

}  // namespace

QVariant storedValue(const ProductSaveRequest& request, const QString& column) {
    if (request.adding || !request.stored.isOpen() || request.stored.bof() || request.stored.eof()) return QVariant();
    return request.stored.value(column);
}

QString stockTypeCode(const QString& text) {
    const QString t = text.trimmed();
    if (t == QLatin1String("Manufacture")) return QStringLiteral("D");
    if (t == QLatin1String("Inventory")) return QStringLiteral("S");
    if (t == QLatin1String("On Release")) return QStringLiteral("O");
    return QString();
}

QString stockTypeText(const QVariant& code) {
    const QString c = code.toString().trimmed();
    if (c == QLatin1String("D")) return QStringLiteral("Manufacture");
    if (c == QLatin1String("S")) return QStringLiteral("Inventory");
    if (c == QLatin1String("O")) return QStringLiteral("On Release");
    return QString();
}

void StampProduct(ProductSaveRequest& r, const ProductStampInput& in) {
    data::Recordset& w = r.work;
    QString description = NullToText(w.value(QStringLiteral("Description")));
    // The same cleaning as leaving the box: a double quote becomes a backquote, nothing else.
    w.setValue(QStringLiteral("Description"), description.replace(QLatin1Char('"'), QLatin1Char('`')));
    const QVariant storedCost = storedValue(r, QStringLiteral("RolledUpCost"));
    const double shownCost = in.shownRolledUpCost.toString().toDouble();
    if (!IsNullValue(storedCost) && storedCost.isValid() && storedCost.toString().toDouble() == 0 && shownCost != 0)
        w.setValue(QStringLiteral("RolledUpCost"), in.shownRolledUpCost);
    const bool obsolete = NullToZero(in.statusCode).toInt() == 4;
    w.setValue(QStringLiteral("Obsolete"), obsolete);
    const QVariant wasObsolete = r.adding ? QVariant(false) : storedValue(r, QStringLiteral("Obsolete"));
    if (obsolete && !IsNullValue(wasObsolete) && wasObsolete.isValid() && !wasObsolete.toBool()) {
        const QDateTime now = QDateTime::currentDateTime();
        w.setValue(QStringLiteral("ObsoleteDate"), QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(),
                                                                                now.time().second())));
        w.setValue(QStringLiteral("ObsoleteUserId"), r.userId.left(5));
    }
    w.setValue(QStringLiteral("DateChanged"), QDateTime(QDate::currentDate(), QTime(0, 0)));
    if (r.adding) w.setValue(QStringLiteral("DateAdded"), QDateTime(QDate::currentDate(), QTime(0, 0)));
    const QString sd = stockTypeCode(in.stockTypeText);
    if (!sd.isEmpty()) w.setValue(QStringLiteral("SDType"), sd);
    if (in.revisedDateText != types::kEmptyMask) w.setValue(QStringLiteral("CustomerRevisedDate"), ToDateOrNull(in.revisedDateText));
}

QString WriteProduct(data::Connection& c, const ProductSaveRequest& r) {
    writeHistory(c, r);
    const QVariantList values = BuildCustomerProductSql(r.work, r.key, r.adding, r.autoProductId);
    QString id = r.productIdText;
    if (r.adding) {
        id = InsertCustomerProduct(c, values);
        if (id.isEmpty()) throw data::DbError(data::ErrorKind::Statement, QString());
    } else {
        UpdateCustomerProduct(c, values, storedValue(r, QStringLiteral("LastTimestamp")));
    }
    SaveDistributionLocations(c, r.key, id, r.selectedLocations);
    if (r.adding) database::ensureOnHandRow(c, r.key, id);
    const QVariantList rollUp = QVariantList{r.key.paddedId(), r.key.paddedDivision(), r.key.paddedDepartment(), id, r.userId};
    if (!r.overridePrice) data::CallProcedurePositional(QStringLiteral("proc_RollUpProductBOM"), rollUp, c);
    data::CallProcedurePositional(QStringLiteral("proc_UpdateProductBOMPricing"), rollUp, c);
    return id;
}

}  // namespace catalogue
