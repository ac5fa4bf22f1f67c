// The inventory report windows as a user meets them: their checks, the rows they compute
// (against a computation written here), the printed PDF (pdftotext) and the exported
// workbook (openpyxl).

#include "reports/orders/ReportsFixture.h"

#include "common/Session.h"
#include "common/dialogs/Progress.h"
#include "database/CostLayers.h"
#include "platform/controls/BoundInputs.h"
#include "platform/data/Connections.h"
#include "platform/types/Money.h"
#include "platform/ui/WindowRegistry.h"
#include "purchasing/OpenPOreport.h"
#include "reports/inventory/InventoryReport.h"
#include "reports/inventory/PhysicalReport.h"
#include "reports/inventory/ReorderReport.h"
#include "reports/inventory/StockroomReport.h"
#include "reports/inventory/UsageReports.h"
#include "reports/inventory/ValuationReports.h"
#include "reports/inventory/ViewerReports.h"
#include "reports/orders/CodeList.h"
#include "support/Drive.h"
#include "support/Readers.h"
#include "support/ScriptedPrompter.h"
#include "support/WindowRef.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QTimer>
#include <QDir>
#include <QMap>
#include <cstdint>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>

using namespace reporttest;
using namespace reports::inventory;
using testsupport::child;
using testsupport::click;
using testsupport::prompter;
using testsupport::WindowRef;

