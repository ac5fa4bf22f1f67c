// The two e-mail windows as a user meets them: opened by name, read and typed into, their
// buttons clicked, the mail read where it arrives.

#include "OrderMailFixture.h"
#include "common/Session.h"
#include "mail/EmailTo.h"
#include "mail/EmailToPO.h"
#include "platform/data/Connections.h"
#include "platform/report/Report.h"
#include "platform/types/Money.h"
#include "platform/ui/WindowRegistry.h"
#include "support/Drive.h"
#include "support/PurchaseOrderAmounts.h"
#include "support/Readers.h"
#include "support/ScriptedPrompter.h"
#include "support/WindowRef.h"

#include <QDir>
#include <QJsonArray>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace mailtest;
using namespace testsupport;

namespace {

QString textOf(QWidget* w, const char* name) {
    if (auto* e = w->findChild<QLineEdit*>(name)) return e->text();
    if (auto* p = w->findChild<QPlainTextEdit*>(name)) return p->toPlainText();
    return "<none>";
}

// A window that deletes itself when it closes; what is still open goes at the end of the test.
template <typename T>
using Opened = OwnedWindow<T>;

template <typename T>
std::unique_ptr<Opened<T>> openWindow(const QString& name) {
    auto* w = qobject_cast<T*>(ui::WindowRegistry::create(name));
    EXPECT_NE(w, nullptr);
    return std::unique_ptr<Opened<T>>(new Opened<T>{w});
}

}  // namespace

class EmailToTest : public OrderMailTest {
protected:
    void SetUp() override {
        OrderMailTest::SetUp();
        prompter().reset();
        customer("ACME", "Acme Corp");
        Session::instance().setCurrentCustomer(CustomerKey("ACME", "EAST", "SALES"), Session::Refresh::ByCaller);
        id_ = order("ACME");
        fixtureLinesAndBox("ACME", id_);
        orders_ = data::MainConnection().select(
            "SELECT \"OrderId\", \"OrdStatus\", \"OrdTyp\", \"ReqFirst\" AS REQFIRST, \"ReqLast\" AS REQLAST, \"Email\" "
            "FROM \"Order Header\" ORDER BY \"OrderId\"");
    }
    std::unique_ptr<Opened<frmEmailTo>> open() {
        auto w = openWindow<frmEmailTo>("frmEmailTo");
        (*w)->setOrders(CustomerKey("ACME", "EAST", "SALES"), orders_);
        (*w)->show();
        settle();
        return w;
    }
    int id_ = 0;
    data::Recordset orders_;
};

TEST_P(EmailToTest, PrefillsFromTheOrderAndSendsToTheTypedAddress) {
    auto w = open();
    EXPECT_EQ(w->get()->windowTitle(), "Email To");
    EXPECT_EQ(textOf(w->get(), "txtEmailTo"), "jane@example.com");
    EXPECT_EQ(textOf(w->get(), "txtEmailSubject"), QString("Fendalux-DRN Order: %1").arg(id_));
    EXPECT_EQ(textOf(w->get(), "txtEmailHeader"), "Dear Jane Doe,\n\nThank you for your order. A summary of your order is below.\n");
    typeInto(w->get(), "txtEmailTo", "boss@example.com");
    typeInto(w->get(), "txtEmailSubject", "For you");
    click(w->get(), "cmdSave");
    EXPECT_TRUE(w->closed());
    const auto all = mails();
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all.at(0).facts.value("to").toArray().at(0).toString(), "boss@example.com");
    EXPECT_EQ(all.at(0).facts.value("subject").toString(), "For you");
}

TEST_P(EmailToTest, OrderTypeTextsAndTheEmptyRecipient) {
    update("Order Types", "EmailSubject", "Literature");
    update("Order Types", "EmailText", "Hello from us<br>Team");
    auto w = open();
    EXPECT_EQ(textOf(w->get(), "txtEmailSubject"), QString("Literature: %1").arg(id_));
    EXPECT_EQ(textOf(w->get(), "txtEmailHeader"), "Hello from us\nTeam");
    typeInto(w->get(), "txtEmailTo", "   ");
    click(w->get(), "cmdSave");
    EXPECT_EQ(prompter().lastMessage(), "You must enter an email address.");
    ASSERT_NE(w->get(), nullptr);
    EXPECT_TRUE(w->get()->isVisible());
    EXPECT_EQ(textOf(w->get(), "txtEmailSubject"), QString("Literature: %1").arg(id_));
    click(w->get(), "cmdCancel");
    EXPECT_TRUE(w->closed());
    EXPECT_TRUE(mails().isEmpty());
}

