// A settle that the gateway's approval contradicts: order O2's charge settled as charged under
// the reference the gateway gave to order O1's charge, then O1's approval recorded. Both windows
// name O2's settle as the one in doubt; O2's window settles it again, as not charged or as
// charged under its own reference; the earlier row stays listed as replaced and counts nowhere:
// not in the window, proc_SelectCCInfo or either report (read by pdftotext); a declined charge
// counts in no total. Only a contradicted settle can be settled again, and its writes are all or
// nothing.

#include "CardWindowFixture.h"

#include "common/Session.h"
#include "common/card/CardApprovals.h"
#include "common/card/CardResettle.h"
#include "common/reports/ReportWindow.h"
#include "platform/controls/BoundInputs.h"
#include "platform/controls/DataGrid.h"
#include "platform/data/Connections.h"
#include "platform/data/Recordset.h"
#include "platform/report/Report.h"
#include "platform/types/MoneyValue.h"
#include "platform/ui/WindowRegistry.h"
#include "support/Drive.h"
#include "support/FaultSweep.h"
#include "support/Readers.h"
#include "support/ScriptedPrompter.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace billingtest;
using namespace testsupport;
using namespace common::card;

namespace {

class CardSettleAgainTest : public CardWindowFixture {
protected:
    void SetUp() override {
        CardWindowFixture::SetUp();
        signIn({QStringLiteral("CCProcessing"), QStringLiteral("PCard")});
        configure(kPayflow);
    }
    static QLabel* label(QWidget* w, const char* name) { return child<QLabel>(w, QString::fromLatin1(name)); }
    // A charge of $50.00 for ship sequence 1 of the order, started now and no longer sent.
    static QString startedCharge(int order) {
        const CardChargeStart start = startCardCharge({billingCustomer(), order}, 1, Money::fromDouble(50));
        EXPECT_EQ(start.record.outcome, CardRecording::Stored) << start.record.error.toStdString();
        return start.charge.id;
    }
    static CardRecord approve(int order, const QString& chargeId, const QString& reference) {
        CardTransaction a = approval(order, 1, 50, reference);
        a.chargeId = chargeId;
        return recordCardApproval(a);
    }
    // O2's charge settled as charged under `reference`, then O1's own approval recorded under it:
    // O2's settle is the one contradicted. Returns O2's charge.
    QString contradict(int first, int second, const QString& reference = QStringLiteral("R1")) {
        const QString mine = startedCharge(first);
        const QString other = startedCharge(second);
        EXPECT_EQ(settleCardCharge(other, true, reference).outcome, CardRecording::Stored);
        EXPECT_EQ(approve(first, mine, reference).outcome, CardRecording::Stored);
        return other;
    }
    static int doubledWarnings(int order) {
        QStringList charges;
        return int(unseenDoubledReferences({billingCustomer(), order}, &charges).size());
    }
    // The window's list as "reference result amount" rows joined by " | ", the result as its
    // column shows it.
    static QString listed(QWidget* w) {
        auto* grid = child<controls::DataGrid>(w, QStringLiteral("tgCreditCardTrans"));
        QAbstractItemModel* m = grid->model();
        auto column = [m](const QString& caption) {
            for (int c = 0; c < m->columnCount(); ++c)
                if (m->headerData(c, Qt::Horizontal).toString() == caption) return c;
            return -1;
        };
        QStringList out;
        for (int r = 0; r < m->rowCount(); ++r) {
            auto cell = [&](const char* caption) { return m->index(r, column(QString::fromLatin1(caption))).data().toString(); };
            out << QStringLiteral("%1 %2 %3").arg(cell("PNRef"), cell("Result"), cell("Amount")).trimmed();
        }
        return out.join(QStringLiteral(" | "));
    }
    // The report's PDF for today, as pdftotext reads it.
    QString reportText(const char* name) {
        auto* window = qobject_cast<common::reports::ReportWindow*>(ui::WindowRegistry::create(QString::fromLatin1(name)));
        EXPECT_NE(window, nullptr);
        if (!window) return QString();
        window->show();
        settle();
        child<controls::DateInput>(window, QStringLiteral("txtStartDate"))->setValue(QDate::currentDate());
        child<controls::DateInput>(window, QStringLiteral("txtEndDate"))->setValue(QDate::currentDate());
        click(window, QStringLiteral("cmdPrint"));
        const QString pdf = QDir(folder_.path()).filePath(QString::fromLatin1(name) + QStringLiteral(".pdf"));
        window->currentReport().exportPdf(pdf);
        delete window;
        return pdfText(pdf);
    }
    QTemporaryDir folder_;
};

// Settled again as not charged: O2 counts $0.00 everywhere, its earlier row listed as replaced;
// a declined charge and a replaced settle count in no total, so both reports total $50.00 (O1's
// approval); neither window warns of the doubled reference any more; O2's rest is charged with
// no question.
TEST_P(CardSettleAgainTest, SettledAgainAsNotChargedItCountsNowhere) {
    const int first = addCardOrder();
    const int second = addCardOrder();
    addCharge(first, 50, QStringLiteral("12"));
    contradict(first, second);
    EXPECT_EQ(charged(second), Money::fromDouble(50));

    auto w = openFromDesk(second);
    ASSERT_NE(w, nullptr);
    const QString notice = label(w, "lblLateApprovals")->text();
    EXPECT_TRUE(notice.contains(QStringLiteral("the settle of order %1, typed by a person under the same reference, is what it "
                                               "contradicts")
                                    .arg(second)))
        << notice.toStdString();
    EXPECT_TRUE(notice.contains(QStringLiteral("settle it again in order %1's card window").arg(second))) << notice.toStdString();
    EXPECT_FALSE(notice.contains(QStringLiteral("one of the two orders"))) << notice.toStdString();
    EXPECT_EQ(listed(w), QStringLiteral("R1 Approved $50.00"));
    prompter().reset();
    prompter().answerNo();
    click(w, QStringLiteral("cmdSettle"));
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().messages().join('|').toStdString();
    ASSERT_EQ(prompter().questions().size(), 1);
    EXPECT_TRUE(prompter().questions().first().startsWith(
        QStringLiteral("Settle again the charge of $50.00 for ship sequence 1, settled as charged under the reference R1 by CARD")))
        << prompter().questions().first().toStdString();
    EXPECT_EQ(text(w, "txtCharged"), QStringLiteral("$0.00"));
    EXPECT_EQ(text(w, "txtChargeAmount"), QStringLiteral("$150.00"));
    EXPECT_EQ(listed(w), QStringLiteral("R1 Replaced $50.00"));
    // A row settled again is no approval that came late.
    EXPECT_FALSE(label(w, "lblLateApprovals")->text().contains(QStringLiteral("came after its charge")))
        << label(w, "lblLateApprovals")->text().toStdString();
    QStringList late;
    EXPECT_TRUE(unseenLateApprovals({billingCustomer(), second}, &late).isEmpty());
    EXPECT_FALSE(child<QPushButton>(w, QStringLiteral("cmdSettle"))->isEnabled());
    EXPECT_EQ(charged(second), Money());
    EXPECT_EQ(chargeStates(second), QStringLiteral("X"));
    for (const int order : {first, second}) EXPECT_EQ(doubledWarnings(order), 0) << order;
    closeWindows();

    // The card report lists O2's row as replaced, with no amount.
    const QString cards = reportText("CreditCardReport");
    const QStringList replaced = cards.split(QLatin1Char('\n')).filter(QStringLiteral(" Replaced "));
    ASSERT_EQ(replaced.size(), 1) << cards.toStdString();
    EXPECT_FALSE(replaced.first().contains(QStringLiteral("50.00"))) << replaced.first().toStdString();
    const QString recon = reportText("CreditCardReconReport");
    for (const QString& report : {cards, recon}) {
        SCOPED_TRACE(report.toStdString());
        const QStringList totals = report.split(QLatin1Char('\n')).filter(QRegularExpression(QStringLiteral("^\\s*(Total|All )")));
        ASSERT_EQ(totals.size(), 2);
        for (const QString& line : totals) EXPECT_TRUE(line.trimmed().endsWith(QStringLiteral(" 50.00"))) << line.toStdString();
    }

    // O2's rest goes out as offered, with no question above the rest.
    w = openFromDesk(second);
    ASSERT_NE(w, nullptr);
    chooseShipment(w, 1);
    const int sent = peer().requests().size();
    peer().answer({200, QStringLiteral("RESULT=0&PNREF=R9&RESPMSG=Approved"), 0, false});
    prompter().reset();
    click(w, QStringLiteral("cmdCharge"));
    EXPECT_TRUE(prompter().questions().isEmpty()) << prompter().questions().join('|').toStdString();
    ASSERT_EQ(peer().requests().size(), sent + 1);
    EXPECT_TRUE(peer().requests().last().body.contains("&AMT[6]=150.00&")) << peer().requests().last().body.toStdString();
    EXPECT_EQ(charged(second), Money::fromDouble(150));
}

// Settled again as charged: under the reference the approval holds it is refused and nothing
// changes; under its own it counts once. Then, and for a settle no approval contradicts, it
// cannot be settled again.
TEST_P(CardSettleAgainTest, SettledAgainAsChargedUnderItsOwnReferenceCountsOnce) {
    const int first = addCardOrder();
    const int second = addCardOrder();
    const QString charge = contradict(first, second);
    auto w = openFromDesk(second);
    ASSERT_NE(w, nullptr);
    prompter().reset();
    prompter().answerYes();
    prompter().answerText(QStringLiteral("r1 "));
    click(w, QStringLiteral("cmdSettle"));
    ASSERT_EQ(prompter().messages().size(), 1);
    EXPECT_TRUE(prompter().messages().first().contains(QStringLiteral("the gateway's reference r1 is recorded already")))
        << prompter().messages().first().toStdString();
    EXPECT_EQ(approvedRows(second), QStringLiteral("50.00 R1"));

    prompter().reset();
    prompter().answerYes();
    prompter().answerText(QStringLiteral("R2"));
    click(w, QStringLiteral("cmdSettle"));
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().messages().join('|').toStdString();
    EXPECT_EQ(text(w, "txtCharged"), QStringLiteral("$50.00"));
    EXPECT_EQ(listed(w), QStringLiteral("R1 Replaced $50.00 | R2 Approved $50.00"));
    EXPECT_FALSE(child<QPushButton>(w, QStringLiteral("cmdSettle"))->isEnabled());
    EXPECT_EQ(charged(second), Money::fromDouble(50));
    EXPECT_EQ(approvedRows(second), QStringLiteral("50.00 R1 (no charge), 50.00 R2"));
    // Its own approval under R2 later finds it recorded already.
    EXPECT_EQ(approve(second, charge, QStringLiteral("R2")).outcome, CardRecording::Stored);
    EXPECT_EQ(charged(second), Money::fromDouble(50));

    const int third = addCardOrder();
    const QString plain = startedCharge(third);
    ASSERT_EQ(settleCardCharge(plain, true, QStringLiteral("R3")).outcome, CardRecording::Stored);
    for (const QString& id : {charge, plain}) {
        const QString before = databaseSnapshot(data::MainConnection());
        const CardRecord refused = settleContradictedAgain(id, false, QString());
        EXPECT_EQ(refused.outcome, CardRecording::Failed);
        EXPECT_TRUE(refused.error.startsWith(QStringLiteral("only a settle that the card gateway's approval of another charge")))
            << refused.error.toStdString();
        EXPECT_EQ(databaseSnapshot(data::MainConnection()), before);
    }
    closeWindows();
    w = openFromDesk(third);
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(child<QPushButton>(w, QStringLiteral("cmdSettle"))->isEnabled());
}

// O1's approval kept on this workstation and recorded by the round the program runs at start,
// before anyone has signed in, or for a clerk without the card right, who cannot open the card
// window or Settle: its notice says to ask a user with the right. Recorded for a user with the
// right, it says to settle it again there (Settle).
TEST_P(CardSettleAgainTest, AClerkWithoutTheCardRightIsToldWhomToAsk) {
    const struct {
        const char* what;
        QStringList rights;
        bool signedIn;
        QString says;
    } cases[] = {
        {"before the sign-in",
         {},
         false,
         QStringLiteral("Ask a user with the Credit Card Processing right to check order %1's charge at the card gateway and settle "
                        "it again in order %1's card window: as charged under its own reference, or as not charged.")},
        {"a clerk without the card right",
         {QStringLiteral("PCard")},
         true,
         QStringLiteral("Ask a user with the Credit Card Processing right to check order %1's charge at the card gateway and settle "
                        "it again in order %1's card window: as charged under its own reference, or as not charged.")},
        {"a user with the card right",
         {QStringLiteral("CCProcessing")},
         true,
         QStringLiteral("Check order %1's charge at the card gateway, then settle it again in order %1's card window (Settle): as "
                        "charged under its own reference, or as not charged.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int first = addCardOrder();
        const int second = addCardOrder();
        const QString mine = startedCharge(first);
        const QString other = startedCharge(second);
        const QString reference = QStringLiteral("K%1").arg(first);
        ASSERT_EQ(settleCardCharge(other, true, reference).outcome, CardRecording::Stored);
        ASSERT_EQ(keepCardApproval(approval(first, 1, 50, reference), {mine, cardDatabaseIdentity(), cardDatabaseName()}), QString());
        signIn(c.rights);
        if (!c.signedIn) Session::instance().setCurrentUserId(QString());
        const QString told = recordKeptCardApprovals();
        EXPECT_TRUE(told.contains(QStringLiteral("the settle of order %1, typed by a person under the same reference, is what it "
                                                 "contradicts")
                                      .arg(second)))
            << told.toStdString();
        EXPECT_TRUE(told.contains(c.says.arg(second))) << told.toStdString();
        EXPECT_EQ(charged(second), Money::fromDouble(50));
    }
}

// Another workstation settles O2's settle again, by ANN, after O2's window read it as in doubt:
// before the press of Settle, or while the clerk answers its question. The press asks nothing
// more and says how it was settled meanwhile; the window then shows what the database holds.
TEST_P(CardSettleAgainTest, ASettleSettledAgainElsewhereMeanwhileIsToldHow) {
    const struct {
        const char* what;
        bool charged;     // settled again elsewhere as charged under its own reference, else as not charged
        bool whileAsked;  // while the clerk answers the question, else before the press
    } cases[] = {
        {"as not charged, before the press", false, false},
        {"as charged, before the press", true, false},
        {"as not charged, while asked", false, true},
        {"as charged, while asked", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int first = addCardOrder();
        const int second = addCardOrder();
        const QString settled = QStringLiteral("Q%1").arg(first), own = QStringLiteral("S%1").arg(second);
        const QString charge = contradict(first, second, settled);
        auto w = openFromDesk(second);
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(child<QPushButton>(w, QStringLiteral("cmdSettle"))->isEnabled());
        const auto elsewhere = [&] {
            Session::instance().setCurrentUserId(QStringLiteral("ANN"));
            const CardRecord r = settleContradictedAgain(charge, c.charged, own);
            Session::instance().setCurrentUserId(QStringLiteral("CARD"));
            EXPECT_EQ(r.outcome, CardRecording::Stored) << r.error.toStdString();
        };
        prompter().reset();
        if (c.whileAsked) {
            prompter().whileAsked(elsewhere);
            prompter().answerYes();
            prompter().answerText(QStringLiteral("T%1").arg(second));
        } else {
            elsewhere();
        }
        click(w, QStringLiteral("cmdSettle"));
        EXPECT_EQ(prompter().questions().size(), c.whileAsked ? 1 : 0);
        ASSERT_EQ(prompter().messages().size(), 1) << prompter().messages().join('|').toStdString();
        const QString said = prompter().messages().first();
        EXPECT_TRUE(
            said.startsWith(QStringLiteral("%1The settle of the charge of $50.00 for ship sequence 1 as charged under the "
                                           "reference %2 by CARD on ")
                                .arg(c.whileAsked ? QStringLiteral("The charge could not be settled again. ") : QString(), settled)))
            << said.toStdString();
        const QString how = c.charged ? QStringLiteral("settled as charged under the gateway's reference %1").arg(own)
                                      : QStringLiteral("settled as not charged");
        EXPECT_TRUE(said.contains(QStringLiteral(" was settled again meanwhile: %1 by ANN on ").arg(how))) << said.toStdString();
        EXPECT_TRUE(said.endsWith(QStringLiteral(". The window shows what the database holds now."))) << said.toStdString();
        EXPECT_EQ(listed(w), c.charged ? QStringLiteral("%1 Replaced $50.00 | %2 Approved $50.00").arg(settled, own)
                                       : QStringLiteral("%1 Replaced $50.00").arg(settled));
        EXPECT_EQ(text(w, "txtCharged"), c.charged ? QStringLiteral("$50.00") : QStringLiteral("$0.00"));
        EXPECT_FALSE(child<QPushButton>(w, QStringLiteral("cmdSettle"))->isEnabled());
        EXPECT_EQ(approvedRows(second),
                  c.charged ? QStringLiteral("50.00 %1 (no charge), 50.00 %2").arg(settled, own) : QStringLiteral("50.00 %1").arg(settled));
        closeWindows();
    }
}

// O2's settled row replaced by O2's own approval under another reference: the reference is no
// longer held twice, and neither window warns of it.
TEST_P(CardSettleAgainTest, NoDoubledWarningOnceTheOtherRowIsReplacedByItsOwnApproval) {
    const int first = addCardOrder();
    const int second = addCardOrder();
    const QString charge = contradict(first, second);
    for (const int order : {first, second}) EXPECT_EQ(doubledWarnings(order), 1) << order;
    ASSERT_EQ(approve(second, charge, QStringLiteral("R2")).outcome, CardRecording::Stored);
    for (const int order : {first, second}) EXPECT_EQ(doubledWarnings(order), 0) << order;
    EXPECT_EQ(charged(first), Money::fromDouble(50));
    EXPECT_EQ(charged(second), Money::fromDouble(50));
}

// Settled again as charged under the contradicting approval's reference with a zero-width
// space, a byte-order mark, a tab or a NUL at an end, typed in the window or given directly: the
// reference is found recorded already and nothing is written; O2 counts its $50.00 once. Under
// nothing but such characters, it is refused as no reference.
TEST_P(CardSettleAgainTest, SettledAgainUnderTheApprovalsReferenceWithInvisibleCharactersIsRefused) {
    const int first = addCardOrder();
    const int second = addCardOrder();
    const QString charge = contradict(first, second, QStringLiteral("AG12"));
    auto w = openFromDesk(second);
    ASSERT_NE(w, nullptr);
    // Once the window has marked what it told as seen.
    const QString before = databaseSnapshot(data::MainConnection());
    prompter().reset();
    prompter().answerYes();
    prompter().answerText(QStringLiteral("\u200BAG12"));
    click(w, QStringLiteral("cmdSettle"));
    ASSERT_EQ(prompter().messages().size(), 1);
    EXPECT_TRUE(prompter().messages().first().contains(QStringLiteral("the gateway's reference AG12 is recorded already")))
        << prompter().messages().first().toStdString();
    closeWindows();
    for (const QString& typed :
         {QStringLiteral("AG12\u200B"), QStringLiteral("\uFEFFag12"), QStringLiteral("AG12") + QChar(0), QStringLiteral("AG12\t")}) {
        const CardRecord refused = settleContradictedAgain(charge, true, typed);
        EXPECT_EQ(refused.outcome, CardRecording::Failed) << typed.toStdString();
        EXPECT_TRUE(refused.error.contains(QStringLiteral("is recorded already"))) << refused.error.toStdString();
    }
    const CardRecord blank = settleContradictedAgain(charge, true, QStringLiteral("\u200B\t"));
    EXPECT_EQ(blank.outcome, CardRecording::Failed);
    EXPECT_TRUE(blank.error.contains(QStringLiteral("only under the gateway's reference"))) << blank.error.toStdString();
    EXPECT_EQ(databaseSnapshot(data::MainConnection()).toStdString(), before.toStdString());
    EXPECT_EQ(charged(second), Money::fromDouble(50));
    EXPECT_EQ(approvedRows(second), QStringLiteral("50.00 AG12"));
}

// Every statement of a settling again failing in turn leaves the database as it was.
TEST_P(CardSettleAgainTest, ASettlingAgainIsAllOrNothing) {
    for (const bool charged : {true, false}) {
        SCOPED_TRACE(charged);
        const int first = addCardOrder();
        const int second = addCardOrder();
        const QString charge = contradict(first, second, QStringLiteral("Q%1").arg(first));
        EXPECT_GE(expectAllOrNothing(data::MainConnection(),
                                     [&] { settleContradictedAgain(charge, charged, QStringLiteral("S%1").arg(second)); }),
                  charged ? 7 : 5);
    }
}

TESSARY_ENGINES(CardSettleAgainTest);

}  // namespace