namespace {

QVariantHash inventoryKeyed(const CustomerKey& k, QVariantHash values) {
    values.insert(QStringLiteral("CustomerId"), k.customerId);
    values.insert(QStringLiteral("Division"), k.division);
    values.insert(QStringLiteral("Department"), k.department);
    return values;
}

struct LedgerRow {
    QDate date;
    QString time;
    QString reason;
    int qty;
    int oldQty = 0;
    QString type = QStringLiteral("P");
    bool otherCustomer = false;
};

class InventoryReportsTest : public ReportsTest {
protected:
    void addProduct(const QString& id, const QVariant& modality, bool obsolete = false, const QVariant& cost = 2.5,
                    const CustomerKey* other = nullptr) {
        data::MainConnection().insert(
            QStringLiteral("Customer Product Identification"),
            inventoryKeyed(other ? *other : key(),
                           {{QStringLiteral("ProductIdentifier"), id}, {QStringLiteral("RevisionNumber"), QStringLiteral("A")},
                            {QStringLiteral("Description"), QStringLiteral("Desc of %1").arg(id)},
                            {QStringLiteral("Modality"), modality}, {QStringLiteral("Obsolete"), obsolete},
                            {QStringLiteral("PackageQuantity"), 12}, {QStringLiteral("ProprietaryCode"), QStringLiteral("Y")},
                            {QStringLiteral("RolledUpCost"), cost}, {QStringLiteral("Status"), 0}}));
    }
    void addPlace(const QString& product, const QString& stockroom, const QString& location, int qty) {
        data::MainConnection().insert(QStringLiteral("Product Locations"),
                                      inventoryKeyed(key(), {{QStringLiteral("ProductIdentifier"), product},
                                                             {QStringLiteral("Stockroom"), stockroom},
                                                             {QStringLiteral("LocInStockroom"), location},
                                                             {QStringLiteral("Qty"), qty},
                                                             {QStringLiteral("Type"), QStringLiteral("P")}}));
    }
    void addOnHand(const QString& product, int qty) { addPlace(product, QString(), QStringLiteral("TOLVANE ONHAND"), qty); }
    void addCode(const QString& table, const QString& column, const QString& code, const QString& description) {
        data::MainConnection().insert(table, inventoryKeyed(key(), {{column, code}, {QStringLiteral("Description"), description}}));
    }
    void addLedger(const QString& product, const LedgerRow& r) {
        const CustomerKey other(QStringLiteral("OTHER"), QString(), QString());
        data::MainConnection().insert(
            QStringLiteral("Adjustments"),
            inventoryKeyed(r.otherCustomer ? other : key(),
                           {{QStringLiteral("AdjDate"), r.date}, {QStringLiteral("AdjTime"), r.time},
                            {QStringLiteral("UserId"), QStringLiteral("ANN")}, {QStringLiteral("Qty"), r.qty},
                            {QStringLiteral("oldQty"), r.oldQty}, {QStringLiteral("ReasonCode"), r.reason},
                            {QStringLiteral("PubId"), product}, {QStringLiteral("Type"), r.type},
                            {QStringLiteral("Stockroom"), QString()}, {QStringLiteral("LocInStockroom"), QStringLiteral("TOLVANE ONHAND")}}));
    }
    template <class W>
    WindowRef<W> openWindow(const char* name) {
        WindowRef<W> w = qobject_cast<W*>(ui::WindowRegistry::create(QString::fromLatin1(name)));
        EXPECT_NE(w, nullptr) << name;
        w->show();
        w->activateWindow();
        testsupport::settle();
        window_ = w;
        return w;
    }
    reports::orders::CodeList* list(const char* name) {
        return child<reports::orders::CodeList>(window_, QString::fromLatin1(name));
    }
    WindowRef<QWidget> window_;
};

TEST_P(InventoryReportsTest, StockroomReportChecksItsPicksAndListsProductsByPickedStockroomAndModality) {
    addCode(QStringLiteral("Stockrooms"), QStringLiteral("Code"), QStringLiteral("A1"), QStringLiteral("Annex"));
    addCode(QStringLiteral("Stockrooms"), QStringLiteral("Code"), QStringLiteral("B2"), QStringLiteral("Basement"));
    addCode(QStringLiteral("Stockrooms"), QStringLiteral("Code"), QStringLiteral("C3"), QStringLiteral("Cellar"));
    addCode(QStringLiteral("Modality Codes"), QStringLiteral("Modality"), QStringLiteral("VID"), QStringLiteral("Video"));
    addCode(QStringLiteral("Modality Codes"), QStringLiteral("Modality"), QStringLiteral("BK"), QStringLiteral("Book"));
    // P-1: no modality, two places in A1 and one in B2; P-2: VID; P-3: BK, not picked;
    // P-4 missing modality, P-5 obsolete, P-6 without on-hand row, P-7 only in C3.
    const struct {
        const char* id;
        QVariant modality;
        bool obsolete;
        int onHand;  // -1: no on-hand row
        QStringList stockrooms;
    } products[] = {{"P-1", QString(), false, 7, {"A1", "A1", "B2"}},  {"P-2", QStringLiteral("VID"), false, 5, {"B2"}},
                    {"P-3", QStringLiteral("BK"), false, 4, {"A1"}},   {"P-4", QVariant(), false, 3, {"A1"}},
                    {"P-5", QString(), true, 2, {"A1"}},               {"P-6", QString(), false, -1, {"A1"}},
                    {"P-7", QStringLiteral("VID"), false, 9, {"C3"}}};
    for (const auto& p : products) {
        const QString id = QString::fromLatin1(p.id);
        addProduct(id, p.modality, p.obsolete);
        if (p.onHand >= 0) addOnHand(id, p.onHand);
        int n = 0;
        for (const QString& s : p.stockrooms) addPlace(id, s, QStringLiteral("BIN%1").arg(++n), 1);
    }

    auto w = openWindow<StockroomReport>("StockroomReport");
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Stockroom Dictionary Items"));
    ASSERT_EQ(list("lstModalities")->topLevelItemCount(), 3);
    EXPECT_EQ(list("lstModalities")->topLevelItem(0)->text(1), QStringLiteral("NO MODALITY ASSIGNED"));
    click(w, QStringLiteral("cmdOK"));
    EXPECT_EQ(prompter().lastMessage(), QStringLiteral("You MUST select at least ONE stockroom!"));
    list("lstStockrooms")->selectCode(QStringLiteral("B2"));
    list("lstStockrooms")->selectCode(QStringLiteral("A1"));
    click(w, QStringLiteral("cmdOK"));
    EXPECT_EQ(prompter().lastMessage(), QStringLiteral("You MUST select at least ONE modality!"));
    EXPECT_TRUE(w->currentReport().isNull()) << "a refused run opens no report";
    list("lstModalities")->selectCode(QStringLiteral(" "));
    list("lstModalities")->selectCode(QStringLiteral("VID"));

    const data::Recordset rows = stockroomRows(key(), {QStringLiteral("B2"), QStringLiteral("A1")}, QStringList{QStringLiteral(" "), QStringLiteral("VID")});
    QStringList got;
    for (int r = 0; r < rows.count(); ++r)
        got << rows.valueAt(r, 0).toString() + QLatin1Char(':') + rows.valueAt(r, 2).toString() + QLatin1Char(':') +
                   rows.valueAt(r, 7).toString();
    EXPECT_EQ(got, (QStringList{QStringLiteral("A1:P-1:7"), QStringLiteral("B2:P-1:7"), QStringLiteral("B2:P-2:5")}));

    click(w, QStringLiteral("optFile"));
    click(w, QStringLiteral("cmdOK"));
    const QString path = QDir(exportFolder()).filePath(QStringLiteral("Stockroom%1.xlsx").arg(QDate::currentDate().toString(QStringLiteral("MMddyyyy"))));
    EXPECT_EQ(prompter().lastMessage(), QStringLiteral("Export Complete!\nFile Saved As:\n") + QDir::toNativeSeparators(path));
    const QString sheet = QString::fromUtf8(QJsonDocument(testsupport::readWorkbook(path)).toJson(QJsonDocument::Compact));
    for (const char* s : {"P-1", "P-2", "Desc of P-2"}) EXPECT_TRUE(sheet.contains(QLatin1String(s))) << s << sheet.toStdString();
    for (const char* s : {"P-3", "P-4", "P-5", "P-6", "P-7"}) EXPECT_FALSE(sheet.contains(QLatin1String(s))) << s;
    EXPECT_TRUE(!window_ || !window_->isVisible()) << "the window closes after the export";

    auto again = openWindow<StockroomReport>("StockroomReport");
    list("lstStockrooms")->selectCode(QStringLiteral("C3"));
    list("lstModalities")->selectCode(QStringLiteral("VID"));
    click(again, QStringLiteral("optPrinter"));
    prompter().answerOk();
    click(again, QStringLiteral("cmdOK"));
    ASSERT_EQ(spooler().jobs.size(), 1) << prompter().lastMessage().toStdString();
    const QString text = spooler().jobs.last().text();
    EXPECT_TRUE(text.contains(QStringLiteral("Stockroom Dictionary")) && text.contains(QStringLiteral("P-7")) &&
                text.contains(QStringLiteral("Acme Learning")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("P-2")));
}

// The movement report's figures against a computation over the same fixture rows.
TEST_P(InventoryReportsTest, MovementFiguresAgreeWithAnIndependentComputation) {
    const QString product = QStringLiteral("BOOK-1");
    addProduct(product, QStringLiteral("BK"), false, 2.5);
    const CustomerKey other(QStringLiteral("OTHER"), QString(), QString());
    addProduct(product, QStringLiteral("BK"), false, 9.0, &other);
    const QDate start(2025, 3, 1), end(2025, 3, 31);
    const QList<LedgerRow> ledger{
        {QDate(2025, 2, 10), QStringLiteral("09:00:00"), QStringLiteral("REC"), 100},
        {QDate(2025, 2, 28), QStringLiteral("23:59:00"), QStringLiteral("ADJ"), -5},
        {QDate(2025, 3, 1), QStringLiteral("00:00:00"), QStringLiteral("REC"), 40},   // first day: received, not beginning
        {QDate(2025, 3, 5), QStringLiteral("10:00:00"), QStringLiteral("ADJ"), 3},
        {QDate(2025, 3, 5), QStringLiteral("10:00:00"), QStringLiteral("ADJ"), 3},    // its twin is listed too
        {QDate(2025, 3, 9), QStringLiteral("11:00:00"), QStringLiteral("TRAN"), -10},
        {QDate(2025, 3, 9), QStringLiteral("11:00:01"), QStringLiteral("TRAN"), 10},
        {QDate(2025, 3, 12), QStringLiteral("08:00:00"), QStringLiteral("PHYSCL"), 120, 141},  // a count: -21
        {QDate(2025, 3, 20), QStringLiteral("08:00:00"), QStringLiteral("PHYSCL"), 130, 120},  // a count: +10
        {QDate(2025, 3, 31), QStringLiteral("17:30:00"), QStringLiteral("ADJ"), -7},  // last day, late
        {QDate(2025, 4, 1), QStringLiteral("00:00:00"), QStringLiteral("REC"), 500},  // after the period
        {QDate(2025, 3, 6), QStringLiteral("09:00:00"), QStringLiteral("REC"), 999, 0, QStringLiteral("C")},   // a component
        {QDate(2025, 3, 6), QStringLiteral("09:00:00"), QStringLiteral("REC"), 777, 0, QStringLiteral("P"), true}};  // not ours
    for (const LedgerRow& r : ledger) addLedger(product, r);
    const struct {
        const char* type;
        QDateTime shipped;
        int qty;
        bool ours;
    } lines[] = {{"ST", at(2025, 3, 1), 4, true},        {"ST", at(2025, 3, 31, 18, 0), 6, true},
                 {"RP", at(2025, 3, 15), 2, true},       {"PR", at(2025, 3, 16), 1, true},
                 {"ST", at(2025, 4, 1), 50, true},       {"ST", QDateTime(), 70, true},
                 {"ST", at(2025, 2, 28, 23, 0), 80, true}, {"ST", at(2025, 3, 10), 90, false}};
    int seq = 0;
    for (const auto& l : lines) {
        const int id = addOrder({QString::fromLatin1(l.type), at(2025, 2, 1), at(2025, 4, 1), {}, l.shipped}, l.ours ? nullptr : &other);
        if (l.ours) addLine(id, ++seq, product, l.qty);
        else
            data::MainConnection().insert(QStringLiteral("Order Detail"),
                                          inventoryKeyed(other, {{QStringLiteral("OrderId"), id}, {QStringLiteral("SeqNo"), 1},
                                                                 {QStringLiteral("PubId"), product}, {QStringLiteral("Qty"), l.qty}}));
    }

    // The computation: each of our product rows counted as its change, whole days.
    Movement want;
    QList<int> periodChanges;
    for (const LedgerRow& r : ledger) {
        if (r.otherCustomer || r.type != QLatin1String("P")) continue;
        const int change = r.reason == QLatin1String("PHYSCL") ? r.qty - r.oldQty : r.qty;
        if (r.date < start) want.beginning += change;
        if (r.date <= end) want.ending += change;
        if (r.date >= start && r.date <= end) {
            periodChanges << change;
            if (change > 0 && r.reason != QLatin1String("TRAN")) want.received += change;
        }
    }
    for (const auto& l : lines) {
        if (!l.ours || !l.shipped.isValid() || l.shipped.date() < start || l.shipped.date() > end) continue;
        (QByteArray(l.type) == "RP" || QByteArray(l.type) == "PR" ? want.reprint : want.shipped) += l.qty;
    }
    const auto got = productMovement(key(), product, start, end);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ((QList<qint64>{got->beginning, got->received, got->shipped, got->reprint, got->ending}),
              (QList<qint64>{want.beginning, want.received, want.shipped, want.reprint, want.ending}));
    EXPECT_EQ((QList<qint64>{want.beginning, want.received, want.shipped, want.reprint, want.ending}), (QList<qint64>{95, 56, 10, 3, 123}))
        << "the fixture covers every kind of row";
    const data::Recordset entries = ledgerEntries(key(), got, start, end);
    QList<int> listed;
    for (int r = 0; r < entries.count(); ++r) listed << entries.valueAt(r, 2).toInt();
    EXPECT_EQ(listed, periodChanges) << "every entry of the period, by date and time, none merged";
    EXPECT_DOUBLE_EQ(entries.valueAt(0, 3).toDouble(), 40 * 2.5);
    EXPECT_FALSE(productMovement(key(), QStringLiteral("NOPE"), start, end).has_value());

    // The window: its three checks, then the report in its viewer.
    auto w = openWindow<InventoryReport>("InventoryReport");
    w->cmdShowReport_Click();
    EXPECT_EQ(prompter().lastMessage(), QStringLiteral("A Start Date Is Required!"));
    child<controls::DateInput>(w, QStringLiteral("txtStartDate"))->setValue(start);
    w->cmdShowReport_Click();
    EXPECT_EQ(prompter().lastMessage(), QStringLiteral("An End Date Is Required!"));
    child<controls::DateInput>(w, QStringLiteral("txtEndDate"))->setValue(end);
    w->cmdShowReport_Click();
    EXPECT_EQ(prompter().lastMessage(), QStringLiteral("A Pub ID is Required!"));
    EXPECT_TRUE(w->currentReport().isNull());
    testsupport::typeInto(w, QStringLiteral("txtPubId"), product);
    click(w, QStringLiteral("cmdShowReport"));
    ASSERT_TRUE(child<QWidget>(w, QStringLiteral("crviewer1"))->isVisible()) << prompter().lastMessage().toStdString();
    const QString pdf = QDir(folder()).filePath(QStringLiteral("inventory.pdf"));
    w->currentReport().exportPdf(pdf);
    const QString text = testsupport::pdfText(pdf);
    for (const char* s : {"Inventory Report", "Acme Learning", "03/01/2025", "03/31/2025", "BOOK-1", "PHYSCL", "TRAN", "123", "307.50"})
        EXPECT_TRUE(text.contains(QLatin1String(s))) << s << "\n" << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("PHYSCL")), 2);
}

