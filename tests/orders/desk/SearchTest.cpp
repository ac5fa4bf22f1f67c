// The cross-customer order search, on both engines: its query as a table of criteria over
// orders of two customers, the 1,000-order cap, and the window as a user meets it (the
// messages, a user without CustomerList held to the current customer, Select making the
// chosen order's customer current through the Customer menu and pointing the desk at it).

#include "common/Session.h"
#include "common/UserRights.h"
#include "orders/desk/OrderDesk.h"
#include "orders/desk/OrderSearch.h"
#include "orders/desk/OrderSearchQuery.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataGrid.h"
#include "platform/data/Connections.h"
#include "platform/data/Transaction.h"
#include "platform/types/Money.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/MainMenu.h"
#include "support/Drive.h"
#include "support/OrderFixture.h"
#include "support/ScriptedPrompter.h"

#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QLineEdit>
#include <algorithm>
#include <memory>
#include <tuple>

#include <gtest/gtest.h>

using orders::desk::OrderSearchCriteria;
using testsupport::prompter;

namespace {

const CustomerKey kSearchTestOtherCustomer(QStringLiteral("SRCH2"), QStringLiteral("WEST"), QStringLiteral("OPS"));

class SearchTest : public testsupport::OrderTest {
protected:
    void SetUp() override {
        OrderTest::SetUp();
        data::Connection& c = data::MainConnection();
        data::Transaction tx(c);
        // The other customer shares the first one's name: only the key tells them apart.
        c.insert(QStringLiteral("Customer Identification"), {{"CustomerId", kSearchTestOtherCustomer.customerId},
                                                             {"Division", kSearchTestOtherCustomer.division},
                                                             {"Department", kSearchTestOtherCustomer.department},
                                                             {"Name", "Ordway Supply"},
                                                             {"Inactive", false}});
        addOrder(orderKey(), 12, QDate(2024, 5, 1), {{"ShName1", "O'Brien Clinic"}, {"ReqFirst", "Ann"}});
        addOrder(kSearchTestOtherCustomer, 120, QDate(2024, 5, 2), {{"ReqFirst", "Anna"}, {"Dept", "PO-77"}});
        addOrder(orderKey(), 1234, QDate(2024, 5, 3), {{"ShipMeth", "UPS"}, {"ReqLast", "100% Cotton"}});
        addOrder(orderKey(), 13, QDate(2024, 4, 30), {{"ShName2", "North_Wing"}});
        addOrder(kSearchTestOtherCustomer, 312, QDate(2024, 5, 1), {});
        // Order 120: SHIP on one line, the kit on another; order 1234: the kit shipped.
        addLine(kSearchTestOtherCustomer, 120, 1, "BK-100", "SHIP");
        addLine(kSearchTestOtherCustomer, 120, 2, "KIT-200", "STK");
        addLine(orderKey(), 1234, 1, "KIT-200", "SHIP");
        c.insert(QStringLiteral("Order Shipping Detail"),
                 keyed(orderKey(), {{"OrderId", 13}, {"BoxId", 1}, {"ShipSeqNo", 1}, {"TrackingNo", "1Z999AA10123456784"}}));
        tx.commit();
    }

    void TearDown() override {
        ResetUserRights();
        OrderTest::TearDown();
    }

    static QVariantHash keyed(const CustomerKey& key, QVariantHash values) {
        values.insert("CustomerId", key.customerId);
        values.insert("Division", key.division);
        values.insert("Department", key.department);
        return values;
    }
    static void addOrder(const CustomerKey& key, int id, const QDate& date, const QVariantHash& more) {
        QVariantHash row = keyed(key, more);
        row.insert("OrderId", id);
        row.insert("nOrderId", id);
        row.insert("OrdTyp", "RR");
        row.insert("OrdStatus", "OPEN");
        row.insert("OrdDte", QDateTime(date, QTime(10, 30)));
        data::MainConnection().insert(QStringLiteral("Order Header"), row);
    }
    static void addLine(const CustomerKey& key, int order, int seqNo, const QString& product, const QString& status) {
        data::MainConnection().insert(QStringLiteral("Order Detail"),
                                      keyed(key, {{"OrderId", order}, {"SeqNo", seqNo}, {"PubId", product},
                                                  {"PubRev", "A"}, {"Status", status}, {"SplitType", "S"}, {"Qty", 1}}));
    }

