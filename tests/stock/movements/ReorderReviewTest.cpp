// The reorder review, its editor and its history as a user meets them, on both engines:
// the proposal of one open record per product, the on-order rule, releasing and taking a
// release back, the history, and the dates the usage chart is asked for.

#include "common/Session.h"
#include "common/UserRights.h"
#include "platform/controls/BoundInputs.h"
#include "platform/controls/DataControl.h"
#include "platform/data/Connections.h"
#include "platform/data/FaultHook.h"
#include "platform/types/MoneyValue.h"
#include "platform/types/Values.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/MainMenu.h"
#include "stock/movements/ReorderDialogs.h"
#include "stock/movements/ReorderHandOver.h"
#include "stock/movements/ReorderRecords.h"
#include "stock/movements/ReorderReview.h"
#include "stock/movements/UsageStatistics.h"
#include "support/Drive.h"
#include "support/FaultSweep.h"
#include "support/HostileNumbers.h"
#include "support/ScriptedPrompter.h"
#include "support/StockFixture.h"
#include "support/WindowRef.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDateTime>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <memory>

using namespace data;
using namespace stock::movements;
using namespace testsupport;
namespace ss = database::stocksample;

namespace {

const QString kReviewer = QStringLiteral("BUYER");

QVariant reorderMoney(const char* amount) { return QVariant::fromValue(*Money::parse(QString::fromLatin1(amount))); }

class ReorderReviewTest : public StockTest {
protected:
    void SetUp() override {
        StockTest::SetUp();
        c_().insert(QStringLiteral("Security"), {{QStringLiteral("UserId"), kReviewer}, {QStringLiteral("Inquiries"), true}});
        Session::instance().setCurrentUserId(kReviewer);
        ResetUserRights();
        // Only the stock product is at or below its break point.
        c_().exec(QStringLiteral("UPDATE \"Customer Product Identification\" SET \"BreakPt\" = NULL WHERE \"ProductIdentifier\" <> ?"),
                  {ss::kPlacedProduct});
    }
    void TearDown() override {
        delete review_.data();
        ui::ModalRunner::clearDrivers();
        reorderHandOver() = ReorderHandOver{};
        ResetUserRights();
        StockTest::TearDown();
    }
    static Connection& c_() { return MainConnection(); }

    WindowRef<ReorderReview> openReview() {
        delete review_.data();
        prompter().reset();
        review_ = ui::WindowRegistry::create(kReorderReview);
        WindowRef<ReorderReview> w = qobject_cast<ReorderReview*>(review_.data());
        EXPECT_NE(w, nullptr);
        if (w) w->show();
        // The first showing and the window's activation both run their course.
        for (int i = 0; i < 3; ++i) settle();
        return w;
    }
    Recordset reorders(const CustomerKey& key, const QString& product = ss::kPlacedProduct) {
        return c_().select(QStringLiteral("SELECT * FROM \"ReOrders\" WHERE \"CustomerId\" = ? AND \"PubId\" = ? ORDER BY \"AutoId\""),
                           {key.customerId, product}, QString(), true);
    }
    int reorderCount() { return c_().scalar(QStringLiteral("SELECT COUNT(*) FROM \"ReOrders\"")).toInt(); }
    void setProduct(const QString& set, const QVariantList& values = {}) {
        c_().exec(QStringLiteral("UPDATE \"Customer Product Identification\" SET %1 WHERE \"CustomerId\" = ? AND \"ProductIdentifier\" = ?")
                      .arg(set),
                  values + QVariantList{orderKey().customerId, ss::kPlacedProduct});
    }
    // Runs the editor from the review's Edit button with `drive` filling it in.
    void edit(ReorderReview* w, const std::function<void(ReOrderEdit*)>& drive) {
        ui::ModalRunner::setDriver(kReorderEdit, [drive](QDialog* d) {
            auto* e = qobject_cast<ReOrderEdit*>(d);
            ASSERT_NE(e, nullptr);
            settle();
            drive(e);
            if (e->isVisible()) e->reject();
        });
        click(w, QStringLiteral("cmdEdit"));
        settle();
    }

