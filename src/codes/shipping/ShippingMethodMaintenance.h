#pragma once
// The current customer's shipping methods, and beside the current method its carrier
// accounts (Postage: listed and deleted) and its charges by weight (Shipping Charges,
// edited in ShippingChargesUpdate). While filter entry is on in the method list, the
// charges' Edit and add are locked; ending it reopens the charges.

#include "common/lists/CodeListWindow.h"

namespace codes::shipping {

class ShippingMethodMaintenance : public common::lists::CodeListWindow {
    Q_OBJECT
public:
    explicit ShippingMethodMaintenance(const common::lists::CodeTable& methods, QWidget* parent = nullptr);

    common::lists::CodeListPane* carrierAccounts() const { return accounts_; }
    common::lists::CodeListPane* charges() const { return charges_; }

    // The declarations of the two detail lists.
    static const common::lists::CodeTable& accountsTable();
    static const common::lists::CodeTable& chargesTable();

private:
    common::lists::CodeListPane* accounts_;
    common::lists::CodeListPane* charges_;
};

}  // namespace codes::shipping
