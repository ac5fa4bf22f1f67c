#include "orders/core/OrderWrites.h"

#include "orders/core/LineBoms.h"

#include "orders/core/OrderLineStatus.h"

#include "common/OrderStages.h"
#include "database/OrderLock.h"
#include "database/PrintedMark.h"
#include "platform/data/Connection.h"
#include "platform/data/DbError.h"
#include "platform/data/Procedures.h"
#include "platform/types/CustomerKey.h"
#include "platform/types/Money.h"
#include "platform/types/StorableText.h"
#include "platform/types/Values.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <optional>

namespace orders::core {

using data::ColType;
using data::Recordset;
using Inputs = QList<std::pair<QString, QVariant>>;

namespace {

Inputs orderWritesKeyAndOrder(const OrderWorkingSet& set, qint32 orderId) {
    const CustomerKey& key = set.customer();
    return {{QStringLiteral("@pCustomerId"), key.customerId},
            {QStringLiteral("@pDivision"), key.division},
            {QStringLiteral("@pDepartment"), key.department},
            {QStringLiteral("@pOrderId"), orderId}};
}

Money moneyValue(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return Money();
    if (value.metaType() == QMetaType::fromType<Money>()) return value.value<Money>();
    return Money::fromDouble(value.toDouble());
}

bool isNumberType(ColType t) {
    return t == ColType::Int16 || t == ColType::Int32 || t == ColType::Int64 || t == ColType::Double ||
           t == ColType::Money;
}

// The values of a call as the order writes send them: blank text as the empty text (the
// header's also without leading blanks), missing numbers as 0, missing flags as false;
// dates stay Null when missing.
Inputs sendable(const QString& procedure, Inputs inputs, bool trimText) {
    const data::ProcedureDef* def = data::Procedures::find(procedure);
    int expected = 0;  // the inputs mostly come in the declared order
    for (auto& [name, value] : inputs) {
        const int at = def ? def->position(name, expected) : -1;
        if (at >= 0) expected = at + 1;
        const data::ProcParam* p = at < 0 ? nullptr : &def->params.at(at);
        if (!p || (name.size() == 15 && name.compare(QLatin1String("@pLastTimestamp"), Qt::CaseInsensitive) == 0)) continue;
        if (p->type == ColType::Text || p->type == ColType::LongText) {
            const QString text = value.isNull() || !value.isValid() ? QString() : valueText(value);
            // A text holding a character no column stores goes as it is, so that the write
            // refuses it: one that begins with a NUL is no blank text.
            value = trimText && unstorableCharacter(text) < 0 ? NullToText(value) : text;
        } else if (p->type == ColType::Bool) {
            value = !value.isNull() && value.isValid() && value.toBool();
        } else if (isNumberType(p->type) && (value.isNull() || !value.isValid())) {
            value = 0;
        } else if ((p->type == ColType::Date || p->type == ColType::DateTime) && IsBlank(value)) {
            value = NullValue();
        }
    }
    return inputs;
}

// "9:05:07" -> "09:05:07"; other text unchanged.
QVariant orderTime(const QVariant& value) {
    const QString text = trimBlanks(valueText(value));
    // Already "HH:mm:ss" (as a new order starts): the same text either way.
    auto digit = [&text](int i) { return text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'); };
    if (text.size() == 8 && text.at(2) == QLatin1Char(':') && text.at(5) == QLatin1Char(':') && digit(0) && digit(1) &&
        digit(3) && digit(4) && digit(6) && digit(7))
        return text;
    const QTime t = QTime::fromString(text, QStringLiteral("H:m:s"));
    return t.isValid() ? QVariant(t.toString(QStringLiteral("HH:mm:ss"))) : QVariant(text);
}

struct StoredRow {
    QVariant qty;
    QString status;
    QVariant version;
};

QHash<qint32, StoredRow> storedRows(const QString& procedure, const QString& keyField, const OrderWorkingSet& set,
                                    qint32 orderId, data::Connection& c) {
    QHash<qint32, StoredRow> out;
    Recordset rows = data::CallProcedure(procedure, orderWritesKeyAndOrder(set, orderId), c).rows;
    const bool lines = rows.hasField(QStringLiteral("Status"));
    for (rows.moveFirst(); !rows.eof(); rows.moveNext())
        out.insert(rows.value(keyField).toInt(),
                   {rows.value(QStringLiteral("Qty")),
                    lines ? trimBlanks(valueText(rows.value(QStringLiteral("Status")))) : QString(),
                    rows.value(QStringLiteral("LastTimestamp"))});
    return out;
}

QHash<qint32, QVariant> storedVersions(const QString& table, const QString& keyField, const OrderWorkingSet& set,
                                       qint32 orderId, data::Connection& c) {
    const CustomerKey& key = set.customer();
    Recordset rows = c.select((QStringLiteral("SELECT %1, \"LastTimestamp\" FROM %2 WHERE ") + CustomerKey::where() + QStringLiteral(" AND \"OrderId\" = ? ORDER BY %1"))
                                  .arg(data::q(keyField), data::q(table)),
                              key.values() << orderId, QString(), true);
    QHash<qint32, QVariant> out;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) out.insert(rows.value(0).toInt(), rows.value(1));
    return out;
}

[[noreturn]] void lineChangedElsewhere(qint32 orderId, const QVariant& seqNo) {
    throw data::DbError(data::ErrorKind::Concurrency,
                        QStringLiteral("Unable to update the following order detail because it was modified by another "
                                       "user or process. Please reopen the order and reapply your changes.\r\n\r\n"
                                       "Order: %1, Seq No: %2")
                            .arg(orderId)
                            .arg(seqNo.toInt()));
}

}  // namespace

// Whether the order's customer prices by valuations: asked afresh at every save.
bool IsCustomerUsingValuations(const CustomerKey& key, data::Connection& c) {
    Recordset uses = data::CallProcedure(QStringLiteral("proc_SelectIsCustomerUsingValuations"),
                                         {{QStringLiteral("@pCustomerId"), key.customerId},
                                          {QStringLiteral("@pDivision"), key.division},
                                          {QStringLiteral("@pDepartment"), key.department}},
                                         c)
                         .rows;
    if (uses.isEmpty()) return false;
    uses.moveFirst();
    return uses.value(QStringLiteral("ProductValuation")).toBool();
}

namespace {

// Records the order for the valuation price adjustment when its customer uses valuations
// (asked now unless the caller knows it).
void RequestValuationPriceAdjustment(const OrderWorkingSet& set, qint32 orderId, data::Connection& c,
                                     std::optional<bool> usesValuations = std::nullopt) {
    const CustomerKey& key = set.customer();
    if (!usesValuations) usesValuations = IsCustomerUsingValuations(key, c);
    if (!*usesValuations) return;
    data::CallProcedure(QStringLiteral("proc_InsertPendingOrdersCPIPriceAdj"),
                        {{QStringLiteral("@pOrderID"), orderId},
                         {QStringLiteral("@pCustomerId"), key.customerId},
                         {QStringLiteral("@pDivision"), key.division},
                         {QStringLiteral("@pDepartment"), key.department}},
                        c);
}

Inputs plus(Inputs inputs, const QString& name, const QVariant& value) {
    inputs.append({name, value});
    return inputs;
}

// Calls a write procedure with the row's columns as its values.
void writeRow(const QString& proc, const Recordset& row, const Inputs& given, data::Connection& c) {
    data::CallProcedure(proc, sendable(proc, data::inputsFromRow(proc, row, given), false), c);
}

bool isWorkingLine(const OrderWorkingSet& set, const QVariant& seqNo) {
    const Recordset& lines = set.lines();
    const int seq = lines.fieldIndex(QStringLiteral("SeqNo"));
    for (int r = 0; r < lines.count(); ++r)
        if (lines.valueAt(r, seq).toInt() == seqNo.toInt()) return true;
    return false;
}

}  // namespace

namespace {

// A procedure with the values it is called with, built and not yet run.
struct BoundCall {
    QString proc;
    Inputs inputs;  // every input of the procedure, in the declared order (inputsFromRow)

