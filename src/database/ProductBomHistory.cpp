#include "database/ProductBomHistory.h"

#include "platform/data/Recordset.h"
#include "platform/types/CustomerKey.h"
#include "platform/types/Values.h"

#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <utility>

namespace database {

namespace {

const QString kBomHistoryKeyWhere = CustomerKey::where() + QStringLiteral(" AND \"ProductIdentifier\" = ?");

QList<StoredBomLine> storedLines(data::Connection& db, const QVariantList& keyAndProduct) {
    data::Recordset rows = db.select(
        QStringLiteral("SELECT \"ComponentId\", \"Type\", \"RevisionNumber\", \"Quantity\", \"NUV\", \"Invoice\", "
                       "\"Comments\", \"BOMSeq\" FROM \"Customer Product Detail\" WHERE ") +
            kBomHistoryKeyWhere + QStringLiteral(" ORDER BY \"AutoId\""),
        keyAndProduct, QString(), true);
    QList<StoredBomLine> lines;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext())
        lines << StoredBomLine{rows.value(QStringLiteral("ComponentId")).toString().trimmed(),
                               rows.value(QStringLiteral("Type")).toString().trimmed().toUpper(),
                               rows.value(QStringLiteral("RevisionNumber")).toString().trimmed(),
                               rows.value(QStringLiteral("Quantity")),
                               rows.value(QStringLiteral("NUV")).toInt() != 0,
                               rows.value(QStringLiteral("Invoice")).toInt() != 0,
                               rows.value(QStringLiteral("Comments")).toString().trimmed(),
                               rows.value(QStringLiteral("BOMSeq")).toInt()};
    return lines;
}

// A line is the same line before and after when its type and id agree (ids compare
// without regard to case, as the database does).
QString bomLineIdentity(const StoredBomLine& line) { return line.type + QLatin1Char('\n') + line.componentId.toCaseFolded(); }

QString noun(const StoredBomLine& line) {
    return line.type == QLatin1String("P") ? QStringLiteral("Product") : QStringLiteral("Component");
}

QString yesNoText(bool on) { return on ? QStringLiteral("yes") : QStringLiteral("no"); }

QString quantityText(const QVariant& quantity) {
    return quantity.isNull() ? QStringLiteral("none") : plainDecimalText(quantity.toDouble());
}

// The compared values of a line, each as a label and its text.
QList<std::pair<QString, QString>> described(const StoredBomLine& line) {
    return {{QStringLiteral("revision"), line.revision},
            {QStringLiteral("quantity"), quantityText(line.quantity)},
            {QStringLiteral("Include In NUV's"), yesNoText(line.nuv)},
            {QStringLiteral("Exclude From Invoice"), yesNoText(line.invoice)},
            {QStringLiteral("comments"), QLatin1Char('"') + line.comments + QLatin1Char('"')},
            {QStringLiteral("BOM sequence"), QString::number(line.bomSeq)}};
}

QString listed(const StoredBomLine& line) {
    QStringList parts;
    for (const auto& [label, text] : described(line)) parts << label + QLatin1Char(' ') + text;
    return parts.join(QStringLiteral(", "));
}

QString addedText(const StoredBomLine& line) {
    return noun(line) + QLatin1Char(' ') + line.componentId + QStringLiteral(" added: ") + listed(line) + QLatin1Char('.');
}

QString removedText(const StoredBomLine& line) {
    return noun(line) + QLatin1Char(' ') + line.componentId + QStringLiteral(" removed (") + listed(line) +
           QStringLiteral(").");
}

// Empty when nothing compared differs; the revision compares without regard to case.
QString changedText(const StoredBomLine& before, const StoredBomLine& after) {
    const auto was = described(before), now = described(after);
    QStringList changes;
    for (int i = 0; i < was.size(); ++i) {
        const bool same = i == 0 ? was[i].second.compare(now[i].second, Qt::CaseInsensitive) == 0
                                 : was[i].second == now[i].second;
        if (!same) changes << was[i].first + QLatin1Char(' ') + was[i].second + QStringLiteral(" to ") + now[i].second;
    }
    if (changes.isEmpty()) return QString();
    return noun(after) + QLatin1Char(' ') + after.componentId + QStringLiteral(" changed: ") +
           changes.join(QStringLiteral("; ")) + QLatin1Char('.');
}

}  // namespace

ProductBomChanges::ProductBomChanges(data::Connection& db, const QVariantList& key, const QString& productId)
    : db_(db), key_(key), productId_(productId) {
    const QVariantList keyAndProduct = key_ + QVariantList{productId_};
    before_ = storedLines(db_, keyAndProduct);
    db_.exec(QStringLiteral("DELETE FROM \"Customer Product Detail\" WHERE ") + kBomHistoryKeyWhere, keyAndProduct);
}

int ProductBomChanges::record(const QString& userId) {
    const QList<StoredBomLine> after = storedLines(db_, key_ + QVariantList{productId_});
    QHash<QString, QList<int>> unmatched;  // the lines stored now, by bomLineIdentity, in their order
    for (int i = 0; i < after.size(); ++i) unmatched[bomLineIdentity(after[i])] << i;
    QList<std::pair<QString, QString>> entries;  // component id, description
    QList<bool> matched(after.size(), false);
    for (const StoredBomLine& was : before_) {
        QList<int>& candidates = unmatched[bomLineIdentity(was)];
        if (candidates.isEmpty()) {
            entries.append({was.componentId, removedText(was)});
            continue;
        }
        const int now = candidates.takeFirst();
        matched[now] = true;
        const QString change = changedText(was, after[now]);
        if (!change.isEmpty()) entries.append({after[now].componentId, change});
    }
    for (int i = 0; i < after.size(); ++i)
        if (!matched[i]) entries.append({after[i].componentId, addedText(after[i])});
    const QDateTime now = QDateTime::currentDateTime();
    for (const auto& [componentId, description] : entries)
        db_.insert(QStringLiteral("Customer Product Detail History"),
                   {{QStringLiteral("CustomerId"), key_.value(0)},
                    {QStringLiteral("Division"), key_.value(1)},
                    {QStringLiteral("Department"), key_.value(2)},
                    {QStringLiteral("ProductIdentifier"), productId_},
                    {QStringLiteral("ComponentId"), componentId},
                    {QStringLiteral("Description"), description},
                    {QStringLiteral("UserId"), userId},
                    {QStringLiteral("cDateTime"), now}});
    return int(entries.size());
}

}  // namespace database