// Each value of the movement report is its quantity times the rolled-up cost, made exactly:
// 3 x 2.0250 and 3 x 0.3350 lie beside their half cents in binary. Every figure of an amount
// is the money rule's, and the one entry of the period equals the net change under it.
TEST_P(InventoryReportsTest, MovementValuesAreMadeExactlyAndEachEntryIsItsNetChange) {
    const struct {
        const char* product;
        const char* cost;   // nullptr: no rolled-up cost
        const char* three;  // 3 x the cost, shown
        const char* six;
    } cases[] = {{"COST-NULL", nullptr, "0.00", "0.00"},
                 {"COST-WHOLE", "2.0000", "6.00", "12.00"},
                 {"COST-HALF-UP", "2.0250", "6.08", "12.15"},
                 {"COST-HALF-EVEN", "0.3350", "1.00", "2.01"}};
    const QDate start(2025, 3, 1), end(2025, 3, 31);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.product);
        const QString product = QLatin1String(c.product);
        addProduct(product, QStringLiteral("BK"), false, c.cost ? QVariant::fromValue(*Money::parse(QLatin1String(c.cost))) : QVariant());
        addLedger(product, {QDate(2025, 2, 10), QStringLiteral("09:00:00"), QStringLiteral("REC"), 3});
        addLedger(product, {QDate(2025, 3, 10), QStringLiteral("09:00:00"), QStringLiteral("REC"), 3});
        auto w = openWindow<InventoryReport>("InventoryReport");
        child<controls::DateInput>(w, QStringLiteral("txtStartDate"))->setValue(start);
        child<controls::DateInput>(w, QStringLiteral("txtEndDate"))->setValue(end);
        testsupport::typeInto(w, QStringLiteral("txtPubId"), product);
        click(w, QStringLiteral("cmdShowReport"));
        ASSERT_FALSE(w->currentReport().isNull()) << prompter().lastMessage().toStdString();
        const QString pdf = QDir(folder()).filePath(QStringLiteral("movement.pdf"));
        w->currentReport().exportPdf(pdf);
        const QString text = testsupport::pdfText(pdf).simplified();
        const QString three = QLatin1String(c.three), six = QLatin1String(c.six);
        // Beginning, received, shipped, reprint and ending, each with its value.
        EXPECT_TRUE(text.contains(QStringLiteral("3 %1 3 %1 0 0.00 0 0.00 6 %2").arg(three, six))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("REC %1 3 %2 ANN").arg(product, three))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Net change (1 entries) 3 %1").arg(three))) << text.toStdString();
        delete w.data();
    }
}

