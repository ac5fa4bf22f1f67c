// A first start sets no mail server, and every demo order has an e-mail address. Every
// caller of the order mail then finishes its own work (the reprint window opens, the
// reroute and the saves commit, the window closes) and says once, in plain words, that the
// order's e-mail was not sent and why; no message names a routine of the program.

#include "AcceptanceDesk.h"
#include "FirstStart.h"
#include "OrderRoadSteps.h"
#include "common/Session.h"
#include "common/UserRights.h"
#include "orders/desk/ProcessBackorders.h"
#include "orders/editor/OrderEditorEntry.h"
#include "platform/cipher/KeyFile.h"
#include "platform/cipher/TextCipher.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataGrid.h"
#include "platform/data/Connections.h"
#include "platform/data/Recordset.h"
#include "platform/report/Printers.h"
#include "platform/report/Report.h"
#include "platform/settings/IniFile.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/WindowRegistry.h"
#include "support/Drive.h"
#include "support/ScriptedPrompter.h"
#include "support/SmtpSink.h"
#include "support/WindowRef.h"

#include <gtest/gtest.h>
#include <QDialog>
#include <QDir>
#include <QPointer>
#include <QTemporaryDir>
#include <functional>
#include <memory>

using testsupport::child;
using testsupport::click;
using testsupport::prompter;

