// Call-out sheets and certificates of conformance, printed through the order's BOM/CoC
// window as the user meets it, and the order form's legend pieces.

#include "DocumentFixture.h"
#include "common/Session.h"
#include "orders/documents/BomViewers.h"
#include "orders/documents/CallOuts.h"
#include "orders/documents/Certificates.h"
#include "orders/documents/OrderForm.h"
#include "platform/controls/DataControl.h"
#include "platform/data/Connections.h"
#include "platform/report/ReportViewer.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/WindowRegistry.h"
#include "support/Drive.h"
#include "support/FaultSweep.h"
#include "support/Readers.h"
#include "support/ScriptedPrompter.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace doctest;
using namespace orders::documents;
using database::sample::kDemandProduct;
using database::sample::kRerouteType;
using database::sample::kStockProduct;
using database::sample::kSubProduct;
using testsupport::prompter;

namespace {

// A line with a bill of materials whose rows list `products` sub-products.
void addBomLine(const CustomerKey& key, int order, int seqNo, const QStringList& products) {
    data::Connection& c = data::MainConnection();
    c.exec(QStringLiteral("UPDATE \"Order Detail\" SET \"HasBOM\" = 1 WHERE \"OrderId\" = ? AND \"SeqNo\" = ?"), {order, seqNo});
    int bomSeq = 0;
    for (const QString& p : products)
        c.insert(QStringLiteral("Qv Customer Product Detail"),
                 {{QStringLiteral("CustomerId"), key.customerId}, {QStringLiteral("Division"), key.division},
                  {QStringLiteral("Department"), key.department}, {QStringLiteral("OrderId"), order},
                  {QStringLiteral("SeqNo"), seqNo}, {QStringLiteral("BOMSeq"), bomSeq += 10},
                  {QStringLiteral("ProductIdentifier"), kDemandProduct}, {QStringLiteral("ComponentId"), p},
                  {QStringLiteral("Type"), QStringLiteral("P")}, {QStringLiteral("NUV"), 0}, {QStringLiteral("Invoice"), 0},
                  {QStringLiteral("OverridePrice"), 0}});
}

}  // namespace

class CallOutsTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        install({QStringLiteral("Office"), QStringLiteral("Bom")}, QStringLiteral("Office"));
        setPrinters({{QStringLiteral("BOMPRINTER"), QStringLiteral("bom")}, {QStringLiteral("BOMCOPIES"), QStringLiteral("2")}});
        order_ = newOrder(kRerouteType);
        addLine(order_, 1, kDemandProduct, QStringLiteral("DMND"), 2);
        addLine(order_, 2, kStockProduct, QStringLiteral("STK"), 3);
        addLine(order_, 3, kDemandProduct, QStringLiteral("DMND"), 1);
        addBomLine(key(), order_, 1, {kSubProduct, kStockProduct, kSubProduct});
        addBomLine(key(), order_, 3, {kSubProduct});
        Session::instance().bomTree().BomOrderId = order_;
        Session::instance().bomTree().BomOrderCustomer = key();
    }
    OrderRef ref() const { return {key(), order_}; }
    // "Line n Sheet m" of every job, in order.
    QStringList sheets() const {
        QStringList out;
        static const QRegularExpression re(QStringLiteral("Line (\\d+) +Sheet (\\d+)"));
        for (const PrintJob& j : jobs()) {
            const auto m = re.match(j.text());
            out << (m.hasMatch() ? m.captured(1) + QLatin1Char('/') + m.captured(2) : QStringLiteral("?"));
        }
        return out;
    }
    QPushButton* press(QWidget* w, const char* name) {
        auto* b = testsupport::child<QPushButton>(w, QString::fromLatin1(name));
        b->click();
        return b;
    }
    int order_ = 0;
};

