#include "catalogue/ProductRecord.h"

#include "database/CatalogueColumns.h"
#include "platform/data/Connection.h"
#include "platform/data/Procedures.h"
#include "platform/types/CustomerKey.h"
#include "platform/types/MoneyMath.h"
#include "platform/types/Values.h"

#include <QDateTime>
#include <optional>

namespace catalogue {

namespace {

// The rule of each value column, in the order of database::productValueColumns():
// T text, C code, N number, F flag, W whole number or Null, D date or Null, A DateAdded,
// H DateChanged, X ExternalSupplier, Z Customize.
constexpr char kRules[] = "TTTTTNNFFFFFFFFFFNTNTTTWWCAHDFFFCCFFDCFNFFFFNFTFTTTTTXTFDNNNNFTTWZN";
static_assert(sizeof(kRules) - 1 == 67, "one rule per value column");

QString cleanText(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return QStringLiteral(" ");
    QString text = v.toString();
    text.replace(QLatin1Char('"'), QLatin1Char('`'));
    return text;
}

// A flag as a small whole number: a yes/no that holds true gives -1, a 0/1 flag what it
// holds. A flag left empty is sent as 0 (never as a failed build).
QVariant flagValue(const QVariant& v) {
    if (IsBlank(v)) return 0;
    if (v.metaType().id() == QMetaType::Bool) return v.toBool() ? -1 : 0;
    return static_cast<qint16>(v.toInt());
}

QVariant dateOrNull(const QVariant& v) {
    if (IsBlank(v)) return QVariant();
    return ToDateOrNull(v);
}

QVariant ruleValue(char rule, const QVariant& v, const data::Recordset& work) {
    switch (rule) {
        case 'T': return cleanText(v);
        case 'C': return v.isNull() || !v.isValid() ? QString() : v;
        case 'N': return BlankToZero(v);
        case 'F': return flagValue(v);
        case 'W': return IsBlank(v) ? QVariant() : QVariant(v.toInt());
        case 'D': return dateOrNull(v);
        // An unknown date added stays unknown; an emptied one is today.
        case 'A':
            if (v.isNull() || !v.isValid()) return QVariant();
            return IsBlank(v) ? QVariant(QDate::currentDate()) : QVariant(ToDateOrNull(v).toDate());
        case 'H': return QDateTime::currentDateTime();
        case 'X': return IsBlank(v) ? QVariant(0) : flagValue(v);
        case 'Z': return BlankToZero(work.value(QStringLiteral("XMPieProductId"))).toDouble() > 0 ? 1 : 0;
        default: return v;
    }
}

}  // namespace

QList<data::FieldInfo> productWorkingLayout() {
    return data::workingLayout(kProductTable, QStringList{QStringLiteral("CustomerId"), QStringLiteral("Division"),
                                                          QStringLiteral("Department")} +
                                                  database::productValueNames());
}

char productValueRule(const QString& column) {
    const QStringList names = database::productValueNames();
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(column, Qt::CaseInsensitive) == 0) return kRules[i];
    return 0;
}

QVariantList BuildCustomerProductSql(const data::Recordset& work, const CustomerKey& key, bool insert,
                                     bool autoProductId) {
    QVariantList values{key.paddedId(), key.paddedDivision(), key.paddedDepartment()};
    const QStringList names = database::productValueNames();
    for (int i = 0; i < names.size(); ++i) values << ruleValue(kRules[i], work.value(names[i]), work);
    if (insert) values << (autoProductId ? 1 : 0);
    return values;
}

QString InsertCustomerProduct(data::Connection& c, const QVariantList& values) {
    data::Recordset row =
        data::CallProcedurePositional(QStringLiteral("proc_InsertCustomerProductIdentification"), values, c).rows;
    if (!row.isOpen() || row.isEmpty()) return QString();
    row.moveFirst();
    return row.value(QStringLiteral("ProductIdentifier")).toString();
}

void UpdateCustomerProduct(data::Connection& c, const QVariantList& values, const QVariant& version) {
    data::CallProcedurePositional(QStringLiteral("proc_UpdateCustomerProductIdentification"), values + QVariantList{version},
                                  c);
}

void InsertPriceHistory(data::Connection& c, const CustomerKey& key, const QString& productId, const QVariant& newPrice,
                        const QVariant& oldPrice, const QString& userId) {
    data::CallProcedurePositional(QStringLiteral("proc_InsertCustomerProductIdentificationPriceHistory"),
                                  key.values() + QVariantList{productId, newPrice,
                                   oldPrice, 0, 0, userId.left(5)},
                                  c);
}

void InsertColumnEditLog(data::Connection& c, const CustomerKey& key, const QString& productId, const QString& column,
                         const QString& oldValue, const QString& newValue, const QString& userId) {
    data::CallProcedurePositional(QStringLiteral("proc_InsertColumnEditMgmt"),
                                  key.values() + QVariantList{productId, column,
                                   oldValue, newValue, QDateTime::currentDateTime(), userId},
                                  c);
}

