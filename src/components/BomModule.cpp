#include "components/BomModule.h"

#include "common/OrderBoms.h"
#include "common/Session.h"
#include "components/BomTreeSet.h"
#include "components/BomWorkingSet.h"
#include "components/OrderLineBom.h"
#include "platform/data/Connection.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/data/Procedures.h"
#include "platform/data/Transaction.h"
#include "platform/trace/Trace.h"
#include "platform/types/CustomerKey.h"
#include "platform/types/MoneyMath.h"
#include "platform/types/Values.h"
#include "platform/ui/Prompter.h"

#include <QVariantList>
#include <optional>
#include <stdexcept>

namespace components {

int BomModuleNumber = 0;
QString BomModuleText;

namespace {

using data::Recordset;

const QString kBomModuleSource = QStringLiteral("CopyBOM");
const QString kPricing = QStringLiteral("SELECT * FROM \"Customer Component Pricing\" WHERE ") + CustomerKey::where() + QStringLiteral(" AND \"ComponentId\" = ? ");
const QString kPricingOrder = QStringLiteral(" ORDER BY \"BeginQty\", \"EndQty\", \"AutoId\"");

QVariantList bomModuleKey(const QString& componentId) { return Session::instance().currentCustomer().values() << componentId; }

Recordset read(const QString& sql, const QVariantList& params) {
    return data::MainConnection().select(sql, params, QString(), true);
}

// The break that prices the quantity: the one whose range holds it, else the one with the
// highest BeginQty (also below the lowest range); a closed recordset when there is none.
Recordset priceBreak(const QString& componentId, qint32 quantity) {
    Recordset rows = read(kPricing + QStringLiteral("AND \"BeginQty\" <= ? AND \"EndQty\" >= ?") + kPricingOrder,
                          bomModuleKey(componentId) << quantity << quantity);
    if (!rows.isEmpty()) return rows;
    const QVariant top = data::MainConnection().scalar(
        QStringLiteral("SELECT MAX(\"BeginQty\") FROM \"Customer Component Pricing\" WHERE ") + CustomerKey::where() + QStringLiteral(" AND \"ComponentId\" = ?"),
        bomModuleKey(componentId));
    return read(kPricing + QStringLiteral("AND \"BeginQty\" = ?") + kPricingOrder,
                bomModuleKey(componentId) << (top.isNull() ? 0 : top.toInt()));
}

// The component's BaselinePrice; throws when the component has a row whose price is Null.
std::optional<Money> baselinePrice(const QString& componentId) {
    Recordset rows = read(QStringLiteral("SELECT \"BaselinePrice\" FROM \"Component Definition\" WHERE ") + CustomerKey::where() + QStringLiteral(" AND \"ComponentId\" = ?"),
                          bomModuleKey(componentId));
    if (rows.isEmpty()) return std::nullopt;
    rows.moveFirst();
    const QVariant price = rows.value(0);
    if (price.isNull()) throw std::runtime_error("The component's BaselinePrice is Null.");
    return moneyOrZero(price);
}

Money priceOfBreak(const Recordset& row, const QString& componentId, QString& typeOfPrice) {
    const QVariant price = row.value(QStringLiteral("CustomerPrice"));
    if (!IsBlank(price)) {
        const QString range = row.value(QStringLiteral("RangeType")).toString().trimmed().toUpper();
        if (range == QLatin1String("B")) typeOfPrice = QStringLiteral("B");
        return range == QLatin1String("E") || range == QLatin1String("B") ? moneyOrZero(price) : Money();
    }
    const QVariant markup = row.value(QStringLiteral("CustomerMarkup"));
    if (IsBlank(markup)) return Money();
    const std::optional<Money> base = baselinePrice(componentId);
    // markup x base + base, rounded once
    return base ? *base * (markup.toDouble() + 1.0) : Money();
}

// One order line's stored rows, rolled up from productId.
QVariant rollUpOrderLine(data::Connection& db, const QVariantList& key, const QVariant& orderId, const QVariant& seqNo,
                         const QString& productId) {
    Recordset stored = db.select(QStringLiteral("SELECT * FROM \"Qv Customer Product Detail\" WHERE ") + CustomerKey::where() + QStringLiteral(" AND \"OrderId\" = ? AND \"SeqNo\" = ? "
                                                "ORDER BY \"AutoId\""),
                                 key + QVariantList{orderId, seqNo}, QString(), true);
    if (stored.isEmpty()) return QVariant();
    QList<QVariantHash> rows;
    for (stored.moveFirst(); !stored.eof(); stored.moveNext()) {
        QVariantHash row;
        for (const data::FieldInfo& f : bomWorkingFields())
            if (stored.hasField(f.name)) row.insert(f.name, stored.value(f.name));
        rows << row;
    }
    return QVariant::fromValue(RollUpBOM(rows, productId));
}

// proc_RollUpBOM (customer key, @pOrderId, @pSeqNo, @pProductIdentifier): one row whose
// first column is the line's rolled-up price (Null when the line has no rows). A product
// that contains itself fails the call.
void rollUpBomProc(data::ProcContext& ctx) {
    const QVariantList key{ctx.in(QStringLiteral("@pCustomerId")), ctx.in(QStringLiteral("@pDivision")),
                           ctx.in(QStringLiteral("@pDepartment"))};
    QVariant total;
    try {
        total = rollUpOrderLine(ctx.db(), key, ctx.in(QStringLiteral("@pOrderId")), ctx.in(QStringLiteral("@pSeqNo")),
                                ctx.in(QStringLiteral("@pProductIdentifier")).toString());
    } catch (const BomCycleError& e) {
        throw data::DbError(data::ErrorKind::Constraint, e.message());
    }
    Recordset out = Recordset::detached({{QStringLiteral("RolledUpPrice"), data::ColType::Money}});
    out.appendRow({total});
    ctx.setRows(out);
}

// proc_CopyBOM (customer key, @pOrderId, @pSeqNo, @pProductIdentifier, @pCopyOption,
// @pFlag): the line's rows become the product's catalogue bill of materials, every level,
// each product once; a product that contains itself fails the call and changes nothing.
void copyBomProc(data::ProcContext& ctx) {
    const CustomerKey key{ctx.in(QStringLiteral("@pCustomerId")).toString(), ctx.in(QStringLiteral("@pDivision")).toString(),
                          ctx.in(QStringLiteral("@pDepartment")).toString()};
    const QString product = ctx.in(QStringLiteral("@pProductIdentifier")).toString();
    const QVariant orderId = ctx.in(QStringLiteral("@pOrderId")), seqNo = ctx.in(QStringLiteral("@pSeqNo"));
    const common::LineBom bom = common::expandProductBom(product, [&ctx, &key](const QString& id) {
        return data::CallProcedurePositional(QStringLiteral("proc_SelectProductBOM"),
                                             key.values() << id, ctx.db())
            .rows;
    });
    if (!bom.cycles.isEmpty()) throw data::DbError(data::ErrorKind::Constraint, common::bomCycleMessage(product, bom));
    data::Transaction transaction(ctx.db());
    ctx.db().exec(QStringLiteral("DELETE FROM \"Qv Customer Product Detail\" WHERE ") + CustomerKey::where() + QStringLiteral(" AND \"OrderId\" = ? AND \"SeqNo\" = ?"),
                  key.values() << orderId << seqNo);
    for (QVariantHash row : bom.rows) {
        row.insert(QStringLiteral("CustomerId"), key.customerId);
        row.insert(QStringLiteral("Division"), key.division);
        row.insert(QStringLiteral("Department"), key.department);
        row.insert(QStringLiteral("OrderId"), orderId);
        row.insert(QStringLiteral("SeqNo"), seqNo);
        ctx.db().insert(QStringLiteral("Qv Customer Product Detail"), row);
    }
    transaction.commit();
}

// A pricing error is logged and shown, and the routine leaves with the price so far: the
// error's number on a line of its own when it has one, then the error's text.
void reportPriceError(const QString& number, const QString& error) {
    const QString lead = number.isEmpty() ? QString() : QStringLiteral("Error Number %1\n").arg(number);
    trace::logError(kBomModuleSource, QStringLiteral("Function CalcComponentPrice"), lead + trace::valueText(error));
    ui::msg(lead + error);
}

QList<data::ProcParam> lineParams() {
    using data::ColType;
    return {data::in(QStringLiteral("@pCustomerId"), ColType::Text, 7),
            data::in(QStringLiteral("@pDivision"), ColType::Text, 10),
            data::in(QStringLiteral("@pDepartment"), ColType::Text, 10),
            data::in(QStringLiteral("@pOrderId"), ColType::Int32),
            data::in(QStringLiteral("@pSeqNo"), ColType::Int32),
            data::in(QStringLiteral("@pProductIdentifier"), ColType::Text, 40)};
}

const data::ProcedureRegistration rollUpRegistration({QStringLiteral("proc_RollUpBOM"), lineParams(), rollUpBomProc});
const data::ProcedureRegistration copyRegistration(
    {QStringLiteral("proc_CopyBOM"),
     lineParams() << data::in(QStringLiteral("@pCopyOption"), data::ColType::Int16)
                  << data::in(QStringLiteral("@pFlag"), data::ColType::Int16),
     copyBomProc});

}  // namespace

short CopyBOM(qint32 orderId, qint32 seqNo, const QString& productId, short copyOption) {
    const CustomerKey& key = Session::instance().currentCustomer();
    data::CallProcedurePositional(QStringLiteral("proc_CopyBOM"), {key.paddedId(), key.paddedDivision(), key.paddedDepartment(),
                                                                   orderId, seqNo, productId, copyOption, 1});
    return 0;
}

Money RollUpBOM(const QList<QVariantHash>& lineRows, const QString& productId) {
    BomTreeSet set(Recordset::inMemory(bomWorkingFields()));
    for (const QVariantHash& stored : lineRows) {
        QVariantHash row;
        for (const data::FieldInfo& f : bomWorkingFields())
            if (stored.contains(f.name) && f.name != QLatin1String("KeyNo")) row.insert(f.name, stored.value(f.name));
        row.insert(QStringLiteral("Quantity"), moneyOrZero(stored.value(QStringLiteral("Quantity"))).toDouble());
        set.append(row);
    }
    return set.rollUpPrice(productId);
}

short CopyBOM(QList<QVariantHash>& lineRows, const QString& topProduct, const QString& productId) {
    const common::LineBom bom = common::expandProductBom(productId, common::catalogueBomReader(Session::instance().currentCustomer()));
    if (!bom.cycles.isEmpty()) {
        BomModuleNumber = data::DbError::numberOf(data::ErrorKind::Constraint);
        BomModuleText = common::bomCycleMessage(productId, bom);
        return 2;
    }
    if (bom.rows.isEmpty()) return 1;
    QList<QVariantHash> rows = lineRows;
    removeLevel(rows, topProduct, productId);
    // A product the line still holds elsewhere keeps its rows.
    const QSet<QString> kept = reachableProducts(rows, topProduct);
    for (const QVariantHash& row : bom.rows) {
        const QString parent = valueText(row.value(QStringLiteral("ProductIdentifier")));
        if (sameProduct(parent, productId) || !kept.contains(bomProductKey(parent))) rows << row;
    }
    lineRows = rows;
    return 0;
}

Money RollUpBOM(const QString& customerId, const QString& division, const QString& department, const QString& orderId,
                 qint32 seqNo, const QString& productId) {
    Recordset rows = data::CallProcedurePositional(QStringLiteral("proc_RollUpBOM"),
                                                   {customerId, division, department, orderId.trimmed().toInt(), seqNo, productId})
                         .rows;
    if (rows.isEmpty()) return Money();
    rows.moveFirst();
    return moneyOrZero(rows.value(0));
}

Money CalcComponentPrice(const QString& componentId, qint32 quantity, QString* typeOfPrice) {
    QString type = QStringLiteral("N");
    TRACE_SCOPE(kBomModuleSource, QStringLiteral("Function CalcComponentPrice"), {"ComponentId", componentId},
                {"Quantity", quantity}, {"TypeOfPrice", typeOfPrice ? *typeOfPrice : QStringLiteral("<Missing>")});
    Money price;
    try {
        const Recordset found = priceBreak(componentId, quantity);
        if (!found.isEmpty()) {
            Recordset row = found;
            row.moveFirst();
            price = priceOfBreak(row, componentId, type);
        } else {
            price = baselinePrice(componentId).value_or(Money());
        }
    } catch (const data::DbError& e) {
        reportPriceError(QString::number(e.number()), e.description());
    } catch (const std::exception& e) {
        reportPriceError(QString(), QString::fromUtf8(e.what()));
    }
    if (typeOfPrice) *typeOfPrice = type;
    return price;
}

}  // namespace components
