// The save seam on both engines: after-commit actions, the refusal of message boxes,
// dialogs and mail inside a transaction, and names that fail loudly (procedure parameters,
// working layouts, bound inputs, record hand-over).

#include "platform/controls/BoundInputs.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/RecordHandOver.h"
#include "platform/data/Connections.h"
#include "platform/data/Procedures.h"
#include "platform/data/Schema.h"
#include "platform/data/Transaction.h"
#include "platform/mail/SmtpTransport.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Prompter.h"
#include "support/DbFixture.h"
#include "support/ScriptedPrompter.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <QDialog>
#include <functional>
#include <optional>
#include <stdexcept>

using namespace data;
using testsupport::prompter;

namespace {

TableDeclaration seamRows({QStringLiteral("Seam Rows"),
                           {identity(QStringLiteral("RowId")), text(QStringLiteral("ShName1"), 30, false),
                            int32(QStringLiteral("Qty")), rowVersion()},
                           {QStringLiteral("RowId")}});

ProcedureRegistration seamInsert({QStringLiteral("proc_SeamInsert"),
                                  {in(QStringLiteral("@pShName1"), ColType::Text, 30), in(QStringLiteral("@pQty"), ColType::Int32),
                                   out(QStringLiteral("@pRowId"), ColType::Int32)},
                                  [](ProcContext& p) {
                                      p.setOut(QStringLiteral("@pRowId"),
                                               p.db().insert(QStringLiteral("Seam Rows"), {{QStringLiteral("ShName1"), p.in(QStringLiteral("@pShName1"))},
                                                                                           {QStringLiteral("Qty"), p.in(QStringLiteral("@pQty"))}}));
                                  }});

// A body that reads and writes names it does not declare, chosen by its input.
ProcedureRegistration seamMisspelt({QStringLiteral("proc_SeamMisspelt"),
                                    {in(QStringLiteral("@pWhich"), ColType::Int32), out(QStringLiteral("@pResult"), ColType::Int32)},
                                    [](ProcContext& p) {
                                        if (p.in(QStringLiteral("@pWhich")).toInt() == 1) p.in(QStringLiteral("@pWhihc"));
                                        if (p.in(QStringLiteral("@pWhich")).toInt() == 2) p.setOut(QStringLiteral("@pResutl"), 1);
                                        if (p.in(QStringLiteral("@pWhich")).toInt() == 3) p.setOut(QStringLiteral("@pWhich"), 1);
                                        p.setOut(QStringLiteral("@pResult"), 7);
                                    }});

class SaveSeamTest : public testsupport::DbTest {
protected:
    static int rows() { return MainConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM \"Seam Rows\"")).toInt(); }
    static void insertRow(const QString& name) {
        MainConnection().insert(QStringLiteral("Seam Rows"), {{QStringLiteral("ShName1"), name}, {QStringLiteral("Qty"), 1}});
    }
};

// The message of the UnknownName error that `body` throws (empty when it throws none).
QString unknownName(const std::function<void()>& body) {
    try {
        body();
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::UnknownName) << e.description().toStdString();
        return e.description();
    }
    return QString();
}

TEST_P(SaveSeamTest, AfterCommitWorkRunsOnceInOrderAfterTheOutermostCommitAndNeverAfterARollback) {
    auto other = db().otherConnection();
    QStringList log;
    {
        Transaction outer;
        insertRow(QStringLiteral("A"));
        outer.afterCommit([&] {
            // Runs after the commit: another workstation sees the row, and no transaction is open.
            log << QStringLiteral("first:%1").arg(other->scalar(QStringLiteral("SELECT COUNT(*) FROM \"Seam Rows\"")).toInt());
            EXPECT_FALSE(MainTransactionOpen());
        });
        {
            Transaction inner;  // joins the outer one; its actions wait for the outer commit
            inner.afterCommit([&] { log << QStringLiteral("second"); });
            inner.commit();
        }
        EXPECT_TRUE(log.isEmpty());
        outer.afterCommit([&] { throw std::runtime_error("printer offline"); });
        outer.afterCommit([&] { log << QStringLiteral("after the failure"); });
        outer.commit();
    }
    // A failing action is shown and the rest still run; the commit stands.
    EXPECT_EQ(log, (QStringList{"first:1", "second", "after the failure"}));
    EXPECT_TRUE(prompter().lastMessage().contains(QStringLiteral("printer offline")));
    EXPECT_EQ(rows(), 1);

    log.clear();
    {
        Transaction rolledBack;
        insertRow(QStringLiteral("B"));
        rolledBack.afterCommit([&] { log << QStringLiteral("rolled back"); });
        rolledBack.rollback();
    }
    {
        Transaction abandoned;  // leaves its scope uncommitted
        abandoned.afterCommit([&] { log << QStringLiteral("abandoned"); });
    }
    {
        Transaction inner;
        Transaction nested;
        nested.afterCommit([&] { log << QStringLiteral("inner rollback"); });
        nested.rollback();
        EXPECT_THROW(inner.commit(), DbError);
    }
    Transaction later;
    later.commit();  // a later commit does not pick up what was dropped
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(rows(), 1);
}

