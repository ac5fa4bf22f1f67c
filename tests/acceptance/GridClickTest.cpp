// Every list window's grids as a user meets them: a click on a row makes it the current row
// of the grid and of the rows behind it, and it stays current while the focus goes to the
// window's buttons, so Edit and the other buttons act on the row that was clicked. The
// order editor's lines: Edit and BOM open on the clicked line.

#include "common/Session.h"
#include "common/UserRights.h"
#include "orders/editor/OrderEditorEntry.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataGrid.h"
#include "platform/data/Connections.h"
#include "platform/data/Schema.h"
#include "platform/data/Transaction.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/WindowRegistry.h"
#include "support/Drive.h"
#include "support/OrderFixture.h"
#include "support/ScriptedPrompter.h"

#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

using namespace testsupport;

namespace {

// Clicks a cell of the grid's row (the view's row, head rows included) as the mouse does.
void clickRow(controls::DataGrid* grid, int viewRow) {
    int column = 0;
    while (column < grid->model()->columnCount() && grid->isColumnHidden(column)) ++column;
    const QModelIndex index = grid->model()->index(viewRow, column);
    grid->scrollTo(index);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->visualRect(index).center());
    settle();
}

bool editLike(const QPushButton* b) {
    const QString caption = QString(b->text()).remove(QLatin1Char('&')).trimmed();
    return b->isVisible() && b->isEnabled() &&
           (b->objectName().startsWith(QLatin1String("cmdEdit")) || caption == QLatin1String("Edit") ||
            caption == QLatin1String("BOM") || caption == QLatin1String("History"));
}

class GridClickTest : public OrderTest {
protected:
    void SetUp() override {
        OrderTest::SetUp();
        data::Connection& c = data::MainConnection();
        QVariantHash user{{QStringLiteral("UserId"), QStringLiteral("CLERK")}, {QStringLiteral("UserName"), QStringLiteral("Clerk")}};
        for (const data::Column& col : data::Schema::table(QStringLiteral("Security"))->columns)
            if (col.type == data::ColType::Bool && col.name != QLatin1String("Scanner")) user.insert(col.name, true);
        data::Transaction t(c);
        c.insert(QStringLiteral("Security"), user);
        // A second order and a second account, so that the desk and the customer list have two rows.
        database::sample::insertOrder(c, orderKey(), QDate(2024, 3, 5));
        c.insert(QStringLiteral("Customer Identification"),
                 {{QStringLiteral("CustomerId"), QStringLiteral("SEC200")}, {QStringLiteral("Division"), QString()},
                  {QStringLiteral("Department"), QString()}, {QStringLiteral("Name"), QStringLiteral("Second")},
                  {QStringLiteral("Inactive"), false}});
        t.commit();
        Session::instance().setCurrentUserId(QStringLiteral("CLERK"));
        ResetUserRights();
    }
    void TearDown() override {
        ui::ModalRunner::clearDrivers();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        OrderTest::TearDown();
    }
};

TEST_P(GridClickTest, EveryListGridsCurrentRowFollowsTheClickAndStaysForItsButtons) {
    auto quiet = std::make_shared<testsupport::QuietPrompter>();
    ui::Prompter::install(quiet);
    QMdiArea mdi;
    mdi.resize(1400, 1000);
    mdi.show();
    ui::WindowRegistry::setMdiArea(&mdi);
    QStringList checked;
    for (const QString& name : ui::WindowRegistry::names()) {
        const ui::WindowInfo* info = ui::WindowRegistry::info(name);
        if (!info || info->kind != ui::WindowKind::Child) continue;
        QWidget* window = ui::WindowRegistry::open(name);
        settle();
        if (!window) continue;
        for (controls::DataGrid* grid : window->findChildren<controls::DataGrid*>()) {
            controls::DataControl* rows = grid->dataControl();
            const int head = grid->gridModel()->headRows();
            if (!grid->isVisible() || !rows || grid->model()->rowCount() - head < 2) continue;
            const QString where = name + QLatin1Char('.') + grid->objectName();
            clickRow(grid, head + 1);
            EXPECT_EQ(grid->currentIndex().row(), head + 1) << where.toStdString();
            EXPECT_EQ(rows->position(), 1) << where.toStdString();
            for (QPushButton* b : window->findChildren<QPushButton*>()) {
                if (!editLike(b)) continue;
                b->setFocus(Qt::TabFocusReason);
                settle();
                EXPECT_EQ(rows->position(), 1) << where.toStdString() << " after the focus went to " << b->objectName().toStdString();
            }
            checked << where;
        }
        mdi.closeAllSubWindows();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ui::WindowRegistry::setMdiArea(nullptr);
    ui::Prompter::install(std::shared_ptr<ui::Prompter>(&prompter(), [](ui::Prompter*) {}));
    // The desk, the customer list, the product list and the code lists at least.
    EXPECT_GE(checked.size(), 4) << checked.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(checked.join(QLatin1Char(' ')).contains(QLatin1String("OrderMaint."))) << checked.join(QLatin1Char(' ')).toStdString();
}

}  // namespace

TESSARY_ENGINES(GridClickTest);