    // Runs the call, passing the inputs by position: they are in the procedure's order.
    data::ProcResult run(data::Connection& c) const {
        QVariantList values;
        values.reserve(inputs.size());
        for (const auto& input : inputs) values << input.second;
        return data::CallProcedurePositional(proc, values, c);
    }
};

// The header's write: proc_InsertOrder for a new order (the database hands its number
// back), proc_UpdateOrder with the order's number and the version the editor loaded.
BoundCall BuildOrderHeaderCommand(OrderWorkingSet& set, bool insert) {
    const QString proc = insert ? QStringLiteral("proc_InsertOrder") : QStringLiteral("proc_UpdateOrder");
    const CustomerKey& key = set.customer();
    Inputs given = {{QStringLiteral("@pCustomerId"), key.customerId},
                    {QStringLiteral("@pDivision"), key.division},
                    {QStringLiteral("@pDepartment"), key.department},
                    {QStringLiteral("@pOrdTim"), orderTime(set.headerValue(QStringLiteral("OrdTim")))}};
    if (!insert)
        given << std::pair{QStringLiteral("@pOrderId"), QVariant(set.orderId())}
              << std::pair{QStringLiteral("@pLastTimestamp"), set.headerValue(QStringLiteral("LastTimestamp"))};
    Recordset header = set.header();
    header.moveFirst();
    return {proc, sendable(proc, data::inputsFromRow(proc, header, given), true)};
}

// One line's write from the working lines' current row: proc_InsertOrderDetail, or
// proc_UpdateOrderDetail compared by the version the line was loaded with.
BoundCall BuildOrderDetailSql(const Inputs& key, const Recordset& lines, bool insert) {
    const QString proc = insert ? QStringLiteral("proc_InsertOrderDetail") : QStringLiteral("proc_UpdateOrderDetail");
    const Inputs given = insert ? plus(key, QStringLiteral("@pBlank"), QStringLiteral(" "))
                                : plus(key, QStringLiteral("@pLastTimestamp"), lines.value(QStringLiteral("LastTimestamp")));
    return {proc, sendable(proc, data::inputsFromRow(proc, lines, given), false)};
}

}  // namespace

qint32 SaveOrderHeader(OrderWorkingSet& set, bool insert, data::Connection& c) {
    const BoundCall command = BuildOrderHeaderCommand(set, insert);
    const data::ProcResult r = command.run(c);
    return insert ? r.out(QStringLiteral("@pOrderId")).toInt() : set.orderId();
}


void RollUpOrderBOMs(OrderWorkingSet& set) {
    // A line whose bill of materials contains itself keeps its price; the BOM buttons name it.
    RollUpOrderLineBoms(set);
}

// Stored lines the user removed: deleted with their BOM rows, compared by the version the
// editor loaded, each with a modify-history row that records the removal.
void DeleteRemovedLines(OrderWorkingSet& set, qint32 orderId, const QString& userId, data::Connection& c) {
    for (auto it = set.loadedLines().cbegin(); it != set.loadedLines().cend(); ++it) {
        if (isWorkingLine(set, it.key())) continue;
        data::CallProcedure(QStringLiteral("proc_DeleteOrderDetail"),
                            orderWritesKeyAndOrder(set, orderId) << std::pair{QStringLiteral("@pSeqNo"), QVariant(it.key())}
                                                                 << std::pair{QStringLiteral("@pLastTimestamp"), it.value()},
                            c);
        data::CallProcedure(QStringLiteral("proc_InsertOrderModHistory"),
                            orderWritesKeyAndOrder(set, orderId)
                                << std::pair{QStringLiteral("@pSeqNo"), QVariant(it.key())}
                                << std::pair{QStringLiteral("@pcDateTime"), QVariant(QDateTime(QDate::currentDate(), QTime(0, 0)))}
                                << std::pair{QStringLiteral("@pOrdDte"), set.headerValue(QStringLiteral("OrdDte"))}
                                << std::pair{QStringLiteral("@pModifyDte"), NullValue()}
                                << std::pair{QStringLiteral("@pUserId"), QVariant(userId)}
                                << std::pair{QStringLiteral("@pReasonId"), QVariant(0)}
                                << std::pair{QStringLiteral("@pComments"), QVariant(QStringLiteral("Line deleted"))},
                            c);
    }
}

bool SaveOrderDetails(OrderWorkingSet& set, qint32 orderId, const QString& emailStages, data::Connection& c) {
    const QHash<qint32, StoredRow> stored =
        storedRows(QStringLiteral("proc_SelectOrderDetails"), QStringLiteral("SeqNo"), set, orderId, c);
    Recordset lines = set.lines().clone();
    if (lines.isEmpty()) return false;
    bool mailDue = false;
    bool adjust = false;
    for (lines.moveFirst(); !lines.eof(); lines.moveNext()) {
        const QVariant seqNo = lines.value(QStringLiteral("SeqNo"));
        const Inputs key = orderWritesKeyAndOrder(set, orderId);
        const auto found = stored.constFind(seqNo.toInt());
        if (found == stored.cend()) {
            // A line read from the database that is gone from it was deleted elsewhere: a
            // conflict, never brought back as a new line.
            if (!lines.value(QStringLiteral("LastTimestamp")).isNull()) lineChangedElsewhere(orderId, seqNo);
            BuildOrderDetailSql(key, lines, true).run(c);
            adjust = true;
            continue;
        }
        const QVariant version = lines.value(QStringLiteral("LastTimestamp"));
        // A new line that took the number of a stored line it does not know.
        if (version.isNull()) lineChangedElsewhere(orderId, seqNo);
        const QString status = trimBlanks(valueText(lines.value(QStringLiteral("Status"))));
        const bool statusChanged = status != found->status;
        if (moneyValue(found->qty) != moneyValue(lines.value(QStringLiteral("Qty"))) ||
            (statusChanged && status.toUpper() == QLatin1String("CANC")))
            adjust = true;
        if (statusChanged && IsEmailStage(emailStages, status)) mailDue = true;
        BuildOrderDetailSql(key, lines, false).run(c);
    }
    if (adjust) RequestValuationPriceAdjustment(set, orderId, c);
    return mailDue;
}

void InsertNewOrderDetails(OrderWorkingSet& set, qint32 orderId, data::Connection& c, std::optional<bool> usesValuations) {
    Recordset lines = set.lines().clone();
    if (lines.isEmpty()) return;
    const Inputs key = orderWritesKeyAndOrder(set, orderId);
    for (lines.moveFirst(); !lines.eof(); lines.moveNext()) {
        BuildOrderDetailSql(key, lines, true).run(c);
    }
    RequestValuationPriceAdjustment(set, orderId, c, usesValuations);
}

void SaveShippingDetails(OrderWorkingSet& set, qint32 orderId, data::Connection& c) {
    const QHash<qint32, StoredRow> stored =
        storedRows(QStringLiteral("proc_SelectShipDetails"), QStringLiteral("BoxId"), set, orderId, c);
    Recordset boxes = set.boxes().clone();
    // Stored boxes the user removed.
    for (auto it = set.loadedBoxes().cbegin(); it != set.loadedBoxes().cend(); ++it) {
        bool kept = false;
        for (boxes.moveFirst(); !boxes.eof() && !kept; boxes.moveNext())
            kept = boxes.value(QStringLiteral("BoxId")).toInt() == it.key();
        if (!kept && stored.contains(it.key()))
            data::CallProcedure(QStringLiteral("proc_DeleteOrderShippingDetail"),
                                orderWritesKeyAndOrder(set, orderId) << std::pair{QStringLiteral("@pBoxId"), QVariant(it.key())}
                                                                     << std::pair{QStringLiteral("@pLastTimestamp"), it.value()},
                                c);
    }
    // A new box gets the next number of the order, so that a second Save finds it.
    qint32 next = 0;
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) next = qMax(next, it.key());
    for (auto it = set.loadedBoxes().cbegin(); it != set.loadedBoxes().cend(); ++it) next = qMax(next, it.key());
    for (boxes.moveFirst(); !boxes.eof(); boxes.moveNext()) next = qMax(next, boxes.value(QStringLiteral("BoxId")).toInt());
    for (boxes.moveFirst(); !boxes.eof(); boxes.moveNext()) {
        if (boxes.value(QStringLiteral("BoxId")).isNull()) setField(boxes, QStringLiteral("BoxId"), ++next);
        const bool update = stored.contains(boxes.value(QStringLiteral("BoxId")).toInt());
        // Likewise a box read from the database that another workstation deleted.
        if (!update && !boxes.value(QStringLiteral("LastTimestamp")).isNull())
            throw data::DbError(data::ErrorKind::Concurrency,
                                QStringLiteral("Unable to update the following shipping detail because it was modified by "
                                               "another user or process. Please reopen the order and reapply your "
                                               "changes.\r\n\r\nOrder: %1, Box: %2")
                                    .arg(orderId)
                                    .arg(boxes.value(QStringLiteral("BoxId")).toInt()));
        const QString proc = update ? QStringLiteral("proc_UpdateOrderShippingDetail")
                                    : QStringLiteral("proc_InsertOrderShippingDetail2");
        Inputs given = orderWritesKeyAndOrder(set, orderId);
        if (update) given = plus(given, QStringLiteral("@pLastTimestamp"), boxes.value(QStringLiteral("LastTimestamp")));
        writeRow(proc, boxes, given, c);
    }
}