// The reorder report's table of cases: which products are listed, with what.
TEST_P(InventoryReportsTest, ReorderReportListsProductsAtOrBelowTheirBreakPoint) {
    data::Connection& c = data::MainConnection();
    c.insert(QStringLiteral("Inventory Procurement"), {{QStringLiteral("Code"), 1}, {QStringLiteral("Description"), QStringLiteral("Stock")}});
    c.insert(QStringLiteral("Inventory Procurement"), {{QStringLiteral("Code"), 2}, {QStringLiteral("Description"), QStringLiteral("Print")}});
    addCode(QStringLiteral("Stockrooms"), QStringLiteral("Code"), QStringLiteral("A1"), QStringLiteral("Annex"));
    addCode(QStringLiteral("Stockrooms"), QStringLiteral("Code"), QStringLiteral("B2"), QStringLiteral("Basement"));
    const struct {
        const char* id;
        int onHand;  // -1: no on-hand row
        QStringList places;
        int source = 1;
    } products[] = {{"R-AT", 10, {"A1"}},    {"R-BELOW", 5, {"A1"}}, {"R-ABOVE", 11, {"A1"}}, {"R-ALLOC", 14, {"A1"}},
                    {"R-RP", 1, {"A1"}},     {"R-NOOH", -1, {"A1"}}, {"R-TWO", 0, {"A1", "B2"}}, {"R-SRC2", 0, {"A1"}, 2},
                    {"R-PO", 0, {"A1"}},     {"R-LOOSE", 3, {}}};
    for (const auto& p : products) {
        const QString id = QString::fromLatin1(p.id);
        addProduct(id, QStringLiteral("BK"));
        c.exec(QStringLiteral("UPDATE \"Customer Product Identification\" SET \"BreakPt\" = 10, \"MaxOH\" = 50, \"ReorderQty\" = 20, "
                              "\"SDType\" = 'S', \"DoNotReorder\" = 0, \"InvProc\" = ?, \"BillType\" = 'IN' WHERE \"ProductIdentifier\" = ?"),
               {p.source, id});
        if (p.onHand >= 0) addOnHand(id, p.onHand);
        for (const QString& s : p.places) addPlace(id, s, QStringLiteral("BIN"), 1);
    }
    const auto line = [&](int orderId, int seq, const char* product, int qty, const char* split, const char* status) {
        c.insert(QStringLiteral("Order Detail"),
                 inventoryKeyed(key(), {{QStringLiteral("OrderId"), orderId}, {QStringLiteral("SeqNo"), seq},
                                        {QStringLiteral("PubId"), QString::fromLatin1(product)}, {QStringLiteral("Qty"), qty},
                                        {QStringLiteral("SplitType"), QString::fromLatin1(split)},
                                        {QStringLiteral("Status"), QString::fromLatin1(status)}}));
    };
    const int st = addOrder({QStringLiteral("ST"), at(2025, 1, 1), at(2025, 2, 1), {}, {}});
    line(st, 1, "R-ALLOC", 3, "S", "STK");
    line(st, 2, "R-ALLOC", 1, "O", "PACK");
    line(st, 3, "R-ALLOC", 50, "S", "SHIP");
    line(st, 4, "R-BELOW", 7, "D", "DMND");
    line(st, 5, "R-BELOW", 100, "D", "SHIP");
    const int rp = addOrder({QStringLiteral("RP"), at(2025, 1, 1), at(2025, 2, 1), {}, {}});
    line(rp, 1, "R-RP", 1, "S", "OPEN");
    const auto po = [&](const QString& number, const char* status, const char* product, bool reconciled = false) {
        c.insert(QStringLiteral("POHeader"), {{QStringLiteral("PONo"), number}, {QStringLiteral("Status"), QString::fromLatin1(status)}});
        c.insert(QStringLiteral("PODetail"), {{QStringLiteral("PONo"), number}, {QStringLiteral("SeqNo"), 1},
                                              {QStringLiteral("ComponentId"), QString::fromLatin1(product)},
                                              {QStringLiteral("ReconDate"), reconciled ? QVariant(at(2025, 1, 2)) : QVariant()}});
    };
    po(QStringLiteral("7001"), "OPEN", "R-BELOW");
    po(QStringLiteral("7002"), "RECD", "R-BELOW");
    po(QStringLiteral("7003"), "OPEN", "R-BELOW", true);
    for (int i = 1; i <= 12; ++i) po(QStringLiteral("PO-1000%1").arg(i, 2, 10, QLatin1Char('0')), "OPEN", "R-PO");

    const data::Recordset rows = reorderRows(key(), {QStringLiteral("B2"), QStringLiteral("A1")}, {1});
    QStringList got;
    for (int r = 0; r < rows.count(); ++r)
        got << QStringLiteral("%1@%2 oh=%3 mfg=%4 po=[%5]")
                   .arg(rows.valueAt(r, 0).toString(), rows.valueAt(r, 5).toString(), rows.valueAt(r, 4).toString(),
                        rows.valueAt(r, 12).toString(), rows.valueAt(r, 8).toString());
    const QString manyPos = QStringLiteral(" PO-100001, PO-100002, PO-100003, PO-100004, PO-100005, PO-100006, PO-100007, "
                                           "PO-100008, PO-100009");
    EXPECT_EQ(got, (QStringList{QStringLiteral("R-ALLOC@A1 oh=14 mfg=0 po=[]"), QStringLiteral("R-AT@A1 oh=10 mfg=0 po=[]"),
                                QStringLiteral("R-BELOW@A1 oh=5 mfg=7 po=[ 7001]"), QStringLiteral("R-PO@A1 oh=0 mfg=0 po=[%1]").arg(manyPos),
                                QStringLiteral("R-TWO@A1 oh=0 mfg=0 po=[]"), QStringLiteral("R-TWO@B2 oh=0 mfg=0 po=[]")}));
    EXPECT_EQ(openPoText({QStringLiteral("1001"), QStringLiteral("1002")}), QStringLiteral(" 1001, 1002"));
    const data::Recordset unplaced = reorderRows(key(), {QString()}, {1, 2});
    QStringList loose;
    for (int r = 0; r < unplaced.count(); ++r) loose << unplaced.valueAt(r, 0).toString() + QLatin1Char('@') + unplaced.valueAt(r, 5).toString();
    EXPECT_TRUE(loose.contains(QStringLiteral("R-LOOSE@")) && loose.contains(QStringLiteral("R-SRC2@"))) << loose.join(QLatin1Char(' ')).toStdString();

    auto w = openWindow<ReorderReport>("ReorderReport");
    click(w, QStringLiteral("cmdOK"));
    EXPECT_EQ(prompter().lastMessage(), QStringLiteral("You MUST select at least ONE stockroom!"));
    EXPECT_EQ(list("lstStockrooms")->topLevelItem(0)->text(1), kNoStockroomAssigned);
    list("lstStockrooms")->selectCode(QStringLiteral("A1"));
    click(w, QStringLiteral("cmdOK"));
    EXPECT_EQ(prompter().lastMessage(), QStringLiteral("You MUST select at least one inventory source!"));
    list("lstInventoryProc")->selectCode(QStringLiteral("1"));
    click(w, QStringLiteral("optFile"));
    click(w, QStringLiteral("cmdOK"));
    const QString path = QDir(exportFolder()).filePath(QStringLiteral("Reorder%1.xlsx").arg(QDate::currentDate().toString(QStringLiteral("MMddyyyy"))));
    EXPECT_EQ(prompter().lastMessage(), QStringLiteral("Export Complete!\nFile Saved As:\n") + QDir::toNativeSeparators(path));
    const QString sheet = QString::fromUtf8(QJsonDocument(testsupport::readWorkbook(path)).toJson(QJsonDocument::Compact));
    for (const char* s : {"R-AT", "R-BELOW", "7001", "PO-100009"}) EXPECT_TRUE(sheet.contains(QLatin1String(s))) << s << sheet.toStdString();
    for (const char* s : {"R-ABOVE", "R-RP", "R-NOOH", "PO-100010"}) EXPECT_FALSE(sheet.contains(QLatin1String(s))) << s;

    auto shown = openWindow<ReorderReport>("ReorderReport");
    list("lstStockrooms")->selectCode(QStringLiteral("B2"));
    list("lstInventoryProc")->selectCode(QStringLiteral("1"));
    click(shown, QStringLiteral("cmdOK"));
    ASSERT_TRUE(child<QWidget>(shown, QStringLiteral("crViewer"))->isVisible()) << prompter().lastMessage().toStdString();
    const QString pdf = QDir(folder()).filePath(QStringLiteral("reorder.pdf"));
    shown->currentReport().exportPdf(pdf);
    const QString text = testsupport::pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Reorder Report")) && text.contains(QStringLiteral("R-TWO"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("R-AT")));
}

