// The user list and editor as an administrator meets them: the list opened by name in the
// main window's area, the editor driven by its control names, messages from the scripted
// prompter, results read from the Security table.

#include "ShellFixture.h"

#include "common/Passwords.h"
#include "common/Session.h"
#include "platform/cipher/PasswordHash.h"
#include "platform/controls/BoundInputs.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataGrid.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/data/FaultHook.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/SignIn.h"
#include "shell/UserMaintenance.h"
#include "shell/UserMaintenanceEdit.h"
#include "shell/UserRightsRules.h"
#include "support/Drive.h"
#include "support/HostileNumbers.h"
#include "support/Readers.h"
#include "support/ScriptedPrompter.h"
#include "support/WindowRef.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QMainWindow>
#include <QMdiArea>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace testsupport;
using controls::CheckInput;
using controls::DataControl;

namespace {

class UserMaintenanceTest : public shelltest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        Session::instance().userEdit() = {};
        addUser(QStringLiteral("ADMIN"), QStringLiteral("Administrator"), QStringLiteral("secret"),
                {QStringLiteral("SystemSec")});
        addUser(QStringLiteral("BOB"), QStringLiteral("Bob Gunner"), QStringLiteral("bobpw"),
                {QStringLiteral("Scanner"), QStringLiteral("Orders"), QStringLiteral("DueDate"), QStringLiteral("Calendar"),
                 QStringLiteral("ReconcilePurchaseOrders"), QStringLiteral("ViewPurchaseOrders"),
                 QStringLiteral("DistChargeCodes"), QStringLiteral("ManualShip")});
        data::MainConnection().exec(QStringLiteral("UPDATE \"Security\" SET \"GunId\" = 4711, \"EmailAddress\" = 'bob@x.org' "
                                                   "WHERE \"UserId\" = 'BOB'"));
        addUser(QStringLiteral("OLD"), QStringLiteral("Gone"), QStringLiteral("x"), {}, false);
        Session::instance().setCurrentUserId(QStringLiteral("ADMIN"));
        frame.setCentralWidget(mdi);
        ui::WindowRegistry::setMdiArea(mdi);
        frame.show();
    }
    void TearDown() override {
        ui::ModalRunner::clearDrivers();
        shell::UserMaintenance::setBadgePrintFile(QString());
        mdi->closeAllSubWindows();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ui::WindowRegistry::setMdiArea(nullptr);
        ShellTest::TearDown();
    }

    WindowRef<QWidget> open() {
        WindowRef<QWidget> w = ui::WindowRegistry::open(QStringLiteral("UserMaintenance"));
        settle();
        return w;
    }
    static DataControl* list(QWidget* w) { return child<DataControl>(w, QStringLiteral("TData1")); }
    static void moveTo(QWidget* w, const QString& userId) {
        list(w)->find([userId](const data::Recordset& r) { return r.value(QStringLiteral("UserId")).toString() == userId; },
                      true);
    }
    static QVariant stored(const QString& userId, const QString& column) {
        return data::MainConnection().scalar(
            QStringLiteral("SELECT %1 FROM \"Security\" WHERE \"UserId\" = ?").arg(data::q(column)), {userId});
    }
    static int userCount() { return data::MainConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM \"Security\"")).toInt(); }
    static CheckInput* box(QDialog* d, const QString& name) { return child<CheckInput>(d, name); }
    static void drive(std::function<void(QDialog*)> f) { ui::ModalRunner::setDriver(QStringLiteral("UserMaintenanceEdit"), f); }

    QMainWindow frame;
    QMdiArea* mdi = new QMdiArea;
};

}  // namespace

