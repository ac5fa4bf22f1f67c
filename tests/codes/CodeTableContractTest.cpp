// The contract of the code-table family, run over every declared table on both engines:
// add, duplicate refused with the table's message, required code, edit, delete with its
// question, the filtered add, the concurrency path, the customer change, text stored as
// typed and the right tested when the window opens. A newly declared table is covered as
// soon as it is linked in (see support/CodeTableFixture.h for tables that need more).

#include "codes/support/CodeTableFixture.h"
#include "common/Session.h"
#include "common/lists/CodeListPane.h"
#include "common/lists/CodeListWindow.h"
#include "common/lists/CodeTable.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataGrid.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/data/FaultHook.h"
#include "platform/data/Schema.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/Commands.h"
#include "support/Drive.h"
#include "support/HostileNumbers.h"
#include "support/ScriptedPrompter.h"

#include <QApplication>
#include <QHeaderView>
#include <QTest>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <gtest/gtest.h>

using namespace common::lists;
using namespace codestest;
using namespace testsupport;

using controls::DataControl;

namespace {

// The list's name as a standard string, which the test framework prints readably.
using Param = std::tuple<data::Engine, std::string>;

std::vector<std::string> declaredLists() {
    std::vector<std::string> out;
    for (const CodeTable* t : CodeTables::all()) out.push_back(t->listName.toStdString());
    return out;
}

std::string caseName(const ::testing::TestParamInfo<Param>& info) {
    return std::string(data::engineText(std::get<0>(info.param))) + "_" + std::get<1>(info.param);
}

class CodeTableContract : public ::testing::TestWithParam<Param> {
protected:
    void SetUp() override {
        database_ = std::make_unique<CodeDatabase>(std::get<0>(GetParam()));
        table_ = CodeTables::find(QString::fromStdString(std::get<1>(GetParam())));
        ASSERT_NE(table_, nullptr);
    }
    void TearDown() override {
        closeList(window_);
        database_.reset();
    }

    const CodeTable& t() const { return *table_; }
    const ContractExtras& extras() const { return contractExtras(t().listName); }

    const EditorInput* codeInput() const {
        for (const EditorInput& i : t().inputs)
            if (i.lockedInEdit) return &i;
        return nullptr;
    }
    const EditorInput* descriptionInput() const {
        for (const EditorInput& i : t().inputs)
            if (i.kind == InputKind::Text && i.field.compare(QLatin1String("Description"), Qt::CaseInsensitive) == 0) return &i;
        return nullptr;
    }
    // Two codes that fit the code input.
    QString code(int n) const {
        if (extras().codes.size() > n) return extras().codes.at(n);
        int width = codeInput() && codeInput()->width > 0 ? codeInput()->width : 10;
        return (QString(QLatin1Char(QLatin1Char('A').toLatin1() + n)) + QStringLiteral("1")).left(width);
    }

    // Rows of the table with that code (within the customer key for customer tables).
    int rowsWith(const QString& code, const CustomerKey& key = kFirst) const {
        QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + data::q(t().table) + QStringLiteral(" WHERE ") +
                      data::q(t().codeField) + QStringLiteral(" = ?");
        QVariantList params{code};
        if (t().scope == Scope::Customer) {
            sql += QStringLiteral(" AND \"CustomerId\" = ? AND \"Division\" = ? AND \"Department\" = ?");
            params << key.customerId << key.division << key.department;
        }
        return data::MainConnection().scalar(sql, params).toInt();
    }
    int allRows() const {
        return data::MainConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + data::q(t().table)).toInt();
    }
    QString stored(const QString& code, const CustomerKey& key = kFirst) const {
        QString sql = QStringLiteral("SELECT \"Description\" FROM ") + data::q(t().table) + QStringLiteral(" WHERE ") +
                      data::q(t().codeField) + QStringLiteral(" = ?");
        QVariantList params{code};
        if (t().scope == Scope::Customer) {
            sql += QStringLiteral(" AND \"CustomerId\" = ? AND \"Division\" = ? AND \"Department\" = ?");
            params << key.customerId << key.division << key.department;
        }
        return data::MainConnection().scalar(sql, params).toString();
    }

    void open() {
        window_ = openList(t().listName);
        ASSERT_TRUE(window_);
    }
    DataControl* list() const { return window_->mainPane()->dataControl(); }
    QString currentCode() const { return list()->value(t().codeField).toString().trimmed(); }
    void pressNavigator(const char* button) { click(window_, t().dataName + QStringLiteral("_btn") + QString::fromLatin1(button)); }