    QPointer<QWidget> review_;
};

TEST_P(ReorderReviewTest, ProposesOneOpenRecordPerProductAndReleasesIt) {
    auto w = openReview();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->TDCProducts->rowCount(), 1);
    EXPECT_EQ(w->txtPRODUCTNO->text(), ss::kPlacedProduct);
    EXPECT_EQ(w->txtMAXOH->text(), QString::number(ss::kMaxOH));
    // Maximum 400 less 150 over every place, at 2.50 a unit.
    Recordset rows = reorders(orderKey());
    ASSERT_EQ(rows.count(), 1);
    rows.moveFirst();
    EXPECT_EQ(rows.value(QStringLiteral("Qty")).toInt(), ss::kMaxOH - ss::kBreakPt);
    EXPECT_EQ(moneyOfValue(rows.value(QStringLiteral("Dollars"))), Money::fromWhole(625));
    EXPECT_EQ(rows.value(QStringLiteral("Released")).toInt(), 0);
    EXPECT_EQ(rows.value(QStringLiteral("Received")).toInt(), 0);
    EXPECT_TRUE(IsNullValue(rows.value(QStringLiteral("RelDate"))));
    EXPECT_EQ(w->txtREORDERQTY->text(), QStringLiteral("250"));
    EXPECT_TRUE(w->cmdEdit->isEnabled());
    EXPECT_TRUE(w->cmdHistory->isEnabled());
    EXPECT_FALSE(w->lblONORDER->isVisible());

    // Activations again, and a second review of the same product, add nothing.
    w->Form_Activate();
    w->Form_Activate();
    EXPECT_EQ(proposeReorder(orderKey(), ss::kPlacedProduct, ss::kMaxOH, 0), Proposal::AlreadyOpen);
    EXPECT_EQ(reorders(orderKey()).count(), 1);

    // Releasing stamps the date and the user; the product gets a new open record at once.
    edit(w, [](ReOrderEdit* e) {
        e->chkRelease->setChecked(true);
        click(e, QStringLiteral("cmdSave"));
    });
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().messages().join(QLatin1Char('|')).toStdString();
    rows = reorders(orderKey());
    ASSERT_EQ(rows.count(), 2);
    rows.moveFirst();
    EXPECT_EQ(rows.value(QStringLiteral("Released")).toInt(), -1);
    EXPECT_EQ(rows.value(QStringLiteral("RelDate")).toDate(), QDate::currentDate());
    EXPECT_EQ(rows.value(QStringLiteral("UserId")).toString(), kReviewer);
    rows.moveNext();
    EXPECT_EQ(rows.value(QStringLiteral("Released")).toInt(), 0);
    EXPECT_EQ(rows.value(QStringLiteral("Qty")).toInt(), ss::kMaxOH - ss::kBreakPt);

    // Opened again, the review stands on the released record: on order, Edit off.
    w = openReview();
    EXPECT_TRUE(w->lblONORDER->isVisible());
    EXPECT_FALSE(w->cmdEdit->isEnabled());
    EXPECT_TRUE(w->cmdHistory->isEnabled());
    EXPECT_EQ(reorders(orderKey()).count(), 2);
}

// Usage rows as "period:qty" pairs.
QStringList usagePairs(data::Recordset r, const char* period, const char* qty) {
    QStringList out;
    for (int i = 0; i < r.count(); ++i)
        out << valueText(r.valueAt(i, r.fieldIndex(QLatin1String(period)))) + QLatin1Char(':') +
                   valueText(r.valueAt(i, r.fieldIndex(QLatin1String(qty))));
    return out;
}

// Every usage grid of the review shows the product's own usage.
void expectUsageOf(ReorderReview* w, const CustomerKey& key, const QString& product) {
    const struct {
        controls::DataControl* rows;
        UsagePeriod period;
        const char* key;
        const char* qty;
    } grids[] = {{w->TDCWeekly, UsagePeriod::Weekly, "WeekNo", "WkQty"},
                 {w->TDCMonthly, UsagePeriod::Monthly, "cMonth", "MQty"},
                 {w->TDCQuarterly, UsagePeriod::Quarterly, "Qtr", "QtrQty"}};
    for (const auto& g : grids)
        EXPECT_EQ(usagePairs(g.rows->recordset(), g.key, g.qty),
                  usagePairs(usageRows(g.period, key, product, QDate::currentDate()), g.key, g.qty))
            << product.toStdString() << ' ' << g.key;
}