TEST_P(UserMaintenanceTest, ListsActiveUsersWithEveryRightColumn) {
    auto w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("User Maintenance"));
    EXPECT_EQ(list(w)->rowCount(), 2);  // OLD is not active
    auto* grid = child<controls::DataGrid>(w, QStringLiteral("TDBGrid1"));
    EXPECT_EQ(grid->model()->columnCount(), 58 + 11);
    EXPECT_EQ(grid->model()->headerData(4 + 45, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral("Maintain Invenotry Profiles"));
    // Every box of the editor is a column of the table.
    for (const shell::RightBox& b : shell::rightBoxes())
        EXPECT_GE(list(w)->recordset().fieldIndex(b.column), 0) << b.column.toStdString();
}

TEST_P(UserMaintenanceTest, AddCopyAndEditAUser) {
    auto w = open();
    // Add through the navigator: boxes all clear, caption "Add User".
    drive([](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Add User"));
        EXPECT_EQ(box(d, QStringLiteral("chkCalendar"))->checkState(), Qt::Unchecked);
        EXPECT_FALSE(child<QWidget>(d, QStringLiteral("txtGunId"))->isEnabled());
        typeInto(d, QStringLiteral("txtUserId"), QStringLiteral("cara"));
        typeInto(d, QStringLiteral("txtUserName"), QStringLiteral("Cara O'Neil \"CJ\""));
        typeInto(d, QStringLiteral("txtEmail"), QStringLiteral("cara@x.org"));
        typeInto(d, QStringLiteral("txtNPass"), QStringLiteral("Pass Word"));
        typeInto(d, QStringLiteral("txtCPass"), QStringLiteral("pass word"));
        click(d, QStringLiteral("chkMaintainItemQty"));
        click(d, QStringLiteral("chkCCProcessing"));
        click(d, QStringLiteral("cmdSave"));
    });
    click(w, QStringLiteral("TData1_btnAdd"));
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().lastMessage().toStdString();
    EXPECT_EQ(stored(QStringLiteral("CARA"), QStringLiteral("UserName")).toString(), QStringLiteral("Cara O'Neil `CJ`"));
    EXPECT_EQ(stored(QStringLiteral("CARA"), QStringLiteral("Status")).toString(), QStringLiteral("ACTIVE"));
    EXPECT_TRUE(stored(QStringLiteral("CARA"), QStringLiteral("Qty")).toBool());
    EXPECT_TRUE(stored(QStringLiteral("CARA"), QStringLiteral("Orders")).toBool());  // ticked by the rule
    EXPECT_TRUE(stored(QStringLiteral("CARA"), QStringLiteral("CCProcessing")).toBool());
    EXPECT_FALSE(stored(QStringLiteral("CARA"), QStringLiteral("Calendar")).toBool());
    const QString hash = stored(QStringLiteral("CARA"), QStringLiteral("Password")).toString();
    EXPECT_TRUE(cipher::verifyPassword(QStringLiteral("PASS WORD"), hash));
    EXPECT_EQ(list(w)->value(QStringLiteral("UserId")).toString(), QStringLiteral("CARA"));
    EXPECT_EQ(Session::instance().userEdit().UserEditMode, QStringLiteral("."));

    // Copy BOB: his rights, none of his name, mail, gun id or password, and none of the rights
    // that only a deliberate tick grants (BOB has Manual Ship); a gun user needs a gun id.
    moveTo(w, QStringLiteral("BOB"));
    drive([](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("User Info"));
        EXPECT_TRUE(child<QLineEdit>(d, QStringLiteral("txtUserName"))->text().isEmpty());
        EXPECT_TRUE(child<QLineEdit>(d, QStringLiteral("txtEmail"))->text().isEmpty());
        EXPECT_EQ(box(d, QStringLiteral("chkMaintainDueDate"))->checkState(), Qt::Checked);
        EXPECT_EQ(box(d, QStringLiteral("chkGunUser"))->checkState(), Qt::Checked);
        typeInto(d, QStringLiteral("txtUserId"), QStringLiteral("DAN"));
        typeInto(d, QStringLiteral("txtNPass"), QStringLiteral("d"));
        typeInto(d, QStringLiteral("txtCPass"), QStringLiteral("d"));
        click(d, QStringLiteral("cmdSave"));
        EXPECT_EQ(prompter().lastMessage(), QStringLiteral("A Gun ID is Required!"));
        typeInto(d, QStringLiteral("txtGunId"), QStringLiteral("815"));
        click(d, QStringLiteral("cmdSave"));
    });
    click(w, QStringLiteral("cmdCopyUser"));
    EXPECT_FALSE(Session::instance().userEdit().UserCopyMode);
    for (const char* right : {"Scanner", "Orders", "DueDate", "Calendar", "ReconcilePurchaseOrders", "DistChargeCodes"})
        EXPECT_TRUE(stored(QStringLiteral("DAN"), QString::fromLatin1(right)).toBool()) << right;
    EXPECT_FALSE(stored(QStringLiteral("DAN"), QStringLiteral("SystemSec")).toBool());
    for (const shell::RightBox& b : shell::rightBoxes())
        if (b.tickOnly) {
            EXPECT_FALSE(stored(QStringLiteral("DAN"), b.column).toBool()) << b.column.toStdString();
        }
    EXPECT_TRUE(stored(QStringLiteral("BOB"), QStringLiteral("ManualShip")).toBool());
    EXPECT_EQ(stored(QStringLiteral("DAN"), QStringLiteral("GunId")).toInt(), 815);
    EXPECT_TRUE(stored(QStringLiteral("DAN"), QStringLiteral("EmailAddress")).isNull() ||
                stored(QStringLiteral("DAN"), QStringLiteral("EmailAddress")).toString().isEmpty());
    EXPECT_EQ(list(w)->value(QStringLiteral("UserId")).toString(), QStringLiteral("DAN"));

    // Edit BOB by a double-click: loading applies no rule (Due Date without Orders stays so);
    // blank passwords keep the stored one; clearing Gun User sets the gun id to 0.
    data::MainConnection().exec(QStringLiteral("UPDATE \"Security\" SET \"Orders\" = 0 WHERE \"UserId\" = 'BOB'"));
    list(w)->requery();
    moveTo(w, QStringLiteral("BOB"));
    const QString bobHash = stored(QStringLiteral("BOB"), QStringLiteral("Password")).toString();
    drive([](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Update User Info"));
        EXPECT_FALSE(child<QWidget>(d, QStringLiteral("txtUserId"))->isEnabled());
        EXPECT_TRUE(child<QWidget>(d, QStringLiteral("txtGunId"))->isEnabled());
        EXPECT_EQ(box(d, QStringLiteral("chkMaintainDueDate"))->checkState(), Qt::Checked);
        EXPECT_EQ(box(d, QStringLiteral("chkMaintainOrders"))->checkState(), Qt::Unchecked);
        typeInto(d, QStringLiteral("txtUserName"), QStringLiteral("Robert"));
        click(d, QStringLiteral("chkGunUser"));
        EXPECT_FALSE(child<QWidget>(d, QStringLiteral("txtGunId"))->isEnabled());
        click(d, QStringLiteral("cmdSave"));
    });
    click(w, QStringLiteral("cmdEdit"));
    EXPECT_EQ(stored(QStringLiteral("BOB"), QStringLiteral("UserName")).toString(), QStringLiteral("Robert"));
    EXPECT_EQ(stored(QStringLiteral("BOB"), QStringLiteral("GunId")).toInt(), 0);
    EXPECT_FALSE(stored(QStringLiteral("BOB"), QStringLiteral("Scanner")).toBool());
    EXPECT_TRUE(stored(QStringLiteral("BOB"), QStringLiteral("DueDate")).toBool());
    EXPECT_EQ(stored(QStringLiteral("BOB"), QStringLiteral("Password")).toString(), bobHash);
}