    // Fills the editor: the code (add mode), the description and the table's further inputs.
    void fill(QDialog* d, const QString& code, const QString& description) const {
        if (!code.isNull()) typeInto(d, codeInput()->name, code);
        if (descriptionInput() && !description.isNull()) typeInto(d, descriptionInput()->name, description);
        if (extras().fillEditor) extras().fillEditor(d);
    }

    std::unique_ptr<CodeDatabase> database_;
    const CodeTable* table_ = nullptr;
    QPointer<CodeListWindow> window_;
};

}  // namespace

TEST_P(CodeTableContract, AddRefusesADuplicateRequiresTheCodeAndEdits) {
    ASSERT_NE(codeInput(), nullptr);
    seedRow(t(), kFirst, code(1), QStringLiteral("Second"));
    open();
    EXPECT_EQ(window_->windowTitle(), t().listCaption);

    driveEditor(t().editorName, [&](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), t().addCaption);
        EXPECT_TRUE(child(d, codeInput()->name)->isEnabled());
        fill(d, code(0), QStringLiteral("First"));
        click(d, QStringLiteral("cmdSave"));
    });
    pressNavigator("Add");
    EXPECT_EQ(rowsWith(code(0)), 1);
    EXPECT_EQ(currentCode(), code(0));
    EXPECT_EQ(Session::instance().codeLists().editMode(t().editModeName), QStringLiteral("."));

    // A duplicate within the scope: the table's own message, the editor stays open.
    driveEditor(t().editorName, [&](QDialog* d) {
        fill(d, code(1), QStringLiteral("Again"));
        click(d, QStringLiteral("cmdSave"));
        EXPECT_TRUE(d->isVisible());
        click(d, t().closeName);
    });
    pressNavigator("Add");
    EXPECT_EQ(prompter().lastMessage(), t().duplicateMessage);
    EXPECT_EQ(allRows(), 2);
    EXPECT_EQ(Session::instance().codeLists().editMode(t().editModeName), QStringLiteral("."));

    if (!t().requiredInput.isEmpty()) {
        driveEditor(t().editorName, [&](QDialog* d) {
            fill(d, QStringLiteral(" "), QStringLiteral("No code"));
            click(d, QStringLiteral("cmdSave"));
            EXPECT_TRUE(d->isVisible());
            click(d, t().closeName);
        });
        pressNavigator("Add");
        EXPECT_EQ(prompter().lastMessage(), t().requiredMessage);
        EXPECT_EQ(allRows(), 2);
    }

    if (!extras().editable) {
        EXPECT_FALSE(child(window_, t().editName)->isEnabled());
        return;
    }
    // Edit: the code is locked, no duplicate test, the row stays current.
    ASSERT_TRUE(list()->find([&](const data::Recordset& r) { return r.value(t().codeField).toString().trimmed() == code(1); }, true));
    const int position = list()->position();
    driveEditor(t().editorName, [&](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), t().editCaption);
        EXPECT_FALSE(child(d, codeInput()->name)->isEnabled());
        fill(d, QString(), QStringLiteral("Changed"));
        click(d, QStringLiteral("cmdSave"));
    });
    click(window_, t().editName);
    if (descriptionInput()) {
        EXPECT_EQ(stored(code(1)), QStringLiteral("Changed"));
    }
    EXPECT_EQ(list()->position(), position);
    EXPECT_EQ(allRows(), 2);
    EXPECT_TRUE(ui::ModalRunner::undriven().isEmpty());
}

TEST_P(CodeTableContract, DeleteAsksFirst) {
    seedRow(t(), kFirst, code(0), QStringLiteral("First"));
    seedRow(t(), kFirst, code(1), QStringLiteral("Second"));
    open();
    prompter().answerNo();
    pressNavigator("Delete");
    EXPECT_EQ(allRows(), 2);
    prompter().answerYes();
    pressNavigator("Delete");
    EXPECT_EQ(rowsWith(code(0)), 0);
    EXPECT_EQ(rowsWith(code(1)), 1);
    EXPECT_EQ(list()->rowCount(), 1);
    EXPECT_EQ(prompter().questions(), QStringList(2, QStringLiteral("Are you sure you want to DELETE this record?")));
    EXPECT_TRUE(prompter().messages().isEmpty());
    EXPECT_TRUE(Session::instance().codeLists().LastNavButton.isEmpty());

    prompter().answerYes();
    pressNavigator("Delete");
    EXPECT_EQ(allRows(), 0);
    if (!extras().editable) return;
    click(window_, t().editName);
    EXPECT_EQ(prompter().lastMessage(), t().nothingToChange);
}

