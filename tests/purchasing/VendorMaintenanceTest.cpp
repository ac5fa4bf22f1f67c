// The vendor list and editor as a user meets them: a new vendor's code and defaults, the
// checks of Save in their order, a duplicate code refused, the inactive vendor that can only
// be reactivated, the rights Vendors and ViewVendor, no delete, and RefreshForms.

#include "VendorFixture.h"

#include "common/Session.h"
#include "common/lists/CodeEditor.h"
#include "common/lists/CodeListPane.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataList.h"
#include "platform/data/Connection.h"
#include "platform/data/Connections.h"
#include "platform/data/FaultHook.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/WindowRegistry.h"
#include "support/Drive.h"
#include "support/ScriptedPrompter.h"
#include "support/WindowRef.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <memory>

using namespace testsupport;
using namespace vendortest;

namespace {

const QString kVendorWhere = QStringLiteral("\"VendId\" = ?");

class VendorMaintenanceTest : public VendorTest {
protected:
    void TearDown() override {
        list_.reset();
        VendorTest::TearDown();
    }
    WindowRef<QWidget> openList() {
        list_.reset(ui::WindowRegistry::create(QStringLiteral("VendorMaintenance")));
        if (list_) {
            list_->show();
            settle();
        }
        return list_;
    }
    controls::DataControl* vendors() { return child<controls::DataControl>(list_.get(), QStringLiteral("datVendors")); }
    static void pick(QDialog* d, const char* combo, const QString& text) {
        auto* box = child<QComboBox>(d, QLatin1String(combo));
        box->setCurrentIndex(box->findText(text));
    }
    static void fillAddress(QDialog* d) {
        typeInto(d, QStringLiteral("cAddr1"), QStringLiteral("4 Canal St"));
        typeInto(d, QStringLiteral("cCity"), QStringLiteral("Peoria"));
        pick(d, "cState", QStringLiteral("Illinois"));
        typeInto(d, QStringLiteral("cZip"), QStringLiteral("61602"));
    }
    OwnedWindow<QWidget> list_;
};

TEST_P(VendorMaintenanceTest, ANewVendorTakesItsCodeFromTheNameAndStartsActiveNotApprovedInTheUsa) {
    openList();
    ui::ModalRunner::setDriver(QStringLiteral("VendorUpdate"), [](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Update Vendor"));
        EXPECT_EQ(child<QComboBox>(d, QStringLiteral("cCountry"))->currentText(), QStringLiteral("United States"));
        EXPECT_EQ(child<QComboBox>(d, QStringLiteral("cApproved"))->currentText(), QStringLiteral("Not Approved"));
        EXPECT_FALSE(child<QCheckBox>(d, QStringLiteral("chkInactive"))->isChecked());
        typeInto(d, QStringLiteral("TxtDescription"), QStringLiteral("Acmeprinting Co \"East\""));
        fillAddress(d);
        click(d, QStringLiteral("cmdSave"));
    });
    click(list_.get(), QStringLiteral("cmdAdd1"));
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().messages().join('|').toStdString();
    const QVariantHash v = row(QStringLiteral("SELECT * FROM \"Vendor Identification\" WHERE \"VendId\" = ?"), {QStringLiteral("Acmeprinti")});
    ASSERT_FALSE(v.isEmpty());
    EXPECT_EQ(v.value(QStringLiteral("VendName")).toString(), QStringLiteral("Acmeprinting Co `East`"));
    EXPECT_EQ(v.value(QStringLiteral("Country")).toString(), QStringLiteral("USA"));
    EXPECT_EQ(v.value(QStringLiteral("Approved")).toInt(), 0);
    EXPECT_EQ(v.value(QStringLiteral("InActive")).toInt(), 0);
    EXPECT_EQ(Session::instance().codeLists().editMode(QStringLiteral("VendorEditMode")), QStringLiteral("."));

    // Not approved: listed only once the filter shows unapproved vendors.
    EXPECT_EQ(vendors()->rowCount(), 0);
    child<QCheckBox>(list_.get(), QStringLiteral("chkShowUnApproved"))->setChecked(true);
    click(list_.get(), QStringLiteral("cmdFilter"));
    ASSERT_EQ(vendors()->rowCount(), 1);
    click(list_.get(), QStringLiteral("cmdClear"));
    EXPECT_FALSE(child<QCheckBox>(list_.get(), QStringLiteral("chkShowUnApproved"))->isChecked());
    EXPECT_EQ(vendors()->rowCount(), 1);  // Clear alone lists nothing new

    // A short name is the whole code; renaming keeps the code.
    addVendor(QStringLiteral("Ink"));
    click(list_.get(), QStringLiteral("cmdFilter"));
    ASSERT_EQ(vendors()->rowCount(), 1);
    ui::ModalRunner::setDriver(QStringLiteral("VendorUpdate"), [](QDialog* d) {
        typeInto(d, QStringLiteral("TxtDescription"), QStringLiteral("Inkwell Supplies"));
        click(d, QStringLiteral("cmdSave"));
    });
    click(list_.get(), QStringLiteral("cmdChange1"));
    EXPECT_EQ(count(QStringLiteral("Vendor Identification"), QStringLiteral("\"VendId\" = 'Ink' AND \"VendName\" = 'Inkwell Supplies'")), 1);
}

TEST_P(VendorMaintenanceTest, SaveChecksEachRequiredFieldInTurnAndADuplicateCodeWritesNothing) {
    addVendor(QStringLiteral("Acmeprinting Inc"));
    openList();
    ui::ModalRunner::setDriver(QStringLiteral("VendorUpdate"), [](QDialog* d) {
        click(d, QStringLiteral("cmdSave"));
        typeInto(d, QStringLiteral("TxtDescription"), QStringLiteral("Acmeprinting Co"));
        click(d, QStringLiteral("cmdSave"));
        typeInto(d, QStringLiteral("cAddr1"), QStringLiteral("4 Canal St"));
        click(d, QStringLiteral("cmdSave"));
        typeInto(d, QStringLiteral("cCity"), QStringLiteral("Peoria"));
        click(d, QStringLiteral("cmdSave"));
        pick(d, "cState", QStringLiteral("Illinois"));
        click(d, QStringLiteral("cmdSave"));
        typeInto(d, QStringLiteral("cZip"), QStringLiteral("61602"));
        child<QComboBox>(d, QStringLiteral("cCountry"))->setCurrentIndex(-1);
        click(d, QStringLiteral("cmdSave"));
        pick(d, "cCountry", QStringLiteral("United States"));
        child<QComboBox>(d, QStringLiteral("cApproved"))->setCurrentIndex(-1);
        click(d, QStringLiteral("cmdSave"));
        EXPECT_TRUE(child<QComboBox>(d, QStringLiteral("cApproved"))->hasFocus() || !d->isActiveWindow());
        pick(d, "cApproved", QStringLiteral("Approved"));
        click(d, QStringLiteral("cmdSave"));  // the code "Acmeprinti" is taken
        EXPECT_TRUE(d->isVisible());
        click(d, QStringLiteral("cmdCancel"));
    });
    click(list_.get(), QStringLiteral("cmdAdd1"));
    const QStringList messages = prompter().messages();
    ASSERT_EQ(messages.size(), 8);
    EXPECT_EQ(messages.mid(0, 7), QStringList({QStringLiteral("Vendor name is Required!"), QStringLiteral("Vendor address is Required!"),
                                               QStringLiteral("Vendor city is Required!"), QStringLiteral("Vendor state is Required!"),
                                               QStringLiteral("Vendor zip code is Required!"), QStringLiteral("Vendor country is Required!"),
                                               QStringLiteral("Vendor Requires an Approval Status!")}));
    EXPECT_TRUE(messages.at(7).contains(QStringLiteral("same 10 characters")));
    EXPECT_EQ(count(QStringLiteral("Vendor Identification")), 1);
}

// A new vendor is stored whole or not at all, and the message says which: with each
// statement of Save failing in turn, a stored vendor is reported as saved (the editor closes,
// so the add is not repeated) and one reported as failed is not stored.
TEST_P(VendorMaintenanceTest, AFailedVendorAddStoresNothingAndAFailureAfterItSaysTheVendorWasSaved) {
    const QString saved = QStringLiteral("The vendor was saved, but the vendor list could not be read again.");
    bool closed = false;
    // failAt: the statement of Save that fails; 0: the first after the commit.
    auto add = [&](int failAt) {
        bool hit = true;
        ui::ModalRunner::setDriver(QStringLiteral("VendorUpdate"), [&](QDialog* d) {
            typeInto(d, QStringLiteral("TxtDescription"), QStringLiteral("Acmeprinting Co"));
            fillAddress(d);
            if (failAt > 0) data::failStatement(data::MainConnection(), failAt);
            else data::failFirstStatementAfterCommit(data::MainConnection());
            click(d, QStringLiteral("cmdSave"));
            if (failAt > 0) hit = data::statementsExecuted(data::MainConnection()) >= failAt;
            data::clearFault(data::MainConnection());
            closed = !d->isVisible();
            if (!closed) click(d, QStringLiteral("cmdCancel"));
        });
        data::MainConnection().exec(QStringLiteral("DELETE FROM \"Vendor Identification\""));
        openList();
        prompter().reset();
        const QPointer<QWidget> list = list_.get();
        click(list_.get(), QStringLiteral("cmdAdd1"));
        if (!list) (void)list_.release();  // a failed write closes the list window too
        return hit;
    };
    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        ASSERT_LT(n, 40);
        const bool hit = add(n);
        const int stored = count(QStringLiteral("Vendor Identification"));
        if (!hit) {
            EXPECT_EQ(stored, 1);
            EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().messages().join('|').toStdString();
            break;
        }
        ASSERT_FALSE(prompter().messages().isEmpty());
        if (stored == 1) {
            EXPECT_TRUE(closed);
            EXPECT_EQ(prompter().messages().size(), 1) << prompter().messages().join('|').toStdString();
            EXPECT_EQ(prompter().messages().first().section(QLatin1Char('\n'), 0, 0), saved);
        } else {
            EXPECT_FALSE(prompter().messages().join('|').contains(QStringLiteral("was saved")));
        }
    }

