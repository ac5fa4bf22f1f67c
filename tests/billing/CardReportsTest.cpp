// The card reports as a user meets them: the date checks in their order, the parameters
// each report receives for one day, the workbooks read back by openpyxl (the whole end day
// counted, the next day not; the reconciliation lists approved charges by bill type), a charge
// settled and then approved totalled once, the right they need and the menu entries that open
// them.

#include "CardFixture.h"

#include "billing/CardReports.h"
#include "common/card/CardApprovals.h"
#include "platform/controls/BoundInputs.h"
#include "platform/data/Connections.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/Commands.h"
#include "support/Drive.h"
#include "support/Readers.h"
#include "support/ScriptedPrompter.h"
#include "support/WindowRef.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

using namespace billingtest;
using namespace testsupport;

namespace {

class CardReportsTest : public CardTest {
protected:
    void SetUp() override {
        CardTest::SetUp();
        const int a = addOrder(QStringLiteral("DS"));
        const int b = addOrder(QStringLiteral("DS"));
        addLine(a, 1, QStringLiteral("A-1"), QStringLiteral("SHIP"), at(2025, 3, 5),
                {{QStringLiteral("ShipSeqNo"), 1}, {QStringLiteral("BillType"), QStringLiteral("PB")}});
        addLine(b, 1, QStringLiteral("B-1"), QStringLiteral("SHIP"), at(2025, 3, 5),
                {{QStringLiteral("ShipSeqNo"), 1}, {QStringLiteral("BillType"), QStringLiteral("DS")}});
        charge(a, at(2025, 3, 5, 10), 10.25, QStringLiteral("0"));
        charge(b, QDateTime(QDate(2025, 3, 5), QTime(23, 59, 30)), 20.5, QStringLiteral("0"));
        charge(b, QDateTime(QDate(2025, 3, 6), QTime(0, 0, 30)), 40.75, QStringLiteral("0"));
        charge(a, at(2025, 3, 5, 12), 80.125, QStringLiteral("12"));
    }
    void charge(int order, const QDateTime& when, double amount, const QString& result) {
        const CustomerKey k = billingCustomer();
        data::MainConnection().insert(QStringLiteral("CreditCardTransactions"),
                                      {{QStringLiteral("OrderId"), order}, {QStringLiteral("ShipSeqNo"), 1},
                                       {QStringLiteral("TransDate"), when}, {QStringLiteral("CustomerId"), k.customerId},
                                       {QStringLiteral("Division"), k.division}, {QStringLiteral("Department"), k.department},
                                       {QStringLiteral("Account"), QStringLiteral("************1111")},
                                       {QStringLiteral("Amount"), QVariant::fromValue(Money::fromDouble(amount))},
                                       {QStringLiteral("Result"), result}});
    }
    WindowRef<common::reports::ReportWindow> open(const char* name) {
        window_ = qobject_cast<common::reports::ReportWindow*>(ui::WindowRegistry::create(QString::fromLatin1(name)));
        EXPECT_NE(window_, nullptr);
        window_->show();
        settle();
        return window_;
    }
    void setDates(const QVariant& start, const QVariant& end) {
        child<controls::DateInput>(window_, QStringLiteral("txtStartDate"))->setValue(start);
        child<controls::DateInput>(window_, QStringLiteral("txtEndDate"))->setValue(end);
    }
    QString exported(const QString& name) {
        click(window_, QStringLiteral("optFile"));
        typeInto(window_, QStringLiteral("txtFilename"), QDir(exportDir()).filePath(name));
        prompter().reset();
        click(window_, QStringLiteral("cmdPrint"));
        const QString path = QDir(exportDir()).filePath(name + QStringLiteral(".xlsx"));
        EXPECT_TRUE(prompter().lastMessage().endsWith(QStringLiteral("successfully exported to file '%1'").arg(path)))
            << prompter().lastMessage().toStdString();
        return QString::fromUtf8(QJsonDocument(readWorkbook(path)).toJson(QJsonDocument::Compact));
    }
    // The cells of the report's workbook for one day: texts as they are, numbers as whole cents.
    QStringList cellsOf(const char* name, const QDate& day) {
        open(name);
        setDates(day, day);
        const QJsonObject book = QJsonDocument::fromJson(exported(QString::fromLatin1(name)).toUtf8()).object();
        QStringList out;
        for (const QJsonValue sheet : book.value(QStringLiteral("sheets")).toArray()) {
            const QJsonObject all = book.value(sheet.toString()).toObject().value(QStringLiteral("cells")).toObject();
            for (const QJsonValue cell : all) {
                const QJsonValue v = cell.toObject().value(QStringLiteral("v"));
                out << (v.isDouble() ? QString::number(qRound64(v.toDouble() * 100)) : v.toString());
            }
        }
        return out;
    }
    WindowRef<common::reports::ReportWindow> window_;
};

TEST_P(CardReportsTest, ChecksComeInTheirOrder) {
    open("CreditCardReport");
    EXPECT_EQ(window_->windowTitle(), QStringLiteral("Credit Card"));
    click(window_, QStringLiteral("optFile"));
    const struct {
        QVariant start, end;
        QString message;
    } cases[] = {{QVariant(), QDate(2025, 3, 5), common::reports::kInvalidDatesMessage},
                 {QDate(2025, 3, 6), QDate(2025, 3, 5), common::reports::kDateOrderMessage},  // before the blank file name
                 {QDate(2025, 3, 5), QDate(2025, 3, 5), common::reports::kNoFileMessage}};
    for (const auto& c : cases) {
        setDates(c.start, c.end);
        prompter().reset();
        click(window_, QStringLiteral("cmdPrint"));
        EXPECT_EQ(prompter().messages(), QStringList{c.message});
    }
}

TEST_P(CardReportsTest, OneDayCoversTheWholeDay) {
    open("CreditCardReport");
    setDates(QDate(2025, 3, 5), QDate(2025, 3, 5));
    click(window_, QStringLiteral("cmdPrint"));
    EXPECT_EQ(window_->currentReport().parameterValues(), (QVariantList{QDate(2025, 3, 5), QDate(2025, 3, 5)}));
    delete window_.data();
    open("CreditCardReport");
    setDates(QDate(2025, 3, 5), QDate(2025, 3, 5));
    const QString cards = exported(QStringLiteral("cards"));
    for (const char* amount : {"10.25", "20.5", "80.125"}) EXPECT_TRUE(cards.contains(QLatin1String(amount))) << amount << cards.toStdString();
    EXPECT_FALSE(cards.contains(QStringLiteral("40.75")));
    EXPECT_TRUE(!window_ || !window_->isVisible()) << "closes after its export";

    open("CreditCardReconReport");
    EXPECT_EQ(window_->windowTitle(), QStringLiteral("Credit Card Recon Report"));
    setDates(QDate(2025, 3, 5), QDate(2025, 3, 5));
    click(window_, QStringLiteral("cmdPrint"));
    EXPECT_EQ(window_->currentReport().parameterValues(),
              (QVariantList{QStringLiteral("03/05/2025 00:00:00"), QStringLiteral("03/05/2025 23:59:59")}));
    delete window_.data();
    open("CreditCardReconReport");
    setDates(QDate(2025, 3, 5), QDate(2025, 3, 5));
    const QString recon = exported(QStringLiteral("recon"));
    EXPECT_TRUE(recon.contains(QStringLiteral("10.25")) && recon.contains(QStringLiteral("20.5"))) << recon.toStdString();
    EXPECT_TRUE(recon.contains(QStringLiteral("Bill type PB")) && recon.contains(QStringLiteral("Bill type DS")));
    EXPECT_FALSE(recon.contains(QStringLiteral("40.75")));
    EXPECT_FALSE(recon.contains(QStringLiteral("80.125"))) << "a decline is no charge";
}

// Each customer reads as its key without blank parts: "ACME / EAST / SALES", "KM1000".
TEST_P(CardReportsTest, CustomersReadWithoutTheirBlankParts) {
    data::MainConnection().insert(QStringLiteral("CreditCardTransactions"),
                                  {{QStringLiteral("OrderId"), 1}, {QStringLiteral("ShipSeqNo"), 1},
                                   {QStringLiteral("TransDate"), at(2025, 3, 5, 11)}, {QStringLiteral("CustomerId"), QStringLiteral("KM1000")},
                                   {QStringLiteral("Division"), QString()}, {QStringLiteral("Department"), QString()},
                                   {QStringLiteral("Account"), QStringLiteral("************2222")},
                                   {QStringLiteral("Amount"), QVariant::fromValue(Money::fromDouble(5.5))},
                                   {QStringLiteral("Result"), QStringLiteral("0")}});
    for (const char* name : {"CreditCardReport", "CreditCardReconReport"}) {
        SCOPED_TRACE(name);
        open(name);
        setDates(QDate(2025, 3, 5), QDate(2025, 3, 5));
        const QString book = exported(QString::fromLatin1(name));
        EXPECT_TRUE(book.contains(QStringLiteral("\"KM1000\""))) << book.toStdString();
        EXPECT_TRUE(book.contains(QStringLiteral("\"ACME / EAST / SALES\""))) << book.toStdString();
        EXPECT_FALSE(book.contains(QStringLiteral("KM1000 /"))) << book.toStdString();
    }
}

// A charge of $40.00 settled as charged under a mistyped reference, then its own approval
// recorded: the card report lists both rows, the settled one saying what replaced it and
// without an amount, and totals $40.00; the reconciliation lists the approval alone. Nothing
// totals $80.00.
TEST_P(CardReportsTest, AChargeSettledAndThenApprovedCountsOnce) {
    const int order = addOrder(QStringLiteral("DS"));
    addLine(order, 1, QStringLiteral("C-1"), QStringLiteral("SHIP"), at(2025, 3, 5),
            {{QStringLiteral("ShipSeqNo"), 1}, {QStringLiteral("BillType"), QStringLiteral("PB")}});
    common::card::CardTransaction a = approval(order, 1, 40, QStringLiteral("X40"));
    a.chargeId = common::card::startCardCharge(a.order, 1, a.amount).charge.id;
    ASSERT_EQ(common::card::settleCardCharge(a.chargeId, true, QStringLiteral("Y40")).outcome, common::card::CardRecording::Stored);
    ASSERT_EQ(common::card::recordCardApproval(a).outcome, common::card::CardRecording::Stored);
    auto cells = [this](const char* name) { return cellsOf(name, QDate::currentDate()); };
    const QStringList cards = cells("CreditCardReport");
    EXPECT_TRUE(cards.contains(QStringLiteral("X40")) && cards.contains(QStringLiteral("Y40"))) << cards.join('|').toStdString();
    EXPECT_TRUE(
        cards.contains(QStringLiteral("Settled as charged by CARD. Replaced by the gateway's approval under reference X40: not "
                                      "counted")))
        << cards.join('|').toStdString();
    EXPECT_TRUE(cards.contains(QStringLiteral("4000"))) << cards.join('|').toStdString();
    EXPECT_FALSE(cards.contains(QStringLiteral("8000"))) << cards.join('|').toStdString();
    const QStringList recon = cells("CreditCardReconReport");
    EXPECT_TRUE(recon.contains(QStringLiteral("X40")) && recon.contains(QStringLiteral("4000"))) << recon.join('|').toStdString();
    EXPECT_FALSE(recon.contains(QStringLiteral("Y40")) || recon.contains(QStringLiteral("8000"))) << recon.join('|').toStdString();
}

// A day whose first charge is a whole amount: a later charge with cents is charged and
// totalled with its cents.
TEST_P(CardReportsTest, AChargeWithCentsAfterAWholeOneKeepsItsCents) {
    const int order = addOrder(QStringLiteral("DS"));
    charge(order, at(2025, 3, 7, 9), 20.00, QStringLiteral("0"));
    charge(order, at(2025, 3, 7, 10), 411.50, QStringLiteral("0"));
    charge(order, at(2025, 3, 7, 11), 110.00, QStringLiteral("0"));
    const QStringList cards = cellsOf("CreditCardReport", QDate(2025, 3, 7));
    for (const char* cents : {"2000", "41150", "11000", "54150"})
        EXPECT_TRUE(cards.contains(QLatin1String(cents))) << cents << ": " << cards.join('|').toStdString();
    for (const char* cents : {"41200", "54200"})
        EXPECT_FALSE(cards.contains(QLatin1String(cents))) << cents << ": " << cards.join('|').toStdString();
}

TEST_P(CardReportsTest, MenuEntriesOpenThemWithTheRight) {
    for (const auto& [index, window] : {std::pair{3, "CreditCardReport"}, std::pair{4, "CreditCardReconReport"}}) {
        const shell::Command* cmd = shell::commandByEntry(QStringLiteral("mnuReportsBillingRpt"), index);
        ASSERT_NE(cmd, nullptr) << window;
        EXPECT_EQ(cmd->action, shell::Action::Open) << window;
        EXPECT_EQ(cmd->target, QString::fromLatin1(window));
    }
    signIn({QStringLiteral("PCard")});
    for (const char* window : {"CreditCardReport", "CreditCardReconReport"}) {
        prompter().reset();
        EXPECT_EQ(ui::WindowRegistry::openAvailable(QString::fromLatin1(window), ui::OpenPattern::O), nullptr) << window;
        EXPECT_EQ(prompter().messages(), QStringList{ui::kNoRightMessage}) << window;
    }
}

TESSARY_ENGINES(CardReportsTest);

}  // namespace
