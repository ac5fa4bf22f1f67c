// The workstation's printers and copies: matching a configured name to an installed
// printer, copy-count texts, the rush test, and the printer and copies each pick and pack
// list goes to, read from the printed PDF.

#include "DocumentFixture.h"
#include "database/OnHand.h"
#include "database/OrderSample.h"
#include "orders/documents/OrderPrinters.h"
#include "orders/documents/PackSlip.h"
#include "platform/data/Connections.h"
#include "platform/ui/ModalRunner.h"
#include "support/Drive.h"
#include "support/Readers.h"
#include "support/ScriptedPrompter.h"

#include <QDialog>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTime>

using namespace doctest;
using namespace orders::documents;
using testsupport::prompter;

class OrderPrintersTest : public DocumentTest {
protected:
    // An order of the type that prints by shipment whose stock line travels in shipment 1.
    int orderInShipmentOne() {
        const int order = newOrder(database::sample::kRerouteType);
        addLine(order, 1, database::sample::kStockProduct, QStringLiteral("STK"), 4);
        data::MainConnection().exec(QStringLiteral("UPDATE \"Order Detail\" SET \"ShipSeqNo\" = 1 WHERE \"OrderId\" = ?"), {order});
        return order;
    }
};

TEST_P(OrderPrintersTest, FindPrinterMatchesWholeOrShortNameLastMatchWins) {
    install({QStringLiteral("Front Desk"), QStringLiteral("\\\\srv\\Label Maker"), QStringLiteral("label maker"),
             QStringLiteral("Warehouse")},
            QStringLiteral("Warehouse"));
    const struct {
        const char* configured;
        const char* found;
    } cases[] = {
        {"", "Warehouse"},
        {"Front Desk", "Front Desk"},
        {"FRONT desk", "Front Desk"},
        {"\\\\srv\\Front Desk", "Front Desk"},
        {"\\\\SRV\\LABEL MAKER", "label maker"},  // the whole name and the short name both match: the later wins
        {"\\\\srv\\Label Maker\\", "Warehouse"},  // nothing after the last backslash
        {"Nowhere", "Warehouse"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindPrinter(QString::fromLatin1(c.configured)).deviceName, QString::fromLatin1(c.found)) << c.configured;
}

TEST(ParseCopiesTest, ParseCopiesGivesOneForAnythingButAPositiveNumber) {
    const struct {
        const char* text;
        int copies;
    } cases[] = {{"3", 3}, {" 2 ", 2}, {"0", 1}, {"-2", 1}, {"", 1}, {"word", 1}, {"2.5", 2}, {"3.5", 4}, {"99999999999", 1}};
    for (const auto& c : cases) EXPECT_EQ(ParseCopies(QString::fromLatin1(c.text)), c.copies) << c.text;
}

TEST_P(OrderPrintersTest, RushOrdersAreDueOneOrTwoDaysAfterTheyWerePlaced) {
    const int order = newOrder(database::sample::kRerouteType);
    const struct {
        QVariant due;
        bool rush;
    } cases[] = {{QDateTime(QDate(2024, 5, 7), QTime(0, 0)), true},  {QDateTime(QDate(2024, 5, 8), QTime(17, 0)), true},
                 {QDateTime(QDate(2024, 5, 9), QTime(0, 0)), false}, {QDateTime(QDate(2024, 5, 6), QTime(0, 0)), false},
                 {QVariant(), false}};
    for (const auto& c : cases) {
        setHeader(order, QStringLiteral("DueDte"), c.due);
        EXPECT_EQ(IsRushOrder({key(), order}), c.rush) << c.due.toString().toStdString();
    }
    EXPECT_FALSE(IsRushOrder({key(), order + 1000}));
}

TEST_P(OrderPrintersTest, PickListPrinterAndCopiesFollowReportNameRushAndConfiguredPrinters) {
    install({QStringLiteral("Portrait"), QStringLiteral("Landscape"), QStringLiteral("Rush"), QStringLiteral("Office")},
            QStringLiteral("Office"));
    addReportCopy(QStringLiteral("PickPackList.json"), QStringLiteral("Kit-order.json"));
    addReportCopy(QStringLiteral("PickPackList.json"), QStringLiteral("ZekPack.json"));
    const struct {
        const char* report;  // the order type's own report; empty: the default
        bool rush;
        const char* rushPrinter;
        const char* printer;
        int copies;
    } cases[] = {
        {"", false, "Rush", "Landscape", 1},         {"", true, "Rush", "Rush", 1},
        {"", true, "", "Landscape", 1},              {"Kit-order.rpt", false, "Rush", "Portrait", 2},
        {"Kit-order.rpt", true, "Rush", "Portrait", 2}, {" zekpack.rpt ", true, "Rush", "Portrait", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.report) + (c.rush ? " rush " : " ") + c.rushPrinter);
        setPrinters({{QStringLiteral("ORDERPRINTER"), QStringLiteral("portrait")},
                     {QStringLiteral("LANDSCAPEORDERPRINTER"), QStringLiteral("Landscape")},
                     {QStringLiteral("RUSHPRINTER"), QString::fromLatin1(c.rushPrinter)},
                     {QStringLiteral("ORDERCOPIES"), QStringLiteral("2")}});
        setOrderTypeReport(database::sample::kRerouteType, *c.report ? QVariant(QString::fromLatin1(c.report)) : QVariant());
        const int order = orderInShipmentOne();
        setHeader(order, QStringLiteral("DueDte"), QDateTime(QDate(2024, 5, c.rush ? 8 : 10), QTime(0, 0)));
        const int before = int(jobs().size());
        EXPECT_TRUE(PrintPackSlip({key(), order}, 1, database::sample::kRerouteType, false, QString()));
        ASSERT_EQ(jobs().size(), before + 1);
        const PrintJob& job = jobs().last();
        EXPECT_EQ(job.printer, QString::fromLatin1(c.printer));
        EXPECT_EQ(job.copies, c.copies);
        EXPECT_TRUE(job.collate);
        EXPECT_EQ(testsupport::pdfPageCount(job.pdf), c.copies);
        EXPECT_TRUE(job.text().contains(QStringLiteral("Pick and Pack List - Order %1 Shipment 1").arg(order)));
        EXPECT_EQ(viewed(order).toInt(), -1);
    }
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().lastMessage().toStdString();
}

