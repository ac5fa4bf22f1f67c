#include "database/OrderColumns.h"

namespace database {

using namespace data;

namespace {

Column orderDate(const char* n) { return dateTime(QLatin1String(n)); }
Column orderText(const char* n, int size) { return text(QLatin1String(n), size); }
Column orderLongText(const char* n) { return longText(QLatin1String(n)); }
Column orderInt(const char* n) { return int32(QLatin1String(n)); }
Column orderMoney(const char* n) { return money(QLatin1String(n)); }
Column orderFlag(const char* n) { return yesNo(QLatin1String(n)); }

}  // namespace

QList<Column> customerKeyColumns() {
    return {text(QStringLiteral("CustomerId"), 7, false), text(QStringLiteral("Division"), 10, false),
            text(QStringLiteral("Department"), 10, false)};
}

QStringList customerKeyAnd(const QStringList& more) {
    return QStringList{QStringLiteral("CustomerId"), QStringLiteral("Division"), QStringLiteral("Department")} + more;
}

const QList<Column>& orderHeaderValueColumns() {
    // Card number and access code are stored enciphered (URL-safe base64 of nonce, tag and
    // text), so they are wider than what the user types.
    static const QList<Column> columns = {
        orderText("OrdTyp", 2), orderText("ClockNo", 15), orderText("ReqFirst", 15), orderText("ReqLast", 20), orderText("ReqInit", 1),
        orderText("ReqPhone", 20), orderText("ReqFax", 20), orderDate("DueDte"), orderDate("ActualDte"), orderDate("OrdDte"),
        orderText("OrdTim", 8), orderText("MailCd", 10), orderText("Dept", 30), orderText("Email", 100), orderText("ShName1", 128),
        orderText("ShName2", 128), orderText("ShAddr1", 100), orderText("ShAddr2", 100), orderText("ShAddr3", 100), orderText("ShCity", 64),
        orderText("ShStprov", 25), orderText("ShPostal", 50), orderText("ShCtry", 20), orderText("ShPhone", 20), orderText("ShFax", 20),
        orderText("ShipMeth", 10), orderText("F39No", 3), orderText("OrdStatus", 4), orderText("Stage", 6), orderText("Modality", 4),
        orderText("Pole", 1), orderFlag("HomeAddr"), orderInt("BulkCnt"), orderText("Tab1", 10), orderText("Tab2", 10),
        orderText("Tab3", 10), orderText("Tab4", 10), orderText("Tab5", 10), orderText("Tab6", 10), orderText("Tab7", 10),
        orderText("Tab8", 10), orderText("Tab9", 10), orderText("Tab10", 10), orderText("Tab11", 10), orderText("Tab12", 10),
        orderLongText("Comment"), orderLongText("Tolvcomm"), orderLongText("Tolvicomm"), orderText("Originator", 1), orderDate("UpdDte"),
        orderInt("Viewed"), orderDate("ReqDueDte"), orderFlag("Problem"), orderText("BillingStatus", 1), orderDate("BilledDate"),
        orderInt("WeekNo"), orderFlag("Split"), orderFlag("RPReviewed"), orderText("CCName", 35), orderInt("CCExpY"), orderInt("CCExpM"),
        secret(orderText("CCACode", 128)), secret(orderText("CCNo", 128)), orderText("CCAddr1", 40), orderText("CCAddr2", 40),
        orderText("CCCity", 30), orderText("CCSt", 25), orderText("CCZip", 10), orderText("CCAccountCode", 16), orderText("CCCountry", 20),
        orderText("BuyerEmail", 100), orderMoney("QuotedDistCharge"), orderDate("DistBillingDte"), orderDate("PrintBillingDte"),
        orderText("BillToName", 64), orderText("BillToCompany", 64), orderText("BillToAddr1", 64), orderText("BillToAddr2", 64),
        orderText("BillToCity", 64), orderText("BillToStProv", 25), orderText("BillToPostal", 10), orderText("BillToCtry", 20),
        orderText("BillToPhone", 20), orderText("BillToPhoneExt", 10), orderText("BillToEmail", 100), orderText("CCType", 1),
        orderText("ReqPhoneExt", 10), orderText("ThirdPartyPO", 20), orderText("ShipAcctNum", 50), orderText("BusinessUnit", 30),
        orderText("BusinessGrp", 30), orderText("RedemptionCode", 20), orderText("PriorityCode", 20), orderText("NUV", 10),
        orderText("OSM", 10), orderText("BillingAcctNum", 40), orderText("CheckNum", 10), orderMoney("CheckAmt"),
        orderText("WUXOrderNum", 12), orderText("ContractNum", 10), orderText("UserType", 10), orderText("CountyCode", 20),
        orderFlag("TaxExempt"), orderText("TaxExemptNum", 15), orderMoney("OrderSubtotal"), orderMoney("Handling"), orderMoney("Shipping"),
        orderMoney("Tax"), orderMoney("OrderTotal"), orderMoney("DiscPercent"), orderMoney("POAmount"), orderMoney("CurPOAmount"),
        orderMoney("CurOrderSubtotal"), orderMoney("CurHandling"), orderMoney("CurShipping"), orderMoney("CurTax"),
        orderMoney("CurOrderTotal"), orderMoney("ItmVolDisc_Perc"), orderInt("ItmVolDisc_Qty"), orderMoney("CurItmVolDisc_Perc"),
        orderInt("CurItmVolDisc_Qty"), orderMoney("CurDiscPercent"), orderFlag("BillingSentToClient"), orderFlag("ShipPartial"),
        orderText("PayMethod", 2), orderDate("ModifyDte"), orderDate("ReqDeliveryDate"), orderInt("LastShipSeqNo"),
    };
    return columns;
}

const QStringList& lineItemQuantityColumns() {
    static const QStringList columns = {QStringLiteral("Masters"), QStringLiteral("FullBks"),  QStringLiteral("UpdateNo"),
                                        QStringLiteral("TabDist"), QStringLiteral("AsiaPole"), QStringLiteral("Proof"),
                                        QStringLiteral("MicroFiche")};
    return columns;
}

const QList<Column>& orderDetailValueColumns() {
    static const QList<Column> columns = {
        int32(QStringLiteral("SeqNo"), false), orderInt("ShipSeqNo"), orderText("PubId", 40), orderText("PubRev", 8),
        orderText("Status", 4), orderText("Description", 65), orderText("Propriet", 4), orderInt("Qty"), orderText("DelMedia", 5),
        orderInt("NewRev"), orderText("PCN", 20), orderInt("Collector"), orderInt("ImprA"), orderInt("ImprB"), orderInt("ImprOthr"),
        orderText("MediaTyp", 4), orderInt("CoverLtr"), orderInt("FullBks"), orderInt("UpdateNo"), orderFlag("Proof"), orderInt("Masters"),
        orderFlag("MicroFiche"), orderInt("TabDist"), orderInt("AsiaPole"), orderInt("Lang"), orderMoney("Cost"), orderLongText("Comment"),
        orderInt("PkgQty"), orderInt("Picked"), orderText("PrintInOut", 1), orderInt("PrintQty"), orderText("PrintOutTo", 10),
        orderText("FinishInOut", 1), orderInt("FinishQty"), orderText("FinishOutTo", 10), orderInt("DistQty"), orderInt("ShipQty"),
        orderMoney("Price"), orderText("Tracking", 50), orderText("Courier", 10), orderFlag("HasBOM"), orderInt("InvoiceId"),
        orderFlag("ReadyToBill"), orderFlag("Billed"), orderDate("StatusDate"), orderText("SplitType", 1), orderInt("SDQty"),
        orderText("BillType", 2), orderFlag("DistSpecialRun"), orderInt("RestockQty"), orderFlag("DoNotBill"), orderDate("DistSpecialDT"),
        orderFlag("AutoAttach"), orderText("CustNo", 20), orderText("FinishSize", 10), orderDate("ShipDate"), orderDate("PrintBilledDate"),
        orderDate("DistBilledDate"), orderText("Format", 20), orderMoney("UnitPrice"), orderMoney("RetailPrice"), orderDate("ModifyDate"),
        orderInt("DistributionLocationID"),
    };
    return columns;
}

const QList<Column>& shippingDetailValueColumns() {
    static const QList<Column> columns = {
        int32(QStringLiteral("BoxId"), false), dbl(QStringLiteral("Weight")), orderText("TrackingNo", 50),
        orderText("Courier", 10), orderMoney("ShipCharge"), orderText("AccountNumber", 30), orderText("TrackingEnd", 50), orderInt("Qty"),
        orderInt("MSN"), orderDate("ShipDate"), orderDate("ShipTime"),
    };
    return columns;
}

const QList<Column>& qvDetailValueColumns() {
    static const QList<Column> columns = {
        int32(QStringLiteral("SeqNo"), false), orderInt("BOMSeq"), orderText("ProductIdentifier", 40), orderText("RevisionNumber", 8),
        orderText("ComponentId", 40), orderText("Type", 1), int16(QStringLiteral("NUV")), int16(QStringLiteral("Invoice")),
        orderMoney("Quantity"), orderMoney("Price"), orderMoney("ExtPrice"), orderText("Description", 65), orderText("Comments", 120),
        int16(QStringLiteral("OverridePrice")), orderMoney("OrigPrice"), orderMoney("Cost"), orderMoney("ExtCost"),
        orderText("ComponentRev", 8),
    };
    return columns;
}

ProcParam paramFor(const Column& column) {
    ColType type = column.type;
    if (type == ColType::Identity || type == ColType::RowVersion) type = ColType::Int32;
    return in(QStringLiteral("@p") + column.name, type, column.size);
}

QList<ProcParam> paramsFor(const QList<Column>& columns) {
    QList<ProcParam> out;
    for (const Column& c : columns) out << paramFor(c);
    return out;
}

QList<ProcParam> customerKeyParams() { return paramsFor(customerKeyColumns()); }

}  // namespace database
