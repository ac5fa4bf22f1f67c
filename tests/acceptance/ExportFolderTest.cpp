// A newcomer's first start sets the export folder: a folder of its own under the data folder,
// readable by its owner only, named in the settings file. Every billing workbook and every
// fixed-name inventory export of the demo data lands there, read back with openpyxl, and
// each export's message shows the whole path.

#include "FirstStart.h"

#include "common/Session.h"
#include "platform/settings/IniFile.h"
#include "platform/ui/WindowRegistry.h"
#include "reports/orders/CodeList.h"
#include "support/Drive.h"
#include "support/Readers.h"
#include "support/ScriptedPrompter.h"

#include <gtest/gtest.h>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QPointer>
#include <QTableWidget>

namespace {

using testsupport::prompter;

// The window's criteria for the last year: every code of every list, start dates a year
// back, end dates today.
void exportFillCriteria(QWidget* w) {
    for (reports::orders::CodeList* list : w->findChildren<reports::orders::CodeList*>())
        for (int i = 0; i < list->topLevelItemCount(); ++i) list->selectCode(list->codeAt(i));
    for (QTableWidget* table : w->findChildren<QTableWidget*>()) table->selectAll();
    const QString start = QDate::currentDate().addYears(-1).toString(QStringLiteral("MM/dd/yyyy"));
    const QString end = QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy"));
    for (const char* name : {"txtSdte", "txtStartDate"})
        if (w->findChild<QWidget*>(QString::fromLatin1(name))) testsupport::typeInto(w, QString::fromLatin1(name), start);
    for (const char* name : {"txtEdte", "txtEndDate"})
        if (w->findChild<QWidget*>(QString::fromLatin1(name))) testsupport::typeInto(w, QString::fromLatin1(name), end);
}

TEST(ExportFolder, AFirstStartExportsEveryBillingWorkbookAndTheFixedNameExportsIntoItsExportFolder) {
    acceptance::FirstStartHome home;
    ASSERT_TRUE(home.error.isEmpty()) << home.error.toStdString();
    const QString settingsFile = home.home.filePath(QStringLiteral("config/Tessary/VK.INI"));
    const QString folder = GetIniString(settingsFile, QStringLiteral("DATA"), QStringLiteral("XLSExportDir"), QString());
    EXPECT_EQ(folder, home.home.filePath(QStringLiteral("data/Tessary/exports")));
    const QFileInfo info(folder);
    ASSERT_TRUE(info.isDir());
    EXPECT_EQ(info.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    acceptance::FirstStartSession session(home);
    Session::instance().settings().XlsExportDir = folder;
    struct Export {
        const char* window;
        const char* run;
        const char* file;  // the start of the file's name
    };
    const Export exports[] = {
        {"PrintBillingReport", "cmdOK", "PrintBilling"},
        {"DistBillingReport", "cmdOK", "DistBilling"},
        {"BillingDetailsReport", "cmdExport", "KM1000 -BillingDetails"},
        {"StockroomReport", "cmdOK", "Stockroom"},
        {"ReorderReport", "cmdOK", "Reorder"},
        {"PhysicalReport", "cmdOK", "PhysicalCount"},
    };
    for (const Export& e : exports) {
        SCOPED_TRACE(e.window);
        prompter().reset();
        QPointer<QWidget> w = ui::WindowRegistry::create(QString::fromLatin1(e.window));
        ASSERT_NE(w, nullptr);
        w->show();
        testsupport::settle();
        exportFillCriteria(w);
        if (w->findChild<QWidget*>(QStringLiteral("optFile"))) testsupport::click(w, QStringLiteral("optFile"));
        testsupport::click(w, QString::fromLatin1(e.run));
        testsupport::settle();
        const QStringList written = QDir(folder).entryList({QString::fromLatin1(e.file) + QStringLiteral("*.xlsx")}, QDir::Files);
        ASSERT_EQ(written.size(), 1) << prompter().messages().join(QLatin1Char('|')).toStdString();
        const QString path = QDir(folder).filePath(written.first());
        ASSERT_EQ(prompter().messages().size(), 1);
        EXPECT_TRUE(prompter().lastMessage().contains(path)) << prompter().lastMessage().toStdString();
        EXPECT_FALSE(testsupport::readWorkbook(path).value(QStringLiteral("sheets")).toArray().isEmpty());
        delete w.data();
    }
}

}  // namespace
