#include "orders/desk/DeskGrid.h"

#include "platform/controls/DataControl.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/FieldText.h"
#include "platform/settings/IniFile.h"

#include <QBrush>
#include <QColor>
#include <QDir>
#include <QPainter>
#include <QRectF>
#include <QVariant>

namespace orders::desk {

namespace {

const QString kDeskGridDateFormat = QStringLiteral("MM/DD/YYYY");

// The columns after the pictures: caption and field (a caption alone is its field's name).
struct GridColumn {
    const char* caption;
    const char* field;
};

const GridColumn kOrderColumns[] = {
    {"Order", "OrderId"}, {"Type", "OrdTyp"}, {"Status", "OrdStatus"}, {"Order Date", "OrdDte"}, {"Due Date", "DueDte"},
    {"Req Due Date", "ReqDueDte"}, {"First Name", "ReqFirst"}, {"Last Name", "ReqLast"}, {"Phone", "ReqPhone"},
    {"Ship Name1", "ShName1"}, {"Ship Name2", "ShName2"}, {"Ship Addr1", "ShAddr1"}, {"Ship Addr2", "ShAddr2"},
    {"Ship City", "ShCity"}, {"Ship State", "ShStprov"}, {"Ship Postal", "ShPostal"}, {"Ship Country", "ShCtry"},
    {"Order Time", "OrdTim"}, {"Actual Date", "ActualDte"}, {"MailCd", nullptr}, {"Dept", nullptr}, {"Email", nullptr},
    {"ShipMeth", nullptr}, {"F39No", nullptr}, {"Stage", nullptr}, {"Modality", nullptr}, {"Pole", nullptr},
    {"HomeAddr", nullptr}, {"BulkCnt", nullptr}, {"Tab1", nullptr}, {"Update Date", "UpdDte"}, {"BillingStatus", nullptr},
    {"BilledDate", nullptr}, {"WeekNo", nullptr}, {"Split", nullptr}, {"RPReviewed", nullptr}, {"CCName", nullptr},
    {"CCExpY", nullptr}, {"CCExpM", nullptr}, {"CCAddr1", nullptr}, {"CCAddr2", nullptr}, {"CCCity", nullptr},
    {"CCSt", nullptr}, {"CCZip", nullptr}, {"CCAccountCode", nullptr}, {"CCCountry", nullptr}, {"BuyerEmail", nullptr},
    {"QuotedDistCharge", nullptr}, {"DistBillingDte", nullptr}, {"PrintBillingDte", nullptr}, {"BillToName", nullptr},
    {"BillToCompany", nullptr}, {"BillToAddr1", nullptr}, {"BillToAddr2", nullptr}, {"BillToCity", nullptr},
    {"BillToStProv", nullptr}, {"BillToPostal", nullptr}, {"BillToCtry", nullptr}, {"BillToPhone", nullptr},
    {"BillToPhoneExt", nullptr}, {"BillToEmail", nullptr}, {"CCType", nullptr}, {"ReqPhoneExt", nullptr},
    {"ThirdPartyPO", nullptr}, {"ShipAcctNum", nullptr}, {"Cost Center", "BusinessUnit"},
    {"Business Group", "BusinessGrp"}, {"RedemptionCode", nullptr}, {"PriorityCode", nullptr}, {"NUV", nullptr},
    {"KEB", nullptr}, {"BillingAcctNum", nullptr}, {"CheckNum", nullptr}, {"CheckAmt", nullptr},
    {"WUXOrderNum", nullptr}, {"ContractNum", nullptr}, {"UserType", nullptr}, {"CountyCode", nullptr},
    {"TaxExempt", nullptr}, {"TaxExemptNum", nullptr}, {"OrderSubtotal", nullptr}, {"Handling", nullptr},
    {"Shipping", nullptr}, {"Tax", nullptr}, {"OrderTotal", nullptr}, {"nOrderId", nullptr}, {"DiscPercent", nullptr},
    {"POAmount", nullptr}, {"CurPOAmount", nullptr}, {"CurOrderSubtotal", nullptr}, {"CurHandling", nullptr},
    {"CurShipping", nullptr}, {"CurTax", nullptr}, {"CurOrderTotal", nullptr}, {"ItmVolDisc_Perc", nullptr},
    {"ItmVolDisc_Qty", nullptr}, {"CurItmVolDisc_Perc", nullptr}, {"CurItmVolDisc_Qty", nullptr},
    {"CurDiscPercent", nullptr}, {"BillingSentToClient", nullptr},
};

const char* const kDateFields[] = {"OrdDte", "DueDte", "ReqDueDte", "ActualDte", "UpdDte", "BilledDate",
                                   "DistBillingDte", "PrintBillingDte"};

bool isDateField(const QString& field) {
    for (const char* d : kDateFields)
        if (field == QLatin1String(d)) return true;
    return false;
}

// The amounts, shown in the program's money format; the discount rates beside them are not
// amounts and show as stored.
const char* const kAmountFields[] = {"QuotedDistCharge", "CheckAmt",     "OrderSubtotal", "Handling",         "Shipping",    "Tax",
                                     "OrderTotal",       "POAmount",     "CurPOAmount",   "CurOrderSubtotal", "CurHandling", "CurShipping",
                                     "CurTax",           "CurOrderTotal"};

bool isAmountField(const QString& field) {
    for (const char* a : kAmountFields)
        if (field == QLatin1String(a)) return true;
    return false;
}

QPixmap drawnDot(const QColor& fill) {
    QPixmap p(12, 12);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::darkGray);
    painter.setBrush(fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush));
    painter.drawEllipse(QRectF(1.5, 1.5, 9, 9));
    return p;
}

}  // namespace

