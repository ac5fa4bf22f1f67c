// Status definitions are added and deleted, never edited; the e-mail box is stored as -1.

#include "OrderFixture.h"

#include "codes/order/CheckColumn.h"
#include "codes/support/CodeTableFixture.h"

#include "platform/controls/BoundInputs.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataGrid.h"
#include "platform/data/Connections.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/WindowRegistry.h"
#include "support/Drive.h"
#include "support/ScriptedPrompter.h"
#include "support/WindowRef.h"

#include <QDialog>
#include <QTest>
#include <memory>

using namespace ordertest;
using namespace testsupport;

namespace {

// In the family's contract: definitions are added and deleted, never edited.
const codestest::ContractExtrasRegistration contract(QStringLiteral("StatusCodeMaintenance"), [] {
    codestest::ContractExtras e;
    e.editable = false;
    return e;
}());

class StatusDefinitionWindowTest : public OrderCodesTest {
protected:
    void SetUp() override {
        OrderCodesTest::SetUp();
        stage("PRNT", 30, -1);
        stage("ARTW", 10, 0);
    }
    static void stage(const char* code, int seq, int email) {
        insertFor(kCustomer, QStringLiteral("Status Definitions"),
                  {{QStringLiteral("Stage"), QString::fromLatin1(code)},
                   {QStringLiteral("Description"), QString::fromLatin1(code)},
                   {QStringLiteral("Seq"), seq},
                   {QStringLiteral("Email"), email}});
    }
    void openList() {
        list.reset(ui::WindowRegistry::create(QStringLiteral("StatusCodeMaintenance")));
        ASSERT_TRUE(list);
        data = child<controls::DataControl>(list.get(), QStringLiteral("TData1"));
        grid = child<controls::DataGrid>(list.get(), QStringLiteral("TDBGrid1"));
    }
    static QVariant email(const char* code) {
        return data::MainConnection().scalar(
            QStringLiteral("SELECT \"Email\" FROM \"Status Definitions\" WHERE \"CustomerId\" = ? AND \"Stage\" = ?"),
            {kCustomer.customerId, QString::fromLatin1(code)});
    }

    OwnedWindow<QWidget> list;
    controls::DataControl* data = nullptr;
    controls::DataGrid* grid = nullptr;
};

}  // namespace

TEST_P(StatusDefinitionWindowTest, ListsByCodeAndNeverEdits) {
    openList();
    ASSERT_EQ(data->rowCount(), 2);
    EXPECT_EQ(grid->model()->index(0, 0).data().toString(), QStringLiteral("ARTW"));  // by code, not by Seq
    EXPECT_TRUE(codes::order::CheckColumnDelegate::isTicked(grid->model()->index(1, 3).data().toString()));
    EXPECT_FALSE(codes::order::CheckColumnDelegate::isTicked(grid->model()->index(0, 3).data().toString()));
    EXPECT_FALSE(child(list.get(), QStringLiteral("cmdChange1"))->isEnabled());
    const QRect cell = grid->visualRect(grid->model()->index(0, 0));
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_TRUE(ui::ModalRunner::undriven().isEmpty());  // nothing opened
}

TEST_P(StatusDefinitionWindowTest, ANewDefinitionStoresTheEmailBoxAsMinusOneAndAnEmptySeqAsZero) {
    openList();
    ui::ModalRunner::setDriver(QStringLiteral("StatusCodeUpdate"), [](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Add Status Definition"));
        EXPECT_FALSE(child<controls::CheckInput>(d, QStringLiteral("chkEMailOnChange"))->isChecked());
        typeInto(d, QStringLiteral("cCode"), QStringLiteral("PRNT"));
        click(d, QStringLiteral("cmdSave"));  // this customer has it
        typeInto(d, QStringLiteral("cCode"), QStringLiteral("BIND"));
        typeInto(d, QStringLiteral("cDescription"), QStringLiteral("Binding"));
        child<controls::CheckInput>(d, QStringLiteral("chkEMailOnChange"))->click();
        click(d, QStringLiteral("cmdSave"));
    });
    click(list.get(), QStringLiteral("TData1_btnAdd"));
    EXPECT_EQ(prompter().messages(), QStringList{QStringLiteral("This Code already exists.")});
    EXPECT_EQ(email("BIND").toInt(), -1);
    EXPECT_EQ(data::MainConnection()
                  .scalar(QStringLiteral("SELECT \"Seq\" FROM \"Status Definitions\" WHERE \"Stage\" = 'BIND'"))
                  .toInt(),
              0);
    EXPECT_EQ(data->value(QStringLiteral("Stage")).toString(), QStringLiteral("BIND"));

    ui::ModalRunner::setDriver(QStringLiteral("StatusCodeUpdate"), [](QDialog* d) {
        typeInto(d, QStringLiteral("cCode"), QStringLiteral("PACK"));
        click(d, QStringLiteral("cmdSave"));
    });
    click(list.get(), QStringLiteral("TData1_btnAdd"));
    EXPECT_EQ(email("PACK").toInt(), 0);
}

TEST_P(StatusDefinitionWindowTest, DeleteAsksAndRemovesOnlyTheCurrentRow) {
    openList();
    data->setPosition(1);
    prompter().answerNo();
    click(list.get(), QStringLiteral("TData1_btnDelete"));
    EXPECT_EQ(countRows(QStringLiteral("Status Definitions"), QStringLiteral("\"CustomerId\" = ?"), {kCustomer.customerId}), 2);
    prompter().answerYes();
    click(list.get(), QStringLiteral("TData1_btnDelete"));
    EXPECT_EQ(countRows(QStringLiteral("Status Definitions"), QStringLiteral("\"CustomerId\" = ?"), {kCustomer.customerId}), 1);
    EXPECT_EQ(data->rowCount(), 1);
    EXPECT_EQ(data->value(QStringLiteral("Stage")).toString(), QStringLiteral("ARTW"));
}

TESSARY_ENGINES(StatusDefinitionWindowTest);