TEST_P(UserMaintenanceTest, SaveRefusesBadEntriesAndWritesNothing) {
    auto w = open();
    struct Case {
        QString userId, gunId, nPass, cPass;
        bool gunUser;
        QString message;
    };
    const QList<Case> cases{
        {QStringLiteral("   "), QString(), QStringLiteral("a"), QStringLiteral("a"), false, QStringLiteral("A User ID is Required!")},
        {QStringLiteral("NEW"), QString(), QStringLiteral("a"), QStringLiteral("a"), true, QStringLiteral("A Gun ID is Required!")},
        {QStringLiteral("NEW"), QStringLiteral("0"), QStringLiteral("a"), QStringLiteral("a"), true, QStringLiteral("A Gun ID is Required!")},
        {QStringLiteral("NEW"), QString(), QStringLiteral("a"), QStringLiteral("b"), false, QStringLiteral("Passwords Do Not Match!")},
        {QStringLiteral("NEW"), QString(), QString(), QString(), false, shell::UserMaintenanceEdit::kPasswordRequired},
        {QStringLiteral("NEW"), QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("a"), true, QStringLiteral("This Gun ID Already Exists!")},
        {QStringLiteral("NEW"), QStringLiteral("4711"), QStringLiteral("a"), QStringLiteral("a"), true, QStringLiteral("This Gun ID Already Exists!")},
        {QStringLiteral("bob"), QString(), QStringLiteral("a"), QStringLiteral("a"), false, QStringLiteral("This User ID Already Exists!")},
        {QStringLiteral(" BOB"), QString(), QStringLiteral("a"), QStringLiteral("a"), false, QStringLiteral("This User ID Already Exists!")},
    };
    for (const Case& c : cases) {
        prompter().reset();
        drive([c](QDialog* d) {
            typeInto(d, QStringLiteral("txtUserId"), c.userId);
            if (c.gunUser) click(d, QStringLiteral("chkGunUser"));
            if (!c.gunId.isNull()) typeInto(d, QStringLiteral("txtGunId"), c.gunId);
            typeInto(d, QStringLiteral("txtNPass"), c.nPass);
            typeInto(d, QStringLiteral("txtCPass"), c.cPass);
            click(d, QStringLiteral("cmdSave"));
            EXPECT_TRUE(d->isVisible());
            click(d, QStringLiteral("cmdCancel"));
        });
        moveTo(w, QStringLiteral("BOB"));  // the highlighted user's own gun id is refused too
        click(w, QStringLiteral("TData1_btnAdd"));
        EXPECT_EQ(prompter().messages(), QStringList{c.message}) << c.userId.toStdString() << " " << c.gunId.toStdString();
        EXPECT_EQ(userCount(), 3);
    }
    EXPECT_EQ(list(w)->rowCount(), 2);

    // Editing: BOB keeps his own gun id, but cannot take ADMIN's.
    data::MainConnection().exec(QStringLiteral("UPDATE \"Security\" SET \"GunId\" = 99, \"Scanner\" = 1 WHERE \"UserId\" = 'ADMIN'"));
    prompter().reset();
    moveTo(w, QStringLiteral("BOB"));
    drive([](QDialog* d) {
        click(d, QStringLiteral("cmdSave"));
        EXPECT_FALSE(d->isVisible());
    });
    click(w, QStringLiteral("cmdEdit"));
    drive([](QDialog* d) {
        typeInto(d, QStringLiteral("txtGunId"), QStringLiteral("99"));
        click(d, QStringLiteral("cmdSave"));
        QTest::keyClick(child(d, QStringLiteral("txtGunId")), Qt::Key_Escape);  // leaves as Cancel does
        EXPECT_FALSE(d->isVisible());
    });
    click(w, QStringLiteral("cmdEdit"));
    EXPECT_EQ(Session::instance().userEdit().UserEditMode, QStringLiteral("."));
    EXPECT_EQ(prompter().messages(), QStringList{QStringLiteral("This Gun ID Already Exists!")});
    EXPECT_EQ(stored(QStringLiteral("BOB"), QStringLiteral("GunId")).toInt(), 4711);
}