TEST_P(ReorderReviewTest, AMoveShowsTheProductsRecordsAndUsageAndProposesForIt) {
    // Two candidates: the marcom product (first by identifier) and the stock product, each
    // shipped this month in its own quantity.
    c_().exec(QStringLiteral("UPDATE \"Customer Product Identification\" SET \"BreakPt\" = 200 WHERE \"ProductIdentifier\" = ?"),
              {ss::kMarcomProduct});
    int seq = 0;
    for (const auto& [product, qty] : {std::pair{ss::kMarcomProduct, 7}, std::pair{ss::kPlacedProduct, 11}}) {
        const int order = c_().insert(QStringLiteral("Order Header"), {{QStringLiteral("CustomerId"), orderKey().customerId},
                                                                        {QStringLiteral("Division"), orderKey().division},
                                                                        {QStringLiteral("Department"), orderKey().department},
                                                                        {QStringLiteral("OrdStatus"), QStringLiteral("SHIP")},
                                                                        {QStringLiteral("ActualDte"), QDateTime::currentDateTime()}})
                              .toInt();
        c_().insert(QStringLiteral("Order Detail"),
                    {{QStringLiteral("CustomerId"), orderKey().customerId}, {QStringLiteral("Division"), orderKey().division},
                     {QStringLiteral("Department"), orderKey().department}, {QStringLiteral("OrderId"), order},
                     {QStringLiteral("SeqNo"), ++seq}, {QStringLiteral("PubId"), product},
                     {QStringLiteral("Status"), QStringLiteral("SHIP")}, {QStringLiteral("Qty"), qty}});
    }
    EXPECT_NE(usagePairs(usageRows(UsagePeriod::Monthly, orderKey(), ss::kMarcomProduct, QDate::currentDate()), "cMonth", "MQty"),
              usagePairs(usageRows(UsagePeriod::Monthly, orderKey(), ss::kPlacedProduct, QDate::currentDate()), "cMonth", "MQty"));
    auto w = openReview();
    ASSERT_TRUE(w);
    ASSERT_EQ(w->TDCProducts->rowCount(), 2);
    EXPECT_EQ(w->txtPRODUCTNO->text(), ss::kMarcomProduct);
    EXPECT_EQ(reorders(orderKey(), ss::kMarcomProduct).count(), 1);
    expectUsageOf(w, orderKey(), ss::kMarcomProduct);

    // The product reached by a move gets its proposal and its own usage in every grid.
    w->TDCProducts->press(controls::NavButton::Next);
    settle();
    EXPECT_EQ(w->txtPRODUCTNO->text(), ss::kPlacedProduct);
    EXPECT_EQ(reorders(orderKey()).count(), 1);
    EXPECT_EQ(w->txtREORDERQTY->text(), QString::number(ss::kMaxOH - ss::kBreakPt));
    EXPECT_FALSE(w->lblONORDER->isVisible());
    EXPECT_TRUE(w->cmdEdit->isEnabled());
    EXPECT_TRUE(w->cmdHistory->isEnabled());
    expectUsageOf(w, orderKey(), ss::kPlacedProduct);

    // Back again: the open record is shown, nothing is added.
    w->TDCProducts->press(controls::NavButton::Previous);
    settle();
    EXPECT_EQ(reorders(orderKey(), ss::kMarcomProduct).count(), 1);
    EXPECT_EQ(reorders(orderKey()).count(), 1);
    expectUsageOf(w, orderKey(), ss::kMarcomProduct);
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().messages().join(QLatin1Char('|')).toStdString();
}

TEST_P(ReorderReviewTest, ProposalFollowsTheProductsFigures) {
    struct Case {
        const char* what;
        QVariant maxOH;
        QVariant cost;
        Proposal result;
        int qty;
        Money dollars;
    };
    const Case cases[] = {
        {"stock at its maximum", ss::kBreakPt, reorderMoney("2.5"), Proposal::Added, 0, Money()},
        {"a maximum below the stock", 100, reorderMoney("2.5"), Proposal::Added, -50, Money::fromWhole(-125)},
        {"no rolled-up cost", 200, QVariant(), Proposal::Added, 50, Money()},
        {"cents round to two places", 151, reorderMoney("0.3333"), Proposal::Added, 1, *Money::parse(QStringLiteral("0.33"))},
        {"no maximum", QVariant(), reorderMoney("2.5"), Proposal::NoMaximum, 0, Money()},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        c_().exec(QStringLiteral("DELETE FROM \"ReOrders\""));
        setProduct(QStringLiteral("\"MaxOH\" = ?, \"RolledUpCost\" = ?"), {k.maxOH, k.cost});
        auto w = openReview();
        ASSERT_TRUE(w);
        Recordset rows = reorders(orderKey());
        if (k.result == Proposal::NoMaximum) {
            // Told once while the window stays open, however often it is activated.
            w->Form_Activate();
            w->Form_Activate();
            EXPECT_EQ(prompter().messages(), QStringList{noMaximumMessage(ss::kPlacedProduct)});
            EXPECT_EQ(rows.count(), 0);
            EXPECT_TRUE(w->isVisible()) << "the review goes on";
            EXPECT_FALSE(w->cmdEdit->isEnabled());
            EXPECT_FALSE(w->cmdHistory->isEnabled());
            continue;
        }
        EXPECT_TRUE(prompter().messages().isEmpty());
        ASSERT_EQ(rows.count(), 1);
        rows.moveFirst();
        EXPECT_EQ(rows.value(QStringLiteral("Qty")).toInt(), k.qty);
        EXPECT_EQ(moneyOfValue(rows.value(QStringLiteral("Dollars"))), k.dollars);
    }
}