TEST_P(CallOutsTest, SheetsNumberFromZeroAgainForEveryLine) {
    // The sheets are those of the order's customer, whichever customer is current meanwhile.
    Session::instance().setCurrentCustomer({QStringLiteral("OTHER"), QStringLiteral("X"), QStringLiteral("Y")},
                                           Session::Refresh::ByCaller);
    PrintBomCallOuts(ref());
    EXPECT_EQ(sheets(), (QStringList{"1/0", "1/1", "1/2", "1/3", "3/0", "3/1"}));
    for (const PrintJob& j : jobs()) {
        EXPECT_EQ(j.printer, QStringLiteral("Bom"));
        EXPECT_EQ(testsupport::pdfPageCount(j.pdf), 2);  // BOMCOPIES
    }
    EXPECT_TRUE(jobs()[0].text().contains(QStringLiteral("Ordway Supply")));
    EXPECT_EQ(testsupport::pdfBarcodes(jobs()[1].pdf), QStringList{QStringLiteral("CODE-128:%1-1-1").arg(order_)});
    // Every product of the sheets has its id, given once.
    const auto ids = [&] {
        return data::MainConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM \"Order Product Ids\" WHERE \"OrderId\" = ?"),
                                             {order_}).toInt();
    };
    EXPECT_EQ(ids(), 6);
    EXPECT_TRUE(assignCallOutIds(ref()));
    EXPECT_EQ(ids(), 6);
}

TEST_P(CallOutsTest, IdsAreAllOrNothing) {
    testsupport::expectAllOrNothing(data::MainConnection(), [&] { assignCallOutIds(ref()); });
}

TEST_P(CallOutsTest, WindowPrintsOneLineOrAllAndRefusesLinesWithoutBom) {
    QPointer<QWidget> w = ui::WindowRegistry::create(QStringLiteral("QVBOMReport"));
    ASSERT_TRUE(w);
    w->show();
    testsupport::settle();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("BOM/CoC Printing for Order# %1").arg(order_));
    auto* lines = testsupport::child<controls::DataControl>(w, QStringLiteral("datOrderDetail"));
    ASSERT_EQ(lines->rowCount(), 3);
    lines->setPosition(1);  // the stock line has no bill of materials
    press(w, "cmdPrint");
    EXPECT_EQ(prompter().lastMessage(), QStringLiteral("No BOM has been attached to this product!"));
    press(w, "cmdPrintCOC");  // certificates need no bill of materials
    ASSERT_EQ(jobs().size(), 1);
    EXPECT_TRUE(jobs()[0].text().contains(QStringLiteral("of Conformance"))) << jobs()[0].text().toStdString();
    EXPECT_TRUE(jobs()[0].text().contains(QStringLiteral("Line 2"))) << jobs()[0].text().toStdString();
    lines->setPosition(2);
    press(w, "cmdPrint");
    EXPECT_EQ(sheets().mid(1), (QStringList{"3/0", "3/1"}));
    press(w, "cmdPrintAllCOC");
    ASSERT_EQ(jobs().size(), 6);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(jobs()[3 + i].text().contains(QStringLiteral("Line %1").arg(i + 1)));
    EXPECT_TRUE(press(w, "cmdPrintAll")->isEnabled());
    EXPECT_EQ(jobs().size(), 12);
    // The viewers print and leave no window open.
    EXPECT_FALSE(ui::IsFormLoaded(QStringLiteral("QvBOMReportView")));
    EXPECT_FALSE(ui::IsFormLoaded(QStringLiteral("QVCOCReportView")));
    delete w.data();
}

TEST_P(CallOutsTest, ViewShowsTheLinesOwnSheetWithoutPrinting) {
    QPointer<QWidget> w = ui::WindowRegistry::create(QStringLiteral("QVBOMReport"));
    ASSERT_TRUE(w);
    QString shown;
    ui::ModalRunner::setDriver(QStringLiteral("QvBOMReportView"), [&](QDialog* d) {
        auto* viewer = testsupport::child<report::ReportViewer>(d, QStringLiteral("CRViewer1"));
        shown = viewer->report().name();
        d->reject();
    });
    press(w, "cmdView");
    EXPECT_EQ(shown.toLower(), QStringLiteral("qvbomreportcallout.json"));
    EXPECT_TRUE(jobs().isEmpty());
    delete w.data();
}