// The open purchase orders report over the older tables: all orders or the open ones, one
// row per line with the recorded quantities summed.
TEST_P(InventoryReportsTest, OpenPurchaseOrdersReportListsTheOlderTablesLines) {
    data::Connection& c = data::MainConnection();
    const auto header = [&](const char* number, const char* status) {
        c.insert(QStringLiteral("POHeader"), {{QStringLiteral("PONo"), QString::fromLatin1(number)}, {QStringLiteral("VendorId"), 7},
                                              {QStringLiteral("VendName1"), QStringLiteral("Harlow Printing")},
                                              {QStringLiteral("PODate"), at(2025, 1, 2)}, {QStringLiteral("Status"), QString::fromLatin1(status)}});
    };
    header("A-100", "OPEN");
    header("A-200", "RECD");
    header("A-300", "OPEN");  // no lines
    for (const auto& [number, seq, item] : {std::tuple{"A-100", 1, "WIDGET-1"}, std::tuple{"A-100", 2, "WIDGET-2"}, std::tuple{"A-200", 1, "WIDGET-3"}})
        c.insert(QStringLiteral("PODetail"), {{QStringLiteral("PONo"), QString::fromLatin1(number)}, {QStringLiteral("SeqNo"), seq},
                                              {QStringLiteral("ComponentId"), QString::fromLatin1(item)}, {QStringLiteral("Qty"), 40}});
    for (const int actual : {5, 6})
        c.insert(QStringLiteral("ReconcilablePOLines"), {{QStringLiteral("PONo"), QStringLiteral("A-100")}, {QStringLiteral("SeqNo"), 1},
                                                         {QStringLiteral("ActualQty"), actual}});
    const auto lines = [](const data::Recordset& rs) {
        QStringList out;
        for (int r = 0; r < rs.count(); ++r)
            out << QStringLiteral("%1/%2:%3").arg(rs.valueAt(r, 2).toString(), rs.valueAt(r, 3).isNull() ? QString() : rs.valueAt(r, 3).toString(),
                                                  rs.valueAt(r, 11).isNull() ? QString() : rs.valueAt(r, 11).toString());
        return out;
    };
    EXPECT_EQ(lines(purchasing::openPoRows(false)),
              (QStringList{QStringLiteral("A-100/1:11"), QStringLiteral("A-100/2:"), QStringLiteral("A-200/1:"), QStringLiteral("A-300/:")}));
    EXPECT_EQ(lines(purchasing::openPoRows(true)), (QStringList{QStringLiteral("A-100/1:11"), QStringLiteral("A-100/2:"), QStringLiteral("A-300/:")}));

    auto w = openWindow<purchasing::OpenPOreport>("OpenPOreport");
    click(w, QStringLiteral("optOpenPOs"));
    click(w, QStringLiteral("optPrinter"));
    prompter().answerOk();
    click(w, QStringLiteral("cmdOK"));
    ASSERT_EQ(spooler().jobs.size(), 1) << prompter().lastMessage().toStdString();
    const QString text = spooler().jobs.last().text();
    EXPECT_TRUE(text.contains(QStringLiteral("Open Purchase Orders")) && text.contains(QStringLiteral("WIDGET-2"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("WIDGET-3")));

    auto all = openWindow<purchasing::OpenPOreport>("OpenPOreport");
    click(all, QStringLiteral("optFile"));
    click(all, QStringLiteral("cmdOK"));
    const QString path = QDir(exportFolder()).filePath(QStringLiteral("OpenPOs%1.xlsx").arg(QDate::currentDate().toString(QStringLiteral("MMddyyyy"))));
    const QString sheet = QString::fromUtf8(QJsonDocument(testsupport::readWorkbook(path)).toJson(QJsonDocument::Compact));
    for (const char* s : {"WIDGET-1", "WIDGET-3", "A-300"}) EXPECT_TRUE(sheet.contains(QLatin1String(s))) << s << sheet.toStdString();
}

// The physical count sheet lists every modality; the obsolete and price viewers show their
// reports as they open.
TEST_P(InventoryReportsTest, PhysicalCountObsoleteAndPriceReports) {
    addCode(QStringLiteral("Stockrooms"), QStringLiteral("Code"), QStringLiteral("A1"), QStringLiteral("Annex"));
    addProduct(QStringLiteral("P-NULL"), QVariant());
    addProduct(QStringLiteral("P-VID"), QStringLiteral("VID"));
    addProduct(QStringLiteral("P-OLD"), QStringLiteral("VID"), true);
    addProduct(QStringLiteral("P-GONE"), QString(), true);
    for (const char* id : {"P-NULL", "P-VID", "P-OLD"}) {
        addOnHand(QString::fromLatin1(id), 4);
        addPlace(QString::fromLatin1(id), QStringLiteral("A1"), QStringLiteral("BIN"), 1);
    }
    const data::Recordset all = stockroomRows(key(), {QStringLiteral("A1")}, std::nullopt);
    QStringList listed;
    for (int r = 0; r < all.count(); ++r) listed << all.valueAt(r, 2).toString();
    EXPECT_EQ(listed, (QStringList{QStringLiteral("P-NULL"), QStringLiteral("P-VID")})) << "every modality, a missing one too";

    auto w = openWindow<PhysicalReport>("PhysicalReport");
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Physical Count Report"));
    click(w, QStringLiteral("cmdOK"));
    EXPECT_EQ(prompter().lastMessage(), QStringLiteral("You MUST select at least ONE stockroom!"));
    list("lstStockrooms")->selectCode(QStringLiteral("A1"));
    click(w, QStringLiteral("optFile"));
    click(w, QStringLiteral("cmdOK"));
    const QString path = QDir(exportFolder()).filePath(QStringLiteral("PhysicalCount%1.xlsx").arg(QDate::currentDate().toString(QStringLiteral("MMddyyyy"))));
    const QString sheet = QString::fromUtf8(QJsonDocument(testsupport::readWorkbook(path)).toJson(QJsonDocument::Compact));
    EXPECT_TRUE(sheet.contains(QStringLiteral("P-NULL")) && sheet.contains(QStringLiteral("P-VID"))) << sheet.toStdString();
    EXPECT_FALSE(sheet.contains(QStringLiteral("P-OLD")));

    const data::Recordset obsolete = obsoleteRows(key());
    ASSERT_EQ(obsolete.count(), 2);
    EXPECT_EQ(obsolete.valueAt(0, 0).toString(), QStringLiteral("P-GONE"));
    EXPECT_TRUE(obsolete.valueAt(0, 3).isNull()) << "no on-hand row: an empty OnHand";
    EXPECT_EQ(obsolete.valueAt(1, 3).toInt(), 4);
    auto viewer = openWindow<ObsoleteReport>("ObsoleteReport");
    ASSERT_FALSE(viewer->currentReport().isNull()) << prompter().lastMessage().toStdString();
    const QString pdf = QDir(folder()).filePath(QStringLiteral("obsolete.pdf"));
    viewer->currentReport().exportPdf(pdf);
    const QString text = testsupport::pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("P-GONE")) && text.contains(QStringLiteral("P-OLD")) && text.contains(QStringLiteral("Acme Learning")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("P-VID")));
    delete viewer;

    auto prices = openWindow<ProductPricesReport>("ProductPricesReport");
    ASSERT_FALSE(prices->currentReport().isNull()) << prompter().lastMessage().toStdString();
    const QString pricesPdf = QDir(folder()).filePath(QStringLiteral("prices.pdf"));
    prices->currentReport().exportPdf(pricesPdf);
    const QString priceText = testsupport::pdfText(pricesPdf);
    EXPECT_TRUE(priceText.contains(QStringLiteral("P-VID")) && priceText.contains(QStringLiteral("Product Prices"))) << priceText.toStdString();
    EXPECT_FALSE(priceText.contains(QStringLiteral("P-OLD")));
    delete prices;
}

