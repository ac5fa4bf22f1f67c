// The line procedures of routing; each takes the customer key and @pOrderId first (the
// split type procedure takes its split type before the order).
//
// proc_SelectOrderDetailStatus: the order's lines by SeqNo with what routing decides on:
// SeqNo, PubId, Status, SplitType, Qty, RecQty, InvProc and HasBOM. InvProc is the
// procurement code of the line's product in the customer's catalogue, Null when the
// product is not in it.
// Order lines keep no second quantity that counts against stock, so RecQty is always 0.
// proc_UpdateOrderDetailStatus (@pSeqNo, @pStatus, @pStatusDate, @pOldStatus, @pOldQty):
// sets the line's status and its status date (a Null status date stamps the current date
// and time), but only while the line still has the status and quantity it was read with;
// the return value is 1 when the line moved, 0 when another workstation changed it first.
// A line moved to "STK" waits for its list, or joins a ship sequence whose list is left to
// print: it clears the order's printed mark, and locks the order's header row before the
// commit.
// proc_UpdateOrderDetailSplitType (@pSplitType, @pOrderId, @pSeqNo): sets the split type.
// proc_SplitOrderDetail (@pSeqNo, @pKeptQty, @pSplitQty): the line keeps @pKeptQty and a
// new line, numbered one above the order's highest SeqNo, takes @pSplitQty; each part's
// distribution quantity (SDQty) is its own quantity. The new line is a copy of the line in
// every other column, its status included, so the next routing pass decides it like any
// waiting line; only the line's item quantities (masters, full books, updates, tab and pole
// sets, proof, microfiche), which distribution billing counts per line, stay on the line
// alone and the new line's are 0. A line that carries a bill of materials hands a copy of
// its BOM rows to the new line. Both quantities must be at least 1, and a missing line is
// refused. @pStatus is the status the line was read with: the line is split only while it
// still has that status and the quantity kept + split; otherwise another workstation moved
// or split it first, nothing is written and the return value is 0 (1 after a split).
// proc_SetProductBOMFlag (@pSeqNo): marks the line as carrying its bill of materials.

#include "database/OrderColumns.h"
#include "database/OrderProcedureSupport.h"
#include "database/PrintedMark.h"
#include "platform/data/Connection.h"
#include "platform/data/DbError.h"
#include "platform/data/Dialect.h"
#include "platform/data/Procedures.h"
#include "platform/data/Transaction.h"
#include "platform/types/CustomerKey.h"

#include <QDateTime>

