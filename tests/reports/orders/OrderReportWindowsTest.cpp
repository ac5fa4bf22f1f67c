// The order reports of the report window family as a user meets them: their criteria and
// checks, the parameters they hand their reports by position, and what the reports print
// (read from the printed PDF with pdftotext) or export.

#include "ReportsFixture.h"

#include "common/Session.h"
#include "common/reports/ReportWindow.h"
#include "platform/controls/BoundInputs.h"
#include "platform/data/Connections.h"
#include "platform/data/ShippingSchema.h"
#include "platform/ui/WindowRegistry.h"
#include "reports/orders/CodeList.h"
#include "reports/orders/ShipmentSummary.h"
#include "shell/Commands.h"
#include "support/Drive.h"
#include "support/Readers.h"
#include "support/ScriptedPrompter.h"
#include "support/WindowRef.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

using namespace reporttest;
using namespace reports::orders;
using testsupport::child;
using testsupport::click;
using testsupport::prompter;
using testsupport::typeInto;
using testsupport::WindowRef;

namespace {

class OrderReportWindowsTest : public ReportsTest {
protected:
    WindowRef<common::reports::ReportWindow> open(const char* name) {
        window_ = qobject_cast<common::reports::ReportWindow*>(ui::WindowRegistry::create(QString::fromLatin1(name)));
        EXPECT_NE(window_, nullptr) << name;
        window_->show();
        window_->activateWindow();
        testsupport::settle();
        return window_;
    }
    // Print to the printer through the print dialog; the text of the printed PDF.
    QString printed() {
        click(window_, QStringLiteral("optPrinter"));
        prompter().answerOk();
        const int before = int(spooler().jobs.size());
        click(window_, QStringLiteral("cmdPrint"));
        EXPECT_EQ(spooler().jobs.size(), before + 1) << prompter().lastMessage().toStdString();
        EXPECT_TRUE(!window_ || !window_->isVisible()) << "the window closes after a print-out";
        return spooler().jobs.isEmpty() ? QString() : spooler().jobs.last().text();
    }
    QVariantList displayed() {
        click(window_, QStringLiteral("cmdPrint"));
        EXPECT_TRUE(child<QWidget>(window_, QStringLiteral("crViewer"))->isVisible()) << prompter().lastMessage().toStdString();
        return window_->currentReport().parameterValues();
    }
    void setDate(const char* box, const QVariant& d) { child<controls::DateInput>(window_, QString::fromLatin1(box))->setValue(d); }
    CodeList* list(const char* name) { return child<CodeList>(window_, QString::fromLatin1(name)); }
    void seedTypes() {
        addOrderType(QStringLiteral("ST"), QStringLiteral("Standard"));
        addOrderType(QStringLiteral("RP"), QStringLiteral("Reprint"));
        addOrderType(QStringLiteral("EX"), QStringLiteral("Express"));
        CustomerKey other(QStringLiteral("OTHER"), QStringLiteral("X"), QStringLiteral("Y"));
        addOrderType(QStringLiteral("ZZ"), QStringLiteral("Not ours"), &other);
    }