void SaveLineStatusHistory(OrderWorkingSet& set, qint32 orderId, const QString& userId, data::Connection& c) {
    Recordset rows = set.lineStatHistory().clone();
    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
        if (IsBlank(rows.value(QStringLiteral("StatusDate")))) continue;
        data::CallProcedure(QStringLiteral("proc_InsertOrderLineStatHist"),
                            orderWritesKeyAndOrder(set, orderId)
                                << std::pair{QStringLiteral("@pSeqNo"), NullToZero(rows.value(QStringLiteral("SeqNo")))}
                                << std::pair{QStringLiteral("@pOldStatus"), rows.value(QStringLiteral("OldStatus"))}
                                << std::pair{QStringLiteral("@pStatusDate"), rows.value(QStringLiteral("StatusDate"))}
                                << std::pair{QStringLiteral("@pStatusTime"), rows.value(QStringLiteral("StatusTime"))}
                                << std::pair{QStringLiteral("@pUserId"), QVariant(userId)}
                                << std::pair{QStringLiteral("@pNewStatus"), rows.value(QStringLiteral("NewStatus"))}
                                << std::pair{QStringLiteral("@pWorkdays"), QVariant(0)},
                            c);
    }
}

void SaveOrderTypeHistory(OrderWorkingSet& set, qint32 orderId, const OrderWriteContext& ctx, data::Connection& c) {
    const QVariant now = set.headerValue(QStringLiteral("OrdTyp"));
    if (ctx.adding || IsNullValue(ctx.storedOrdTyp) || !ctx.storedOrdTyp.isValid() || IsNullValue(now) ||
        trimBlanks(valueText(ctx.storedOrdTyp)) == trimBlanks(valueText(now)))
        return;
    data::CallProcedure(QStringLiteral("proc_InsertOrderTypeHist"),
                        orderWritesKeyAndOrder(set, orderId)
                            << std::pair{QStringLiteral("@pOrdDte"), set.headerValue(QStringLiteral("OrdDte"))}
                            << std::pair{QStringLiteral("@pOldType"), QVariant(NullToText(ctx.storedOrdTyp))}
                            << std::pair{QStringLiteral("@pNewType"), QVariant(NullToText(now))}
                            << std::pair{QStringLiteral("@pcDateTime"), QVariant(QDateTime::currentDateTime())}
                            << std::pair{QStringLiteral("@pUserId"), QVariant(ctx.userId)},
                        c);
}

