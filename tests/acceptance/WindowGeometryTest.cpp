// Every registered window as a user meets it on a 1280×800 screen, over the demo data: opened
// by name from the main window, it lies wholly on the screen (a list window inside the main
// window's workspace), a window that opens maximised fills the screen, no control reaches
// past the window's edge or is squeezed below its least size, and a list window shows every
// column of its grids unless it already takes the workspace's whole width.

#include "OrderRoadSteps.h"

#include "platform/ui/ModalRunner.h"
#include "platform/ui/WindowManners.h"
#include "platform/ui/WindowRegistry.h"
#include "support/Drive.h"
#include "support/ScriptedPrompter.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <gtest/gtest.h>

namespace {

using testsupport::settle;

const QSize kScreen(1280, 800);

class WindowGeometryTest : public acceptance::RoadTest {};

// What is wrong with a window's layout: controls reaching past its edge, a layout squeezed
// below its least size, grid columns behind a scroll bar while the window could be wider
// (roomWidth: the width it could take; 0: not checked).
QStringList layoutFaults(QWidget* window, int roomWidth) {
    QStringList faults;
    const QSize least = window->minimumSizeHint();
    if (window->layout() && (window->width() < least.width() || window->height() < least.height()))
        faults << QStringLiteral("squeezed: %1x%2 < least %3x%4")
                      .arg(window->width())
                      .arg(window->height())
                      .arg(least.width())
                      .arg(least.height());
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || w->isWindow()) continue;
        // What lies inside a scrolled area may reach past it.
        bool scrolled = false;
        for (QWidget* p = w->parentWidget(); p && p != window && !scrolled; p = p->parentWidget())
            scrolled = qobject_cast<QAbstractScrollArea*>(p) != nullptr;
        if (scrolled) continue;
        const QRect at(w->mapTo(window, QPoint(0, 0)), w->size());
        if (!window->rect().contains(at))
            faults << QStringLiteral("%1 (%2) at %3,%4 %5x%6 past the edge")
                          .arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()))
                          .arg(at.x())
                          .arg(at.y())
                          .arg(at.width())
                          .arg(at.height());
    }
    if (window->width() < roomWidth)
        for (QTableView* t : window->findChildren<QTableView*>())
            if (t->isVisibleTo(window) && t->horizontalScrollBar()->maximum() > 0)
                faults << QStringLiteral("%1 hides columns behind its scroll bar in a window %2 wide of %3")
                              .arg(t->objectName())
                              .arg(window->width())
                              .arg(roomWidth);
    return faults;
}

// Where a window lies and what is wrong with it, or nothing when all is well.
QStringList check(QWidget* window) {
    QStringList faults;
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget())) {
        const QRect room = frame->mdiArea()->viewport()->rect();
        if (!room.contains(frame->geometry()))
            faults << QStringLiteral("frame %1,%2 %3x%4 outside the workspace %5x%6")
                          .arg(frame->x())
                          .arg(frame->y())
                          .arg(frame->width())
                          .arg(frame->height())
                          .arg(room.width())
                          .arg(room.height());
        return faults + layoutFaults(window, room.width() - (frame->width() - window->width()));
    }
    const QRect room = window->screen()->availableGeometry();
    if (!room.contains(window->frameGeometry()))
        faults << QStringLiteral("at %1,%2 %3x%4 (least %5x%6) off the screen")
                      .arg(window->frameGeometry().x())
                      .arg(window->frameGeometry().y())
                      .arg(window->frameGeometry().width())
                      .arg(window->frameGeometry().height())
                      .arg(window->minimumSizeHint().width())
                      .arg(window->minimumSizeHint().height());
    if (window->windowState().testFlag(Qt::WindowMaximized) && window->frameGeometry().size() != room.size())
        faults << QStringLiteral("maximised at %1x%2 only").arg(window->frameGeometry().width()).arg(window->frameGeometry().height());
    return faults + layoutFaults(window, 0);
}

// Runs this test again in a program of its own whose screen is 1280×800.
void runOnTheScreen() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TESSARY_TEST_SCREEN"), QStringLiteral("%1x%2").arg(kScreen.width()).arg(kScreen.height()));
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=%1.%2").arg(QLatin1String(info->test_suite_name()), QLatin1String(info->name()))});
    ASSERT_TRUE(run.waitForFinished(-1));
    const QString out = QString::fromLocal8Bit(run.readAll());
    EXPECT_EQ(run.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QLatin1String("[  PASSED  ] 1 test"))) << out.toStdString();
}

TEST_P(WindowGeometryTest, EveryWindowOpensWhollyOnTheScreenWithNothingCutOff) {
    if (QGuiApplication::primaryScreen()->size() != kScreen) {
        runOnTheScreen();
        return;
    }
    auto main = acceptance::signIn(acceptance::kRoadUser, acceptance::kRoadPassword);
    main->showMaximized();
    settle();
    ui::Prompter::install(std::make_shared<testsupport::QuietPrompter>());
    QMdiArea* mdi = ui::WindowRegistry::mdiArea();
    ASSERT_NE(mdi, nullptr);

    QStringList faults;
    QStringList opened;
    for (const QString& name : ui::WindowRegistry::names()) {
        const ui::WindowInfo* info = ui::WindowRegistry::info(name);
        QStringList found;
        bool seen = false;
        QPointer<QWidget> window;
        if (info->kind == ui::WindowKind::Child) {
            window = ui::WindowRegistry::open(name);
        } else {
            // A dialog gets what its modal run gives it, and is shown without a modal loop.
            window = ui::WindowRegistry::create(name);
            if (window) {
                ui::fitStartingSize(window);
                window->show();
            }
        }
        settle();
        if (window && window->isVisible()) {
            seen = true;
            found = check(window);
        }
        if (seen) opened << name;
        for (const QString& f : found) faults << name + QStringLiteral(": ") + f;
        mdi->closeAllSubWindows();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != main.get() && w->isVisible()) w->close();
        delete window.data();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ui::ModalRunner::clearDrivers();
    }
    ui::Prompter::install(std::shared_ptr<ui::Prompter>(&testsupport::prompter(), [](ui::Prompter*) {}));
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    // Most windows open on the demo data without any hand-over.
    EXPECT_GT(opened.size(), ui::WindowRegistry::names().size() / 2) << opened.join(QLatin1Char(' ')).toStdString();
}

// The sizes of windows do not depend on the engine.
INSTANTIATE_TEST_SUITE_P(Engines, WindowGeometryTest, ::testing::Values(data::Engine::SQLite), ::testsupport::engineName);

}  // namespace
