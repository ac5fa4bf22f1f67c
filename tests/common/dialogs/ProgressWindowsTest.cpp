// The refresh progress window with a stand-in refresh, and the "Please Wait" window.

#include "common/dialogs/Processing.h"
#include "common/dialogs/Progress.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/WindowRegistry.h"
#include "support/Drive.h"
#include "support/ScriptedPrompter.h"
#include "support/WindowRef.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

const QString kCancelled = QStringLiteral("There was an error updating the Stockroom Dictionary:\n\nUser CANCELED!");

// A refresh of `records` records of 10 characters each, as the imports run it: the flag is
// read before each record, the progress shown and the user interface let in, then the
// record processed. `during` runs for each record before its progress is shown.
struct StandInRefresh {
    int records = 5;
    int runs = 0;
    QList<int> processed;
    std::function<void(Processing&, int)> during;

    void operator()(Processing& w) {
        ++runs;
        w.setProgressMaximum(records * 10);
        for (int r = 1; r <= records; ++r) {
            if (refreshState().RefreshCancelled) {
                ui::msg(kCancelled);
                return;
            }
            if (during) during(w, r);
            w.showProgress(r * 10, r - 1, 2 * (r - 1), 3 * (r - 1));
            processed << r;
        }
        ui::msg(QStringLiteral("Done"));
    }
};

class ProcessingTest : public ::testing::Test {
protected:
    void SetUp() override {
        refresh = std::make_shared<StandInRefresh>();
        setRefreshStockroom([r = refresh](Processing& w) { (*r)(w); });
    }
    void TearDown() override {
        setRefreshStockroom(nullptr);
        while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    }
    // Opens the window as the main window does and waits until it has closed itself.
    void run() {
        ASSERT_NE(ui::WindowRegistry::open("Processing", ui::OpenPattern::O), nullptr);
        EXPECT_TRUE(QTest::qWaitFor([] { return !ui::WindowRegistry::find("Processing"); }, 5000));
    }
    void clickLater(Processing& w) {
        QTimer::singleShot(0, &w, [&w] { click(&w, "cmdCancel"); });
    }
    std::shared_ptr<StandInRefresh> refresh;
};

TEST_F(ProcessingTest, RefreshRunsOnOpeningShowsProgressAndClosesItself) {
    QStringList counts;
    int barMax = 0, barValue = 0;
    bool closable = true;
    refresh->records = 3;
    refresh->during = [&](Processing& w, int r) {
        EXPECT_EQ(w.windowTitle(), "Processing.....");
        if (r == 1) {
            // The counts start empty; the user cannot close the window.
            EXPECT_EQ(child<QLineEdit>(&w, "txtRead")->text(), "");
            w.close();
            closable = !w.isVisible();
        }
        if (r == 3) {
            // What record 2 showed is still on show.
            counts = QStringList{child<QLineEdit>(&w, "txtRead")->text(), child<QLineEdit>(&w, "txtAdded")->text(),
                                 child<QLineEdit>(&w, "txtInvAdd")->text()};
            barMax = child<QProgressBar>(&w, "ProgressBar1")->maximum();
            barValue = child<QProgressBar>(&w, "ProgressBar1")->value();
        }
    };
    refreshState().RefreshCancelled = true;  // left over from an earlier run
    run();
    EXPECT_EQ(refresh->runs, 1);
    EXPECT_EQ(refresh->processed, QList<int>({1, 2, 3}));
    EXPECT_EQ(counts, QStringList({"1", "2", "3"}));
    EXPECT_EQ(barMax, 30);
    EXPECT_EQ(barValue, 20);
    EXPECT_FALSE(closable);
    EXPECT_EQ(prompter().messages(), QStringList({"Done"}));
}

