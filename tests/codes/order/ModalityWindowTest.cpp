// The modality code list, its editor with the responsible contacts, and the contact editor,
// driven as a user meets them.

#include "OrderFixture.h"
#include "common/Session.h"

#include "codes/order/ModalityContacts.h"
#include "common/lists/CodeTable.h"

#include "platform/controls/BoundInputs.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/DataList.h"
#include "platform/data/Connections.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/WindowRegistry.h"
#include "support/Drive.h"
#include "support/ScriptedPrompter.h"
#include "support/WindowRef.h"

#include <QDialog>
#include <QPointer>
#include <memory>

using namespace ordertest;
using namespace testsupport;

namespace {

const QString kDeleteQuestion = QStringLiteral("Are you sure you want to DELETE this record?");

class ModalityWindowTest : public OrderCodesTest {
protected:
    void SetUp() override {
        OrderCodesTest::SetUp();
        for (const CustomerKey& key : {kCustomer, kOther}) {
            for (const char* code : {"MA", "MB"})
                insertFor(key, QStringLiteral("Modality Codes"),
                          {{QStringLiteral("Modality"), QString::fromLatin1(code)},
                           {QStringLiteral("Description"), QStringLiteral("Code ") + QString::fromLatin1(code)}});
            contact(key, "MA", "Zed", "z@example.com");
            contact(key, "MA", "Ann", "a@example.com");
        }
    }

    static void contact(const CustomerKey& key, const char* code, const char* name, const char* email) {
        insertFor(key, QStringLiteral("Modality Responsibility"),
                  {{QStringLiteral("Modality"), QString::fromLatin1(code)},
                   {QStringLiteral("Name"), QString::fromLatin1(name)},
                   {QStringLiteral("Email"), QString::fromLatin1(email)},
                   {QStringLiteral("Type"), 1}});
    }
    static int contacts(const CustomerKey& key, const char* code) {
        return countRows(QStringLiteral("Modality Responsibility"), QStringLiteral("\"CustomerId\" = ? AND \"Modality\" = ?"),
                         {key.customerId, QString::fromLatin1(code)});
    }
    static int codeRows(const CustomerKey& key) {
        return countRows(QStringLiteral("Modality Codes"), QStringLiteral("\"CustomerId\" = ?"), {key.customerId});
    }

    void openList() {
        list.reset(ui::WindowRegistry::create(QStringLiteral("ModalityCodeMaintenance")));
        ASSERT_TRUE(list);
        data = child<controls::DataControl>(list.get(), QStringLiteral("TData1"));
    }

    OwnedWindow<QWidget> list;
    controls::DataControl* data = nullptr;
};

controls::DataControl* contactsOf(QDialog* editor) {
    return child<codes::order::ModalityContacts>(editor, QStringLiteral("ModalityContacts"))->dataControl();
}

}  // namespace

TEST_P(ModalityWindowTest, DeletingACodeAsksOnceAndTakesItsContacts) {
    openList();
    ASSERT_EQ(data->rowCount(), 2);
    EXPECT_EQ(data->value(QStringLiteral("Modality")).toString(), QStringLiteral("MA"));
    prompter().answerYes();
    click(list.get(), QStringLiteral("TData1_btnDelete"));
    EXPECT_EQ(prompter().questions(), QStringList{kDeleteQuestion});
    EXPECT_TRUE(prompter().messages().isEmpty());
    EXPECT_EQ(codeRows(kCustomer), 1);
    EXPECT_EQ(contacts(kCustomer, "MA"), 0);
    EXPECT_EQ(contacts(kOther, "MA"), 2);
    EXPECT_EQ(codeRows(kOther), 2);
    EXPECT_EQ(data->rowCount(), 1);
}

TEST_P(ModalityWindowTest, AFailedContactDeleteRollsTheCodeDeleteBack) {
    refuseDeletes(data::MainConnection(), QStringLiteral("Modality Responsibility"));
    openList();
    prompter().answerYes();
    click(list.get(), QStringLiteral("TData1_btnDelete"));
    ASSERT_EQ(prompter().messages().size(), 1);
    EXPECT_TRUE(prompter().lastMessage().startsWith(QStringLiteral("Unable to delete record.\nError Number ")));
    EXPECT_EQ(codeRows(kCustomer), 2);
    EXPECT_EQ(contacts(kCustomer, "MA"), 2);
    EXPECT_EQ(data->rowCount(), 2);
    EXPECT_FALSE(data::MainConnection().inTransaction());
}

