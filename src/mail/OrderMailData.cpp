// What the order e-mail reads: the order with its lines, shipments, colour and survey
// decision, the customer name, the signed-in user's address, and the status token.

#include "mail/OrderMail.h"
#include "mail/OrderMailFormat.h"

#include "common/NamedCustomers.h"
#include "common/SiteOptions.h"
#include "mail/CustomerLayouts.h"
#include "platform/cipher/TextCipher.h"
#include "platform/data/Connections.h"
#include "platform/data/Procedures.h"
#include "platform/types/CustomerKey.h"
#include "platform/types/Values.h"

#include <stdexcept>

using namespace data;

QString MakeOrderStatusToken(const QString& clearText) {
    const cipher::CipherResult r = cipher::TextCipher().Encrypt(clearText);
    if (!r) throw std::runtime_error(("The order-status token could not be made: " + r.error).toStdString());
    return r.text.trimmed().replace(QLatin1Char(' '), QLatin1Char('-'));
}

QString readOrderStatusToken(const QString& token) {
    const cipher::CipherResult r = cipher::TextCipher().Decrypt(token);
    return r ? r.text : QString();
}

QString GetOrderCustomerName(const QVariant& orderId, Connection& connection) {
    const Recordset rs = connection.select(
        QStringLiteral("SELECT ci.\"Name\" FROM \"Customer Identification\" ci WHERE ci.\"CustomerId\" = "
                       "(SELECT oh.\"CustomerId\" FROM \"Order Header\" oh WHERE oh.\"OrderId\" = ?) "
                       "ORDER BY ci.\"Division\", ci.\"Department\""),
        {orderId}, QString(), true);
    if (rs.isEmpty()) return QString();
    return valueText(rs.value(QStringLiteral("Name"))) + QLatin1Char(' ');
}

std::optional<QVariant> SelectSendSurvey(Connection& connection, const OrderMailRequest& request, const QString& orderType) {
    ProcResult r = CallProcedurePositional(QStringLiteral("proc_SelectSendSurvey"),
                                           {request.customerId, request.division, request.department, orderType, request.orderStatus,
                                            request.recipient},
                                           connection);
    Recordset rows = r.rows;
    if (!rows.isOpen() || rows.isEmpty())
        throw std::runtime_error("proc_SelectSendSurvey returned no row for the order mail.");
    rows.moveFirst();
    if (mail::numberOf(rows.value(0)) < 1) return std::nullopt;
    return rows.value(1);
}

