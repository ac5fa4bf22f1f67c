#pragma once
// The fixture of the customer-account tests: the order world (one customer with its
// set-up rows) on each engine, a signed-in user holding every right, and helpers to open
// the customer list and read rows back.

#include "support/OrderFixture.h"
#include "support/WindowRef.h"

#include <QVariantHash>
#include <QWidget>
#include <memory>

namespace customertest {

inline const CustomerKey kSecondAccount(QStringLiteral("SEC200"), QStringLiteral("WEST"), QStringLiteral(""));

class CustomerAccountsTest : public testsupport::OrderTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Grants the signed-in user these rights only (empty: every right).
    static void grantRights(const QStringList& rights);
    // Adds an account row.
    static void addAccount(const CustomerKey& key, const QString& name);
    // Rows of a table that belong to a key.
    static int rowsOf(const QString& table, const CustomerKey& key);
    // Adds a row of a set-up table under a key.
    static void insertFor(const CustomerKey& key, const QString& table, const QVariantHash& values);
    // Opens the customer list through the window registry.
    testsupport::WindowRef<QWidget> openCustomerList();

    testsupport::OwnedWindow<QWidget> list_;
};

}  // namespace customertest