TEST_P(ReorderReviewTest, ACustomerWithoutCandidatesIsToldAndTheWindowCloses) {
    setProduct(QStringLiteral("\"BreakPt\" = 0"));
    auto w = openReview();
    EXPECT_EQ(prompter().messages(), QStringList{kNoReorderProducts});
    EXPECT_TRUE(review_.isNull() || !w->isVisible());
    EXPECT_EQ(reorderCount(), 0);
}

TEST_P(ReorderReviewTest, TheReviewFollowsTheCurrentCustomer) {
    auto w = openReview();
    ASSERT_TRUE(w);
    Session::instance().setCurrentCustomer(plainKey(), Session::Refresh::ByCaller);
    w->requeryCustomerRows();
    w->Form_Activate();
    EXPECT_EQ(reorders(plainKey()).count(), 1);
    EXPECT_EQ(reorders(orderKey()).count(), 1);
}

TEST_P(ReorderReviewTest, TheEditorWritesWhatWasEntered) {
    auto w = openReview();
    ASSERT_TRUE(w);
    // Zero or nothing is refused and writes nothing.
    for (const QString& qty : {QStringLiteral("0"), QString()}) {
        prompter().reset();
        edit(w, [&](ReOrderEdit* e) {
            typeInto(e, QStringLiteral("txtQty"), qty);
            click(e, QStringLiteral("cmdSave"));
            EXPECT_TRUE(e->isVisible());
        });
        EXPECT_EQ(prompter().messages(), QStringList{QStringLiteral("A Quantity is Required!")});
    }
    // Cancel after a change writes nothing.
    edit(w, [](ReOrderEdit* e) {
        typeInto(e, QStringLiteral("txtQty"), QStringLiteral("7"));
        click(e, QStringLiteral("cmdCancel"));
    });
    Recordset rows = reorders(orderKey());
    rows.moveFirst();
    EXPECT_EQ(rows.value(QStringLiteral("Qty")).toInt(), ss::kMaxOH - ss::kBreakPt);

    // The dollars show the stored value until the quantity changes, then quantity x 2.50.
    edit(w, [](ReOrderEdit* e) {
        EXPECT_EQ(e->txtDoll->value().value<double>(), 625.0);
        typeInto(e, QStringLiteral("txtQty"), QStringLiteral("12"));
        EXPECT_EQ(e->txtDoll->text(), QStringLiteral("$30.00"));
        click(e, QStringLiteral("cmdSave"));
    });
    rows = reorders(orderKey());
    ASSERT_EQ(rows.count(), 1);
    rows.moveFirst();
    EXPECT_EQ(rows.value(QStringLiteral("Qty")).toInt(), 12);
    EXPECT_EQ(moneyOfValue(rows.value(QStringLiteral("Dollars"))), Money::fromWhole(30));

    // A negative quantity is taken; dollars typed after it are written as typed; a release
    // saved unticked is taken back.
    c_().exec(QStringLiteral("UPDATE \"ReOrders\" SET \"Released\" = -1, \"RelDate\" = ?, \"UserId\" = 'OTHER'"),
              {QDate(2020, 5, 1)});
    w->TDCReOrder->refresh();
    w->cmdEdit->setEnabled(true);
    edit(w, [](ReOrderEdit* e) {
        EXPECT_TRUE(e->chkRelease->isChecked());
        typeInto(e, QStringLiteral("txtQty"), QStringLiteral("-5"));
        typeInto(e, QStringLiteral("txtDoll"), QStringLiteral("4.10"));
        e->chkRelease->setChecked(false);
        click(e, QStringLiteral("cmdSave"));
    });
    rows = reorders(orderKey());
    rows.moveFirst();
    EXPECT_EQ(rows.value(QStringLiteral("Qty")).toInt(), -5);
    EXPECT_EQ(moneyOfValue(rows.value(QStringLiteral("Dollars"))), *Money::parse(QStringLiteral("4.10")));
    EXPECT_EQ(rows.value(QStringLiteral("Released")).toInt(), 0);
    EXPECT_TRUE(IsNullValue(rows.value(QStringLiteral("RelDate"))));
    EXPECT_TRUE(NullToText(rows.value(QStringLiteral("UserId"))).isEmpty());
}

