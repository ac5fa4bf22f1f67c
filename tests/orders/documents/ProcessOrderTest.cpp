// The ship sequence of an order and the documents it prints: the order's own pick and pack
// list or order form, one list per distribution location with one print-date stamp, the
// call-out sheets when asked, and one error path.

#include "DocumentFixture.h"
#include "orders/documents/PackSlip.h"
#include "orders/documents/ProcessOrder.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/data/Dialect.h"
#include "platform/data/FaultHook.h"
#include "platform/data/Schema.h"
#include "platform/data/Transaction.h"
#include "platform/report/Report.h"
#include "platform/ui/ModalRunner.h"
#include "support/Drive.h"
#include "support/FaultSweep.h"
#include "support/Readers.h"
#include "support/ScriptedPrompter.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include "support/SmtpSink.h"

#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace doctest;
using namespace orders::documents;
using database::sample::kPlainType;
using database::sample::kRerouteType;
using database::sample::kStockProduct;
using testsupport::prompter;

class ProcessOrderTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        install({QStringLiteral("Portrait"), QStringLiteral("Landscape"), QStringLiteral("Bom")});
        setPrinters({{QStringLiteral("ORDERPRINTER"), QStringLiteral("Portrait")},
                     {QStringLiteral("LANDSCAPEORDERPRINTER"), QStringLiteral("Landscape")},
                     {QStringLiteral("BOMPRINTER"), QStringLiteral("Bom")}});
    }
    QList<int> shipSeqs(int order) const {
        const data::Recordset rows = data::MainConnection().select(
            QStringLiteral("SELECT \"ShipSeqNo\" FROM \"Order Detail\" WHERE \"OrderId\" = ? ORDER BY \"SeqNo\""), {order});
        QList<int> out;
        for (int i = 0; i < rows.count(); ++i) out << rows.valueAt(i, 0).toInt();
        return out;
    }
    int stamped(int order) const {
        return data::MainConnection()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM \"Distribution Location Prints\" WHERE \"OrderId\" = ? "
                                   "AND \"PrintDate\" IS NOT NULL"),
                    {order})
            .toInt();
    }
};

TEST_P(ProcessOrderTest, ThreeLocationsGiveThreePickListsAndOneStamp) {
    const int order = newOrder(kRerouteType);
    addLine(order, 1, kStockProduct, QStringLiteral("STK"), 4);
    addLine(order, 2, kStockProduct, QStringLiteral("STK"), 1, 30);
    addLine(order, 3, kStockProduct, QStringLiteral("STK"), 2, 10);
    addLine(order, 4, kStockProduct, QStringLiteral("STK"), 3, 20);
    addLine(order, 5, kStockProduct, QStringLiteral("STK"), 5, 10);
    addLine(order, 6, kStockProduct, QStringLiteral("BACK"), 6);
    ProcessOrder({key(), order}, order, QStringLiteral("OPEN"), kRerouteType, false, false, QString());
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().lastMessage().toStdString();
    // The order's own lines make shipment 1; the locations 10, 20, 30 shipments 2, 3, 4.
    EXPECT_EQ(shipSeqs(order), (QList<int>{1, 4, 2, 3, 2, 0}));
    ASSERT_EQ(jobs().size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(jobs()[i].printer, QStringLiteral("Landscape"));
        EXPECT_TRUE(jobs()[i].text().contains(QStringLiteral("Order %1 Shipment %2").arg(order).arg(i + 1)));
    }
    EXPECT_EQ(stamped(order), 3);
    EXPECT_EQ(viewed(order).toInt(), -1);
    // Nothing new to ship: no shipment, no list, the stamps stay.
    ProcessOrder({key(), order}, order, QStringLiteral("OPEN"), kRerouteType, false, false, QString());
    EXPECT_EQ(jobs().size(), 4);
    EXPECT_EQ(stamped(order), 3);
}

