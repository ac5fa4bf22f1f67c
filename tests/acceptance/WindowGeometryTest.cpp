// Every window as a user meets it on a 1366×768 and on a 1280×800 screen less a 40-pixel
// panel, over the demo data: opened by name from the main window, and every editor and
// dialog that its Add and Edit buttons and a double click on a grid's row open, it lies wholly
// on the screen (a list window inside the main window's workspace), its least size fits
// there with the window manager's title bar and borders, a window that opens maximised fills
// the screen, no control reaches past the window's edge or is squeezed below its least size,
// and a list window shows every column of its grids unless it already takes the workspace's
// whole width. The main window opens inside the screen's free area; the product editor's and
// Update Customer's buttons are in view. A window whose form scrolls on a 1280×800 screen
// keeps the Tab order it has on a large screen.

#include "OrderRoadSteps.h"

#include "platform/ui/ModalRunner.h"
#include "platform/ui/WindowManners.h"
#include "platform/ui/WindowRegistry.h"
#include "support/Drive.h"
#include "support/ScriptedPrompter.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

namespace {

using testsupport::settle;

// The screens' free areas: 1366×768 and 1280×800, each less a 40-pixel panel.
const QList<QSize> kScreens{{1366, 728}, {1280, 760}};

// What a window manager adds around a window: a title bar above, a border on the other sides.
constexpr int kTitleBar = 32;
constexpr int kBorder = 6;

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
        const QSize least = frame->minimumSizeHint().expandedTo(window->minimumSizeHint() + (frame->size() - window->size()));
        if (least.width() > room.width() || least.height() > room.height())
            faults << QStringLiteral("least size %1x%2 does not fit the workspace").arg(least.width()).arg(least.height());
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
    const QSize least = window->minimumSizeHint().expandedTo(window->minimumSize());
    if (least.width() + 2 * kBorder > room.width() || least.height() + kTitleBar + kBorder > room.height())
        faults << QStringLiteral("least size %1x%2 does not fit the screen").arg(least.width()).arg(least.height());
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

// Runs this test again in a program of its own whose screen has the given size, with the
// environment's further values.
void runOnTheScreen(const QSize& screen, const QHash<QString, QString>& more = {}) {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TESSARY_TEST_SCREEN"), QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height()));
    for (auto it = more.begin(); it != more.end(); ++it) env.insert(it.key(), it.value());
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=%1.%2").arg(QLatin1String(info->test_suite_name()), QLatin1String(info->name()))});
    ASSERT_TRUE(run.waitForFinished(-1));
    const QString out = QString::fromLocal8Bit(run.readAll());
    EXPECT_EQ(run.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QLatin1String("[  PASSED  ] 1 test"))) << out.toStdString();
}

// What is wrong with where a button lies: hidden, cut off by the window or by a scrolled
// area it sits in, or off the screen's free area.
QString outOfView(QWidget* window, const QString& name) {
    auto* button = window->findChild<QAbstractButton*>(name);
    if (!button) return name + QStringLiteral(" missing");
    if (!button->isVisible()) return name + QStringLiteral(" hidden");
    for (QWidget* p = button->parentWidget(); p; p = p->parentWidget()) {
        if (!p->rect().contains(QRect(button->mapTo(p, QPoint(0, 0)), button->size())))
            return name + QStringLiteral(" cut off by ") + p->objectName();
        if (p == window) break;
    }
    if (!window->screen()->availableGeometry().contains(QRect(button->mapToGlobal(QPoint(0, 0)), button->size())))
        return name + QStringLiteral(" off the screen");
    return QString();
}

// The buttons that open a window's editors and dialogs: Add, Edit and the navigator's Add.
bool opensEditor(const QAbstractButton* b) {
    static const QRegularExpression name(QStringLiteral("^cmd(Add|Edit|New)|_btnAdd$"));
    const QString caption = QString(b->text()).remove(QLatin1Char('&')).trimmed();
    return b->isVisible() && b->isEnabled() && !b->isCheckable() &&
           (name.match(b->objectName()).hasMatch() || caption == QLatin1String("Add") || caption == QLatin1String("Edit"));
}

// The windows whose buttons must be in view, as their Save is what they are opened for.
const QHash<QString, QStringList> kButtonsInView{
    {QStringLiteral("CustomerProductIdentificationMaintenance"),
     {QStringLiteral("cmdSave"), QStringLiteral("cmdExit"), QStringLiteral("cmdVendors")}},
    {QStringLiteral("CustomerMaintenanceEdit"), {QStringLiteral("cmdSave")}},
};

// Opens every registered window by name, and every editor and dialog that its Add and Edit
// buttons and a double click on each grid's row open, and hands each to `visit` as it opens.
class Tour {
public:
    using Visit = std::function<void(const QString& name, QWidget* window)>;

    Tour(QWidget* main, Visit visit) : main_(main), visit_(std::move(visit)) {
        ui::ModalRunner::setDefaultDriver([this](QDialog* d) { look(d, true); });
    }