TEST_P(UserMaintenanceTest, TheGunIdRefusesWhatIsNoWholeNumberInItsRange) {
    auto w = open();
    moveTo(w, QStringLiteral("BOB"));  // a gun user: his gun id box is open
    QStringList met;
    drive([&met](QDialog* d) {
        met = expectNumberBoxesRefuseOrStoreExactly(d);
        click(d, QStringLiteral("cmdCancel"));
    });
    click(w, QStringLiteral("cmdEdit"));
    EXPECT_EQ(met, QStringList{QStringLiteral("txtGunId")});
    EXPECT_EQ(stored(QStringLiteral("BOB"), QStringLiteral("GunId")).toInt(), 4711);

    // Put into the box and saved without leaving it: the box's refusal alone stops the save.
    prompter().reset();
    drive([](QDialog* d) {
        auto* box = child<QLineEdit>(d, QStringLiteral("txtGunId"));
        box->clear();
        box->insert(QStringLiteral("2.5"));
        click(d, QStringLiteral("cmdSave"));
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(box->text(), QStringLiteral("2.5")) << "kept for correction";
        click(d, QStringLiteral("cmdCancel"));
    });
    click(w, QStringLiteral("cmdEdit"));
    EXPECT_EQ(prompter().messages(), QStringList{QStringLiteral("\"2.5\" is not a whole number.")});
    EXPECT_EQ(stored(QStringLiteral("BOB"), QStringLiteral("GunId")).toInt(), 4711);
}