namespace {

// The order's header, type, customer and lines: one row per line, in ship-date order.
const QString kOrderQuery = QStringLiteral(
    "SELECT oh.\"OrderId\" AS ORDERID, oh.\"OrdTyp\" AS ORDTYP, oh.\"OrdDte\" AS ORDDTE, oh.\"OrdStatus\" AS ORDSTATUS, "
    "oh.\"ShName1\" AS SHNAME1, oh.\"ShName2\" AS SHNAME2, oh.\"ReqLast\" AS REQLAST, oh.\"ReqFirst\" AS REQFIRST, "
    "oh.\"Email\" AS EMAIL, oh.\"ShAddr1\" AS SHADDR1, oh.\"ShAddr2\" AS SHADDR2, oh.\"ShCity\" AS SHCITY, "
    "oh.\"ShStprov\" AS SHSTPROV, oh.\"ShPostal\" AS SHPOSTAL, oh.\"ShCtry\" AS SHCTRY, oh.\"Handling\" AS HANDLING, "
    "oh.\"Comment\" AS COMMENT, oh.\"DueDte\" AS DUEDTE, oh.\"ReqDueDte\" AS REQDUEDTE, "
    "oh.\"ReqDeliveryDate\" AS REQDELIVERYDATE, oh.\"UserID\" AS USERID, "
    "od.\"PubId\" AS PUBID, od.\"PubRev\" AS PUBREV, od.\"Status\" AS STATUS, od.\"Description\" AS DESCRIPTION, "
    "od.\"Qty\" AS QTY, od.\"RetailPrice\" AS RETAILPRICE, od.\"ShipDate\" AS SHIPDATE, od.\"Comment\" AS ODCOMMENT, "
    "ot.\"EmailText\" AS EMAILTEXT, ot.\"EmailSubject\" AS EMAILSUBJECT, ot.\"Description\" AS OTDESCRIPTION, "
    "ci.\"AutoId\" AS AUTOID, ci.\"Name\" AS NAME "
    "FROM \"Order Header\" oh "
    "JOIN \"Order Detail\" od ON od.\"CustomerId\" = oh.\"CustomerId\" AND od.\"Division\" = oh.\"Division\" "
    "AND od.\"Department\" = oh.\"Department\" AND od.\"OrderId\" = oh.\"OrderId\" "
    "JOIN \"Order Types\" ot ON ot.\"CustomerId\" = oh.\"CustomerId\" AND ot.\"Division\" = oh.\"Division\" "
    "AND ot.\"Department\" = oh.\"Department\" AND ot.\"OrdTyp\" = oh.\"OrdTyp\" "
    "JOIN \"Customer Identification\" ci ON ci.\"CustomerId\" = oh.\"CustomerId\" AND ci.\"Division\" = oh.\"Division\" "
    "AND ci.\"Department\" = oh.\"Department\" "
    "WHERE ") + CustomerKey::where("oh") + QStringLiteral(" AND oh.\"OrderId\" = ? "
    "ORDER BY od.\"ShipDate\" NULLS FIRST, od.\"SeqNo\"");

// The order's shipment boxes with their carrier services, in ship-date order.
const QString kShipmentQuery = QStringLiteral(
    "SELECT s.\"TrackingNo\", s.\"ShipDate\", s.\"Weight\", s.\"ShipCharge\", x.\"Courier\", x.\"ServicePlainText\", "
    "x.\"trackURL\" FROM \"Order Shipping Detail\" s JOIN \"SHIPVIA_XREF\" x ON x.\"Courier\" = s.\"ShipVia\" "
    "WHERE ") + CustomerKey::where("s") + QStringLiteral(" AND s.\"OrderId\" = ? "
    "ORDER BY s.\"ShipDate\" NULLS FIRST, s.\"BoxId\"");

// A joined column in its stored kind (the engines hand joined dates and money over as text).
QVariant typed(const QVariant& value, ColType type) { return Connection::fromStorage(value, type); }

void readHeader(const Recordset& rs, OrderMailData& o) {
    auto v = [&rs](const char* name) { return rs.value(QString::fromLatin1(name)); };
    auto date = [&v](const char* name) { return typed(v(name), ColType::DateTime); };
    o.orderId = v("ORDERID");
    o.orderType = v("ORDTYP");
    o.orderDate = date("ORDDTE");
    o.orderStatus = v("ORDSTATUS");
    o.reqFirst = v("REQFIRST");
    o.reqLast = v("REQLAST");
    o.email = v("EMAIL");
    o.handling = typed(v("HANDLING"), ColType::Money);
    o.comment = v("COMMENT");
    o.dueDate = date("DUEDTE");
    o.reqDueDate = date("REQDUEDTE");
    o.reqDeliveryDate = date("REQDELIVERYDATE");
    o.userId = v("USERID");
    o.shipName1 = v("SHNAME1");
    o.shipName2 = v("SHNAME2");
    o.address1 = v("SHADDR1");
    o.address2 = v("SHADDR2");
    o.city = v("SHCITY");
    o.stateProvince = v("SHSTPROV");
    o.postalCode = v("SHPOSTAL");
    o.country = v("SHCTRY");
    o.emailText = v("EMAILTEXT");
    o.emailSubject = v("EMAILSUBJECT");
    o.orderTypeDescription = v("OTDESCRIPTION");
    o.autoId = v("AUTOID");
    o.customerName = v("NAME");
}

OrderMailLine readLine(const Recordset& rs) {
    auto v = [&rs](const char* name) { return rs.value(QString::fromLatin1(name)); };
    return {v("STATUS"), v("PUBID"), v("DESCRIPTION"), v("PUBREV"), v("QTY"), typed(v("RETAILPRICE"), ColType::Money),
            typed(v("SHIPDATE"), ColType::DateTime), v("ODCOMMENT")};
}

QList<OrderShipment> readShipments(Connection& c, const QVariantList& orderKey) {
    QList<OrderShipment> out;
    Recordset rs = c.select(kShipmentQuery, orderKey, QString(), true);
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        out << OrderShipment{rs.value(0), typed(rs.value(1), ColType::DateTime), rs.value(2), typed(rs.value(3), ColType::Money),
                             rs.value(4), rs.value(5), rs.value(6)};
    return out;
}

}  // namespace

std::optional<OrderMailData> loadOrderMail(Connection& connection, const OrderMailRequest& request) {
    const QVariantList orderKey = request.key().values() << request.orderId;
    Recordset rs = connection.select(kOrderQuery, orderKey, QString(), true);
    if (rs.isEmpty()) return std::nullopt;
    OrderMailData o;
    rs.moveFirst();
    readHeader(rs, o);
    for (; !rs.eof(); rs.moveNext()) o.lines << readLine(rs);
    o.shipments = readShipments(connection, orderKey);
    if (!common::isNamedCustomer(common::kLogoMailCustomers, request.customerId)) {
        o.displayColor = GetSiteOptionValue(QStringLiteral("Email.DisplayColor"), request.customerId.trimmed(), 0);
        // Headings are white: without a colour of its own the customer's mail takes the layout's.
        if (o.displayColor.trimmed().isEmpty()) o.displayColor = mail::kDefaultDisplayColor;
        o.surveyMid = SelectSendSurvey(connection, request, mail::trimmed(o.orderType));
    }
    return o;
}