TEST_F(ProcessingTest, CancelStopsBeforeTheNextRecordAndTheNextRunStartsAfresh) {
    refresh->during = [this](Processing& w, int r) {
        // The user presses Cancel twice while record 2's progress is on show.
        if (r == 2) {
            clickLater(w);
            clickLater(w);
        }
    };
    run();
    EXPECT_EQ(refresh->processed, QList<int>({1, 2}));
    EXPECT_EQ(prompter().messages(), QStringList({kCancelled}));
    EXPECT_TRUE(refreshState().RefreshCancelled);  // kept after the window closed

    refresh->processed.clear();
    refresh->during = nullptr;
    run();
    EXPECT_EQ(refresh->runs, 2);
    EXPECT_EQ(refresh->processed, QList<int>({1, 2, 3, 4, 5}));
    EXPECT_FALSE(refreshState().RefreshCancelled);
}

TEST_F(ProcessingTest, ActivatingOrOpeningAgainDuringARefreshStartsNoSecondOne) {
    int windows = 0;
    refresh->during = [&](Processing& w, int r) {
        if (r != 2) return;
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(&w, &activate);
        EXPECT_EQ(ui::WindowRegistry::open("Processing", ui::OpenPattern::O), &w);
        // A second window opened regardless closes without running anything.
        QWidget* second = ui::WindowRegistry::create("Processing");
        second->show();
        QTest::qWait(20);
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t->objectName() == "Processing" && t->isVisible()) ++windows;
    };
    run();
    EXPECT_EQ(refresh->runs, 1);
    EXPECT_EQ(windows, 1);
    EXPECT_EQ(refresh->processed, QList<int>({1, 2, 3, 4, 5}));
}

TEST_F(ProcessingTest, PointerIsTheHourglassOverTheWindowAndTheArrowOverCancel) {
    QList<bool> busy;
    refresh->records = 1;
    refresh->during = [&](Processing& w, int) {
        auto move = [](QWidget* target) {
            QMouseEvent e(QEvent::MouseMove, QPointF(3, 3), target->mapToGlobal(QPointF(3, 3)), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(target, &e);
        };
        move(&w);
        busy << ui::isBusy();
        move(child<QLabel>(&w, "lblRecordsRead"));
        busy << ui::isBusy();
        move(child<QPushButton>(&w, "cmdCancel"));
        busy << ui::isBusy();
        move(&w);
        busy << ui::isBusy();
    };
    run();
    EXPECT_EQ(busy, QList<bool>({true, true, false, true}));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);  // the default pointer once closed
}

TEST_F(ProcessingTest, WithoutARefreshTheWindowReportsAndCloses) {
    setRefreshStockroom(nullptr);
    run();
    ASSERT_EQ(prompter().messages().size(), 1);
    EXPECT_TRUE(prompter().messages()[0].contains("Processing Sub Form_Activate"));
}

TEST(ProgressTest, CallerDrivesCaptionsAndBarAndUnloadsIt) {
    WindowRef<Progress> w = qobject_cast<Progress*>(ui::WindowRegistry::open("Progress", ui::OpenPattern::S));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Please Wait");
    EXPECT_EQ(child<QLabel>(w, "lblImporting")->text(), "Importing.....");
    EXPECT_TRUE(child<QLabel>(w, "lblImporting")->font().italic());
    w->setStage("Reading instruction sheets");
    w->setProgress(25, 200);
    Progress::yield();
    EXPECT_EQ(child<QLabel>(w, "lblImporting")->text(), "Reading instruction sheets");
    EXPECT_EQ(child<QLabel>(w, "lbl")->text(), "12%");
    EXPECT_EQ(child<QProgressBar>(w, "ProgressBar1")->maximum(), 200);
    EXPECT_EQ(child<QProgressBar>(w, "ProgressBar1")->value(), 25);
    w->close();  // no close box: only the caller ends it
    EXPECT_TRUE(w->isVisible());
    w->unload();
    EXPECT_TRUE(QTest::qWaitFor([] { return !ui::WindowRegistry::find("Progress"); }, 2000));
}

}  // namespace
