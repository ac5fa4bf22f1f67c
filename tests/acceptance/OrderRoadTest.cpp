// The order road as a user walks it, on each engine, over the first-start demo data: sign
// in, choose a customer from the Customer menu, enter an order in the order editor with a
// line found through the product lookup and a line of the demand product with its two-level
// bill of materials, add a box and save. Then routing's decisions and the due date in
// business days, the confirmation mail as a real SMTP server received it, the pick and pack
// list as pdftotext reads it, a quantity change that sends the line through routing again,
// and each line's status history window. Every step is checked in the database's rows.

#include "common/BusinessCalendar.h"
#include "common/Session.h"
#include "database/DemoData.h"
#include "database/OrderSample.h"
#include "database/Seed.h"
#include "orders/editor/OrderEdit.h"
#include "orders/editor/OrderEditorEntry.h"
#include "orders/routing/ProcessOrder.h"
#include "orders/routing/RerouteOrder.h"
#include "platform/cipher/PasswordHash.h"
#include "platform/controls/DataControl.h"
#include "platform/data/Connections.h"
#include "platform/data/Recordset.h"
#include "platform/data/Schema.h"
#include "platform/report/Printers.h"
#include "platform/report/Report.h"
#include "platform/settings/IniFile.h"
#include "platform/ui/ModalRunner.h"
#include "shell/MainMenu.h"
#include "support/DbFixture.h"
#include "support/Drive.h"
#include "support/Readers.h"
#include "support/ScriptedPrompter.h"
#include "support/SmtpProgramFolder.h"

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QJsonObject>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QVariantHash>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

namespace {

using testsupport::child;
using testsupport::click;
using testsupport::prompter;
using testsupport::typeInto;

const QString kUser = QStringLiteral("CLERK");
const QString kPassword = QStringLiteral("road-test");
const CustomerKey kCustomer(QStringLiteral("BRN100"), QString(), QString());
const QString kRequesterMail = QStringLiteral("siobhan.obrien@example.com");

// One printer of the workstation: every job becomes a PDF file in the folder.
class PdfPrinter : public report::PrintSpooler {
public:
    explicit PdfPrinter(QString folder) : folder_(std::move(folder)) {}
    QList<report::InstalledPrinter> printers() const override { return {printer()}; }
    report::InstalledPrinter defaultPrinter() const override { return printer(); }
    void print(const report::Report& report, const report::InstalledPrinter&, int copies, bool collate) override {
        report::PrintOptions o;
        o.outputFile = QDir(folder_).filePath(QStringLiteral("job-%1.pdf").arg(jobs.size() + 1));
        o.copies = copies;
        o.collate = collate;
        report.print(o);
        jobs << o.outputFile;
    }
    QStringList jobs;

private:
    static report::InstalledPrinter printer() {
        return {QStringLiteral("Desk printer"), QStringLiteral("PDF driver"), QString()};
    }
    QString folder_;
};

class OrderRoadTest : public testsupport::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        Session::instance().reset();
        qputenv("AppData", userDir_.path().toLocal8Bit());
        data::Connection& c = data::MainConnection();
        database::seedBaseData(c);
        database::seedDemoData(c);
        common::BusinessCalendar::addWeekendsAndHolidays(c, QDate::currentDate().year(), 2);
        addClerk(c);
        mail_ = std::make_unique<testsupport::SmtpProgramFolder>();
        printer_ = std::make_shared<PdfPrinter>(userDir_.path());
        report::PrintSpooler::install(printer_);
        report::setReportDirectory(QString());
        for (const char* key : {"ORDERPRINTER", "LANDSCAPEORDERPRINTER", "BOMPRINTER"})
            WriteIniString(settings::userIniPath(), QStringLiteral("Printers"), QString::fromLatin1(key),
                           QStringLiteral("Desk printer"));
    }
    void TearDown() override {
        ui::ModalRunner::clearDrivers();
        report::PrintSpooler::install(nullptr);
        mail_.reset();
        qunsetenv("AppData");
        Session::instance().reset();
        DbTest::TearDown();
    }

    // A clerk with every right but the scanner's, whose default customer is the first demo one.
    static void addClerk(data::Connection& c) {
        QVariantHash row{{QStringLiteral("UserId"), kUser},
                         {QStringLiteral("UserName"), QStringLiteral("Order Clerk")},
                         {QStringLiteral("Status"), QStringLiteral("ACTIVE")},
                         {QStringLiteral("Password"), cipher::hashPassword(kPassword, cipher::HashCost::Minimal)}};
        for (const data::Column& col : data::Schema::table(QStringLiteral("Security"))->columns)
            if (col.type == data::ColType::Bool && col.name != QLatin1String("Scanner")) row.insert(col.name, true);
        c.insert(QStringLiteral("Security"), row);
        c.insert(QStringLiteral("UserDefaultCustomer"), {{QStringLiteral("UserId"), kUser},
                                                         {QStringLiteral("CustomerId"), QStringLiteral("KM1000")},
                                                         {QStringLiteral("Division"), QStringLiteral("")},
                                                         {QStringLiteral("Department"), QStringLiteral("")}});
    }

    static QVariant scalar(const QString& sql, const QVariantList& params = {}) {
        return data::MainConnection().scalar(sql, params);
    }
    static QVariant line(int orderId, int seqNo, const char* column) {
        return scalar(QStringLiteral("SELECT %1 FROM \"Order Detail\" WHERE \"OrderId\" = ? AND \"SeqNo\" = ?")
                          .arg(data::q(QString::fromLatin1(column))),
                      {orderId, seqNo});
    }
    static QVariant header(int orderId, const char* column) {
        return scalar(QStringLiteral("SELECT %1 FROM \"Order Header\" WHERE \"OrderId\" = ?").arg(data::q(QString::fromLatin1(column))),
                      {orderId});
    }

    std::unique_ptr<testsupport::SmtpProgramFolder> mail_;
    std::shared_ptr<PdfPrinter> printer_;

