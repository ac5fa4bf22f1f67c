#pragma once
// The hand-overs of the small order dialogs that a caller drives through shared values:
// the open print-order lists and the order criteria dialog. Only the order desk's windows
// use them, so they live here: one struct per hand-over, program-wide like the Session's
// and cleared with them by Session::reset.

#include <QString>

namespace orders::desk {

// `ReprintListPubId` and `CancelReprintGeneration`: the product whose open print and
// re-print orders "Current Print/Reprint Orders" lists, and the user's answer there.
struct ReprintListHandOver {
    QString ReprintListPubId;
    bool CancelReprintGeneration = false;
};

// `DuplicateListPubId` and `EditCurrentOrderChosen`: the product whose open print and
// re-print orders "Duplicate Publications" lists, and the user's answer there.
struct DuplicateListHandOver {
    QString DuplicateListPubId;
    bool EditCurrentOrderChosen = false;
};

// `CriteriaStartDate`, `CriteriaEndDate`, `CriteriaBillingStatus`: what "Criteria" proposes
// and hands back ("CANCEL" in the status after Cancel).
struct OrderCriteriaHandOver {
    QString CriteriaStartDate;
    QString CriteriaEndDate;
    QString CriteriaBillingStatus;
};

ReprintListHandOver& reprintList();
DuplicateListHandOver& duplicateList();
OrderCriteriaHandOver& orderCriteria();

}  // namespace orders::desk