TEST_P(ModalityWindowTest, AFailedCodeDeleteBringsTheContactsBack) {
    refuseDeletes(data::MainConnection(), QStringLiteral("Modality Codes"));
    openList();
    prompter().answerYes();
    click(list.get(), QStringLiteral("TData1_btnDelete"));
    EXPECT_TRUE(prompter().lastMessage().startsWith(QStringLiteral("Unable to delete record.")));
    EXPECT_EQ(codeRows(kCustomer), 2);
    EXPECT_EQ(contacts(kCustomer, "MA"), 2);
}

TEST_P(ModalityWindowTest, EditShowsTheCodesContactsByName) {
    openList();
    ui::ModalRunner::setDriver(QStringLiteral("ModalityCodeUpdate"), [](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Edit Modality Code"));
        EXPECT_FALSE(child(d, QStringLiteral("cCode"))->isEnabled());
        controls::DataGrid* grid = child<controls::DataGrid>(d, QStringLiteral("TDBGrid1"));
        ASSERT_EQ(grid->model()->rowCount(), 2);
        EXPECT_EQ(grid->model()->index(0, 0).data().toString(), QStringLiteral("Ann"));
        EXPECT_EQ(grid->model()->index(1, 0).data().toString(), QStringLiteral("Zed"));
        click(d, QStringLiteral("cmdExit"));
    });
    click(list.get(), QStringLiteral("cmdChange1"));
    EXPECT_EQ(Session::instance().codeLists().editMode(QStringLiteral("ModalityEditMode")), QStringLiteral("."));
}

TEST_P(ModalityWindowTest, ANewCodeTakesContactsOnlyOnceSavedAndThenKeepsItsCode) {
    openList();
    ui::ModalRunner::setDriver(QStringLiteral("ModalityRespEdit"), [](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Add Modality Responsibility"));
        EXPECT_EQ(child<controls::TextInput>(d, QStringLiteral("txtCode"))->text(), QStringLiteral("NEW"));
        click(d, QStringLiteral("cmdSave"));  // no name yet
        typeInto(d, QStringLiteral("txtName"), QStringLiteral("  Ann"));
        click(d, QStringLiteral("cmdSave"));  // no e-mail yet
        typeInto(d, QStringLiteral("txtEmail"), QStringLiteral("ann@example.com"));
        typeInto(d, QStringLiteral("txtPhone"), QStringLiteral("555-0100"));
        child<controls::DataCombo>(d, QStringLiteral("cboUserTypes"))->setCurrentIndex(3);
        click(d, QStringLiteral("cmdSave"));
    });
    ui::ModalRunner::setDriver(QStringLiteral("ModalityCodeUpdate"), [](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Add Modality Code"));
        click(d, QStringLiteral("TData2_btnAdd"));
        typeInto(d, QStringLiteral("cCode"), QStringLiteral("new"));
        EXPECT_EQ(child<controls::TextInput>(d, QStringLiteral("cCode"))->text(), QStringLiteral("NEW"));
        typeInto(d, QStringLiteral("cDescription"), QStringLiteral("Brand new"));
        click(d, QStringLiteral("TData2_btnAdd"));
        click(d, QStringLiteral("cmdSave"));
        EXPECT_TRUE(d->isVisible());  // Save leaves the editor open on the saved row
        EXPECT_FALSE(child(d, QStringLiteral("cCode"))->isEnabled());
        click(d, QStringLiteral("TData2_btnAdd"));
        EXPECT_EQ(contactsOf(d)->rowCount(), 1);
        click(d, QStringLiteral("cmdExit"));
    });
    click(list.get(), QStringLiteral("TData1_btnAdd"));
    EXPECT_EQ(prompter().messages(),
              (QStringList{QStringLiteral("You must add the Modality code first!"),
                           QStringLiteral("You must SAVE before you can add a Modality responsibility!"),
                           QStringLiteral("A Name is required"), QStringLiteral("An Email address is required")}));
    EXPECT_EQ(data->value(QStringLiteral("Modality")).toString(), QStringLiteral("NEW"));
    EXPECT_EQ(data::MainConnection()
                  .scalar(QStringLiteral("SELECT \"MarcomFlag\" FROM \"Modality Codes\" WHERE \"Modality\" = 'NEW'"))
                  .toBool(),
              false);
    const data::Recordset stored = data::MainConnection().select(
        QStringLiteral("SELECT * FROM \"Modality Responsibility\" WHERE \"Modality\" = 'NEW'"));
    ASSERT_EQ(stored.count(), 1);
    EXPECT_EQ(stored.value(QStringLiteral("CustomerId")).toString(), kCustomer.customerId);
    EXPECT_EQ(stored.value(QStringLiteral("Name")).toString(), QStringLiteral("  Ann"));
    EXPECT_EQ(stored.value(QStringLiteral("Phone")).toString(), QStringLiteral("555-0100"));
    EXPECT_EQ(stored.value(QStringLiteral("Type")).toInt(), 3);
}