// A caller that catches an inner scope's failure and goes on in the outer scope: nothing it
// runs afterwards is stored, neither in the transaction nor on its own. Every statement, a
// nested scope and the commit fail until the outermost scope ends, however it ends; what
// was to follow the commit never runs, and the next transaction saves as usual.
TEST_P(SaveSeamTest, AnInnerScopeThatRollsBackFailsTheWholeTransactionUntilItsOutermostScopeEnds) {
    Connection& c = MainConnection();
    const auto failureOf = [](const std::function<void()>& work) -> std::optional<DbError> {
        try {
            work();
        } catch (const DbError& e) {
            return e;
        }
        return std::nullopt;
    };
    const auto expectRolledBack = [](const std::optional<DbError>& e) {
        ASSERT_TRUE(e.has_value()) << "it ran";
        EXPECT_EQ(e->kind(), ErrorKind::RolledBack) << e->description().toStdString();
        EXPECT_EQ(e->number(), 3930);
        EXPECT_TRUE(e->description().startsWith(DbError::plainDescription(ErrorKind::RolledBack)));
    };
    bool followed = false;
    for (const bool commits : {true, false}) {
        SCOPED_TRACE(commits ? "the outer scope commits" : "the outer scope is left");
        {
            Transaction outer;
            insertRow(QStringLiteral("before"));
            outer.afterCommit([&] { followed = true; });
            try {
                Transaction inner;
                insertRow(QStringLiteral("inner"));
                throw std::runtime_error("one record of the unit failed");
            } catch (const std::runtime_error&) {
            }
            const struct {
                const char* what;
                std::function<void()> work;
            } later[] = {
                {"a write", [&] { insertRow(QStringLiteral("after")); }},
                {"a read", [&] { rows(); }},
                {"a procedure",
                 [&] {
                     CallProcedure(QStringLiteral("proc_SeamInsert"),
                                   {{QStringLiteral("@pShName1"), "call"}, {QStringLiteral("@pQty"), 1}});
                 }},
                {"a writer lock", [&] { c.lockWriters(QStringLiteral("seam")); }},
                {"a nested scope",
                 [&] {
                     Transaction again;
                     insertRow(QStringLiteral("again"));
                     again.commit();
                 }},
            };
            for (const auto& k : later) {
                SCOPED_TRACE(k.what);
                expectRolledBack(failureOf(k.work));
                EXPECT_TRUE(c.inTransaction());
            }
            if (commits) expectRolledBack(failureOf([&] { outer.commit(); }));
        }
        EXPECT_FALSE(c.inTransaction());
        EXPECT_FALSE(followed);
        EXPECT_EQ(rows(), 0);
    }
    Transaction next;
    insertRow(QStringLiteral("next"));
    next.afterCommit([&] { followed = true; });
    next.commit();
    EXPECT_TRUE(followed);
    EXPECT_EQ(rows(), 1);
}

TEST_P(SaveSeamTest, APromptInsideATransactionFailsItsTest) {
    Transaction open;
    insertRow(QStringLiteral("A"));
    EXPECT_NONFATAL_FAILURE(
        {
            try {
                ui::msg(QStringLiteral("Saved!"));
            } catch (const InsideTransactionError&) {
            }
        },
        "may not run while a transaction is open");
}

