#include "database/CatalogueColumns.h"

namespace database {

using namespace data;

namespace {

Column t(const char* n, int size) { return text(QLatin1String(n), size); }
Column i32(const char* n) { return int32(QLatin1String(n)); }
Column m(const char* n) { return money(QLatin1String(n)); }
Column dt(const char* n) { return dateTime(QLatin1String(n)); }

// A 0/1 flag held in a whole-number column (1 ticked, 0 not).
Column flag(const char* n) {
    Column c = int32(QLatin1String(n));
    c.defaultValue = 0;
    return c;
}

// A yes/no column that may be empty.
Column bit(const char* n) {
    Column c = yesNo(QLatin1String(n));
    c.nullable = true;
    return c;
}

}  // namespace

const QList<Column>& productValueColumns() {
    static const QList<Column> columns = {
        text(QStringLiteral("ProductIdentifier"), 40, false), t("RevisionNumber", 8), t("Description", 65),
        t("Modality", 4), t("ProprietaryCode", 1), m("Price"), i32("PackageQuantity"), flag("InTechPub"),
        flag("InPrintReq"), flag("InReprint"), flag("InDistribution"), flag("InPrintAndDist"), flag("InKaj"),
        flag("InPurchReqForms"), flag("InTraining"), flag("InLum"), flag("InDlrn"), m("RolledUpCost"),
        t("AccountNumber", 40), m("RetailPrice"), t("Author", 50), t("AuthorEmail", 40), t("Class", 4),
        i32("BreakPt"), i32("MaxOH"), t("UOM", 4), dt("DateAdded"), dt("DateChanged"), dt("LastAdjustment"),
        bit("InNUV"), bit("ShowPr"), bit("InCat"), t("SDType", 1), t("BillType", 2), bit("Release"), bit("Obsolete"),
        dt("ObsoleteDate"), t("ObsoleteUserId", 5), bit("CustNoReq"), i32("MaxOrder"), bit("InMarcom"),
        bit("InLumacast"), bit("IsMarcom"), bit("IsLumacast"), i32("ObsoleteBreakPt"), bit("DoNotReorder"),
        t("DistChargeCode", 4), bit("InExtFulfill"), t("MediaTyp", 1), t("DetailDesc", 4000), t("FileName", 200),
        t("Thumbnail", 40), t("GetElsewhere", 20), bit("ExternalSupplier"), t("ReplacedBy", 20),
        bit("OverrideRollUp"), dt("CustomerRevisedDate"), dbl(QStringLiteral("Weight")),
        int16(QStringLiteral("InvProc")), int16(QStringLiteral("Status")), m("CustCost"), bit("OverrideWeightRollUp"),
        longText(QStringLiteral("Comments")), t("StatusComments", 250), i32("ReorderQty"), bit("Customize"),
        i32("XMPieProductId"),
    };
    return columns;
}

const QList<Column>& productExtraColumns() {
    static const QList<Column> columns = {
        i32("CustomerAutoId"), t("PageSize", 20), i32("PageCount"), t("Colors", 20), dt("Rev_EffectiveDate"),
        dt("SuperseedesDate"), t("KRVLibrary", 50), t("KRVLibraryLink", 255), dt("OnlineStartDate"),
        dt("OnlineEndDate"), bit("PrintOnDemand"), t("Group_Kit", 20), t("KanBanLocation", 25),
        t("PublicationNumber", 40), t("PartNumber", 40),
    };
    return columns;
}

QStringList productValueNames() {
    QStringList names;
    for (const Column& c : productValueColumns()) names << c.name;
    return names;
}

}  // namespace database