void SaveDiscrepancyHistory(OrderWorkingSet& set, qint32 orderId, const OrderWriteContext& ctx, data::Connection& c) {
    const QVariant now = set.headerValue(QStringLiteral("Problem"));
    if (ctx.adding || IsNullValue(ctx.storedProblem) || !ctx.storedProblem.isValid() || IsNullValue(now) ||
        ctx.storedProblem.toBool() == now.toBool())
        return;
    data::CallProcedure(QStringLiteral("proc_InsertDiscrepancyHist"),
                        orderWritesKeyAndOrder(set, orderId) << std::pair{QStringLiteral("@pdDate"), QVariant(QDateTime::currentDateTime())}
                                                             << std::pair{QStringLiteral("@pUserId"), QVariant(ctx.userId)}
                                                             << std::pair{QStringLiteral("@pOnOff"), QVariant(now.toBool())},
                        c);
}

void SaveModHistory(OrderWorkingSet& set, qint32 orderId, const OrderWriteContext& ctx, data::Connection& c) {
    const QVariant orderDate = ctx.newOrder ? set.headerValue(QStringLiteral("OrdDte")) : ctx.storedOrdDte;
    Recordset rows = set.modHistory().clone();
    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
        if (IsBlank(rows.value(QStringLiteral("cDateTime")))) continue;
        data::CallProcedure(QStringLiteral("proc_InsertOrderModHistory"),
                            orderWritesKeyAndOrder(set, orderId)
                                << std::pair{QStringLiteral("@pSeqNo"), NullToZero(rows.value(QStringLiteral("SeqNo")))}
                                << std::pair{QStringLiteral("@pcDateTime"), rows.value(QStringLiteral("cDateTime"))}
                                << std::pair{QStringLiteral("@pOrdDte"), orderDate}
                                << std::pair{QStringLiteral("@pModifyDte"), rows.value(QStringLiteral("ModifyDte"))}
                                << std::pair{QStringLiteral("@pUserId"), QVariant(ctx.userId)}
                                << std::pair{QStringLiteral("@pReasonId"), NullToZero(rows.value(QStringLiteral("ReasonId")))}
                                << std::pair{QStringLiteral("@pComments"), rows.value(QStringLiteral("Comments"))},
                            c);
    }
}