TEST_P(CodeTableContract, AddIsRefusedWhileTheListIsFiltered) {
    seedRow(t(), kFirst, code(0), QStringLiteral("First"));
    seedRow(t(), kFirst, code(1), QStringLiteral("Second"));
    open();
    controls::DataGrid* grid = window_->mainPane()->grid();
    pressNavigator("Filter");
    EXPECT_EQ(grid->marqueeStyle(), 6);
    EXPECT_TRUE(grid->allowUpdate());
    grid->model()->setData(grid->model()->index(0, 0), code(0), Qt::EditRole);
    pressNavigator("Filter");
    EXPECT_EQ(grid->marqueeStyle(), 3);
    EXPECT_FALSE(Session::instance().codeLists().ListFilter.isEmpty());
    EXPECT_EQ(list()->rowCount(), 1);

    driveEditor(t().editorName, [](QDialog*) { ADD_FAILURE() << "the editor opened while filtered"; });
    pressNavigator("Add");
    if (t().filteredAdd == FilteredAdd::Message) {
        EXPECT_EQ(prompter().messages(), QStringList{QStringLiteral("Records Have Been Filtered! Cannot Add!")});
    } else {
        EXPECT_TRUE(prompter().messages().isEmpty());
    }

    // Activating a list window empties the filter text, and adding works again.
    window_->formActivate();
    EXPECT_TRUE(Session::instance().codeLists().ListFilter.isEmpty());
    driveEditor(t().editorName, [&](QDialog* d) { click(d, t().closeName); });
    pressNavigator("Add");
    EXPECT_EQ(Session::instance().codeLists().editMode(t().editModeName), QStringLiteral("."));
}

TEST_P(CodeTableContract, AConcurrentChangeIsReportedAndTheListReturnsToTheRow) {
    if (!descriptionInput()) GTEST_SKIP() << "no description to change";
    if (!extras().editable) GTEST_SKIP() << "rows are not edited";
    seedRow(t(), kFirst, code(0), QStringLiteral("First"));
    seedRow(t(), kFirst, code(1), QStringLiteral("Mine"));
    open();
    ASSERT_TRUE(list()->find([&](const data::Recordset& r) { return r.value(t().codeField).toString().trimmed() == code(1); }, true));
    const int position = list()->position();
    database_->db().otherConnection()->exec(QStringLiteral("UPDATE ") + data::q(t().table) +
                                                QStringLiteral(" SET \"Description\" = 'Theirs' WHERE ") +
                                                data::q(t().codeField) + QStringLiteral(" = ?"),
                                            {code(1)});
    driveEditor(t().editorName, [&](QDialog* d) {
        fill(d, QString(), QStringLiteral("Edited"));
        click(d, QStringLiteral("cmdSave"));
    });
    click(window_, t().editName);
    EXPECT_EQ(stored(code(1)), QStringLiteral("Theirs"));
    EXPECT_EQ(Session::instance().codeLists().editMode(t().editModeName), QStringLiteral("E"));
    if (!t().conflictReported) {
        // Reported and handled as any other failed write.
        EXPECT_TRUE(prompter().lastMessage().startsWith(t().writeFailedMessage + QStringLiteral("\nError Number ")));
        EXPECT_EQ(!(window_ && window_->isVisible()), t().failureClosesList);
        return;
    }
    EXPECT_EQ(prompter().lastMessage(), data::kConcurrencyMessage);
    if (t().conflictClosesList) {
        EXPECT_FALSE(window_ && window_->isVisible());
    } else {
        ASSERT_TRUE(window_);
        EXPECT_TRUE(window_->isVisible());
        EXPECT_EQ(list()->position(), position);
        EXPECT_EQ(list()->value(QStringLiteral("Description")).toString(), QStringLiteral("Theirs"));
    }
}

