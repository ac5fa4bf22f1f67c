// What only some of the product code tables do, on both engines: the flags a new media
// type or proprietary code starts with, units of measure without a required code, and the
// external sources' right, their read-only editor, codes kept out of the SQL text and an
// update failure that leaves the list open.

#include "common/lists/CodeListPane.h"
#include "common/lists/CodeListWindow.h"
#include "common/lists/CodeTable.h"
#include "codes/support/CodeTableFixture.h"
#include "common/Session.h"
#include "platform/controls/DataControl.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/ui/ModalRunner.h"
#include "support/Drive.h"
#include "support/ScriptedPrompter.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace common::lists;
using namespace codestest;
using namespace testsupport;

namespace {

const QString kNoRights = QStringLiteral("You do NOT have the rights to access this feature!");

class ProductCodeWindows : public ::testing::TestWithParam<data::Engine> {
protected:
    void SetUp() override { database_ = std::make_unique<CodeDatabase>(GetParam()); }
    void TearDown() override {
        closeList(window_);
        database_.reset();
    }

    const CodeTable& table(const char* listName) const { return *CodeTables::find(QString::fromLatin1(listName)); }
    void open(const char* listName) {
        window_ = openList(QString::fromLatin1(listName));
        ASSERT_TRUE(window_);
    }
    controls::DataControl* list() const { return window_->mainPane()->dataControl(); }
    void press(const char* button) { click(window_, QStringLiteral("TData1_btn") + QString::fromLatin1(button)); }
    QVariant storedValue(const QString& table, const QString& column, const QString& codeColumn, const QString& code) {
        return data::MainConnection().scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND \"CustomerId\" = ?")
                                                 .arg(data::q(column), data::q(table), data::q(codeColumn)),
                                             {code, kFirst.customerId});
    }
    int count(const QString& table) {
        return data::MainConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + data::q(table)).toInt();
    }

    std::unique_ptr<CodeDatabase> database_;
    QPointer<CodeListWindow> window_;
};

// A flag column edited through a check box: a new row starts cleared, ticking it stores
// it, and an edit of the box alone is written.
struct FlagCase {
    const char* list;
    const char* editor;
    const char* table;
    const char* box;
    const char* column;
};

class ProductCodeFlags : public ProductCodeWindows {};

TEST_P(ProductCodeFlags, ANewRowStartsClearedAndTheBoxIsWritten) {
    const FlagCase cases[] = {
        {"MediaTypeMaintenance", "MediaTypeUpdate", "Media Types", "chkWebViewable", "WebViewable"},
        {"PropCodeMaintenance", "PropCodeUpdate", "Proprietary Codes", "chkRestrict", "Restricted"},
    };
    for (const FlagCase& c : cases) {
        SCOPED_TRACE(c.list);
        const QString table = QString::fromLatin1(c.table), box = QString::fromLatin1(c.box);
        const QString column = QString::fromLatin1(c.column);
        open(c.list);
        for (const char* code : {"X", "Y"}) {
            const bool tick = QLatin1String(code) == QLatin1String("Y");
            driveEditor(QString::fromLatin1(c.editor), [&](QDialog* d) {
                EXPECT_FALSE(child<QCheckBox>(d, box)->isChecked());
                typeInto(d, QStringLiteral("cCode"), QString::fromLatin1(code));
                if (tick) click(d, box);
                click(d, QStringLiteral("cmdSave"));
            });
            press("Add");
        }
        EXPECT_EQ(storedValue(table, column, QStringLiteral("Code"), QStringLiteral("X")).toInt(), 0);
        EXPECT_EQ(storedValue(table, column, QStringLiteral("Code"), QStringLiteral("Y")).toInt(), 1);

        // Edit: the box alone changes, the row keeps its code and stays current.
        ASSERT_EQ(list()->value(QStringLiteral("Code")).toString().trimmed(), QStringLiteral("Y"));
        driveEditor(QString::fromLatin1(c.editor), [&](QDialog* d) {
            EXPECT_TRUE(child<QCheckBox>(d, box)->isChecked());
            click(d, box);
            click(d, QStringLiteral("cmdSave"));
        });
        click(window_, QStringLiteral("cmdChange1"));
        EXPECT_EQ(storedValue(table, column, QStringLiteral("Code"), QStringLiteral("Y")).toInt(), 0);
        closeList(window_);
    }
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().messages().join(QLatin1Char('|')).toStdString();
}

