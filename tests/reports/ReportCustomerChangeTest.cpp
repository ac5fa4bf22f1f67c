// The report windows that list a customer's codes or report on the current customer, when
// another customer is made current while they are open: their lists follow the new
// customer, and their run reports on that same customer.

#include "orders/ReportsFixture.h"

#include "common/Session.h"
#include "common/reports/ReportWindow.h"
#include "platform/controls/BoundInputs.h"
#include "platform/data/Connections.h"
#include "platform/ui/WindowRegistry.h"
#include "reports/inventory/InventoryReport.h"
#include "reports/orders/CodeList.h"
#include "reports/orders/OrderOrigReport.h"
#include "support/Drive.h"
#include "support/ScriptedPrompter.h"

#include <QLineEdit>
#include <QPointer>

using namespace reporttest;
using testsupport::child;
using testsupport::click;
using testsupport::prompter;

namespace {

// Each list's code of the customer made current and of the one current at the opening
// (none: a list of every customer's codes).
struct ListCodes {
    const char* list;
    const char* theirs;
    const char* ours;
};
const ListCodes kCodes[] = {
    {"lstOrderTypes", "OT", "AT"}, {"lstStatuses", "OSTG", "ASTG"}, {"lstStatusCode", "OSTG", "ASTG"},
    {"lstStockrooms", "OR", "AR"}, {"lstModalities", "OM", "AM"},   {"lstInventoryProc", "1", nullptr},
};

class ReportCustomerChangeTest : public ReportsTest {
protected:
    void SetUp() override {
        ReportsTest::SetUp();
        data::MainConnection().insert(QStringLiteral("Customer Identification"), {{QStringLiteral("CustomerId"), other_.customerId},
                                                                                  {QStringLiteral("Division"), other_.division},
                                                                                  {QStringLiteral("Department"), other_.department},
                                                                                  {QStringLiteral("Name"), QStringLiteral("Other Co")},
                                                                                  {QStringLiteral("Inactive"), false}});
        data::MainConnection().insert(QStringLiteral("Inventory Procurement"),
                                      {{QStringLiteral("Code"), 1}, {QStringLiteral("Description"), QStringLiteral("Stock")}});
        for (const auto& [k, prefix] : {std::pair{key(), "A"}, std::pair{other_, "O"}}) {
            const QString p = QString::fromLatin1(prefix);
            addCode(k, "Order Types", "OrdTyp", p + QStringLiteral("T"));
            addCode(k, "Status Definitions", "Stage", p + QStringLiteral("STG"));
            addCode(k, "Stockrooms", "Code", p + QStringLiteral("R"));
            addCode(k, "Modality Codes", "Modality", p + QStringLiteral("M"));
        }
    }
    void addCode(const CustomerKey& k, const char* table, const char* column, const QString& code) {
        data::MainConnection().insert(QString::fromLatin1(table), {{QStringLiteral("CustomerId"), k.customerId},
                                                                   {QStringLiteral("Division"), k.division},
                                                                   {QStringLiteral("Department"), k.department},
                                                                   {QString::fromLatin1(column), code},
                                                                   {QStringLiteral("Description"), code + QStringLiteral(" text")}});
    }
    static QStringList codesOf(const reports::orders::CodeList* list) {
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i) out << list->codeAt(i);
        return out;
    }
    // The parameters of the report the window shows after its run.
    static QStringList shownParameters(QWidget* w) {
        report::Report r;
        if (auto* rw = qobject_cast<common::reports::ReportWindow*>(w)) r = rw->currentReport();
        else if (auto* origin = qobject_cast<reports::orders::OrderOrigReport*>(w)) r = origin->currentReport();
        else if (auto* inventory = qobject_cast<reports::inventory::InventoryReport*>(w)) r = inventory->currentReport();
        QStringList out;
        for (const QVariant& v : r.parameterValues()) out << v.toString();
        return out;
    }

    const CustomerKey other_{QStringLiteral("OTHER"), QStringLiteral("X"), QStringLiteral("Y")};
};

