// The routing and mail that follow the order editor's commit, as they really run: what
// routing wrote and the mails a real SMTP server received, also after a commit whose answer
// was lost, the save's own or routing's after it.

#include "OrderEditFixture.h"

#include "database/OnHand.h"
#include "orders/core/OrderWorkingSet.h"
#include "orders/core/RoutingErrors.h"
#include "orders/editor/OrderEditorEntry.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/data/FaultHook.h"
#include "platform/settings/IniFile.h"
#include "support/Drive.h"
#include "support/LockHolder.h"
#include "support/ScriptedPrompter.h"
#include "support/SmtpProgramFolder.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QTest>

using namespace editortest;
using testsupport::child;
using testsupport::prompter;

namespace {

// What routing wrote is read from its status history rows (by "AUTO").
class OrderEditAfterCommitTest : public OrderEditTest {
protected:
    void SetUp() override {
        OrderEditTest::SetUp();
        mail_ = std::make_unique<testsupport::SmtpProgramFolder>();
        ASSERT_TRUE(mail_->sink().started());
    }
    void TearDown() override {
        mail_.reset();
        OrderEditTest::TearDown();
    }
    // The lines routing decided for the order.
    static int routed(int orderId) { return rows("Order Status History", "\"OrderId\" = ? AND \"EmpId\" = 'AUTO'", {orderId}); }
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
        bool covered;  // the stock covers line 3, so routing moves it to the mail stage "STK"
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
// nothing more; routing and the status mail follow a commit the server confirms, once, also
// when routing's own commit is found stored only by the step after it.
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
        EXPECT_EQ(newMails(), 1);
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

// Routing's own commit lost, and the server not asked until the editor has gone: another
// window's save finds it stored, and the status mail that routing made due goes then. The
// mail goes once, also when the save itself made it due and sent it before routing's commit
// was found stored.
TEST_P(OrderEditAfterCommitTest, RoutingsCommitFoundStoredAfterTheEditorHasGoneMailsOnce) {
    if (engine() != data::Engine::PostgreSQL) GTEST_SKIP() << "an embedded database commits locally";
    const QString clinic = QStringLiteral("clinic@example.com");
    data::Connection& main = data::MainConnection();
    for (const bool saveMakesMailDue : {false, true}) {
        SCOPED_TRACE(saveMakesMailDue ? "a stored order whose save made the mail due" : "a new order routed into a stage");
        stockCovers(true);
        const int clinicBefore = mailsTo(clinic);
        testsupport::OwnedWindow<orders::editor::OrderEdit> editor;
        if (saveMakesMailDue) {
            // Line 1 changed into a mail stage by the save, line 3 ("HOLD") routed into one.
            main.exec("UPDATE \"Order Header\" SET \"OrdTyp\" = ?, \"OrdStatus\" = 'OPEN' WHERE \"OrderId\" = ?",
                      {database::sample::kRerouteType, storedOrderId()});
            main.exec(
                "UPDATE \"Order Detail\" SET \"Status\" = CASE \"SeqNo\" WHEN 1 THEN 'ENTR' ELSE 'HOLD' END "
                "WHERE \"OrderId\" = ? AND \"SeqNo\" IN (1, 3)",
                {storedOrderId()});
            editor = openEditor(orders::core::kModeEdit, storedOrderId());
            setHeader(*editor, "Email", clinic);
            editor->workingSet().lines().setPosition(0);
            orders::core::setField(editor->workingSet().lines(), "Status", "STK");
        } else {
            editor = newOrderForRouting();
        }
        data::loseCommit(main, 2, true, false);
        data::refuseCommitQuestions(main, true);
        pressSave(*editor);
        data::clearFault(main);
        ASSERT_TRUE(editor->editResult().saved) << prompter().messages().join(" | ").toStdString();
        const int id = editor->editResult().orderId;
        editor.reset();
        EXPECT_EQ(mailsTo(clinic) - clinicBefore, saveMakesMailDue ? 1 : 0);

        data::refuseCommitQuestions(main, false);
        for (int save = 0; save < 2; ++save) {
            auto other = newOrderReadyToSave();
            prompter().reset();
            pressSave(*other);
            ASSERT_TRUE(other->editResult().saved) << prompter().messages().join(" | ").toStdString();
            EXPECT_GT(routed(id), 0);
            EXPECT_EQ(mailsTo(clinic) - clinicBefore, 1);
        }
    }
}

// A Save of unknown outcome that makes the status mail due, found stored later: the mail goes
// once, whether another window's save learns it first (and runs the save's follow-up then) or
// the editor's next Save does (whose own save stands for it).
TEST_P(OrderEditAfterCommitTest, TheStatusMailOfAnUnknownSaveFoundStoredGoesOnce) {
    if (engine() != data::Engine::PostgreSQL) GTEST_SKIP() << "an embedded database commits locally";
    const QString unknown = data::DbError::plainDescription(data::ErrorKind::CommitUnknown);
    const QString ward = QStringLiteral("ward@example.com");
    data::Connection& main = data::MainConnection();
    for (const bool otherWindowFirst : {true, false}) {
        SCOPED_TRACE(otherWindowFirst ? "another window's save first" : "the editor's next Save first");
        main.exec("UPDATE \"Order Header\" SET \"OrdTyp\" = 'PO', \"OrdStatus\" = 'OPEN' WHERE \"OrderId\" = ?", {storedOrderId()});
        main.exec("UPDATE \"Order Detail\" SET \"Status\" = 'HOLD' WHERE \"OrderId\" = ? AND \"SeqNo\" = 3", {storedOrderId()});
        const int wardBefore = mailsTo(ward);
        auto editor = openEditor(orders::core::kModeEdit, storedOrderId());
        setHeader(*editor, "Email", ward);
        editor->workingSet().lines().setPosition(2);
        orders::core::setField(editor->workingSet().lines(), "Status", "STK");
        prompter().reset();
        data::loseCommit(main, 1, true, false);
        pressSave(*editor);
        data::clearFault(main);
        ASSERT_EQ(prompter().messages(), QStringList{unknown});
        ASSERT_TRUE(editor->isVisible());
        if (otherWindowFirst) {
            auto other = newOrderReadyToSave();
            pressSave(*other);
            ASSERT_TRUE(other->editResult().saved) << prompter().messages().join(" | ").toStdString();
            EXPECT_EQ(mailsTo(ward) - wardBefore, 1);
        }
        testsupport::typeInto(editor.get(), QStringLiteral("txtCity"), QStringLiteral("Cedar Falls"));
        prompter().reset();
        pressSave(*editor);
        EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().messages().join(" | ").toStdString();
        ASSERT_TRUE(editor->editResult().saved);
        EXPECT_EQ(scalar("SELECT \"ShCity\" FROM \"Order Header\" WHERE \"OrderId\" = ?", {storedOrderId()}).toString(),
                  QStringLiteral("Cedar Falls"));
        EXPECT_EQ(mailsTo(ward) - wardBefore, 1);
    }
}

}  // namespace

TESSARY_ENGINES(OrderEditAfterCommitTest);