    WindowRef<common::reports::ReportWindow> window_;
};

TEST_P(OrderReportWindowsTest, OrderStatusPassesItsCriteriaByPositionAndPrintsTheOrders) {
    seedTypes();
    addStage(QStringLiteral("OPEN"), QStringLiteral("Open"));
    addStage(QStringLiteral("SHIP"), QStringLiteral("Shipped"));
    const int st = addOrder({QStringLiteral("ST"), at(2025, 1, 1, 0, 0), at(2025, 1, 9), {}, {}, QStringLiteral("SHIP")});
    const int rp = addOrder({QStringLiteral("RP"), at(2025, 1, 31, 23, 30), at(2025, 2, 9), {}, {}, QStringLiteral("SHIP")});
    const int noPart = addOrder({QStringLiteral("RP"), at(2025, 1, 15), at(2025, 2, 9), {}, {}, QStringLiteral("SHIP")});
    const int ex = addOrder({QStringLiteral("EX"), at(2025, 1, 15), at(2025, 2, 9), {}, {}, QStringLiteral("SHIP")});
    const int stillOpen = addOrder({QStringLiteral("ST"), at(2025, 1, 15), at(2025, 2, 9), {}, {}, QStringLiteral("OPEN")});
    const int late = addOrder({QStringLiteral("ST"), at(2025, 2, 1), at(2025, 2, 9), {}, {}, QStringLiteral("SHIP")});
    // An open order whose line has reached the stage is picked by its line.
    const int lineShipped = addOrder({QStringLiteral("ST"), at(2025, 1, 20), at(2025, 2, 9), {}, {}, QStringLiteral("OPEN")});
    for (int id : {st, rp, ex, stillOpen, late, lineShipped}) addLine(id, 1, QStringLiteral("P-100"), 5);
    addLine(noPart, 1, QStringLiteral("P-200"), 5);
    data::MainConnection().exec(QStringLiteral("UPDATE \"Order Detail\" SET \"Status\" = 'SHIP' WHERE \"OrderId\" = ?"), {lineShipped});

    open("OrderStatusReport");
    EXPECT_EQ(window_->windowTitle(), QStringLiteral("Order Status Report"));
    EXPECT_EQ(child<controls::DateInput>(window_, QStringLiteral("txtBeginDate"))->value().toDate(), QDate::currentDate().addDays(-30));
    EXPECT_EQ(list("lstOrderTypes")->topLevelItemCount(), 3) << "the customer's own types only";
    setDate("txtBeginDate", QDate(2020, 1, 1));
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(window_, &activate);
    EXPECT_EQ(child<controls::DateInput>(window_, QStringLiteral("txtBeginDate"))->value().toDate(), QDate::currentDate().addDays(-30))
        << "activation resets the dates";

    setDate("txtBeginDate", QDate(2025, 1, 1));
    setDate("txtEndDate", QDate(2025, 1, 31));
    list("lstOrderTypes")->selectCode(QStringLiteral("RP"));
    list("lstOrderTypes")->selectCode(QStringLiteral("ST"));
    list("lstStatuses")->selectCode(QStringLiteral("SHIP"));
    typeInto(window_, QStringLiteral("txtProductIdentifier"), QStringLiteral("  P-100 "));
    EXPECT_EQ(displayed(), (QVariantList{QStringLiteral("ACME   "), QStringLiteral("EAST      "), QStringLiteral("SALES     "),
                                         QStringLiteral("RP, ST"), QDate(2025, 1, 1), QDate(2025, 1, 31), QStringLiteral("P-100"),
                                         QStringLiteral("SHIP")}));
    delete window_.data();

    open("OrderStatusReport");
    setDate("txtBeginDate", QDate(2025, 1, 1));
    setDate("txtEndDate", QDate(2025, 1, 31));
    list("lstOrderTypes")->selectCode(QStringLiteral("RP"));
    list("lstOrderTypes")->selectCode(QStringLiteral("ST"));
    list("lstStatuses")->selectCode(QStringLiteral("SHIP"));
    typeInto(window_, QStringLiteral("txtProductIdentifier"), QStringLiteral("P-100"));
    const QString text = printed();
    for (const QString& s : {QStringLiteral("Order Status Report"), QStringLiteral("RP, ST"), QStringLiteral("P-100"),
                             QStringLiteral("01/01/2025"), QStringLiteral("01/31/2025"), QString::number(st), QString::number(rp),
                             QString::number(lineShipped), QStringLiteral("3 orders")})
        EXPECT_TRUE(text.contains(s)) << s.toStdString() << "\n" << text.toStdString();
    for (int id : {noPart, ex, stillOpen, late}) EXPECT_FALSE(text.contains(QStringLiteral(" %1 ").arg(id))) << id;
}

TEST_P(OrderReportWindowsTest, OpenOrdersTakeTheTypesInSelectionOrder) {
    seedTypes();
    const int a = addOrder({QStringLiteral("EX"), at(2025, 1, 2), at(2025, 1, 9), {}, {}});
    const int shipped = addOrder({QStringLiteral("EX"), at(2025, 1, 2), at(2025, 1, 9), {}, at(2025, 1, 5)});
    const int rejected = addOrder({QStringLiteral("EX"), at(2025, 1, 2), at(2025, 1, 9), {}, {}, QStringLiteral("REJ")});
    const int b = addOrder({QStringLiteral("ST"), at(2025, 1, 3), at(2025, 1, 9), {}, {}});
    open("OpenOrderReport");
    EXPECT_EQ(displayed().value(3), QString()) << "no type selected passes the empty text";
    delete window_.data();
    open("OpenOrderReport");
    for (const char* t : {"ST", "EX", "RP"}) list("lstOrderTypes")->selectCode(QString::fromLatin1(t));
    EXPECT_EQ(displayed(), (QVariantList{QStringLiteral("ACME   "), QStringLiteral("EAST      "), QStringLiteral("SALES     "),
                                         QStringLiteral("ST, EX, RP")}));
    delete window_.data();
    open("OpenOrderReport");
    list("lstOrderTypes")->selectCode(QStringLiteral("EX"));
    const QString text = printed();
    EXPECT_TRUE(text.contains(QString::number(a))) << text.toStdString();
    for (int id : {shipped, rejected, b}) EXPECT_FALSE(text.contains(QStringLiteral(" %1 ").arg(id))) << id;
    EXPECT_TRUE(text.contains(QStringLiteral("1 open orders")));
}

TEST_P(OrderReportWindowsTest, OpenPrintOrdersAreTheCustomerCurrentAtPrint) {
    const int pr = addOrder({QStringLiteral("PR"), at(2025, 1, 2), at(2025, 1, 9), {}, {}});
    addLine(pr, 1, QStringLiteral("BOOK-1"), 40);
    const int st = addOrder({QStringLiteral("ST"), at(2025, 1, 2), at(2025, 1, 9), {}, {}});
    addLine(st, 1, QStringLiteral("BOOK-2"), 7);
    open("OpenPrintOrderReport");
    EXPECT_EQ(window_->windowTitle(), QStringLiteral("Open Print / Reprint Report"));
    const QString text = printed();
    EXPECT_TRUE(text.contains(QStringLiteral("BOOK-1")) && text.contains(QString::number(pr))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("BOOK-2")));