TEST_P(ReportCustomerChangeTest, ListsAndRunFollowTheCustomerMadeCurrent) {
    const struct {
        const char* window;
        std::vector<const char*> lists;
        const char* run;
    } windows[] = {
        {"OrderStatusReport", {"lstOrderTypes", "lstStatuses"}, "cmdPrint"},
        {"OpenOrderReport", {"lstOrderTypes"}, "cmdPrint"},
        {"OrderOrigReport", {"lstOrderTypes"}, "cmdOK"},
        {"StockroomReport", {"lstStockrooms", "lstModalities"}, "cmdOK"},
        {"ReorderReport", {"lstStockrooms", "lstInventoryProc"}, "cmdOK"},
        {"PhysicalReport", {"lstStockrooms"}, "cmdOK"},
        {"DetailedInventoryUsage", {"lstStatusCode"}, "cmdPrint"},
        {"frmCycleCountReport", {}, "cmdPrint"},
        {"AgedInventoryReport", {}, "cmdPrint"},
        {"ProductValuationReport", {}, "cmdPrint"},
        {"InventoryReport", {}, "cmdShowReport"},
    };
    for (const auto& c : windows) {
        SCOPED_TRACE(c.window);
        Session::instance().setCurrentCustomer(key());
        QPointer<QWidget> w = ui::WindowRegistry::create(QString::fromLatin1(c.window));
        ASSERT_FALSE(w.isNull());
        w->show();
        testsupport::settle();
        Session::instance().setCurrentCustomer(other_);
        testsupport::settle();

        for (const char* name : c.lists) {
            auto* list = child<reports::orders::CodeList>(w, QString::fromLatin1(name));
            const ListCodes* codes = nullptr;
            for (const ListCodes& k : kCodes)
                if (qstrcmp(k.list, name) == 0) codes = &k;
            ASSERT_NE(codes, nullptr) << name;
            const QStringList listed = codesOf(list);
            EXPECT_TRUE(listed.contains(QString::fromLatin1(codes->theirs))) << name << ": " << listed.join(u',').toStdString();
            if (codes->ours) {
                EXPECT_FALSE(listed.contains(QString::fromLatin1(codes->ours))) << name;
            }
            EXPECT_TRUE(list->selectCode(QString::fromLatin1(codes->theirs)));
        }
        for (auto* date : w->findChildren<controls::DateInput*>()) date->setValue(QDate(2025, 1, 15));
        if (auto* product = w->findChild<QLineEdit*>(QStringLiteral("txtPubId"))) product->setText(QStringLiteral("P-1"));
        prompter().reset();
        click(w, QString::fromLatin1(c.run));
        testsupport::settle();
        ASSERT_FALSE(w.isNull());
        const QString shown = shownParameters(w).join(u'|');
        EXPECT_TRUE(shown.contains(QStringLiteral("OTHER")) || shown.contains(QStringLiteral("Other Co")))
            << shown.toStdString() << " / " << prompter().messages().join(u'|').toStdString();
        EXPECT_FALSE(shown.contains(QStringLiteral("ACME"), Qt::CaseInsensitive)) << shown.toStdString();
        delete w.data();
    }
}

TEST_P(ReportCustomerChangeTest, ThePerformanceReportsOrderTypesFollowTheCustomer) {
    Session::instance().setCurrentCustomer(key());
    QPointer<QWidget> w = ui::WindowRegistry::create(QStringLiteral("PerformanceReport"));
    ASSERT_FALSE(w.isNull());
    Session::instance().setCurrentCustomer(other_);
    const QStringList listed = codesOf(child<reports::orders::CodeList>(w, QStringLiteral("txtOrderType")));
    EXPECT_TRUE(listed.contains(QStringLiteral("OT"))) << listed.join(u',').toStdString();
    EXPECT_FALSE(listed.contains(QStringLiteral("AT"))) << listed.join(u',').toStdString();
    delete w.data();
}

TESSARY_ENGINES(ReportCustomerChangeTest);

}  // namespace