TEST_P(ProcessOrderTest, OwnDocumentDependsOnTypeStatusAndOrderNumber) {
    const struct {
        const char* type;
        const char* status;
        bool copied;  // nOrderId differs from OrderId
        const char* printed;
        int shipSeq;
    } cases[] = {
        {"RR", "OPEN", false, "Pick and Pack List", 1},
        {"RR", "CLSD", false, nullptr, 0},
        {"RR", "OPEN", true, "Reroute Order Form", 1},
        {"PO", "OPEN", false, "Purchase order Order Form", 1},
        {"PO", "CLSD", false, "Purchase order Order Form", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.status + (c.copied ? " copied" : ""));
        const int order = newOrder(QString::fromLatin1(c.type), QString::fromLatin1(c.status));
        addLine(order, 1, kStockProduct, QStringLiteral("STK"), 2);
        const int before = int(jobs().size());
        ProcessOrder({key(), order}, c.copied ? order + 1 : order, QString::fromLatin1(c.status), QString::fromLatin1(c.type), false,
                     false, QString());
        EXPECT_EQ(shipSeqs(order), QList<int>{c.shipSeq});
        ASSERT_EQ(jobs().size(), before + (c.printed ? 1 : 0));
        if (c.printed) {
            EXPECT_TRUE(jobs().last().text().contains(QString::fromLatin1(c.printed)));
        }
    }
    // Only the closed reroute order, with nothing left to print, says so.
    ASSERT_EQ(prompter().messages().size(), 1) << prompter().lastMessage().toStdString();
    EXPECT_TRUE(prompter().lastMessage().contains(QStringLiteral("has no shipment left to print")));
}

TEST_P(ProcessOrderTest, CallOutSheetsFollowOnlyWhenSomethingPrinted) {
    // The stored order: line 2 carries a bill of materials.
    ProcessOrder({key(), storedOrderId()}, storedOrderId(), QStringLiteral("OPEN"), kRerouteType, true, false, QString());
    ASSERT_EQ(jobs().size(), 3);  // the pick list, then the line's own sheet and its sub-product's
    EXPECT_TRUE(jobs()[1].text().contains(QRegularExpression(QStringLiteral("Line 2 +Sheet 0")))) << jobs()[1].text().toStdString();
    EXPECT_EQ(jobs()[1].printer, QStringLiteral("Bom"));
    // Nothing ready to ship: no list, and so no sheets.
    ProcessOrder({key(), storedOrderId()}, storedOrderId(), QStringLiteral("OPEN"), kRerouteType, true, false, QString());
    EXPECT_EQ(jobs().size(), 3);
}

// Print on a closed order that prints by shipment: nothing is left to print, and the user hears so
// and that the order was marked printed.
TEST_P(ProcessOrderTest, AClosedOrderWithNothingLeftToPrintSaysSo) {
    const int order = newOrder(kRerouteType, QStringLiteral("CLSD"));
    addLine(order, 1, kStockProduct, QStringLiteral("SHIP"), 2);
    ProcessOrder({key(), order}, order, QStringLiteral("CLSD"), kRerouteType, false, false, QString());
    EXPECT_TRUE(jobs().isEmpty());
    EXPECT_EQ(prompter().messages(),
              QStringList{QStringLiteral("Order %1 has no shipment left to print a pick and pack list for (it is closed, or every "
                                         "shipment was printed), so it was marked printed. Reprint a shipment's list with Reprint.")
                              .arg(order)});
}

TEST_P(ProcessOrderTest, FailureEndsTheRunKeepsTheShipSequenceAndReachesTheCallersRecipient) {
    const int order = newOrder(kPlainType);
    addLine(order, 1, kStockProduct, QStringLiteral("STK"), 2);
    addLine(order, 2, kStockProduct, QStringLiteral("STK"), 2, 10);
    setOrderTypeReport(kPlainType, QStringLiteral("NoSuchForm.rpt"));
    ProcessOrder({key(), order}, order, QStringLiteral("OPEN"), kPlainType, true, false, QString());
    ASSERT_EQ(prompter().messages().size(), 1);
    EXPECT_TRUE(prompter().lastMessage().startsWith(
        QStringLiteral("The following error occurred while processing the order.  \r\n\r\nError: 20500: The report file "
                       "\"NoSuchForm.rpt\" was not found")))
        << prompter().lastMessage().toStdString();
    EXPECT_TRUE(jobs().isEmpty());
    EXPECT_EQ(shipSeqs(order), (QList<int>{1, 2}));
    EXPECT_EQ(stamped(order), 0);
    EXPECT_EQ(viewed(order).toInt(), 0);
}