private:
    QTemporaryDir userDir_;
};

// Chooses the entry of a list box whose text or value is `entry`, as a click on it does.
void choose(QWidget* root, const QString& name, const QString& entry) {
    auto* list = child<QComboBox>(root, name);
    if (!list) return;
    int at = list->findText(entry);
    if (at < 0) at = list->findData(entry);
    ASSERT_GE(at, 0) << name.toStdString() << " has no " << entry.toStdString();
    list->setCurrentIndex(at);
    emit list->activated(at);
}

// --- the steps --------------------------------------------------------------------------------

std::unique_ptr<shell::MainMenu> signIn() {
    ui::ModalRunner::setDriver(QStringLiteral("LoginScreen"), [](QDialog* d) {
        auto* users = child<QComboBox>(d, QStringLiteral("cboUserList"));
        users->setCurrentIndex(users->findData(kUser));
        typeInto(d, QStringLiteral("PASSWORD"), kPassword);
        click(d, QStringLiteral("cmdOK"));
    });
    auto w = std::make_unique<shell::MainMenu>();
    w->show();
    EXPECT_TRUE(w->MDIForm_Activate(true));
    return w;
}

void chooseCustomerFromMenu(shell::MainMenu& w, const QString& name) {
    for (QAction* a : w.findChildren<QAction*>()) {
        if (a->objectName().startsWith(QLatin1String("mnuCust")) && a->text() == name) {
            a->trigger();
            return;
        }
    }
    ADD_FAILURE() << "The Customer menu has no entry " << name.toStdString();
}