    open("OpenPrintOrderReport");
    const CustomerKey other(QStringLiteral("OTHER"), QStringLiteral("X"), QStringLiteral("Y"));
    Session::instance().setCurrentCustomer(other, Session::Refresh::ByCaller);
    EXPECT_EQ(displayed(), (QVariantList{QStringLiteral("OTHER  "), QStringLiteral("X         "), QStringLiteral("Y         ")}));
}

TEST_P(OrderReportWindowsTest, OrderVolumeChecksItsDatesAndFileThenExportsAndCloses) {
    addOrder({QStringLiteral("ST"), at(2025, 1, 5, 0, 0), {}, {}, {}});
    addOrder({QStringLiteral("ST"), at(2025, 1, 5, 23, 59), {}, {}, {}});
    addOrder({QStringLiteral("EX"), at(2025, 1, 5, 12), {}, {}, {}});
    addOrder({QStringLiteral("ST"), at(2025, 1, 6, 0, 0), {}, {}, {}});
    open("frmOrderVolume");
    EXPECT_FALSE(child<QWidget>(window_, QStringLiteral("cmdBrowse"))->isEnabled());
    struct Case {
        QVariant start, end;
        bool file;
        QString fileName;
        QString message;
    };
    const Case cases[] = {
        {QVariant(), QDate(2025, 1, 5), false, {}, common::reports::kInvalidDatesMessage},
        {QDate(2025, 1, 6), QDate(2025, 1, 5), true, {}, common::reports::kDateOrderMessage},
        {QDate(2025, 1, 5), QDate(2025, 1, 5), true, QStringLiteral("   "), common::reports::kNoFileMessage},
    };
    for (const Case& c : cases) {
        setDate("txtStartDate", c.start);
        setDate("txtEndDate", c.end);
        if (c.file) {
            click(window_, QStringLiteral("optFile"));
            typeInto(window_, QStringLiteral("txtFilename"), c.fileName);
        }
        prompter().reset();
        click(window_, QStringLiteral("cmdPrint"));
        EXPECT_EQ(prompter().messages(), QStringList{c.message});
    }
    EXPECT_EQ(QApplication::focusWidget(), child<QWidget>(window_, QStringLiteral("txtFilename")));
    typeInto(window_, QStringLiteral("txtFilename"), QDir(exportFolder()).filePath(QStringLiteral("volume.xls")));
    prompter().reset();
    click(window_, QStringLiteral("cmdPrint"));
    const QString path = QDir(exportFolder()).filePath(QStringLiteral("volume.xlsx"));
    EXPECT_EQ(prompter().messages(),
              QStringList{QStringLiteral("Order Volume report successfully exported to file '%1'").arg(path)});
    EXPECT_TRUE(!window_ || !window_->isVisible()) << "closes after the export";
    const QString sheet = QString::fromUtf8(QJsonDocument(testsupport::readWorkbook(path)).toJson(QJsonDocument::Compact));
    EXPECT_TRUE(sheet.contains(QStringLiteral("ACME / EAST / SALES Acme Learning"))) << sheet.toStdString();

    open("frmOrderVolume");
    setDate("txtStartDate", QDate(2025, 1, 5));
    setDate("txtEndDate", QDate(2025, 1, 5));
    const QString text = printed();
    EXPECT_TRUE(text.contains(QStringLiteral("01/05/2025 to 01/05/2025"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("ST\\s+2\\b")))) << "the whole day counts";
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("All customers\\s+3\\b")))) << text.toStdString();
}

