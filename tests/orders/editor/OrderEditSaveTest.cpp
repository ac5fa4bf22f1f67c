// The order editor's Save: a new order written whole, a second Save that updates, every
// statement of the save failing in turn, two workstations on one order, and a database that
// ends the save or cannot be reached. The routing and mail that follow the commit are in
// OrderEditAfterCommitTest.cpp.

#include "OrderEditFixture.h"

#include "common/Session.h"
#include "database/OnHand.h"
#include "orders/core/OrderTotals.h"
#include "orders/core/OrderWorkingSet.h"
#include "orders/core/OrderWrites.h"
#include "orders/editor/OrderEditorEntry.h"
#include "platform/cipher/TextCipher.h"
#include "platform/controls/BoundInputs.h"
#include "platform/controls/DataControl.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/data/FaultHook.h"
#include "platform/data/Transaction.h"
#include "platform/types/Money.h"
#include "platform/types/MoneyMath.h"
#include "platform/types/Values.h"
#include "platform/ui/ModalRunner.h"
#include "support/Drive.h"
#include "support/FaultSweep.h"
#include "support/LockHolder.h"
#include "support/ScriptedPrompter.h"
#include "support/ShippedBilling.h"
#include "support/SmtpProgramFolder.h"

#include <gtest/gtest.h>
#include <QLineEdit>
#include <QPushButton>

using namespace editortest;
using testsupport::child;
using testsupport::prompter;

