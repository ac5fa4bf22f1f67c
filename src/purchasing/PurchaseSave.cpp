#include "purchasing/PurchaseSave.h"

#include "common/Session.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/data/Procedures.h"
#include "platform/data/Transaction.h"
#include "platform/types/Values.h"
#include "purchasing/PurchaseSpread.h"
#include "stock/levels/PurchaseRecords.h"

#include <QDateTime>

namespace purchasing {
namespace {

bool inserts(const QString& mode) { return mode == QLatin1String("A") || mode == QLatin1String("C"); }

QDate dateOf(const QVariant& v) { return v.metaType() == QMetaType::fromType<QDateTime>() ? v.toDateTime().date() : v.toDate(); }

data::DbError staleLine(int purchaseId, const QVariant& seqNo) {
    return data::DbError(data::ErrorKind::Concurrency,
                         QStringLiteral("Unable to update the following order detail because it was modified by another user or "
                                        "process. Please reopen the order and reapply your changes.\r\n\r\nOrder: %1, Seq No: %2")
                             .arg(purchaseId)
                             .arg(seqNo.toString()));
}

}  // namespace

QList<data::FieldInfo> headerWorkingLayout() { return data::workingLayout(QStringLiteral("PurchaseHeader")); }

QList<data::FieldInfo> lineWorkingLayout() {
    return data::workingLayout(
        QStringLiteral("PurchaseDetail"),
        {QStringLiteral("PurchaseId"), QStringLiteral("SeqNo"), QStringLiteral("Status"), QStringLiteral("CustomerId"),
         QStringLiteral("Division"), QStringLiteral("Department"), QStringLiteral("ProductIdentifier"), QStringLiteral("Description"),
         QStringLiteral("OrderQty"), QStringLiteral("RecQty"), QStringLiteral("VendorCost"), QStringLiteral("VKCost"),
         QStringLiteral("VKSell"), QStringLiteral("NonStock"), QStringLiteral("SpreadItem"), QStringLiteral("VKOwned"),
         QStringLiteral("UOM"), QStringLiteral("Comment"), QStringLiteral("LastTimestamp")});
}

QString ReturnPurchaseOrder(const QDate& enterDate, int recordTypeFlag, data::Connection* connection) {
    return stock::levels::takePurchaseOrderNumber(enterDate, recordTypeFlag == 0 ? 0 : 1, connection);
}

void SavePurchaseDetails(const QString& mode, int purchaseId, data::Recordset& lines, data::Connection& connection) {
    data::Recordset stored =
        data::CallProcedurePositional(QStringLiteral("proc_SelectPurchaseDetail"), {purchaseId}, connection).rows;
    if (!lines.isOpen() || lines.isEmpty()) return;
    for (lines.moveFirst(); !lines.eof(); lines.moveNext()) {
        bool insert = inserts(mode);
        const QVariant seqNo = lines.value(QStringLiteral("SeqNo"));
        if (!insert) {
            const bool found = stored.isOpen() && stored.find(
                                                       [&](const data::Recordset& r) {
                                                           return r.value(QStringLiteral("SeqNo")).toInt() == seqNo.toInt();
                                                       },
                                                       true);
            if (found && stored.value(QStringLiteral("LastTimestamp")).toLongLong() !=
                             lines.value(QStringLiteral("LastTimestamp")).toLongLong())
                throw staleLine(purchaseId, seqNo);
            insert = !found;
        }
        const stock::levels::BoundProcedure statement = stock::levels::BuildPurchaseDetailSql(purchaseId, lines, insert);
        try {
            data::CallProcedure(statement.procedure, statement.inputs, connection);
        } catch (const data::DbError& e) {
            if (e.kind() == data::ErrorKind::Concurrency) throw staleLine(purchaseId, seqNo);
            throw;
        }
    }
}

int SavePurchaseOrder(PurchaseSaveWork& work, data::Connection* connection) {
    data::Connection& c = connection ? *connection : data::MainConnection();
    data::Recordset& header = work.header;
    data::Transaction tx(c);
    const bool insert = inserts(work.mode);
    if (insert) {
        header.setValue(QStringLiteral("Status"), QStringLiteral("OPEN"));
        if (IsNullValue(header.value(QStringLiteral("EnterDate"))))
            header.setValue(QStringLiteral("EnterDate"), QDateTime::currentDateTime());
        if (work.systemNumber)
            header.setValue(QStringLiteral("PurchaseOrder"),
                            ReturnPurchaseOrder(dateOf(header.value(QStringLiteral("EnterDate"))), work.purchase ? 0 : 1, &c));
        header.update();
    }
    const stock::levels::BoundProcedure command = stock::levels::BuildPurchaseHeaderCommand(header, insert, work.purchase);
    const data::ProcResult written = data::CallProcedure(command.procedure, command.inputs, c);
    const int id = insert ? written.out(QStringLiteral("@pPurchaseId")).toInt() : header.value(QStringLiteral("PurchaseId")).toInt();
    bool ownFlag = false;
    bool& flag = work.purchaseLineFlag ? *work.purchaseLineFlag : ownFlag;
    if (!flag) CalcSpreadCost(spreadHeaderOf(header), work.lines, flag);
    SavePurchaseDetails(work.mode, id, work.lines, c);
    data::CallProcedurePositional(QStringLiteral("proc_UpdatePurchaseHeaderToClosed"), {id}, c);
    tx.commit();
    return id;
}

}  // namespace purchasing
