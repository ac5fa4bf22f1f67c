// Card approvals kept in the user's folder until a row with their gateway reference is
// stored: recorded once per reference, also when the row is there already or another
// workstation records the same approval at the same moment, and only in their own database.

#include "common/CardApprovals.h"

#include "platform/data/Connections.h"
#include "platform/data/Procedures.h"
#include "platform/data/Recordset.h"
#include "support/DbFixture.h"
#include "support/LockHolder.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

class CardApprovalsTest : public testsupport::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        qputenv("AppData", folder_.path().toLocal8Bit());
    }
    void TearDown() override {
        qunsetenv("AppData");
        DbTest::TearDown();
    }
    static common::CardTransaction approval(const QString& reference) {
        common::CardTransaction t;
        t.order = {CustomerKey(QStringLiteral("ACME"), QStringLiteral("EAST"), QStringLiteral("SALES")), 12};
        t.shipSeqNo = 1;
        t.when = QDateTime(QDate(2026, 3, 2), QTime(10, 15, 30, 250));
        t.account = QStringLiteral("************1111");
        t.amount = Money::fromDouble(40);
        t.reference = reference;
        t.result = QStringLiteral("0");
        return t;
    }
    static int rowsOf(const QString& reference) {
        return data::MainConnection()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM \"CreditCardTransactions\" WHERE \"PNRef\" = ?"), {reference})
            .toInt();
    }
    static void write(data::Connection& c, const common::CardTransaction& t) {
        data::CallProcedurePositional(QStringLiteral("proc_InsertCCTransaction"), common::cardTransactionRow(t), c);
    }

private:
    QTemporaryDir folder_;
};

// A kept approval whose row is stored already (the file was not changed after its record) is
// not written again; one kept while the program worked on another database stays in the file
// and is not counted for this one.
TEST_P(CardApprovalsTest, AnApprovalIsRecordedOnceAndOnlyInItsOwnDatabase) {
    data::ConnectionSettings& cs = data::ConnectionSettings::instance();
    const QString here = cs.ConnectString;
    cs.ConnectString = QStringLiteral("Provider=SQLite;Data Source=/elsewhere/tessary.db");
    ASSERT_EQ(common::keepCardApproval(approval(QStringLiteral("V81"))), QString());
    cs.ConnectString = here;
    ASSERT_EQ(common::keepCardApproval(approval(QStringLiteral("V82"))), QString());
    write(data::MainConnection(), approval(QStringLiteral("V82")));
    ASSERT_EQ(common::keptCardApprovals(approval(QString()).order).size(), 1);

    common::recordKeptCardApprovals();
    EXPECT_EQ(rowsOf(QStringLiteral("V82")), 1);
    EXPECT_EQ(rowsOf(QStringLiteral("V81")), 0);
    EXPECT_TRUE(common::keptCardApprovals(approval(QString()).order).isEmpty());
    QFile kept(common::cardApprovalsPath());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    const QByteArray left = kept.readAll();
    EXPECT_TRUE(left.contains("V81") && !left.contains("V82")) << left.constData();
}

// PostgreSQL: another workstation sharing the user's folder records the same kept approval at
// the same moment; it holds the reference's lock, its row written but not yet committed. This
// one waits for it, then finds its row: one row, and the approval leaves the file.
TEST_P(CardApprovalsTest, TwoWorkstationsRecordingOneApprovalWriteOneRow) {
    if (engine() == data::Engine::SQLite) GTEST_SKIP() << "an embedded database lets one writer in at a time";
    const common::CardTransaction a = approval(QStringLiteral("V71"));
    ASSERT_EQ(common::keepCardApproval(a), QString());
    {
        testsupport::LockHolder other(
            db(),
            [a](data::Connection& c) {
                c.lockWriters(common::cardReferenceLock(a.reference));
                write(c, a);
            },
            testsupport::LockHolder::End::Commit);
        common::recordKeptCardApprovals();
        EXPECT_EQ(other.finish(), QString());
    }
    EXPECT_EQ(rowsOf(QStringLiteral("V71")), 1);
    EXPECT_FALSE(QFile::exists(common::cardApprovalsPath()));
}

TESSARY_ENGINES(CardApprovalsTest);

}  // namespace