// An add or a delete whose commit loses its answer while the server is out of reach: the
// plain sentence alone, never a failure; the editor closes, so that Save cannot write the row
// again, and the list shows what the server holds.
TEST_P(CodeTableContract, AWriteOfUnknownOutcomeIsToldPlainlyAndNotSentAgain) {
    if (std::get<0>(GetParam()) != data::Engine::PostgreSQL) GTEST_SKIP() << "an embedded database commits locally";
    ASSERT_NE(codeInput(), nullptr);
    const QStringList unknown{data::DbError::plainDescription(data::ErrorKind::CommitUnknown)};
    seedRow(t(), kFirst, code(1), QStringLiteral("Second"));
    open();
    for (const bool serverCommits : {true, false}) {
        SCOPED_TRACE(serverCommits ? "committed" : "not committed");
        prompter().reset();
        bool closed = false;
        driveEditor(t().editorName, [&](QDialog* d) {
            fill(d, code(0), QStringLiteral("First"));
            data::loseCommit(data::MainConnection(), 1, serverCommits, false);
            click(d, QStringLiteral("cmdSave"));
            data::clearFault(data::MainConnection());
            closed = !d->isVisible();
            if (!closed) click(d, QStringLiteral("cmdSave"));
            if (d->isVisible()) click(d, t().closeName);
        });
        pressNavigator("Add");
        EXPECT_TRUE(closed);
        EXPECT_EQ(prompter().messages(), unknown);
        EXPECT_EQ(rowsWith(code(0)), serverCommits ? 1 : 0);
        ASSERT_TRUE(window_ && window_->isVisible());
        EXPECT_EQ(list()->rowCount(), allRows()) << "the list was read again";
        if (!serverCommits) continue;

        prompter().reset();
        ASSERT_TRUE(list()->find([&](const data::Recordset& r) { return r.value(t().codeField).toString().trimmed() == code(0); }, true));
        prompter().answerYes();
        data::loseCommit(data::MainConnection(), 1, true, false);
        pressNavigator("Delete");
        data::clearFault(data::MainConnection());
        EXPECT_EQ(prompter().messages(), unknown);
        EXPECT_EQ(rowsWith(code(0)), 0);
        ASSERT_TRUE(window_ && window_->isVisible());
        EXPECT_EQ(list()->rowCount(), allRows()) << "the list was read again";
    }
}

TEST_P(CodeTableContract, FollowsTheCurrentCustomer) {
    seedRow(t(), kFirst, code(0), QStringLiteral("First's"));
    seedRow(t(), kSecond, code(1), QStringLiteral("Second's"));
    open();
    if (t().scope == Scope::Global) {
        EXPECT_EQ(list()->rowCount(), 2);
        Session::instance().setCurrentCustomer(kSecond);
        EXPECT_EQ(list()->rowCount(), 2);
        return;
    }
    EXPECT_EQ(list()->rowCount(), 1);
    EXPECT_EQ(currentCode(), code(0));
    Session::instance().setCurrentCustomer(kSecond);
    ASSERT_EQ(list()->rowCount(), 1);
    EXPECT_EQ(currentCode(), code(1));

    // The same code under another customer is accepted; an edit keeps the row's customer.
    driveEditor(t().editorName, [&](QDialog* d) {
        fill(d, code(0), QStringLiteral("Also second's"));
        click(d, QStringLiteral("cmdSave"));
    });
    pressNavigator("Add");
    EXPECT_EQ(rowsWith(code(0), kFirst), 1);
    EXPECT_EQ(rowsWith(code(0), kSecond), 1);
    if (!extras().editable) return;
    driveEditor(t().editorName, [&](QDialog* d) {
        fill(d, QString(), QStringLiteral("Edited"));
        click(d, QStringLiteral("cmdSave"));
    });
    click(window_, t().editName);
    EXPECT_EQ(rowsWith(code(0), kSecond), 1);
    EXPECT_EQ(rowsWith(code(0), kFirst), 1);
    EXPECT_EQ(allRows(), 3);
}

TEST_P(CodeTableContract, AnApostropheIsStoredAsTypedAndADoubleQuoteAsABackquote) {
    if (!descriptionInput()) GTEST_SKIP() << "no description";
    open();
    driveEditor(t().editorName, [&](QDialog* d) {
        fill(d, code(0), QStringLiteral("O'Brien \"x\""));
        EXPECT_EQ(child<QLineEdit>(d, descriptionInput()->name)->text(), QStringLiteral("O'Brien `x`"));
        leave(d, descriptionInput()->name);
        EXPECT_EQ(child<QLineEdit>(d, descriptionInput()->name)->text(), QStringLiteral("O'Brien `x`"));
        click(d, QStringLiteral("cmdSave"));
    });
    pressNavigator("Add");
    EXPECT_EQ(stored(code(0)), QStringLiteral("O'Brien `x`"));
}

TEST_P(CodeTableContract, ACharacterNoColumnStoresIsRefusedAndTheTypedTextStays) {
    if (!descriptionInput()) GTEST_SKIP() << "no description";
    open();
    const QString typed = QStringLiteral("Bad") + QChar(0) + QStringLiteral("Text");
    bool stayed = false;
    driveEditor(t().editorName, [&](QDialog* d) {
        fill(d, code(0), QString());
        auto* box = child<QLineEdit>(d, descriptionInput()->name);
        box->setText(typed);
        prompter().reset();
        click(d, QStringLiteral("cmdSave"));
        stayed = d->isVisible();
        EXPECT_EQ(box->text(), typed);
        EXPECT_EQ(prompter().messages().size(), 1);
        click(d, t().closeName);
    });
    pressNavigator("Add");
    EXPECT_TRUE(stayed);
    EXPECT_EQ(rowsWith(code(0)), 0);
    EXPECT_TRUE(window_->isVisible());
}

