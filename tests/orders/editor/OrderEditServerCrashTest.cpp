// A new order's save whose commit loses its answer, then the server crashes and starts again
// (a server of the test's own). A commit the server had not yet written to its log is gone,
// and the restarted server gives its transaction's number to another session's transaction:
// the editor's Cancel and Save never take the order for stored when nothing was, and a commit
// that was written before the crash is found stored.

#include "OrderEditFixture.h"

#include "orders/editor/OrderEditorEntry.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/data/FaultHook.h"
#include "support/Drive.h"
#include "support/PrivatePgServer.h"
#include "support/ScriptedPrompter.h"

#include <gtest/gtest.h>
#include <QPushButton>

using testsupport::prompter;

namespace {

class OrderEditServerCrashTest : public editortest::OrderEditTest {
protected:
    void SetUp() override {
        if (GetParam() != data::Engine::PostgreSQL) GTEST_SKIP() << "an embedded database commits locally";
        if (!testsupport::PrivatePgServer::available()) GTEST_SKIP() << "no PostgreSQL server programs are installed";
        // Commits wait for their log unless a session says otherwise; nothing else writes the
        // log meanwhile (no vacuum, no records for standby servers, no checkpoint, no pages
        // written ahead).
        server_ = std::make_unique<testsupport::PrivatePgServer>(
            QStringLiteral("-c synchronous_commit=on -c autovacuum=off -c wal_level=minimal -c max_wal_senders=0 "
                           "-c checkpoint_timeout=1h -c bgwriter_lru_maxpages=0"));
        OrderEditTest::SetUp();
    }
    void TearDown() override {
        if (!server_) return;
        OrderEditTest::TearDown();
        server_.reset();
    }
    static void pressSave(orders::editor::OrderEdit& editor) {
        editor.findChild<QPushButton*>("cmdSave")->click();
        testsupport::settle();
    }
    // Transaction numbers the server gives to another session's transactions, each committed;
    // the first of them.
    qint64 useNumbers(int count) {
        auto other = db().otherConnection();
        const qint64 first = other->scalar("SELECT pg_current_xact_id()::text").toLongLong();
        for (int i = 1; i < count; ++i) other->scalar("SELECT pg_current_xact_id()");
        return first;
    }
    std::unique_ptr<testsupport::PrivatePgServer> server_;
};

TEST_P(OrderEditServerCrashTest, ASaveLostInACrashIsNeverTakenForStored) {
    const QString unknown = data::DbError::plainDescription(data::ErrorKind::CommitUnknown);
    const QString discard = QStringLiteral("This new order and its lines are not saved. Discard them?");
    const struct {
        const char* what;
        bool written;      // the commit was written to the server's log before the crash
        bool numbersUsed;  // the restarted server gave its numbers to other transactions
        bool save;         // Save after the restart, else Cancel
    } cases[] = {
        {"not written, its number used again, Cancel", false, true, false},
        {"not written, its number used again, Save", false, true, true},
        {"not written, Cancel at once", false, false, false},
        {"written, Cancel", true, true, false},
        {"written, Save", true, true, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        auto editor = newOrderReadyToSave();
        const int before = rows("Order Header");
        data::Connection& main = data::MainConnection();
        main.exec(k.written ? "SET synchronous_commit = on" : "SET synchronous_commit = off");
        const qint64 lastNumber = useNumbers(1);
        server_->holdLogWriter();
        data::loseCommit(main, 1, true, false);
        prompter().reset();
        pressSave(*editor);
        data::clearFault(main);
        ASSERT_EQ(prompter().messages().join(" | ").toStdString(), unknown.toStdString());
        server_->crash();
        server_->restart();
        if (k.numbersUsed) {
            const qint64 first = useNumbers(300);
            if (!k.written) ASSERT_LE(first, lastNumber + 1) << "the restarted server gives the lost save's number again";
        }

        prompter().reset();
        if (k.save) {
            pressSave(*editor);
            EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().messages().join(" | ").toStdString();
            ASSERT_TRUE(editor->editResult().saved);
        } else {
            if (!k.written) prompter().answerYes();
            testsupport::click(editor.get(), QStringLiteral("cmdClose"));
            EXPECT_EQ(prompter().questions().join(" | ").toStdString(), k.written ? std::string() : discard.toStdString());
            EXPECT_EQ(editor->editResult().saved, k.written);
        }
        EXPECT_FALSE(editor->isVisible());
        const bool stored = k.written || k.save;
        EXPECT_EQ(rows("Order Header"), before + (stored ? 1 : 0));
        if (stored) {
            const int id = scalar("SELECT MAX(\"OrderId\") FROM \"Order Header\"").toInt();
            EXPECT_EQ(editor->editResult().orderId, id);
            EXPECT_EQ(rows("Order Detail", "\"OrderId\" = ?", {id}), 2);
        }
    }
}

}  // namespace

TESSARY_ENGINES(OrderEditServerCrashTest);