namespace {

using namespace data;
using namespace database;

const QString kDetail = QStringLiteral("Order Detail");
const QString kLineBom = QStringLiteral("Qv Customer Product Detail");
const QString kOfLine = CustomerKey::where() + QStringLiteral(" AND \"OrderId\" = ? AND \"SeqNo\" = ?");

ProcParam seqNoParam() { return in(QStringLiteral("@pSeqNo"), ColType::Int32); }
QVariantList lineInputs(const ProcContext& ctx) { return orderKeyInputs(ctx) << ctx.in(QStringLiteral("@pSeqNo")); }

void selectOrderDetailStatus(ProcContext& ctx) {
    static const QString sql = QStringLiteral(
        "SELECT d.\"SeqNo\", d.\"PubId\", d.\"Status\", d.\"SplitType\", d.\"Qty\", 0 AS \"RecQty\", "
        "(SELECT p.\"InvProc\" FROM \"Customer Product Identification\" p WHERE p.\"CustomerId\" = d.\"CustomerId\" "
        "AND p.\"Division\" = d.\"Division\" AND p.\"Department\" = d.\"Department\" "
        "AND p.\"ProductIdentifier\" = d.\"PubId\") "
        "AS \"InvProc\", d.\"HasBOM\" "
        "FROM \"Order Detail\" d WHERE ") + CustomerKey::where("d") + QStringLiteral(" "
        "AND d.\"OrderId\" = ? ORDER BY d.\"SeqNo\"");
    // The lines' columns take their kinds from the lines' table, not from the catalogue's
    // table of the subquery.
    ctx.setRows(ctx.db().select(sql, orderKeyInputs(ctx), kDetail, true));
}

// The line as it was read: its status and quantity (Null matches Null).
QString asReadCondition(const Connection& db) {
    return QStringLiteral(" AND ") + db.dialect().nullSafeEquals(q(QStringLiteral("Status"))) + QStringLiteral(" AND ") +
           db.dialect().nullSafeEquals(q(QStringLiteral("Qty")));
}

void updateOrderDetailStatus(ProcContext& ctx) {
    QVariant stamp = ctx.in(QStringLiteral("@pStatusDate"));
    if (stamp.isNull()) stamp = QDateTime::currentDateTime();
    const QString status = ctx.in(QStringLiteral("@pStatus")).toString();
    const int moved = ctx.db()
                          .exec(QStringLiteral("UPDATE \"Order Detail\" SET \"Status\" = ?, \"StatusDate\" = ? WHERE ") + kOfLine +
                                    asReadCondition(ctx.db()),
                                QVariantList{ctx.in(QStringLiteral("@pStatus")), stamp} + lineInputs(ctx) +
                                    QVariantList{ctx.in(QStringLiteral("@pOldStatus")), ctx.in(QStringLiteral("@pOldQty"))})
                          .rowsAffected;
    // A line that reaches stock leaves a list of the order to print. Asked once for the order,
    // as its transaction ends: a pass that routes many lines of it pays one statement, and the
    // order's lines as they are then decide.
    if (moved > 0 && status.trimmed().compare(QLatin1String("STK"), Qt::CaseInsensitive) == 0) {
        Connection& db = ctx.db();
        const QVariantList order = orderKeyInputs(ctx);
        QStringList key{QStringLiteral("unmark")};
        for (const QVariant& v : order) key << v.toString();
        db.beforeCommit(key.join(QLatin1Char('/')), [&db, order] { unmarkWhenListLeft(db, order); });
    }
    ctx.setReturnValue(moved);
}

void updateOrderDetailSplitType(ProcContext& ctx) {
    ctx.db().exec(QStringLiteral("UPDATE \"Order Detail\" SET \"SplitType\" = ? WHERE ") + kOfLine,
                  QVariantList{ctx.in(QStringLiteral("@pSplitType"))} + lineInputs(ctx));
}

void setProductBomFlag(ProcContext& ctx) {
    ctx.db().exec(QStringLiteral("UPDATE \"Order Detail\" SET \"HasBOM\" = 1 WHERE ") + kOfLine, lineInputs(ctx));
}

[[noreturn]] void refuseSplit(const QString& why) {
    throw DbError(ErrorKind::Parameter, QStringLiteral("Procedure proc_SplitOrderDetail: ") + why);
}

// INSERT INTO table (columns) SELECT columns FROM table WHERE the line: a copy of the
// line's rows, with SeqNo (and, for a split line, Qty and SDQty) taken from the first
// parameters and the line's item quantities 0.
QString copyText(const QString& table, const QStringList& columns, bool splitLine) {
    QStringList names;
    QStringList picked;
    for (const QString& c : columns) {
        names << q(c);
        const bool given = c == QLatin1String("SeqNo") || (splitLine && (c == QLatin1String("Qty") || c == QLatin1String("SDQty")));
        if (given) picked << QStringLiteral("CAST(? AS INTEGER)");
        else if (splitLine && lineItemQuantityColumns().contains(c)) picked << QStringLiteral("0");
        else picked << q(c);
    }
    return QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 WHERE ")
               .arg(q(table), names.join(QStringLiteral(", ")), picked.join(QStringLiteral(", "))) +
           kOfLine;
}

void splitOrderDetail(ProcContext& ctx) {
    Connection& db = ctx.db();
    Transaction whole(db);  // joins the caller's transaction when one is open
    const QVariantList line = lineInputs(ctx);
    const int kept = ctx.in(QStringLiteral("@pKeptQty")).toInt();
    const int split = ctx.in(QStringLiteral("@pSplitQty")).toInt();
    Recordset found = db.select(QStringLiteral("SELECT \"HasBOM\" FROM \"Order Detail\" WHERE ") + kOfLine, line, QString(), true);
    if (found.isEmpty()) refuseSplit(QStringLiteral("the order line does not exist."));
    found.moveFirst();
    if (kept < 1 || split < 1) refuseSplit(QStringLiteral("%1 kept and %2 split do not divide a quantity.").arg(kept).arg(split));
    // The line keeps its part first, and only while it is as it was read; the copy follows.
    const int changed =
        db.exec(QStringLiteral("UPDATE \"Order Detail\" SET \"Qty\" = ?, \"SDQty\" = ? WHERE ") + kOfLine + asReadCondition(db),
                QVariantList{kept, kept} + line + QVariantList{ctx.in(QStringLiteral("@pStatus")), kept + split})
            .rowsAffected;
    if (changed == 0) {
        whole.commit();  // nothing written; the caller's transaction goes on
        ctx.setReturnValue(0);
        return;
    }
    const QVariant newSeqNo = db.scalar(
        QStringLiteral("SELECT COALESCE(MAX(\"SeqNo\"), 0) + 1 FROM \"Order Detail\" WHERE ") + CustomerKey::where() + QStringLiteral(" AND \"OrderId\" = ?"),
        orderKeyInputs(ctx));
    // The copies' statements are the same on every split: built once.
    static const QString lineCopy =
        copyText(kDetail, customerKeyAnd({QStringLiteral("OrderId")}) + namesOf(orderDetailValueColumns()), true);
    db.exec(lineCopy, QVariantList{newSeqNo, split, split} + line);
    if (found.value(0).toInt() != 0) {
        static const QString bomCopy =
            copyText(kLineBom, customerKeyAnd({QStringLiteral("OrderId")}) + namesOf(qvDetailValueColumns()), false) +
            QStringLiteral(" ORDER BY \"AutoId\"");
        db.exec(bomCopy, QVariantList{newSeqNo} + line);
    }
    whole.commit();
    ctx.setReturnValue(1);
}

const ProcedureRegistration selectOrderDetailStatusProc(
    {QStringLiteral("proc_SelectOrderDetailStatus"), orderKeyParams(), selectOrderDetailStatus});

const ProcedureRegistration updateOrderDetailStatusProc({
    QStringLiteral("proc_UpdateOrderDetailStatus"),
    orderKeyParams() << seqNoParam() << in(QStringLiteral("@pStatus"), ColType::Text, 4)
                     << in(QStringLiteral("@pStatusDate"), ColType::DateTime) << in(QStringLiteral("@pOldStatus"), ColType::Text, 4)
                     << in(QStringLiteral("@pOldQty"), ColType::Int32),
    updateOrderDetailStatus,
});

const ProcedureRegistration updateOrderDetailSplitTypeProc({
    QStringLiteral("proc_UpdateOrderDetailSplitType"),
    customerKeyParams() << in(QStringLiteral("@pSplitType"), ColType::Text, 1)
                        << in(QStringLiteral("@pOrderId"), ColType::Int32) << seqNoParam(),
    updateOrderDetailSplitType,
});

const ProcedureRegistration splitOrderDetailProc({
    QStringLiteral("proc_SplitOrderDetail"),
    orderKeyParams() << seqNoParam() << in(QStringLiteral("@pKeptQty"), ColType::Int32) << in(QStringLiteral("@pSplitQty"), ColType::Int32)
                     << in(QStringLiteral("@pStatus"), ColType::Text, 4),
    splitOrderDetail,
});

const ProcedureRegistration setProductBomFlagProc(
    {QStringLiteral("proc_SetProductBOMFlag"), orderKeyParams() << seqNoParam(), setProductBomFlag});

}  // namespace
