// The validation list of the editors, and lists reading inside a save's transaction, on
// both engines.

#include "platform/controls/BoundInputs.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/ValidationList.h"
#include "platform/data/Connections.h"
#include "platform/data/Schema.h"
#include "platform/data/Transaction.h"
#include "support/DbFixture.h"
#include "support/ScriptedPrompter.h"

#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace controls;
using testsupport::prompter;

namespace {

data::TableDeclaration stagedRows({QStringLiteral("Staged Rows"),
                                   {data::text(QStringLiteral("Code"), 10, false), data::text(QStringLiteral("Name"), 30)},
                                   {QStringLiteral("Code")}});

// An editor with a code on the first tab page and a name on the second.
struct Editor {
    QWidget window;
    QTabWidget* tabs = new QTabWidget(&window);
    QLineEdit* code = new QLineEdit;
    QLineEdit* name = new QLineEdit;
    Editor() {
        window.setObjectName(QStringLiteral("StagedEditor"));
        code->setObjectName(QStringLiteral("txtCode"));
        name->setObjectName(QStringLiteral("txtName"));
        tabs->addTab(code, QStringLiteral("Code"));
        tabs->addTab(name, QStringLiteral("Name"));
        (new QVBoxLayout(&window))->addWidget(tabs);
        window.show();
        QApplication::setActiveWindow(&window);
    }
};

class StagedSaveTest : public testsupport::DbTest {
protected:
    static int rows() { return data::MainConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM \"Staged Rows\"")).toInt(); }
    static void insert(const QString& code, const QString& name) {
        data::MainConnection().insert(QStringLiteral("Staged Rows"), {{QStringLiteral("Code"), code}, {QStringLiteral("Name"), name}});
    }
};

TEST_P(StagedSaveTest, TheValidationListReportsTheFirstFailureTurnsToItsPageAndFocusesItsControl) {
    Editor e;
    e.code->setText(QStringLiteral("C1"));
    int laterChecks = 0;
    ValidationList checks;
    checks.add([&] { return e.code->text().isEmpty(); }, e.code, QStringLiteral("Code is required"), 0)
        .add([&] { return e.name->text().trimmed().isEmpty(); }, e.name, QStringLiteral("Name is required"), 1)
        .add([&] { return ++laterChecks > 0; }, e.code, QStringLiteral("never reached"), 0);
    EXPECT_FALSE(checks.run(e.tabs));
    EXPECT_EQ(prompter().messages(), QStringList{QStringLiteral("Name is required")});
    EXPECT_EQ(e.tabs->currentIndex(), 1);
    EXPECT_EQ(QApplication::focusWidget(), e.name);
    EXPECT_EQ(laterChecks, 0);
    e.name->setText(QStringLiteral("Named"));
    EXPECT_EQ(checks.firstFailure()->message, QStringLiteral("never reached"));
}

TEST_P(StagedSaveTest, ListsReadOnTheMainConnectionInsideASave) {
    insert(QStringLiteral("A"), QStringLiteral("Alpha"));
    DataControl list;
    list.setRecordSource(QStringLiteral("SELECT * FROM \"Staged Rows\" ORDER BY \"Code\""));
    data::Transaction t;
    insert(QStringLiteral("B"), QStringLiteral("Beta"));
    ASSERT_TRUE(list.refresh());
    EXPECT_EQ(list.rowCount(), 2);  // sees the save's own row
    t.rollback();
    list.requery();
    EXPECT_EQ(list.rowCount(), 1);
    EXPECT_EQ(data::MainConnection().transactionDepth(), 0);
}

TESSARY_ENGINES(StagedSaveTest);

}  // namespace
