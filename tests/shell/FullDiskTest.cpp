// Every file the program writes over, written on a full disk: the writes fail with ENOSPC
// (files::testing::DiskFull puts the file's temporary on /dev/full, so the failing calls are
// the real ones), the old file stays whole with its permissions, no temporary is left, and
// the user or caller is told. Each case then writes again with room, so a case that does not
// reach its file cannot pass.

#include "ShellFixture.h"

#include "common/Holidays.h"
#include "platform/cipher/KeyFile.h"
#include "platform/cipher/TextCipher.h"
#include "platform/files/WholeFile.h"
#include "platform/report/Report.h"
#include "platform/report/ReportExport.h"
#include "platform/settings/IniFile.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/workbook/StreamedWorkbook.h"
#include "platform/workbook/Workbook.h"
#include "shell/Configuration.h"
#include "shell/SignIn.h"
#include "support/Drive.h"
#include "support/ScriptedPrompter.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <functional>

using namespace testsupport;

namespace {

const QByteArray kOld = "[DATA]\r\nOLD=kept whole\r\n";

class FullDiskTest : public shelltest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        cipher::installKey({QStringLiteral("k").repeated(44), 12345});
        shell::Configuration::setPrinterNames(QStringList{QStringLiteral("Front Desk")});
        addUser(QStringLiteral("CC"), QStringLiteral("Card Clerk"), QStringLiteral("pass"), {QStringLiteral("CCProcessing")});
    }
    void TearDown() override {
        ui::ModalRunner::clearDrivers();
        shell::Configuration::setPrinterNames(std::nullopt);
        cipher::installKey({});
        ShellTest::TearDown();
    }
    QTemporaryDir dir_;
};

// A report of one line of text, laid out without data.
report::Report note() {
    static QTemporaryDir reports;
    const QString path = QDir(reports.path()).filePath(QStringLiteral("note.json"));
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(R"({"title": "Note", "body": [{"text": "Written with room"}]})");
    f.close();
    return report::Report::openFile(path);
}

// Runs the write and returns what the user or caller was told: the error text, else the
// messages the prompter showed.
QString told(const std::function<QString()>& write) {
    prompter().reset();
    QString said;
    try {
        said = write();
    } catch (const report::ReportError& e) {
        said = e.message();
    } catch (const workbook::WorkbookError& e) {
        said = e.message();
    }
    return (QStringList{said} + prompter().messages()).join(QLatin1Char('\n')).trimmed();
}

struct Case {
    const char* kind;
    std::function<QString(const QString& folder)> target;  // the file written over
    std::function<QString(const QString& target)> write;   // returns what it says (empty when nothing)
    const char* sentence;                                  // a part of what the user is told on a full disk, besides the file's name
    bool keepsExisting = false;                            // a file that is never written over: none is made on a full disk
};

// The permissions for owner, group and others.
QFileDevice::Permissions modeOf(const QString& path) {
    return QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
}

}  // namespace

