// The history chooser and its two viewers: one order's rows of the current customer,
// oldest first; the chooser opens exactly one viewer.

#include "OrderFixture.h"

#include "codes/order/CheckColumn.h"
#include "codes/order/OrderHistory.h"
#include "common/Session.h"

#include "platform/controls/DataControl.h"
#include "platform/controls/DataGrid.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/WindowRegistry.h"
#include "support/Drive.h"
#include "support/WindowRef.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QLabel>
#include <memory>

using namespace ordertest;
using namespace testsupport;
using codes::order::HistoryViewer;

namespace {

QDateTime at(int day, int hour) { return QDateTime(QDate(2024, 3, day), QTime(hour, 15)); }

class OrderHistoryTest : public OrderCodesTest {
protected:
    void SetUp() override {
        OrderCodesTest::SetUp();
        // Written out of order: the viewers sort by the time of the change.
        typeRow(kCustomer, 7, at(3, 9), "B2", "C3", "BOB");
        typeRow(kCustomer, 7, at(1, 8), "A1", "B2", "ANN");
        typeRow(kCustomer, 8, at(2, 8), "A1", "Z9", "ANN");   // another order
        typeRow(kOther, 7, at(2, 8), "A1", "Q1", "EVE");      // another customer
        flagRow(kCustomer, 7, at(5, 10), false, "BOB");
        flagRow(kCustomer, 7, at(4, 10), true, "ANN");
        flagRow(kOther, 7, at(4, 11), true, "EVE");
    }

    static void typeRow(const CustomerKey& key, int order, const QDateTime& when, const char* from, const char* to,
                        const char* user) {
        insertFor(key, QStringLiteral("Order Type History"),
                  {{QStringLiteral("OrderId"), order},
                   {QStringLiteral("OrdDte"), QDate(2024, 2, 28)},
                   {QStringLiteral("OldType"), QString::fromLatin1(from)},
                   {QStringLiteral("NewType"), QString::fromLatin1(to)},
                   {QStringLiteral("cDateTime"), when},
                   {QStringLiteral("UserId"), QString::fromLatin1(user)}});
    }
    static void flagRow(const CustomerKey& key, int order, const QDateTime& when, bool on, const char* user) {
        insertFor(key, QStringLiteral("Discrepancy History"),
                  {{QStringLiteral("OrderId"), order},
                   {QStringLiteral("dDate"), when},
                   {QStringLiteral("UserId"), QString::fromLatin1(user)},
                   {QStringLiteral("OnOff"), on}});
    }

    static QStringList column(HistoryViewer* v, const QString& caption) {
        auto* model = v->grid()->model();
        int col = -1;
        for (int c = 0; c < model->columnCount(); ++c)
            if (model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == caption) col = c;
        EXPECT_GE(col, 0) << caption.toStdString();
        QStringList out;
        for (int r = 0; r < model->rowCount(); ++r) out << model->index(r, col).data().toString();
        return out;
    }

    static OwnedWindow<HistoryViewer> viewer(const QString& name) {
        return OwnedWindow<HistoryViewer>(qobject_cast<HistoryViewer*>(ui::WindowRegistry::create(name)));
    }
};

}  // namespace

TEST_P(OrderHistoryTest, TheOrderTypeViewerListsTheOrdersChangesOldestFirst) {
    Session::instance().historyOrderId() = {7, 0, kCustomer};
    auto v = viewer(QStringLiteral("OrderTypeHistory"));
    ASSERT_TRUE(v);
    EXPECT_EQ(v->windowTitle(), QStringLiteral("Order Type History"));
    EXPECT_EQ(column(v.get(), QStringLiteral("Old Type")), (QStringList{QStringLiteral("A1"), QStringLiteral("B2")}));
    EXPECT_EQ(column(v.get(), QStringLiteral("New Type")), (QStringList{QStringLiteral("B2"), QStringLiteral("C3")}));
    EXPECT_EQ(column(v.get(), QStringLiteral("User ID")), (QStringList{QStringLiteral("ANN"), QStringLiteral("BOB")}));
    EXPECT_EQ(column(v.get(), QStringLiteral("Order No")), QStringList(2, QStringLiteral("7")));
    EXPECT_FALSE(v->grid()->model()->flags(v->grid()->model()->index(0, 0)) & Qt::ItemIsEditable);
}