TEST_P(UserMaintenanceTest, RulesFollowClicksAndSelectAllOrNone) {
    auto w = open();
    moveTo(w, QStringLiteral("BOB"));
    drive([](QDialog* d) {
        click(d, QStringLiteral("chkMaintainInvoices"));
        EXPECT_EQ(box(d, QStringLiteral("chkViewInvoices"))->checkState(), Qt::Checked);  // hidden, ticked too
        click(d, QStringLiteral("chkMaintainOrders"));  // ticked
        click(d, QStringLiteral("chkMaintainOrders"));  // cleared: clears Due Date
        EXPECT_EQ(box(d, QStringLiteral("chkMaintainDueDate"))->checkState(), Qt::Unchecked);
        click(d, QStringLiteral("chkViewPurchaseOrders"));  // cleared: clears Reconcile
        EXPECT_EQ(box(d, QStringLiteral("chkReconcilePurchaseOrders"))->checkState(), Qt::Unchecked);
        click(d, QStringLiteral("cmdSave"));
    });
    click(w, QStringLiteral("cmdEdit"));
    EXPECT_TRUE(stored(QStringLiteral("BOB"), QStringLiteral("ViewInvoicing")).toBool());
    EXPECT_TRUE(stored(QStringLiteral("BOB"), QStringLiteral("Invoices")).toBool());
    EXPECT_FALSE(stored(QStringLiteral("BOB"), QStringLiteral("DueDate")).toBool());
    EXPECT_FALSE(stored(QStringLiteral("BOB"), QStringLiteral("ReconcilePurchaseOrders")).toBool());

    drive([](QDialog* d) {
        click(d, QStringLiteral("cmdSelectAll"));
        click(d, QStringLiteral("cmdSelectNone"));
        EXPECT_FALSE(child<QWidget>(d, QStringLiteral("txtGunId"))->isEnabled());
        click(d, QStringLiteral("cmdSave"));
    });
    click(w, QStringLiteral("cmdEdit"));
    for (const shell::RightBox& b : shell::rightBoxes())
        EXPECT_FALSE(stored(QStringLiteral("BOB"), b.column).toBool()) << b.column.toStdString();
    EXPECT_EQ(stored(QStringLiteral("BOB"), QStringLiteral("GunId")).toInt(), 0);

    // Select All grants every right but the eleven that only a deliberate tick grants.
    drive([](QDialog* d) {
        click(d, QStringLiteral("cmdSelectAll"));
        EXPECT_TRUE(child<QWidget>(d, QStringLiteral("txtGunId"))->isEnabled());
        EXPECT_EQ(box(d, QStringLiteral("chkCCProcessing"))->checkState(), Qt::Unchecked);
        typeInto(d, QStringLiteral("txtGunId"), QStringLiteral("12"));
        click(d, QStringLiteral("cmdSave"));
    });
    click(w, QStringLiteral("cmdEdit"));
    int tickOnly = 0;
    for (const shell::RightBox& b : shell::rightBoxes()) {
        EXPECT_EQ(stored(QStringLiteral("BOB"), b.column).toBool(), !b.tickOnly) << b.column.toStdString();
        tickOnly += b.tickOnly ? 1 : 0;
    }
    EXPECT_EQ(tickOnly, 11);
    // A box ticked on purpose keeps its tick through Select All.
    drive([](QDialog* d) {
        click(d, QStringLiteral("chkManualShip"));
        click(d, QStringLiteral("cmdSelectAll"));
        click(d, QStringLiteral("cmdSave"));
    });
    click(w, QStringLiteral("cmdEdit"));
    EXPECT_TRUE(stored(QStringLiteral("BOB"), QStringLiteral("ManualShip")).toBool());
    EXPECT_FALSE(stored(QStringLiteral("BOB"), QStringLiteral("CCProcessing")).toBool());
}

