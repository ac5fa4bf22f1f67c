#include "common/OrderBoms.h"

#include "database/OrderColumns.h"
#include "platform/data/Procedures.h"
#include "platform/types/MoneyMath.h"
#include "platform/types/MoneyValue.h"

#include <QSet>

namespace common {

namespace {

QString productKey(const QString& id) { return id.trimmed().toUpper(); }

QVariant money(const QVariant& v) { return QVariant::fromValue(moneyOfValue(v)); }

QVariantHash lineRow(const data::Recordset& row) {
    QVariantHash out;
    for (const char* name : {"BOMSeq", "ProductIdentifier", "RevisionNumber", "ComponentId", "ComponentRev", "Type",
                             "Description", "NUV", "Invoice", "Comments", "OverridePrice"}) {
        const QString n = QString::fromLatin1(name);
        out.insert(n, row.value(n));
    }
    const Money quantity = moneyOfValue(row.value(QStringLiteral("Quantity")));
    const Money cost = moneyOfValue(row.value(QStringLiteral("Cost")));
    out.insert(QStringLiteral("Quantity"), QVariant::fromValue(quantity));
    out.insert(QStringLiteral("Price"), money(row.value(QStringLiteral("Price"))));
    out.insert(QStringLiteral("ExtPrice"), money(row.value(QStringLiteral("ExtPrice"))));
    out.insert(QStringLiteral("Cost"), QVariant::fromValue(cost));
    out.insert(QStringLiteral("ExtCost"), QVariant::fromValue(exactProduct(cost, quantity)));
    out.insert(QStringLiteral("OrigPrice"), QVariant());
    return out;
}

class Walk {
public:
    explicit Walk(const CatalogueBomReader& read) : read_(read) {}

    void product(const QString& id) {
        visited_.insert(productKey(id));
        path_ << id.trimmed();
        data::Recordset rows = read_(id);
        QStringList subProducts;
        if (!rows.isEmpty()) {
            for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
                bom.rows << lineRow(rows);
                if (rows.value(QStringLiteral("Type")).toString().trimmed().toUpper() == QLatin1String("P"))
                    subProducts << rows.value(QStringLiteral("ComponentId")).toString();
            }
        }
        for (const QString& sub : subProducts) {
            if (onPath(sub))
                bom.cycles << (path_ + QStringList{sub.trimmed()}).join(QStringLiteral(" > "));
            else if (!visited_.contains(productKey(sub)))
                product(sub);
        }
        path_.removeLast();
    }

    LineBom bom;

private:
    bool onPath(const QString& id) const {
        for (const QString& p : path_)
            if (productKey(p) == productKey(id)) return true;
        return false;
    }

    const CatalogueBomReader& read_;
    QSet<QString> visited_;
    QStringList path_;
};

}  // namespace

const QStringList& lineBomColumns() {
    // The BOM row columns after SeqNo, as the table declares them.
    static const QStringList names = [] {
        QStringList out;
        for (const data::Column& c : database::qvDetailValueColumns().mid(1)) out << c.name;
        return out;
    }();
    return names;
}

LineBom expandProductBom(const QString& productId, const CatalogueBomReader& read) {
    Walk walk(read);
    walk.product(productId);
    return walk.bom;
}

CatalogueBomReader catalogueBomReader(const CustomerKey& key) {
    return [key](const QString& productId) {
        return data::CallProcedurePositional(QStringLiteral("proc_SelectProductBOM"),
                                             key.values() << productId)
            .rows;
    };
}

QString bomCycleMessage(const QString& productId, const LineBom& bom) {
    return QStringLiteral("The bill of materials of %1 contains itself: %2.")
        .arg(productId.trimmed(), bom.cycles.join(QStringLiteral("; ")));
}

}  // namespace common