// The valuation reports against figures summed here from the layers and their history, as
// first-in first-out consumption leaves them.
TEST_P(InventoryReportsTest, ValuationReportsAgreeWithTheLayersAndTheirHistory) {
    data::Connection& c = data::MainConnection();
    c.exec(QStringLiteral("UPDATE \"Customer Identification\" SET \"ProductValuation\" = 1 WHERE ") + CustomerKey::where(), key().values());
    addProduct(QStringLiteral("V-1"), QStringLiteral("BK"));
    addProduct(QStringLiteral("V-2"), QStringLiteral("BK"));
    struct Layer {
        const char* product;
        QDateTime when;
        int qty;
        const char* cost;
        bool owned;
    };
    const Layer layers[] = {{"V-1", at(2025, 1, 5), 10, "2.0000", true},
                            {"V-1", at(2025, 2, 1), 5, "3.5000", true},       // the period's first moment
                            {"V-1", at(2025, 2, 28, 23, 30), 4, "1.2345", true},  // its last day, late
                            {"V-2", at(2025, 1, 20), 7, "0.3333", false}};
    QList<int> ids;
    for (const Layer& l : layers) {
        database::NewLayer n;
        n.qty = l.qty;
        n.cost = *Money::parse(QString::fromLatin1(l.cost));
        n.sell = n.cost * std::int64_t(2);
        n.valDate = l.when;
        n.owned = l.owned;
        n.userId = QStringLiteral("ANN");
        n.reasonCode = QStringLiteral("REC");
        const int id = database::insertLayer(c, database::productLayers(), key(), QString::fromLatin1(l.product), n);
        // V-2 came through the receipt window, which writes its layer without a history row.
        if (QLatin1String(l.product) != QLatin1String("V-2"))
            database::insertLayerHistory(c, database::productLayers(),
                                         {n.userId, l.when, l.qty, n.cost, n.sell, n.reasonCode, id, 0, 0, l.owned});
        ids << id;
    }
    // Uses, oldest layer first: 12 on 10 February empties the first layer and takes 2 of the
    // second; 1 on 1 March, after the period, takes the second's next one.
    database::adjustLayers(c, database::productLayers(), key(), QStringLiteral("V-1"), -12, QStringLiteral("ANN"),
                           QStringLiteral("ADJ"), 0, 0, at(2025, 2, 10, 10, 0));
    database::adjustLayers(c, database::productLayers(), key(), QStringLiteral("V-1"), -1, QStringLiteral("ANN"),
                           QStringLiteral("ADJ"), 0, 0, at(2025, 3, 1, 0, 0));
    struct Use {
        int layer;
        QDateTime when;
        int qty;
    };
    const Use uses[] = {{0, at(2025, 2, 10, 10, 0), -10}, {1, at(2025, 2, 10, 10, 0), -2}, {1, at(2025, 3, 1), -1}};

    // The current valuation: what each layer still holds at its cost.
    QList<int> left;
    for (const Layer& l : layers) left << l.qty;
    for (const Use& u : uses) left[u.layer] += u.qty;
    const data::Recordset current = valuationRows(key());
    QStringList got, want;
    double total = 0;
    for (int r = 0; r < current.count(); ++r)
        got << QStringLiteral("%1 %2 %3").arg(current.valueAt(r, 0).toString()).arg(current.valueAt(r, 3).toInt())
                   .arg(current.valueAt(r, 5).value<Money>().toString());
    for (int i = 0; i < 4; ++i) {
        if (left[i] == 0) continue;
        const Money value = *Money::parse(QString::fromLatin1(layers[i].cost)) * std::int64_t(left[i]);
        want << QStringLiteral("%1 %2 %3").arg(QString::fromLatin1(layers[i].product)).arg(left[i]).arg(value.toString());
        total += value.toDouble();
    }
    EXPECT_EQ(got, want);
    EXPECT_EQ(want.size(), 3) << "the emptied layer is left out";

    // The summary of February, summed from the same events.
    const QDate start(2025, 2, 1), end(2025, 2, 28);
    const auto summary = [&](Ownership which) {
        QMap<QString, QList<double>> sums;  // begin qty, value, in qty, value, out qty, value, end qty, value
        const auto add = [&](const Layer& l, const QDateTime& when, int qty) {
            if (which != Ownership::All && l.owned != (which == Ownership::FirmOwned)) return;
            if (when.date() > end) return;
            QList<double>& s = sums[QString::fromLatin1(l.product)];
            s.resize(8);
            const double value = qty * QString::fromLatin1(l.cost).toDouble();
            const int at = when.date() < start ? 0 : qty > 0 ? 2 : 4;
            s[at] += at == 0 ? qty : std::abs(qty);
            s[at + 1] += at == 0 ? value : std::abs(value);
            s[6] += qty;
            s[7] += value;
        };
        for (const Layer& l : layers) add(l, l.when, l.qty);
        for (const Use& u : uses) add(layers[u.layer], u.when, u.qty);
        QStringList lines;
        for (auto it = sums.cbegin(); it != sums.cend(); ++it) {
            QString line = it.key();
            for (int i = 0; i < 8; ++i) line += i % 2 ? QStringLiteral(" %1").arg(it.value()[i], 0, 'f', 2) : QStringLiteral(" %1").arg(it.value()[i]);
            lines << line;
        }
        return lines;
    };
    const auto summaryRows = [&](Ownership which) {
        const data::Recordset rs = valuationSummaryRows(key(), start, end, which);
        QStringList lines;
        for (int r = 0; r < rs.count(); ++r) {
            QString line = rs.valueAt(r, 0).toString();
            for (int i = 2; i < 10; ++i)
                line += i % 2 ? QStringLiteral(" ") + rs.valueAt(r, i).value<Money>().toString(2) : QStringLiteral(" %1").arg(rs.valueAt(r, i).toLongLong());
            lines << line;
        }
        return lines;
    };
    for (const Ownership which : {Ownership::All, Ownership::FirmOwned, Ownership::NotFirmOwned})
        EXPECT_EQ(summaryRows(which), summary(which)) << int(which);
    EXPECT_EQ(summary(Ownership::All).value(0), QStringLiteral("V-1 10 20.00 9 22.44 12 27.00 7 15.44")) << "the fixture covers each figure";

    // The valuation window: Display shows the report with its first parameter true; File
    // writes the workbook with it false.
    auto v = openWindow<ProductValuationReport>("ProductValuationReport");
    EXPECT_EQ(v->windowTitle(), QStringLiteral("Product Valuation Report"));
    click(v, QStringLiteral("cmdPrint"));
    ASSERT_TRUE(child<QWidget>(v, QStringLiteral("crViewer"))->isVisible()) << prompter().lastMessage().toStdString();
    EXPECT_EQ(v->currentReport().parameterValues().value(0), QVariant(true));
    EXPECT_EQ(v->currentReport().parameterValues().value(1).toString(), key().paddedId());
    const QString pdf = QDir(folder()).filePath(QStringLiteral("valuation.pdf"));
    v->currentReport().exportPdf(pdf);
    const QString text = testsupport::pdfText(pdf);
    for (const QString& s : {QStringLiteral("Product Valuation"), QStringLiteral("Acme Learning"), QStringLiteral("V-2"),
                             QStringLiteral("7.00"), QStringLiteral("4.94"), QString::number(total, 'f', 2)})
        EXPECT_TRUE(text.contains(s)) << s.toStdString() << "\n" << text.toStdString();
    delete v;

    auto exported = openWindow<ProductValuationReport>("ProductValuationReport");
    click(exported, QStringLiteral("optFile"));
    testsupport::typeInto(exported, QStringLiteral("txtFilename"), QDir(folder()).filePath(QStringLiteral("valuation.XLS")));
    click(exported, QStringLiteral("cmdPrint"));
    const QString book = QDir(folder()).filePath(QStringLiteral("valuation.xlsx"));
    EXPECT_EQ(prompter().lastMessage(), QStringLiteral("Product Valuation report successfully exported to file '%1'").arg(book));
    const QString sheet = QString::fromUtf8(QJsonDocument(testsupport::readWorkbook(book)).toJson(QJsonDocument::Compact));
    EXPECT_TRUE(sheet.contains(QStringLiteral("V-1")) && sheet.contains(QStringLiteral("0.3333"))) << sheet.toStdString();

    // The summary window's checks in their order, then its report.
    auto s = openWindow<ProductValuationSummaryRpt>("ProductValuationSummaryRpt");
    EXPECT_EQ(s->windowTitle(), QStringLiteral("Valuation Summary Report"));
    click(s, QStringLiteral("optFile"));
    click(s, QStringLiteral("cmdPrint"));
    EXPECT_EQ(prompter().lastMessage(), common::reports::kNoFileMessage) << "the file comes before the dates";
    click(s, QStringLiteral("optDisplay"));
    click(s, QStringLiteral("cmdPrint"));
    EXPECT_EQ(prompter().lastMessage(), common::reports::kInvalidDatesMessage);
    child<controls::DateInput>(s, QStringLiteral("txtStartDate"))->setValue(end);
    child<controls::DateInput>(s, QStringLiteral("txtEndDate"))->setValue(start);
    click(s, QStringLiteral("cmdPrint"));
    EXPECT_EQ(prompter().lastMessage(), QStringLiteral("Please select an ownership level")) << "before the order of the dates";
    child<QComboBox>(s, QStringLiteral("cboOwnership"))->setCurrentIndex(1);
    click(s, QStringLiteral("cmdPrint"));
    EXPECT_EQ(prompter().lastMessage(), common::reports::kDateOrderMessage);
    EXPECT_TRUE(s->currentReport().isNull()) << "a refused run opens no report";
    child<controls::DateInput>(s, QStringLiteral("txtStartDate"))->setValue(start);
    child<controls::DateInput>(s, QStringLiteral("txtEndDate"))->setValue(end);
    click(s, QStringLiteral("cmdPrint"));
    ASSERT_TRUE(child<QWidget>(s, QStringLiteral("crViewer"))->isVisible()) << prompter().lastMessage().toStdString();
    EXPECT_EQ(s->currentReport().parameterValues().mid(5), (QVariantList{true, true}));
    const QString summaryPdf = QDir(folder()).filePath(QStringLiteral("summary.pdf"));
    s->currentReport().exportPdf(summaryPdf);
    const QString summaryText = testsupport::pdfText(summaryPdf);
    for (const char* t : {"Product Valuation Summary", "02/01/2025", "02/28/2025", "Tolvane Owned", "V-1", "22.44", "27.00", "15.44"})
        EXPECT_TRUE(summaryText.contains(QLatin1String(t))) << t << "\n" << summaryText.toStdString();
    EXPECT_FALSE(summaryText.contains(QStringLiteral("V-2"))) << "the other ownership is left out";
}