// The editor keeps 15 characters of a password; signing in compares the same 15, so the
// password as the user typed it still works.
TEST_P(UserMaintenanceTest, APasswordCountsToItsFifteenthCharacter) {
    const QString typed = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789ABCD");  // 40 characters
    auto w = open();
    drive([typed](QDialog* d) {
        typeInto(d, QStringLiteral("txtUserId"), QStringLiteral("LONG"));
        typeInto(d, QStringLiteral("txtNPass"), typed);
        typeInto(d, QStringLiteral("txtCPass"), typed);
        EXPECT_EQ(child<QLineEdit>(d, QStringLiteral("txtNPass"))->text().size(), 15);
        click(d, QStringLiteral("cmdSave"));
    });
    click(w, QStringLiteral("TData1_btnAdd"));
    ASSERT_TRUE(prompter().messages().isEmpty()) << prompter().lastMessage().toStdString();
    struct Case {
        int length;
        bool signsIn;
    };
    for (const Case c : {Case{15, true}, Case{16, true}, Case{40, true}, Case{14, false}}) {
        Session::instance().reset();
        signInAs(QStringLiteral("LONG"), typed.left(c.length));
        EXPECT_EQ(shell::SignIn(false), c.signsIn) << c.length;
    }
    // A password set at sign-in counts to its fifteenth character too.
    shell::storePassword(QStringLiteral("LONG"), typed.mid(1, 16));
    Session::instance().reset();
    signInAs(QStringLiteral("LONG"), typed.mid(1, 15));
    EXPECT_TRUE(shell::SignIn(false));
}

TEST_P(UserMaintenanceTest, AConcurrentChangeClosesTheEditorAndTheList) {
    auto w = open();
    moveTo(w, QStringLiteral("BOB"));
    db().otherConnection()->exec(QStringLiteral("UPDATE \"Security\" SET \"UserName\" = 'Theirs' WHERE \"UserId\" = 'BOB'"));
    drive([](QDialog* d) {
        typeInto(d, QStringLiteral("txtUserName"), QStringLiteral("Mine"));
        click(d, QStringLiteral("cmdSave"));
    });
    click(w, QStringLiteral("cmdEdit"));
    settle();
    EXPECT_EQ(prompter().lastMessage(), data::kConcurrencyMessage);
    EXPECT_EQ(stored(QStringLiteral("BOB"), QStringLiteral("UserName")).toString(), QStringLiteral("Theirs"));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(ui::IsFormLoaded(QStringLiteral("UserMaintenance")));
    EXPECT_EQ(Session::instance().userEdit().UserEditMode, QStringLiteral("E"));
}