void PurgeBOMRowsWithoutBOM(OrderWorkingSet& set) {
    Recordset lines = set.lines().clone();
    for (lines.moveFirst(); !lines.eof(); lines.moveNext()) {
        const QVariant hasBom = lines.value(QStringLiteral("HasBOM"));
        if (hasBom.isNull() || hasBom.toBool()) continue;
        const int seqNo = lines.value(QStringLiteral("SeqNo")).toInt();
        Recordset bom = set.bomRows().clone();
        bom.moveFirst();
        while (!bom.eof()) {
            if (bom.value(QStringLiteral("SeqNo")).toInt() == seqNo)
                bom.remove();
            else
                bom.moveNext();
        }
    }
}

void SaveOrderBOMDetails(OrderWorkingSet& set, qint32 orderId, data::Connection& c) {
    PurgeBOMRowsWithoutBOM(set);
    data::CallProcedure(QStringLiteral("proc_DeleteQVCustProdDetails"), orderWritesKeyAndOrder(set, orderId), c);
    const QString proc = QStringLiteral("proc_InsertQVCustProdDetails");
    Recordset rows = set.bomRows().clone();
    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
        // Rows of a line no longer in the order go with it.
        if (IsBlank(rows.value(QStringLiteral("ProductIdentifier"))) || !isWorkingLine(set, rows.value(QStringLiteral("SeqNo"))))
            continue;
        Inputs inputs = sendable(proc, data::inputsFromRow(proc, rows, orderWritesKeyAndOrder(set, orderId)), false);
        for (auto& [name, value] : inputs) {
            // The yes/no columns of the rows are whole numbers: -1 for yes.
            if (name == QLatin1String("@pNUV") || name == QLatin1String("@pInvoice") || name == QLatin1String("@pOverridePrice"))
                value = value.typeId() == QMetaType::Bool ? QVariant(value.toBool() ? -1 : 0) : value;
            if (name == QLatin1String("@pOrigPrice") && IsNullValue(rows.value(QStringLiteral("OrigPrice")))) value = NullValue();
        }
        data::CallProcedure(proc, inputs, c);
    }
}