TEST_P(OrderHistoryTest, TheDiscrepancyViewerShowsTheFlagAsATickedBox) {
    Session::instance().historyOrderId() = {7, 0, kCustomer};
    auto v = viewer(QStringLiteral("DiscrepancyHistory"));
    ASSERT_TRUE(v);
    EXPECT_EQ(v->windowTitle(), QStringLiteral("Discrepancy Flag History"));
    EXPECT_EQ(column(v.get(), QStringLiteral("User ID")), (QStringList{QStringLiteral("ANN"), QStringLiteral("BOB")}));
    const QStringList flags = column(v.get(), QStringLiteral("Discrepancy"));
    ASSERT_EQ(flags.size(), 2);
    EXPECT_TRUE(codes::order::CheckColumnDelegate::isTicked(flags[0]));
    EXPECT_FALSE(codes::order::CheckColumnDelegate::isTicked(flags[1]));
    EXPECT_TRUE(qobject_cast<codes::order::CheckColumnDelegate*>(v->grid()->itemDelegateForColumn(3)));
}

TEST_P(OrderHistoryTest, BeforeAnyHistoryButtonTheViewersAskForOrderZero) {
    insertFor(kCustomer, QStringLiteral("Discrepancy History"),
              {{QStringLiteral("OrderId"), 0}, {QStringLiteral("dDate"), at(9, 9)}, {QStringLiteral("OnOff"), true}});
    auto flags = viewer(QStringLiteral("DiscrepancyHistory"));
    EXPECT_EQ(flags->dataControl()->rowCount(), 1);
    EXPECT_EQ(viewer(QStringLiteral("OrderTypeHistory"))->dataControl()->rowCount(), 0);
}

TEST_P(OrderHistoryTest, TheChooserOpensExactlyTheChosenViewerAndClosesAfterIt) {
    QStringList opened;
    ui::WindowRegistry::add({QStringLiteral("OrderStatHist"), ui::WindowKind::Dialog, [] {
                                 auto* d = new QDialog;
                                 d->setObjectName(QStringLiteral("OrderStatHist"));
                                 return d;
                             }, {}});
    for (const char* name : {"OrderStatHist", "OrderTypeHistory", "DiscrepancyHistory"})
        ui::ModalRunner::setDriver(QString::fromLatin1(name), [&opened](QDialog* d) {
            opened << d->objectName();
            if (auto* v = qobject_cast<HistoryViewer*>(d)) opened << QString::number(v->dataControl()->rowCount());
            d->reject();
        });
    Session::instance().historyOrderId() = {7, 0, kCustomer};
    const struct {
        const char* option;  // nullptr: the choice the window opens with
        QStringList expected;
    } cases[] = {
        {nullptr, {QStringLiteral("OrderStatHist")}},
        {"optOrderType", {QStringLiteral("OrderTypeHistory"), QStringLiteral("2")}},
        {"optDiscrepancyFlag", {QStringLiteral("DiscrepancyHistory"), QStringLiteral("2")}},
    };
    ASSERT_TRUE(ui::WindowRegistry::has(QStringLiteral("HistoryType")));
    for (const auto& c : cases) {
        opened.clear();
        codes::order::HistoryType chooser;
        chooser.show();
        if (c.option) click(&chooser, QString::fromLatin1(c.option));
        click(&chooser, QStringLiteral("cmdOK"));
        EXPECT_EQ(opened, c.expected);
        EXPECT_EQ(chooser.result(), QDialog::Accepted);
        EXPECT_FALSE(chooser.isVisible());
    }
}

TEST_P(OrderHistoryTest, ChooserShowsItsWholeQuestion) {
    codes::order::HistoryType chooser;
    chooser.show();
    for (const QWidget* w : chooser.findChildren<QWidget*>()) {
        if (!qobject_cast<const QLabel*>(w) && !qobject_cast<const QAbstractButton*>(w)) continue;
        EXPECT_GE(w->width(), w->sizeHint().width()) << w->objectName().toStdString();
        EXPECT_TRUE(chooser.rect().contains(w->geometry())) << w->objectName().toStdString();
    }
}

TESSARY_ENGINES(OrderHistoryTest);