TEST_P(SaveSeamTest, MessageBoxesDialogsAndMailRefuseWhileATransactionIsOpen) {
    QStringList refused;
    const RefusalHook testHook = setRefusalHook([&](const QString& what) { refused << what; });
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("dlgSeam"));
    smtp::Message mail;
    mail.from = QStringLiteral("desk@example.com");
    mail.to = QStringLiteral("customer@example.com");
    smtp::ServerConfig server;
    server.host = QStringLiteral("127.0.0.1");
    server.port = 1;
    {
        Transaction open;
        insertRow(QStringLiteral("A"));
        EXPECT_THROW(ui::msg(QStringLiteral("Saved!")), InsideTransactionError);
        EXPECT_THROW(ui::ask(QStringLiteral("Print now?")), InsideTransactionError);
        EXPECT_THROW(ui::ModalRunner::exec(&dialog), InsideTransactionError);
        EXPECT_THROW(smtp::send(mail, server), InsideTransactionError);
        open.commit();
    }
    setRefusalHook(testHook);
    EXPECT_EQ(refused.size(), 4);
    EXPECT_TRUE(refused.value(2).contains(QStringLiteral("dlgSeam")));
    EXPECT_TRUE(prompter().shown().isEmpty());
    // Once the transaction has ended, they run.
    ui::msg(QStringLiteral("Saved!"));
    EXPECT_EQ(prompter().messages(), QStringList{QStringLiteral("Saved!")});
}

TEST_P(SaveSeamTest, ProcedureParametersFailLoudlyOnANameTheProcedureDoesNotDeclare) {
    // The caller's misspelled input, named as written.
    try {
        CallProcedure(QStringLiteral("proc_SeamInsert"),
                      {{QStringLiteral("@pShName1"), "A"}, {QStringLiteral("@pQty"), 1}, {QStringLiteral("@pShNmae2"), "B"}});
        ADD_FAILURE() << "a misspelled input was accepted";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("@pShNmae2"))) << e.description().toStdString();
    }
    // The body's misspelled names, and an output read under a name that is not one.
    EXPECT_TRUE(unknownName([] { CallProcedure(QStringLiteral("proc_SeamMisspelt"), {{QStringLiteral("@pWhich"), 1}}); })
                    .contains(QStringLiteral("@pWhihc")));
    EXPECT_TRUE(unknownName([] { CallProcedure(QStringLiteral("proc_SeamMisspelt"), {{QStringLiteral("@pWhich"), 2}}); })
                    .contains(QStringLiteral("@pResutl")));
    EXPECT_TRUE(unknownName([] { CallProcedure(QStringLiteral("proc_SeamMisspelt"), {{QStringLiteral("@pWhich"), 3}}); })
                    .contains(QStringLiteral("@pWhich")));
    const ProcResult r = CallProcedure(QStringLiteral("proc_SeamMisspelt"), {{QStringLiteral("@pWhich"), 0}});
    EXPECT_EQ(r.out(QStringLiteral("@pResult")).toInt(), 7);
    EXPECT_TRUE(unknownName([&] { r.out(QStringLiteral("@pResults")); }).contains(QStringLiteral("@pResults")));
    EXPECT_TRUE(unknownName([&] { r.out(QStringLiteral("@pWhich")); }).contains(QStringLiteral("@pWhich")));
}

TEST_P(SaveSeamTest, ACallIsFilledFromARowsColumnsOfTheSameNames) {
    Recordset row = Recordset::inMemory(workingLayout(QStringLiteral("Seam Rows"), {QStringLiteral("ShName1"), QStringLiteral("Qty")}));
    row.addNew();
    row.setValue(QStringLiteral("ShName1"), QStringLiteral("From the row"));
    row.setValue(QStringLiteral("Qty"), 4);
    row.update();
    row.moveFirst();
    const ProcResult r = CallProcedure(QStringLiteral("proc_SeamInsert"), inputsFromRow(QStringLiteral("proc_SeamInsert"), row));
    EXPECT_EQ(MainConnection().scalar(QStringLiteral("SELECT \"ShName1\" FROM \"Seam Rows\" WHERE \"RowId\" = ?"),
                                      {r.out(QStringLiteral("@pRowId"))}).toString(),
              QStringLiteral("From the row"));
    // A given value overrides the row's; a parameter that neither supplies is named.
    const auto given = inputsFromRow(QStringLiteral("proc_SeamInsert"), row, {{QStringLiteral("@pQty"), 9}});
    EXPECT_EQ(given.value(1).second.toInt(), 9);
    Recordset narrow = Recordset::inMemory(workingLayout(QStringLiteral("Seam Rows"), {QStringLiteral("Qty")}));
    narrow.addNew();
    EXPECT_TRUE(unknownName([&] { inputsFromRow(QStringLiteral("proc_SeamInsert"), narrow); }).contains(QStringLiteral("@pShName1")));
    EXPECT_TRUE(unknownName([&] { inputsFromRow(QStringLiteral("proc_SeamInsert"), row, {{QStringLiteral("@pQtty"), 1}}); })
                    .contains(QStringLiteral("@pQtty")));
}