TEST_P(UserMaintenanceTest, DeleteAsksAndRefusesTheSignedInUser) {
    auto w = open();
    moveTo(w, QStringLiteral("ADMIN"));
    click(w, QStringLiteral("TData1_btnDelete"));
    EXPECT_EQ(prompter().messages(), QStringList{QStringLiteral("You cannot delete the user who is signed in!")});
    EXPECT_TRUE(prompter().questions().isEmpty());
    moveTo(w, QStringLiteral("BOB"));
    prompter().answerNo();
    click(w, QStringLiteral("TData1_btnDelete"));
    EXPECT_EQ(userCount(), 3);
    prompter().answerYes();
    click(w, QStringLiteral("TData1_btnDelete"));
    EXPECT_EQ(userCount(), 2);
    EXPECT_TRUE(stored(QStringLiteral("BOB"), QStringLiteral("UserId")).isNull());
    EXPECT_EQ(list(w)->rowCount(), 1);
    EXPECT_EQ(prompter().questions(), QStringList(2, QStringLiteral("Are you sure you want to DELETE this record?")));
}

// A user's add or delete whose commit loses its answer: the server is asked before anything
// is told. When it cannot answer, the administrator reads that it is not known whether the
// change was saved, never "Unable to update record".
TEST_P(UserMaintenanceTest, AnAddOrDeleteWhoseAnswerIsLostIsAskedAfterFirst) {
    if (engine() != data::Engine::PostgreSQL) GTEST_SKIP() << "an embedded database commits locally";
    const QString unknown = data::DbError::plainDescription(data::ErrorKind::CommitUnknown);
    data::Connection& main = data::MainConnection();
    const struct {
        const char* what;
        bool remove;
        bool serverCommits;
        bool reachable;
    } cases[] = {
        {"add, stored, its answer lost", false, true, true},
        {"add, stored, the server out of reach", false, true, false},
        {"add, not stored, the server out of reach", false, false, false},
        {"delete, stored, the server out of reach", true, true, false},
    };
    int n = 0;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        const QString id = QStringLiteral("NEW%1").arg(++n);
        if (k.remove) addUser(id, QStringLiteral("Leaving"), QStringLiteral("x"));
        auto w = open();
        prompter().reset();
        data::loseCommit(main, 1, k.serverCommits, k.reachable);
        if (k.remove) {
            moveTo(w, id);
            prompter().answerYes();
            click(w, QStringLiteral("TData1_btnDelete"));
        } else {
            drive([id](QDialog* d) {
                typeInto(d, QStringLiteral("txtUserId"), id);
                typeInto(d, QStringLiteral("txtUserName"), QStringLiteral("New User"));
                typeInto(d, QStringLiteral("txtEmail"), QStringLiteral("new@x.org"));
                typeInto(d, QStringLiteral("txtNPass"), QStringLiteral("pw"));
                typeInto(d, QStringLiteral("txtCPass"), QStringLiteral("pw"));
                click(d, QStringLiteral("cmdSave"));
            });
            click(w, QStringLiteral("TData1_btnAdd"));
        }
        data::clearFault(main);
        EXPECT_EQ(stored(id, QStringLiteral("UserId")).isNull(), k.remove == k.serverCommits);
        EXPECT_EQ(prompter().messages(), k.reachable ? QStringList{} : QStringList{unknown});
        mdi->closeAllSubWindows();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A save while the database cannot be reached: the plain sentence alone, naming no routine of
// the editor, and the user unchanged.
TEST_P(UserMaintenanceTest, ASaveTheDatabaseCannotBeReachedForSaysThePlainSentenceAlone) {
    QWidget* w = open();
    moveTo(w, QStringLiteral("BOB"));
    {
        const MainDatabaseOutage outage(db());
        prompter().reset();
        drive([](QDialog* d) {
            typeInto(d, QStringLiteral("txtUserName"), QStringLiteral("Robert"));
            click(d, QStringLiteral("cmdSave"));
            if (d->isVisible()) click(d, QStringLiteral("cmdCancel"));
        });
        click(w, QStringLiteral("cmdEdit"));
        EXPECT_EQ(prompter().messages(), QStringList{data::DbError::plainDescription(data::ErrorKind::Unreachable)})
            << prompter().messages().join(" | ").toStdString();
    }
    EXPECT_EQ(stored(QStringLiteral("BOB"), QStringLiteral("UserName")).toString(), QStringLiteral("Bob Gunner"));
}

TEST_P(UserMaintenanceTest, AddIsRefusedSilentlyWhileFiltered) {
    auto w = open();
    auto* grid = child<controls::DataGrid>(w, QStringLiteral("TDBGrid1"));
    click(w, QStringLiteral("TData1_btnFilter"));
    EXPECT_EQ(grid->marqueeStyle(), 6);
    grid->model()->setData(grid->model()->index(0, 0), QStringLiteral("B"), Qt::EditRole);
    click(w, QStringLiteral("TData1_btnFilter"));
    EXPECT_EQ(grid->marqueeStyle(), 3);
    EXPECT_EQ(list(w)->rowCount(), 1);
    click(w, QStringLiteral("TData1_btnAdd"));
    EXPECT_TRUE(prompter().messages().isEmpty());
    EXPECT_TRUE(ui::ModalRunner::undriven().isEmpty());
}

TEST_P(UserMaintenanceTest, BadgeCarriesTheNameAndTheGunIdAsABarCode) {
    auto w = open();
    moveTo(w, QStringLiteral("ADMIN"));
    click(w, QStringLiteral("cmdPrintBarCode"));
    EXPECT_EQ(prompter().messages(), QStringList{QStringLiteral("This is not a Gun User!")});

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("badge.pdf"));
    shell::UserMaintenance::setBadgePrintFile(pdf);
    moveTo(w, QStringLiteral("BOB"));
    prompter().answerCancel();
    click(w, QStringLiteral("cmdPrintBarCode"));
    EXPECT_FALSE(QFile::exists(pdf));
    prompter().answerPrinter({});
    click(w, QStringLiteral("cmdPrintBarCode"));
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_TRUE(pdfText(pdf).contains(QStringLiteral("Bob Gunner")));
    EXPECT_TRUE(pdfBarcodes(pdf).contains(QStringLiteral("CODE-128:4711"))) << pdfBarcodes(pdf).join(' ').toStdString();
}