class ShipmentSummaryTest : public OrderReportWindowsTest {
protected:
    void SetUp() override {
        OrderReportWindowsTest::SetUp();
        data::ShippingSchema::upgrade(data::QelmConnection());
        CustomerKey other(QStringLiteral("OTHER"), QStringLiteral("X"), QStringLiteral("Y"));
        data::MainConnection().insert(QStringLiteral("Customer Identification"),
                                      {{QStringLiteral("CustomerId"), other.customerId}, {QStringLiteral("Division"), other.division},
                                       {QStringLiteral("Department"), other.department}, {QStringLiteral("Name"), QStringLiteral("Other Co")},
                                       {QStringLiteral("Inactive"), false}});
        ours_ = addOrder({QStringLiteral("ST"), at(2025, 3, 1), {}, {}, {}});
        ours2_ = addOrder({QStringLiteral("ST"), at(2025, 3, 1), {}, {}, {}});
        theirs_ = addOrder({QStringLiteral("ST"), at(2025, 3, 1), {}, {}, {}}, &other);
        ship(ours_, at(2025, 3, 2, 23, 50), QStringLiteral("UPS"), QStringLiteral("1Z111"));
        ship(ours2_, at(2025, 3, 3, 8), QStringLiteral("FEDEX"), QStringLiteral("7777"));
        ship(theirs_, at(2025, 3, 2, 9), QStringLiteral("UPS"), QStringLiteral("1Z999"));
        ship(theirs_, at(2025, 3, 2, 10), QVariant(), QStringLiteral("NONE"));
    }
    void ship(int orderId, const QDateTime& when, const QVariant& carrier, const QString& tracking) {
        data::QelmConnection().insert(QStringLiteral("Shipments"), {{QStringLiteral("OrderId"), orderId},
                                                                   {QStringLiteral("ShipSeqNo"), 1},
                                                                   {QStringLiteral("ShipDate"), when},
                                                                   {QStringLiteral("Carrier"), carrier},
                                                                   {QStringLiteral("TrackingNo"), tracking}});
    }
    QStringList items(const char* combo) {
        QStringList out;
        auto* c = child<QComboBox>(window_, QString::fromLatin1(combo));
        for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
        return out;
    }
    int ours_ = 0, ours2_ = 0, theirs_ = 0;
};

TEST(ShipmentSummaryRules, ReferencePatterns) {
    const struct {
        const char* typed;
        bool begins, contains;
        const char* pattern;
    } cases[] = {{"", true, false, "%"},        {"   ", false, true, "%"},     {"  A12 ", true, false, "A12%"},
                 {" A12", false, true, "%A12%"}, {"A12  ", false, false, "A12"}};
    for (const auto& c : cases)
        EXPECT_EQ(referencePattern(QString::fromLatin1(c.typed), c.begins, c.contains), QString::fromLatin1(c.pattern)) << c.typed;
}

