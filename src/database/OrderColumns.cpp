#include "database/OrderColumns.h"

namespace database {

using namespace data;

namespace {

Column dt(const char* n) { return dateTime(QLatin1String(n)); }
Column t(const char* n, int size) { return text(QLatin1String(n), size); }
Column lt(const char* n) { return longText(QLatin1String(n)); }
Column i32(const char* n) { return int32(QLatin1String(n)); }
Column m(const char* n) { return money(QLatin1String(n)); }
Column flag(const char* n) { return yesNo(QLatin1String(n)); }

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
        t("OrdTyp", 2), t("ClockNo", 15), t("ReqFirst", 15), t("ReqLast", 20), t("ReqInit", 1),
        t("ReqPhone", 20), t("ReqFax", 20), dt("DueDte"), dt("ActualDte"), dt("OrdDte"), t("OrdTim", 8),
        t("MailCd", 10), t("Dept", 30), t("Email", 100), t("ShName1", 128), t("ShName2", 128),
        t("ShAddr1", 100), t("ShAddr2", 100), t("ShAddr3", 100), t("ShCity", 64), t("ShStprov", 25),
        t("ShPostal", 50), t("ShCtry", 20), t("ShPhone", 20), t("ShFax", 20), t("ShipMeth", 10),
        t("F39No", 3), t("OrdStatus", 4), t("Stage", 6), t("Modality", 4), t("Pole", 1), flag("HomeAddr"),
        i32("BulkCnt"), t("Tab1", 10), t("Tab2", 10), t("Tab3", 10), t("Tab4", 10), t("Tab5", 10),
        t("Tab6", 10), t("Tab7", 10), t("Tab8", 10), t("Tab9", 10), t("Tab10", 10), t("Tab11", 10),
        t("Tab12", 10), lt("Comment"), lt("Tolvcomm"), lt("Tolvicomm"), t("Originator", 1), dt("UpdDte"),
        i32("Viewed"), dt("ReqDueDte"), flag("Problem"), t("BillingStatus", 1), dt("BilledDate"),
        i32("WeekNo"), flag("Split"), flag("RPReviewed"), t("CCName", 35), i32("CCExpY"), i32("CCExpM"),
        secret(t("CCACode", 128)), secret(t("CCNo", 128)), t("CCAddr1", 40), t("CCAddr2", 40), t("CCCity", 30),
        t("CCSt", 25), t("CCZip", 10), t("CCAccountCode", 16), t("CCCountry", 20), t("BuyerEmail", 100),
        m("QuotedDistCharge"), dt("DistBillingDte"), dt("PrintBillingDte"), t("BillToName", 64),
        t("BillToCompany", 64), t("BillToAddr1", 64), t("BillToAddr2", 64), t("BillToCity", 64),
        t("BillToStProv", 25), t("BillToPostal", 10), t("BillToCtry", 20), t("BillToPhone", 20),
        t("BillToPhoneExt", 10), t("BillToEmail", 100), t("CCType", 1), t("ReqPhoneExt", 10),
        t("ThirdPartyPO", 20), t("ShipAcctNum", 50), t("BusinessUnit", 30), t("BusinessGrp", 30),
        t("RedemptionCode", 20), t("PriorityCode", 20), t("NUV", 10), t("OSM", 10), t("BillingAcctNum", 40),
        t("CheckNum", 10), m("CheckAmt"), t("WUXOrderNum", 12), t("ContractNum", 10), t("UserType", 10),
        t("CountyCode", 20), flag("TaxExempt"), t("TaxExemptNum", 15), m("OrderSubtotal"), m("Handling"),
        m("Shipping"), m("Tax"), m("OrderTotal"), m("DiscPercent"), m("POAmount"), m("CurPOAmount"),
        m("CurOrderSubtotal"), m("CurHandling"), m("CurShipping"), m("CurTax"), m("CurOrderTotal"),
        m("ItmVolDisc_Perc"), i32("ItmVolDisc_Qty"), m("CurItmVolDisc_Perc"), i32("CurItmVolDisc_Qty"),
        m("CurDiscPercent"), flag("BillingSentToClient"), flag("ShipPartial"), t("PayMethod", 2),
        dt("ModifyDte"), dt("ReqDeliveryDate"), i32("LastShipSeqNo"),
    };
    return columns;
}

const QList<Column>& orderDetailValueColumns() {
    static const QList<Column> columns = {
        int32(QStringLiteral("SeqNo"), false), i32("ShipSeqNo"), t("PubId", 40), t("PubRev", 8), t("Status", 4),
        t("Description", 65), t("Propriet", 4), i32("Qty"), t("DelMedia", 5), i32("NewRev"), t("PCN", 20),
        i32("Collector"), i32("ImprA"), i32("ImprB"), i32("ImprOthr"), t("MediaTyp", 4), i32("CoverLtr"),
        i32("FullBks"), i32("UpdateNo"), flag("Proof"), i32("Masters"), flag("MicroFiche"), i32("TabDist"),
        i32("AsiaPole"), i32("Lang"), m("Cost"), lt("Comment"), i32("PkgQty"), i32("Picked"),
        t("PrintInOut", 1), i32("PrintQty"), t("PrintOutTo", 10), t("FinishInOut", 1), i32("FinishQty"),
        t("FinishOutTo", 10), i32("DistQty"), i32("ShipQty"), m("Price"), t("Tracking", 50), t("Courier", 10),
        flag("HasBOM"), i32("InvoiceId"), flag("ReadyToBill"), flag("Billed"), dt("StatusDate"),
        t("SplitType", 1), i32("SDQty"), t("BillType", 2), flag("DistSpecialRun"), i32("RestockQty"),
        flag("DoNotBill"), dt("DistSpecialDT"), flag("AutoAttach"), t("CustNo", 20), t("FinishSize", 10),
        dt("ShipDate"), dt("PrintBilledDate"), dt("DistBilledDate"), t("Format", 20), m("UnitPrice"),
        m("RetailPrice"), dt("ModifyDate"), i32("DistributionLocationID"),
    };
    return columns;
}

const QList<Column>& shippingDetailValueColumns() {
    static const QList<Column> columns = {
        int32(QStringLiteral("BoxId"), false), dbl(QStringLiteral("Weight")), t("TrackingNo", 50),
        t("Courier", 10), m("ShipCharge"), t("AccountNumber", 30), t("TrackingEnd", 50), i32("Qty"),
        i32("MSN"), dt("ShipDate"), dt("ShipTime"),
    };
    return columns;
}

const QList<Column>& qvDetailValueColumns() {
    static const QList<Column> columns = {
        int32(QStringLiteral("SeqNo"), false), i32("BOMSeq"), t("ProductIdentifier", 40), t("RevisionNumber", 8),
        t("ComponentId", 40), t("Type", 1), int16(QStringLiteral("NUV")), int16(QStringLiteral("Invoice")),
        m("Quantity"), m("Price"), m("ExtPrice"), t("Description", 65), t("Comments", 120),
        int16(QStringLiteral("OverridePrice")), m("OrigPrice"), m("Cost"), m("ExtCost"), t("ComponentRev", 8),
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
