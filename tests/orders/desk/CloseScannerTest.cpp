// The scanner close as the shipping desk meets it: the code's form, the open lines, the
// shipping system's shipments, one transaction per shipment, and the box labels.

#include "CloseFixture.h"
#include "database/ShipmentScanCode.h"
#include "orders/desk/ShippingTransaction.h"
#include "orders/documents/LabelSetup.h"
#include "platform/controls/FieldText.h"
#include "platform/data/Connections.h"
#include "platform/types/Money.h"
#include "platform/ui/ModalRunner.h"
#include "support/Drive.h"
#include "support/HostileNumbers.h"
#include "support/ScriptedPrompter.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using closetest::CloseTest;
using testsupport::prompter;

namespace {

struct ScanCase {
    const char* code;
    bool wellFormed;
    const char* orderPart;
    bool valid;
    int shipSeq;
};

}  // namespace

TEST(CloseScanCode, ReadsEachCodeStrictly) {
    const ScanCase cases[] = {
        {"vk123-2", true, "123", true, 2},
        {"VK123-2", true, "123", true, 2},
        {"12VK345-1", true, "VK345", false, 1},
        {"VK-1", true, "", false, 1},
        {"VK123-", true, "123", true, 0},
        {"VK123-A", true, "123", true, 0},
        {"VK1x2-1", true, "1x2", false, 1},
        {"VK99999999999-1", true, "99999999999", false, 1},
        {"VK123-99999", true, "123", false, 0},
        {"VK123", false, "", false, 0},
        {"123-2", false, "", false, 0},
        {"", false, "", false, 0},
    };
    for (const ScanCase& c : cases) {
        const database::ShipmentScanCode parsed = database::parseShipmentScanCode(QString::fromLatin1(c.code));
        EXPECT_EQ(parsed.wellFormed, c.wellFormed) << c.code;
        EXPECT_EQ(parsed.orderPart, QString::fromLatin1(c.orderPart)) << c.code;
        EXPECT_EQ(parsed.valid(), c.valid) << c.code;
        if (c.valid) {
            EXPECT_EQ(parsed.shipSeqNo, c.shipSeq) << c.code;
        }
    }
}

class CloseScannerTest : public CloseTest {
protected:
    void SetUp() override {
        CloseTest::SetUp();
        // An order of another customer than the desk's: the scanner finds it by number.
        order_ = addOrder(closetest::otherCustomer(), QStringLiteral("RR"), QStringLiteral("OPEN"),
                          {{QStringLiteral("ShName1"), QStringLiteral("O'Hara's Depot")},
                           {QStringLiteral("ShName2"), QStringLiteral("the \"back\" door")},
                           {QStringLiteral("ShCity"), QStringLiteral("Dayton")}});
        for (int seq = 1; seq <= 3; ++seq) addLine(closetest::otherCustomer(), order_, seq, 1, QStringLiteral("PACK"));
        addLine(closetest::otherCustomer(), order_, 4, 2, QStringLiteral("SHIP"));
        addLine(closetest::otherCustomer(), order_, 5, QVariant(), QStringLiteral("HOLD"));
        window_ = open(QStringLiteral("ManualCloseOrder"));
    }
    QLineEdit* field() { return testsupport::child<QLineEdit>(window_, QStringLiteral("txtOrderId")); }
    void scan(const QString& code, Qt::Key key = Qt::Key_Return) {
        prompter().reset();
        field()->setText(code);
        QTest::keyClick(field(), key);
    }
    QString code(int seq) const { return QStringLiteral("VK%1-%2").arg(order_).arg(seq); }
    int order_ = 0;
    QWidget* window_ = nullptr;
};

