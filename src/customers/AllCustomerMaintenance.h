#pragma once
// The customer accounts: the list of every account `AllCustomerMaintenance` ("All Customer
// Maintenance", a window of its own beside the main window) and the account editor
// `CustomerMaintenanceEdit` ("Update Customer"), declared on the list and editor framework.
// The edit mode is handed over as "CustomerEditMode". An add offers the set-up copy and
// then makes the new account the current customer through the Customer menu, so every
// open window follows it. Accounts are never deleted from the list.

#include "platform/types/CustomerKey.h"

namespace customers {

// Makes an account the current customer as choosing its Customer menu entry does: the
// menu is rebuilt (so a new account has its entry) and checked, and every open window
// showing customer rows requeries.
void makeCustomerCurrent(const CustomerKey& key);

}  // namespace customers