// The order form goes straight to its printer, then a location's list cannot be prepared
// (its report file is missing): the order stays unmarked, its location's list is left, and
// once the file is back the next print brings the list and marks the order.
TEST_P(ProcessOrderTest, AFailureInsideTheOrdersDocumentsLeavesItUnmarked) {
    const int order = newOrder(kPlainType);
    addLine(order, 1, kStockProduct, QStringLiteral("STK"), 2);
    addLine(order, 2, kStockProduct, QStringLiteral("STK"), 1, 10);
    addReportCopy(QStringLiteral("PickPackList.json"), QStringLiteral("PickPackList.keep"));
    const QDir reports(report::reportDirectory());
    ASSERT_TRUE(QFile::remove(reports.filePath(QStringLiteral("PickPackList.json"))));
    ProcessOrder({key(), order}, order, QStringLiteral("OPEN"), kPlainType, false, false, QString());
    ASSERT_EQ(prompter().messages().size(), 1);
    EXPECT_TRUE(prompter().lastMessage().contains(QStringLiteral("\"PickPackList.Rpt\" was not found")))
        << prompter().lastMessage().toStdString();
    ASSERT_EQ(jobs().size(), 1);
    EXPECT_TRUE(jobs()[0].text().contains(QStringLiteral("Order Form")));
    EXPECT_EQ(stamped(order), 0);
    EXPECT_EQ(viewed(order).toInt(), 0);

    ASSERT_TRUE(
        QFile::rename(reports.filePath(QStringLiteral("PickPackList.keep")), reports.filePath(QStringLiteral("PickPackList.json"))));
    prompter().reset();
    ProcessOrder({key(), order}, order, QStringLiteral("OPEN"), kPlainType, false, false, QString());
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().lastMessage().toStdString();
    ASSERT_EQ(jobs().size(), 3);  // the form again, then the location's list
    EXPECT_TRUE(jobs()[2].text().contains(QStringLiteral("Order %1 Shipment 2").arg(order)));
    EXPECT_EQ(stamped(order), 1);
    EXPECT_EQ(viewed(order).toInt(), -1);
}

// Print on an order that prints by shipment says what holds when nothing is there to print.
TEST_P(ProcessOrderTest, NothingToPrintSaysWhetherNothingIsAllocatedYet) {
    const int waiting = newOrder(kRerouteType);
    addLine(waiting, 1, kStockProduct, QStringLiteral("BACK"), 2);
    ProcessOrder({key(), waiting}, waiting, QStringLiteral("OPEN"), kRerouteType, false, false, QString());
    const int done = newOrder(kRerouteType);
    addLine(done, 1, kStockProduct, QStringLiteral("STK"), 2);
    addLine(done, 2, kStockProduct, QStringLiteral("BACK"), 1);
    ProcessOrder({key(), done}, done, QStringLiteral("OPEN"), kRerouteType, false, false, QString());
    ASSERT_EQ(jobs().size(), 1);
    ProcessOrder({key(), done}, done, QStringLiteral("OPEN"), kRerouteType, false, false, QString());
    EXPECT_EQ(jobs().size(), 1);
    EXPECT_EQ(prompter().messages(),
              (QStringList{QStringLiteral("Order %1 has no pick and pack list to print: nothing of it is allocated yet.").arg(waiting),
                           QStringLiteral("Order %1 has no shipment left to print a pick and pack list for (it is closed, or every "
                                          "shipment was printed), so it was marked printed. Reprint a shipment's list with Reprint.")
                               .arg(done)}));
    EXPECT_EQ(viewed(waiting).toInt(), 0);
    EXPECT_EQ(viewed(done).toInt(), -1);
}

