// The customer product catalogue: products, their status codes, their bills of materials
// and their price tiers.

#include "database/TableKeys.h"

namespace {

using namespace data;
using database::keyAnd;
using database::keyColumns;

// A 0/1 flag held in a whole-number column (1 ticked, 0 not).
Column flag(const QString& name) {
    Column c = int32(name);
    c.defaultValue = 0;
    return c;
}

// A yes/no column that a new row gets as 0.
Column bit(const QString& name) {
    Column c = yesNo(name);
    c.nullable = true;
    return c;
}

// One product of one customer: the 70 columns the product editor holds, the row's own
// number ProductId (key of PriceTier rows) and the columns only Copy Product carries over.
Table customerProductIdentification() {
    Table t;
    t.name = QStringLiteral("Customer Product Identification");
    t.columns = {identity(QStringLiteral("ProductId"))};
    t.columns << keyColumns();
    t.columns << text(QStringLiteral("ProductIdentifier"), 40, false) << text(QStringLiteral("RevisionNumber"), 8)
              << text(QStringLiteral("Description"), 65) << text(QStringLiteral("Modality"), 4)
              << text(QStringLiteral("ProprietaryCode"), 1) << money(QStringLiteral("Price"))
              << int32(QStringLiteral("PackageQuantity")) << flag(QStringLiteral("InTechPub"))
              << flag(QStringLiteral("InPrintReq")) << flag(QStringLiteral("InReprint"))
              << flag(QStringLiteral("InDistribution")) << flag(QStringLiteral("InPrintAndDist"))
              << flag(QStringLiteral("InKaj")) << flag(QStringLiteral("InPurchReqForms"))
              << flag(QStringLiteral("InTraining")) << flag(QStringLiteral("InLum")) << flag(QStringLiteral("InDlrn"))
              << money(QStringLiteral("RolledUpCost")) << text(QStringLiteral("AccountNumber"), 40)
              << money(QStringLiteral("RetailPrice")) << text(QStringLiteral("Author"), 50)
              << text(QStringLiteral("AuthorEmail"), 40) << text(QStringLiteral("Class"), 4)
              << int32(QStringLiteral("BreakPt")) << int32(QStringLiteral("MaxOH")) << text(QStringLiteral("UOM"), 4)
              << dateTime(QStringLiteral("DateAdded")) << dateTime(QStringLiteral("DateChanged"))
              << dateTime(QStringLiteral("LastAdjustment")) << bit(QStringLiteral("InNUV")) << bit(QStringLiteral("ShowPr"))
              << bit(QStringLiteral("InCat")) << text(QStringLiteral("SDType"), 1) << text(QStringLiteral("BillType"), 2)
              << bit(QStringLiteral("Release")) << bit(QStringLiteral("Obsolete"))
              << dateTime(QStringLiteral("ObsoleteDate")) << text(QStringLiteral("ObsoleteUserId"), 5)
              << bit(QStringLiteral("CustNoReq")) << int32(QStringLiteral("MaxOrder")) << bit(QStringLiteral("InMarcom"))
              << bit(QStringLiteral("InLumacast")) << bit(QStringLiteral("IsMarcom")) << bit(QStringLiteral("IsLumacast"))
              << int32(QStringLiteral("ObsoleteBreakPt")) << bit(QStringLiteral("DoNotReorder"))
              << text(QStringLiteral("DistChargeCode"), 4) << bit(QStringLiteral("InExtFulfill"))
              << text(QStringLiteral("MediaTyp"), 1) << text(QStringLiteral("DetailDesc"), 4000)
              << text(QStringLiteral("FileName"), 200) << text(QStringLiteral("Thumbnail"), 40)
              << text(QStringLiteral("GetElsewhere"), 20) << bit(QStringLiteral("ExternalSupplier"))
              << text(QStringLiteral("ReplacedBy"), 20) << bit(QStringLiteral("OverrideRollUp"))
              << dateTime(QStringLiteral("CustomerRevisedDate")) << dbl(QStringLiteral("Weight"))
              << int16(QStringLiteral("InvProc")) << int16(QStringLiteral("Status")) << money(QStringLiteral("CustCost"))
              << bit(QStringLiteral("OverrideWeightRollUp")) << longText(QStringLiteral("Comments"))
              << text(QStringLiteral("StatusComments"), 250) << int32(QStringLiteral("ReorderQty"))
              << bit(QStringLiteral("Customize")) << int32(QStringLiteral("XMPieProductId"));
    // Columns the product editor neither shows nor writes.
    t.columns << int32(QStringLiteral("CustomerAutoId")) << text(QStringLiteral("PageSize"), 20)
              << int32(QStringLiteral("PageCount")) << text(QStringLiteral("Colors"), 20)
              << dateTime(QStringLiteral("Rev_EffectiveDate")) << dateTime(QStringLiteral("SuperseedesDate"))
              << text(QStringLiteral("KRVLibrary"), 50) << text(QStringLiteral("KRVLibraryLink"), 255)
              << dateTime(QStringLiteral("OnlineStartDate")) << dateTime(QStringLiteral("OnlineEndDate"))
              << bit(QStringLiteral("PrintOnDemand")) << text(QStringLiteral("Group_Kit"), 20)
              << text(QStringLiteral("KanBanLocation"), 25) << text(QStringLiteral("PublicationNumber"), 40)
              << text(QStringLiteral("PartNumber"), 40) << rowVersion();
    t.primaryKey = keyAnd({QStringLiteral("ProductIdentifier")});
    t.indexes = {keyAnd({QStringLiteral("Description")})};
    return t;
}

// Product status codes 0 to 5 and the text shown for each.
Table productStatus() {
    Table t;
    t.name = QStringLiteral("ProductStatus");
    t.columns = {int16(QStringLiteral("Code"), false), text(QStringLiteral("Description"), 30)};
    t.primaryKey = {QStringLiteral("Code")};
    return t;
}

// One line of a catalogue product's bill of materials: a component ("C") or a sub-product
// ("P") with its quantity. ComponentId is as wide as a product identifier, since a
// sub-product line names a product.
Table customerProductDetail() {
    Table t;
    t.name = QStringLiteral("Customer Product Detail");
    t.columns = {identity(QStringLiteral("AutoId"))};
    t.columns << keyColumns();
    t.columns << text(QStringLiteral("ProductIdentifier"), 40, false) << text(QStringLiteral("RevisionNumber"), 8)
              << text(QStringLiteral("ComponentId"), 40, false) << text(QStringLiteral("ComponentRev"), 8)
              << text(QStringLiteral("Type"), 1, false) << dbl(QStringLiteral("Quantity"))
              << int16(QStringLiteral("NUV")) << int16(QStringLiteral("Invoice")) << text(QStringLiteral("Comments"), 250)
              << int32(QStringLiteral("BOMSeq"));
    t.primaryKey = {QStringLiteral("AutoId")};
    t.indexes = {keyAnd({QStringLiteral("ProductIdentifier")}), {QStringLiteral("ComponentId")}};
    return t;
}

// Price tiers of a product (ProductID = the catalogue row's ProductId) for everyone
// (EntityType 0, EntityId 0), a user group (1, GroupID) or one user (2, UserID), for a
// quantity window with both ends included.
Table priceTier() {
    Table t;
    t.name = QStringLiteral("PriceTier");
    t.columns = {
        identity(QStringLiteral("TierId")),
        int32(QStringLiteral("ProductID"), false),
        int16(QStringLiteral("EntityType"), false),
        int32(QStringLiteral("EntityId"), false),
        int32(QStringLiteral("QtyStart")),
        int32(QStringLiteral("QtyEnd")),
        money(QStringLiteral("Price")),
    };
    t.primaryKey = {QStringLiteral("TierId")};
    t.indexes = {{QStringLiteral("ProductID"), QStringLiteral("EntityType"), QStringLiteral("EntityId")}};
    return t;
}

// The bill-type codes offered for a product's BillType, per customer.
Table billingOrderTypes() {
    Table t;
    t.name = QStringLiteral("Billing Order Types");
    t.columns = keyColumns();
    t.columns << text(QStringLiteral("Code"), 2, false) << text(QStringLiteral("Description"), 30);
    t.primaryKey = keyAnd({QStringLiteral("Code")});
    return t;
}

const TableDeclaration customerProductIdentificationTable(customerProductIdentification());
const TableDeclaration productStatusTable(productStatus());
const TableDeclaration customerProductDetailTable(customerProductDetail());
const TableDeclaration priceTierTable(priceTier());
const TableDeclaration billingOrderTypesTable(billingOrderTypes());

}  // namespace
