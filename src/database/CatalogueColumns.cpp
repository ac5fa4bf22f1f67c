#include "database/CatalogueColumns.h"

namespace database {

using namespace data;

namespace {

Column catText(const char* n, int size) { return text(QLatin1String(n), size); }
Column catInt(const char* n) { return int32(QLatin1String(n)); }
Column catMoney(const char* n) { return money(QLatin1String(n)); }
Column catDate(const char* n) { return dateTime(QLatin1String(n)); }

// A 0/1 flag held in a whole-number column (1 ticked, 0 not).
Column catFlag(const char* n) {
    Column c = int32(QLatin1String(n));
    c.defaultValue = 0;
    return c;
}

// A yes/no column that may be empty.
Column catBit(const char* n) {
    Column c = yesNo(QLatin1String(n));
    c.nullable = true;
    return c;
}

}  // namespace

const QList<Column>& productValueColumns() {
    static const QList<Column> columns = {
        text(QStringLiteral("ProductIdentifier"), 40, false), catText("RevisionNumber", 8), catText("Description", 65),
        catText("Modality", 4), catText("ProprietaryCode", 1), catMoney("Price"), catInt("PackageQuantity"), catFlag("InTechPub"),
        catFlag("InPrintReq"), catFlag("InReprint"), catFlag("InDistribution"), catFlag("InPrintAndDist"), catFlag("InKaj"),
        catFlag("InPurchReqForms"), catFlag("InTraining"), catFlag("InLum"), catFlag("InDlrn"), catMoney("RolledUpCost"),
        catText("AccountNumber", 40), catMoney("RetailPrice"), catText("Author", 50), catText("AuthorEmail", 40), catText("Class", 4),
        catInt("BreakPt"), catInt("MaxOH"), catText("UOM", 4), catDate("DateAdded"), catDate("DateChanged"), catDate("LastAdjustment"),
        catBit("InNUV"), catBit("ShowPr"), catBit("InCat"), catText("SDType", 1), catText("BillType", 2), catBit("Release"),
        catBit("Obsolete"), catDate("ObsoleteDate"), catText("ObsoleteUserId", 5), catBit("CustNoReq"), catInt("MaxOrder"),
        catBit("InMarcom"), catBit("InLumacast"), catBit("IsMarcom"), catBit("IsLumacast"), catInt("ObsoleteBreakPt"),
        catBit("DoNotReorder"), catText("DistChargeCode", 4), catBit("InExtFulfill"), catText("MediaTyp", 1), catText("DetailDesc", 4000),
        catText("FileName", 200), catText("Thumbnail", 40), catText("GetElsewhere", 20), catBit("ExternalSupplier"),
        catText("ReplacedBy", 20), catBit("OverrideRollUp"), catDate("CustomerRevisedDate"), dbl(QStringLiteral("Weight")),
        int16(QStringLiteral("InvProc")), int16(QStringLiteral("Status")), catMoney("CustCost"), catBit("OverrideWeightRollUp"),
        longText(QStringLiteral("Comments")), catText("StatusComments", 250), catInt("ReorderQty"), catBit("Customize"),
        catInt("XMPieProductId"),
    };
    return columns;
}

const QList<Column>& productExtraColumns() {
    static const QList<Column> columns = {
        catInt("CustomerAutoId"), catText("PageSize", 20), catInt("PageCount"), catText("Colors", 20), catDate("Rev_EffectiveDate"),
        catDate("SuperseedesDate"), catText("KRVLibrary", 50), catText("KRVLibraryLink", 255), catDate("OnlineStartDate"),
        catDate("OnlineEndDate"), catBit("PrintOnDemand"), catText("Group_Kit", 20), catText("KanBanLocation", 25),
        catText("PublicationNumber", 40), catText("PartNumber", 40),
    };
    return columns;
}

QStringList productValueNames() {
    QStringList names;
    for (const Column& c : productValueColumns()) names << c.name;
    return names;
}

}  // namespace database
