#pragma once
// The customer accounts: the list of every account `AllCustomerMaintenance` ("All Customer
// Maintenance", a window of its own beside the main window) and the account editor
// `CustomerMaintenanceEdit` ("Update Customer"), declared on the list and editor framework.
// The edit mode is handed over as "CustomerEditMode". An add offers the set-up copy and
// then makes the new account the current customer (Session::setCurrentCustomer), so the
// Customer menu and every open window follow it. Accounts are never deleted from the list.
