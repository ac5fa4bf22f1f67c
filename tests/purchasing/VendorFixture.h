#pragma once
// The fixture of the vendor, vendor-link and supplier-terms tests, on both engines: three
// users (BUYER holds Vendors, VIEWR only ViewVendor, NOONE neither), a state, the country
// USA, a current customer with one unit of measure, and helpers to add vendors and links
// and to read rows back.

#include "platform/types/CustomerKey.h"
#include "support/DbFixture.h"

#include <QDateTime>
#include <QVariantHash>

namespace vendortest {

inline const CustomerKey kVendorCustomer(QStringLiteral("VND100"), QStringLiteral("EAST"), QStringLiteral("MAIN"));

class VendorTest : public testsupport::DbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    static void signIn(const QString& user);
    // Adds a vendor; its VendId is the first ten characters of the name.
    static int addVendor(const QString& name, bool inactive = false, int approved = -1);
    // Adds a link (price, primary flag, last order date) of a vendor to an item.
    static void addLink(const CustomerKey& key, const QString& item, const QString& type, const QString& vendId,
                        double price, bool primary = false, const QVariant& lastOrdDate = {});
    static int count(const QString& table, const QString& where = QString(), const QVariantList& params = {});
    // The first row of a select.
    static QVariantHash row(const QString& sql, const QVariantList& params = {});
};

}  // namespace vendortest
