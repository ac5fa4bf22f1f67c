// Windows that work beside the main window, as a user opens them over the demo data: every
// window that opens on its own rather than inside the workspace or as a modal dialog (the
// report windows, the card sale, Billing Details) belongs to the main window, so the window
// manager keeps it above the main window while it is open.

#include "OrderRoadSteps.h"

#include "platform/ui/WindowRegistry.h"
#include "support/Drive.h"
#include "support/ScriptedPrompter.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QMdiArea>
#include <QPointer>
#include <QWindow>

namespace {

using testsupport::settle;

class WindowOwnerTest : public acceptance::RoadTest {};

// What is wrong with who owns a free window, or nothing.
QString ownerFault(QWidget* window, QWidget* main) {
    if (window->parentWidget() != main) return QStringLiteral("not a window of the main window");
    if (!window->windowHandle() || window->windowHandle()->transientParent() != main->windowHandle())
        return QStringLiteral("not kept above the main window");
    // A window system hears of the owner only for a dialog's or a tool's kind of window.
    if (const Qt::WindowType type = window->windowHandle()->type(); type != Qt::Dialog && type != Qt::Tool)
        return QStringLiteral("a plain window, whose owner the window manager is not told");
    return QString();
}

TEST_P(WindowOwnerTest, WindowsBesideTheMainWindowBelongToIt) {
    auto main = acceptance::signIn(acceptance::kRoadUser, acceptance::kRoadPassword);
    ui::Prompter::install(std::make_shared<testsupport::QuietPrompter>());
    // The desk holds the current order that the card sale opens on.
    QWidget* desk = ui::WindowRegistry::open(QStringLiteral("OrderMaint"));
    ASSERT_NE(desk, nullptr);
    settle();

    QStringList faults, free;
    for (const QString& name : ui::WindowRegistry::names()) {
        if (ui::WindowRegistry::info(name)->kind != ui::WindowKind::Dialog) continue;
        QPointer<QWidget> window = ui::WindowRegistry::open(name, ui::OpenPattern::O);
        settle();
        if (!window || !window->isVisible() || window->isModal()) {
            if (window) window->close();
            continue;
        }
        free << name;
        if (const QString f = ownerFault(window, main.get()); !f.isEmpty()) faults << name + QStringLiteral(": ") + f;
        window->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ui::Prompter::install(std::shared_ptr<ui::Prompter>(&testsupport::prompter(), [](ui::Prompter*) {}));

    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    for (const char* name : {"CreditCardTrans", "BillingDetailsReport", "InventoryReport", "OrderOrigReport", "CreditCardReport",
                             "StockroomReport", "DistLrnReport"})
        EXPECT_TRUE(free.contains(QString::fromLatin1(name))) << name << " did not open beside the main window";
}

// Who owns a window does not depend on the engine.
INSTANTIATE_TEST_SUITE_P(Engines, WindowOwnerTest, ::testing::Values(data::Engine::SQLite), ::testsupport::engineName);

}  // namespace