QPixmap flagPicture(const QString& fileName) {
    QPixmap file(QDir(settings::programFolder()).filePath(fileName));
    if (!file.isNull()) return file;
    if (fileName == QLatin1String("DOTON.BMP")) return drawnDot(QColor(Qt::red));
    if (fileName == QLatin1String("DOTBLUE.BMP")) return drawnDot(QColor(Qt::blue));
    return drawnDot(QColor());
}

QString orderColumnFormat(const QString& field) {
    if (isDateField(field)) return kDeskGridDateFormat;
    return isAmountField(field) ? controls::kShownMoneyFormat : QString();
}

void addFlagColumns(controls::DataGrid* grid) {
    const QString problem = QStringLiteral("Problem"), viewed = QStringLiteral("Viewed");
    grid->addPictureColumn(problem);
    grid->addPictureColumn(viewed);
    const QPixmap on = flagPicture(QStringLiteral("DOTON.BMP"));
    const QPixmap off = flagPicture(QStringLiteral("DOTOFF.BMP"));
    const QPixmap blue = flagPicture(QStringLiteral("DOTBLUE.BMP"));
    // Viewed: -1 printed (dark), 0 not yet printed (lit). Problem: set (-1, or 1 as stored) blue.
    grid->setPictureTranslation(viewed, -1, off);
    grid->setPictureTranslation(viewed, 0, on);
    for (const QVariant& set : {QVariant(-1), QVariant(1), QVariant(true)}) grid->setPictureTranslation(problem, set, blue);
    for (const QVariant& clear : {QVariant(0), QVariant(false)}) grid->setPictureTranslation(problem, clear, off);
}

void addOrderColumns(controls::DataGrid* grid) {
    addFlagColumns(grid);
    QList<controls::DataGrid::ColumnSpec> columns;
    for (const GridColumn& c : kOrderColumns) {
        const QString caption = QString::fromLatin1(c.caption);
        const QString field = c.field ? QString::fromLatin1(c.field) : caption;
        columns.append({caption, field, orderColumnFormat(field)});
    }
    grid->addColumns(columns);
}

}  // namespace orders::desk