namespace {

QString lineStatus(int orderId, int seqNo) {
    return data::MainConnection()
        .scalar(QStringLiteral("SELECT \"Status\" FROM \"Order Detail\" WHERE \"OrderId\" = ? AND \"SeqNo\" = ?"), {orderId, seqNo})
        .toString()
        .trimmed();
}

int lineQty(int orderId, int seqNo) {
    return data::MainConnection()
        .scalar(QStringLiteral("SELECT \"Qty\" FROM \"Order Detail\" WHERE \"OrderId\" = ? AND \"SeqNo\" = ?"), {orderId, seqNo})
        .toInt();
}

// A line of the order waits for routing again, one unit of a product with stock enough, so
// that routing allocates it into a stage that mails the customer.
void awaitRouting(int orderId, int seqNo) {
    data::MainConnection().exec(
        QStringLiteral(
            "UPDATE \"Order Detail\" SET \"Status\" = 'REC', \"Qty\" = 1, \"PubId\" = 'BK-100' WHERE \"OrderId\" = ? AND \"SeqNo\" = ?"),
        {orderId, seqNo});
}

// Stands the desk on the order, as a click on its row does.
void standOn(orders::desk::OrderMaint& desk, int orderId) {
    ASSERT_TRUE(
        desk.orderList()->find([orderId](const data::Recordset& r) { return r.value(QStringLiteral("OrderId")).toInt() == orderId; }, true))
        << "order " << orderId << " is not on the desk";
    acceptance::selectCurrentRow(desk);
}

struct MailCaller {
    const char* name;
    int orderId;  // the order the action works on
    std::function<void(orders::desk::OrderMaint& desk)> act;
    std::function<void()> completed;  // checks that the action did its own work
};

// Runs every caller of the order mail on the workstation's demo orders; each says once that
// the mail was not sent and why: `reason` starts the why, which also holds `alsoSays`.
void expectEveryMailCallerToFinishAndTellOnce(const QString& reason, const QString& alsoSays = QString()) {
    bool reprintOpened = false;
    bool emailToClosed = false;
    const MailCaller callers[] = {
        {"desk Reprint", 11,
         [&](orders::desk::OrderMaint& desk) {
             awaitRouting(11, 1);
             standOn(desk, 11);
             ui::ModalRunner::setDriver(QStringLiteral("ReprintPackPickList"), [&](QDialog* d) {
                 reprintOpened = true;
                 d->reject();
             });
             click(&desk, QStringLiteral("cmdReprint"));
         },
         [&] {
             EXPECT_TRUE(reprintOpened);
             EXPECT_EQ(lineStatus(11, 1), QStringLiteral("STK"));
         }},
        {"desk Reroute", 30,
         [](orders::desk::OrderMaint& desk) {
             awaitRouting(30, 1);
             standOn(desk, 30);
             click(&desk, QStringLiteral("cmdReroute"));
         },
         [] { EXPECT_EQ(lineStatus(30, 1), QStringLiteral("STK")); }},
        {"desk Email", 13,
         [](orders::desk::OrderMaint& desk) {
             standOn(desk, 13);
             click(&desk, QStringLiteral("cmdEmail"));
         },
         [] {}},
        {"desk Email Other", 13,
         [&](orders::desk::OrderMaint& desk) {
             standOn(desk, 13);
             ui::ModalRunner::setDriver(QStringLiteral("frmEmailTo"), [&](QDialog* d) {
                 QPointer<QDialog> mail(d);
                 click(d, QStringLiteral("cmdSave"));
                 emailToClosed = !mail || !mail->isVisible();
                 if (mail && mail->isVisible()) mail->reject();
             });
             click(&desk, QStringLiteral("cmdEmailOther"));
         },
         [&] { EXPECT_TRUE(emailToClosed); }},
        {"quick quantity change", 31,
         [](orders::desk::OrderMaint& desk) {
             standOn(desk, 31);
             ui::ModalRunner::setDriver(QStringLiteral("QuickQtyChange"), [](QDialog* w) {
                 EXPECT_TRUE(
                     testsupport::typeIntoCell(child<controls::DataGrid>(w, QStringLiteral("tgOrderDetail")), 0, 4, QStringLiteral("3")));
                 click(w, QStringLiteral("cmdSave"));
                 if (w->isVisible()) {
                     ADD_FAILURE() << "the window stayed open";
                     w->reject();
                 }
             });
             click(&desk, QStringLiteral("cmdQuickQtyChange"));
         },
         [] {
             EXPECT_EQ(lineQty(31, 1), 3);
             EXPECT_EQ(lineStatus(31, 1), QStringLiteral("STK"));
         }},
        {"status change in the order editor", 7,
         [](orders::desk::OrderMaint& desk) {
             standOn(desk, 7);
             acceptance::editOnDesk(desk, [](QDialog* editor) { acceptance::setStages(editor, {1}, QStringLiteral("STK")); });
         },
         [] { EXPECT_EQ(lineStatus(7, 1), QStringLiteral("STK")); }},
        {"order editor's save with routing", 20,
         [](orders::desk::OrderMaint& desk) {
             awaitRouting(20, 2);
             standOn(desk, 20);
             acceptance::editOnDesk(desk, [](QDialog*) {});
         },
         [] { EXPECT_EQ(lineStatus(20, 2), QStringLiteral("STK")); }},
        {"back-order run", 9,
         [](orders::desk::OrderMaint&) {
             testsupport::OwnedWindow<QWidget> run(ui::WindowRegistry::create(orders::desk::kProcessBackordersWindow));
             ASSERT_NE(run, nullptr);
             run->show();
             click(run.get(), QStringLiteral("cmdStart"));
         },
         [] { EXPECT_EQ(lineStatus(9, 1), QStringLiteral("STK")); }},
    };
    for (const MailCaller& caller : callers) {
        SCOPED_TRACE(caller.name);
        const std::unique_ptr<orders::desk::OrderMaint> desk = acceptance::openOrderDesk();
        ASSERT_NE(desk, nullptr);
        prompter().reset();
        caller.act(*desk);
        testsupport::settle();
        caller.completed();
        const QStringList shown = prompter().messages();
        ASSERT_EQ(shown.size(), 1) << shown.join(QStringLiteral(" | ")).toStdString();
        const QString message = shown.first();
        // Orders whose reasons differ (a connect time in the server's reply, say) are listed one a line.
        EXPECT_TRUE(message.contains(QStringLiteral("%1 was not sent. %2").arg(caller.orderId).arg(reason)) ||
                    message.contains(QStringLiteral("Order %1: %2").arg(caller.orderId).arg(reason)) ||
                    message.contains(QStringLiteral(" %1 and ").arg(caller.orderId)) ||
                    message.contains(QStringLiteral(" %1, ").arg(caller.orderId)))
            << message.toStdString();
        EXPECT_TRUE(message.contains(reason)) << message.toStdString();
        EXPECT_TRUE(message.contains(alsoSays)) << message.toStdString();
        for (const char* internal :
             {"OrderMaint", "_Click", "Sub ", "cmd", "frmEmailTo", "RerouteOrder", "Transaction", "Please try again", "Error:"})
            EXPECT_FALSE(message.contains(QLatin1String(internal))) << message.toStdString();
        ui::ModalRunner::clearDrivers();
    }
}

TEST(FirstStartMail, EveryCallerOfTheOrderMailFinishesItsWorkAndSaysOnceWhyTheMailWasNotSent) {
    const acceptance::FirstStartHome home;
    ASSERT_TRUE(home.error.isEmpty()) << home.error.toStdString();
    const acceptance::FirstStartSession session(home);
    // The first start's own settings file, which names no mail server.
    const QString settingsFolder = home.home.filePath(QStringLiteral("config/Tessary"));
    ASSERT_TRUE(QFileInfo::exists(QDir(settingsFolder).filePath(QStringLiteral("VK.INI"))));
    settings::setProgramFolder(settingsFolder);
    ASSERT_TRUE(GetIniString(settings::sharedIniPath(), QStringLiteral("DATA"), QStringLiteral("EmailServer"), QString()).isEmpty());
    // Its key, as the start-up installs it.
    const cipher::KeyFileResult key = cipher::loadKeyFile(GetIniString(
        settings::sharedIniPath(), QString::fromLatin1(cipher::kKeyFileSection), QString::fromLatin1(cipher::kKeyFileKey), QString()));
    ASSERT_TRUE(key) << key.error.toStdString();
    const cipher::CipherKey keyBefore = cipher::installedKey();
    cipher::installKey(key.key);
    QTemporaryDir userDir;
    qputenv("AppData", userDir.path().toLocal8Bit());
    auto printer = std::make_shared<acceptance::PdfPrinter>(userDir.path());
    report::PrintSpooler::install(printer);
    for (const char* printerKey : {"ORDERPRINTER", "LANDSCAPEORDERPRINTER", "BOMPRINTER"})
        WriteIniString(settings::userIniPath(), QStringLiteral("Printers"), QString::fromLatin1(printerKey),
                       QStringLiteral("Desk printer"));

    expectEveryMailCallerToFinishAndTellOnce(QStringLiteral("No mail server is set"));
    report::PrintSpooler::install(nullptr);
    cipher::installKey(keyBefore);
    settings::setProgramFolder(QString());
    qunsetenv("AppData");
}

// The same on each engine: a workstation whose database holds the demo data (as the first
// start, or a preparation with --demo-data, writes it) and whose settings name no mail server.
class DemoDataMailTest : public acceptance::RoadTest {};

TEST_P(DemoDataMailTest, EveryCallerOfTheOrderMailFinishesItsWorkAndSaysOnceWhyTheMailWasNotSent) {
    const QString ini = QDir(mail_->folder()).filePath(QStringLiteral("VK.INI"));
    WriteIniString(ini, QStringLiteral("DATA"), QStringLiteral("EmailServer"), QString());
    WriteIniString(ini, QStringLiteral("DATA"), QStringLiteral("EmailServerAlt"), QString());
    Session::instance().setCurrentUserId(acceptance::kRoadUser);
    Session::instance().setCurrentCustomer(CustomerKey(QStringLiteral("KM1000"), QString(), QString()), Session::Refresh::ByCaller);
    ResetUserRights();
    expectEveryMailCallerToFinishAndTellOnce(QStringLiteral("No mail server is set"));
    EXPECT_TRUE(mail_->mails().isEmpty());
}

// A mail server that refuses every mail, and an alternate that nobody answers: each caller
// still finishes its work and says once that the mail was not sent, with the server's answer.
TEST_P(DemoDataMailTest, EveryCallerSaysOnceThatTheMailServerRefusedTheMail) {
    testsupport::SmtpSink refusing(testsupport::SmtpSink::Mode::Refuse);
    ASSERT_TRUE(refusing.started());
    const QString ini = QDir(mail_->folder()).filePath(QStringLiteral("VK.INI"));
    WriteIniString(ini, QStringLiteral("DATA"), QStringLiteral("EmailServer"), refusing.server());
    WriteIniString(ini, QStringLiteral("DATA"), QStringLiteral("EmailServerAlt"),
                   QStringLiteral("127.0.0.1:%1").arg(testsupport::unusedPort()));
    Session::instance().setCurrentUserId(acceptance::kRoadUser);
    Session::instance().setCurrentCustomer(CustomerKey(QStringLiteral("KM1000"), QString(), QString()), Session::Refresh::ByCaller);
    ResetUserRights();
    expectEveryMailCallerToFinishAndTellOnce(QStringLiteral("The mail server 127.0.0.1:"), QStringLiteral("did not take the message"));
    EXPECT_TRUE(refusing.messages().isEmpty());
    EXPECT_TRUE(mail_->mails().isEmpty());
}

TESSARY_ENGINES(DemoDataMailTest);

}  // namespace
