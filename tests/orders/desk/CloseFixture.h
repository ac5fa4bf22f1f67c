#pragma once
// The manual-close tests' world: orders of two customers written straight into the main
// database, the shipping system's database beside it with its tables, and the desk's
// customer and clerk in the session.

#include "platform/data/Recordset.h"
#include "platform/types/CustomerKey.h"
#include "support/DbFixture.h"

#include <QString>
#include <QVariantHash>
#include <QWidget>
#include <memory>

namespace closetest {

// The desk's current customer, and a customer whose orders the scanner also closes.
CustomerKey deskCustomer();
CustomerKey otherCustomer();

class CloseTest : public testsupport::DbTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // An order header (ship-to values and more in `values`); returns its number.
    int addOrder(const CustomerKey& key, const QString& type, const QString& status, const QVariantHash& values = {});
    // A line of the order; shipSeq null for a line not routed yet.
    void addLine(const CustomerKey& key, int orderId, int seqNo, const QVariant& shipSeq, const QString& status,
                 const QString& pubId = QStringLiteral("BK-100"), int qty = 1);
    // The shipping system's pending manual transactions, oldest first.
    data::Recordset pending();
    // The window of that name, created through the registry and shown.
    QWidget* open(const QString& name);

private:
    std::unique_ptr<QWidget> window_;
};

}  // namespace closetest