    // The first statement after the commit fails.
    add(0);
    EXPECT_TRUE(closed);
    ASSERT_EQ(prompter().messages().size(), 1) << prompter().messages().join('|').toStdString();
    EXPECT_EQ(prompter().messages().first().section(QLatin1Char('\n'), 0, 0), saved);
    EXPECT_EQ(count(QStringLiteral("Vendor Identification"), kVendorWhere, {QStringLiteral("Acmeprinti")}), 1);
    EXPECT_EQ(Session::instance().codeLists().editMode(QStringLiteral("VendorEditMode")), QStringLiteral("."));
    // The list stays open on the saved vendor, so nothing invites adding it again.
    ASSERT_TRUE(list_ && list_->isVisible());
    EXPECT_EQ(vendors()->rowCount(), 1);
    EXPECT_EQ(vendors()->value(QStringLiteral("VendName")).toString().trimmed(), QStringLiteral("Acmeprinting Co"));
}

TEST_P(VendorMaintenanceTest, AnInactiveVendorCanOnlyBeReactivated) {
    addVendor(QStringLiteral("Dormant Mills"), true);
    openList();
    child<QCheckBox>(list_.get(), QStringLiteral("chkShowInactive"))->setChecked(true);
    click(list_.get(), QStringLiteral("cmdFilter"));
    ASSERT_EQ(vendors()->rowCount(), 1);
    ui::ModalRunner::setDriver(QStringLiteral("VendorUpdate"), [](QDialog* d) {
        for (const char* name : {"TxtDescription", "cAddr1", "cCity", "cState", "cZip", "cCountry", "cApproved", "txtComments"})
            EXPECT_FALSE(child<QWidget>(d, QLatin1String(name))->isEnabled()) << name;
        for (const char* name : {"chkInactive", "cmdSave", "cmdCancel"}) EXPECT_TRUE(child<QWidget>(d, QLatin1String(name))->isEnabled()) << name;
        child<QCheckBox>(d, QStringLiteral("chkInactive"))->click();
        click(d, QStringLiteral("cmdSave"));
    });
    click(list_.get(), QStringLiteral("cmdChange1"));
    EXPECT_EQ(count(QStringLiteral("Vendor Identification"), QStringLiteral("\"InActive\" = 0 AND \"VendName\" = 'Dormant Mills'")), 1);
}