// The usage, cycle-count and aged-inventory windows: their checks, the parameters they
// pass and their reports' rows against the fixture.
TEST_P(InventoryReportsTest, UsageCycleCountAndAgedReports) {
    addStage(QStringLiteral("SHIP"), QStringLiteral("Shipped"));
    addStage(QStringLiteral("OPEN"), QStringLiteral("Open"));
    addStage(QStringLiteral("BACK"), QStringLiteral("Back ordered"));
    addProduct(QStringLiteral("U-1"), QStringLiteral("BK"), false, 1.5);
    addProduct(QStringLiteral("U-2"), QStringLiteral("BK"), false, 4.0);
    addProduct(QStringLiteral("U-3"), QStringLiteral("BK"), false, 2.0);
    data::Connection& c = data::MainConnection();
    const auto line = [&](int orderId, int seq, const char* product, int qty, const char* status) {
        c.insert(QStringLiteral("Order Detail"),
                 inventoryKeyed(key(), {{QStringLiteral("OrderId"), orderId}, {QStringLiteral("SeqNo"), seq},
                                        {QStringLiteral("PubId"), QString::fromLatin1(product)}, {QStringLiteral("Qty"), qty},
                                        {QStringLiteral("Status"), QString::fromLatin1(status)}}));
    };
    const int first = addOrder({QStringLiteral("ST"), at(2025, 3, 1), at(2025, 3, 9), {}, at(2025, 3, 2)});
    line(first, 1, "U-1", 4, "SHIP");
    line(first, 2, "U-2", 6, "SHIP");
    const int last = addOrder({QStringLiteral("RP"), at(2025, 3, 31, 18, 0), at(2025, 4, 9), {}, {}});
    line(last, 1, "U-1", 3, "OPEN");
    line(last, 2, "U-1", 2, "BACK");
    const int after = addOrder({QStringLiteral("ST"), at(2025, 4, 1), at(2025, 4, 9), {}, {}});
    line(after, 1, "U-1", 50, "OPEN");
    const auto usage = [&](const QString& product, const QStringList& stages) {
        const data::Recordset rs = usageRows(key(), product, QDate(2025, 3, 1), QDate(2025, 3, 31), stages);
        QStringList out;
        for (int r = 0; r < rs.count(); ++r)
            out << QStringLiteral("%1:%2:%3").arg(rs.valueAt(r, 0).toString(), rs.valueAt(r, 5).toString(), rs.valueAt(r, 7).toString());
        return out;
    };
    EXPECT_EQ(usage(QString(), {}), (QStringList{QStringLiteral("U-1:SHIP:4"), QStringLiteral("U-1:OPEN:3"), QStringLiteral("U-1:BACK:2"),
                                                QStringLiteral("U-2:SHIP:6")}));
    EXPECT_EQ(usage(QStringLiteral("U-1"), {QStringLiteral("OPEN"), QStringLiteral("SHIP")}),
              (QStringList{QStringLiteral("U-1:SHIP:4"), QStringLiteral("U-1:OPEN:3")}));

    // Detailed usage: an empty date box (or one that holds no date) is named and takes the
    // focus; the stages go in the order they were picked.
    auto u = openWindow<DetailedInventoryUsage>("DetailedInventoryUsage");
    EXPECT_EQ(list("lstStatusCode")->topLevelItemCount(), 3);
    const struct {
        const char* start;
        const char* end;
        const char* message;
        const char* focus;
    } refusedDates[] = {{"", "", "A Start Date Is Required!", "txtStartDate"},
                        {"02/31/2025", "03/31/2025", "A Start Date Is Required!", "txtStartDate"},
                        {"03/01/2025", "", "An End Date Is Required!", "txtEndDate"}};
    for (const auto& c : refusedDates) {
        testsupport::typeInto(u, QStringLiteral("txtStartDate"), QString::fromLatin1(c.start));
        testsupport::typeInto(u, QStringLiteral("txtEndDate"), QString::fromLatin1(c.end));
        prompter().reset();
        click(u, QStringLiteral("cmdPrint"));
        EXPECT_EQ(prompter().messages().join(QLatin1Char('|')).toStdString(), c.message) << c.start << " to " << c.end;
        EXPECT_EQ(u->focusWidget(), child<QWidget>(u, QString::fromLatin1(c.focus))) << c.start << " to " << c.end;
        EXPECT_TRUE(u->currentReport().isNull()) << "nothing is handed to the report";
    }
    testsupport::typeInto(u, QStringLiteral("txtProductIdentifier"), QStringLiteral("U-1"));
    child<controls::DateInput>(u, QStringLiteral("txtStartDate"))->setValue(QDate(2025, 3, 1));
    child<controls::DateInput>(u, QStringLiteral("txtEndDate"))->setValue(QDate(2025, 3, 31));
    click(u, QStringLiteral("optFile"));
    click(u, QStringLiteral("cmdPrint"));
    EXPECT_EQ(prompter().lastMessage(), common::reports::kNoFileMessage) << "no nameless workbook is written";
    click(u, QStringLiteral("optDisplay"));
    list("lstStatusCode")->selectCode(QStringLiteral("SHIP"));
    list("lstStatusCode")->selectCode(QStringLiteral("BACK"));
    click(u, QStringLiteral("cmdPrint"));
    ASSERT_TRUE(child<QWidget>(u, QStringLiteral("crViewer"))->isVisible()) << prompter().lastMessage().toStdString();
    EXPECT_EQ(u->currentReport().parameterValues().value(6).toString(), QStringLiteral("SHIP, BACK"));
    EXPECT_EQ(u->currentReport().parameterValues().value(3).toString(), QStringLiteral("U-1"));
    const QString usagePdf = QDir(folder()).filePath(QStringLiteral("usage.pdf"));
    u->currentReport().exportPdf(usagePdf);
    const QString usageText = testsupport::pdfText(usagePdf);
    for (const char* t : {"Detailed Inventory Usage", "Acme Learning", "U-1", "SHIP, BACK", "Total usage (2 lines)"})
        EXPECT_TRUE(usageText.contains(QLatin1String(t))) << t << "\n" << usageText.toStdString();
    EXPECT_FALSE(usageText.contains(QStringLiteral("U-2")));
    delete u;

    // Cycle counts: the counts of the period only, with their differences.
    addLedger(QStringLiteral("U-1"), {QDate(2025, 3, 1), QStringLiteral("08:00:00"), QStringLiteral("PHYSCL"), 12, 15});
    addLedger(QStringLiteral("U-2"), {QDate(2025, 3, 31), QStringLiteral("23:00:00"), QStringLiteral("PHYSCL"), 9, 4});
    addLedger(QStringLiteral("U-2"), {QDate(2025, 3, 10), QStringLiteral("09:00:00"), QStringLiteral("ADJ"), 5});
    addLedger(QStringLiteral("U-2"), {QDate(2025, 4, 1), QStringLiteral("09:00:00"), QStringLiteral("PHYSCL"), 1, 9});
    addLedger(QStringLiteral("U-2"), {QDate(2025, 3, 5), QStringLiteral("09:00:00"), QStringLiteral("PHYSCL"), 1, 9, QStringLiteral("P"), true});
    const data::Recordset counts = cycleCountRows(key(), QDate(2025, 3, 1), QDate(2025, 3, 31));
    ASSERT_EQ(counts.count(), 2);
    EXPECT_EQ((QList<int>{counts.valueAt(0, 8).toInt(), counts.valueAt(1, 8).toInt()}), (QList<int>{-3, 5}));
    auto cc = openWindow<frmCycleCountReport>("frmCycleCountReport");
    click(cc, QStringLiteral("optFile"));
    click(cc, QStringLiteral("cmdPrint"));
    EXPECT_EQ(prompter().lastMessage(), common::reports::kInvalidDatesMessage) << "the dates come before the file";
    child<controls::DateInput>(cc, QStringLiteral("txtStartDate"))->setValue(QDate(2025, 4, 1));
    child<controls::DateInput>(cc, QStringLiteral("txtEndDate"))->setValue(QDate(2025, 3, 31));
    click(cc, QStringLiteral("cmdPrint"));
    EXPECT_EQ(prompter().lastMessage(), common::reports::kDateOrderMessage);
    child<controls::DateInput>(cc, QStringLiteral("txtStartDate"))->setValue(QDate(2025, 3, 1));
    click(cc, QStringLiteral("cmdPrint"));
    EXPECT_EQ(prompter().lastMessage(), common::reports::kNoFileMessage);
    EXPECT_TRUE(cc->currentReport().isNull());
    const QString countBook = QDir(folder()).filePath(QStringLiteral("counts.xlsx"));
    testsupport::typeInto(cc, QStringLiteral("txtFilename"), QDir(folder()).filePath(QStringLiteral("counts")));
    click(cc, QStringLiteral("cmdPrint"));
    EXPECT_EQ(prompter().lastMessage(), QStringLiteral("Cycle Count report successfully exported to file '%1'").arg(countBook));
    const QString countSheet = QString::fromUtf8(QJsonDocument(testsupport::readWorkbook(countBook)).toJson(QJsonDocument::Compact));
    EXPECT_TRUE(countSheet.contains(QStringLiteral("23:00:00")) && countSheet.contains(QStringLiteral("08:00:00"))) << countSheet.toStdString();
    EXPECT_FALSE(countSheet.contains(QStringLiteral("09:00:00"))) << "adjustments, later counts and other customers' counts are left out";

    // Aged stock: U-1 last left on 2 March, U-2 last moved on 10 March, U-3 never moved.
    addOnHand(QStringLiteral("U-1"), 12);
    addOnHand(QStringLiteral("U-2"), 9);
    addOnHand(QStringLiteral("U-3"), 3);
    const QDate cutoff(2025, 4, 1);  // U-2's count that day is no movement
    const data::Recordset aged = agedRows(key(), cutoff);
    QStringList agedGot;
    for (int r = 0; r < aged.count(); ++r)
        agedGot << QStringLiteral("%1 %2 %3 %4").arg(aged.valueAt(r, 0).toString(), aged.valueAt(r, 2).toString(),
                                                     aged.valueAt(r, 4).isNull() ? QString() : aged.valueAt(r, 4).toString(),
                                                     aged.valueAt(r, 6).value<Money>().toString(2));
    // U-1's order of 31 March has not shipped and its ledger holds only a count.
    EXPECT_EQ(agedGot, (QStringList{QStringLiteral("U-1 12 30 18.00"), QStringLiteral("U-2 9 22 36.00"), QStringLiteral("U-3 3  6.00")}));
    EXPECT_EQ(agedRows(key(), QDate(2025, 3, 10)).count(), 2) << "moved on the cutoff day: not aged";

    auto a = openWindow<AgedInventoryReport>("AgedInventoryReport");
    click(a, QStringLiteral("optFile"));
    click(a, QStringLiteral("cmdPrint"));
    EXPECT_EQ(prompter().lastMessage(), QStringLiteral("Pease enter a valid cutoff date.")) << "the date comes before the file";
    child<controls::DateInput>(a, QStringLiteral("txtCutOff"))->setValue(cutoff);
    click(a, QStringLiteral("optPrinter"));
    prompter().answerOk();
    click(a, QStringLiteral("cmdPrint"));
    ASSERT_EQ(spooler().jobs.size(), 1) << prompter().lastMessage().toStdString();
    const QString agedText = spooler().jobs.last().text();
    for (const char* t : {"Aged Inventory", "04/01/2025", "U-3", "03/02/2025", "60.00"})
        EXPECT_TRUE(agedText.contains(QLatin1String(t))) << t << "\n" << agedText.toStdString();
}