TEST_P(FullDiskTest, AFileWrittenOnAFullDiskIsKeptWholeAndTheUserIsTold) {
    const QString folder = dir_.path();
    auto inFolder = [](const char* name) { return [name](const QString& f) { return QDir(f).filePath(QLatin1String(name)); }; };
    const Case cases[] = {
        {"settings through WriteIniString", inFolder("VK.INI"),
         [](const QString& t) {
             QString error;
             return WriteIniString(t, QStringLiteral("DATA"), QStringLiteral("XLSExportDir"), QStringLiteral("/srv/x"), &error) ? QString()
                                                                                                                                : error;
         },
         nullptr},
        {"the configuration window's Save", [](const QString&) { return settings::userIniPath(); },
         [](const QString&) {
             Session::instance().setCurrentUserId(QStringLiteral("CC"));
             bool open = false;
             ui::ModalRunner::setDriver(QStringLiteral("Configuration"), [&open](QDialog* d) {
                 auto* printer = child<QComboBox>(d, QStringLiteral("cboOrderPrinter"));
                 printer->setCurrentIndex(printer->findText(QStringLiteral("Front Desk")));
                 typeInto(d, QStringLiteral("txtUsername"), QStringLiteral("gate user"));
                 typeInto(d, QStringLiteral("txtPassword"), QStringLiteral("gate pass"));
                 click(d, QStringLiteral("cmdSave"));
                 open = d->isVisible();
                 if (open) d->reject();
             });
             ui::WindowRegistry::open(QStringLiteral("Configuration"), ui::OpenPattern::M);
             return open ? QStringLiteral("(the window stayed open)") : QString();
         },
         "The configuration was not saved."},
        {"the sign-in window's last user", [](const QString&) { return settings::userIniPath(); },
         [](const QString&) {
             qunsetenv("JQ_USER");
             ui::ModalRunner::setDriver(QStringLiteral("LoginScreen"), [](QDialog* d) {
                 auto* users = child<QComboBox>(d, QStringLiteral("cboUserList"));
                 users->setCurrentIndex(users->findData(QStringLiteral("CC")));
                 typeInto(d, QStringLiteral("PASSWORD"), QStringLiteral("pass"));
                 click(d, QStringLiteral("cmdOK"));
             });
             return shell::SignIn() ? QString() : QStringLiteral("(not signed in)");
         },
         "Your user ID was not kept for the next sign-in."},
        {"a text export", inFolder("orders.txt"),
         [](const QString& t) {
             report::exportText(note(), t, 55);
             return QString();
         },
         nullptr},
        {"a PDF export", inFolder("po.pdf"),
         [](const QString& t) {
             note().exportPdf(t);
             return QString();
         },
         nullptr},
        {"a report printed to a file", inFolder("printed.pdf"),
         [](const QString& t) {
             report::PrintOptions o;
             o.outputFile = t;
             note().print(o);
             return QString();
         },
         nullptr},
        {"a workbook", inFolder("billing.xlsx"),
         [](const QString& t) {
             workbook::Workbook book(t);
             book.addSheet(QStringLiteral("Lines")).write(0, 0, QStringLiteral("Written with room"));
             book.save();
             return QString();
         },
         nullptr},
        {"a workbook written as its rows come", inFolder("streamed.xlsx"),
         [](const QString& t) {
             workbook::StreamedWorkbook book(t, QStringLiteral("Lines"));
             for (int r = 0; r < 500; ++r) book.write(r, 0, QStringLiteral("Written with room %1").arg(r));
             book.save();
             return QString();
         },
         nullptr},
        {"a holiday file", inFolder("hol.txt"),
         [](const QString& t) { return common::DateFuncs::MakeHolidayFile(t, 2024, 2025) ? QString() : QStringLiteral("(failed)"); },
         "Disk full"},
        {"a new key file", inFolder("tessary.key"),
         [](const QString& t) {
             const cipher::KeyFileResult r = cipher::createKeyFile(t);
             return r ? QString() : r.error;
         },
         nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const QString target = c.target(folder);
        const QString name = QFileInfo(target).fileName();
        const QDir targetFolder = QFileInfo(target).absoluteDir();
        QFile::remove(target);
        if (!c.keepsExisting) {
            QFile old(target);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write(kOld);
            old.close();
            ASSERT_TRUE(old.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        }
        const QStringList before = targetFolder.entryList(QDir::Files | QDir::Hidden);
        QString said;
        {
            const files::testing::DiskFull full(name);
            said = told([&] { return c.write(target); });
        }
        if (c.sentence) EXPECT_TRUE(said.contains(QLatin1String(c.sentence))) << said.toStdString();
        EXPECT_TRUE(said.contains(QDir::toNativeSeparators(target))) << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("No space left on device")) || said.contains(QStringLiteral("Disk full")))
            << said.toStdString();
        EXPECT_EQ(targetFolder.entryList(QDir::Files | QDir::Hidden), before) << "a temporary is left, or the file is gone";
        if (c.keepsExisting) {
            EXPECT_FALSE(QFileInfo::exists(target));
        } else {
            QFile old(target);
            ASSERT_TRUE(old.open(QIODevice::ReadOnly));
            EXPECT_EQ(old.readAll(), kOld);
            EXPECT_EQ(modeOf(target), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }

        // With room, the same write replaces the file and keeps its permissions.
        said = told([&] { return c.write(target); });
        EXPECT_EQ(said, QString());
        QFile written(target);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_NE(written.readAll(), kOld);
        EXPECT_EQ(modeOf(target), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        EXPECT_EQ(targetFolder.entryList(QDir::Files | QDir::Hidden).size(), before.size() + (c.keepsExisting ? 1 : 0));
    }
}

TESSARY_ENGINES(FullDiskTest);