TEST_P(UserMaintenanceTest, TarqBuyPasswordIsStoredScrambledAndCancelKeepsIt) {
    auto w = open();
    auto storedTarq = [] {
        return data::MainConnection().scalar(QStringLiteral("SELECT \"PASSWORD\" FROM \"TarqBuyPassword\"")).toString();
    };
    prompter().answerText(QStringLiteral("x").repeated(21));
    prompter().answerText(QStringLiteral("abc") + QString(18, ' '));
    click(w, QStringLiteral("cmdChangeTARQBuyPassword"));
    EXPECT_EQ(prompter().messages(),
              (QStringList{QStringLiteral("Password too long!"), QStringLiteral("Password Changed Successfully!")}));
    const QString first = storedTarq();
    EXPECT_EQ(first.size(), 20);
    EXPECT_EQ(first, shell::tarqBuyScramble(QStringLiteral("abc")));
    EXPECT_FALSE(first.contains(QStringLiteral("abc")));

    prompter().answerCancel();
    click(w, QStringLiteral("cmdChangeTARQBuyPassword"));
    EXPECT_EQ(storedTarq(), first);

    prompter().answerText(QStringLiteral("Exactly20Characters!"));
    click(w, QStringLiteral("cmdChangeTARQBuyPassword"));
    EXPECT_EQ(data::MainConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM \"TarqBuyPassword\"")).toInt(), 1);
    EXPECT_EQ(XorScramble(storedTarq(), 0x96), QStringLiteral("Exactly20Characters!"));
}

TESSARY_ENGINES(UserMaintenanceTest);