TEST_P(CodeTableContract, ANumberBoxRefusesWhatItCannotStoreExactly) {
    QStringList numbers;
    for (const EditorInput& i : t().inputs)
        if (i.kind == InputKind::Number) numbers << i.name;
    if (numbers.isEmpty()) GTEST_SKIP() << "no number box";
    open();
    QStringList met;
    driveEditor(t().editorName, [&](QDialog* d) {
        fill(d, code(0), QStringLiteral("Numbers"));
        met = expectNumberBoxesRefuseOrStoreExactly(d);
        prompter().reset();
        click(d, t().closeName);
    });
    pressNavigator("Add");
    met.sort();
    numbers.sort();
    EXPECT_EQ(met, numbers);
}

TEST_P(CodeTableContract, TheWindowTestsItsRightWhenItOpens) {
    if (t().right.isEmpty()) GTEST_SKIP() << "no right";
    setRights({QStringLiteral("Inquiries")});
    EXPECT_EQ(openList(t().listName), nullptr);
    EXPECT_EQ(prompter().lastMessage(), shell::kNoRightMessage);
    EXPECT_FALSE(ui::IsFormLoaded(t().listName));
    setRights({t().right});
    open();
    EXPECT_TRUE(ui::IsFormLoaded(t().listName));
}

TEST_P(CodeTableContract, KeyboardAndLayoutServeTheUser) {
    seedRow(t(), kFirst, code(0), QStringLiteral("First"));
    open();
    controls::DataGrid* grid = window_->mainPane()->grid();
    QHeaderView* header = grid->horizontalHeader();
    const int last = header->count() - 1;
    for (int col = 0; col <= last; ++col)
        EXPECT_GE(header->sectionSize(col), header->sectionSizeHint(col)) << "caption clipped: " << col;

    // A larger window gives its grid's last column the room.
    QWidget* frame = qobject_cast<QMdiSubWindow*>(window_->parentWidget()) ? window_->parentWidget() : window_->window();
    const int before = header->sectionSize(last);
    frame->resize(frame->width() + 300, frame->height() + 100);
    settle();
    EXPECT_GT(header->sectionSize(last), before);

    // Tab leaves the grid for the next control.
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Tab);
    EXPECT_NE(window_->focusWidget(), grid);
    EXPECT_FALSE(grid->isAncestorOf(window_->focusWidget()));

    if (t().editorName.isEmpty() || !extras().editable) return;
    // Enter on the row runs Edit; Escape leaves the editor as its Close does, nothing saved.
    bool edited = false;
    driveEditor(t().editorName, [&](QDialog* d) {
        edited = true;
        EXPECT_EQ(d->windowTitle(), t().editCaption);
        if (descriptionInput()) {
            auto* box = child<QLineEdit>(d, descriptionInput()->name);
            box->setFocus();
            QTest::keyClicks(box, QStringLiteral("zz"));
            if (codeInput() && codeInput()->width > 0 && codeInput()->width < descriptionInput()->width) {
                EXPECT_LT(child(d, codeInput()->name)->width(), box->width()) << "a short code box is drawn narrow";
            }
            QTest::keyClick(box, Qt::Key_Escape);
        } else {
            QTest::keyClick(d, Qt::Key_Escape);
        }
        EXPECT_FALSE(d->isVisible());
    });
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_TRUE(edited);
    EXPECT_EQ(Session::instance().codeLists().editMode(t().editModeName), QStringLiteral("."));
    if (descriptionInput()) {
        EXPECT_EQ(stored(code(0)), QStringLiteral("First"));
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, CodeTableContract,
                         ::testing::Combine(::testing::ValuesIn(engines()), ::testing::ValuesIn(declaredLists())), caseName);

TEST(CodeTableCommands, EveryDeclaredListIsOpenedByACommandOfTheMainWindow) {
    for (const CodeTable* t : CodeTables::all()) {
        bool found = false;
        for (const shell::Command& c : shell::commands())
            if (c.target == t->listName) {
                found = true;
                EXPECT_TRUE(shell::available(c)) << c.target.toStdString();
                if (!t->right.isEmpty()) {
                    EXPECT_TRUE(c.rights.contains(t->right)) << c.target.toStdString();
                }
            }
        EXPECT_TRUE(found) << t->listName.toStdString();
    }
}