void fillHeader(QDialog* editor) {
    choose(editor, QStringLiteral("txtOrderType"), database::sample::kRerouteType);
    typeInto(editor, QStringLiteral("txtFName"), QStringLiteral("Siobhan"));
    typeInto(editor, QStringLiteral("txtLName"), QStringLiteral("O'Brien"));
    typeInto(editor, QStringLiteral("txtEmail"), kRequesterMail);
    typeInto(editor, QStringLiteral("txtN1"), QStringLiteral("Brennick Instruments"));
    typeInto(editor, QStringLiteral("txtA1"), QStringLiteral("12 Canal St"));
    typeInto(editor, QStringLiteral("txtCity"), QStringLiteral("Dayton"));
    typeInto(editor, QStringLiteral("txtSt"), QStringLiteral("OH"));
    typeInto(editor, QStringLiteral("txtZip"), QStringLiteral("45402"));
    typeInto(editor, QStringLiteral("txtCtry"), QStringLiteral("USA"));
    choose(editor, QStringLiteral("cboShippingMethod"), QStringLiteral("UPS"));
}

// Two lines through the line editor: the stock product found with the product lookup, and
// the demand product typed in.
void addLines(QDialog* editor) {
    int opened = 0;
    ui::ModalRunner::setDriver(orders::kLineEditorWindow, [&opened](QDialog* d) {
        if (++opened == 1) {
            ui::ModalRunner::setDriver(QStringLiteral("PublicationLookup"), [](QDialog* lookup) {
                typeInto(lookup, QStringLiteral("txtPubId"), QStringLiteral("BK"));
                click(lookup, QStringLiteral("cmdSearch"));
                click(lookup, QStringLiteral("cmdUse"));
            });
            click(d, QStringLiteral("cmdLookup"));
            typeInto(d, QStringLiteral("txtQty"), QStringLiteral("4"));
        } else {
            typeInto(d, QStringLiteral("txtPubId"), database::sample::kDemandProduct);
            typeInto(d, QStringLiteral("txtQty"), QStringLiteral("2"));
        }
        click(d, QStringLiteral("cmdSave"));
        if (d->isVisible()) d->reject();
    });
    auto* lines = child<controls::DataControl>(editor, QStringLiteral("datWorkingOrderDetail"));
    lines->press(controls::NavButton::Add);
    lines->press(controls::NavButton::Add);
    EXPECT_EQ(opened, 2);
    // The demand line takes its product's bill of materials.
    click(editor, QStringLiteral("cmdAllBOMs"));
}

void addBox(QDialog* editor) {
    ui::ModalRunner::setDriver(orders::kBoxEditorWindow, [](QDialog* d) {
        choose(d, QStringLiteral("cboCourier"), QStringLiteral("UPS Ground"));
        choose(d, QStringLiteral("cboAccount"), QStringLiteral("UPS-4471"));
        typeInto(d, QStringLiteral("txtWeight"), QStringLiteral("3.5"));
        click(d, QStringLiteral("cmdSave"));
        if (d->isVisible()) d->reject();
    });
    child<controls::DataControl>(editor, QStringLiteral("Shipping"))->press(controls::NavButton::Add);
}

// Enters the order in the editor as the desk's Add opens it, and saves it.
orders::OrderEditResult enterOrder() {
    ui::ModalRunner::setDriver(orders::kOrderEditWindow, [](QDialog* editor) {
        fillHeader(editor);
        addLines(editor);
        addBox(editor);
        click(editor, QStringLiteral("cmdSave"));
        if (editor->isVisible()) {
            ADD_FAILURE() << "The editor stayed open: " << prompter().lastMessage().toStdString();
            editor->reject();
        }
    });
    return orders::OpenOrderEditor(orders::kModeAdd, 0);
}

