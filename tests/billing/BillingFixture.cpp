#include "BillingFixture.h"

#include "common/Session.h"
#include "platform/data/Connections.h"
#include "platform/types/Money.h"

#include <QDir>

namespace billingtest {

CustomerKey billingCustomer() { return CustomerKey(QStringLiteral("ACME"), QStringLiteral("EAST"), QStringLiteral("SALES")); }

QDateTime at(int year, int month, int day, int hour, int minute) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

namespace {

QVariantHash keyed(QVariantHash values) {
    const CustomerKey k = billingCustomer();
    values.insert(QStringLiteral("CustomerId"), k.customerId);
    values.insert(QStringLiteral("Division"), k.division);
    values.insert(QStringLiteral("Department"), k.department);
    return values;
}

}  // namespace

void BillingTest::SetUp() {
    DbTest::SetUp();
    Session::instance().setCurrentCustomer(billingCustomer(), Session::Refresh::ByCaller);
    exportDir_ = db().tempPath() + QStringLiteral("/export");
    QDir().mkpath(exportDir_);
    Session::instance().settings().XlsExportDir = exportDir_;
}

void BillingTest::TearDown() {
    Session::instance().settings().XlsExportDir.clear();
    DbTest::TearDown();
}

void BillingTest::addOrderType(const QString& code, const QString& description) {
    data::MainConnection().insert(QStringLiteral("Order Types"),
                                  keyed({{QStringLiteral("OrdTyp"), code}, {QStringLiteral("Description"), description}}));
}

int BillingTest::addOrder(const QString& type, QVariantHash extra) {
    extra.insert(QStringLiteral("OrdTyp"), type);
    if (!extra.contains(QStringLiteral("OrdDte"))) extra.insert(QStringLiteral("OrdDte"), at(2024, 2, 26));
    if (!extra.contains(QStringLiteral("ReqFirst"))) extra.insert(QStringLiteral("ReqFirst"), QStringLiteral("Ann"));
    if (!extra.contains(QStringLiteral("ReqLast"))) extra.insert(QStringLiteral("ReqLast"), QStringLiteral("Lee"));
    return data::MainConnection().insert(QStringLiteral("Order Header"), keyed(extra)).toInt();
}

void BillingTest::addLine(int orderId, int seqNo, const QString& pubId, const QString& status, const QVariant& shipDate,
                          QVariantHash extra) {
    extra.insert(QStringLiteral("OrderId"), orderId);
    extra.insert(QStringLiteral("SeqNo"), seqNo);
    extra.insert(QStringLiteral("PubId"), pubId);
    extra.insert(QStringLiteral("Status"), status);
    extra.insert(QStringLiteral("ShipDate"), shipDate);
    if (!extra.contains(QStringLiteral("SplitType"))) extra.insert(QStringLiteral("SplitType"), QStringLiteral("D"));
    data::MainConnection().insert(QStringLiteral("Order Detail"), keyed(extra));
}

void BillingTest::addBox(int orderId, int boxId, const QString& courier) {
    data::MainConnection().insert(QStringLiteral("Order Shipping Detail"),
                                  keyed({{QStringLiteral("OrderId"), orderId},
                                         {QStringLiteral("BoxId"), boxId},
                                         {QStringLiteral("Courier"), courier}}));
}

void BillingTest::addProduct(const QString& pubId, QVariantHash extra) {
    extra.insert(QStringLiteral("ProductIdentifier"), pubId);
    data::MainConnection().insert(QStringLiteral("Customer Product Identification"), keyed(extra));
}

void BillingTest::addImpression(int orderId, int seqNo, const QString& componentId, const QVariant& quantity) {
    data::MainConnection().insert(QStringLiteral("Qv Customer Product Detail"),
                                  keyed({{QStringLiteral("OrderId"), orderId},
                                         {QStringLiteral("SeqNo"), seqNo},
                                         {QStringLiteral("ComponentId"), componentId},
                                         {QStringLiteral("Type"), QStringLiteral("C")},
                                         {QStringLiteral("Quantity"), quantity}}));
}

void BillingTest::addRange(const QString& orderType, const QString& code, const QString& rangeType, double start,
                           double end, double amount, const QVariant& pAmount) {
    QVariantHash v{{QStringLiteral("OrderType"), orderType},
                   {QStringLiteral("DistChargeCode"), code},
                   {QStringLiteral("RangeType"), rangeType},
                   {QStringLiteral("StartQty"), start},
                   {QStringLiteral("EndQty"), end},
                   {QStringLiteral("Amount"), QVariant::fromValue(Money::fromDouble(amount))},
                   {QStringLiteral("MinimumAmount"), rangeType == QLatin1String("B")}};
    if (pAmount.isValid()) v.insert(QStringLiteral("pAmount"), QVariant::fromValue(Money::fromDouble(pAmount.toDouble())));
    data::MainConnection().insert(QStringLiteral("Distrib Charges"), keyed(v));
}

void BillingTest::addExampleRanges(const QString& orderType, const QString& code) {
    addRange(orderType, code, QStringLiteral("B"), 1, 100, 25.00);
    addRange(orderType, code, QStringLiteral("E"), 101, 500, 0.10, 0.02);
    addRange(orderType, code, QStringLiteral("E"), 501, 2000, 0.08, 0.02);
}

QStringList BillingTest::exportedFiles() const {
    QStringList files;
    for (const QString& name : QDir(exportDir_).entryList({QStringLiteral("*.xlsx")}, QDir::Files, QDir::Name))
        files << QDir(exportDir_).filePath(name);
    return files;
}

QJsonObject cell(const QJsonObject& workbook, const QString& sheet, const QString& ref) {
    return workbook.value(sheet).toObject().value(QStringLiteral("cells")).toObject().value(ref).toObject();
}

}  // namespace billingtest
