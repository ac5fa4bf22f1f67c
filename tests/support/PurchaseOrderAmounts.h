#pragma once
// Purchase orders whose amounts lie beside a half cent when a quantity times a cost is made in
// binary (3 x 2.0250 is 6.0749999... as doubles), and the check of their printout: each line's
// Extended, the column total, "Lines:", "Spread items:" and "Landed total:" at the money rule's
// figures, every total the column total.

#include <QString>
#include <vector>

namespace testsupport {

struct POAmountLine {
    int qty;
    const char* cost;      // VendorCost and VKCost
    const char* extended;  // as the printout shows it
    bool spread = false;
};

struct POAmounts {
    const char* name;
    std::vector<POAmountLine> lines;
    const char* lineTotal;
    const char* spreadTotal;
};

// 2 x 2.0000, 3 x 2.0250, 3 x 0.3350, 7 x 2.0350, 10 x 2.0005 with a spread item of 3 x 0.3350;
// the same in reverse order; and lines 2.00, 0.755 and 10.00, whose binary sum lies below
// its half cent.
const std::vector<POAmounts>& halfCentPurchaseOrders();

// Adds the lines to the purchase order, for the customer.
void insertPOAmountLines(int purchaseId, const QString& customerId, const POAmounts& order);

// Checks the text of a printout (pdftotext -layout) of such an order.
void expectPOAmountsByTheRule(const QString& text, const POAmounts& order);

}  // namespace testsupport
