#pragma once
// The order reports' bench, on both engines: a customer with order types and status
// stages, a business calendar, orders written row by row, a printer spooler that turns
// each print job into a PDF, and private export and per-user folders.

#include "platform/types/CustomerKey.h"
#include "support/DbFixture.h"
#include "support/ReportSpooler.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <memory>

namespace reporttest {

struct OrderRow {
    QString type;
    QDateTime entered;
    QDateTime due;
    QDateTime requested;
    QDateTime shipped;  // invalid: not shipped
    QString status = QStringLiteral("OPEN");
    QString originator;
    QString comment;
};

class ReportsTest : public testsupport::DbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    const CustomerKey& key() const { return key_; }
    testsupport::ReportSpooler& spooler() { return spool_->spooler(); }
    QString folder() const { return dir_->path(); }
    QString exportFolder() const;

    // Writes an order of the current customer (or of `other`); returns its OrderId.
    int addOrder(const OrderRow& o, const CustomerKey* other = nullptr);
    void addOrderType(const QString& code, const QString& description, const CustomerKey* other = nullptr);
    void addStage(const QString& stage, const QString& description);
    void addLine(int orderId, int seqNo, const QString& product, int qty);
    void addHoliday(const QDate& d);
    // Every Saturday and Sunday from..to into Calendar.
    void addWeekends(const QDate& from, const QDate& to);
    // The signed-in user's Security row with the e-mail right given or not.
    void signIn(bool emailRight);

private:
    CustomerKey key_;
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<testsupport::SpoolerScope> spool_;
    QByteArray oldAppData_;
};

QDateTime at(int y, int m, int d, int h = 0, int min = 0);

}  // namespace reporttest