TEST_P(CallOutsTest, EmptyOrderRefusesLineButtonsAndMissingCertificateFileIsReported) {
    Session::instance().bomTree().BomOrderId = newOrder(kRerouteType);
    QPointer<QWidget> w = ui::WindowRegistry::create(QStringLiteral("QVBOMReport"));
    ASSERT_TRUE(w);
    for (const char* b : {"cmdPrint", "cmdView", "cmdPrintCOC"}) {
        prompter().reset();
        press(w, b);
        EXPECT_EQ(prompter().lastMessage(), QStringLiteral("No Product Selected!")) << b;
    }
    press(w, "cmdPrintAll");
    press(w, "cmdPrintAllCOC");
    EXPECT_TRUE(jobs().isEmpty());
    delete w.data();

    Session::instance().bomTree().BomOrderId = order_;
    addReportCopy(QStringLiteral("PrtOrder.json"), QStringLiteral("Unused.json"));
    QFile::remove(QDir(report::reportDirectory()).filePath(QStringLiteral("QVCOCReport.json")));
    prompter().reset();
    PrintCertificateReports(ref());
    ASSERT_EQ(prompter().messages().size(), 1);
    EXPECT_TRUE(prompter().lastMessage().startsWith(QStringLiteral("Error: 20500: The report file \"QVCOCReport.rpt\" was not found")))
        << prompter().lastMessage().toStdString();
    EXPECT_TRUE(jobs().isEmpty());
}

TEST_P(CallOutsTest, CertificatePrinterFailureStopsTheRest) {
    spooler().failing << QStringLiteral("Bom");
    PrintCertificateReports(ref());
    ASSERT_EQ(prompter().messages().size(), 1);
    EXPECT_TRUE(prompter().lastMessage().contains(QStringLiteral("out of paper")));
}

TEST_P(CallOutsTest, OrderFormLegendIsHandedOverInPiecesOf250AndPrintsAsOneRun) {
    // Twelve stages of 48 characters and one of 24: a legend of 600, whose pieces end
    // inside the words of stages 5 and 10.
    data::MainConnection().exec(QStringLiteral("DELETE FROM \"Status Definitions\""));
    QString legend;
    for (int i = 0; i < 13; ++i) {
        const QString stage = QStringLiteral("S%1").arg(i, 2, 10, QLatin1Char('0'));
        const QString description(i < 12 ? 40 : 16, QChar('A' + i));  // capitals: no ligatures in the PDF text
        data::MainConnection().insert(QStringLiteral("Status Definitions"),
                                      {{QStringLiteral("CustomerId"), key().customerId}, {QStringLiteral("Division"), key().division},
                                       {QStringLiteral("Department"), key().department}, {QStringLiteral("Stage"), stage},
                                       {QStringLiteral("Description"), description}, {QStringLiteral("Seq"), i}});
        legend += stage + QStringLiteral("->") + description + QStringLiteral("   ");
    }
    ASSERT_EQ(legend.size(), 600);
    EXPECT_EQ(statusLegend(key()), legend);
    const QStringList pieces = legendPieces(legend);
    EXPECT_EQ(pieces.join(QString()), legend);
    EXPECT_EQ(pieces[0].size(), 250);
    EXPECT_EQ(pieces[1].size(), 250);
    EXPECT_EQ(pieces[2].size(), 100);
    EXPECT_EQ(legendPieces(legend + legend).join(QString()), (legend + legend).left(750));
    setPrinters({{QStringLiteral("ORDERPRINTER"), QStringLiteral("Office")}, {QStringLiteral("LANDSCAPEORDERPRINTER"), QStringLiteral("x")}});
    ASSERT_TRUE(PrintOrderForm({key(), order_}, kRerouteType, QStringLiteral(" "), false, QString()));
    // The form prints the pieces as one run: read with its blanks kept, every stage of the
    // legend is one word, none cut where a piece ends.
    const QString text = jobs().last().text();
    const QStringList words = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    for (const QString& stage : legend.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        EXPECT_TRUE(words.contains(stage)) << stage.toStdString() << "\n" << text.toStdString();
    EXPECT_TRUE(text.simplified().contains(QStringLiteral("Reroute Order Form")));
}

TESSARY_ENGINES(CallOutsTest);