// A database whose lines got their ship sequences before the own lists kept a record: each
// own ship sequence of an order marked printed counts as printed, with no date; those of an
// order not marked stay to print, the locations' are left as they were, and a second upgrade
// changes nothing.
TEST_P(ProcessOrderTest, AnUpgradeCountsTheOwnListsOfEarlierShipSequencesAsPrinted) {
    testsupport::TestDatabase older(engine(), false);
    auto c = older.otherConnection();
    for (const QString& table : {QStringLiteral("Order Header"), QStringLiteral("Order Detail")})
        for (const QString& s : c->dialect().createTable(*data::Schema::table(table))) c->exec(s);
    for (const auto& [order, mark] : {std::pair{7, -1}, std::pair{8, -1}, std::pair{9, 0}})
        c->insert(QStringLiteral("Order Header"), {{QStringLiteral("CustomerId"), key().customerId},
                                                   {QStringLiteral("Division"), key().division},
                                                   {QStringLiteral("Department"), key().department},
                                                   {QStringLiteral("OrderId"), order},
                                                   {QStringLiteral("Viewed"), mark}});
    const struct {
        int order, seqNo, shipSeqNo;
        QVariant location;
    } lines[] = {{7, 1, 1, QVariant()}, {7, 2, 1, 0}, {7, 3, 2, 10}, {7, 4, 3, 0}, {7, 5, 0, QVariant()}, {8, 1, 1, 20}, {9, 1, 1, 0}};
    for (const auto& l : lines)
        c->insert(QStringLiteral("Order Detail"), {{QStringLiteral("CustomerId"), key().customerId},
                                                   {QStringLiteral("Division"), key().division},
                                                   {QStringLiteral("Department"), key().department},
                                                   {QStringLiteral("OrderId"), l.order},
                                                   {QStringLiteral("SeqNo"), l.seqNo},
                                                   {QStringLiteral("Status"), QStringLiteral("STK")},
                                                   {QStringLiteral("ShipSeqNo"), l.shipSeqNo},
                                                   {QStringLiteral("DistributionLocationID"), l.location}});
    const auto recorded = [&] {
        const data::Recordset rows =
            c->select(QStringLiteral("SELECT \"OrderId\", \"ShipSeqNo\", \"PrintDate\" FROM \"Own List Prints\" ORDER BY 1, 2"));
        QStringList out;
        for (int i = 0; i < rows.count(); ++i)
            out << QStringLiteral("%1/%2%3")
                       .arg(rows.valueAt(i, 0).toInt())
                       .arg(rows.valueAt(i, 1).toInt())
                       .arg(rows.valueAt(i, 2).isNull() ? QString() : QStringLiteral(" dated"));
        return out.join(QLatin1Char(' '));
    };
    data::Schema::upgrade(*c);
    EXPECT_EQ(recorded(), QStringLiteral("7/1 7/3"));
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM \"Order Detail\"")).toInt(), 7);
    c->exec(QStringLiteral("UPDATE \"Order Detail\" SET \"ShipSeqNo\" = 4 WHERE \"OrderId\" = 7 AND \"SeqNo\" = 5"));
    c->exec(QStringLiteral("UPDATE \"__schema\" SET \"value\" = 'older' WHERE \"name\" = 'version'"));
    data::Schema::upgrade(*c);
    EXPECT_EQ(recorded(), QStringLiteral("7/1 7/3")) << "a later ship sequence is left to print";
}

// The ship sequence's commit loses its answer and the server cannot be asked: the user reads
// the plain sentence, nothing prints, and the next print brings the list once, whatever the
// server did.
TEST_P(ProcessOrderTest, AShipSequenceOfUnknownOutcomeIsSaidPlainlyAndItsListPrintedNextTime) {
    if (engine() != data::Engine::PostgreSQL) GTEST_SKIP() << "an embedded database commits locally";
    for (const bool serverCommits : {true, false}) {
        SCOPED_TRACE(serverCommits ? "committed" : "not committed");
        prompter().reset();
        const int order = newOrder(kRerouteType);
        addLine(order, 1, kStockProduct, QStringLiteral("STK"), 2);
        const qsizetype before = jobs().size();
        data::loseCommit(data::MainConnection(), 1, serverCommits, false);
        ProcessOrder({key(), order}, order, QStringLiteral("OPEN"), kRerouteType, false, false, QString());
        data::clearFault(data::MainConnection());
        EXPECT_EQ(prompter().messages(), QStringList{data::DbError::plainDescription(data::ErrorKind::CommitUnknown)});
        EXPECT_EQ(jobs().size(), before);
        EXPECT_EQ(shipSeqs(order), QList<int>{serverCommits ? 1 : 0});
        EXPECT_EQ(viewed(order).toInt(), 0);
        prompter().reset();
        ProcessOrder({key(), order}, order, QStringLiteral("OPEN"), kRerouteType, false, false, QString());
        EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().lastMessage().toStdString();
        ASSERT_EQ(jobs().size(), before + 1);
        EXPECT_TRUE(jobs().last().text().contains(QStringLiteral("Order %1 Shipment 1").arg(order)));
        EXPECT_EQ(viewed(order).toInt(), -1);
    }
}