Money RolledUpCostOnOpen(data::Connection& c, const CustomerKey& key, const QString& productId) {
    const QString sql = QStringLiteral(
        "SELECT d.\"Type\", d.\"Quantity\", "
        "(SELECT c.\"TolvaneTechCost\" FROM \"Component Definition\" c WHERE c.\"CustomerId\" = d.\"CustomerId\" "
        "AND c.\"Division\" = d.\"Division\" AND c.\"Department\" = d.\"Department\" "
        "AND c.\"ComponentId\" = d.\"ComponentId\") AS \"ComponentCost\", "
        "(SELECT p.\"RolledUpCost\" FROM \"Customer Product Identification\" p WHERE p.\"CustomerId\" = d.\"CustomerId\" "
        "AND p.\"Division\" = d.\"Division\" AND p.\"Department\" = d.\"Department\" "
        "AND p.\"ProductIdentifier\" = d.\"ComponentId\") AS \"ProductCost\" "
        "FROM \"Customer Product Detail\" d WHERE ") + CustomerKey::where("d") + QStringLiteral(" AND d.\"ProductIdentifier\" = ? ORDER BY d.\"AutoId\"");
    data::Recordset lines = c.select(sql, key.values() << productId, QString(), true);
    // Each quantity x cost is added exactly and the sum rounded once, to four places.
    ExactSum total;
    for (lines.moveFirst(); !lines.eof(); lines.moveNext()) {
        const QString type = lines.value(QStringLiteral("Type")).toString();
        const QString cost = type == QLatin1String("C") ? QStringLiteral("ComponentCost")
                             : type == QLatin1String("P") ? QStringLiteral("ProductCost") : QString();
        if (cost.isEmpty()) continue;
        total.add(moneyOrZero(lines.value(cost)), moneyOrZero(lines.value(QStringLiteral("Quantity"))));
    }
    return total.rounded();
}

namespace {

// The first row of a query, or nothing.
std::optional<data::Recordset> firstRow(data::Connection& c, const QString& sql, const QVariantList& params) {
    data::Recordset rows = c.select(sql, params, QString(), true);
    if (rows.isEmpty()) return std::nullopt;
    rows.moveFirst();
    return rows;
}

}  // namespace

Money RolledUpPriceOnOpen(data::Connection& c, const CustomerKey& key, const QString& productId) {
    const QVariantList k = key.values();
    const QString keyWhere = CustomerKey::where();
    data::Recordset lines = c.select(QStringLiteral("SELECT \"Type\", \"ComponentId\", \"Quantity\" FROM \"Customer Product Detail\" "
                                                    "WHERE ") + keyWhere +
                                         QStringLiteral(" AND \"ProductIdentifier\" = ? ORDER BY \"AutoId\""),
                                     k + QVariantList{productId}, QString(), true);
    // Each line's amount is added exactly and the sum rounded once, to four places.
    ExactSum total;
    const Money one = Money::fromWhole(1);
    for (lines.moveFirst(); !lines.eof(); lines.moveNext()) {
        const QString type = lines.value(QStringLiteral("Type")).toString();
        const QString item = lines.value(QStringLiteral("ComponentId")).toString();
        const double q = NullToZero(lines.value(QStringLiteral("Quantity"))).toDouble();  // for the ranges
        const Money quantity = moneyOrZero(lines.value(QStringLiteral("Quantity")));
        if (type == QLatin1String("P")) {
            const auto sub = firstRow(c, QStringLiteral("SELECT \"Price\" FROM \"Customer Product Identification\" WHERE ") + keyWhere +
                                             QStringLiteral(" AND \"ProductIdentifier\" = ? ORDER BY \"ProductId\""),
                                      k + QVariantList{item});
            if (sub) total.add(moneyOrZero(sub->value(0)), quantity);
            continue;
        }
        if (type != QLatin1String("C")) continue;
        const auto component = firstRow(c, QStringLiteral("SELECT \"BaselinePrice\" FROM \"Component Definition\" WHERE ") +
                                               keyWhere + QStringLiteral(" AND \"ComponentId\" = ?"),
                                        k + QVariantList{item});
        const std::optional<Money> base =
            component ? std::optional<Money>(moneyOrZero(component->value(0))) : std::nullopt;
        const QString ranges = QStringLiteral("SELECT \"CustomerPrice\", \"RangeType\", \"CustomerMarkup\" FROM "
                                              "\"Customer Component Pricing\" WHERE ") +
                               keyWhere + QStringLiteral(" AND \"ComponentId\" = ?");
        std::optional<data::Recordset> range = firstRow(
            c, ranges + QStringLiteral(" AND \"BeginQty\" < ? AND \"EndQty\" >= ? ORDER BY \"BeginQty\", \"AutoId\""),
            k + QVariantList{item, q, q});
        if (!range) range = firstRow(c, ranges + QStringLiteral(" ORDER BY \"BeginQty\" DESC, \"AutoId\""), k + QVariantList{item});
        if (!range) {
            if (base) total.add(*base, quantity);
            continue;
        }
        const QVariant price = range->value(QStringLiteral("CustomerPrice"));
        const QVariant markup = range->value(QStringLiteral("CustomerMarkup"));
        if (!IsBlank(price)) {
            const QString rangeType = range->value(QStringLiteral("RangeType")).toString().trimmed().toUpper();
            if (rangeType == QLatin1String("E")) total.add(moneyOrZero(price), quantity);
            else if (rangeType == QLatin1String("B")) total.add(moneyOrZero(price), one);
        } else if (!IsBlank(markup) && base) {
            // The marked-up unit price as the component is priced elsewhere (base x (1 + markup),
            // rounded once to four places), times the quantity.
            total.add(*base * (markup.toDouble() + 1.0), quantity);
        }
    }
    return total.rounded();
}

QString productStatusName(const QVariant& code) {
    static const char* const names[] = {"Active", "Under Revision", "Download Only", "Run Out", "Obsolete", "Inactive"};
    if (IsBlank(code)) return QString();
    bool ok = false;
    const int n = code.toString().trimmed().toInt(&ok);
    return ok && n >= 0 && n <= 5 ? QString::fromLatin1(names[n]) : QString();
}

}  // namespace catalogue