class EmailToPOTest : public OrderMailTest {
protected:
    void SetUp() override {
        OrderMailTest::SetUp();
        prompter().reset();
        report::setReportDirectory(QString());
        tmp_ = std::make_unique<QTemporaryDir>();
        oldTmp_ = qgetenv("TMPDIR");
        qputenv("TMPDIR", tmp_->path().toLocal8Bit());
        auto& c = data::MainConnection();
        vendorV1_ = c.insert("Vendor Identification", {{"VendId", "V1"}, {"VendName", "Paper Mill"}, {"Email", "sales@vendor.example"}})
                        .toInt();
        vendorV2_ = c.insert("Vendor Identification", {{"VendId", "V2"}, {"VendName", "Quiet Mill"}}).toInt();
    }
    void TearDown() override {
        qputenv("TMPDIR", oldTmp_);
        OrderMailTest::TearDown();
    }
    // vendor: "V1", "V2" (the vendors above) or another code, which names no vendor. Order
    // numbers are unique: an earlier order of the same number is renumbered first.
    int po(const QVariant& email, const QString& vendor) {
        const QVariant id = vendor == "V1" ? QVariant(vendorV1_) : vendor == "V2" ? QVariant(vendorV2_) : QVariant(999999);
        auto& c = data::MainConnection();
        c.exec("UPDATE \"PurchaseHeader\" SET \"PurchaseOrder\" = NULL WHERE \"PurchaseOrder\" = 'PO-4711'");
        return c.insert("PurchaseHeader", {{"PurchaseOrder", "PO-4711"}, {"Email", email}, {"VendorId", id}}).toInt();
    }
    int vendorV1_ = 0;
    int vendorV2_ = 0;
    std::unique_ptr<Opened<frmEmailToPO>> open(int purchaseId) {
        auto w = openWindow<frmEmailToPO>("frmEmailToPO");
        (*w)->PurchaseId = purchaseId;
        (*w)->show();
        settle();
        return w;
    }
    // The text of the purchase order's PDF as the vendor gets it: taken out of the mail by
    // Python and read by pdftotext.
    QString receivedPrintout(const testsupport::ReceivedMail& m) {
        const QString pdf = setting().folder() + "/received-PO.pdf";
        runTool("python3", {"-c",
                            "import email,email.policy,sys\n"
                            "m=email.message_from_bytes(open(sys.argv[1],'rb').read(),policy=email.policy.default)\n"
                            "p=next(x for x in m.walk() if x.get_filename()=='PO.pdf')\n"
                            "open(sys.argv[2],'wb').write(p.get_payload(decode=True))\n",
                            m.emlPath, pdf});
        return pdfText(pdf);
    }
    std::unique_ptr<QTemporaryDir> tmp_;
    QByteArray oldTmp_;
};

TEST_P(EmailToPOTest, RecipientsFromThePurchaseOrderAndItsVendor) {
    const QVariant none(QMetaType::fromType<QString>());
    const struct {
        QVariant own;
        QString vendor;
        QString expect;
    } cases[] = {{"po@shop.example", "V1", "po@shop.example;sales@vendor.example"},
                 {"po@shop.example", "V2", "po@shop.example;"},
                 {none, "V1", "sales@vendor.example"},
                 {"  ", "V9", ""}};
    for (const auto& c : cases) {
        auto w = open(po(c.own, c.vendor));
        EXPECT_EQ(textOf(w->get(), "txtEmailTo"), c.expect);
        EXPECT_EQ(textOf(w->get(), "txtEmailSubject"), "Purchase Order: PO-4711");
    }
    auto missing = open(424242);
    EXPECT_EQ(textOf(missing->get(), "txtEmailTo"), "");
    EXPECT_EQ(textOf(missing->get(), "txtEmailSubject"), "");
    EXPECT_TRUE(textOf(missing->get(), "txtEmailHeader").startsWith("To print the attached Purchase Order, do the following:\n"
                                                                   "  1) Right click on the attachment\n"));
    click(missing->get(), "cmdSave");
    EXPECT_EQ(prompter().lastMessage(), "You must enter an email address.");
}

