#pragma once
// The current customer's shipping methods, and beside the current method its carrier
// accounts (Postage: listed and deleted) and its charges by weight (Shipping Charges,
// edited in ShippingChargesUpdate). While filter entry is on in the method list, the
// charges' Edit and add are locked; ending it reopens the charges.

#include "common/lists/CodeListWindow.h"

namespace codes {

class ShippingMethodMaintenance : public CodeListWindow {
    Q_OBJECT
public:
    explicit ShippingMethodMaintenance(const CodeTable& methods, QWidget* parent = nullptr);

    CodeListPane* carrierAccounts() const { return accounts_; }
    CodeListPane* charges() const { return charges_; }

    // The declarations of the two detail lists.
    static const CodeTable& accountsTable();
    static const CodeTable& chargesTable();

private:
    CodeListPane* accounts_;
    CodeListPane* charges_;
};

}  // namespace codes
