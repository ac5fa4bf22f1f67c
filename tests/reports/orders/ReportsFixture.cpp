#include "ReportsFixture.h"

#include "common/Session.h"
#include "common/UserRights.h"
#include "platform/data/Connections.h"
#include "platform/data/Transaction.h"
#include "platform/report/Report.h"

#include <QDir>

namespace reporttest {

QDateTime at(int y, int m, int d, int h, int min) { return QDateTime(QDate(y, m, d), QTime(h, min)); }

void ReportsTest::SetUp() {
    DbTest::SetUp();
    dir_ = std::make_unique<QTemporaryDir>();
    QDir(dir_->path()).mkdir(QStringLiteral("export"));
    QDir(dir_->path()).mkdir(QStringLiteral("user"));
    oldAppData_ = qgetenv("AppData");
    qputenv("AppData", QDir(dir_->path()).filePath(QStringLiteral("user")).toLocal8Bit());
    spool_ = std::make_unique<testsupport::SpoolerScope>();
    report::setReportDirectory(QString());
    Session::instance().settings().XlsExportDir = exportFolder();
    key_ = CustomerKey(QStringLiteral("ACME"), QStringLiteral("EAST"), QStringLiteral("SALES"));
    data::MainConnection().insert(QStringLiteral("Customer Identification"),
                                  {{QStringLiteral("CustomerId"), key_.customerId},
                                   {QStringLiteral("Division"), key_.division},
                                   {QStringLiteral("Department"), key_.department},
                                   {QStringLiteral("Name"), QStringLiteral("Acme Learning")},
                                   {QStringLiteral("Inactive"), false}});
    Session::instance().setCurrentCustomer(key_, Session::Refresh::ByCaller);
}

void ReportsTest::TearDown() {
    spool_.reset();
    Session::instance().settings().XlsExportDir.clear();
    if (oldAppData_.isNull()) qunsetenv("AppData");
    else qputenv("AppData", oldAppData_);
    ResetUserRights();
    Session::instance().setCurrentUserId(QString());
    DbTest::TearDown();
}

QString ReportsTest::exportFolder() const { return QDir(dir_->path()).filePath(QStringLiteral("export")); }

int ReportsTest::addOrder(const OrderRow& o, const CustomerKey* other) {
    const CustomerKey& k = other ? *other : key_;
    const auto opt = [](const QDateTime& d) { return d.isValid() ? QVariant(d) : QVariant(); };
    return data::MainConnection()
        .insert(QStringLiteral("Order Header"),
                {{QStringLiteral("CustomerId"), k.customerId},
                 {QStringLiteral("Division"), k.division},
                 {QStringLiteral("Department"), k.department},
                 {QStringLiteral("OrdTyp"), o.type},
                 {QStringLiteral("OrdDte"), opt(o.entered)},
                 {QStringLiteral("DueDte"), opt(o.due)},
                 {QStringLiteral("ReqDueDte"), opt(o.requested)},
                 {QStringLiteral("ActualDte"), opt(o.shipped)},
                 {QStringLiteral("OrdStatus"), o.status},
                 {QStringLiteral("Originator"), o.originator.isEmpty() ? QVariant() : QVariant(o.originator)},
                 {QStringLiteral("Tolvcomm"), o.comment.isEmpty() ? QVariant() : QVariant(o.comment)},
                 {QStringLiteral("ShName1"), QStringLiteral("Ship %1").arg(o.type)},
                 {QStringLiteral("ShCity"), QStringLiteral("Austin")}})
        .toInt();
}

void ReportsTest::addOrderType(const QString& code, const QString& description, const CustomerKey* other) {
    const CustomerKey& k = other ? *other : key_;
    data::MainConnection().insert(QStringLiteral("Order Types"),
                                  {{QStringLiteral("CustomerId"), k.customerId},
                                   {QStringLiteral("Division"), k.division},
                                   {QStringLiteral("Department"), k.department},
                                   {QStringLiteral("OrdTyp"), code},
                                   {QStringLiteral("Description"), description}});
}

void ReportsTest::addStage(const QString& stage, const QString& description) {
    data::MainConnection().insert(QStringLiteral("Status Definitions"),
                                  {{QStringLiteral("CustomerId"), key_.customerId},
                                   {QStringLiteral("Division"), key_.division},
                                   {QStringLiteral("Department"), key_.department},
                                   {QStringLiteral("Stage"), stage},
                                   {QStringLiteral("Description"), description}});
}

void ReportsTest::addLine(int orderId, int seqNo, const QString& product, int qty) {
    data::MainConnection().insert(QStringLiteral("Order Detail"),
                                  {{QStringLiteral("CustomerId"), key_.customerId},
                                   {QStringLiteral("Division"), key_.division},
                                   {QStringLiteral("Department"), key_.department},
                                   {QStringLiteral("OrderId"), orderId},
                                   {QStringLiteral("SeqNo"), seqNo},
                                   {QStringLiteral("PubId"), product},
                                   {QStringLiteral("Qty"), qty},
                                   {QStringLiteral("Status"), QStringLiteral("OPEN")}});
}

void ReportsTest::addHoliday(const QDate& d) {
    data::MainConnection().insert(QStringLiteral("Calendar"), {{QStringLiteral("dDate"), d}});
}

void ReportsTest::addWeekends(const QDate& from, const QDate& to) {
    data::Transaction t(data::MainConnection());
    for (QDate d = from; d <= to; d = d.addDays(1))
        if (d.dayOfWeek() >= 6) addHoliday(d);
    t.commit();
}

void ReportsTest::signIn(bool emailRight) {
    data::MainConnection().exec(QStringLiteral("DELETE FROM \"Security\" WHERE \"UserId\" = ?"), {QStringLiteral("ANN")});
    data::MainConnection().insert(QStringLiteral("Security"), {{QStringLiteral("UserId"), QStringLiteral("ANN")},
                                                              {QStringLiteral("UserName"), QStringLiteral("Ann")},
                                                              {QStringLiteral("Email"), emailRight}});
    ResetUserRights();
    Session::instance().setCurrentUserId(QStringLiteral("ANN"));
}

}  // namespace reporttest