// Changes the quantity of the stored order's first line in the line editor, and saves.
orders::OrderEditResult changeFirstQuantity(int orderId, int qty) {
    ui::ModalRunner::setDriver(orders::kLineEditorWindow, [qty](QDialog* d) {
        typeInto(d, QStringLiteral("txtQty"), QString::number(qty));
        // The line goes back to "REC" and leaves its shipment: both asked and confirmed.
        prompter().answerYes();
        prompter().answerYes();
        click(d, QStringLiteral("cmdSave"));
        if (d->isVisible()) d->reject();
    });
    ui::ModalRunner::setDriver(orders::kOrderEditWindow, [](QDialog* editor) {
        child<controls::DataControl>(editor, QStringLiteral("datWorkingOrderDetail"))->setPosition(0);
        click(editor, QStringLiteral("cmdEdit"));
        click(editor, QStringLiteral("cmdSave"));
        if (editor->isVisible()) {
            ADD_FAILURE() << "The editor stayed open: " << prompter().lastMessage().toStdString();
            editor->reject();
        }
    });
    return orders::OpenOrderEditor(orders::kModeEdit, orderId);
}

// The new statuses the line's history window lists, opened from the order editor.
QStringList historyShown(int orderId, int seqNo) {
    QStringList shown;
    ui::ModalRunner::setDriver(orders::kLineHistoryWindow, [&shown](QDialog* d) {
        auto* grid = child<QTableWidget>(d, QStringLiteral("tgHist"));
        for (int r = 0; grid && r < grid->rowCount(); ++r) shown << grid->item(r, 1)->text();
        d->accept();
    });
    ui::ModalRunner::setDriver(orders::kOrderEditWindow, [seqNo](QDialog* editor) {
        child<controls::DataControl>(editor, QStringLiteral("datWorkingOrderDetail"))->setPosition(seqNo - 1);
        click(editor, QStringLiteral("cmdHistory"));
        editor->reject();
    });
    orders::OpenOrderEditor(orders::kModeEdit, orderId);
    return shown;
}

