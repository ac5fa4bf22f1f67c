// The order editor's Save: a new order written whole, a second Save that updates, every
// statement of the save failing in turn, two workstations on one order, and the routing
// and mail that follow a commit.

#include "OrderEditFixture.h"

#include "common/Session.h"
#include "database/OnHand.h"
#include "orders/core/OrderTotals.h"
#include "orders/core/OrderWorkingSet.h"
#include "orders/core/OrderWrites.h"
#include "orders/core/RoutingErrors.h"
#include "orders/editor/OrderEditorEntry.h"
#include "platform/cipher/TextCipher.h"
#include "platform/controls/BoundInputs.h"
#include "platform/controls/DataControl.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/data/FaultHook.h"
#include "platform/data/Transaction.h"
#include "platform/settings/IniFile.h"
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
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace editortest;
using testsupport::child;
using testsupport::prompter;

namespace {

class OrderEditSaveTest : public OrderEditTest {
protected:
    static int newestOrder() { return scalar("SELECT MAX(\"OrderId\") FROM \"Order Header\"").toInt(); }
    static void pressSave(orders::editor::OrderEdit& editor) {
        // A press of the button as the user does, also when the editor already closed.
        editor.findChild<QPushButton*>("cmdSave")->click();
        testsupport::settle();
    }
};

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

// --- routing and mail after the commit --------------------------------------------------------

// Routing and mail as they really run after the commit: what routing wrote (its status
// history rows, by "AUTO") and the mails a real SMTP server received.
class OrderEditAfterCommitTest : public OrderEditSaveTest {
protected:
    void SetUp() override {
        OrderEditSaveTest::SetUp();
        mail_ = std::make_unique<testsupport::SmtpProgramFolder>();
        ASSERT_TRUE(mail_->sink().started());
    }
    void TearDown() override {
        mail_.reset();
        OrderEditSaveTest::TearDown();
    }
    // The lines routing decided for the order.
    static int routed(int orderId) {
        return rows("Order Status History", "\"OrderId\" = ? AND \"EmpId\" = 'AUTO'", {orderId});
    }
    // The mails that arrived since the last call.
    int newMails() {
        const int now = mail_->mails().size();
        const int arrived = now - seen_;
        seen_ = now;
        return arrived;
    }
    // A new order of a type that reroutes, to the clinic's address, whose stock line waits
    // for routing: routing allocates it, a stage that mails.
    testsupport::OwnedWindow<orders::editor::OrderEdit> newOrderForRouting() {
        auto editor = newOrderReadyToSave();
        setHeader(*editor, "OrdTyp", database::sample::kRerouteType);
        setHeader(*editor, "Email", "clinic@example.com");
        editor->workingSet().lines().setPosition(0);
        orders::core::setField(editor->workingSet().lines(), "Status", "REC");
        return editor;
    }
    // The mails that arrived for `address` in all.
    int mailsTo(const QString& address) const {
        int n = 0;
        for (const testsupport::ReceivedMail& m : mail_->mails()) n += m.rcptTos.contains(address, Qt::CaseInsensitive) ? 1 : 0;
        return n;
    }
    // Whether the stock product's stock covers the order's line on hold (5).
    void stockCovers(bool covers) {
        const int now = database::onHandQty(data::MainConnection(), orderKey(), database::sample::kStockProduct).value_or(0);
        database::adjustOnHand(data::MainConnection(), orderKey(), database::sample::kStockProduct, (covers ? 100 : 0) - now);
    }
    std::unique_ptr<testsupport::SmtpProgramFolder> mail_;
    int seen_ = 0;
};

TEST_P(OrderEditAfterCommitTest, RoutingAndMailFollowTheCommitAsTheRulesSay) {
    struct Case {
        const char* name;
        const char* type;        // the order's type (RR reroutes automatically, PO does not)
        const char* lineStatus;  // the new status of stored line 3 ("HOLD" before)
        bool suppress;
        bool covered;            // the stock covers line 3, so routing moves it to the mail stage "STK"
        bool closed;
        bool routed;
        bool mailed;
    };
    const Case cases[] = {
        {"rerouting type, no stage change", "RR", "HOLD", false, false, false, true, false},
        {"rerouting moved a line into a mail stage", "RR", "HOLD", false, true, false, true, true},
        {"a stored line changed into a mail stage", "PO", "STK", false, false, false, false, true},
        {"the same with Suppress Email", "PO", "STK", true, false, false, false, false},
        {"a change into a stage without mail", "PO", "ENTR", false, false, false, false, false},
        {"a closed order writes its header only", "RR", "STK", false, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        data::MainConnection().exec("UPDATE \"Order Header\" SET \"OrdTyp\" = ?, \"OrdStatus\" = ? WHERE \"OrderId\" = ?",
                                    {c.type, c.closed ? "CLSD" : "OPEN", storedOrderId()});
        data::MainConnection().exec("UPDATE \"Order Detail\" SET \"Status\" = 'HOLD' WHERE \"OrderId\" = ? AND \"SeqNo\" = 3",
                                    {storedOrderId()});
        data::MainConnection().exec("DELETE FROM \"Order Status History\" WHERE \"OrderId\" = ?", {storedOrderId()});
        stockCovers(c.covered);
        newMails();
        auto editor = openEditor(orders::core::kModeEdit, storedOrderId());
        editor->workingSet().lines().setPosition(2);
        orders::core::setField(editor->workingSet().lines(), "Status", c.lineStatus);
        child<QCheckBox>(editor.get(), "chkSuppressEmail")->setChecked(c.suppress);
        prompter().reset();
        pressSave(*editor);
        ASSERT_TRUE(editor->editResult().saved) << prompter().lastMessage().toStdString();
        EXPECT_EQ(routed(storedOrderId()) > 0, c.routed);
        EXPECT_EQ(newMails(), c.mailed ? 1 : 0);
    }
}

// With mail on and no mail server set, the save says that the order was saved and its mail
// was not sent, and why; no server is tried.
TEST_P(OrderEditAfterCommitTest, WithoutAMailServerTheSaveSaysItsMailWasNotSent) {
    const QString ini = QDir(mail_->folder()).filePath("VK.INI");
    WriteIniString(ini, "DATA", "EmailServer", "");
    WriteIniString(ini, "DATA", "EmailServerAlt", "");
    data::MainConnection().exec("UPDATE \"Order Header\" SET \"OrdTyp\" = 'PO', \"OrdStatus\" = 'OPEN' WHERE \"OrderId\" = ?",
                                {storedOrderId()});
    auto editor = openEditor(orders::core::kModeEdit, storedOrderId());
    editor->workingSet().lines().setPosition(2);
    orders::core::setField(editor->workingSet().lines(), "Status", "STK");
    prompter().reset();
    pressSave(*editor);
    ASSERT_TRUE(editor->editResult().saved);
    ASSERT_EQ(prompter().messages().size(), 1);
    const QString shown = prompter().messages().first();
    EXPECT_TRUE(shown.contains(orders::editor::kSavedMailNotSent)) << shown.toStdString();
    EXPECT_TRUE(shown.contains("[DATA] EmailServer")) << shown.toStdString();
    EXPECT_EQ(newMails(), 0);
}

TEST_P(OrderEditAfterCommitTest, NothingIsAskedForASaveThatFails) {
    stockCovers(true);
    auto editor = newOrderForRouting();
    const int before = newestOrder();
    data::failStatement(data::MainConnection(), 4);
    pressSave(*editor);
    data::clearFault(data::MainConnection());
    EXPECT_FALSE(editor->editResult().saved);
    EXPECT_EQ(newestOrder(), before);
    EXPECT_EQ(newMails(), 0);
    // A new order is routed after its commit and mailed only when routing says so.
    pressSave(*editor);
    ASSERT_TRUE(editor->editResult().saved) << prompter().lastMessage().toStdString();
    EXPECT_GT(routed(newestOrder()), 0);
    EXPECT_EQ(newMails(), 1);
}

// Routing after the commit that waits for stock another workstation holds, on PostgreSQL,
// until the statement time-out ends the wait or the waiting session is ended on the server:
// the new order stays stored with its line unrouted, the editor closes as saved, and the
// user reads in plain words that the order was saved but not routed, never that nothing was.
TEST_P(OrderEditAfterCommitTest, RoutingThatCannotGetTheStockSaysTheOrderWasSavedButNotRouted) {
    if (engine() != data::Engine::PostgreSQL) GTEST_SKIP() << "the wait for another workstation's stock lock";
    using End = testsupport::LockHolder::End;
    for (const End end : {End::TimeOut, End::Kill}) {
        SCOPED_TRACE(end == End::Kill ? "session ended" : "statement time-out");
        stockCovers(true);
        auto editor = newOrderReadyToSave();
        setHeader(*editor, "OrdTyp", database::sample::kRerouteType);
        editor->workingSet().lines().setPosition(0);
        orders::core::setField(editor->workingSet().lines(), "Status", "REC");
        prompter().reset();
        {
            testsupport::LockHolder holder(db(), orderKey(), database::sample::kStockProduct, end);
            data::MainConnection().exec("SET statement_timeout = 300");
            pressSave(*editor);
            ASSERT_EQ(holder.finish(), QString());
        }
        data::MainConnection().exec("SET statement_timeout = 0");
        ASSERT_TRUE(editor->editResult().saved) << prompter().messages().join(" | ").toStdString();
        EXPECT_FALSE(editor->isVisible());
        const int id = newestOrder();
        EXPECT_EQ(editor->editResult().orderId, id);
        EXPECT_EQ(scalar("SELECT \"Status\" FROM \"Order Detail\" WHERE \"OrderId\" = ? AND \"SeqNo\" = 1", {id}).toString(), "REC");
        EXPECT_EQ(routed(id), 0);
        ASSERT_EQ(prompter().messages().size(), 1) << prompter().messages().join(" | ").toStdString();
        const QString shown = prompter().messages().first();
        EXPECT_TRUE(shown.startsWith("The following error occurred while attemping to reroute the order.  \r\n\r\nError: "))
            << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(orders::core::kSavedNotRouted)) << shown.toStdString();
        EXPECT_FALSE(shown.contains("Nothing was saved", Qt::CaseInsensitive)) << shown.toStdString();
        EXPECT_EQ(testsupport::serverWordsIn(shown), QString()) << shown.toStdString();
    }
}

// A commit whose answer is lost, the save's own or routing's after it: whatever the server
// did, the order is stored once, the user reads what became of it, and a second Save stores
// nothing more; routing and the status mail follow a commit the server confirms.
TEST_P(OrderEditAfterCommitTest, ACommitWhoseAnswerIsLostStoresTheNewOrderOnceAndSaysWhatBecameOfIt) {
    if (engine() != data::Engine::PostgreSQL) GTEST_SKIP() << "an embedded database commits locally";
    const QString unknown = data::DbError::plainDescription(data::ErrorKind::CommitUnknown);
    const struct {
        const char* what;
        int commit;  // 1: the save's commit, 2: routing's after it
        bool serverCommits;
        bool reachable;
        bool savedAtOnce;
        QString message;  // what the first Save says; empty: nothing
    } cases[] = {
        {"committed, its answer lost", 1, true, true, true, {}},
        {"lost before the server committed", 1, false, true, false, data::kNothingSaved},
        {"committed, the server out of reach", 1, true, false, false, unknown},
        {"not committed, the server out of reach", 1, false, false, false, unknown},
        {"routing's commit, its answer lost", 2, true, true, true, {}},
        {"routing's commit, the server out of reach", 2, true, false, true, orders::core::kSavedRoutingUnknown},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        stockCovers(true);
        auto editor = newOrderForRouting();
        const int before = rows("Order Header");
        newMails();
        prompter().reset();
        data::loseCommit(data::MainConnection(), k.commit, k.serverCommits, k.reachable);
        pressSave(*editor);
        data::clearFault(data::MainConnection());
        const QStringList shown = prompter().messages();
        if (k.message.isEmpty()) {
            EXPECT_TRUE(shown.isEmpty()) << shown.join(" | ").toStdString();
        } else {
            ASSERT_EQ(shown.size(), 1) << shown.join(" | ").toStdString();
            EXPECT_TRUE(shown.first().contains(k.message)) << shown.first().toStdString();
            EXPECT_FALSE(shown.first().contains(orders::core::kSavedNotRouted)) << shown.first().toStdString();
        }
        EXPECT_EQ(rows("Order Header"), before + (k.serverCommits ? 1 : 0));
        if (!k.savedAtOnce) {
            EXPECT_FALSE(editor->editResult().saved);
            EXPECT_TRUE(editor->isVisible());
            EXPECT_EQ(newMails(), 0);
            prompter().reset();
            pressSave(*editor);
            EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().messages().join(" | ").toStdString();
        }
        ASSERT_TRUE(editor->editResult().saved);
        EXPECT_EQ(rows("Order Header"), before + 1);
        EXPECT_EQ(editor->editResult().orderId, newestOrder());
        EXPECT_GT(routed(newestOrder()), 0);
        if (k.message != orders::core::kSavedRoutingUnknown) {
            EXPECT_EQ(newMails(), 1);
        }
    }
}

// A save of unknown outcome, then a change typed in and Save again: the order is stored
// once, with the change, whether or not the first commit was stored; while the server still
// cannot say, Save says so again and writes nothing. Routing and the mail follow the commit
// that stored the order, once.
TEST_P(OrderEditAfterCommitTest, AChangeTypedAfterAnUnknownSaveIsStoredWithTheOrderOnce) {
    if (engine() != data::Engine::PostgreSQL) GTEST_SKIP() << "an embedded database commits locally";
    const QStringList unknown{data::DbError::plainDescription(data::ErrorKind::CommitUnknown)};
    for (const bool serverCommits : {true, false}) {
        SCOPED_TRACE(serverCommits ? "the first commit stored" : "the first commit not stored");
        stockCovers(true);
        auto editor = newOrderForRouting();
        const int lines = editor->workingSet().lines().count();
        const int before = rows("Order Header");
        newMails();
        prompter().reset();
        data::loseCommit(data::MainConnection(), 1, serverCommits, false);
        pressSave(*editor);
        data::clearFault(data::MainConnection());
        EXPECT_EQ(prompter().messages(), unknown);
        ASSERT_TRUE(editor->isVisible());

        // Still out of reach: the same sentence, and nothing sent.
        prompter().reset();
        data::Connection& main = data::MainConnection();
        main.close();
        data::refuseNextOpen(main);
        pressSave(*editor);
        data::clearFault(main);
        EXPECT_EQ(prompter().messages(), unknown);
        ASSERT_TRUE(editor->isVisible());
        EXPECT_EQ(rows("Order Header"), before + (serverCommits ? 1 : 0));

        testsupport::typeInto(editor.get(), QStringLiteral("txtCity"), QStringLiteral("Cedar Falls"));
        prompter().reset();
        pressSave(*editor);
        EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().messages().join(" | ").toStdString();
        ASSERT_TRUE(editor->editResult().saved);
        EXPECT_FALSE(editor->isVisible());
        const int id = newestOrder();
        EXPECT_EQ(rows("Order Header"), before + 1);
        EXPECT_EQ(editor->editResult().orderId, id);
        EXPECT_EQ(scalar("SELECT \"ShCity\" FROM \"Order Header\" WHERE \"OrderId\" = ?", {id}).toString(), QStringLiteral("Cedar Falls"));
        EXPECT_EQ(rows("Order Detail", "\"OrderId\" = ?", {id}), lines);
        EXPECT_GT(routed(id), 0);
        EXPECT_EQ(newMails(), 1);
    }
}

// A new order's save of unknown outcome, then the editor closed (Cancel or Escape): the
// server is asked first. Stored, the editor closes as saved, and the order is routed and
// mailed; not stored, the user is asked whether to discard the order; still unknown, the
// user reads that it is not known whether the order was saved, never that it was not. The
// order found stored later, by another window's save, is then routed and mailed once. Found
// stored by a Save that the order checks then stop, it is routed and mailed as the editor
// closes.
TEST_P(OrderEditAfterCommitTest, ClosingANewOrderAfterAnUnknownSaveAsksTheServerFirst) {
    if (engine() != data::Engine::PostgreSQL) GTEST_SKIP() << "an embedded database commits locally";
    const QString unknown = data::DbError::plainDescription(data::ErrorKind::CommitUnknown);
    const QString discard = QStringLiteral("This new order and its lines are not saved. Discard them?");
    const struct {
        const char* what;
        bool serverCommits;
        bool answersAtClose;
        bool escape;
        bool foundAtSave = false;
    } cases[] = {
        {"stored, found at Cancel", true, true, false},
        {"stored, found at Escape", true, true, true},
        {"not stored, found at Cancel", false, true, false},
        {"stored, still unknown at Cancel", true, false, false},
        {"not stored, still unknown at Escape", false, false, true},
        {"stored, found at a Save the checks stop, then Cancel", true, true, false, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        stockCovers(true);
        auto editor = newOrderForRouting();
        const int before = rows("Order Header");
        const int clinicBefore = mailsTo("clinic@example.com");
        const auto clinicMails = [&] { return mailsTo("clinic@example.com") - clinicBefore; };
        newMails();
        prompter().reset();
        data::Connection& main = data::MainConnection();
        data::loseCommit(main, 1, k.serverCommits, false);
        pressSave(*editor);
        data::clearFault(main);
        ASSERT_EQ(prompter().messages(), QStringList{unknown});
        ASSERT_TRUE(editor->isVisible());
        if (k.foundAtSave) {
            setHeader(*editor, "ShipMeth", "");
            prompter().reset();
            pressSave(*editor);
            EXPECT_EQ(prompter().messages(), QStringList{"Shipping Method is Required!"});
            ASSERT_TRUE(editor->isVisible());
            EXPECT_EQ(routed(newestOrder()), 0);
            EXPECT_EQ(newMails(), 0);
        }

        prompter().reset();
        if (!k.answersAtClose) {
            main.close();
            data::refuseNextOpen(main);
        }
        if (!k.answersAtClose || !k.serverCommits) prompter().answerYes();
        if (k.escape) {
            QApplication::setActiveWindow(editor.get());
            QTest::keyClick(editor.get(), Qt::Key_Escape);
        } else {
            testsupport::click(editor.get(), QStringLiteral("cmdClose"));
        }
        data::clearFault(main);
        EXPECT_FALSE(editor->isVisible());
        const QStringList asked = prompter().questions();
        if (!k.answersAtClose) EXPECT_EQ(asked, QStringList{orders::editor::kCloseUnknownSave});
        else EXPECT_EQ(asked, k.serverCommits ? QStringList{} : QStringList{discard});
        for (const QString& said : asked + prompter().messages())
            if (!k.answersAtClose) EXPECT_FALSE(said.contains("not saved")) << said.toStdString();
        const bool savedAtClose = k.answersAtClose && k.serverCommits;
        EXPECT_EQ(editor->editResult().saved, savedAtClose);
        EXPECT_EQ(rows("Order Header"), before + (k.serverCommits ? 1 : 0));
        const int id = k.serverCommits ? newestOrder() : 0;
        if (savedAtClose) EXPECT_EQ(editor->editResult().orderId, id);
        EXPECT_EQ(routed(id) > 0, savedAtClose);
        EXPECT_EQ(newMails(), savedAtClose ? 1 : 0);

        // Another window's save asks the server before it writes: the order found stored is
        // routed and mailed then (the other order's own mail aside), and a later save does
        // neither again.
        for (int save = 0; save < 2; ++save) {
            auto other = openEditor(orders::core::kModeEdit, storedOrderId());
            prompter().reset();
            pressSave(*other);
            ASSERT_TRUE(other->editResult().saved) << prompter().messages().join(" | ").toStdString();
            EXPECT_EQ(rows("Order Header"), before + (k.serverCommits ? 1 : 0));
            EXPECT_EQ(routed(id) > 0, k.serverCommits);
            EXPECT_EQ(clinicMails(), k.serverCommits ? 1 : 0);
        }
    }
}

}  // namespace

TESSARY_ENGINES(OrderEditSaveTest);
TESSARY_ENGINES(OrderEditAfterCommitTest);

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