TEST_P(CloseScannerTest, OneScanWritesOneTransactionWithTheOrdersOwnKeyAndASecondIsRefused) {
    scan(code(1));
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().lastMessage().toStdString();
    EXPECT_TRUE(field()->text().isEmpty());
    EXPECT_EQ(testsupport::child<QLabel>(window_, QStringLiteral("lblLastOrder"))->text(), code(1));
    data::Recordset rows = pending();
    ASSERT_EQ(rows.count(), 1);  // three open lines, one transaction
    EXPECT_EQ(rows.value(QStringLiteral("ScanCode")).toString(), code(1));
    EXPECT_EQ(rows.value(QStringLiteral("ShName1")).toString(), QStringLiteral("O'Hara's Depot"));
    EXPECT_EQ(rows.value(QStringLiteral("ShName2")).toString(), QStringLiteral("the `back` door"));
    EXPECT_EQ(rows.value(QStringLiteral("ShAddr1")).toString(), QString());
    EXPECT_EQ(rows.value(QStringLiteral("CustomerId")).toString(), closetest::otherCustomer().customerId);
    EXPECT_EQ(rows.value(QStringLiteral("Department")).toString(), closetest::otherCustomer().department);
    EXPECT_EQ(rows.value(QStringLiteral("UserId")).toString(), QStringLiteral("CLERK"));
    EXPECT_EQ(rows.value(QStringLiteral("OrderId")).toInt(), order_);
    EXPECT_EQ(rows.value(QStringLiteral("ShipSeqNo")).toInt(), 1);
    EXPECT_EQ(rows.value(QStringLiteral("Carrier")).toString(), QStringLiteral("MANUAL"));
    EXPECT_EQ(rows.value(QStringLiteral("Source")).toString(), QStringLiteral("VK"));
    EXPECT_EQ(rows.value(QStringLiteral("ShipmentTotal")).value<Money>(), Money());

    scan(code(1).toLower(), Qt::Key_Tab);
    EXPECT_EQ(prompter().messages(), QStringList{orders::desk::kShipmentPendingMessage});
    EXPECT_EQ(pending().count(), 1);
}

TEST_P(CloseScannerTest, RefusalsSayWhyAndWriteNothing) {
    struct Refusal {
        QString code;
        QString message;
        bool keepsText;
    };
    const Refusal refusals[] = {
        {QStringLiteral("123-1"), QStringLiteral("Please Enter a Valid Order Number."), false},
        {QStringLiteral("12VK345-1"), QStringLiteral("Invalid Order"), true},
        {QStringLiteral("VK-1"), QStringLiteral("Invalid Order"), true},
        {QStringLiteral("VK99999999999-1"), QStringLiteral("Invalid Order"), true},
        {code(2), QStringLiteral("The Ship Sequence number you scanned does not exist in the system. Please check the order!"), false},
        {code(7), QStringLiteral("The Ship Sequence number you scanned does not exist in the system. Please check the order!"), false},
    };
    for (const Refusal& r : refusals) {
        scan(r.code);
        EXPECT_EQ(prompter().messages(), QStringList{r.message}) << r.code.toStdString();
        EXPECT_EQ(field()->text(), r.keepsText ? r.code : QString()) << r.code.toStdString();
    }
    EXPECT_EQ(pending().count(), 0);
}

TEST_P(CloseScannerTest, AShipmentInTheShippingSystemBlocksEverySequenceOfTheOrder) {
    data::QelmConnection().insert(QStringLiteral("Shipments"),
                                  {{QStringLiteral("OrderId"), order_}, {QStringLiteral("ShipSeqNo"), 9}});
    scan(code(1));
    EXPECT_EQ(prompter().messages(), QStringList{QStringLiteral("Order has already been closed")});
    EXPECT_EQ(pending().count(), 0);
}

TEST_P(CloseScannerTest, SequenceZeroClosesTheUnroutedOpenLines) {
    scan(QStringLiteral("VK%1-A").arg(order_));
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().lastMessage().toStdString();
    ASSERT_EQ(pending().count(), 1);
    EXPECT_EQ(pending().value(QStringLiteral("ShipSeqNo")).toInt(), 0);
}

