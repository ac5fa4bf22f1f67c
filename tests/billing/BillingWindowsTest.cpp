// The billing windows as a user meets them: the checks of OK in their order, the messages of
// an empty period and of a failed save, and the three workbooks read back by openpyxl with
// their sheet, title, captions, formats, alignments, widths and typed values.

#include "BillingFixture.h"

#include "billing/BillingDetails.h"
#include "billing/BillingExport.h"
#include "billing/BillingRun.h"
#include "common/ExportFolder.h"
#include "common/Session.h"
#include "platform/controls/BoundInputs.h"
#include "platform/data/Connections.h"
#include "platform/types/Money.h"
#include "platform/ui/WindowRegistry.h"
#include "support/Drive.h"
#include "support/Readers.h"
#include "support/ScriptedPrompter.h"
#include "support/WindowRef.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QFileInfo>
#include <QJsonArray>
#include <QPointer>
#include <QTableWidget>

using namespace billingtest;
using namespace testsupport;

namespace {

// No value in the cell (absent, or present only for its format).
bool blank(const QJsonObject& wb, const QString& sheet, const QString& ref) {
    const QJsonValue v = cell(wb, sheet, ref).value(QStringLiteral("v"));
    return v.isUndefined() || v.isNull();
}

class BillingWindowsTest : public BillingTest {
protected:
    void SetUp() override {
        BillingTest::SetUp();
        for (const char* t : {"DS", "DR", "PR", "RP"}) addOrderType(QLatin1String(t), QStringLiteral("Type %1").arg(QLatin1String(t)));
    }
    WindowRef<QWidget> open(const QString& name) {
        WindowRef<QWidget> w = ui::WindowRegistry::create(name);
        EXPECT_NE(w, nullptr);
        if (w) w->show();
        settle();
        return w;
    }
    // Selects the rows of these codes in an order-type list (the first becomes current).
    static void choose(QWidget* w, const QString& list, const QStringList& codes) {
        auto* table = child<QTableWidget>(w, list);
        table->clearSelection();
        bool first = true;
        for (int r = 0; r < table->rowCount(); ++r) {
            if (!codes.contains(table->item(r, 0)->data(Qt::UserRole).toString())) continue;
            if (first)
                table->setCurrentCell(r, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            else
                table->selectionModel()->select(table->model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
            first = false;
        }
    }
    static QStringList listed(QWidget* w, const QString& list) {
        auto* table = child<QTableWidget>(w, list);
        QStringList codes;
        for (int r = 0; r < table->rowCount(); ++r) codes << table->item(r, 0)->data(Qt::UserRole).toString();
        return codes;
    }
    // One shipped March line of each kind of the "DS" order type.
    int addMarchOrder() {
        addProduct(QStringLiteral("A-1"), {{QStringLiteral("AccountNumber"), QStringLiteral("0012345")},
                                           {QStringLiteral("Modality"), QStringLiteral("CT")},
                                           {QStringLiteral("BillType"), QStringLiteral("PB")},
                                           {QStringLiteral("DistChargeCode"), QStringLiteral("SHIP")}});
        addRange(QStringLiteral("DS"), QStringLiteral("SHIP"), QStringLiteral("B"), 1, 100, 12.50);
        addStockroom();
        const int order = addOrder(QStringLiteral("DS"), {{QStringLiteral("Dept"), QStringLiteral("007")},
                                                          {QStringLiteral("OrdDte"), at(2024, 3, 1)},
                                                          {QStringLiteral("ShCity"), QStringLiteral("Dayton")},
                                                          {QStringLiteral("ShStprov"), QStringLiteral("OH")},
                                                          {QStringLiteral("ShPostal"), QStringLiteral("45402")},
                                                          {QStringLiteral("Email"), QStringLiteral("ann@example.com")},
                                                          {QStringLiteral("ClockNo"), QStringLiteral("C-9")},
                                                          {QStringLiteral("ShName1"), QStringLiteral("Dock 4")}});
        addBox(order, 1, QStringLiteral("UPS"));
        addLine(order, 1, QStringLiteral("A-1"), QStringLiteral("SHIP"), at(2024, 3, 31, 18, 30),
                {{QStringLiteral("Qty"), 3}, {QStringLiteral("Price"), 1.25}, {QStringLiteral("SDQty"), 40},
                 {QStringLiteral("Description"), QStringLiteral("Guide")}});
        addImpression(order, 1, QStringLiteral("IMP101"), 6);
        return order;
    }
    void addStockroom() {
        const CustomerKey k = billingCustomer();
        data::MainConnection().exec(QStringLiteral("INSERT INTO \"Stockrooms\" (\"CustomerId\", \"Division\", \"Department\", "
                                                   "\"Code\", \"Description\") VALUES (?, ?, ?, 'MAIN', 'Main room')"),
                                    {k.customerId, k.division, k.department});
        data::MainConnection().exec(
            QStringLiteral("INSERT INTO \"Product Locations\" (\"CustomerId\", \"Division\", \"Department\", "
                           "\"ProductIdentifier\", \"Stockroom\", \"LocInStockroom\", \"Qty\", \"Type\") "
                           "VALUES (?, ?, ?, 'A-1', 'MAIN', 'R1', 5, 'P')"),
            {k.customerId, k.division, k.department});
    }
    // Runs an export window over March with the "DS" type.
    void runExport(const QString& window, const QString& start = QStringLiteral("03/01/2024"),
                   const QString& end = QStringLiteral("03/31/2024")) {
        auto w = open(window);
        typeInto(w, QStringLiteral("txtSdte"), start);
        typeInto(w, QStringLiteral("txtEdte"), end);
        choose(w, QStringLiteral("TDBList1"), {QStringLiteral("DS")});
        click(w, QStringLiteral("cmdOK"));
        settle();
        EXPECT_TRUE(w.isNull() || !w->isVisible()) << "the window closes after a run";
    }
};

TEST_P(BillingWindowsTest, OkChecksItsEntriesInOrder) {
    auto w = open(QStringLiteral("PrintBillingReport"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Print Billing Report"));
    EXPECT_EQ(listed(w, QStringLiteral("TDBList1")), (QStringList{QStringLiteral("DS"), QStringLiteral("PR"), QStringLiteral("RP")}));
    struct Step {
        const char* start;
        const char* end;
        bool chooseType;
        const char* folder;  // the export folder setting; nullptr: the fixture's folder
        QString message;
        const char* focus;
    };
    const Step steps[] = {
        {"", "", false, nullptr, QStringLiteral("A Start Date is Required!"), "txtSdte"},
        {"03/01/2024", "", false, nullptr, QStringLiteral("A End Date is Required!"), "txtEdte"},
        {"03/01/2024", "03/31/2024", false, nullptr, QStringLiteral("You must select at least ONE Status!"), "TDBList1"},
        {"13/45/2024", "03/31/2024", true, nullptr, QStringLiteral("Start Date is NOT valid!"), "txtSdte"},
        {"03/01/2024", "03/3", true, nullptr, QStringLiteral("End Date is NOT valid!"), "txtEdte"},
        {"03/01/2024", "03/31/2024", true, "", common::kExportFolderNotSetMessage, "cmdCancel"},
        {"03/01/2024", "03/31/2024", true, "exports", common::kExportFolderNotSetMessage, "cmdCancel"},
    };
    for (const Step& s : steps) {
        prompter().reset();
        typeInto(w, QStringLiteral("txtSdte"), QLatin1String(s.start));
        typeInto(w, QStringLiteral("txtEdte"), QLatin1String(s.end));
        if (s.chooseType) choose(w, QStringLiteral("TDBList1"), {QStringLiteral("DS")});
        Session::instance().settings().XlsExportDir = s.folder ? QString::fromLatin1(s.folder) : exportDir();
        click(w, QStringLiteral("cmdOK"));
        SCOPED_TRACE(s.message.toStdString());
        ASSERT_FALSE(w.isNull()) << prompter().messages().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(prompter().messages(), QStringList{s.message});
        EXPECT_EQ(w->focusWidget() ? w->focusWidget()->objectName() : QString(), QLatin1String(s.focus));
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    EXPECT_TRUE(exportedFiles().isEmpty());
}

TEST_P(BillingWindowsTest, AnEmptyPeriodSaysSoAndWritesNothing) {
    addMarchOrder();
    for (const char* window : {"PrintBillingReport", "DistBillingReport"}) {
        prompter().reset();
        // A start after the end passes the checks and finds nothing.
        runExport(QLatin1String(window), QStringLiteral("04/02/2024"), QStringLiteral("04/01/2024"));
        EXPECT_EQ(prompter().messages(), QStringList{QStringLiteral("There are no records to export!")}) << window;
    }
    EXPECT_TRUE(exportedFiles().isEmpty());
    auto d = open(QStringLiteral("DistBillingReport"));
    EXPECT_EQ(listed(d, QStringLiteral("TDBList1")), (QStringList{QStringLiteral("DR"), QStringLiteral("DS")}));
}

// A window opened for another customer lists the order types of the customer made current
// afterwards, and its run exports that customer's lines.
TEST_P(BillingWindowsTest, AWindowFollowsTheCustomerMadeCurrent) {
    const int order = addMarchOrder();
    const struct {
        const char* window;
        const char* list;
        const char* start;
        const char* end;
        const char* run;
    } windows[] = {
        {"PrintBillingReport", "TDBList1", "txtSdte", "txtEdte", "cmdOK"},
        {"DistBillingReport", "TDBList1", "txtSdte", "txtEdte", "cmdOK"},
        {"BillingDetailsReport", "lstOrderTypes", "txtStartDate", "txtEndDate", "cmdExport"},
    };
    for (const auto& c : windows) {
        SCOPED_TRACE(c.window);
        Session::instance().setCurrentCustomer({QStringLiteral("OTHER1"), QString(), QString()}, Session::Refresh::Now);
        auto w = open(QLatin1String(c.window));
        EXPECT_TRUE(listed(w, QLatin1String(c.list)).isEmpty());
        Session::instance().setCurrentCustomer(billingCustomer(), Session::Refresh::Now);
        settle();
        EXPECT_TRUE(listed(w, QLatin1String(c.list)).contains(QStringLiteral("DS")));
        typeInto(w, QLatin1String(c.start), QStringLiteral("03/01/2024"));
        typeInto(w, QLatin1String(c.end), QStringLiteral("03/31/2024"));
        choose(w, QLatin1String(c.list), {QStringLiteral("DS")});
        const qsizetype before = exportedFiles().size();
        prompter().reset();
        click(w, QLatin1String(c.run));
        settle();
        ASSERT_EQ(exportedFiles().size(), before + 1) << prompter().messages().join(QLatin1Char('|')).toStdString();
        if (!w.isNull()) w->close();
    }
    EXPECT_EQ(cell(readWorkbook(exportedFiles().filter(QStringLiteral("PrintBilling")).value(0)), QStringLiteral("Print Billing"),
                   QStringLiteral("A4"))
                  .value(QStringLiteral("v"))
                  .toInt(),
              order);
}

TEST_P(BillingWindowsTest, PrintWorkbookReadsBackAsLaidOut) {
    const int order = addMarchOrder();
    runExport(QStringLiteral("PrintBillingReport"));
    const QStringList files = exportedFiles();
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(QFileInfo(files[0]).fileName().contains(QRegularExpression(QStringLiteral("^PrintBilling\\d{14}\\.xlsx$"))));
    EXPECT_EQ(prompter().messages(), QStringList{QStringLiteral("The file has been saved as '%1'").arg(files[0])});
    const QJsonObject wb = readWorkbook(files[0]);
    const QString sheet = QStringLiteral("Print Billing");
    EXPECT_EQ(wb.value(QStringLiteral("sheets")).toArray(), QJsonArray{sheet});
    const QJsonObject title = cell(wb, sheet, QStringLiteral("A1"));
    EXPECT_EQ(title.value(QStringLiteral("v")).toString(), QStringLiteral("Print Billing Report"));
    EXPECT_EQ(title.value(QStringLiteral("font")).toString(), QStringLiteral("MS Sans Serif"));
    EXPECT_TRUE(title.value(QStringLiteral("bold")).toBool());
    EXPECT_EQ(title.value(QStringLiteral("size")).toDouble(), 18.0);
    const QStringList captions = {"Order Number", "Order Date", "Unit Number", "Account Number", "Modality", "Order Type",
                                  "Direction Number", "Description", "Qty", "Unit Price", "Extended Price",
                                  "Ship/Complete Date", "Requestor Name", "Requestor Email", "Requestor MSA/Clock #",
                                  "Name #1", "Name #2", "8.5 x 11 B&W Impressions", "11 x 17 B&W Impressions",
                                  "8.5 x 11 Color Impressions", "11 x 17 Color Impressions", "KAJ Color Impressions",
                                  "KAJ B&W Impressions", "8.5 x 5.5 B&W Impressions", "Invoice As"};
    auto col = [](int c) { return QString(QChar(char16_t(u'A' + c - 1))); };
    for (int c = 1; c <= 25; ++c) {
        const QJsonObject h = cell(wb, sheet, col(c) + QStringLiteral("3"));
        EXPECT_EQ(h.value(QStringLiteral("v")).toString(), captions[c - 1]);
        EXPECT_TRUE(h.value(QStringLiteral("bold")).toBool()) << c;
        EXPECT_EQ(h.value(QStringLiteral("wrap")).toBool(), c >= 14 && c <= 20) << c;
        const QJsonObject v = cell(wb, sheet, col(c) + QStringLiteral("4"));
        const bool right = (c >= 7 && c <= 9) || (c >= 14 && c <= 20);
        EXPECT_EQ(v.value(QStringLiteral("align")).toString(), c == 1 ? QString() : right ? QStringLiteral("right") : QStringLiteral("left"))
            << c;
    }
    EXPECT_TRUE(cell(wb, sheet, QStringLiteral("A2")).isEmpty());
    // Typed values: numbers, dates, text where the column is text.
    EXPECT_EQ(cell(wb, sheet, QStringLiteral("A4")).value(QStringLiteral("v")).toInt(), order);
    EXPECT_EQ(cell(wb, sheet, QStringLiteral("A4")).value(QStringLiteral("t")).toString(), QStringLiteral("n"));
    EXPECT_EQ(cell(wb, sheet, QStringLiteral("B4")).value(QStringLiteral("v")).toString(), QStringLiteral("2024-03-01T00:00:00"));
    EXPECT_TRUE(cell(wb, sheet, QStringLiteral("B4")).value(QStringLiteral("date")).toBool());
    EXPECT_EQ(cell(wb, sheet, QStringLiteral("C4")).value(QStringLiteral("v")).toString(), QStringLiteral("007"));
    EXPECT_EQ(cell(wb, sheet, QStringLiteral("C4")).value(QStringLiteral("fmt")).toString(), QStringLiteral("@"));
    EXPECT_EQ(cell(wb, sheet, QStringLiteral("F4")).value(QStringLiteral("fmt")).toString(), QStringLiteral("@"));
    EXPECT_NE(cell(wb, sheet, QStringLiteral("G4")).value(QStringLiteral("fmt")).toString(), QStringLiteral("@"));
    EXPECT_EQ(cell(wb, sheet, QStringLiteral("I4")).value(QStringLiteral("v")).toInt(), 3);
    EXPECT_EQ(cell(wb, sheet, QStringLiteral("J4")).value(QStringLiteral("v")).toDouble(), 1.25);
    EXPECT_EQ(cell(wb, sheet, QStringLiteral("J4")).value(QStringLiteral("fmt")).toString(), QStringLiteral("$#,##0.00"));
    // The extended price is money made from money: kept as made, under the money format.
    EXPECT_EQ(cell(wb, sheet, QStringLiteral("K4")).value(QStringLiteral("v")).toDouble(), 3.75);
    EXPECT_EQ(cell(wb, sheet, QStringLiteral("K4")).value(QStringLiteral("fmt")).toString(), QStringLiteral("$#,##0.00"));
    EXPECT_EQ(cell(wb, sheet, QStringLiteral("L4")).value(QStringLiteral("v")).toString(), QStringLiteral("2024-03-31T18:30:00"));
    EXPECT_EQ(cell(wb, sheet, QStringLiteral("S4")).value(QStringLiteral("v")).toInt(), 6);
    EXPECT_EQ(cell(wb, sheet, QStringLiteral("S4")).value(QStringLiteral("t")).toString(), QStringLiteral("n"));
    EXPECT_TRUE(blank(wb, sheet, QStringLiteral("Q4")));
    EXPECT_EQ(cell(wb, sheet, QStringLiteral("Y4")).value(QStringLiteral("v")).toString(), QStringLiteral("PB"));
    // Column A keeps the default width; the others are fitted (the wrapped captions to
    // their longest word, so no wider than the width of 17 they were given first).
    const QJsonObject widths = wb.value(sheet).toObject().value(QStringLiteral("widths")).toObject();
    EXPECT_FALSE(widths.contains(QStringLiteral("A")));
    for (int c = 2; c <= 25; ++c) EXPECT_TRUE(widths.contains(col(c))) << c;
    EXPECT_GT(widths.value(QStringLiteral("M")).toDouble(), widths.value(QStringLiteral("I")).toDouble());
}

TEST_P(BillingWindowsTest, DistributionWorkbookReadsBackAsLaidOut) {
    const int order = addMarchOrder();
    runExport(QStringLiteral("DistBillingReport"));
    const QStringList files = exportedFiles();
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(QFileInfo(files[0]).fileName().contains(QRegularExpression(QStringLiteral("^DistBilling\\d{14}\\.xlsx$"))));
    const QJsonObject wb = readWorkbook(files[0]);
    const QString sheet = QStringLiteral("Distribution Billing");
    EXPECT_EQ(wb.value(QStringLiteral("sheets")).toArray(), QJsonArray{sheet});
    EXPECT_EQ(cell(wb, sheet, QStringLiteral("A1")).value(QStringLiteral("v")).toString(), QStringLiteral("Distribution Billing Report"));
    const QStringList captions = {"Order Number", "Order Date", "Unit Number", "Account Number", "Ship-To City",
                                  "Ship-To State", "Ship_To Zip", "Order Type", "Direction Number", "Ship Method",
                                  "SD Qty", "Ship/Complete Date", "Requestor Name", "Requestor Email",
                                  "Requestor MSA/Clock #", "Invoice As", "Distribution Fee", "Stockroom", ""};
    for (int c = 1; c <= 19; ++c) {
        const QString letter(QChar(char16_t(u'A' + c - 1)));
        const QJsonObject h = cell(wb, sheet, letter + QStringLiteral("3"));
        EXPECT_FALSE(h.isEmpty()) << c;
        EXPECT_EQ(h.value(QStringLiteral("v")).toString(), captions[c - 1]) << c;
        EXPECT_TRUE(h.value(QStringLiteral("bold")).toBool()) << c;
        EXPECT_EQ(h.value(QStringLiteral("align")).toString(), QStringLiteral("left")) << c;
        if (c <= 18) {
            const QJsonObject v = cell(wb, sheet, letter + QStringLiteral("4"));
            EXPECT_EQ(v.value(QStringLiteral("align")).toString(),
                      c == 1 ? QString() : (c == 11 || c == 17) ? QStringLiteral("right") : QStringLiteral("left"))
                << c;
        }
    }
    EXPECT_TRUE(blank(wb, sheet, QStringLiteral("S4")));
    EXPECT_EQ(cell(wb, sheet, QStringLiteral("A4")).value(QStringLiteral("v")).toInt(), order);
    EXPECT_EQ(cell(wb, sheet, QStringLiteral("C4")).value(QStringLiteral("fmt")).toString(), QStringLiteral("@"));
    EXPECT_EQ(cell(wb, sheet, QStringLiteral("I4")).value(QStringLiteral("v")).toString(), QStringLiteral("A-1"));
    EXPECT_EQ(cell(wb, sheet, QStringLiteral("I4")).value(QStringLiteral("fmt")).toString(), QStringLiteral("@"));
    EXPECT_EQ(cell(wb, sheet, QStringLiteral("J4")).value(QStringLiteral("v")).toString(), QStringLiteral("UPS"));
    EXPECT_EQ(cell(wb, sheet, QStringLiteral("K4")).value(QStringLiteral("v")).toInt(), 40);
    EXPECT_EQ(cell(wb, sheet, QStringLiteral("P4")).value(QStringLiteral("v")).toString(), QStringLiteral("PB"));
    // The charge code is written nowhere; the fee and the stockroom sit one column left.
    EXPECT_EQ(cell(wb, sheet, QStringLiteral("Q4")).value(QStringLiteral("v")).toDouble(), 12.5);
    EXPECT_EQ(cell(wb, sheet, QStringLiteral("Q4")).value(QStringLiteral("fmt")).toString(), QStringLiteral("$#,##0.00"));
    EXPECT_EQ(cell(wb, sheet, QStringLiteral("R4")).value(QStringLiteral("v")).toString(), QStringLiteral("Main room"));
    for (const QJsonValue& v : wb.value(sheet).toObject().value(QStringLiteral("cells")).toObject())
        EXPECT_NE(v.toObject().value(QStringLiteral("v")).toString(), QStringLiteral("SHIP"));
}

// The amounts the billing workbooks make are exact: the extended prices 3 x 2.0250 and
// 3 x 0.3350, and a 10.00 block shared by lines of 1 and 2 units, each cell holding the
// amount as made (to four places) under the money format.
TEST_P(BillingWindowsTest, MadeAmountsAreWrittenExactly) {
    const int order = addMarchOrder();
    addProduct(QStringLiteral("B-2"), {{QStringLiteral("DistChargeCode"), QStringLiteral("TEN")}});
    addProduct(QStringLiteral("C-3"), {{QStringLiteral("DistChargeCode"), QStringLiteral("TEN")}});
    addRange(QStringLiteral("DS"), QStringLiteral("TEN"), QStringLiteral("B"), 1, 100, 10.00);
    const QDateTime shipped = at(2024, 3, 12, 9);
    addLine(order, 2, QStringLiteral("B-2"), QStringLiteral("SHIP"), shipped,
            {{QStringLiteral("Qty"), 3},
             {QStringLiteral("Price"), QVariant::fromValue(*Money::parse(QStringLiteral("2.0250")))},
             {QStringLiteral("SDQty"), 1}});
    addLine(order, 3, QStringLiteral("C-3"), QStringLiteral("SHIP"), shipped,
            {{QStringLiteral("Qty"), 3},
             {QStringLiteral("Price"), QVariant::fromValue(*Money::parse(QStringLiteral("0.3350")))},
             {QStringLiteral("SDQty"), 2}});
    const struct {
        const char* window;
        const char* sheet;
        const char* column;
        QList<double> amounts;  // rows 4 on: by ship date, then product
    } exports[] = {
        {"PrintBillingReport", "Print Billing", "K", {6.075, 1.005, 3.75}},
        {"DistBillingReport", "Distribution Billing", "Q", {3.3333, 6.6667, 12.5}},
    };
    for (const auto& e : exports) {
        const QStringList before = exportedFiles();
        runExport(QLatin1String(e.window));
        QStringList files = exportedFiles();
        for (const QString& f : before) files.removeAll(f);
        ASSERT_EQ(files.size(), 1) << e.window;
        const QJsonObject wb = readWorkbook(files[0]);
        for (int i = 0; i < e.amounts.size(); ++i) {
            const QJsonObject c = cell(wb, QLatin1String(e.sheet), QLatin1String(e.column) + QString::number(4 + i));
            EXPECT_EQ(c.value(QStringLiteral("v")).toDouble(), e.amounts[i]) << e.window << " row " << 4 + i;
            EXPECT_EQ(c.value(QStringLiteral("fmt")).toString(), QStringLiteral("$#,##0.00")) << e.window << " row " << 4 + i;
        }
    }
}

// Three lines of one product in one shipment fold into one line of 2,200,000,000 units, past
// 32 bits: the workbook holds that quantity and the block's charge, as the rules give.
TEST_P(BillingWindowsTest, AShipmentPast32BitsReadsBackWhole) {
    const int order = addMarchOrder();
    for (const auto& [seq, qty] : {std::pair{2, 1100000000}, std::pair{3, 1099999960}})
        addLine(order, seq, QStringLiteral("A-1"), QStringLiteral("SHIP"), at(2024, 3, 31, 18, 30), {{QStringLiteral("SDQty"), qty}});
    runExport(QStringLiteral("DistBillingReport"));
    const QStringList files = exportedFiles();
    ASSERT_EQ(files.size(), 1);
    const QJsonObject wb = readWorkbook(files[0]);
    const QString sheet = QStringLiteral("Distribution Billing");
    EXPECT_EQ(cell(wb, sheet, QStringLiteral("K4")).value(QStringLiteral("v")).toDouble(), 2200000000.0);
    EXPECT_NEAR(cell(wb, sheet, QStringLiteral("Q4")).value(QStringLiteral("v")).toDouble(), 12.5, 1e-9);
    EXPECT_TRUE(blank(wb, sheet, QStringLiteral("A5")));
}

TEST_P(BillingWindowsTest, ASaveThatFailsIsReported) {
    addMarchOrder();
    // A folder that does not exist, and one that cannot be written (a file, or /proc).
    QFile blocker(exportDir() + QStringLiteral("/file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    for (const QString& folder : {exportDir() + QStringLiteral("/missing"), blocker.fileName(), QStringLiteral("/proc")}) {
        for (const char* window : {"PrintBillingReport", "DistBillingReport"}) {
            prompter().reset();
            Session::instance().settings().XlsExportDir = folder;
            runExport(QLatin1String(window));
            ASSERT_EQ(prompter().messages().size(), 1) << window;
            EXPECT_TRUE(prompter().lastMessage().contains(QStringLiteral("could not be")))
                << window << " " << prompter().lastMessage().toStdString();
            EXPECT_FALSE(prompter().lastMessage().startsWith(QStringLiteral("The file has been saved"))) << window;
        }
    }
    EXPECT_TRUE(exportedFiles().isEmpty());
}

// Lines go into the workbook as they are built: a later shipment that cannot be priced
// stops the run with its reason, and the lines already written leave no file behind.
TEST_P(BillingWindowsTest, AShipmentThatCannotBePricedLeavesNoWorkbook) {
    const int first = addMarchOrder();
    addProduct(QStringLiteral("B-2"), {{QStringLiteral("DistChargeCode"), QStringLiteral("BAD")}});
    addRange(QStringLiteral("DS"), QStringLiteral("BAD"), QStringLiteral("B"), 1, 100, 5.00);
    data::MainConnection().exec(QStringLiteral("UPDATE \"Distrib Charges\" SET \"Amount\" = NULL WHERE \"DistChargeCode\" = 'BAD'"));
    const int second = addOrder(QStringLiteral("DS"));
    ASSERT_GT(second, first);
    addBox(second, 1, QStringLiteral("UPS"));
    addLine(second, 1, QStringLiteral("B-2"), QStringLiteral("SHIP"), at(2024, 3, 20), {{QStringLiteral("SDQty"), 4}});
    prompter().reset();
    runExport(QStringLiteral("DistBillingReport"));
    ASSERT_EQ(prompter().messages().size(), 1);
    EXPECT_TRUE(prompter().lastMessage().contains(QStringLiteral("has no amount"))) << prompter().lastMessage().toStdString();
    EXPECT_TRUE(exportedFiles().isEmpty());
}

TEST_P(BillingWindowsTest, BillingDetailsExportAndStayOpen) {
    addMarchOrder();
    auto w = open(QStringLiteral("BillingDetailsReport"));
    EXPECT_EQ(listed(w, QStringLiteral("lstOrderTypes")).size(), 4);
    struct Step {
        const char* start;
        const char* end;
        bool chooseType;
        const char* message;
    };
    const Step refusals[] = {
        {"", "03/31/2024", false, "The start or end date provided is invalid.  Please enter a valid start and end date."},
        {"04/01/2024", "03/31/2024", false,
         "Start date must be the same or before the end date.  Please enter a valid start and end date."},
        {"03/01/2024", "03/31/2024", false, "You MUST select at least one order type!"},
        {"03/30/2024", "03/30/2024", true, "There are no records to export!"},
    };
    for (const Step& s : refusals) {
        prompter().reset();
        typeInto(w, QStringLiteral("txtStartDate"), QLatin1String(s.start));
        typeInto(w, QStringLiteral("txtEndDate"), QLatin1String(s.end));
        child<QTableWidget>(w, QStringLiteral("lstOrderTypes"))->clearSelection();
        if (s.chooseType) choose(w, QStringLiteral("lstOrderTypes"), {QStringLiteral("DS")});
        click(w, QStringLiteral("cmdExport"));
        EXPECT_EQ(prompter().messages(), QStringList{QLatin1String(s.message)});
    }
    // An export folder that is not a full path is refused, naming the setting.
    for (const char* folder : {"", "exports"}) {
        Session::instance().settings().XlsExportDir = QString::fromLatin1(folder);
        prompter().reset();
        typeInto(w, QStringLiteral("txtStartDate"), QStringLiteral("03/01/2024"));
        typeInto(w, QStringLiteral("txtEndDate"), QStringLiteral("03/31/2024"));
        choose(w, QStringLiteral("lstOrderTypes"), {QStringLiteral("DS")});
        click(w, QStringLiteral("cmdExport"));
        EXPECT_EQ(prompter().messages(), QStringList{common::kExportFolderNotSetMessage}) << folder;
    }
    Session::instance().settings().XlsExportDir = exportDir();
    EXPECT_TRUE(exportedFiles().isEmpty());
    // The end day is covered whole: the line shipped at 18:30 on it is exported.
    prompter().reset();
    typeInto(w, QStringLiteral("txtStartDate"), QStringLiteral("03/31/2024"));
    typeInto(w, QStringLiteral("txtEndDate"), QStringLiteral("03/31/2024"));
    choose(w, QStringLiteral("lstOrderTypes"), {QStringLiteral("DS"), QStringLiteral("PR")});
    click(w, QStringLiteral("cmdExport"));
    ASSERT_FALSE(w.isNull());
    EXPECT_TRUE(w->isVisible());
    const QStringList files = exportedFiles();
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(QFileInfo(files[0]).fileName().contains(QRegularExpression(QStringLiteral("^ACME   -BillingDetails\\d{14}\\.xlsx$"))))
        << files[0].toStdString();
    EXPECT_EQ(prompter().messages(), QStringList{QStringLiteral("The file has been saved as '%1'").arg(files[0])});
    const QJsonObject wb = readWorkbook(files[0]);
    const QString sheet = QStringLiteral("Billing Details");
    EXPECT_EQ(wb.value(QStringLiteral("sheets")).toArray(), QJsonArray{sheet});
    const QJsonObject title = cell(wb, sheet, QStringLiteral("A1"));
    EXPECT_EQ(title.value(QStringLiteral("v")).toString(), QStringLiteral("Billing Details Report"));
    EXPECT_EQ(title.value(QStringLiteral("size")).toDouble(), 18.0);
    QHash<QString, QString> byCaption;  // caption -> column letter
    for (int c = 0; c < 26; ++c) {
        const QString letter(QChar(char16_t(u'A' + c)));
        const QJsonObject h = cell(wb, sheet, letter + QStringLiteral("3"));
        if (h.isEmpty()) break;
        EXPECT_TRUE(h.value(QStringLiteral("bold")).toBool());
        byCaption.insert(h.value(QStringLiteral("v")).toString(), letter);
    }
    ASSERT_TRUE(byCaption.contains(QStringLiteral("Unit Price")));
    ASSERT_TRUE(byCaption.contains(QStringLiteral("Account Number")));
    const QJsonObject price = cell(wb, sheet, byCaption[QStringLiteral("Unit Price")] + QStringLiteral("4"));
    EXPECT_EQ(price.value(QStringLiteral("v")).toDouble(), 1.25);
    EXPECT_EQ(price.value(QStringLiteral("fmt")).toString(), QStringLiteral("$#,##0.00"));
    EXPECT_EQ(cell(wb, sheet, byCaption[QStringLiteral("Extended Price")] + QStringLiteral("4")).value(QStringLiteral("v")).toDouble(), 3.75);
    const QJsonObject account = cell(wb, sheet, byCaption[QStringLiteral("Account Number")] + QStringLiteral("4"));
    EXPECT_EQ(account.value(QStringLiteral("v")).toString(), QStringLiteral("0012345"));
    EXPECT_EQ(account.value(QStringLiteral("fmt")).toString(), QString(40, QLatin1Char('#')));
    EXPECT_EQ(cell(wb, sheet, byCaption[QStringLiteral("Ship Date")] + QStringLiteral("4")).value(QStringLiteral("v")).toString(),
              QStringLiteral("2024-03-31T18:30:00"));
    EXPECT_TRUE(blank(wb, sheet, byCaption[QStringLiteral("Print Billed Date")] + QStringLiteral("4")));
    EXPECT_TRUE(cell(wb, sheet, QStringLiteral("A5")).isEmpty());
}

TESSARY_ENGINES(BillingWindowsTest);

}  // namespace