TEST_P(ProcessOrderTest, UnsetPrinterInMailModeIsMailedToTheCallersRecipientAndPrintsNoSheets) {
    testsupport::SmtpSink sink;
    ASSERT_TRUE(sink.started());
    setSharedSetting(QStringLiteral("DATA"), QStringLiteral("EmailServer"), sink.server());
    setSharedSetting(QStringLiteral("DATA"), QStringLiteral("EmailServerAlt"), QStringLiteral("127.0.0.1:%1").arg(testsupport::unusedPort()));
    setPrinters({{QStringLiteral("LANDSCAPEORDERPRINTER"), QString()}});
    ui::ModalRunner::setDriver(QStringLiteral("ReportPreview"), [](QDialog* d) { d->reject(); });  // closed unprinted
    ProcessOrder({key(), storedOrderId()}, storedOrderId(), QStringLiteral("OPEN"), kRerouteType, true, true, QStringLiteral("desk@example.com"));
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().lastMessage().toStdString();
    EXPECT_TRUE(jobs().isEmpty());
    const QList<testsupport::ReceivedMail> mails = sink.messages();
    ASSERT_EQ(mails.size(), 1);
    EXPECT_EQ(mails[0].rcptTos, QStringList{QStringLiteral("desk@example.com")});
    EXPECT_EQ(mails[0].facts.value(QStringLiteral("subject")).toString(), QStringLiteral("Error in PrintPackSlip function!"));
    EXPECT_TRUE(mails[0].facts.value(QStringLiteral("text")).toString().startsWith(
        QStringLiteral("The following Tessary error occurred while running the PrintPackSlip function for orderid -  %1 Error 482: "
                       "No Pack Slip Printer is chosen for this workstation (Maintenance, Configuration). Its preview was closed "
                       "unprinted.")
            .arg(storedOrderId())))
        << mails[0].facts.value(QStringLiteral("text")).toString().toStdString();
    EXPECT_EQ(viewed(storedOrderId()).toInt(), 0);
}

// Without its pick-list printer an order's own list and its distribution location's list
// show in one preview; its Print sends both and marks the order printed, and the call-out
// sheets follow on the bill-of-materials printer only then.
TEST_P(ProcessOrderTest, WithoutAPrinterTheOrdersListsShowInOnePreviewAndTheSheetsFollowItsPrint) {
    setPrinters({{QStringLiteral("LANDSCAPEORDERPRINTER"), QString()}});
    addLine(storedOrderId(), 9, kStockProduct, QStringLiteral("STK"), 1, 10);
    QTemporaryDir out;
    const QString printed = out.filePath(QStringLiteral("printed.pdf"));
    int previews = 0;
    qsizetype jobsWhenShown = -1;
    ui::ModalRunner::setDriver(QStringLiteral("ReportPreview"), [&](QDialog* d) {
        if (++previews == 1) {
            jobsWhenShown = jobs().size();
            ui::PrinterChoice toFile;
            toFile.outputFile = printed;
            prompter().answerPrinter(toFile);
            testsupport::click(d, QStringLiteral("btnPrint"));
        }
        if (d->isVisible()) d->reject();
    });
    ProcessOrder({key(), storedOrderId()}, storedOrderId(), QStringLiteral("OPEN"), kRerouteType, true, false, QString());
    ui::ModalRunner::clearDrivers();
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().lastMessage().toStdString();
    EXPECT_EQ(previews, 1);
    const QStringList pages = testsupport::pdfText(printed).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Order %1 Shipment 1").arg(storedOrderId())));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Order %1 Shipment 2").arg(storedOrderId())));
    EXPECT_EQ(viewed(storedOrderId()).toInt(), -1);
    EXPECT_EQ(jobsWhenShown, 0);  // no sheet before the lists printed
    ASSERT_EQ(jobs().size(), 2);
    EXPECT_EQ(jobs()[0].printer, QStringLiteral("Bom"));
    EXPECT_TRUE(jobs()[0].text().contains(QRegularExpression(QStringLiteral("Line 2 +Sheet 0")))) << jobs()[0].text().toStdString();
}