TEST_P(ProductCodeWindows, AUnitOfMeasureMayHaveAnEmptyCodeOnce) {
    open("UnitOfMeasureMaintenance");
    for (int i = 0; i < 2; ++i) {
        driveEditor(QStringLiteral("UnitOfMeasureUpdate"), [&](QDialog* d) {
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Add Unit of Measure Code"));
            typeInto(d, QStringLiteral("TxtDescription"), QStringLiteral("No code"));
            click(d, QStringLiteral("cmdSave"));
            if (d->isVisible()) click(d, QStringLiteral("cmdExit"));
        });
        press("Add");
    }
    EXPECT_EQ(count(QStringLiteral("Unit Of Measure")), 1);
    EXPECT_EQ(list()->rowCount(), 1);
    EXPECT_EQ(list()->position(), 0);
    EXPECT_EQ(prompter().messages().join(QLatin1Char('|')).toStdString(), "This Unit Of Measure already exists! Cannot Add!");
}

// --- external sources ---------------------------------------------------------------------

class ExternalSources : public ProductCodeWindows {
protected:
    const CodeTable& sources() const { return table("ExternalSourcesMaintenance"); }
};

TEST_P(ExternalSources, AddingAndDeletingNeedTheRightProducts) {
    setRights({QStringLiteral("CustomerList")});
    open("ExternalSourcesMaintenance");
    const QString mode = Session::instance().codeLists().editMode(QStringLiteral("ExternalSourceEditMode"));

    // On an empty list too the right is tested first.
    press("Delete");
    EXPECT_EQ(prompter().messages(), QStringList{kNoRights});
    EXPECT_EQ(prompter().shown().last().icon, ui::MessageIcon::Warning);
    press("Add");
    EXPECT_EQ(prompter().messages(), QStringList(2, kNoRights));
    EXPECT_EQ(Session::instance().codeLists().editMode(QStringLiteral("ExternalSourceEditMode")), mode);

    // With a filter held, the add does nothing at all.
    Session::instance().codeLists().ListFilter = QStringLiteral("SourceCode LIKE 'A*'");
    press("Add");
    EXPECT_EQ(prompter().messages().size(), 2);
    Session::instance().codeLists().ListFilter.clear();

    seedRow(sources(), kFirst, QStringLiteral("WEB"), QString());
    list()->refresh();
    press("Delete");
    EXPECT_EQ(prompter().messages().size(), 3);
    EXPECT_TRUE(prompter().questions().isEmpty());
    EXPECT_EQ(count(QStringLiteral("Other Sources")), 1);
    EXPECT_TRUE(ui::ModalRunner::undriven().isEmpty());
}

TEST_P(ExternalSources, WithoutTheRightTheEditorOnlyShowsTheRow) {
    setRights({QStringLiteral("CustomerList")});
    seedRow(sources(), kFirst, QStringLiteral("WEB"), QString(), {{QStringLiteral("Text"), QStringLiteral("The web shop")}});
    open("ExternalSourcesMaintenance");
    driveEditor(QStringLiteral("ExternalSourcesUpdate"), [&](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("External Sources Update"));
        EXPECT_EQ(child<QLineEdit>(d, QStringLiteral("txtText"))->text(), QStringLiteral("The web shop"));
        EXPECT_FALSE(child(d, QStringLiteral("txtSourceCode"))->isEnabled());
        EXPECT_FALSE(child(d, QStringLiteral("txtText"))->isEnabled());
        EXPECT_FALSE(child(d, QStringLiteral("cmdSave"))->isEnabled());
        click(d, QStringLiteral("cmdExit"));
    });
    click(window_, QStringLiteral("cmdChange1"));
    EXPECT_TRUE(prompter().messages().isEmpty());
    EXPECT_TRUE(ui::ModalRunner::undriven().isEmpty());
}

TEST_P(ExternalSources, CodesWithApostrophesAreStoredFoundAndComparedAsTyped) {
    const QString tricky = QStringLiteral("O'Brien' OR '1'='1");
    seedRow(sources(), kFirst, QStringLiteral("OTHER"), QString());
    open("ExternalSourcesMaintenance");
    driveEditor(QStringLiteral("ExternalSourcesUpdate"), [&](QDialog* d) {
        typeInto(d, QStringLiteral("txtSourceCode"), tricky);
        typeInto(d, QStringLiteral("txtText"), QStringLiteral("Say \"hi\" it's"));
        EXPECT_EQ(child<QLineEdit>(d, QStringLiteral("txtSourceCode"))->text(), tricky);
        click(d, QStringLiteral("cmdSave"));
    });
    press("Add");
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(list()->value(QStringLiteral("SourceCode")).toString().trimmed(), tricky);
    EXPECT_EQ(storedValue(QStringLiteral("Other Sources"), QStringLiteral("Text"), QStringLiteral("SourceCode"), tricky),
              QStringLiteral("Say \"hi\" it's"));

    // The same code again is a duplicate; nothing else matches it.
    driveEditor(QStringLiteral("ExternalSourcesUpdate"), [&](QDialog* d) {
        typeInto(d, QStringLiteral("txtSourceCode"), tricky);
        click(d, QStringLiteral("cmdSave"));
        EXPECT_TRUE(d->isVisible());
        click(d, QStringLiteral("cmdExit"));
    });
    press("Add");
    EXPECT_EQ(prompter().messages(), QStringList{QStringLiteral("This External Source already exists.")});
    EXPECT_EQ(count(QStringLiteral("Other Sources")), 2);
}