namespace {

class OrderEditSaveTest : public OrderEditTest {};

TEST_P(OrderEditSaveTest, ANewOrderIsWrittenWholeAndASecondSaveUpdatesIt) {
    auto editor = newOrderReadyToSave();
    pressSave(*editor);
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().lastMessage().toStdString();
    ASSERT_TRUE(editor->editResult().saved);
    EXPECT_FALSE(editor->isVisible());
    const int id = newestOrder();
    EXPECT_EQ(editor->editResult().orderId, id);
    EXPECT_EQ(rows("Order Header"), 2);
    EXPECT_EQ(scalar("SELECT \"nOrderId\" FROM \"Order Header\" WHERE \"OrderId\" = ?", {id}).toInt(), id);
    // What the user typed is stored: apostrophes as they are, double quotes as backquotes.
    EXPECT_EQ(scalar("SELECT \"ShCity\" FROM \"Order Header\" WHERE \"OrderId\" = ?", {id}).toString(), "Coeur d'Alene");
    EXPECT_EQ(scalar("SELECT \"ShAddr1\" FROM \"Order Header\" WHERE \"OrderId\" = ?", {id}).toString(), "1 Lake `Front` Rd");
    EXPECT_EQ(scalar("SELECT \"OrdStatus\" FROM \"Order Header\" WHERE \"OrderId\" = ?", {id}).toString(), "OPEN");
    EXPECT_EQ(rows("Order Detail", "\"OrderId\" = ?", {id}), 2);
    EXPECT_EQ(scalar("SELECT \"Description\" FROM \"Order Detail\" WHERE \"OrderId\" = ? AND \"SeqNo\" = 1", {id}).toString(),
              QString(database::sample::kStockProduct) + " it's \"boxed\"");
    EXPECT_EQ(rows("Order Shipping Detail", "\"OrderId\" = ? AND \"BoxId\" = 1", {id}), 1);
    EXPECT_EQ(rows("Qv Customer Product Detail", "\"OrderId\" = ? AND \"SeqNo\" = 2", {id}), 2);
    // The demand line's price is rolled up from its BOM rows: 2 x 1.50 + 2 x 0.25.
    EXPECT_DOUBLE_EQ(scalar("SELECT \"Price\" FROM \"Order Detail\" WHERE \"OrderId\" = ? AND \"SeqNo\" = 2", {id}).toDouble(),
                     3.5);
    // The stored totals are those of the stored lines, the rolled-up price included.
    {
        auto stored = orders::core::OrderWorkingSet::open(orders::core::kModeEdit, orderKey(), id);
        orders::core::CalcOrderTotals(*stored);
        EXPECT_EQ(moneyOrZero(scalar("SELECT \"CurOrderTotal\" FROM \"Order Header\" WHERE \"OrderId\" = ?", {id})),
                  moneyOrZero(stored->headerValue("CurOrderTotal")));
    }
    // The editor now holds the stored order: a second Save updates and inserts nothing.
    EXPECT_EQ(editor->workingSet().orderId(), id);
    EXPECT_EQ(editor->workingSet().mode(), orders::core::kModeEdit);
    setHeader(*editor, "ShName2", "Dock 4");
    pressSave(*editor);
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().lastMessage().toStdString();
    EXPECT_EQ(rows("Order Header"), 2);
    EXPECT_EQ(rows("Order Detail", "\"OrderId\" = ?", {id}), 2);
    EXPECT_EQ(rows("Order Shipping Detail", "\"OrderId\" = ?", {id}), 1);
    EXPECT_EQ(rows("Qv Customer Product Detail", "\"OrderId\" = ?", {id}), 2);
    EXPECT_EQ(scalar("SELECT \"ShName2\" FROM \"Order Header\" WHERE \"OrderId\" = ?", {id}).toString(), "Dock 4");
}

TEST_P(OrderEditSaveTest, EveryStatementOfTheSaveFailingLeavesNothingAndKeepsTheEditorOpen) {
    data::Connection& c = data::MainConnection();
    testsupport::OwnedWindow<orders::editor::OrderEdit> editor;
    int failures = 0;
    const int statements = testsupport::expectAllOrNothing(c, [&] {
        {
            data::faulthook::Uncounted quiet(c);
            editor = newOrderReadyToSave();
            prompter().reset();
        }
        pressSave(*editor);
        if (editor->editResult().saved) return;
        ++failures;
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(prompter().messages().size(), 1) << prompter().messages().join(" | ").toStdString();
        EXPECT_TRUE(prompter().lastMessage().startsWith("The following error occurred while attemping to "))
            << prompter().lastMessage().toStdString();
        EXPECT_EQ(child<QLineEdit>(editor.get(), "txtA1")->text(), "1 Lake \"Front\" Rd");
        EXPECT_EQ(editor->workingSet().orderId(), 0);
        EXPECT_TRUE(editor->workingSet().boxes().valueAt(0, 0).isNull());
        EXPECT_TRUE(child<QPushButton>(editor.get(), "cmdSave")->isEnabled());
        editor.reset();
    });
    EXPECT_GT(statements, 10);
    EXPECT_EQ(failures, statements);
}

TEST_P(OrderEditSaveTest, TheSecondWorkstationsSaveGetsTheConcurrencyMessage) {
    auto first = openEditor(orders::core::kModeEdit, storedOrderId());
    auto second = openEditor(orders::core::kModeEdit, storedOrderId());
    // The first workstation saves on its own connection.
    std::unique_ptr<data::Connection> other = db().otherConnection();
    {
        auto set = orders::core::OrderWorkingSet::open(orders::core::kModeEdit, orderKey(), storedOrderId(), *other);
        set->setHeaderValue("ShName1", "First Workstation");
        set->lines().moveFirst();
        orders::core::setField(set->lines(), "Qty", 11);
        data::Transaction t(*other);
        orders::core::WriteOrder(*set, {false, false, "OTHER", set->headerValue("OrdTyp"), set->headerValue("OrdDte"),
                                  set->headerValue("Problem")},
                           *other);
        t.commit();
    }
    setHeader(*second, "ShName1", "Second Workstation");
    pressSave(*second);
    EXPECT_FALSE(second->editResult().saved);
    EXPECT_TRUE(second->isVisible());
    ASSERT_EQ(prompter().messages().size(), 1);
    EXPECT_TRUE(prompter().lastMessage().startsWith(
        "The order you are editing has been changed by another process user.  Please reopen the order and make your "
        "changes again.\r\n\r\nError: -2147217864: "));
    EXPECT_EQ(scalar("SELECT \"ShName1\" FROM \"Order Header\" WHERE \"OrderId\" = ?", {storedOrderId()}).toString(),
              "First Workstation");
    EXPECT_EQ(scalar("SELECT \"Qty\" FROM \"Order Detail\" WHERE \"OrderId\" = ? AND \"SeqNo\" = 1", {storedOrderId()}).toInt(), 11);
    EXPECT_EQ(child<QLineEdit>(second.get(), "txtN1")->text(), "Second Workstation");
    first.reset();
}

TEST_P(OrderEditSaveTest, AnInvalidDueDateStopsTheSaveWithAMessage) {
    for (const char* typed : {"02312024", "13012025", "0201"}) {
        SCOPED_TRACE(typed);
        prompter().reset();
        auto editor = newOrderReadyToSave();
        auto* due = child<QLineEdit>(editor.get(), "txtDueDate");
        due->setText(QString::fromLatin1(typed));
        const QString shown = due->displayText();
        pressSave(*editor);
        EXPECT_FALSE(editor->editResult().saved);
        EXPECT_TRUE(editor->isVisible());
        ASSERT_FALSE(prompter().messages().isEmpty());
        EXPECT_EQ(prompter().messages().first(),
                  QStringLiteral("\"%1\" is not a valid date. Please enter a date as mm/dd/yyyy.").arg(shown));
        EXPECT_EQ(due->displayText(), shown);
        EXPECT_EQ(rows("Order Header"), 1);
    }
}

TEST_P(OrderEditSaveTest, ALineOrBoxDeletedElsewhereIsAConflictNeverAnInsert) {
    const struct {
        const char* table;
        const char* key;
        int value;
    } cases[] = {{"Order Detail", "SeqNo", 3}, {"Order Shipping Detail", "BoxId", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        prompter().reset();
        auto editor = openEditor(orders::core::kModeEdit, storedOrderId());
        // A statement outside the application removes the row; the header is untouched.
        data::MainConnection().exec(QStringLiteral("DELETE FROM %1 WHERE \"OrderId\" = ? AND %2 = ?")
                                        .arg(data::q(QString::fromLatin1(c.table)), data::q(QString::fromLatin1(c.key))),
                                    {storedOrderId(), c.value});
        setHeader(*editor, "ShName2", "Dock 9");
        pressSave(*editor);
        EXPECT_FALSE(editor->editResult().saved);
        ASSERT_EQ(prompter().messages().size(), 1);
        EXPECT_TRUE(prompter().lastMessage().startsWith("The order you are editing has been changed by another process user."))
            << prompter().lastMessage().toStdString();
        EXPECT_EQ(rows(QString::fromLatin1(c.table), QStringLiteral("\"OrderId\" = ? AND %1 = ?").arg(data::q(QString::fromLatin1(c.key))),
                       {storedOrderId(), c.value}),
                  0);
        EXPECT_NE(scalar("SELECT \"ShName2\" FROM \"Order Header\" WHERE \"OrderId\" = ?", {storedOrderId()}).toString(),
                  "Dock 9");
    }
}

TEST_P(OrderEditSaveTest, ARemovedStoredLineIsDeletedWithItsBomRowsAndRecorded) {
    testsupport::SmtpProgramFolder mail;  // the save's status mail goes out
    auto editor = openEditor(orders::core::kModeEdit, storedOrderId());
    orders::core::OrderWorkingSet& set = editor->workingSet();
    set.lines().setPosition(1);  // line 2, the demand product with its BOM rows
    ASSERT_TRUE(set.removeCurrentLine());
    pressSave(*editor);
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().lastMessage().toStdString();
    EXPECT_EQ(rows("Order Detail", "\"OrderId\" = ?", {storedOrderId()}), 2);
    EXPECT_EQ(rows("Qv Customer Product Detail", "\"OrderId\" = ? AND \"SeqNo\" = 2", {storedOrderId()}), 0);
    EXPECT_EQ(rows("Order Modify History", "\"OrderID\" = ? AND \"SeqNo\" = 2", {storedOrderId()}), 1);
}

TEST_P(OrderEditSaveTest, CardDataIsStoredEncipheredWhoeverTypesIt) {
    signIn({"PCard"});
    auto editor = newOrderReadyToSave();
    testsupport::typeInto(editor.get(), "txtCardNumber", "4111 1111 1111 1111");
    testsupport::typeInto(editor.get(), "txtAccessCode", "123");
    pressSave(*editor);
    ASSERT_TRUE(editor->editResult().saved) << prompter().lastMessage().toStdString();
    const int id = newestOrder();
    const QString stored = scalar("SELECT \"CCNo\" FROM \"Order Header\" WHERE \"OrderId\" = ?", {id}).toString();
    EXPECT_NE(stored, "4111 1111 1111 1111");
    EXPECT_EQ(cipher::TextCipher().Decrypt(stored).text, "4111 1111 1111 1111");
    EXPECT_NE(scalar("SELECT \"CCACode\" FROM \"Order Header\" WHERE \"OrderId\" = ?", {id}).toString(), "123");
    // Reopened by a user with PCard the number shows in clear, blanks as dashes.
    auto reopened = openEditor(orders::core::kModeEdit, id);
    EXPECT_EQ(child<QLineEdit>(reopened.get(), "txtCardNumber")->text(), "4111-1111-1111-1111");
    // Without PCard the card fields cannot be changed.
    signIn();
    auto clerk = openEditor(orders::core::kModeEdit, id);
    EXPECT_TRUE(child<QLineEdit>(clerk.get(), "txtCardNumber")->isReadOnly());
    EXPECT_TRUE(child<QLineEdit>(clerk.get(), "txtAccessCode")->isReadOnly());
}

TEST_P(OrderEditSaveTest, CardDataIsAlwaysStoredEncipheredAndNeverSavedOver) {
    const auto storedNumber = [](int id) {
        return scalar("SELECT \"CCNo\" FROM \"Order Header\" WHERE \"OrderId\" = ?", {id}).toString();
    };
    // A number enciphered with another installation's key.
    const QString foreign =
        cipher::TextCipher({QStringLiteral("anotherInstallationsKeyPhrase0123456789abcdef"), 3}).Encrypt("5500 0000 0000 0004").text;
    ASSERT_FALSE(foreign.isEmpty());
    data::MainConnection().exec("UPDATE \"Order Header\" SET \"CCNo\" = ? WHERE \"OrderId\" = ?", {foreign, storedOrderId()});
    signIn({"PCard"});
    {
        // Shown as unreadable, and a save writes the stored text back as it is.
        auto editor = openEditor(orders::core::kModeEdit, storedOrderId());
        EXPECT_EQ(child<QLineEdit>(editor.get(), "txtCardNumber")->text(), "(unreadable with this key)");
        setHeader(*editor, "ShName2", "Dock 1");
        pressSave(*editor);
        ASSERT_TRUE(editor->editResult().saved) << prompter().lastMessage().toStdString();
        EXPECT_EQ(storedNumber(storedOrderId()), foreign);
    }
    // A number this key enciphered survives a second save unchanged (never enciphered twice).
    auto editor = openEditor(orders::core::kModeEdit, storedOrderId());
    testsupport::typeInto(editor.get(), "txtCardNumber", "4111 1111 1111 1111");
    pressSave(*editor);
    ASSERT_TRUE(editor->editResult().saved) << prompter().lastMessage().toStdString();
    const QString mine = storedNumber(storedOrderId());
    setHeader(*editor, "ShName2", "Dock 2");
    pressSave(*editor);
    EXPECT_EQ(storedNumber(storedOrderId()), mine);
    EXPECT_EQ(cipher::TextCipher().Decrypt(mine).text, "4111 1111 1111 1111");
    // Without PCard the stored text is written back whatever the box holds, even set from code.
    signIn();
    auto clerk = openEditor(orders::core::kModeEdit, storedOrderId());
    auto* box = child<controls::TextInput>(clerk.get(), "txtCardNumber");
    box->setText("4000 0000 0000 0002");
    box->commitToField();
    setHeader(*clerk, "ShName2", "Dock 3");
    pressSave(*clerk);
    ASSERT_TRUE(clerk->editResult().saved) << prompter().lastMessage().toStdString();
    EXPECT_EQ(storedNumber(storedOrderId()), mine);
}

// A save whose write of the header waits for a row another workstation holds, on PostgreSQL,
// until the statement time-out ends the wait or the waiting session is ended on the server:
// nothing is stored, the editor stays open, and the message says so in plain words.
TEST_P(OrderEditSaveTest, ASaveTheDatabaseEndsSaysPlainlyThatNothingWasSaved) {
    if (engine() != data::Engine::PostgreSQL) GTEST_SKIP() << "the wait for another workstation's row";
    using End = testsupport::LockHolder::End;
    const std::pair<End, data::ErrorKind> cases[] = {{End::TimeOut, data::ErrorKind::Timeout},
                                                     {End::Kill, data::ErrorKind::ConnectionLost}};
    for (const auto& [end, kind] : cases) {
        SCOPED_TRACE(end == End::Kill ? "session ended" : "statement time-out");
        auto editor = openEditor(orders::core::kModeEdit, storedOrderId());
        setHeader(*editor, "ShName2", "Dock 9");
        prompter().reset();
        {
            testsupport::LockHolder holder(
                db(),
                [id = storedOrderId()](data::Connection& c) {
                    c.select("SELECT 1 FROM \"Order Header\" WHERE \"OrderId\" = ? FOR UPDATE", {id});
                },
                end);
            data::MainConnection().exec("SET statement_timeout = 300");
            pressSave(*editor);
            ASSERT_EQ(holder.finish(), QString());
        }
        data::MainConnection().exec("SET statement_timeout = 0");
        EXPECT_FALSE(editor->editResult().saved);
        EXPECT_TRUE(editor->isVisible());
        EXPECT_NE(scalar("SELECT \"ShName2\" FROM \"Order Header\" WHERE \"OrderId\" = ?", {storedOrderId()}).toString(), "Dock 9");
        ASSERT_EQ(prompter().messages().size(), 1) << prompter().messages().join(" | ").toStdString();
        EXPECT_EQ(prompter().lastMessage(), QStringLiteral("The following error occurred while attemping to update the order.  \r\n\r\n"
                                                           "Error: %1: %2 %3")
                                                .arg(data::DbError::numberOf(kind))
                                                .arg(data::DbError::plainDescription(kind), data::kNothingSaved));
    }
}

// A save while the database cannot be reached: the plain sentence and that nothing was saved,
// never the driver's words (the database, its host and port); the editor stays open.
TEST_P(OrderEditSaveTest, ASaveTheDatabaseCannotBeReachedForSaysPlainlyThatNothingWasSaved) {
    auto editor = openEditor(orders::core::kModeEdit, storedOrderId());
    setHeader(*editor, "ShName2", "Dock 9");
    prompter().reset();
    {
        const testsupport::MainDatabaseOutage outage(db());
        pressSave(*editor);
    }
    EXPECT_FALSE(editor->editResult().saved);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_NE(scalar("SELECT \"ShName2\" FROM \"Order Header\" WHERE \"OrderId\" = ?", {storedOrderId()}).toString(), "Dock 9");
    const data::ErrorKind kind = data::ErrorKind::Unreachable;
    EXPECT_EQ(prompter().messages().join(QStringLiteral(" | ")).toStdString(),
              QStringLiteral("The following error occurred while attemping to update the order.  \r\n\r\nError: %1: %2 %3")
                  .arg(data::DbError::numberOf(kind))
                  .arg(data::DbError::plainDescription(kind), data::kNothingSaved)
                  .toStdString());
}

// Closed while the database cannot be reached (the order type's leave logic reads it as the
// focus leaves): the plain sentence alone, naming no routine of the editor.
TEST_P(OrderEditSaveTest, ClosingWhileTheDatabaseCannotBeReachedSaysThePlainSentenceAlone) {
    auto editor = openEditor(orders::core::kModeEdit, storedOrderId());
    prompter().reset();
    {
        const testsupport::MainDatabaseOutage outage(db());
        testsupport::click(editor.get(), QStringLiteral("cmdClose"));
    }
    EXPECT_EQ(prompter().messages(), QStringList{data::DbError::plainDescription(data::ErrorKind::Unreachable)})
        << prompter().messages().join(" | ").toStdString();
    EXPECT_FALSE(editor->isVisible());
}

}  // namespace

TESSARY_ENGINES(OrderEditSaveTest);

namespace {

TEST_P(OrderEditSaveTest, WebOnlyTypesAreRefusedForNewOrdersOnly) {
    struct Case {
        const char* mode;
        const char* customer;
        const char* type;
        bool refused;
    };
    const Case cases[] = {{"A", "ORD100", "GB", true},
                          {"A", "MRQ1000", "ET", true},
                          {"A", "ORD100", "ET", false},
                          {"C", "ORD100", "GB", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.customer + " " + c.type);
        Session::instance().setCurrentCustomer(
            QLatin1String(c.customer) == QLatin1String("MRQ1000") ? CustomerKey(c.customer, "", "") : orderKey(),
            Session::Refresh::ByCaller);
        auto editor = openEditor(c.mode, storedOrderId());
        setHeader(*editor, "OrdTyp", c.type);
        prompter().reset();
        pressSave(*editor);
        const bool refused = prompter().messages().contains(
            "You cannot manually place this order. It must be done through the website.");
        EXPECT_EQ(refused, c.refused) << prompter().messages().join(" | ").toStdString();
        if (c.refused) {
            EXPECT_EQ(editor->workingSet().headerValue("OrdTyp").toString(), "");
        }
    }
}

TEST_P(OrderEditSaveTest, AClosedOrderWritesItsHeaderOnly) {
    data::MainConnection().exec("UPDATE \"Order Header\" SET \"OrdStatus\" = 'CLSD' WHERE \"OrderId\" = ?",
                                {storedOrderId()});
    const QString before = testsupport::databaseSnapshot(
        data::MainConnection(), {"Order Detail", "Order Shipping Detail", "Qv Customer Product Detail",
                                 "Order Modify History", "Order Status History", "Order Type History"});
    auto editor = openEditor(orders::core::kModeEdit, storedOrderId());
    setHeader(*editor, "Tolvcomm", "closed, noted");
    setHeader(*editor, "OrdTyp", database::sample::kPlainType);
    pressSave(*editor);
    ASSERT_TRUE(editor->editResult().saved) << prompter().lastMessage().toStdString();
    EXPECT_EQ(scalar("SELECT \"Tolvcomm\" FROM \"Order Header\" WHERE \"OrderId\" = ?", {storedOrderId()}).toString(),
              "closed, noted");
    EXPECT_EQ(before, testsupport::databaseSnapshot(
                          data::MainConnection(), {"Order Detail", "Order Shipping Detail", "Qv Customer Product Detail",
                                                   "Order Modify History", "Order Status History", "Order Type History"}));
}

// A line of 8 split 5 and 3 in the editor and saved: each part's SDQty is its own quantity,
// the line's items stay on it alone, and once every line has shipped distribution billing
// counts the order's 8 + 2 + 5 units once.
TEST_P(OrderEditSaveTest, ASplitLineIsBilledOnceForWhatShipped) {
    setStoredStatuses(storedOrderId(), "ENTR");  // left alone by the routing after the save
    data::MainConnection().exec(
        "UPDATE \"Order Detail\" SET \"Qty\" = 8, \"Masters\" = 3, \"Proof\" = 1 "
        "WHERE \"OrderId\" = ? AND \"SeqNo\" = 1",
        {storedOrderId()});
    data::MainConnection().exec("UPDATE \"Order Detail\" SET \"SDQty\" = \"Qty\" WHERE \"OrderId\" = ?", {storedOrderId()});
    auto editor = openEditor(orders::core::kModeEdit, storedOrderId());
    editor->workingSet().lines().setPosition(0);
    ui::ModalRunner::setDriver(orders::editor::kSplitWindow, [](QDialog* d) {
        testsupport::typeInto(d, "txtSplit", "3");
        testsupport::click(d, "cmdSplit");
    });
    testsupport::click(editor.get(), "cmdSplit");
    ui::ModalRunner::clearDrivers();
    pressSave(*editor);
    ASSERT_TRUE(editor->editResult().saved) << prompter().lastMessage().toStdString();
    // Qty, SDQty, Masters and Proof of a stored line.
    auto stored = [this](int seqNo) {
        const data::Recordset rs = data::MainConnection().select(
            "SELECT \"Qty\", \"SDQty\", \"Masters\", \"Proof\" FROM \"Order Detail\" WHERE \"OrderId\" = ? AND \"SeqNo\" = ?",
            {storedOrderId(), seqNo});
        QList<int> out;
        for (int f = 0; f < rs.fieldCount() && rs.count() == 1; ++f) out << rs.valueAt(0, f).toInt();
        return out;
    };
    EXPECT_EQ(stored(1), (QList<int>{5, 5, 3, 1}));
    EXPECT_EQ(stored(4), (QList<int>{3, 3, 0, 0}));
    EXPECT_EQ(testsupport::billedDistributionQuantity(orderKey(), storedOrderId()), 8 + 2 + 5);
}

}  // namespace

namespace {

// A kit whose first component costs a whole amount and whose second has cents: Atch All BOM
// stores every BOM row with its cents, the kit line is priced and costed from them, and the
// saved order's totals follow.
TEST_P(OrderEditSaveTest, AKitLineKeepsTheCentsOfItsComponentsAfterAWholeAmount) {
    data::Connection& c = data::MainConnection();
    const CustomerKey& k = orderKey();
    const QVariantHash key{{"CustomerId", k.customerId}, {"Division", k.division}, {"Department", k.department}};
    auto keyed = [&](QVariantHash values) {
        values.insert(key);
        return values;
    };
    for (const auto& [id, price, cost] : {std::tuple{"K-A", "2.00", "1.00"}, std::tuple{"K-B", "0.75", "0.40"}})
        c.insert("Component Definition", keyed({{"ComponentId", id},
                                                {"Description", QString("Part ") + id},
                                                {"BaselinePrice", QVariant::fromValue(*Money::parse(price))},
                                                {"TolvaneTechCost", QVariant::fromValue(*Money::parse(cost))}}));
    c.insert("Customer Product Identification",
             keyed({{"ProductIdentifier", "KIT-C"}, {"RevisionNumber", "A"}, {"Description", "Cents kit"}, {"Status", 0}}));
    for (const auto& [seq, id, qty] : {std::tuple{10, "K-A", 1.0}, std::tuple{20, "K-B", 2.0}})
        c.insert("Customer Product Detail", keyed({{"ProductIdentifier", "KIT-C"},
                                                   {"RevisionNumber", "A"},
                                                   {"ComponentId", id},
                                                   {"Type", "C"},
                                                   {"Quantity", qty},
                                                   {"NUV", 0},
                                                   {"Invoice", 0},
                                                   {"BOMSeq", seq}}));

    auto editor = openEditor(orders::core::kModeAdd, 0);
    orders::core::OrderWorkingSet& set = editor->workingSet();
    setHeader(*editor, "OrdTyp", database::sample::kPlainType);
    setHeader(*editor, "ShipMeth", "UPS");
    setHeader(*editor, "ShName1", "Kit Buyer");
    setHeader(*editor, "ShAddr1", "1 Main St");
    setHeader(*editor, "ShCity", "Boise");
    addLine(set, 1, "KIT-C", "D", 1);
    set.lines().moveFirst();
    set.lines().setValue("HasBOM", false);
    set.lines().update();
    editor->Form_Activate();
    testsupport::click(editor.get(), "cmdAllBOMs");
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().lastMessage().toStdString();
    EXPECT_EQ(moneyOrZero(set.headerValue("CurOrderSubtotal")).toString(2).toStdString(), "3.50");
    pressSave(*editor);
    ASSERT_TRUE(editor->editResult().saved) << prompter().lastMessage().toStdString();
    const int id = newestOrder();

    QStringList rows;
    const data::Recordset bom = c.select(
        "SELECT \"ComponentId\", \"Price\", \"ExtPrice\", \"Cost\", \"ExtCost\" FROM \"Qv Customer Product Detail\" "
        "WHERE \"OrderId\" = ? ORDER BY \"BOMSeq\"",
        {id});
    for (int r = 0; r < bom.count(); ++r) {
        QStringList row{bom.valueAt(r, 0).toString()};
        for (int f = 1; f < 5; ++f) row << moneyOrZero(bom.valueAt(r, f)).toString(2);
        rows << row.join("/");
    }
    EXPECT_EQ(rows.join(" ").toStdString(), "K-A/2.00/2.00/1.00/1.00 K-B/0.75/1.50/0.40/0.80");
    EXPECT_EQ(moneyOrZero(scalar("SELECT \"Price\" FROM \"Order Detail\" WHERE \"OrderId\" = ?", {id})).toString(2).toStdString(), "3.50");
    EXPECT_EQ(moneyOrZero(scalar("SELECT \"Cost\" FROM \"Order Detail\" WHERE \"OrderId\" = ?", {id})).toString(2).toStdString(), "1.80");
    EXPECT_EQ(
        moneyOrZero(scalar("SELECT \"CurOrderSubtotal\" FROM \"Order Header\" WHERE \"OrderId\" = ?", {id})).toString(2).toStdString(),
        "3.50");
    // The stored total: 3.50 and the shipping charged on it (0.18), as the stored lines give it.
    EXPECT_EQ(moneyOrZero(scalar("SELECT \"CurOrderTotal\" FROM \"Order Header\" WHERE \"OrderId\" = ?", {id})).toString(2).toStdString(),
              "3.68");
    auto stored = orders::core::OrderWorkingSet::open(orders::core::kModeEdit, orderKey(), id);
    orders::core::CalcOrderTotals(*stored);
    EXPECT_EQ(moneyOrZero(stored->headerValue("CurOrderTotal")).toString(2).toStdString(), "3.68");
}

}  // namespace