// Aged stock whose first product costs a whole amount: the cost and value of a later one
// keep their cents, in the rows and on the printout.
TEST_P(InventoryReportsTest, AgedStockKeepsTheCentsOfACostAfterAWholeOne) {
    for (const auto& [id, cost, qty] : {std::tuple{"A-1", "2.00", 5}, std::tuple{"A-2", "2.35", 4}, std::tuple{"A-3", "3.00", 1}}) {
        addProduct(QString::fromLatin1(id), QStringLiteral("BK"), false, QVariant::fromValue(*Money::parse(QString::fromLatin1(cost))));
        addOnHand(QString::fromLatin1(id), qty);
    }
    const QDate cutoff(2025, 4, 1);
    const data::Recordset aged = agedRows(key(), cutoff);
    QStringList got;
    for (int r = 0; r < aged.count(); ++r)
        got << QStringLiteral("%1 %2 %3")
                   .arg(aged.valueAt(r, 0).toString(), aged.valueAt(r, 5).value<Money>().toString(2),
                        aged.valueAt(r, 6).value<Money>().toString(2));
    EXPECT_EQ(got.join(" | ").toStdString(), "A-1 2.00 10.00 | A-2 2.35 9.40 | A-3 3.00 3.00");

    auto a = openWindow<AgedInventoryReport>("AgedInventoryReport");
    child<controls::DateInput>(a, QStringLiteral("txtCutOff"))->setValue(cutoff);
    click(a, QStringLiteral("optPrinter"));
    prompter().answerOk();
    click(a, QStringLiteral("cmdPrint"));
    ASSERT_EQ(spooler().jobs.size(), 1) << prompter().lastMessage().toStdString();
    const QString text = spooler().jobs.last().text();
    for (const char* t : {"2.35", "9.40", "10.00"}) EXPECT_TRUE(text.contains(QLatin1String(t))) << t << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1String("8.00"))) << text.toStdString();
}

// Cancel in the computing window ends the run: nothing is shown or exported, the pointer
// is restored and the window stays open for another run.
TEST_P(InventoryReportsTest, CancelStopsAComputedReport) {
    addCode(QStringLiteral("Stockrooms"), QStringLiteral("Code"), QStringLiteral("A1"), QStringLiteral("Annex"));
    data::MainConnection().insert(QStringLiteral("Inventory Procurement"),
                                  {{QStringLiteral("Code"), 1}, {QStringLiteral("Description"), QStringLiteral("Stock")}});
    addProduct(QStringLiteral("C-1"), QStringLiteral("BK"));
    addOnHand(QStringLiteral("C-1"), 0);
    addPlace(QStringLiteral("C-1"), QStringLiteral("A1"), QStringLiteral("BIN"), 1);
    const auto cancelSoon = [](QWidget* w) {
        QTimer::singleShot(0, w, [w] {
            auto* progress = w->findChild<Progress*>();
            ASSERT_NE(progress, nullptr) << "the computation shows its progress";
            click(progress, QStringLiteral("cmdCancel"));
        });
    };
    const int messages = int(prompter().messages().size());

    auto reorder = openWindow<ReorderReport>("ReorderReport");
    list("lstStockrooms")->selectCode(QStringLiteral("A1"));
    list("lstInventoryProc")->selectCode(QStringLiteral("1"));
    click(reorder, QStringLiteral("optFile"));
    cancelSoon(reorder);
    click(reorder, QStringLiteral("cmdOK"));
    const QString path = QDir(exportFolder()).filePath(QStringLiteral("Reorder%1.xlsx").arg(QDate::currentDate().toString(QStringLiteral("MMddyyyy"))));
    EXPECT_FALSE(QFileInfo::exists(path)) << "nothing is exported";
    EXPECT_TRUE(reorder->isVisible());
    EXPECT_TRUE(reorder->currentReport().isNull());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    click(reorder, QStringLiteral("cmdOK"));
    EXPECT_TRUE(QFileInfo::exists(path)) << "a run without Cancel exports: " << prompter().lastMessage().toStdString();

    auto movement = openWindow<InventoryReport>("InventoryReport");
    child<controls::DateInput>(movement, QStringLiteral("txtStartDate"))->setValue(QDate(2025, 3, 1));
    child<controls::DateInput>(movement, QStringLiteral("txtEndDate"))->setValue(QDate(2025, 3, 31));
    testsupport::typeInto(movement, QStringLiteral("txtPubId"), QStringLiteral("C-1"));
    cancelSoon(movement);
    click(movement, QStringLiteral("cmdShowReport"));
    EXPECT_FALSE(child<QWidget>(movement, QStringLiteral("crviewer1"))->isVisible()) << "nothing is shown";
    EXPECT_TRUE(movement->currentReport().isNull());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(prompter().messages().size(), messages + 1) << "only the export's message: " << prompter().lastMessage().toStdString();
}

TESSARY_ENGINES(InventoryReportsTest);

}  // namespace