TEST_P(OrderRoadTest, AnOrderEnteredAsAUserDoesIsRoutedMailedPrintedReroutedAndItsHistoryShown) {
    auto menu = signIn();
    EXPECT_EQ(Session::instance().currentUserId(), kUser);
    EXPECT_EQ(Session::instance().currentCustomer(), CustomerKey(QStringLiteral("KM1000"), QString(), QString()));
    chooseCustomerFromMenu(*menu, QStringLiteral("Brennick Instruments"));
    ASSERT_EQ(Session::instance().currentCustomer(), kCustomer);

    const orders::OrderEditResult entered = enterOrder();
    for (const testsupport::Shown& s : prompter().shown())
        ADD_FAILURE() << s.kind.toStdString() << ": " << s.text.toStdString();
    ASSERT_TRUE(entered.saved);
    const int id = entered.orderId;

    // The order as stored: the customer chosen, what was typed, two lines, the demand line's
    // two-level bill of materials and the box.
    EXPECT_EQ(header(id, "CustomerId").toString(), kCustomer.customerId);
    EXPECT_EQ(header(id, "nOrderId").toInt(), id);
    EXPECT_EQ(header(id, "OrdTyp").toString(), database::sample::kRerouteType);
    EXPECT_EQ(header(id, "ReqLast").toString(), QStringLiteral("O'Brien"));
    EXPECT_EQ(header(id, "ShCity").toString(), QStringLiteral("Dayton"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM \"Order Detail\" WHERE \"OrderId\" = ?"), {id}).toInt(), 2);
    EXPECT_EQ(line(id, 1, "PubId").toString(), database::sample::kStockProduct);
    EXPECT_EQ(line(id, 1, "Qty").toInt(), 4);
    EXPECT_EQ(line(id, 2, "PubId").toString(), database::sample::kDemandProduct);
    EXPECT_EQ(line(id, 2, "Qty").toInt(), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM \"Qv Customer Product Detail\" WHERE \"OrderId\" = ? AND \"SeqNo\" = 2 "
                                    "AND \"ProductIdentifier\" = ?"),
                     {id, database::sample::kSubProduct})
                  .toInt(),
              2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT \"Courier\" FROM \"Order Shipping Detail\" WHERE \"OrderId\" = ? AND \"BoxId\" = 1"), {id})
                  .toString(),
              QStringLiteral("UPS"));

    // Routing decided each line against stock, wrote each decision into the line's history,
    // and set the due date three business days after the order date.
    EXPECT_EQ(line(id, 1, "Status").toString(), QStringLiteral("STK"));
    EXPECT_EQ(line(id, 2, "Status").toString(), QStringLiteral("DMND"));
    for (int seq : {1, 2})
        EXPECT_EQ(scalar(QStringLiteral("SELECT \"NewStatus\" FROM \"Order Status History\" WHERE \"OrderId\" = ? AND \"SeqNo\" = ? "
                                        "ORDER BY \"AutoId\" DESC LIMIT 1"),
                         {id, seq})
                      .toString(),
                  line(id, seq, "Status").toString())
            << "line " << seq;
    const QDate ordered = header(id, "OrdDte").toDate();
    EXPECT_EQ(ordered, QDate::currentDate());
    EXPECT_EQ(header(id, "DueDte").toDate(), AddBusinessDays(ordered, database::sample::kRerouteDays));

    // The confirmation reached the SMTP server, addressed to the requester, about this order.
    const QList<testsupport::ReceivedMail> mails = mail_->mails();
    ASSERT_EQ(mails.size(), 1);
    EXPECT_TRUE(mails[0].rcptTos.contains(kRequesterMail)) << mails[0].rcptTos.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(mails[0].facts.value(QStringLiteral("subject")).toString().contains(QString::number(id)))
        << mails[0].facts.value(QStringLiteral("subject")).toString().toStdString();

    // The pick and pack list: the stock line makes shipment 1 and the list names it.
    prompter().reset();
    ProcessOrder(id, id, QStringLiteral("OPEN"), database::sample::kRerouteType, false, false, QString());
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().lastMessage().toStdString();
    EXPECT_EQ(line(id, 1, "ShipSeqNo").toInt(), 1);
    ASSERT_EQ(printer_->jobs.size(), 1);
    const QString list = testsupport::pdfText(printer_->jobs[0]);
    EXPECT_TRUE(list.contains(QStringLiteral("Order %1 Shipment 1").arg(id))) << list.toStdString();
    EXPECT_TRUE(list.contains(database::sample::kStockProduct)) << list.toStdString();

    // A quantity change sends the line back to routing, which decides it again; the line
    // leaves its shipment.
    prompter().reset();
    ASSERT_TRUE(changeFirstQuantity(id, 6).saved);
    EXPECT_EQ(prompter().questions().size(), 2) << prompter().questions().join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().lastMessage().toStdString();
    EXPECT_EQ(line(id, 1, "Qty").toInt(), 6);
    EXPECT_EQ(line(id, 1, "ShipSeqNo").toInt(), 0);
    EXPECT_EQ(line(id, 1, "Status").toString(), QStringLiteral("STK"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM \"Order Status History\" WHERE \"OrderId\" = ? AND \"SeqNo\" = 1 "
                                    "AND \"NewStatus\" = 'REC'"),
                     {id})
                  .toInt(),
              1);

    // Each line's history lists every change it went through, in order.
    for (int seq : {1, 2}) {
        const data::Recordset rows = data::MainConnection().select(
            QStringLiteral("SELECT \"NewStatus\" FROM \"Order Status History\" WHERE \"OrderId\" = ? AND \"SeqNo\" = ? "
                           "ORDER BY \"AutoId\""),
            {id, seq});
        QStringList stored;
        for (int r = 0; r < rows.count(); ++r) stored << rows.valueAt(r, 0).toString();
        ASSERT_FALSE(stored.isEmpty()) << "line " << seq;
        EXPECT_EQ(stored.last(), line(id, seq, "Status").toString()) << "line " << seq;
        EXPECT_EQ(historyShown(id, seq), stored) << "line " << seq;
    }
}

TESSARY_ENGINES(OrderRoadTest);

}  // namespace
