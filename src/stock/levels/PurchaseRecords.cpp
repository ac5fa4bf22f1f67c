#include "stock/levels/PurchaseRecords.h"

#include "common/Session.h"
#include "platform/data/Connections.h"
#include "platform/types/Money.h"
#include "platform/types/Values.h"

#include <QDateTime>

namespace stock::levels {
namespace {

using Inputs = QList<std::pair<QString, QVariant>>;

const char* const kHeaderTexts[] = {"UserId",    "ShName1",    "ShName2",   "ShAddr1",      "ShAddr2",    "ShCity",
                                    "ShStProv",  "ShPostal",   "ShCountry", "BillName1",    "BillName2",  "BillAddr1",
                                    "BillAddr2", "BillCity",   "BillStProv", "BillPostal",  "BillCountry", "Email",
                                    "Comment",   "Requestor",  "AuthSignature", "ShipVia",  "Reference",  "InternalComment"};

QVariant field(const data::Recordset& row, const char* name) { return row.value(QLatin1String(name)); }

QVariant moneyOrZero(const QVariant& v) {
    if (IsNullValue(v) || v.toString().trimmed().isEmpty()) return QVariant::fromValue(Money());
    return QVariant::fromValue(data::Connection::fromStorage(v, data::ColType::Money).value<Money>());
}

QVariant wholeOrZero(const QVariant& v) { return IsNullValue(v) || v.toString().trimmed().isEmpty() ? 0 : v.toInt(); }

bool flagOf(const QVariant& v) { return !IsNullValue(v) && v.toInt() != 0; }

// The text a line stores: double quotes become backquotes, as the editors clean them, and
// the blanks that pad it to its width are dropped.
QString lineText(const QVariant& v) {
    if (IsNullValue(v)) return QString();
    QString t = v.toString().replace(QLatin1Char('"'), QLatin1Char('`'));
    while (t.endsWith(QLatin1Char(' '))) t.chop(1);
    return t;
}

// A text that may stay Null: no text (Null, or the blanks the working line pads it to) is
// bound as Null, anything else as lineText.
QVariant lineTextOrNull(const QVariant& v) { return IsBlank(v) ? NullValue() : QVariant(lineText(v)); }

}  // namespace

data::ProcResult BoundProcedure::execute() const { return data::CallProcedure(procedure, inputs); }

BoundProcedure BuildPurchaseHeaderCommand(data::Recordset& header, bool insert, bool purchaseOption) {
    if (IsNullValue(field(header, "EnterDate"))) {
        header.setValue(QStringLiteral("EnterDate"), QDateTime::currentDateTime());
        if (header.isInMemory()) header.update();
    }
    BoundProcedure b;
    b.procedure = insert ? QStringLiteral("proc_InsertPurchaseHeader") : QStringLiteral("proc_UpdatePurchaseHeader");
    Inputs& in = b.inputs;
    if (!insert) in << std::pair{QStringLiteral("@pPurchaseId"), field(header, "PurchaseId")};
    in << std::pair{QStringLiteral("@pPurchaseOrder"), field(header, "PurchaseOrder")}
       << std::pair{QStringLiteral("@pRecordType"), QVariant(purchaseOption ? 0 : 1)}
       << std::pair{QStringLiteral("@pStatus"), field(header, "Status")}
       << std::pair{QStringLiteral("@pEnterDate"), ToDateOrNull(field(header, "EnterDate"))}
       << std::pair{QStringLiteral("@pOrderDate"), ToDateOrNull(field(header, "OrderDate"))}
       << std::pair{QStringLiteral("@pDueDate"), ToDateOrNull(field(header, "DueDate"))}
       << std::pair{QStringLiteral("@pVendorId"), field(header, "VendorId")};
    for (const char* name : kHeaderTexts)
        in << std::pair{QStringLiteral("@p") + QLatin1String(name), QVariant(NullToText(field(header, name)))};
    in << std::pair{QStringLiteral("@pHandling"), moneyOrZero(field(header, "Handling"))}
       << std::pair{QStringLiteral("@pHandlingSpread"), QVariant(flagOf(field(header, "HandlingSpread")))}
       << std::pair{QStringLiteral("@pTax"), moneyOrZero(field(header, "Tax"))}
       << std::pair{QStringLiteral("@pTaxSpread"), QVariant(flagOf(field(header, "TaxSpread")))}
       << std::pair{QStringLiteral("@pOveragePercent"), moneyOrZero(field(header, "OveragePercent"))}
       << std::pair{QStringLiteral("@pOverageUnits"), wholeOrZero(field(header, "OverageUnits"))};
    if (!insert) in << std::pair{QStringLiteral("@pLastTimestamp"), field(header, "LastTimestamp")};
    return b;
}

BoundProcedure BuildPurchaseDetailSql(int purchaseId, const data::Recordset& lines, bool insert) {
    BoundProcedure b;
    b.procedure = insert ? QStringLiteral("proc_InsertPurchaseDetail") : QStringLiteral("proc_UpdatePurchaseDetail");
    Inputs& in = b.inputs;
    in << std::pair{QStringLiteral("@pPurchaseId"), QVariant(purchaseId)}
       << std::pair{QStringLiteral("@pSeqNo"), field(lines, "SeqNo")}
       << std::pair{QStringLiteral("@pStatus"), wholeOrZero(field(lines, "Status"))};
    for (const char* key : {"CustomerId", "Division", "Department"})
        in << std::pair{QStringLiteral("@p") + QLatin1String(key), field(lines, key)};
    in << std::pair{QStringLiteral("@pProductIdentifier"), QVariant(lineText(field(lines, "ProductIdentifier")))}
       << std::pair{QStringLiteral("@pDescription"), QVariant(lineText(field(lines, "Description")))}
       << std::pair{QStringLiteral("@pOrderQty"), wholeOrZero(field(lines, "OrderQty"))}
       << std::pair{QStringLiteral("@pRecQty"), wholeOrZero(field(lines, "RecQty"))};
    for (const char* amount : {"VendorCost", "VKCost", "VKSell"})
        in << std::pair{QStringLiteral("@p") + QLatin1String(amount), moneyOrZero(field(lines, amount))};
    for (const char* flag : {"NonStock", "SpreadItem", "VKOwned"}) {
        const QVariant v = field(lines, flag);
        // A flag read true from the database is written as -1.
        const int stored = IsNullValue(v) ? 0 : (v.typeId() == QMetaType::Bool ? (v.toBool() ? -1 : 0) : v.toInt());
        in << std::pair{QStringLiteral("@p") + QLatin1String(flag), QVariant(stored)};
    }
    in << std::pair{QStringLiteral("@pUOM"), QVariant(lineText(field(lines, "UOM")))}
       << std::pair{QStringLiteral("@pComment"), lineTextOrNull(field(lines, "Comment"))}
       << std::pair{QStringLiteral("@pUserId"), QVariant(Session::instance().currentUserId())};
    if (!insert) in << std::pair{QStringLiteral("@pLastTimestamp"), field(lines, "LastTimestamp")};
    return b;
}

QString purchaseOrderInfix(int recordType) { return recordType == 0 ? QStringLiteral("VK") : QStringLiteral("RT"); }

QString takePurchaseOrderNumber(const QDate& enterDate, int recordType, data::Connection* connection) {
    const QString infix = purchaseOrderInfix(recordType);
    data::Connection& c = connection ? *connection : data::MainConnection();
    data::Recordset rows = data::CallProcedurePositional(QStringLiteral("proc_SelectPurchaseCount"), {enterDate, infix}, c).rows;
    int n = 1;
    if (rows.isOpen() && !rows.isEmpty()) {
        rows.moveFirst();
        n = rows.value(0).toInt() + 1;
    }
    return enterDate.toString(QStringLiteral("yyMMdd")) + infix + QString::number(n);
}

}  // namespace stock::levels
