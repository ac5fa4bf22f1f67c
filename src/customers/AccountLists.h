#pragma once
// The lists the account editor holds for an account that exists: its contacts (the host of
// the contact editor `CustomerContactMaintenance`) and its distribution-charge ranges of
// one order type at a time (the host of the range editor `DistributionChargesEdit`).

#include "platform/types/CustomerKey.h"

#include <QString>
#include <QVariantList>

class QWidget;

namespace common::lists {
class CodeEditor;
}

namespace customers {

// The account of the account editor that holds `inside` (the key of its working copy).
CustomerKey hostAccount(const QWidget* inside);


// Adds a panel at the bottom of the account editor, above its buttons.
void addAccountPanel(common::lists::CodeEditor& accountEditor, QWidget* panel);

// The contacts list: data control TData3 over the account's contacts, Add and Edit.
void addContactList(common::lists::CodeEditor& accountEditor);

// The charge ranges: the order type chooser cboChargeOrderType, the ranges of that type in
// TDCharges with Add and Edit, and the charge-code list cboCharges ("ALL" and the codes in
// use), which narrows the list to one code.
void addChargeList(common::lists::CodeEditor& accountEditor);

}  // namespace customers