TEST_P(ShipmentSummaryTest, ListsChecksAndWhatItPrints) {
    open("ShipmentSummary");
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(window_, &activate);
    EXPECT_EQ(items("cboShipper"), (QStringList{QStringLiteral("ALL"), QStringLiteral("FEDEX"), QStringLiteral("UPS")}))
        << "a shipper without a name adds nothing";
    EXPECT_EQ(items("cboCustomers"), (QStringList{QStringLiteral("ALL"), QStringLiteral("Acme Learning"), QStringLiteral("Other Co")}));
    child<QComboBox>(window_, QStringLiteral("cboCustomers"))->setCurrentIndex(1);
    QApplication::sendEvent(window_, &activate);
    EXPECT_EQ(child<QComboBox>(window_, QStringLiteral("cboCustomers"))->currentText(), QStringLiteral("Acme Learning"))
        << "a later activation keeps the list and the choice";

    // The file check comes first, whatever the dates hold.
    click(window_, QStringLiteral("optFile"));
    click(window_, QStringLiteral("cmdPrint"));
    EXPECT_EQ(prompter().messages(), QStringList{common::reports::kNoFileMessage});
    click(window_, QStringLiteral("optDisplay"));
    prompter().reset();
    click(window_, QStringLiteral("cmdPrint"));
    EXPECT_EQ(prompter().messages(), QStringList{common::reports::kInvalidDatesMessage});
    // A customer nobody has is looked up before the dates are compared.
    setDate("txtStartDate", QDate(2025, 3, 4));
    setDate("txtEndDate", QDate(2025, 3, 1));
    child<QComboBox>(window_, QStringLiteral("cboCustomers"))->setEditText(QStringLiteral("Nobody"));
    prompter().reset();
    click(window_, QStringLiteral("cmdPrint"));
    ASSERT_EQ(prompter().messages().size(), 1);
    EXPECT_TRUE(prompter().lastMessage().startsWith(QStringLiteral("The following error occured while attempting to process")));
    child<QComboBox>(window_, QStringLiteral("cboCustomers"))->setCurrentIndex(1);
    prompter().reset();
    click(window_, QStringLiteral("cmdPrint"));
    EXPECT_EQ(prompter().messages(), QStringList{common::reports::kDateOrderMessage});

    setDate("txtStartDate", QDate(2025, 3, 2));
    setDate("txtEndDate", QDate(2025, 3, 2));
    EXPECT_EQ(displayed(), (QVariantList{true, QStringLiteral("ACME"), QStringLiteral("EAST"), QStringLiteral("SALES"),
                                         QDate(2025, 3, 2), QDate(2025, 3, 2), QStringLiteral("%"), QStringLiteral("%")}));
    delete window_.data();

    open("ShipmentSummary");
    QApplication::sendEvent(window_, &activate);
    setDate("txtStartDate", QDate(2025, 3, 2));
    setDate("txtEndDate", QDate(2025, 3, 3));
    child<QComboBox>(window_, QStringLiteral("cboShipper"))->setCurrentText(QStringLiteral("UPS"));
    const QString text = printed();
    EXPECT_TRUE(text.contains(QStringLiteral("1Z111")) && text.contains(QStringLiteral("1Z999"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("7777")));
    EXPECT_TRUE(text.contains(QStringLiteral("Other Co")) && text.contains(QStringLiteral("Acme Learning")));
    EXPECT_TRUE(text.contains(QStringLiteral("03/02/2025 to 03/03/2025")));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Customer: ALL\\s+Shipper: UPS")))) << "the heading shows the choices";

    open("ShipmentSummary");
    QApplication::sendEvent(window_, &activate);
    setDate("txtStartDate", QDate(2025, 3, 1));
    setDate("txtEndDate", QDate(2025, 3, 31));
    typeInto(window_, QStringLiteral("txtReferenceNum"), QString::number(ours2_));
    click(window_, QStringLiteral("optFile"));
    typeInto(window_, QStringLiteral("txtFilename"), QDir(exportFolder()).filePath(QStringLiteral("ship")));
    click(window_, QStringLiteral("cmdPrint"));
    EXPECT_TRUE(!window_ || !window_->isVisible()) << "closes after its export";
    const QString sheet = QString::fromUtf8(
        QJsonDocument(testsupport::readWorkbook(QDir(exportFolder()).filePath(QStringLiteral("ship.xlsx")))).toJson());
    EXPECT_TRUE(sheet.contains(QStringLiteral("7777"))) << sheet.toStdString();
    EXPECT_FALSE(sheet.contains(QStringLiteral("1Z111")));
}

// Enter in the Customer box takes the name its inline completion offers and runs Print at once,
// as it does in a box that Tab has just selected.
TEST_P(ShipmentSummaryTest, OneEnterInTheCustomerBoxCompletesTheNameAndRunsPrint) {
    open("ShipmentSummary");
    setDate("txtStartDate", QDate(2025, 3, 2));
    setDate("txtEndDate", QDate(2025, 3, 2));
    auto* customers = child<QComboBox>(window_, QStringLiteral("cboCustomers"));
    customers->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(customers, QStringLiteral("acm"));
    ASSERT_EQ(customers->currentText(), QStringLiteral("acme Learning")) << "the completion offers the rest of the name";
    QTest::keyClick(customers, Qt::Key_Return);
    testsupport::settle();
    ASSERT_TRUE(child<QWidget>(window_, QStringLiteral("crViewer"))->isVisible()) << prompter().lastMessage().toStdString();
    EXPECT_EQ(window_->currentReport().parameterValues().mid(1, 3),
              (QVariantList{QStringLiteral("ACME"), QStringLiteral("EAST"), QStringLiteral("SALES")}));
}

// "_" and "%" in a chosen customer's key or shipper are matched as themselves.
TEST_P(ShipmentSummaryTest, PatternCharactersInAChoiceMatchOnlyThemselves) {
    const CustomerKey underscore(QStringLiteral("AB_D"), QStringLiteral("D%"), QStringLiteral("S"));
    const CustomerKey lookalike(QStringLiteral("ABXD"), QStringLiteral("DIV"), QStringLiteral("S"));
    for (const auto& [k, name] : {std::pair{underscore, "Underscore Co"}, std::pair{lookalike, "Lookalike Co"}})
        data::MainConnection().insert(QStringLiteral("Customer Identification"), {{QStringLiteral("CustomerId"), k.customerId},
                                                                                  {QStringLiteral("Division"), k.division},
                                                                                  {QStringLiteral("Department"), k.department},
                                                                                  {QStringLiteral("Name"), QLatin1String(name)},
                                                                                  {QStringLiteral("Inactive"), false}});
    ship(addOrder({QStringLiteral("ST"), at(2025, 3, 1), {}, {}, {}}, &underscore), at(2025, 3, 2), QStringLiteral("U_S"),
         QStringLiteral("TRK-UNDER"));
    ship(addOrder({QStringLiteral("ST"), at(2025, 3, 1), {}, {}, {}}, &lookalike), at(2025, 3, 2), QStringLiteral("UPS"),
         QStringLiteral("TRK-LOOK"));
    const struct {
        const char* customer;
        const char* shipper;
        const char* heading;
    } choices[] = {{"Underscore Co", "ALL", "Customer: AB_D D% S\\s+Shipper: ALL"}, {"ALL", "U_S", "Customer: ALL\\s+Shipper: U_S"}};
    for (const auto& c : choices) {
        SCOPED_TRACE(c.heading);
        open("ShipmentSummary");
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(window_, &activate);
        child<QComboBox>(window_, QStringLiteral("cboCustomers"))->setCurrentText(QLatin1String(c.customer));
        child<QComboBox>(window_, QStringLiteral("cboShipper"))->setCurrentText(QLatin1String(c.shipper));
        setDate("txtStartDate", QDate(2025, 3, 1));
        setDate("txtEndDate", QDate(2025, 3, 31));
        const QString text = printed();
        EXPECT_TRUE(text.contains(QStringLiteral("TRK-UNDER"))) << text.toStdString();
        for (const char* other : {"TRK-LOOK", "1Z111", "1Z999", "7777"}) EXPECT_FALSE(text.contains(QLatin1String(other))) << other;
        EXPECT_TRUE(text.contains(QRegularExpression(QLatin1String(c.heading)))) << text.toStdString();
    }
}

TEST_P(OrderReportWindowsTest, MenuEntriesOpenTheseWindows) {
    const struct {
        const char* menu;
        int index;
        const char* window;
    } cases[] = {{"mnuReportOrdersRpt", 0, "OrderStatusReport"}, {"mnuReportOrdersRpt", 1, "PerformanceReport"},
                 {"mnuReportOrdersRpt", 3, "OrderOrigReport"},   {"mnuReportOrdersRpt", 5, "frmOrderVolume"},
                 {"mnuReportOrdersRpt", 6, "OpenPrintOrderReport"}, {"mnuReportOrdersRpt", 7, "OpenOrderReport"},
                 {"mnuReportShipmentRpt", 0, "ShipmentSummary"}};
    for (const auto& c : cases) {
        const shell::Command* cmd = shell::commandByEntry(QString::fromLatin1(c.menu), c.index);
        ASSERT_NE(cmd, nullptr) << c.window;
        EXPECT_EQ(cmd->action, shell::Action::Open) << c.window;
        EXPECT_EQ(cmd->target, QString::fromLatin1(c.window));
        EXPECT_TRUE(ui::WindowRegistry::has(cmd->target)) << c.window;
    }
    for (const char* key : {"OrderStatusReport", "DistLrn", "OrderOrigReport"}) {
        const shell::Command* cmd = shell::commandByKey(QString::fromLatin1(key));
        ASSERT_NE(cmd, nullptr) << key;
        EXPECT_TRUE(ui::WindowRegistry::has(cmd->target)) << key;
    }
}

TESSARY_ENGINES(OrderReportWindowsTest);
TESSARY_ENGINES(ShipmentSummaryTest);

}  // namespace