TEST_P(ExternalSources, AFailedUpdateClosesTheEditorOnlyAndKeepsTheRows) {
    seedRow(sources(), kFirst, QStringLiteral("WEB"), QString(), {{QStringLiteral("Text"), QStringLiteral("Before")}});
    open("ExternalSourcesMaintenance");
    auto other = database_->db().otherConnection();
    driveEditor(QStringLiteral("ExternalSourcesUpdate"), [&](QDialog* d) {
        typeInto(d, QStringLiteral("txtText"), QStringLiteral("After"));
        // The table is out of reach when the row is written.
        other->exec(QStringLiteral("ALTER TABLE \"Other Sources\" RENAME TO \"Other Sources Away\""));
        click(d, QStringLiteral("cmdSave"));
        other->exec(QStringLiteral("ALTER TABLE \"Other Sources Away\" RENAME TO \"Other Sources\""));
    });
    click(window_, QStringLiteral("cmdChange1"));
    ASSERT_EQ(prompter().messages().size(), 1);
    EXPECT_TRUE(prompter().messages().first().startsWith(QStringLiteral("Unable to update record.\nError Number ")));
    ASSERT_TRUE(window_);
    EXPECT_TRUE(window_->isVisible());
    EXPECT_EQ(list()->value(QStringLiteral("Text")).toString().trimmed(), QStringLiteral("Before"));
    EXPECT_EQ(storedValue(QStringLiteral("Other Sources"), QStringLiteral("Text"), QStringLiteral("SourceCode"),
                          QStringLiteral("WEB")),
              QStringLiteral("Before"));
}

TEST_P(ExternalSources, AFailedAddClosesTheEditorAndTheList) {
    open("ExternalSourcesMaintenance");
    driveEditor(QStringLiteral("ExternalSourcesUpdate"), [&](QDialog* d) {
        typeInto(d, QStringLiteral("txtSourceCode"), QStringLiteral("WEB"));
        list()->close();  // the list's rows are gone: no new row can be started
        click(d, QStringLiteral("cmdSave"));
    });
    press("Add");
    settle();
    ASSERT_EQ(prompter().messages().size(), 1);
    EXPECT_TRUE(prompter().messages().first().startsWith(QStringLiteral("Unable to add record.\nError Number ")));
    EXPECT_FALSE(window_ && window_->isVisible());
    EXPECT_EQ(count(QStringLiteral("Other Sources")), 0);
}

TEST_P(ExternalSources, AConcurrentChangeClosesTheEditorAndTheList) {
    seedRow(sources(), kFirst, QStringLiteral("WEB"), QString(), {{QStringLiteral("Text"), QStringLiteral("Mine")}});
    open("ExternalSourcesMaintenance");
    database_->db().otherConnection()->exec(QStringLiteral("UPDATE \"Other Sources\" SET \"Text\" = 'Theirs'"));
    driveEditor(QStringLiteral("ExternalSourcesUpdate"), [&](QDialog* d) {
        typeInto(d, QStringLiteral("txtText"), QStringLiteral("Edited"));
        click(d, QStringLiteral("cmdSave"));
    });
    click(window_, QStringLiteral("cmdChange1"));
    settle();
    EXPECT_EQ(prompter().messages(), QStringList{data::kConcurrencyMessage});
    EXPECT_FALSE(window_ && window_->isVisible());
    EXPECT_EQ(storedValue(QStringLiteral("Other Sources"), QStringLiteral("Text"), QStringLiteral("SourceCode"),
                          QStringLiteral("WEB")),
              QStringLiteral("Theirs"));
}

TEST_P(ExternalSources, NavigatorPressesTitleTheDataControl) {
    for (const char* name : {"ExternalSourcesMaintenance", "MediaTypeMaintenance", "DeliveryCodeMaintenance"}) {
        SCOPED_TRACE(name);
        open(name);
        list()->setTitle(QString());
        press("Next");
        EXPECT_EQ(list()->title(), QStringLiteral("Tessary"));
        closeList(window_);
    }
}

std::string engineOnly(const ::testing::TestParamInfo<data::Engine>& info) { return engineName(info); }

INSTANTIATE_TEST_SUITE_P(Engines, ProductCodeWindows, ::testing::ValuesIn(engines()), engineOnly);
INSTANTIATE_TEST_SUITE_P(Engines, ProductCodeFlags, ::testing::ValuesIn(engines()), engineOnly);
INSTANTIATE_TEST_SUITE_P(Engines, ExternalSources, ::testing::ValuesIn(engines()), engineOnly);

}  // namespace