TEST_P(OrderPrintersTest, CallOutPickListGoesToPortraitOrRushAndIgnoresTheLandscapeGate) {
    useCustomer(CustomerKey(QStringLiteral("VRD4000"), QString(), QString()), QStringLiteral("Verdant Labs"));
    install({QStringLiteral("Portrait"), QStringLiteral("Rush")});
    setPrinters({{QStringLiteral("ORDERPRINTER"), QStringLiteral("Portrait")}, {QStringLiteral("LANDSCAPEORDERPRINTER"), QString()},
                 {QStringLiteral("RUSHPRINTER"), QStringLiteral("Rush")}});
    const int order = orderInShipmentOne();
    EXPECT_TRUE(printPickListFor({key(), order}, 1, database::sample::kRerouteType, false, QString()));
    setHeader(order, QStringLiteral("DueDte"), QDateTime(QDate(2024, 5, 8), QTime(0, 0)));
    EXPECT_TRUE(printPickListFor({key(), order}, 1, database::sample::kRerouteType, false, QString()));
    ASSERT_EQ(jobs().size(), 2);
    EXPECT_EQ(jobs()[0].printer, QStringLiteral("Portrait"));
    EXPECT_EQ(jobs()[1].printer, QStringLiteral("Rush"));
    EXPECT_TRUE(jobs()[0].text().contains(QStringLiteral("Call-Out Pick and Pack List")));
    // Without a portrait printer the list shows in the preview, named after the Configuration's setting.
    setPrinters({{QStringLiteral("ORDERPRINTER"), QStringLiteral("null")}});
    setHeader(order, QStringLiteral("Viewed"), 0);
    QString title;
    ui::ModalRunner::setDriver(QStringLiteral("ReportPreview"), [&](QDialog* d) {
        title = d->windowTitle();
        d->reject();
    });
    EXPECT_FALSE(printPickListFor({key(), order}, 1, database::sample::kRerouteType, false, QString()));
    EXPECT_EQ(title, QStringLiteral("Print Preview - No Order Printer is chosen for this workstation (Maintenance, Configuration)."));
    EXPECT_EQ(jobs().size(), 2);
    EXPECT_EQ(viewed(order).toInt(), 0);
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().lastMessage().toStdString();
}