    // Tours every registered window; returns the names of those that opened.
    QStringList everyWindow() {
        QMdiArea* mdi = ui::WindowRegistry::mdiArea();
        EXPECT_NE(mdi, nullptr);
        QStringList opened;
        for (const QString& name : ui::WindowRegistry::names()) {
            const ui::WindowInfo* info = ui::WindowRegistry::info(name);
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
                opened << name;
                visit_(name, window);
                openEditors(window, name);
            }
            if (mdi) mdi->closeAllSubWindows();
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w != main_ && w->isVisible()) w->close();
            delete window.data();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        ui::ModalRunner::clearDrivers();
        return opened;
    }

    QStringList seen;

private:
    // Looks at a window that opened.
    void look(QWidget* window, bool modal) {
        settle();
        const QString name = (opener_.isEmpty() ? QString() : opener_ + QStringLiteral(" > ")) + window->objectName();
        seen << name;
        visit_(name, window);
        if (modal) static_cast<QDialog*>(window)->reject();
    }

    // Opens what the window's Add and Edit buttons and a double click on each grid's first
    // row open, and looks at each.
    void openEditors(QWidget* window, const QString& name) {
        opener_ = name;
        QPointer<QWidget> guard(window);
        QStringList buttons;
        for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
            if (opensEditor(b)) buttons << b->objectName();
        for (const QString& b : buttons) {
            if (!guard) break;
            auto* button = guard->findChild<QAbstractButton*>(b);
            if (!button || !button->isVisible() || !button->isEnabled()) continue;
            button->click();
            lookAtFreeWindows(guard);
        }
        for (const QString& g : gridNames(guard)) {
            if (!guard) break;
            auto* grid = guard->findChild<QTableView*>(g);
            if (!grid || !grid->isVisible() || grid->model()->rowCount() == 0) continue;
            int column = 0;
            while (column < grid->model()->columnCount() && grid->isColumnHidden(column)) ++column;
            const QModelIndex index = grid->model()->index(grid->model()->rowCount() > 1 ? 1 : 0, column);
            grid->scrollTo(index);
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->visualRect(index).center());
            lookAtFreeWindows(guard);
        }
        opener_.clear();
    }

    static QStringList gridNames(QWidget* window) {
        QStringList out;
        if (window)
            for (QTableView* t : window->findChildren<QTableView*>())
                if (t->isVisible() && !t->objectName().isEmpty()) out << t->objectName();
        return out;
    }

    // A window that a button opened beside the main window is looked at and closed.
    void lookAtFreeWindows(QWidget* opener) {
        settle();
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w == main_ || w == opener || !w->isVisible() || qobject_cast<QMenu*>(w) || w->objectName().isEmpty()) continue;
            look(w, false);
            w->close();
        }
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QWidget* main_;
    Visit visit_;
    QString opener_;
};

// Signs in over the demo data and tours every window with messages and questions answered
// quietly; returns the windows that opened and the editors and dialogs seen.
std::pair<QStringList, QStringList> tourOfTheDemo(const Tour::Visit& visit, QStringList* mainFaults = nullptr) {
    auto main = acceptance::signIn(acceptance::kRoadUser, acceptance::kRoadPassword);
    settle();
    ui::Prompter::install(std::make_shared<testsupport::QuietPrompter>());
    // The main window opens inside the free area, as it opens for the user.
    if (mainFaults)
        for (const QString& f : check(main.get())) *mainFaults << QStringLiteral("MainMenu: ") + f;
    Tour tour(main.get(), visit);
    const QStringList opened = tour.everyWindow();
    ui::Prompter::install(std::shared_ptr<ui::Prompter>(&testsupport::prompter(), [](ui::Prompter*) {}));
    return {opened, tour.seen};
}

TEST_P(WindowGeometryTest, EveryWindowAndEditorOpensWhollyOnTheScreenWithNothingCutOff) {
    const QSize screen = QGuiApplication::primaryScreen()->size();
    if (!kScreens.contains(screen)) {
        for (const QSize& s : kScreens) runOnTheScreen(s);
        return;
    }
    QStringList faults, inView;
    const auto [opened, seen] = tourOfTheDemo(
        [&](const QString& name, QWidget* window) {
            for (const QString& f : check(window)) faults << name + QStringLiteral(": ") + f;
            for (const QString& b : kButtonsInView.value(window->objectName())) {
                // Vendors shows only for a stored product.
                const QWidget* shown = window->findChild<QWidget*>(b);
                if (b == QLatin1String("cmdVendors") && shown && !shown->isVisible()) continue;
                if (const QString f = outOfView(window, b); !f.isEmpty()) faults << name + QStringLiteral(": ") + f;
                else inView << window->objectName() + QLatin1Char('.') + b;
            }
        },
        &faults);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    // Most windows open on the demo data without any hand-over, and most lists' editors too.
    EXPECT_GT(opened.size(), ui::WindowRegistry::names().size() / 2) << opened.join(QLatin1Char(' ')).toStdString();
    EXPECT_GT(seen.size(), 30) << seen.join(QLatin1Char(' ')).toStdString();
    for (const QString& b :
         {QStringLiteral("CustomerProductIdentificationMaintenance.cmdSave"),
          QStringLiteral("CustomerProductIdentificationMaintenance.cmdVendors"), QStringLiteral("CustomerMaintenanceEdit.cmdSave")})
        EXPECT_TRUE(inView.contains(b)) << b.toStdString() << " was not in view";
}

