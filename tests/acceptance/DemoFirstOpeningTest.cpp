// A newcomer's first start with the demo data: each list window that does its work when it
// becomes the active window of the workspace, opened by name beside the windows opened
// before it, shows on its first opening what that work fills; its list is read once for
// the opening (not again by the activation after the load has read it), and once more
// when the user comes back to it from another window.

#include "FirstStart.h"

#include "common/YearCalendar.h"
#include "platform/controls/DataControl.h"
#include "platform/data/Connections.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/WindowRegistry.h"
#include "support/Drive.h"
#include "support/ScriptedPrompter.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTableView>
#include <functional>
#include <iterator>
#include <vector>

namespace {

using testsupport::child;
using testsupport::settle;

QVariant demoOpeningScalar(const QString& sql) { return data::MainConnection().scalar(sql); }

// What a window's activation has filled, or what is missing.
using OpeningCheck = std::function<QString(QWidget* window, QMdiSubWindow* frame)>;

QString atTopLeft(QWidget*, QMdiSubWindow* frame) {
    return frame->pos() == QPoint(0, 0) ? QString()
                                        : QStringLiteral("frame at %1,%2, not moved to the top left").arg(frame->x()).arg(frame->y());
}

struct OpeningCase {
    const char* window;
    const char* list;  // the data control whose opening is counted; empty: none
    int opensOnShow;   // its openings from the window's first showing on
    int opensOnReturn;
    OpeningCheck filled;
};

class DemoFirstOpeningTest : public acceptance::FirstStartSuite {
protected:
    void SetUp() override {
        FirstStartSuite::SetUp();
        if (HasFatalFailure()) return;
        frame_.resize(1200, 760);
        frame_.setCentralWidget(mdi_);
        ui::WindowRegistry::setMdiArea(mdi_);
        frame_.show();
        settle();
    }
    void TearDown() override {
        mdi_->closeAllSubWindows();
        settle();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ui::WindowRegistry::setMdiArea(nullptr);
        FirstStartSuite::TearDown();
    }
    QMainWindow frame_;
    QMdiArea* mdi_ = new QMdiArea;
};

TEST_F(DemoFirstOpeningTest, EachListWindowShowsWhatItsActivationFillsOnItsFirstOpening) {
    const OpeningCase cases[] = {
        {"PurchasingMaint", "datPurchaseHeaders", 1, 1,
         [](QWidget* w, QMdiSubWindow*) {
             const int open =
                 demoOpeningScalar(QStringLiteral("SELECT COUNT(*) FROM \"PurchaseHeader\" WHERE \"Status\" = 'OPEN'")).toInt();
             const int shown = child<QTableView>(w, QStringLiteral("tgPurchaseHeaders"))->model()->rowCount();
             if (open == 0) return QStringLiteral("the demo has no open purchase order");
             return shown == open ? QString() : QStringLiteral("%1 orders listed of %2 open").arg(shown).arg(open);
         }},
        {"OrderMaint", "datOrders", 0, 1,
         [](QWidget* w, QMdiSubWindow*) {
             const int shown = child<QTableView>(w, QStringLiteral("tgOrders"))->model()->rowCount();
             return shown > 0 ? QString() : QStringLiteral("no order listed");
         }},
        {"CustomerMaintenance", "TData2", 0, 1,
         [](QWidget* w, QMdiSubWindow* frame) {
             const int shown = child<QTableView>(w, QStringLiteral("tgProducts"))->model()->rowCount();
             return shown > 0 ? atTopLeft(w, frame) : QStringLiteral("no product listed");
         }},
        {"UserMaintenance", "TData1", 0, 0, atTopLeft},
        {"CalendarMaintenance", "", 0, 0,
         [](QWidget* w, QMdiSubWindow*) {
             const int stored = demoOpeningScalar(QStringLiteral("SELECT COUNT(*) FROM \"Calendar\"")).toInt();
             const int marked = int(child<common::YearCalendar>(w, QStringLiteral("TDBCalendar1"))->marks().size());
             if (stored == 0) return QStringLiteral("the demo has no business calendar");
             return marked == stored ? QString() : QStringLiteral("%1 days marked of %2 stored").arg(marked).arg(stored);
         }},
    };
    ui::Prompter::install(std::make_shared<testsupport::QuietPrompter>());
    const int count = int(std::size(cases));
    std::vector<QPointer<QWidget>> windows(count);
    std::vector<int> opens(count, 0);
    for (int i = 0; i < count; ++i) {
        const OpeningCase& c = cases[i];
        SCOPED_TRACE(c.window);
        const QString name = QString::fromLatin1(c.window);
        QPointer<QWidget> w = ui::WindowRegistry::create(name);
        ASSERT_NE(w, nullptr);
        if (*c.list)
            QObject::connect(child<controls::DataControl>(w, QString::fromLatin1(c.list)), &controls::DataControl::willOpenData,
                             [&opens, i] { ++opens[i]; });
        ui::WindowRegistry::show(w, ui::WindowRegistry::info(name)->kind);
        settle();
        auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(c.filled(w, frame).toStdString(), "");
        EXPECT_EQ(opens[i], c.opensOnShow) << "list openings on the first showing";
        windows[i] = w;
    }
    // Another window comes to the front, then the user comes back.
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(cases[i].window);
        ASSERT_NE(windows[i], nullptr);
        mdi_->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(windows[(i + 1) % count]->parentWidget()));
        settle();
        opens[i] = 0;
        mdi_->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(windows[i]->parentWidget()));
        settle();
        EXPECT_EQ(opens[i], cases[i].opensOnReturn) << "list openings on coming back";
    }
}

}  // namespace