// Two workstations edit the same reorder: the one that saves second is told that the record
// was changed by another user, writes nothing, and its review shows the winning reorder.
TEST_P(ReorderReviewTest, TheLosingSaveOfAReorderEditedOnTwoWorkstationsIsToldAndShowsTheWinner) {
    auto w = openReview();
    ASSERT_TRUE(w);
    const std::unique_ptr<Connection> other = db().otherConnection();
    edit(w, [&](ReOrderEdit* e) {
        typeInto(e, QStringLiteral("txtQty"), QStringLiteral("12"));
        // The other workstation saves its edit of the same record first.
        other->exec(QStringLiteral("UPDATE \"ReOrders\" SET \"Qty\" = 77, \"Dollars\" = 192.5"));
        prompter().reset();
        click(e, QStringLiteral("cmdSave"));
        EXPECT_FALSE(e->isVisible());
    });
    EXPECT_EQ(prompter().messages(), QStringList{kConcurrencyMessage});
    Recordset rows = reorders(orderKey());
    ASSERT_EQ(rows.count(), 1);
    rows.moveFirst();
    EXPECT_EQ(rows.value(QStringLiteral("Qty")).toInt(), 77);
    EXPECT_EQ(w->txtREORDERQTY->text(), QStringLiteral("77"));
    EXPECT_EQ(w->TDCReOrder->value(QStringLiteral("Qty")).toInt(), 77);
}

TEST_P(ReorderReviewTest, ARecordWhoseReleaseDateWasStoredWithAMidnightTimeSaves) {
    auto w = openReview();
    ASSERT_TRUE(w);
    // Written by another program: the release date as a time stamp at midnight.
    c_().exec(
        QStringLiteral("UPDATE \"ReOrders\" SET \"Released\" = -1, \"RelDate\" = %1")
            .arg(engine() == Engine::SQLite ? QStringLiteral("'2026-01-05 00:00:00'") : QStringLiteral("TIMESTAMP '2026-01-05 00:00:00'")));
    w->TDCReOrder->refresh();
    w->cmdEdit->setEnabled(true);
    edit(w, [](ReOrderEdit* e) {
        typeInto(e, QStringLiteral("txtQty"), QStringLiteral("9"));
        e->chkRelease->setChecked(false);
        click(e, QStringLiteral("cmdSave"));
        EXPECT_FALSE(e->isVisible());
    });
    EXPECT_EQ(prompter().messages(), QStringList());
    Recordset rows = reorders(orderKey());
    ASSERT_EQ(rows.count(), 1);
    rows.moveFirst();
    EXPECT_EQ(rows.value(QStringLiteral("Qty")).toInt(), 9);
    EXPECT_EQ(rows.value(QStringLiteral("Released")).toInt(), 0);
    EXPECT_TRUE(IsNullValue(rows.value(QStringLiteral("RelDate"))));
}