void UpdateOrderToClosed(OrderWorkingSet& set, qint32 orderId, data::Connection& c) {
    data::CallProcedure(QStringLiteral("proc_UpdateOrdersToClosed"), orderWritesKeyAndOrder(set, orderId), c);
}

OrderWriteResult WriteOrder(OrderWorkingSet& set, const OrderWriteContext& ctx, data::Connection& c) {
    OrderWriteResult result;
    // The stored order's header before any of its lines (database/OrderLock.h).
    if (!ctx.newOrder) database::lockOrderHeader(c, set.customer().values() << set.orderId());
    result.orderId = SaveOrderHeader(set, ctx.newOrder, c);
    const qint32 id = result.orderId;
    if (!set.isClosed()) {
        RollUpOrderBOMs(set);
        const QString emailStages = GetEmailStages(set.customer());
        DeleteRemovedLines(set, id, ctx.userId, c);
        result.stageMailDue = SaveOrderDetails(set, id, emailStages, c);
        SaveShippingDetails(set, id, c);
        SaveLineStatusHistory(set, id, ctx.userId, c);
        SaveOrderTypeHistory(set, id, ctx, c);
        SaveDiscrepancyHistory(set, id, ctx, c);
        SaveModHistory(set, id, ctx, c);
        SaveOrderBOMDetails(set, id, c);
        UpdateOrderToClosed(set, id, c);
        // A line put back to stock inside a ship sequence, or moved into one, leaves its list to print.
        database::unmarkWhenListLeft(c, set.customer().values() << id);
    }
    const CustomerKey& key = set.customer();
    result.headerVersion = c.scalar(QStringLiteral("SELECT \"LastTimestamp\" FROM \"Order Header\" WHERE ") + CustomerKey::where() + QStringLiteral(" AND \"OrderId\" = ?"),
                                    key.values() << id);
    result.lineVersions = storedVersions(QStringLiteral("Order Detail"), QStringLiteral("SeqNo"), set, id, c);
    result.boxVersions = storedVersions(QStringLiteral("Order Shipping Detail"), QStringLiteral("BoxId"), set, id, c);
    return result;
}

}  // namespace orders::core
