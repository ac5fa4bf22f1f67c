// A code list whose database cannot be reached: a delete and an edit say in the plain sentence
// that nothing was saved, never in the driver's words (the database, its host and port).

#include "codes/support/CodeTableFixture.h"
#include "common/lists/CodeListPane.h"
#include "common/lists/CodeListWindow.h"
#include "common/lists/CodeTable.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "support/Drive.h"
#include "support/ScriptedPrompter.h"

#include <gtest/gtest.h>
#include <QDialog>
#include <QPointer>

using namespace codestest;
using namespace testsupport;

namespace {

class CodeListOutageTest : public ::testing::TestWithParam<data::Engine> {
protected:
    void SetUp() override { database_ = std::make_unique<CodeDatabase>(GetParam()); }
    void TearDown() override {
        closeList(window_);
        database_.reset();
    }
    // No message names the database as the driver does.
    static void expectNoDriversWords(const QString& database) {
        for (const QString& m : prompter().messages()) EXPECT_FALSE(m.contains(database)) << m.toStdString();
    }
    std::unique_ptr<CodeDatabase> database_;
    QPointer<common::lists::CodeListWindow> window_;
};

TEST_P(CodeListOutageTest, ADeleteAndAnEditSayPlainlyThatNothingWasSaved) {
    const common::lists::CodeTable& states = *common::lists::CodeTables::find(QStringLiteral("StateCodeMaintenance"));
    seedRow(states, kFirst, QStringLiteral("ZZ"), QStringLiteral("Zedland"));
    window_ = openList(states.listName);
    ASSERT_TRUE(window_);
    const QString plain = QStringLiteral("\nError Number %1\n%2 %3")
                              .arg(data::DbError::numberOf(data::ErrorKind::Unreachable))
                              .arg(data::DbError::plainDescription(data::ErrorKind::Unreachable), data::kNothingSaved);
    const QString database = data::MainConnection().spec().database;
    {
        const MainDatabaseOutage outage(database_->db());
        // The delete first: a failed edit closes the list.
        prompter().reset();
        prompter().answerYes();
        click(window_, states.dataName + QStringLiteral("_btnDelete"));
        ASSERT_FALSE(prompter().messages().isEmpty());
        EXPECT_EQ(prompter().messages().first(), QStringLiteral("Unable to delete record.") + plain);
        expectNoDriversWords(database);

        prompter().reset();
        driveEditor(states.editorName, [&](QDialog* d) {
            typeInto(d, QStringLiteral("cDescription"), QStringLiteral("Changed"));
            click(d, QStringLiteral("cmdSave"));
            if (d->isVisible()) click(d, states.closeName);
        });
        ASSERT_TRUE(window_);
        click(window_, states.editName);
        ASSERT_FALSE(prompter().messages().isEmpty());
        EXPECT_EQ(prompter().messages().first(), QStringLiteral("Unable to update record.") + plain);
        expectNoDriversWords(database);
    }
    EXPECT_EQ(data::MainConnection().scalar(QStringLiteral("SELECT \"Description\" FROM \"State Codes\" WHERE \"Code\" = 'ZZ'")).toString(),
              QStringLiteral("Zedland"));
}

// An add whose checks cannot read the database: the plain sentence alone, naming no routine
// of the editor, and nothing stored.
TEST_P(CodeListOutageTest, AnAddSaysThePlainSentenceAlone) {
    const common::lists::CodeTable& states = *common::lists::CodeTables::find(QStringLiteral("StateCodeMaintenance"));
    window_ = openList(states.listName);
    ASSERT_TRUE(window_);
    {
        const MainDatabaseOutage outage(database_->db());
        prompter().reset();
        driveEditor(states.editorName, [&](QDialog* d) {
            typeInto(d, QStringLiteral("cCode"), QStringLiteral("QQ"));
            typeInto(d, QStringLiteral("cDescription"), QStringLiteral("Queensland"));
            click(d, QStringLiteral("cmdSave"));
            if (d->isVisible()) click(d, states.closeName);
        });
        click(window_, states.addName);
        EXPECT_EQ(prompter().messages(), QStringList{data::DbError::plainDescription(data::ErrorKind::Unreachable)})
            << prompter().messages().join(" | ").toStdString();
    }
    EXPECT_EQ(data::MainConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM \"State Codes\"")).toInt(), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, CodeListOutageTest, ::testing::ValuesIn(engines()), engineName);

}  // namespace
