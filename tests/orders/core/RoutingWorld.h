#pragma once
// What the routing tests build on top of the order world: products with a chosen stock,
// orders with chosen lines, and reads of what routing wrote.

#include "support/OrderFixture.h"
#include "support/SmtpProgramFolder.h"

#include <QDate>
#include <optional>

namespace routingtest {

struct Line {
    int seqNo;
    QString product;
    QString status;
    QString splitType;
    int qty;
    QVariant hasBom = false;
    int distributionLocation = 0;
};

// A catalogue product of the key with its procurement code and on-hand quantity; no stock
// row at all when onHand is nothing.
void addProduct(const CustomerKey& key, const QString& id, const QVariant& invProc, std::optional<int> onHand,
                int maxOrder = 0);
// The product's catalogue bill of materials: (component, type "C" or "P") rows.
void addBom(const CustomerKey& key, const QString& product, const QList<std::pair<QString, QString>>& rows);
// An order of the type with the lines; returns its OrderId.
int addOrder(const CustomerKey& key, const QList<Line>& lines, const QString& orderType = QStringLiteral("RR"),
             bool shipPartial = false, const QDate& orderDate = QDate(2024, 1, 11));
// Gives the order a requester category that takes 20% off each line of at least `volumeQty`,
// prices its lines at 10.00 and stores its current totals as the order editor's save would.
void addVolumeDiscount(const CustomerKey& key, int orderId, int volumeQty);
// Puts `qty` of the product under reservation: a line in "STK" on an order of its own.
void reserve(const CustomerKey& key, const QString& product, int qty);

// One value of a line, and the order's lines as "SeqNo:Status:SplitType:Qty" by SeqNo.
QVariant lineValue(int orderId, int seqNo, const QString& column);
QStringList linesOf(int orderId);
int bomRowCount(int orderId, int seqNo);
int historyRowCount(int orderId);
QVariant headerValue(int orderId, const QString& column);

// Mail goes to a real SMTP server while one lives.
using MailFolder = testsupport::SmtpProgramFolder;

}  // namespace routingtest
