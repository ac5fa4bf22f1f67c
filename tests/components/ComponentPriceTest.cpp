// The component list and its price window: the list opened by its command key's window
// name, Pricing on the current component, a save without changes by others, the "Price
// Change Warning" with its report when someone else changed a price meanwhile (No keeps
// everything, Yes saves), the report file removed in every case, and the save all-or-nothing.

#include "FlatComponentFixture.h"

#include "common/Session.h"
#include "common/dialogs/frmInfoMsgBox.h"
#include "common/lists/CodeListPane.h"
#include "common/lists/CodeListWindow.h"
#include "components/ComponentPrice.h"
#include "database/OnHand.h"
#include "platform/controls/DataControl.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/data/FaultHook.h"
#include "platform/types/Money.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/WindowRegistry.h"
#include "support/Drive.h"
#include "support/FaultSweep.h"
#include "support/ScriptedPrompter.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace components;
using namespace testsupport;

namespace {

class ComponentPriceTest : public FlatComponentTest {
protected:
    void SetUp() override {
        FlatComponentTest::SetUp();
        ASSERT_TRUE(temp.isValid());
        qputenv("TEMP", temp.path().toLocal8Bit());
        addComponentPrice(QStringLiteral("CMP-TAB"), 1, 99, "0.1000");
        addComponentPrice(QStringLiteral("CMP-TAB"), 100, 999, "0.0800");
        showMainArea();
    }
    void TearDown() override {
        qunsetenv("TEMP");
        infoMsgBoxState() = InfoMsgBoxState{};
        FlatComponentTest::TearDown();
    }
    QString prices() {
        data::Recordset rows = data::MainConnection().select(
            QStringLiteral("SELECT \"BeginQty\", \"CustomerPrice\" FROM \"Customer Component Pricing\" WHERE \"ComponentId\" = ? "
                           "ORDER BY \"BeginQty\""),
            {QStringLiteral("CMP-TAB")});
        QStringList out;
        for (rows.moveFirst(); !rows.eof(); rows.moveNext())
            out << QStringLiteral("%1@%2").arg(rows.value(0).toInt()).arg(rows.value(1).toDouble());
        return out.join(QLatin1Char(' '));
    }
    // Opens the price window on CMP-TAB through the component list and runs `drive` in it.
    void withPrices(const std::function<void(frmComponentPrice*)>& drive) {
        auto* list = dynamic_cast<common::lists::CodeListWindow*>(ui::WindowRegistry::open(QStringLiteral("frmComponentMaint")));
        ASSERT_NE(list, nullptr);
        settle();
        controls::DataControl* data = list->mainPane()->dataControl();
        ASSERT_TRUE(data->find([](const data::Recordset& r) { return r.value(QStringLiteral("ComponentId")).toString() == "CMP-TAB"; }, true));
        ui::ModalRunner::setDriver(kComponentPriceWindow, [&](QDialog* d) {
            settle();
            drive(dynamic_cast<frmComponentPrice*>(d));
            if (d->isVisible()) d->reject();
        });
        click(list, QStringLiteral("cmdPricing"));
    }
    static void setFirstPrice(frmComponentPrice* w, double price) {
        w->datPricing->moveFirst();
        w->datPricing->setValue(QStringLiteral("CustomerPrice"), QVariant::fromValue(Money::fromDouble(price)));
    }
    void someoneElseChangesTheSecondPrice() {
        data::MainConnection().exec(
            QStringLiteral("UPDATE \"Customer Component Pricing\" SET \"CustomerPrice\" = 0.07, \"LastTimestamp\" = \"LastTimestamp\" + 1 "
                           "WHERE \"ComponentId\" = ? AND \"BeginQty\" = 100"),
            {QStringLiteral("CMP-TAB")});
    }