// A box holding what it refuses stops the save with the box's message and writes nothing:
// no quantity wrapped or rounded, no amount cut at a misplaced comma.
TEST_P(ReorderReviewTest, TheEditorSavesNoRefusedNumber) {
    auto w = openReview();
    ASSERT_TRUE(w);
    const QString before = databaseSnapshot(c_());
    const std::pair<const char*, const char*> cases[] = {{"txtQty", "2147483648"}, {"txtQty", "2.5"},    {"txtQty", "100000"},
                                                         {"txtQty", "12,50"},      {"txtDoll", "12,50"}, {"txtDoll", "1.235"}};
    for (const auto& [box, typed] : cases) {
        SCOPED_TRACE(typed);
        edit(w, [&](ReOrderEdit* e) {
            typeInto(e, QString::fromLatin1(box), QString::fromLatin1(typed));
            prompter().reset();
            click(e, QStringLiteral("cmdSave"));
            EXPECT_TRUE(e->isVisible());
            EXPECT_EQ(prompter().messages().size(), 1);
            EXPECT_EQ(QApplication::focusWidget(), e->findChild<QWidget*>(QString::fromLatin1(box)));
        });
        EXPECT_EQ(databaseSnapshot(c_()), before);
    }
    edit(w, [](ReOrderEdit* e) { EXPECT_EQ(expectNumberBoxesRefuseOrStoreExactly(e), QStringList{QStringLiteral("txtQty")}); });
    EXPECT_EQ(databaseSnapshot(c_()), before);
    // The checked values are what is stored.
    edit(w, [](ReOrderEdit* e) {
        typeInto(e, QStringLiteral("txtQty"), QStringLiteral("99999"));
        typeInto(e, QStringLiteral("txtDoll"), QStringLiteral("1,234.56"));
        click(e, QStringLiteral("cmdSave"));
    });
    Recordset rows = reorders(orderKey());
    rows.moveFirst();
    EXPECT_EQ(rows.value(QStringLiteral("Qty")).toInt(), 99999);
    EXPECT_EQ(moneyOfValue(rows.value(QStringLiteral("Dollars"))), Money::fromRaw(12345600));
}

// The cost read failing while the editor opens closes it; its Save writes nothing.
TEST_P(ReorderReviewTest, AnEditorThatCouldNotReadTheCostWritesNothing) {
    auto w = openReview();
    ASSERT_TRUE(w);
    const QString before = databaseSnapshot(c_());
    ui::ModalRunner::setDriver(kReorderEdit, [&](QDialog* d) {
        auto* e = qobject_cast<ReOrderEdit*>(d);
        ASSERT_NE(e, nullptr);
        // Were it still open, its Save writes nothing.
        typeInto(e, QStringLiteral("txtQty"), QStringLiteral("12"));
        e->cmdSave_Click();
    });
    prompter().reset();
    failStatement(c_(), 1);
    click(w, QStringLiteral("cmdEdit"));
    settle();
    clearFault(c_());
    EXPECT_EQ(prompter().messages().size(), 2) << prompter().messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(databaseSnapshot(c_()), before);
}

TEST_P(ReorderReviewTest, HistoryListsTheProductsRecordsLatestReleaseFirst) {
    const auto add = [&](const CustomerKey& key, const QString& product, const QVariant& relDate, int qty) {
        c_().insert(QStringLiteral("ReOrders"),
                    {{QStringLiteral("CustomerId"), key.customerId}, {QStringLiteral("Division"), key.division},
                     {QStringLiteral("Department"), key.department}, {QStringLiteral("PubId"), product}, {QStringLiteral("Qty"), qty},
                     {QStringLiteral("Released"), relDate.isNull() ? 0 : -1}, {QStringLiteral("RelDate"), relDate},
                     {QStringLiteral("Received"), 0}});
    };
    add(orderKey(), ss::kPlacedProduct, QDate(2024, 3, 1), 1);
    add(orderKey(), ss::kPlacedProduct, QDate(2025, 6, 9), 2);
    add(plainKey(), ss::kPlacedProduct, QDate(2025, 7, 1), 3);
    add(orderKey(), ss::kMarcomProduct, QDate(2025, 8, 1), 4);
    auto w = openReview();  // proposes the open record, quantity 250
    ASSERT_TRUE(w);
    QList<int> shown;
    ui::ModalRunner::setDriver(kReorderHistory, [&](QDialog* d) {
        auto* h = qobject_cast<ReOrderHistory*>(d);
        ASSERT_NE(h, nullptr);
        for (int i = 0; i < h->TData1->rowCount(); ++i) {
            h->TData1->setPosition(i);
            shown << h->TData1->value(QStringLiteral("Qty")).toInt();
        }
        click(h, QStringLiteral("cmdExit"));
    });
    click(w, QStringLiteral("cmdHistory"));
    EXPECT_EQ(reorderHandOver().ReorderHistoryProductId, ss::kPlacedProduct);
    EXPECT_EQ(shown, (QList<int>{2, 1, ss::kMaxOH - ss::kBreakPt}));
}

