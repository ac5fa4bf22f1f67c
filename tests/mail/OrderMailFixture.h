#pragma once
// A small order for the order-mail tests: a customer account with its order type, colour
// and user, one order with three lines (one without a ship date) and one tracked box, on
// both engines, with a real SMTP server named in the settings.

#include "MailTestSupport.h"
#include "support/DbFixture.h"

#include <QDate>
#include <QVariantHash>

namespace mailtest {

class OrderMailTest : public testsupport::DbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A customer account (division EAST, department SALES) with order type "LT" and a colour.
    int customer(const QString& id, const QString& name);
    // The fixture order of the customer; returns its OrderId.
    int order(const QString& customerId, const QVariantHash& changes = {});
    void line(const QString& customerId, int orderId, int seqNo, const QString& status, const QString& product,
              const QVariant& qty, const QVariant& price, const QVariant& shipDate, const QVariant& comment = QVariant());
    // The three lines and the tracked box of the fixture.
    void fixtureLinesAndBox(const QString& customerId, int orderId);
    void update(const QString& table, const QString& column, const QVariant& value);
    // Sends the order mail as a caller does; returns the sender that came back.
    QString send(const QString& customerId, int orderId, const QString& recipient = QString(),
                 const QString& subject = QString(), const QString& sender = QString());
    QList<testsupport::ReceivedMail> mails() const { return mail_->mails(); }
    MailSetting& setting() { return *mail_; }

private:
    std::unique_ptr<MailSetting> mail_;
};

}  // namespace mailtest