    QTemporaryDir temp;
};

TEST_P(ComponentPriceTest, SavesWithoutAQuestionWhenNobodyElseChangedAPrice) {
    withPrices([](frmComponentPrice* w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Component Pricing"));
        EXPECT_EQ(w->datPricing->rowCount(), 2);
        setFirstPrice(w, 0.12);
        click(w, QStringLiteral("cmdSave"));
    });
    EXPECT_EQ(prices(), QStringLiteral("1@0.12 100@0.08"));
    EXPECT_TRUE(QDir(temp.path()).entryList(QDir::Files).isEmpty());
}

TEST_P(ComponentPriceTest, WarnsOfPricesChangedMeanwhileAndGoesOnOnlyOnYes) {
    QString title, message, report;
    auto answer = [&](const char* button) {
        ui::ModalRunner::setDriver(QStringLiteral("frmInfoMsgBox"), [&, button](QDialog* d) {
            title = d->windowTitle();
            message = infoMsgBoxState().Message;
            QFile f(infoMsgBoxState().InfoPath);
            EXPECT_TRUE(f.open(QIODevice::ReadOnly));
            report = QString::fromUtf8(f.readAll());
            click(d, QString::fromLatin1(button));
        });
    };
    withPrices([&](frmComponentPrice* w) {
        setFirstPrice(w, 0.12);
        someoneElseChangesTheSecondPrice();
        answer("cmdNo");
        click(w, QStringLiteral("cmdSave"));
        EXPECT_EQ(prices(), QStringLiteral("1@0.1 100@0.07"));
        answer("cmdYes");
        click(w, QStringLiteral("cmdSave"));
    });
    EXPECT_EQ(title, QStringLiteral("Price Change Warning"));
    EXPECT_EQ(message, QStringLiteral("Some of the information that you are updating has been modifed.\nDo you wish to continue "
                                      "with the update?\nClick the Info button to see more details on what has changed."));
    EXPECT_TRUE(report.startsWith(
        QStringLiteral("The following components have changed since you have started modifying the pricing...\n")));
    EXPECT_TRUE(report.contains(QStringLiteral("CMP-TAB: changed to BeginQty 100")));
    EXPECT_EQ(prices(), QStringLiteral("1@0.12 100@0.07"));  // the other user's price stays: this user did not change it
    EXPECT_TRUE(QDir(temp.path()).entryList(QDir::Files).isEmpty());
}

TEST_P(ComponentPriceTest, APriceChangedOrRemovedAfterTheCheckIsNotOverwritten) {
    struct Case {
        const char* name;
        const char* meanwhile;
    } cases[] = {
        {"changed", "UPDATE \"Customer Component Pricing\" SET \"CustomerPrice\" = 0.09 WHERE \"BeginQty\" = 1"},
        {"removed", "DELETE FROM \"Customer Component Pricing\" WHERE \"BeginQty\" = 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        withPrices([&](frmComponentPrice* w) {
            setFirstPrice(w, 0.12);
            w->datPricing->moveLast();
            w->datPricing->remove();
            ASSERT_TRUE(w->CheckPriceChanges());  // nothing changed yet
            data::MainConnection().exec(QString::fromLatin1(c.meanwhile));
            const QString before = prices();
            try {
                w->save();
                ADD_FAILURE() << "saved over another user's change";
            } catch (const data::DbError& e) {
                EXPECT_EQ(e.kind(), data::ErrorKind::Concurrency);
            }
            EXPECT_EQ(prices(), before);
        });
        data::MainConnection().exec(QStringLiteral("DELETE FROM \"Customer Component Pricing\""));
        addComponentPrice(QStringLiteral("CMP-TAB"), 1, 99, "0.1000");
        addComponentPrice(QStringLiteral("CMP-TAB"), 100, 999, "0.0800");
    }
}

TEST_P(ComponentPriceTest, ANewComponentGetsItsOnHandRow) {
    auto* list = dynamic_cast<common::lists::CodeListWindow*>(ui::WindowRegistry::open(QStringLiteral("frmComponentMaint")));
    ASSERT_NE(list, nullptr);
    settle();
    ui::ModalRunner::setDriver(QStringLiteral("frmComponentUpdate"), [](QDialog* d) {
        typeInto(d, QStringLiteral("cComponentId"), QStringLiteral("CMP-NEW"));
        click(d, QStringLiteral("cmdSave"));
    });
    click(list, list->mainPane()->dataControl()->objectName() + QStringLiteral("_btnAdd"));
    EXPECT_EQ(database::onHandQty(data::MainConnection(), Session::instance().currentCustomer(), QStringLiteral("CMP-NEW"),
                                  database::kComponentItem),
              std::optional<int>(0));
}

TEST_P(ComponentPriceTest, TheSaveIsAllOrNothing) {
    withPrices([&](frmComponentPrice* w) {
        setFirstPrice(w, 0.12);
        w->datPricing->moveLast();
        w->datPricing->remove();
        w->datPricing->addNew();
        w->datPricing->setValue(QStringLiteral("BeginQty"), 1000);
        w->datPricing->setValue(QStringLiteral("CustomerPrice"), QVariant::fromValue(Money::fromDouble(0.05)));
        w->datPricing->update();
        expectAllOrNothing(data::MainConnection(), [&] { w->save(); }, {QStringLiteral("Customer Component Pricing")});
    });
}

// A save whose commit loses its answer while the server cannot be asked may have stored the
// new price: the window closes with the plain sentence, never "Unable to update record.", so
// that its Save is not pressed again on a write that may stand.
TEST_P(ComponentPriceTest, ASaveOfUnknownOutcomeClosesTheWindowAndIsNeverSentTwice) {
    if (engine() != data::Engine::PostgreSQL) GTEST_SKIP() << "an embedded database commits locally";
    bool open = true;
    withPrices([&](frmComponentPrice* w) {
        w->datPricing->moveLast();
        w->datPricing->addNew();
        w->datPricing->setValue(QStringLiteral("BeginQty"), 1000);
        w->datPricing->setValue(QStringLiteral("CustomerPrice"), QVariant::fromValue(Money::fromDouble(0.05)));
        w->datPricing->update();
        data::loseCommit(data::MainConnection(), 1, true, false);
        click(w, QStringLiteral("cmdSave"));
        data::clearFault(data::MainConnection());
        open = w->isVisible();
        if (open) click(w, QStringLiteral("cmdSave"));  // as a user told that nothing was updated
    });
    EXPECT_FALSE(open);
    EXPECT_EQ(prompter().messages(), QStringList{data::DbError::plainDescription(data::ErrorKind::CommitUnknown)});
    EXPECT_EQ(prices(), QStringLiteral("1@0.1 100@0.08 1000@0.05"));
}

TESSARY_ENGINES(ComponentPriceTest);

}  // namespace
