// "Label Setup" as the scanner's user meets it: quantities typed box by box, the remaining
// count, the refusals, and one printed label per box read back with pdftotext and zbarimg.

#include "DocumentFixture.h"
#include "orders/documents/LabelSetup.h"
#include "platform/ui/WindowRegistry.h"
#include "support/Drive.h"
#include "support/Readers.h"
#include "support/ScriptedPrompter.h"
#include "support/WindowRef.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace doctest;
using namespace orders::documents;
using database::sample::kRerouteType;
using database::sample::kStockProduct;
using testsupport::prompter;

class LabelSetupTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        install({QStringLiteral("Office"), QStringLiteral("Zebra")}, QStringLiteral("Office"));
        setSharedSetting(QStringLiteral("Printers"), QStringLiteral("LabelPrinter"), QStringLiteral("zebra"));
        order_ = newOrder(kRerouteType);
        addLine(order_, 1, kStockProduct, QStringLiteral("STK"), 7);
        addLine(order_, 2, kStockProduct, QStringLiteral("STK"), 3);
        addLine(order_, 3, kStockProduct, QStringLiteral("CANC"), 50);
    }
    testsupport::WindowRef<frmLabelSetup> open(int labels) {
        auto* w = qobject_cast<frmLabelSetup*>(ui::WindowRegistry::create(QStringLiteral("frmLabelSetup")));
        EXPECT_NE(w, nullptr);
        w->OrderID = order_;
        w->NumberOfLabels = qint16(labels);
        w->show();
        testsupport::settle();
        window_ = w;
        return w;
    }
    void TearDown() override {
        delete window_.data();
        DocumentTest::TearDown();
    }
    QTableWidget* grid() { return testsupport::child<QTableWidget>(window_, QStringLiteral("TDBGrid1")); }
    void keys(const QString& text) {
        for (QChar c : text) QTest::keyClick(grid(), c.toLatin1());
    }
    void key(Qt::Key k) { QTest::keyClick(grid(), k); }
    QString remaining() { return testsupport::child<QLabel>(window_, QStringLiteral("lblQtyCountDown"))->text(); }
    QString qty(int box) { return grid()->item(box, 1)->text(); }
    int order_ = 0;
    testsupport::WindowRef<frmLabelSetup> window_;
};

TEST_P(LabelSetupTest, TenOverThreeBoxesCountsDownAndPrintsOneLabelPerBox) {
    open(3);
    EXPECT_EQ(testsupport::child<QLineEdit>(window_, QStringLiteral("Text1_3"))->text(), QStringLiteral("10"));
    EXPECT_EQ(remaining(), QStringLiteral("10"));
    EXPECT_EQ(grid()->item(0, 0)->text(), QStringLiteral("Box Number 1"));
    const char* typed[] = {"4", "4", "2"};
    const char* left[] = {"6", "2", "0"};
    for (int i = 0; i < 3; ++i) {
        keys(QString::fromLatin1(typed[i]));
        key(Qt::Key_Return);
        EXPECT_EQ(remaining(), QString::fromLatin1(left[i]));
    }
    EXPECT_EQ(grid()->currentRow(), 0);  // Enter on the last box goes back to the first
    testsupport::click(window_, QStringLiteral("cmdPrint"));
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().lastMessage().toStdString();
    ASSERT_EQ(jobs().size(), 3);
    const int boxQty[] = {4, 4, 2};
    for (int i = 0; i < 3; ++i) {
        const PrintJob& job = jobs()[i];
        EXPECT_EQ(job.printer, QStringLiteral("Zebra"));
        EXPECT_EQ(job.copies, 1);
        const QString text = job.text();
        EXPECT_TRUE(text.contains(QStringLiteral("Box %1 of 3").arg(i + 1))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Qty in box: %1").arg(boxQty[i])));
        EXPECT_TRUE(text.contains(QStringLiteral("Order %1").arg(order_)));
        EXPECT_EQ(testsupport::pdfBarcodes(job.pdf), QStringList{QStringLiteral("CODE-128:%1-%2").arg(order_).arg(i + 1)});
    }
}

TEST_P(LabelSetupTest, TooMuchEmptyCellsAndOtherKeysChangeNothingPrintRefuses) {
    open(3);
    keys(QStringLiteral("4"));
    key(Qt::Key_Return);
    keys(QStringLiteral("8"));  // 12 of 10: this box goes back to 0
    key(Qt::Key_Return);
    EXPECT_EQ(qty(1), QStringLiteral("0"));
    EXPECT_EQ(remaining(), QStringLiteral("6"));
    key(Qt::Key_Up);
    keys(QStringLiteral("x"));
    key(Qt::Key_Escape);
    EXPECT_EQ(qty(1), QStringLiteral("0"));
    keys(QStringLiteral("6"));
    key(Qt::Key_Tab);
    EXPECT_EQ(remaining(), QStringLiteral("0"));
    // The third box is 0: refused first, although nothing remains.
    testsupport::click(window_, QStringLiteral("cmdPrint"));
    EXPECT_EQ(prompter().lastMessage(), QStringLiteral("Not all labels have been assigned quantities"));
    // An emptied cell counts 0, so Print still refuses.
    grid()->setCurrentCell(1, 1);
    key(Qt::Key_Backspace);
    EXPECT_EQ(qty(1), QString());
    testsupport::click(window_, QStringLiteral("cmdPrint"));
    EXPECT_EQ(prompter().lastMessage(), QStringLiteral("Not all labels have been assigned quantities"));
    // A quantity beyond 32 bits is set back to 0.
    grid()->setCurrentCell(2, 1);
    keys(QStringLiteral("99999999999"));
    key(Qt::Key_Return);
    EXPECT_EQ(qty(2), QStringLiteral("0"));
    EXPECT_TRUE(jobs().isEmpty());
}

TEST_P(LabelSetupTest, UndistributedTotalIsRefused) {
    open(2);
    keys(QStringLiteral("3"));
    key(Qt::Key_Return);
    keys(QStringLiteral("3"));
    key(Qt::Key_Return);
    EXPECT_EQ(remaining(), QStringLiteral("4"));
    testsupport::click(window_, QStringLiteral("cmdPrint"));
    EXPECT_EQ(prompter().lastMessage(), QStringLiteral("Please distribute total QTY amoung all labels"));
    EXPECT_TRUE(jobs().isEmpty());
}

TESSARY_ENGINES(LabelSetupTest);
