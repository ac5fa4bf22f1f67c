// A newcomer's first start with the demo data, for the figures the order reports do not
// show: each billing export writes a workbook (read back with openpyxl) whose quantities,
// fees and impressions are not all zero; the card sale window offers a ship sequence of a
// charged order; the weekly usage tab has rows and most shipped orders were on time; the
// inventory report's ending balance of each product is what its places hold; and a
// receipt against a demo purchase-order line keeps the product's price.

#include "FirstStart.h"

#include "billing/CreditCardTrans.h"
#include "common/Session.h"
#include "database/OrderSample.h"
#include "orders/desk/OrderDesk.h"
#include "platform/data/Connections.h"
#include "platform/data/Recordset.h"
#include "platform/types/MoneyValue.h"
#include "platform/ui/WindowRegistry.h"
#include "reports/inventory/InventoryReport.h"
#include "reports/orders/Performance.h"
#include "stock/movements/StockMovements.h"
#include "stock/movements/UsageStatistics.h"
#include "support/Drive.h"
#include "support/Readers.h"
#include "support/ScriptedPrompter.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>
#include <QTableWidget>
#include <QTemporaryDir>
#include <memory>

namespace {

using testsupport::child;
using testsupport::click;
using testsupport::prompter;
using testsupport::typeInto;

// The sum of a workbook column found by its caption in row 3, over the rows below it.
double columnSum(const QJsonObject& wb, const QString& sheet, const QString& caption) {
    const QJsonObject cells = wb.value(sheet).toObject().value(QStringLiteral("cells")).toObject();
    QString column;
    for (auto it = cells.begin(); it != cells.end(); ++it)
        if (it.key().endsWith(QLatin1Char('3')) && !it.key().at(it.key().size() - 2).isDigit() &&
            it.value().toObject().value(QStringLiteral("v")).toString() == caption)
            column = it.key().chopped(1);
    EXPECT_FALSE(column.isEmpty()) << caption.toStdString();
    double sum = 0;
    for (auto it = cells.begin(); it != cells.end(); ++it) {
        if (!it.key().startsWith(column) || it.key().size() <= column.size() || !it.key().at(column.size()).isDigit()) continue;
        if (it.key().mid(column.size()).toInt() >= 4) sum += it.value().toObject().value(QStringLiteral("v")).toDouble();
    }
    return sum;
}

QStringList exported(const QString& folder) { return QDir(folder).entryList({QStringLiteral("*.xlsx")}, QDir::Files, QDir::Name); }

// One first start serves the suite; each test reads what it wrote and changes nothing.
class DemoBillingTest : public acceptance::FirstStartSuite {
protected:
    void SetUp() override {
        FirstStartSuite::SetUp();
        if (HasFatalFailure()) return;
        Session::instance().settings().XlsExportDir = exports_.path();
    }
    void TearDown() override {
        // Deleting a window deletes the windows it owns: each is held by a guard until its turn.
        for (const QString& name : {billing::kCreditCardTransWindow, orders::desk::kOrderMaintWindow}) {
            QList<QPointer<QWidget>> windows;
            for (QWidget* w : QApplication::topLevelWidgets()) windows << w;
            for (const QPointer<QWidget>& w : windows)
                if (w && w->objectName() == name) delete w.data();
        }
        Session::instance().settings().XlsExportDir.clear();
        FirstStartSuite::TearDown();
    }
    QTemporaryDir exports_;
};

TEST_F(DemoBillingTest, EveryBillingWorkbookHasFigures) {
    const QDate today = QDate::currentDate();
    const QString start = today.addDays(-130).toString(QStringLiteral("MM/dd/yyyy"));
    const QString end = today.toString(QStringLiteral("MM/dd/yyyy"));
    const struct {
        const char* window;
        const char* startBox;
        const char* endBox;
        const char* list;
        const char* run;
        const char* sheet;
        QStringList captions;
    } exports[] = {
        {"PrintBillingReport",
         "txtSdte",
         "txtEdte",
         "TDBList1",
         "cmdOK",
         "Print Billing",
         {QStringLiteral("Qty"), QStringLiteral("Extended Price"), QStringLiteral("8.5 x 11 B&W Impressions"),
          QStringLiteral("11 x 17 B&W Impressions"), QStringLiteral("8.5 x 11 Color Impressions"),
          QStringLiteral("11 x 17 Color Impressions"), QStringLiteral("KAJ Color Impressions"), QStringLiteral("KAJ B&W Impressions"),
          QStringLiteral("8.5 x 5.5 B&W Impressions")}},
        {"DistBillingReport",
         "txtSdte",
         "txtEdte",
         "TDBList1",
         "cmdOK",
         "Distribution Billing",
         {QStringLiteral("SD Qty"), QStringLiteral("Distribution Fee")}},
        {"BillingDetailsReport",
         "txtStartDate",
         "txtEndDate",
         "lstOrderTypes",
         "cmdExport",
         "Billing Details",
         {QStringLiteral("SD Qty"), QStringLiteral("Extended Price")}},
    };
    for (const auto& e : exports) {
        SCOPED_TRACE(e.window);
        prompter().reset();
        const QStringList before = exported(exports_.path());
        QPointer<QWidget> w = ui::WindowRegistry::create(QString::fromLatin1(e.window));
        ASSERT_NE(w, nullptr);
        w->show();
        testsupport::settle();
        typeInto(w, QString::fromLatin1(e.startBox), start);
        typeInto(w, QString::fromLatin1(e.endBox), end);
        child<QTableWidget>(w, QString::fromLatin1(e.list))->selectAll();
        click(w, QString::fromLatin1(e.run));
        testsupport::settle();
        delete w.data();
        QStringList files = exported(exports_.path());
        for (const QString& f : before) files.removeAll(f);
        ASSERT_EQ(files.size(), 1) << prompter().messages().join(QLatin1Char('|')).toStdString();
        const QJsonObject wb = testsupport::readWorkbook(QDir(exports_.path()).filePath(files.first()));
        for (const QString& caption : e.captions)
            EXPECT_GT(columnSum(wb, QString::fromLatin1(e.sheet), caption), 0) << caption.toStdString();
    }
}

TEST_F(DemoBillingTest, TheCardSaleWindowOffersTheShipSequenceOfAChargedOrder) {
    const QVariant order = data::MainConnection().scalar(
        QStringLiteral("SELECT MAX(\"OrderId\") FROM \"CreditCardTransactions\" WHERE \"CustomerId\" = ? AND \"Result\" = '0'"),
        {session_->customer().customerId});
    ASSERT_TRUE(order.isValid() && !order.isNull());
    QWidget* desk = ui::WindowRegistry::create(orders::desk::kOrderMaintWindow);
    ASSERT_NE(desk, nullptr);
    desk->show();
    testsupport::settle();
    orders::desk::showOrderOnDesk(order.toInt());
    testsupport::settle();
    click(desk, QStringLiteral("cmdCC"));
    testsupport::settle();
    QWidget* w = ui::WindowRegistry::find(billing::kCreditCardTransWindow);
    ASSERT_NE(w, nullptr) << prompter().messages().join(QLatin1Char('|')).toStdString();
    for (const char* box : {"txtOrderTotal", "txtCharged"}) {
        const QString text = child<QLineEdit>(w, QString::fromLatin1(box))->text();
        EXPECT_TRUE(text.startsWith(QLatin1Char('$')) && text != QStringLiteral("$0.00")) << box << " " << text.toStdString();
    }
    auto* shipments = child<QComboBox>(w, QStringLiteral("cboPackShipNum"));
    ASSERT_GE(shipments->count(), 1);
    EXPECT_EQ(shipments->itemText(0), QStringLiteral("VK%1-1").arg(order.toInt()));
}

TEST_F(DemoBillingTest, TheWeeklyUsageHasRowsAndMostOrdersShippedOnTime) {
    const CustomerKey key = session_->customer();
    const QDate today = QDate::currentDate();
    EXPECT_GT(stock::movements::usageRows(stock::movements::UsagePeriod::Weekly, key, database::sample::kStockProduct, today).count(), 0);

    reports::orders::PerformanceCriteria criteria{
        key,
        {database::sample::kRerouteType, database::sample::kPlainType, QStringLiteral("PR"), QStringLiteral("RP")},
        today.addDays(-130),
        today};
    const report::DataTable summary = reports::orders::buildOnTimeSummary(criteria, reports::orders::WorkingDays::load());
    int shipped = 0, onTime = 0;
    for (const QVariantList& row : summary.rows) {
        shipped += row.at(summary.column(QStringLiteral("TotOrds"))).toInt();
        onTime += row.at(summary.column(QStringLiteral("OrdOnTime"))).toInt();
    }
    EXPECT_GT(shipped, 10);
    EXPECT_GT(onTime * 3, shipped * 2) << onTime << " of " << shipped;
}

TEST_F(DemoBillingTest, TheInventoryReportEndsOnThePlacesAndAReceiptKeepsThePrice) {
    const CustomerKey key = session_->customer();
    const QDate today = QDate::currentDate();
    data::Recordset places = data::MainConnection().select(
        QStringLiteral("SELECT \"ProductIdentifier\", SUM(\"Qty\") FROM \"Product Locations\" WHERE \"CustomerId\" = ? AND "
                       "\"Division\" = ? AND \"Department\" = ? AND \"Type\" = 'P' GROUP BY \"ProductIdentifier\" ORDER BY 1"),
        key.values());
    ASSERT_GE(places.count(), 5);
    for (; !places.eof(); places.moveNext()) {
        const QString product = places.value(0).toString();
        const auto movement = reports::inventory::productMovement(key, product, today.addYears(-1), today);
        ASSERT_TRUE(movement.has_value()) << product.toStdString();
        EXPECT_EQ(movement->ending, places.value(1).toInt()) << product.toStdString();
    }

    const QString product = database::sample::kStockProduct;
    auto price = [&] {
        return moneyOfValue(data::MainConnection().scalar(
            QStringLiteral("SELECT \"Price\" FROM \"Customer Product Identification\" WHERE \"CustomerId\" = ? AND "
                           "\"Division\" = ? AND \"Department\" = ? AND \"ProductIdentifier\" = ?"),
            key.values() << product));
    };
    const Money before = price();
    data::Recordset line = data::MainConnection().select(
        QStringLiteral("SELECT d.\"PurchaseId\", d.\"SeqNo\", d.\"VKCost\", d.\"VKSell\", d.\"OrderQty\" FROM \"PurchaseDetail\" d WHERE "
                       "d.\"CustomerId\" = ? AND d.\"Division\" = ? AND d.\"Department\" = ? AND d.\"ProductIdentifier\" = ? "
                       "AND d.\"Status\" = 1 ORDER BY d.\"PurchaseId\" DESC, d.\"SeqNo\""),
        key.values() << product);
    ASSERT_GE(line.count(), 1);
    stock::movements::ReceiptEntry r;
    r.key = key;
    r.userId = QStringLiteral("ADMIN");
    r.productId = product;
    r.stockroom = database::sample::kStockroom;
    r.location = database::sample::kStockLocation;
    r.quantity = QStringLiteral("20");
    r.keepsLayers = true;
    r.line = stock::movements::ReceiptLine{line.value(0).toInt(),
                                           line.value(1).toInt(),
                                           moneyOfValue(line.value(2)).toDouble(),
                                           moneyOfValue(line.value(3)).toDouble(),
                                           true,
                                           line.value(4).toLongLong()};
    ASSERT_TRUE(stock::movements::postReceipt(r).outcome.saved);
    EXPECT_EQ(before, *Money::parse(QStringLiteral("12.50")));
    EXPECT_EQ(price(), before);
}

}  // namespace
