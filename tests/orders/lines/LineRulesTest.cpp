// The line rules that need no window: the lock cascade as a table (rights x billed x status x
// order type "GB"), the save checks in their order, the status choice, the new line number
// and the order-type flags the line editor reads (both engines).

#include "orders/core/LineRules.h"
#include "platform/data/Connections.h"
#include "support/DbFixture.h"

#include <gtest/gtest.h>

using namespace orders::core;

namespace {

const QStringList kLockControls = {
    "txtSeqNo",   "txtPubId",    "txtRev",        "txtDesc",          "txtQty",        "cboPubStat",      "cBillAs",
    "cboBillingType", "cboProp", "txtComm",       "txtOnHand",        "txtPkgQty",     "txtPrice",        "txtUnitPrice",
    "txtRetailPrice", "chkOverridePrice", "txtShipDate", "txtSpecialDte", "txtPrintBilledDate", "txtDistBilledDate",
    "txtModifyDate", "chkDoNotBill", "chkBilled",  "chkReadyToBill",   "cboDistribLoc", "cboPrint",        "cboFinish",
    "cmdLookup",  "cmdBOM",      "cmdSave",       "cmdCancel"};

// The controls left enabled.
QStringList enabledAfter(const LineLockInput& input) {
    QHash<QString, bool> enabled;
    for (const QString& c : kLockControls) enabled.insert(c, true);
    applyLineLocks(input, enabled);
    QStringList out;
    for (const QString& c : kLockControls)
        if (enabled.value(c)) out << c;
    return out;
}

QStringList without(QStringList all, const QStringList& gone) {
    for (const QString& g : gone) all.removeAll(g);
    return all;
}

TEST(LineLocksTest, CascadeByRightsBilledStatusAndOrderType) {
    struct Rights {
        bool override_, invoices, billing, qty;
    };
    const Rights none{false, false, false, false}, all{true, true, true, true}, qtyOnly{false, false, false, true},
        billingOnly{false, false, true, false};
    const QStringList billedDates = {"txtPrintBilledDate", "txtDistBilledDate"};
    const QStringList billingBoxes = {"chkDoNotBill", "chkBilled", "chkReadyToBill"};
    const QStringList product = {"txtPubId", "txtRev", "txtDesc", "cmdLookup"};
    const QStringList byBilledDate = {"txtSeqNo",  "txtPubId",  "txtSpecialDte", "cmdLookup", "txtRev",
                                      "cboPubStat", "txtShipDate", "txtQty",      "txtOnHand", "cBillAs",
                                      "cboBillingType", "txtComm", "txtDesc",     "cboPrint",  "cboFinish"};
    struct Case {
        const char* what;
        bool add;
        Rights rights;
        QString orderType, billingStatus, workingStatus;
        bool billedDate, billed;
        QStringList expected;
    };
    const Case cases[] = {
        {"override, edit: only the number and nothing else", false, all, "PO", "N", "REC", false, false,
         without(kLockControls, {"txtSeqNo"})},
        {"override keeps a shipped line open", false, all, "PO", "B", "SHIP", true, true, without(kLockControls, {"txtSeqNo"})},
        {"no rights, add", true, none, "PO", "", "", false, false,
         without(kLockControls, billedDates + billingBoxes + QStringList{"txtShipDate"})},
        {"no rights, edit", false, none, "PO", "N", "REC", false, false,
         without(kLockControls, billedDates + billingBoxes + product + QStringList{"txtSeqNo", "txtQty", "txtShipDate"})},
        {"Qty right keeps the quantity", false, qtyOnly, "PO", "N", "REC", false, false,
         without(kLockControls, billedDates + billingBoxes + product + QStringList{"txtSeqNo", "txtShipDate"})},
        {"billed date set", false, billingOnly, "PO", "N", "REC", true, false,
         without(kLockControls, billedDates + byBilledDate)},
        {"order in billing, no Billing right: no Save", false, none, "PO", "B", "REC", false, false,
         without(kLockControls, billedDates + billingBoxes + product + QStringList{"txtSeqNo", "txtQty", "txtShipDate", "cmdSave"})},
        {"order in billing, Billing right keeps Save", false, billingOnly, "PO", "B", "REC", false, false,
         without(kLockControls, billedDates + product + QStringList{"txtSeqNo", "txtQty", "txtShipDate"})},
        {"GB: status, Save and Cancel only", false, none, "GB", "N", "REC", false, false, {"cboPubStat", "cmdSave", "cmdCancel"}},
        {"GB in billing: Save enabled again", false, none, " GB ", "B", "REC", false, false, {"cboPubStat", "cmdSave", "cmdCancel"}},
        {"SHIP line, edit: Cancel only", false, billingOnly, "PO", "N", "SHIP", false, false, {"cmdCancel"}},
        {"TRNS line, edit: Cancel only", false, none, "GB", "N", "TRNS", false, false, {"cmdCancel"}},
        {"CANC line, edit: Cancel only", false, none, "PO", "N", "CANC", false, false, {"cmdCancel"}},
        {"billed line: Cancel only", false, billingOnly, "PO", "N", "REC", false, true, {"cmdCancel"}},
        {"closed status does not apply to a new line", true, billingOnly, "PO", "N", "SHIP", false, false,
         without(kLockControls, billedDates)},
        {"order in billing, a SHIP status enables Save and the ship date again", true, none, "PO", "B", "SHIP", false, false,
         without(kLockControls, billedDates + billingBoxes)},
    };
    for (const Case& k : cases) {
        LineLockInput in;
        in.addMode = k.add;
        in.orderOverride = k.rights.override_;
        in.invoicesRight = k.rights.invoices;
        in.billingRight = k.rights.billing;
        in.qtyRight = k.rights.qty;
        in.orderType = k.orderType;
        in.billingStatus = k.billingStatus;
        in.workingStatus = k.workingStatus;
        in.billedDateSet = k.billedDate;
        in.workingBilled = k.billed;
        EXPECT_EQ(enabledAfter(in), k.expected) << k.what;
    }
}

LineCheck goodLine() {
    LineCheck c;
    c.addMode = true;
    c.seqNoText = "4";
    c.pubIdText = "BK-100";
    c.statusText = "REC";
    c.billAsCode = "S";
    c.qtyText = "5";
    c.orderType = "PO";
    c.qtyRight = true;
    c.takenSeqNos = {1, 2, 3};
    c.isProductionStage = [](const QString& s) { return s == "PROD"; };
    return c;
}

TEST(LineChecksTest, FirstFailingCheckInOrder) {
    struct Case {
        const char* what;
        std::function<void(LineCheck&)> change;
        QString message;
        QString focus;
    };
    const Case cases[] = {
        {"all good", [](LineCheck&) {}, "", ""},
        {"number blank comes first",
         [](LineCheck& c) {
             c.seqNoText = " ";
             c.pubIdText = "";
         },
         "An Seq Number is Required!", "txtSeqNo"},
        {"number 0", [](LineCheck& c) { c.seqNoText = "0"; }, "Seq Number Must Be Greater Than 0", "txtSeqNo"},
        {"number taken", [](LineCheck& c) { c.seqNoText = "2"; }, "Seq Number 2 is already used on this order!", "txtSeqNo"},
        {"number taken is fine when editing",
         [](LineCheck& c) {
             c.addMode = false;
             c.seqNoText = "2";
         },
         "", ""},
        {"product blank",
         [](LineCheck& c) {
             c.pubIdText = "";
             c.statusText = "";
         },
         "A Publication ID is Required!", "txtPubId"},
        {"status blank",
         [](LineCheck& c) {
             c.statusText = "";
             c.billAsCode = "";
         },
         "Pub Status is Required!", "cboPubStat"},
        {"bill as blank", [](LineCheck& c) { c.billAsCode = " "; }, "Bill As is Required!", "cBillAs"},
        {"PR needs a proprietary code",
         [](LineCheck& c) {
             c.orderType = "PR";
             c.qtyText = "0";
         },
         "Proprietary Code Is Required!", "cboProp"},
        {"RP skips the quantity checks",
         [](LineCheck& c) {
             c.orderType = "RP";
             c.proprietaryText = "X";
             c.qtyText = "";
         },
         "", ""},
        {"quantity blank", [](LineCheck& c) { c.qtyText = ""; }, "A Quanity is Required!", "txtQty"},
        {"quantity that is no number", [](LineCheck& c) { c.qtyText = "abc"; },
         "The Quantity must be a whole number no larger than 2147483647!", "txtQty"},
        {"quantity with a misplaced comma", [](LineCheck& c) { c.qtyText = "12,50"; },
         "The Quantity must be a whole number no larger than 2147483647!", "txtQty"},
        {"quantity with a thousands separator", [](LineCheck& c) { c.qtyText = "1,000"; }, "", ""},
        {"new number with a thousands separator", [](LineCheck& c) { c.seqNoText = "1,000"; }, "", ""},
        {"quantity negative with Qty right", [](LineCheck& c) { c.qtyText = "-2"; }, "Quantity must be greater than 0!", "txtQty"},
        {"quantity 0 without Qty right passes",
         [](LineCheck& c) {
             c.qtyRight = false;
             c.qtyText = "0";
         },
         "", ""},
        {"quantity negative without Qty right",
         [](LineCheck& c) {
             c.qtyRight = false;
             c.qtyText = "-1";
         },
         "Quantity can not be negative!", "txtQty"},
        {"quantity negative on RP",
         [](LineCheck& c) {
             c.orderType = "RP";
             c.proprietaryText = "X";
             c.qtyText = "-1";
         },
         "Quantity can not be negative!", "txtQty"},
        {"quantity beyond a whole number's range", [](LineCheck& c) { c.qtyText = "2147483648"; },
         "The Quantity must be a whole number no larger than 2147483647!", "txtQty"},
        {"quantity far beyond the range", [](LineCheck& c) { c.qtyText = "99999999999"; },
         "The Quantity must be a whole number no larger than 2147483647!", "txtQty"},
        {"quantity with a fraction", [](LineCheck& c) { c.qtyText = "2.5"; },
         "The Quantity must be a whole number no larger than 2147483647!", "txtQty"},
        {"quantity at the top of the range", [](LineCheck& c) { c.qtyText = "2147483647"; }, "", ""},
        {"new number with a fraction", [](LineCheck& c) { c.seqNoText = "1.5"; },
         "The Seq Number must be a whole number no larger than 2147483647!", "txtSeqNo"},
        {"new number beyond the range", [](LineCheck& c) { c.seqNoText = "1e10"; },
         "The Seq Number must be a whole number no larger than 2147483647!", "txtSeqNo"},
        {"auto shipment refuses SHIP",
         [](LineCheck& c) {
             c.flags.AutoShippingInv = true;
             c.statusText = "ship";
         },
         "Can not set status to 'SHIP', 'COMP' or 'PACK' or 'TRNS' for orders designated for automatic shipment!", ""},
        {"ManualShip may set SHIP",
         [](LineCheck& c) {
             c.flags.AutoShippingInv = true;
             c.manualShipRight = true;
             c.statusText = "SHIP";
         },
         "", ""},
        {"rerouting refuses a stock item in production",
         [](LineCheck& c) {
             c.flags.AutoReroute = true;
             c.statusText = "PROD";
         },
         "You cannot put a stock item in a production status.", ""},
        {"a manufactured item may be in production",
         [](LineCheck& c) {
             c.flags.AutoReroute = true;
             c.billAsCode = "D";
             c.statusText = "PROD";
         },
         "", ""},
        {"rerouting refuses moving into HOLD",
         [](LineCheck& c) {
             c.flags.AutoReroute = true;
             c.workingStatus = "REC";
             c.statusText = "HOLD";
         },
         "Can not set status to 'STK', 'DMND' or 'HOLD' for order designated for automatic rerouting!", ""},
        {"rerouting keeps a line in HOLD",
         [](LineCheck& c) {
             c.flags.AutoReroute = true;
             c.workingStatus = "HOLD";
             c.statusText = "HOLD";
         },
         "", ""},
    };
    for (const Case& k : cases) {
        LineCheck c = goodLine();
        k.change(c);
        const auto refusal = lineCheckRefusal(c);
        EXPECT_EQ(refusal ? refusal->message : QString(), k.message) << k.what;
        EXPECT_EQ(refusal ? refusal->focus : QString(), k.focus) << k.what;
    }
    EXPECT_FALSE(bomQuestion("S", true, true).isEmpty());
    EXPECT_FALSE(bomQuestion("O", true, true).isEmpty());
    EXPECT_TRUE(bomQuestion("D", true, true).isEmpty());
    EXPECT_TRUE(bomQuestion("S", false, true).isEmpty());
    EXPECT_TRUE(bomQuestion("S", true, false).isEmpty());
}

TEST(LineChecksTest, StatusChoiceAndNewNumbers) {
    const auto production = [](const QString& s) { return s == "PROD"; };
    EXPECT_EQ(chosenStatusRefusal({"prod", "S", 3, "REC", {}, production})->message,
              "You cannot put a stock item in a production status.");
    EXPECT_FALSE(chosenStatusRefusal({"PROD", "D", 0, "REC", {}, production}).has_value());
    EXPECT_TRUE(chosenStatusRefusal({"PROD", "D", 0, "REC", {true, false, true}, production}).has_value());
    EXPECT_FALSE(chosenStatusRefusal({"PROD", "D", 2, "REC", {true, false, true}, production}).has_value());
    EXPECT_FALSE(chosenStatusRefusal({"PROD", "D", 0, "PROD", {true, false, true}, production}).has_value());
    EXPECT_EQ(nextSeqNo({}), 1);
    EXPECT_EQ(nextSeqNo({1, 2, 5}), 6);
    EXPECT_EQ(nextSeqNo({7, 2}), 8);
}

class LineOrderTypeFlagsTest : public testsupport::DbTest {};

TEST_P(LineOrderTypeFlagsTest, BlankColumnsKeepTheDefaults) {
    data::Connection& c = data::MainConnection();
    const CustomerKey key("FLG1", "", "");
    auto type = [&](const char* code, QVariant check, QVariant ship, QVariant reroute) {
        c.insert("Order Types", {{"CustomerId", key.customerId}, {"Division", key.division}, {"Department", key.department},
                                 {"OrdTyp", QString(code)}, {"CheckBOM", check}, {"AutoShippingInv", ship}, {"AutoReroute", reroute}});
    };
    type("A1", QVariant(), QVariant(), QVariant());
    type("A2", false, true, true);
    const orders::core::OrderTypeFlags blank = orders::core::LoadOrderTypeFlags(key, "A1");
    EXPECT_TRUE(blank.CheckBOM);
    EXPECT_FALSE(blank.AutoShippingInv);
    EXPECT_FALSE(blank.AutoReroute);
    const orders::core::OrderTypeFlags set = orders::core::LoadOrderTypeFlags(key, "A2");
    EXPECT_FALSE(set.CheckBOM);
    EXPECT_TRUE(set.AutoShippingInv);
    EXPECT_TRUE(set.AutoReroute);
    EXPECT_TRUE(orders::core::LoadOrderTypeFlags(key, "ZZ").CheckBOM);
}

TESSARY_ENGINES(LineOrderTypeFlagsTest);

}  // namespace