// "Pick from" names where each line's product lies: its stockroom location, or the on-hand
// place for a product that lies in no stockroom; on the plain and the call-out list alike.
TEST_P(OrderPrintersTest, PickFromNamesTheStockroomLocationOrTheOnHandPlace) {
    using database::sample::kStockProduct;
    using database::sample::kSubProduct;
    install({QStringLiteral("Portrait"), QStringLiteral("Landscape")});
    setPrinters({{QStringLiteral("ORDERPRINTER"), QStringLiteral("Portrait")},
                 {QStringLiteral("LANDSCAPEORDERPRINTER"), QStringLiteral("Landscape")}});
    for (const bool callOut : {false, true}) {
        SCOPED_TRACE(callOut ? "call-out list" : "plain list");
        if (callOut) {
            useCustomer(CustomerKey(QStringLiteral("VRD4000"), QString(), QString()), QStringLiteral("Verdant Labs"));
            data::Connection& c = data::MainConnection();
            database::adjustOnHand(c, key(), kSubProduct, 10);
            database::adjustOnHand(c, key(), kStockProduct, 10);
            database::addToPlace(c, key(), kStockProduct, database::sample::kStockroom, database::sample::kStockLocation, 10);
        }
        const int order = newOrder(database::sample::kRerouteType);
        addLine(order, 1, kStockProduct, QStringLiteral("STK"), 4);
        addLine(order, 2, kSubProduct, QStringLiteral("STK"), 2);
        data::MainConnection().exec(QStringLiteral("UPDATE \"Order Detail\" SET \"ShipSeqNo\" = 1 WHERE \"OrderId\" = ?"), {order});
        ASSERT_TRUE(printPickListFor({key(), order}, 1, database::sample::kRerouteType, false, QString()));
        const QStringList lines = jobs().last().text().split(QLatin1Char('\n'));
        const auto rowOf = [&](const QString& product) {
            for (const QString& l : lines)
                if (l.contains(product + QStringLiteral(" item"))) return l.simplified();
            return QString();
        };
        EXPECT_TRUE(rowOf(kStockProduct).contains(QStringLiteral("MAIN A-01-01"))) << rowOf(kStockProduct).toStdString();
        EXPECT_TRUE(rowOf(kSubProduct).contains(QStringLiteral("TOLVANE ONHAND"))) << jobs().last().text().toStdString();
    }
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().lastMessage().toStdString();
}

// Without its printer a document opens in the preview; its Print goes through the print
// dialog, where the dialog's PDF file takes it. Closed unprinted, it leaves the order unprinted.
TEST_P(OrderPrintersTest, WithoutItsPrinterAListIsPreviewedAndPrintedToAPdfFileThroughThePrintDialog) {
    const int order = orderInShipmentOne();
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("slip.pdf"));
    bool print = true;
    ui::ModalRunner::setDriver(QStringLiteral("ReportPreview"), [&](QDialog* d) {
        if (print) testsupport::click(d, QStringLiteral("btnPrint"));
        if (d->isVisible()) d->reject();
    });
    for (const char* unset : {"", "NuLL"}) {
        SCOPED_TRACE(unset);
        setPrinters({{QStringLiteral("LANDSCAPEORDERPRINTER"), QString::fromLatin1(unset)}});
        setHeader(order, QStringLiteral("Viewed"), 0);
        QFile::remove(pdf);
        ui::PrinterChoice toFile;
        toFile.outputFile = pdf;
        prompter().reset();
        prompter().answerPrinter(toFile);
        EXPECT_TRUE(PrintPackSlip({key(), order}, 1, database::sample::kRerouteType, false, QString()));
        EXPECT_TRUE(testsupport::pdfText(pdf).contains(QStringLiteral("Pick and Pack List - Order %1 Shipment 1").arg(order)))
            << testsupport::pdfText(pdf).toStdString();
        EXPECT_EQ(viewed(order).toInt(), -1);
        EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().lastMessage().toStdString();
    }
    EXPECT_TRUE(jobs().isEmpty());  // no printer took it
    print = false;
    setHeader(order, QStringLiteral("Viewed"), 0);
    prompter().reset();
    EXPECT_FALSE(PrintPackSlip({key(), order}, 1, database::sample::kRerouteType, false, QString()));
    EXPECT_EQ(viewed(order).toInt(), 0);
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().lastMessage().toStdString();
}

TEST_P(OrderPrintersTest, FailedPrintIsReportedOnceAndLeavesTheOrderUnprinted) {
    install({QStringLiteral("Landscape")});
    const int order = orderInShipmentOne();
    setPrinters({{QStringLiteral("LANDSCAPEORDERPRINTER"), QStringLiteral("Landscape")}});
    spooler().failing << QStringLiteral("Landscape");
    prompter().reset();
    EXPECT_FALSE(PrintPackSlip({key(), order}, 1, database::sample::kRerouteType, false, QString()));
    ASSERT_EQ(prompter().messages().size(), 1);
    EXPECT_TRUE(prompter().lastMessage().contains(QStringLiteral("out of paper")));
    EXPECT_TRUE(jobs().isEmpty());
    EXPECT_EQ(viewed(order).toInt(), 0);
}

TESSARY_ENGINES(OrderPrintersTest);