TEST_P(EmailToPOTest, SendsThePrintoutAsPdfAndLeavesNoFileBehind) {
    auto w = open(po("po@shop.example", "V1"));
    click(w->get(), "cmdSave");
    EXPECT_TRUE(w->closed());
    const auto all = mails();
    ASSERT_EQ(all.size(), 1);
    const auto& m = all.at(0);
    EXPECT_EQ(m.rcptTos, (QStringList{"po@shop.example", "sales@vendor.example", "archive@fendalux.com"}));
    EXPECT_EQ(m.facts.value("subject").toString(), "Purchase Order: PO-4711");
    EXPECT_TRUE(m.facts.value("html").toString().startsWith(
        "To print the attached Purchase Order, do the following:<br>  1) Right click on the attachment<br>"));
    EXPECT_TRUE(m.facts.value("text").toString().endsWith("The Purchase Order will then be sent to the default printer."));
    const QJsonArray files = m.facts.value("attachments").toArray();
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files.at(0).toObject().value("filename").toString(), "PO.pdf");
    EXPECT_EQ(files.at(0).toObject().value("type").toString(), "application/pdf");

    EXPECT_TRUE(receivedPrintout(m).contains("Purchase Order PO-4711"));
    EXPECT_TRUE(QDir(tmp_->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST_P(EmailToPOTest, AnAttachmentThatCannotBeMadeSendsNothing) {
    const QString reports = tmp_->path() + "/reports";
    QDir().mkpath(reports);
    report::setReportDirectory(reports);  // a report folder without the printout
    auto w = open(po("po@shop.example", "V1"));
    click(w->get(), "cmdSave");
    ASSERT_FALSE(prompter().shown().isEmpty());
    EXPECT_TRUE(prompter().shown().last().text.startsWith("Unable to create e-mail attachment!\r\n"));
    EXPECT_EQ(prompter().shown().last().title, "E-Mail Error");
    ASSERT_NE(w->get(), nullptr);
    EXPECT_TRUE(w->get()->isVisible());
    EXPECT_TRUE(mails().isEmpty());
    report::setReportDirectory(QString());
}

// The printout the vendor gets extends each line with its cents, after a line of a whole
// amount, and totals them so.
TEST_P(EmailToPOTest, ThePrintoutExtendsEveryLineWithItsCents) {
    const int id = po("po@shop.example", "V1");
    auto& c = data::MainConnection();
    for (const auto& [seq, qty, cost] : {std::tuple{1, 10, "2.00"}, std::tuple{2, 3, "1.25"}})
        c.insert("PurchaseDetail", {{"PurchaseId", id},
                                    {"SeqNo", seq},
                                    {"Status", 1},
                                    {"CustomerId", "KM1000"},
                                    {"Division", ""},
                                    {"Department", ""},
                                    {"ProductIdentifier", QString("PAPER-%1").arg(seq)},
                                    {"OrderQty", qty},
                                    {"VendorCost", QVariant::fromValue(*Money::parse(cost))}});
    auto w = open(id);
    click(w->get(), "cmdSave");
    const auto all = mails();
    ASSERT_EQ(all.size(), 1);
    const QString text = receivedPrintout(all.at(0));
    const auto shows = [&](const char* amount) {
        return text.contains(QRegularExpression(QStringLiteral("(^|[^0-9.])") + QRegularExpression::escape(amount) + "($|[^0-9])"));
    };
    EXPECT_TRUE(shows("20.00")) << text.toStdString();
    EXPECT_TRUE(shows("3.75")) << text.toStdString();
    EXPECT_TRUE(shows("23.75")) << text.toStdString();
    EXPECT_FALSE(shows("4.00")) << text.toStdString();
    EXPECT_FALSE(shows("24.00")) << text.toStdString();
}

// The printout the vendor gets makes each line's quantity times its cost, and every total,
// exactly: at the money rule's figures, the totals equal to the column total.
TEST_P(EmailToPOTest, ThePrintoutMakesEveryAmountExactly) {
    for (const POAmounts& order : halfCentPurchaseOrders()) {
        const int id = po("po@shop.example", "V1");
        insertPOAmountLines(id, "KM1000", order);
        auto w = open(id);
        click(w->get(), "cmdSave");
        const auto all = mails();
        ASSERT_FALSE(all.isEmpty());
        expectPOAmountsByTheRule(receivedPrintout(all.last()), order);
    }
}

TESSARY_ENGINES(EmailToTest);
TESSARY_ENGINES(EmailToPOTest);