TEST_P(CloseScannerTest, LabelsForTheScannedShipmentGoThroughLabelSetup) {
    prompter().reset();
    field()->setText(QStringLiteral("VK1x2-1"));
    testsupport::click(window_, QStringLiteral("cmdCreateLabels"));
    EXPECT_EQ(prompter().messages(), QStringList{QStringLiteral("No such Order Number")});
    EXPECT_FALSE(testsupport::child<QWidget>(window_, QStringLiteral("cmdPrintLabels"))->isVisible());

    prompter().reset();
    field()->setText(code(1));
    testsupport::click(window_, QStringLiteral("cmdCreateLabels"));
    ASSERT_TRUE(testsupport::child<QWidget>(window_, QStringLiteral("cmdPrintLabels"))->isVisible());
    EXPECT_EQ(testsupport::child<QLabel>(window_, QStringLiteral("lblQtyTotal"))->text(), QStringLiteral("5"));

    auto* count = testsupport::child<QComboBox>(window_, QStringLiteral("cboQuantity"));
    for (const QString& bad : {QStringLiteral("0"), QStringLiteral("-3"), QStringLiteral("abc")}) {
        count->setEditText(bad);
        testsupport::click(window_, QStringLiteral("cmdPrintLabels"));
        EXPECT_TRUE(testsupport::child<QWidget>(window_, QStringLiteral("cmdPrintLabels"))->isVisible()) << bad.toStdString();
    }
    int labels = 0;
    int orderId = 0;
    ui::ModalRunner::setDriver(QStringLiteral("frmLabelSetup"), [&](QDialog* d) {
        auto* setup = dynamic_cast<orders::documents::frmLabelSetup*>(d);
        labels = setup->NumberOfLabels;
        orderId = setup->OrderID;
        d->reject();
    });
    count->setEditText(QStringLiteral("3"));
    testsupport::click(window_, QStringLiteral("cmdPrintLabels"));
    EXPECT_EQ(labels, 3);
    EXPECT_EQ(orderId, order_);
    EXPECT_FALSE(testsupport::child<QWidget>(window_, QStringLiteral("cmdPrintLabels"))->isVisible());
    EXPECT_EQ(pending().count(), 0);  // labels close nothing
}

// The label count, however it arrives, is read by the number reader: a count of 1 to 32767 it
// takes goes to the label set-up exactly; any other text is refused with a message, opens
// nothing and keeps the labels waiting.
TEST_P(CloseScannerTest, ALabelCountIsTakenExactlyOrRefusedWithAMessage) {
    int labels = 0;
    ui::ModalRunner::setDriver(QStringLiteral("frmLabelSetup"), [&](QDialog* d) {
        labels = dynamic_cast<orders::documents::frmLabelSetup*>(d)->NumberOfLabels;
        d->reject();
    });
    QStringList texts = testsupport::hostileNumbers();
    texts << QStringLiteral("32768") << QStringLiteral("0");
    for (const testsupport::NumberWay way : testsupport::numberWays())
        for (const QString& typed : texts) {
            SCOPED_TRACE(typed.toStdString() + " (" + testsupport::wayName(way) + ")");
            prompter().reset();
            field()->setText(code(1));
            testsupport::click(window_, QStringLiteral("cmdCreateLabels"));
            ASSERT_TRUE(testsupport::child<QWidget>(window_, QStringLiteral("cmdPrintLabels"))->isVisible());
            labels = 0;
            auto* count = testsupport::child<QComboBox>(window_, QStringLiteral("cboQuantity"));
            testsupport::enterNumber(count->lineEdit(), typed, way);
            prompter().reset();
            testsupport::click(window_, QStringLiteral("cmdPrintLabels"));
            const controls::TypedNumber read = controls::readTypedNumber(typed, data::ColType::Int16);
            if (read.refused() || read.value.toLongLong() < 1) {
                EXPECT_EQ(prompter().messages().size(), 1);
                EXPECT_EQ(labels, 0);
                EXPECT_EQ(count->currentText().trimmed(), typed.trimmed());
                testsupport::click(window_, QStringLiteral("cmdCancelLabel"));
            } else {
                EXPECT_EQ(labels, read.value.toLongLong());
            }
        }
}

TESSARY_ENGINES(CloseScannerTest);
