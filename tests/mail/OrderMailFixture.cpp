#include "OrderMailFixture.h"

#include "mail/OrderMail.h"
#include "platform/data/Connections.h"
#include "platform/types/CustomerKey.h"
#include "platform/types/Money.h"

namespace mailtest {

using data::MainConnection;

namespace {
const QString kDivision = QStringLiteral("EAST");
const QString kDepartment = QStringLiteral("SALES");

QVariant money(double v) { return QVariant::fromValue(Money::fromDouble(v)); }
}  // namespace

void OrderMailTest::SetUp() {
    DbTest::SetUp();
    mail_ = std::make_unique<MailSetting>();
    auto& c = MainConnection();
    const int option = c.insert(QStringLiteral("SiteOption"), {{QStringLiteral("Name"), QStringLiteral("Email.DisplayColor")}}).toInt();
    c.insert(QStringLiteral("SiteOptionValue"), {{QStringLiteral("SiteOptionID"), option},
                                                 {QStringLiteral("CustomerAutoId"), 0},
                                                 {QStringLiteral("Value"), QStringLiteral("#336699")}});
    c.insert(QStringLiteral("SHIPVIA_XREF"), {{QStringLiteral("Courier"), QStringLiteral("UPSG")},
                                              {QStringLiteral("ServicePlainText"), QStringLiteral("UPS Ground")},
                                              {QStringLiteral("trackURL"), QStringLiteral("https://track.example/?n=")}});
    c.insert(QStringLiteral("User Information"), {{QStringLiteral("UserId"), 7}, {QStringLiteral("Username"), QStringLiteral("buyer@acme.example")}});
}

void OrderMailTest::TearDown() {
    mail_.reset();
    DbTest::TearDown();
}

int OrderMailTest::customer(const QString& id, const QString& name) {
    auto& c = MainConnection();
    const int autoId = c.insert(QStringLiteral("Customer Identification"), {{QStringLiteral("CustomerId"), id},
                                                                            {QStringLiteral("Division"), kDivision},
                                                                            {QStringLiteral("Department"), kDepartment},
                                                                            {QStringLiteral("Name"), name}})
                           .toInt();
    for (const QString& type : {QStringLiteral("LT"), QStringLiteral("ED")})
        c.insert(QStringLiteral("Order Types"), {{QStringLiteral("CustomerId"), id},
                                                 {QStringLiteral("Division"), kDivision},
                                                 {QStringLiteral("Department"), kDepartment},
                                                 {QStringLiteral("OrdTyp"), type},
                                                 {QStringLiteral("Description"), QStringLiteral("Literature")}});
    return autoId;
}

int OrderMailTest::order(const QString& customerId, const QVariantHash& changes) {
    QVariantHash v{{QStringLiteral("CustomerId"), customerId}, {QStringLiteral("Division"), kDivision},
                   {QStringLiteral("Department"), kDepartment}, {QStringLiteral("OrdTyp"), QStringLiteral("LT")},
                   {QStringLiteral("OrdDte"), QDateTime(QDate(2004, 6, 14), QTime(0, 0))},
                   {QStringLiteral("OrdStatus"), QStringLiteral("OPEN")}, {QStringLiteral("ShName1"), QStringLiteral("Jane Doe")},
                   {QStringLiteral("ShAddr1"), QStringLiteral("1 Main St")}, {QStringLiteral("ShCity"), QStringLiteral("Springfield")},
                   {QStringLiteral("ShStprov"), QStringLiteral("IL")}, {QStringLiteral("ShPostal"), QStringLiteral("62701")},
                   {QStringLiteral("ShCtry"), QStringLiteral("USA")}, {QStringLiteral("ReqFirst"), QStringLiteral("Jane")},
                   {QStringLiteral("ReqLast"), QStringLiteral("Doe")}, {QStringLiteral("Email"), QStringLiteral("jane@example.com")},
                   {QStringLiteral("Handling"), money(2.5)}, {QStringLiteral("DueDte"), QDateTime(QDate(2004, 6, 18), QTime(0, 0))},
                   {QStringLiteral("ReqDueDte"), QDateTime(QDate(2004, 6, 17), QTime(0, 0))}, {QStringLiteral("UserID"), 7}};
    for (auto it = changes.begin(); it != changes.end(); ++it) v[it.key()] = it.value();
    return MainConnection().insert(QStringLiteral("Order Header"), v).toInt();
}

void OrderMailTest::line(const QString& customerId, int orderId, int seqNo, const QString& status, const QString& product,
                         const QVariant& qty, const QVariant& price, const QVariant& shipDate, const QVariant& comment) {
    MainConnection().insert(QStringLiteral("Order Detail"),
                            {{QStringLiteral("CustomerId"), customerId}, {QStringLiteral("Division"), kDivision},
                             {QStringLiteral("Department"), kDepartment}, {QStringLiteral("OrderId"), orderId},
                             {QStringLiteral("SeqNo"), seqNo}, {QStringLiteral("Status"), status},
                             {QStringLiteral("PubId"), product}, {QStringLiteral("PubRev"), QStringLiteral("A")},
                             {QStringLiteral("Description"), product + QStringLiteral(" guide")}, {QStringLiteral("Qty"), qty},
                             {QStringLiteral("RetailPrice"), price}, {QStringLiteral("ShipDate"), shipDate},
                             {QStringLiteral("Comment"), comment}});
}

void OrderMailTest::fixtureLinesAndBox(const QString& customerId, int orderId) {
    const QVariant noDate(QMetaType::fromType<QDateTime>());
    line(customerId, orderId, 1, QStringLiteral("STK"), QStringLiteral("P-100"), 2, money(10),
         QDateTime(QDate(2004, 6, 15), QTime(0, 0)), QStringLiteral("Rush"));
    line(customerId, orderId, 2, QStringLiteral("BACK"), QStringLiteral("P-200"), 1, money(5), noDate);
    line(customerId, orderId, 3, QStringLiteral("STK"), QStringLiteral("P-300"), 3, money(1.5),
         QDateTime(QDate(2004, 6, 16), QTime(0, 0)));
    MainConnection().insert(QStringLiteral("Order Shipping Detail"),
                            {{QStringLiteral("CustomerId"), customerId}, {QStringLiteral("Division"), kDivision},
                             {QStringLiteral("Department"), kDepartment}, {QStringLiteral("OrderId"), orderId},
                             {QStringLiteral("BoxId"), 1}, {QStringLiteral("Weight"), 2.5},
                             {QStringLiteral("TrackingNo"), QStringLiteral("1Z99")}, {QStringLiteral("ShipVia"), QStringLiteral("UPSG")},
                             {QStringLiteral("ShipCharge"), money(7)},
                             {QStringLiteral("ShipDate"), QDateTime(QDate(2004, 6, 15), QTime(0, 0))}});
}

void OrderMailTest::update(const QString& table, const QString& column, const QVariant& value) {
    MainConnection().exec(QStringLiteral("UPDATE ") + data::q(table) + QStringLiteral(" SET ") + data::q(column) +
                              QStringLiteral(" = ?"),
                          {value});
}

QString OrderMailTest::send(const QString& customerId, int orderId, const QString& recipient, const QString& subject,
                            const QString& sender) {
    const CustomerKey key(customerId, kDivision, kDepartment);
    OrderMailRequest r;
    r.customerId = key.paddedId();
    r.division = key.paddedDivision();
    r.department = key.paddedDepartment();
    r.orderId = orderId;
    r.orderStatus = QStringLiteral("OPEN");
    r.sender = sender;
    r.recipient = recipient;
    r.subject = subject;
    r.attachments = {QString(), QString()};
    SendOrderEmail(MainConnection(), r);
    return r.sender;
}

}  // namespace mailtest