// A location's list whose print-out fails keeps no print date, so the next print of the
// order prints it again once the printer works.
TEST_P(ProcessOrderTest, ALocationsListThatFailedToPrintIsPrintedAgainNextTime) {
    const int order = newOrder(kRerouteType);
    addLine(order, 1, kStockProduct, QStringLiteral("STK"), 1, 10);
    addLine(order, 2, kStockProduct, QStringLiteral("STK"), 1, 20);
    spooler().failing << QStringLiteral("Landscape");
    ProcessOrder({key(), order}, order, QStringLiteral("OPEN"), kRerouteType, false, false, QString());
    EXPECT_EQ(prompter().messages().size(), 2);
    EXPECT_TRUE(jobs().isEmpty());
    EXPECT_EQ(stamped(order), 0);
    EXPECT_EQ(viewed(order).toInt(), 0);
    spooler().failing.clear();
    prompter().reset();
    ProcessOrder({key(), order}, order, QStringLiteral("OPEN"), kRerouteType, false, false, QString());
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().lastMessage().toStdString();
    ASSERT_EQ(jobs().size(), 2);
    EXPECT_TRUE(jobs()[1].text().contains(QStringLiteral("Order %1 Shipment 2").arg(order)));
    EXPECT_EQ(stamped(order), 2);
    EXPECT_EQ(viewed(order).toInt(), -1);
}

// Marked printed before: the new ship sequences and the cleared mark go together, or neither.
TEST_P(ProcessOrderTest, ShipSequenceIsAllOrNothing) {
    const int order = newOrder(kRerouteType);
    setHeader(order, QStringLiteral("Viewed"), -1);
    addLine(order, 1, kStockProduct, QStringLiteral("STK"), 4);
    addLine(order, 2, kStockProduct, QStringLiteral("STK"), 1, 30);
    addLine(order, 3, kStockProduct, QStringLiteral("STK"), 2, 10);
    const int statements = testsupport::expectAllOrNothing(data::MainConnection(), [&] {
        data::Transaction t;
        BuildProcessOrderCommand({key(), order}).execute();
        t.commit();
    });
    EXPECT_GE(statements, 7);
    data::Transaction t;
    BuildProcessOrderCommand({key(), order}).execute();
    t.commit();
    EXPECT_EQ(viewed(order).toInt(), 0);
}

// The order form stands for every own list left: they are recorded in one transaction, and a
// failure at any of its statements records none of them.
TEST_P(ProcessOrderTest, RecordingTheOwnListsAnOrderFormStandsForIsAllOrNothing) {
    const int order = newOrder(kRerouteType);
    const auto buildShipSequence = [&] {
        data::Transaction t;
        BuildProcessOrderCommand({key(), order}).execute();
        t.commit();
    };
    addLine(order, 1, kStockProduct, QStringLiteral("STK"), 4);
    buildShipSequence();
    addLine(order, 2, kStockProduct, QStringLiteral("STK"), 2);
    buildShipSequence();
    ASSERT_EQ(shipSeqs(order), (QList<int>{1, 2}));
    OrderDocument doc;
    doc.routine = QStringLiteral("PrintPackSlip");
    doc.what = QStringLiteral("The order form of order %1").arg(order);
    doc.order = {key(), order};
    const int statements = testsupport::expectAllOrNothing(data::MainConnection(), [&] { recordListsPrinted(doc, 0); });
    EXPECT_GE(statements, 3);
    prompter().reset();
    recordListsPrinted(doc, 0);
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().lastMessage().toStdString();
    EXPECT_EQ(data::MainConnection()
                  .scalar(QStringLiteral("SELECT COUNT(*) FROM \"Own List Prints\" WHERE \"OrderId\" = ?"), {order})
                  .toInt(),
              2);
}

TESSARY_ENGINES(ProcessOrderTest);