TEST_P(ReorderReviewTest, ChartHandsOverThePeriodOnlyWhenThereAreRows) {
    auto w = openReview();
    ASSERT_TRUE(w);
    reorderHandOver().UsageReportTo = QStringLiteral("untouched");
    for (int tab = 0; tab < 3; ++tab) {
        w->sstUSAGESTATISTICS->setCurrentIndex(tab);
        controls::DataControl* rows = tab == 0 ? w->TDCWeekly : tab == 1 ? w->TDCMonthly : w->TDCQuarterly;
        if (rows->rowCount() > 0) continue;  // the statements give rows: the viewer's own tests cover it
        prompter().reset();
        click(w, QStringLiteral("cmdChart"));
        EXPECT_EQ(prompter().messages(), QStringList{kNothingToChart});
        EXPECT_TRUE(reorderHandOver().UsageReportPeriod.isEmpty());
    }
    // With rows, the values are handed over and the viewer is asked for by name.
    Recordset one = Recordset::detached({FieldInfo{QStringLiteral("WeekNo"), ColType::Int32}});
    one.appendRow({1});
    w->TDCMonthly->setRecordset(one);
    w->sstUSAGESTATISTICS->setCurrentIndex(1);
    prompter().reset();
    const bool viewer = ui::WindowRegistry::has(kReorderChart);
    click(w, QStringLiteral("cmdChart"));
    const QDate today = QDate::currentDate();
    EXPECT_EQ(reorderHandOver().UsageReportPeriod, QStringLiteral("MONTHLY"));
    EXPECT_EQ(reorderHandOver().UsageReportProductId, ss::kPlacedProduct);
    EXPECT_EQ(reorderHandOver().UsageReportFrom, usageReportFrom(UsagePeriod::Monthly, today));
    EXPECT_EQ(reorderHandOver().UsageReportTo, today.toString(QStringLiteral("MM/dd/yyyy")));
    if (!viewer) {
        EXPECT_EQ(prompter().messages(), QStringList{ui::kUnavailableMessage.arg(kReorderChart)});
    }
    if (QWidget* open = ui::WindowRegistry::find(kReorderChart)) delete open;
}

TEST_P(ReorderReviewTest, TheCommandKeyAndTheInquiriesEntryOpenOneReviewInTheWorkspace) {
    auto menu = std::make_unique<shell::MainMenu>();
    menu->show();
    settle();
    QAction* key = menu->action(QStringLiteral("key:ReorderReview"));
    QAction* entry = menu->action(QStringLiteral("mnuSearch(3)"));
    ASSERT_NE(key, nullptr);
    ASSERT_NE(entry, nullptr);
    key->trigger();
    settle();
    entry->trigger();  // brings the open review to the front
    settle();
    auto* area = menu->findChild<QMdiArea*>();
    ASSERT_NE(area, nullptr);
    int reviews = 0;
    for (QMdiSubWindow* sub : area->subWindowList()) reviews += qobject_cast<ReorderReview*>(sub->widget()) ? 1 : 0;
    EXPECT_EQ(reviews, 1);
    EXPECT_EQ(reorders(orderKey()).count(), 1) << "the activation proposed the record once";
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().messages().join(QLatin1Char('|')).toStdString();
    area->closeAllSubWindows();
    ui::WindowRegistry::setMdiArea(nullptr);
}

TEST(ReorderDates, UsageChartSpans) {
    struct Case {
        QDate today;
        UsagePeriod period;
        const char* from;
    };
    const Case cases[] = {
        {QDate(2001, 1, 3), UsagePeriod::Weekly, "1"},      {QDate(2001, 1, 10), UsagePeriod::Weekly, "2"},
        {QDate(2001, 3, 15), UsagePeriod::Monthly, "3/15/2000"}, {QDate(2001, 3, 15), UsagePeriod::Quarterly, "3/15/1999"},
        {QDate(2004, 2, 29), UsagePeriod::Monthly, "2/28/2003"}, {QDate(2004, 2, 29), UsagePeriod::Quarterly, "2/28/2002"},
        {QDate(2017, 3, 5), UsagePeriod::Monthly, "3/5/2016"},   {QDate(2017, 3, 5), UsagePeriod::Quarterly, "3/5/2015"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(usageReportFrom(k.period, k.today), QString::fromLatin1(k.from)) << k.today.toString().toStdString();
    EXPECT_EQ(usageReportTo(QDate(2017, 3, 5)), QStringLiteral("03/05/2017"));
}

TESSARY_ENGINES(ReorderReviewTest);

}  // namespace