// The controls Tab reaches in a window, once round from the window, in order: each control
// shown and enabled that takes the focus by Tab, as the window's focus chain leads. A
// control that stands in for the widget around it (its focus proxy) is reached as that
// widget. Each is named by its object name, else by its class.
QStringList tabChain(QWidget* window) {
    const auto deepestProxy = [](QWidget* w) {
        while (w->focusProxy()) w = w->focusProxy();
        return w;
    };
    QStringList chain;
    QWidget* w = window->nextInFocusChain();
    for (int n = 0; w && w != window && n < 20000; w = w->nextInFocusChain(), ++n) {
        if (!window->isAncestorOf(w) || !w->isVisibleTo(window) || !w->isEnabled()) continue;
        QWidget* proxy = deepestProxy(w);
        if (!(proxy->focusPolicy() & Qt::TabFocus) || !proxy->isEnabled() || (proxy != w && proxy->isAncestorOf(w))) continue;
        bool standsIn = false;
        for (QWidget* p = w->parentWidget(); p && p != window && !standsIn; p = p->parentWidget()) standsIn = deepestProxy(p) == w;
        if (standsIn) continue;
        chain << (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
    }
    return chain;
}

// What a tour wrote: for each window seen, whether its form scrolled, its title and its Tab
// chain.
struct TabChains {
    QHash<QString, bool> scrolled;
    QHash<QString, QString> title, chain;
    QStringList order;
};

TabChains readTabChains(const QString& path) {
    TabChains out;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << path.toStdString();
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList parts = line.split(QLatin1Char('\t'));
        if (parts.size() != 4) continue;
        out.order << parts.at(0);
        out.scrolled.insert(parts.at(0), parts.at(1) == QLatin1String("1"));
        out.title.insert(parts.at(0), parts.at(2));
        out.chain.insert(parts.at(0), parts.at(3));
    }
    return out;
}

// The screens the Tab order is compared on: a 1280×800 laptop's and a large one's free area.
constexpr QSize kLaptopScreen{1280, 760};
constexpr QSize kLargeScreen{2560, 1560};

TEST_P(WindowGeometryTest, EveryWindowThatScrollsOnALaptopKeepsTheTabOrderItHasOnALargeScreen) {
    const QString chainsFile = qEnvironmentVariable("TESSARY_TAB_CHAINS");
    if (chainsFile.isEmpty()) {
        QTemporaryDir dir;
        const QString laptopFile = dir.filePath(QStringLiteral("laptop")), largeFile = dir.filePath(QStringLiteral("large"));
        runOnTheScreen(kLaptopScreen, {{QStringLiteral("TESSARY_TAB_CHAINS"), laptopFile}});
        runOnTheScreen(kLargeScreen, {{QStringLiteral("TESSARY_TAB_CHAINS"), largeFile}});
        const TabChains laptop = readTabChains(laptopFile), large = readTabChains(largeFile);
        QStringList compared, faults;
        for (const QString& name : laptop.order) {
            if (!laptop.scrolled.value(name)) continue;
            compared << laptop.title.value(name);
            if (!large.chain.contains(name)) faults << name + QStringLiteral(": not seen on the large screen");
            else if (large.chain.value(name) != laptop.chain.value(name))
                faults << name + QStringLiteral(":\n  laptop: ") + laptop.chain.value(name) + QStringLiteral("\n  large:  ") +
                              large.chain.value(name);
        }
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(compared.contains(QStringLiteral("Update Customer")))
            << "Update Customer did not scroll on the laptop: " << compared.join(QLatin1Char(' ')).toStdString();
        return;
    }
    QStringList lines;
    QHash<QString, int> times;
    tourOfTheDemo([&](const QString& name, QWidget* window) {
        // A dialog opened again (by Add, then by Edit) is told apart by its count.
        const int n = ++times[name];
        const QString key = n > 1 ? QStringLiteral("%1 #%2").arg(name).arg(n) : name;
        const bool scrolled = window->findChild<QScrollArea*>(QStringLiteral("scrollBody")) != nullptr;
        lines << QStringList{key, QString(QLatin1Char(scrolled ? '1' : '0')), window->windowTitle(), tabChain(window).join(QLatin1Char(' '))}
                     .join(QLatin1Char('\t'));
    });
    QFile file(chainsFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Text));
    file.write(lines.join(QLatin1Char('\n')).toUtf8());
}

// The sizes of windows do not depend on the engine.
INSTANTIATE_TEST_SUITE_P(Engines, WindowGeometryTest, ::testing::Values(data::Engine::SQLite), ::testsupport::engineName);

}  // namespace