TEST_P(SaveSeamTest, WorkingLayoutsBindingsAndHandOverFailLoudlyOnAMisspelledName) {
    // A working layout takes the declared kinds and widths; a column the table lacks is named.
    const QList<FieldInfo> layout = workingLayout(QStringLiteral("Seam Rows"), {QStringLiteral("shname1"), QStringLiteral("Qty")});
    ASSERT_EQ(layout.size(), 2);
    EXPECT_EQ(layout.at(0).name, QStringLiteral("ShName1"));
    EXPECT_EQ(layout.at(0).definedSize, 30);
    EXPECT_EQ(layout.at(1).type, ColType::Int32);
    EXPECT_EQ(workingLayout(QStringLiteral("Seam Rows")).size(), 4);
    EXPECT_TRUE(unknownName([] { workingLayout(QStringLiteral("Seam Rows"), {QStringLiteral("ShNmae1")}); }).contains(QStringLiteral("ShNmae1")));
    EXPECT_TRUE(unknownName([] { workingLayout(QStringLiteral("Seem Rows")); }).contains(QStringLiteral("Seem Rows")));

    // An input bound to a misspelled field fails when it is bound to open rows...
    QWidget window;
    auto* work = new controls::DataControl(&window);
    work->setObjectName(QStringLiteral("TData1"));
    work->setWorkingLayout(layout, 1);
    auto* name = new controls::TextInput(&window);
    name->setObjectName(QStringLiteral("txtShName1"));
    const QString bound = unknownName([&] { name->bind(work, QStringLiteral("ShNmae1")); });
    EXPECT_TRUE(bound.contains(QStringLiteral("ShNmae1")) && bound.contains(QStringLiteral("txtShName1"))) << bound.toStdString();
    // ...and, bound before its rows open, when they open.
    auto* later = new controls::DataControl(&window);
    auto* qty = new controls::NumberInput(&window);
    qty->bind(later, QStringLiteral("Qtty"));
    EXPECT_TRUE(unknownName([&] { later->setWorkingLayout(layout, 1); }).contains(QStringLiteral("Qtty")));

    // Record hand-over: a working field the list's rows lack is named, not left empty.
    controls::DataControl list;
    list.setObjectName(QStringLiteral("TDataList"));
    list.setRecordset(OpenRecordset(QStringLiteral("SELECT \"RowId\", \"Qty\" FROM \"Seam Rows\"")));
    controls::DataControl editor;
    editor.setWorkingLayout(layout, 1);
    const QString handOver = unknownName([&] { controls::LoadEditRecord(&list, &editor); });
    EXPECT_TRUE(handOver.contains(QStringLiteral("ShName1")) && handOver.contains(QStringLiteral("TDataList"))) << handOver.toStdString();
}

TESSARY_ENGINES(SaveSeamTest);

TEST(ProcedureRegistry, ASecondRegistrationOfANameFailsAndKeepsTheFirst) {
    const ProcedureDef* before = Procedures::find(QStringLiteral("proc_UpdateCPIPriceBasedOnValuations"));
    ASSERT_NE(before, nullptr);
    const int serial = before->serial;
    EXPECT_THROW(Procedures::add({QStringLiteral("PROC_UpdateCPIPriceBasedOnValuations"), {}, [](ProcContext&) {}}),
                 std::logic_error);
    const ProcedureDef* after = Procedures::find(QStringLiteral("proc_UpdateCPIPriceBasedOnValuations"));
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->serial, serial);
    // The one registration is the valuation body, which takes the customer key and the product.
    EXPECT_NE(after->param(QStringLiteral("@pCustomerID")), nullptr);
    EXPECT_NE(after->param(QStringLiteral("@pProdID")), nullptr);
}

}  // namespace
