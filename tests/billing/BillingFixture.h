#pragma once
// A small billing world on both engines: one customer (current in the session) with order
// types, catalogue rows, orders with shipped and completed lines, boxes, impression rows and
// distribution-charge ranges, written row by row; an export folder of its own.

#include "platform/data/Recordset.h"
#include "platform/types/CustomerKey.h"
#include "support/DbFixture.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QVariantHash>

namespace billingtest {

CustomerKey billingCustomer();
QDateTime at(int year, int month, int day, int hour = 0, int minute = 0);

class BillingTest : public testsupport::DbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    void addOrderType(const QString& code, const QString& description);
    // A new order of the customer; returns its number.
    int addOrder(const QString& type, QVariantHash extra = {});
    void addLine(int orderId, int seqNo, const QString& pubId, const QString& status, const QVariant& shipDate,
                 QVariantHash extra = {});
    void addBox(int orderId, int boxId, const QString& courier);
    void addProduct(const QString& pubId, QVariantHash extra = {});
    void addImpression(int orderId, int seqNo, const QString& componentId, const QVariant& quantity);
    // A range of `Distrib Charges`: "B" rows carry the minimum flag.
    void addRange(const QString& orderType, const QString& code, const QString& rangeType, double start, double end,
                  double amount, const QVariant& pAmount = QVariant());
    // The worked-example ranges for an order type and code: block 1..100 at 25.00, each
    // unit 101..500 at 0.10 (packaging 0.02) and 501..2000 at 0.08 (packaging 0.02).
    void addExampleRanges(const QString& orderType, const QString& code);

    // The workbooks written to the export folder, oldest name first.
    QStringList exportedFiles() const;
    QString exportDir() const { return exportDir_; }

private:
    QString exportDir_;
};

// A cell of a workbook read by openpyxl ("A1" of the first sheet, ...).
QJsonObject cell(const QJsonObject& workbook, const QString& sheet, const QString& ref);

}  // namespace billingtest