    // The order numbers the search finds, in the order it lists them.
    static QList<int> found(const OrderSearchCriteria& criteria) {
        const orders::desk::SqlQuery query = orders::desk::buildOrderSearch(criteria);
        data::Recordset rows = data::MainConnection().select(query.sql, query.params, QString(), true);
        QList<int> ids;
        for (int i = 0; i < rows.count(); ++i) ids << rows.valueAt(i, rows.fieldIndex(QStringLiteral("OrderId"))).toInt();
        return ids;
    }

    void grant(const QStringList& rights) {
        data::Connection& c = data::MainConnection();
        c.exec(QStringLiteral("DELETE FROM \"Security\" WHERE \"UserId\" = 'SRCH1'"));
        QVariantHash row{{"UserId", "SRCH1"}, {"UserName", "Searcher"}};
        for (const QString& r : rights) row.insert(r, true);
        c.insert(QStringLiteral("Security"), row);
        Session::instance().setCurrentUserId(QStringLiteral("SRCH1"));
        ResetUserRights();
    }

    std::unique_ptr<QDialog> openSearch() {
        std::unique_ptr<QDialog> w(qobject_cast<QDialog*>(ui::WindowRegistry::create(orders::desk::kOrderSearchWindow)));
        EXPECT_NE(w, nullptr);
        if (!w) return w;
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->show();
        testsupport::settle();
        return w;
    }
};

TEST_P(SearchTest, CriteriaFindTheirOrders) {
    struct Case {
        const char* what;
        OrderSearchCriteria criteria;
        QList<int> want;
    };
    auto with = [](auto set) {
        OrderSearchCriteria c;
        set(c);
        return c;
    };
    const int stored = storedOrderId();
    const QList<Case> cases = {
        {"order prefix 12", with([](auto& c) { c.orderId = "12"; }), {1234, 120, 12}},
        {"an apostrophe in the order box finds nothing", with([](auto& c) { c.orderId = "12'"; }), {}},
        {"a wildcard in the order box is a character", with([](auto& c) { c.orderId = "1%"; }), {}},
        {"customer key", with([](auto& c) { c.customer = kSearchTestOtherCustomer; }), {312, 120}},
        {"customer and order prefix",
         with([](auto& c) {
             c.customer = kSearchTestOtherCustomer;
             c.orderId = "12";
         }),
         {120}},
        {"stage and product on the same line",
         with([](auto& c) {
             c.stage = "SHIP";
             c.pubId = "KIT";
         }),
         {1234}},
        {"stage alone", with([](auto& c) { c.stage = "SHIP"; }), {1234, 120}},
        {"product anywhere in the id", with([](auto& c) { c.pubId = "IT-2"; }), {1234, 120, stored}},
        {"tracking fragment", with([](auto& c) { c.tracking = "AA101"; }), {13}},
        {"tracking wildcard is a character", with([](auto& c) { c.tracking = "1Z_99"; }), {}},
        {"name with an apostrophe", with([](auto& c) { c.shName1 = "o'brien"; }), {12}},
        {"underscore matches itself", with([](auto& c) { c.shName2 = "h_W"; }), {13}},
        {"percent matches itself", with([](auto& c) { c.reqLast = "0% C"; }), {1234}},
        {"first name part", with([](auto& c) { c.reqFirst = "ann"; }), {120, 12}},
        {"PO is the Dept column", with([](auto& c) { c.po = "77"; }), {120}},
        {"ship method", with([](auto& c) { c.shipMeth = "UPS"; }), {1234, stored}},
        {"one whole day",
         with([](auto& c) {
             c.startDate = QDate(2024, 5, 1);
             c.endDate = QDate(2024, 5, 1);
         }),
         {312, 12}},
        {"start date alone", with([](auto& c) { c.startDate = QDate(2024, 5, 2); }), {1234, 120}},
        {"order type and status",
         with([](auto& c) {
             c.ordTyp = "RR";
             c.ordStatus = "CLSD";
         }),
         {}},
    };
    for (const Case& c : cases) EXPECT_EQ(found(c.criteria), c.want) << c.what;
    EXPECT_TRUE(OrderSearchCriteria().isEmpty());
    EXPECT_FALSE(with([](auto& c) { c.endDate = QDate(2024, 1, 1); }).isEmpty());
}

TEST_P(SearchTest, AtMostAThousandOrdersTheHighestFirst) {
    data::Connection& c = data::MainConnection();
    {
        data::Transaction tx(c);
        for (int id = 5001; id <= 6005; ++id) addOrder(kSearchTestOtherCustomer, id, QDate(2023, 1, 2), {{"ReqLast", "Bulk"}});
        tx.commit();
    }
    OrderSearchCriteria criteria;
    criteria.reqLast = "Bulk";
    const QList<int> ids = found(criteria);
    ASSERT_EQ(ids.size(), orders::desk::kOrderSearchCap);
    EXPECT_EQ(ids.first(), 6005);
    EXPECT_EQ(ids.last(), 5006);
}

TEST_P(SearchTest, WindowRefusesEmptyAndInvalidSearches) {
    grant({"CustomerList"});
    auto w = openSearch();
    ASSERT_TRUE(w);
    testsupport::click(w.get(), "cmdFilter");
    EXPECT_EQ(prompter().lastMessage(), "You must enter at least one parameter.");
    testsupport::click(w.get(), "cmdSelect");
    EXPECT_EQ(prompter().lastMessage(), "No orders to select.");
    testsupport::typeInto(w.get(), "txtStartDate", "13/45/2020");
    testsupport::typeInto(w.get(), "txtEndDate", "99/99/9999");
    testsupport::click(w.get(), "cmdFilter");
    EXPECT_EQ(prompter().lastMessage(), "Start date is not valid.");
    testsupport::typeInto(w.get(), "txtStartDate", "05/02/2024");
    testsupport::click(w.get(), "cmdFilter");
    EXPECT_EQ(prompter().lastMessage(), "End date is not valid.");
    testsupport::typeInto(w.get(), "txtEndDate", "");
    prompter().reset();
    testsupport::click(w.get(), "cmdFilter");
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().lastMessage().toStdString();
    EXPECT_EQ(testsupport::child<controls::DataControl>(w.get(), "datOrders")->rowCount(), 2);
}

TEST_P(SearchTest, UserWithoutCustomerListSearchesOnlyTheCurrentCustomer) {
    grant({});
    auto w = openSearch();
    ASSERT_TRUE(w);
    auto* customer = testsupport::child<QComboBox>(w.get(), "cboCustomer");
    EXPECT_FALSE(customer->isEnabled());
    EXPECT_EQ(customer->currentText(), "Ordway Supply");
    testsupport::typeInto(w.get(), "txtOrderId", "12");
    testsupport::click(w.get(), "cmdClear");
    EXPECT_EQ(customer->currentText(), "Ordway Supply");
    EXPECT_TRUE(testsupport::child<QLineEdit>(w.get(), "txtOrderId")->text().isEmpty());
    // The other customer has the same name: the key, not the name, limits the search.
    testsupport::typeInto(w.get(), "txtOrderId", "12");
    testsupport::click(w.get(), "cmdFilter");
    auto* orders = testsupport::child<controls::DataControl>(w.get(), "datOrders");
    ASSERT_EQ(orders->rowCount(), 2);
    for (int i = 0; i < orders->rowCount(); ++i) {
        orders->setPosition(i);
        EXPECT_EQ(CustomerKey(orders->value("CustomerId").toString(), orders->value("Division").toString(),
                              orders->value("Department").toString()),
                  orderKey());
    }
}

TEST_P(SearchTest, SelectMakesTheOrdersCustomerCurrentThroughTheCustomerMenu) {
    grant({"CustomerList"});
    shell::MainMenu menu;
    std::unique_ptr<QWidget> desk(ui::WindowRegistry::create(orders::desk::kOrderMaintWindow));
    ASSERT_TRUE(desk);
    desk->setAttribute(Qt::WA_DeleteOnClose, false);
    desk->show();
    testsupport::settle();
    auto w = openSearch();
    ASSERT_TRUE(w);
    testsupport::typeInto(w.get(), "txtPO", "PO-77");
    testsupport::click(w.get(), "cmdFilter");
    auto* orders = testsupport::child<controls::DataControl>(w.get(), "datOrders");
    ASSERT_EQ(orders->rowCount(), 1);
    EXPECT_EQ(orders->value("Name").toString(), "Ordway Supply");
    testsupport::click(w.get(), "cmdSelect");
    EXPECT_EQ(Session::instance().currentCustomer(), kSearchTestOtherCustomer);
    const int row =
        menu.customerMenuRow(kSearchTestOtherCustomer.customerId, kSearchTestOtherCustomer.division, kSearchTestOtherCustomer.department);
    ASSERT_GT(row, 0);
    EXPECT_TRUE(menu.action(QStringLiteral("mnuCustO(%1)").arg(row))->isChecked());
    EXPECT_EQ(w->result(), QDialog::Accepted);
    // The desk follows: the other customer's list, filtered to the chosen order.
    auto* deskOrders = testsupport::child<controls::DataControl>(desk.get(), "datOrders");
    ASSERT_EQ(deskOrders->rowCount(), 1);
    EXPECT_EQ(deskOrders->value("OrderId").toInt(), 120);
    EXPECT_EQ(testsupport::child<QLineEdit>(desk.get(), "txtOrderId")->text(), "120");
}

// Two orders taxed 5.5% in Wisconsin on $3.00 and $13.00: the search reads the amounts through
// its join with the customers and shows them as money rounds, as the desk and the editor do.
TEST_P(SearchTest, AmountsReadThroughTheJoinShowAsMoneyRounds) {
    const auto m = [](const char* t) { return QVariant::fromValue(*Money::parse(QLatin1String(t))); };
    addOrder(kSearchTestOtherCustomer, 9101, QDate(2024, 6, 3),
             {{"OrderSubtotal", m("3.00")},
              {"Tax", m("0.1650")},
              {"OrderTotal", m("3.1650")},
              {"CurOrderSubtotal", m("3.00")},
              {"CurTax", m("0.1650")},
              {"CurOrderTotal", m("3.1650")}});
    addOrder(kSearchTestOtherCustomer, 9102, QDate(2024, 6, 3),
             {{"OrderSubtotal", m("13.00")},
              {"Tax", m("0.7150")},
              {"OrderTotal", m("13.7150")},
              {"CurOrderSubtotal", m("13.00")},
              {"CurTax", m("0.7150")},
              {"CurOrderTotal", m("13.7150")}});
    grant({"CustomerList"});
    auto w = openSearch();
    ASSERT_TRUE(w);
    testsupport::typeInto(w.get(), "txtOrderId", "910");
    testsupport::click(w.get(), "cmdFilter");
    ASSERT_EQ(testsupport::child<controls::DataControl>(w.get(), "datOrders")->rowCount(), 2) << prompter().lastMessage().toStdString();
    auto* grid = testsupport::child<controls::DataGrid>(w.get(), "tgOrders");
    const auto shown = [grid](int row, const char* field) {
        return testsupport::shownCell(grid, row, QLatin1String(field)).toStdString();
    };
    // The highest order first.
    for (const auto& [row, subtotal, tax, total] : {std::tuple{0, "$13.00", "$0.72", "$13.72"}, std::tuple{1, "$3.00", "$0.16", "$3.16"}}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(shown(row, "OrderSubtotal"), subtotal);
        EXPECT_EQ(shown(row, "Tax"), tax);
        EXPECT_EQ(shown(row, "OrderTotal"), total);
        EXPECT_EQ(shown(row, "CurTax"), tax);
        EXPECT_EQ(shown(row, "CurOrderTotal"), total);
    }
}

TESSARY_ENGINES(SearchTest);

}  // namespace