TEST_P(ModalityWindowTest, AContactNameAndEmailAppearOncePerCode) {
    openList();
    ui::ModalRunner::setDriver(QStringLiteral("ModalityRespEdit"), [](QDialog* d) {
        typeInto(d, QStringLiteral("txtName"), QStringLiteral(" Ann "));
        typeInto(d, QStringLiteral("txtEmail"), QStringLiteral("a@example.com"));
        click(d, QStringLiteral("cmdSave"));
        EXPECT_TRUE(d->isVisible());
        click(d, QStringLiteral("cmdExit"));
    });
    ui::ModalRunner::setDriver(QStringLiteral("ModalityCodeUpdate"), [](QDialog* d) {
        click(d, QStringLiteral("TData2_btnAdd"));
        click(d, QStringLiteral("cmdExit"));
    });
    click(list.get(), QStringLiteral("cmdChange1"));
    EXPECT_EQ(prompter().messages(), QStringList{QStringLiteral("This Name and Email combination already exists.")});
    EXPECT_EQ(contacts(kCustomer, "MA"), 2);
}

TEST_P(ModalityWindowTest, AContactIsDeletedAfterTheQuestion) {
    openList();
    ui::ModalRunner::setDriver(QStringLiteral("ModalityCodeUpdate"), [](QDialog* d) {
        prompter().answerNo();
        click(d, QStringLiteral("TData2_btnDelete"));
        EXPECT_EQ(contactsOf(d)->rowCount(), 2);
        prompter().answerYes();
        click(d, QStringLiteral("TData2_btnDelete"));
        EXPECT_EQ(contactsOf(d)->rowCount(), 1);
        click(d, QStringLiteral("cmdExit"));
    });
    click(list.get(), QStringLiteral("cmdChange1"));
    EXPECT_EQ(contacts(kCustomer, "MA"), 1);
    EXPECT_EQ(contacts(kOther, "MA"), 2);
}

TEST_P(ModalityWindowTest, AFailedWriteOfACodeIsUnableToAddAndClosesBothWindows) {
    // A concurrent change takes the same path as any other failed write.
    for (const bool concurrent : {true, false}) {
        SCOPED_TRACE(concurrent ? "changed by another user" : "update refused");
        prompter().reset();
        openList();
        QPointer<QWidget> window(list.release());
        window->show();
        if (concurrent)
            db().otherConnection()->exec(
                QStringLiteral("UPDATE \"Modality Codes\" SET \"Description\" = 'Theirs' WHERE \"Modality\" = 'MA'"));
        else
            refuseUpdates(data::MainConnection(), QStringLiteral("Modality Codes"));
        ui::ModalRunner::setDriver(QStringLiteral("ModalityCodeUpdate"), [](QDialog* d) {
            typeInto(d, QStringLiteral("cDescription"), QStringLiteral("Mine"));
            click(d, QStringLiteral("cmdSave"));
        });
        click(window, QStringLiteral("cmdChange1"));
        settle();
        ASSERT_EQ(prompter().messages().size(), 1);
        EXPECT_TRUE(prompter().lastMessage().startsWith(QStringLiteral("Unable to add record.\nError Number ")));
        EXPECT_FALSE(window && window->isVisible());
        EXPECT_EQ(countRows(QStringLiteral("Modality Codes"), QStringLiteral("\"Description\" = 'Mine'")), 0);
        delete window.data();
    }
}

TEST_P(ModalityWindowTest, AFailedContactWriteIsUnableToAddAndClosesTheContactEditorOnly) {
    refuseUpdates(data::MainConnection(), QStringLiteral("Modality Responsibility"));
    openList();
    ui::ModalRunner::setDriver(QStringLiteral("ModalityRespEdit"), [](QDialog* d) {
        typeInto(d, QStringLiteral("txtPhone"), QStringLiteral("555-0199"));
        click(d, QStringLiteral("cmdSave"));
    });
    ui::ModalRunner::setDriver(QStringLiteral("ModalityCodeUpdate"), [](QDialog* d) {
        click(d, QStringLiteral("cmdEdit"));
        EXPECT_EQ(prompter().messages().size(), 1);
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(contactsOf(d)->value(QStringLiteral("Phone")).toString(), QString());
        click(d, QStringLiteral("cmdExit"));
    });
    click(list.get(), QStringLiteral("cmdChange1"));
    ASSERT_EQ(prompter().messages().size(), 1);
    EXPECT_TRUE(prompter().lastMessage().startsWith(QStringLiteral("Unable to add record.\nError Number ")));
    EXPECT_EQ(countRows(QStringLiteral("Modality Responsibility"), QStringLiteral("\"Phone\" = '555-0199'")), 0);
}

TESSARY_ENGINES(ModalityWindowTest);