TEST_P(VendorMaintenanceTest, ViewVendorOnlyLooksASaveWithoutVendorsIsRefusedAndNothingIsDeleted) {
    addVendor(QStringLiteral("Lookonly Co"));
    signIn(QStringLiteral("NOONE"));
    EXPECT_EQ(openList(), nullptr);
    EXPECT_EQ(prompter().lastMessage(), ui::kNoRightMessage);
    prompter().reset();

    signIn(QStringLiteral("VIEWR"));
    ASSERT_NE(openList(), nullptr);
    ASSERT_EQ(vendors()->rowCount(), 1);
    EXPECT_FALSE(child<QPushButton>(list_.get(), QStringLiteral("cmdAdd1"))->isEnabled());
    EXPECT_FALSE(child<QPushButton>(list_.get(), QStringLiteral("cmdChange1"))->isEnabled());
    vendors()->press(controls::NavButton::Delete);
    settle();
    ui::ModalRunner::setDriver(QStringLiteral("VendorUpdate"), [](QDialog* d) {
        EXPECT_FALSE(child<QWidget>(d, QStringLiteral("cmdSave"))->isEnabled());
        EXPECT_TRUE(child<QWidget>(d, QStringLiteral("cmdCancel"))->isEnabled());
        typeInto(d, QStringLiteral("TxtDescription"), QStringLiteral("Changed Name"));
        static_cast<common::lists::CodeEditor*>(d)->save();  // as if Save could be reached
        d->reject();
    });
    list_->findChild<common::lists::CodeListPane*>()->edit();
    EXPECT_EQ(prompter().messages(), QStringList({ui::kNoRightMessage}));
    EXPECT_EQ(count(QStringLiteral("Vendor Identification"), QStringLiteral("\"VendName\" = 'Lookonly Co'")), 1);
}

TEST_P(VendorMaintenanceTest, RefreshFormsRequeriesTheOpenList) {
    openList();
    EXPECT_EQ(vendors()->rowCount(), 0);
    addVendor(QStringLiteral("Latecomer Ltd"));
    RefreshForms();
    EXPECT_EQ(vendors()->rowCount(), 1);
}

TESSARY_ENGINES(VendorMaintenanceTest);

}  // namespace
