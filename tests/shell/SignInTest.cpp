// Sign-in: silently from the environment, and through the sign-in window.

#include "ShellFixture.h"

#include "common/Passwords.h"
#include "platform/cipher/PasswordHash.h"
#include "platform/data/Connections.h"
#include "platform/settings/IniFile.h"
#include "platform/ui/ModalRunner.h"
#include "shell/SignIn.h"
#include "support/Drive.h"
#include "support/ScriptedPrompter.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace shelltest;
using testsupport::prompter;

namespace {

class SignInTest : public ShellTest {
protected:
    QString storedPassword(const QString& userId) {
        return data::MainConnection()
            .scalar(QStringLiteral("SELECT \"Password\" FROM \"Security\" WHERE \"UserId\" = ?"), {userId})
            .toString();
    }
    // Drives the sign-in window: picks the user, types the passwords and clicks the buttons.
    void driveLogin(const QString& userId, const QString& password, const QString& newPass = QString(),
                    const QString& newPass2 = QString(), bool thenCancel = false) {
        ui::ModalRunner::setDriver(QStringLiteral("LoginScreen"), [=](QDialog* d) {
            auto* users = testsupport::child<QComboBox>(d, QStringLiteral("cboUserList"));
            users->setCurrentIndex(users->findData(userId));
            testsupport::typeInto(d, QStringLiteral("PASSWORD"), password);
            if (!newPass.isEmpty() || !newPass2.isEmpty()) {
                testsupport::click(d, QStringLiteral("cmdChangePassword"));
                testsupport::typeInto(d, QStringLiteral("NEWPASS"), newPass);
                testsupport::typeInto(d, QStringLiteral("NEWPASS2"), newPass2);
            }
            testsupport::click(d, QStringLiteral("cmdOK"));
            if (thenCancel && d->isVisible()) testsupport::click(d, QStringLiteral("cmdCancel"));
        });
    }
};

struct SilentCase {
    const char* user;
    const char* password;
    bool expected;
};

TEST_P(SignInTest, SilentSignInNeedsAnActiveUserAndTheRightPassword) {
    addUser(QStringLiteral("ANN"), QStringLiteral("Ann"), QStringLiteral("secret"));
    addUser(QStringLiteral("OLD"), QStringLiteral("Old"), QStringLiteral("secret"), {}, false);
    const SilentCase cases[] = {
        {"ann", "SECRET", true},     // id and password without regard to case
        {" ANN ", "secret", true},   // id trimmed
        {"ANN", "wrong", false},
        {"ANN", "", false},
        {"OLD", "secret", false},    // inactive
        {"NOBODY", "secret", false},
    };
    for (const SilentCase& c : cases) {
        Session::instance().reset();
        signInAs(QString::fromLatin1(c.user), QString::fromLatin1(c.password));
        EXPECT_EQ(shell::SignIn(false), c.expected) << c.user << "/" << c.password;
        EXPECT_EQ(Session::instance().loginFailed(), !c.expected);
        EXPECT_EQ(Session::instance().currentUserId(), c.expected ? QStringLiteral("ANN") : QString());
    }
    // A silent sign-in does not remember the user.
    EXPECT_TRUE(GetIniString(settings::userIniPath(), QStringLiteral("GENERAL_SETTINGS"), QStringLiteral("LASTUSERID"),
                             QString())
                    .isEmpty());
}

TEST_P(SignInTest, AnOldScrambledPasswordIsReplacedByAHashAtSignIn) {
    addUser(QStringLiteral("ANN"), QStringLiteral("Ann"), QStringLiteral("x"));
    data::MainConnection().exec(QStringLiteral("UPDATE \"Security\" SET \"Password\" = ? WHERE \"UserId\" = 'ANN'"),
                                {ScramblePassword(QStringLiteral("tiger"))});
    signInAs(QStringLiteral("ANN"), QStringLiteral("TIGER"));
    ASSERT_TRUE(shell::SignIn(false));
    const QString stored = storedPassword(QStringLiteral("ANN"));
    EXPECT_TRUE(cipher::isPasswordHash(stored));
    EXPECT_TRUE(cipher::verifyPassword(QStringLiteral("tiger"), stored));
}

TEST_P(SignInTest, TheWindowSignsInAndRemembersTheUser) {
    addUser(QStringLiteral("ANN"), QStringLiteral("Ann"), QStringLiteral("secret"));
    addUser(QStringLiteral("BOB"), QStringLiteral("Bob"), QStringLiteral("pass"));
    addUser(QStringLiteral("OLD"), QStringLiteral("Old"), QStringLiteral("pass"), {}, false);
    signInAs(QStringLiteral("BOB"), QStringLiteral("wrong"));  // a failed silent try falls through to the window
    QStringList offered;
    ui::ModalRunner::setDriver(QStringLiteral("LoginScreen"), [&](QDialog* d) {
        auto* users = testsupport::child<QComboBox>(d, QStringLiteral("cboUserList"));
        for (int i = 0; i < users->count(); ++i) offered << users->itemData(i).toString();
        EXPECT_FALSE(testsupport::child<QLineEdit>(d, QStringLiteral("NEWPASS"))->isVisibleTo(d));
        users->setCurrentIndex(users->findData(QStringLiteral("BOB")));
        testsupport::typeInto(d, QStringLiteral("PASSWORD"), QStringLiteral("PASS"));
        testsupport::click(d, QStringLiteral("cmdOK"));
    });
    EXPECT_TRUE(shell::SignIn());
    EXPECT_EQ(offered, (QStringList{QStringLiteral("ANN"), QStringLiteral("BOB")}));  // active users, by name
    EXPECT_TRUE(prompter().messages().isEmpty());
    EXPECT_EQ(Session::instance().currentUserId(), QStringLiteral("BOB"));
    EXPECT_EQ(GetIniString(settings::userIniPath(), QStringLiteral("GENERAL_SETTINGS"), QStringLiteral("LASTUSERID"), QString()),
              QStringLiteral("BOB"));
}

// A database that was never prepared has no users: the window says so and names the option
// that prepares it; with a user (active or not) it says nothing of the kind.
TEST_P(SignInTest, TheWindowOverADatabaseWithoutUsersNamesThePreparation) {
    struct Shown {
        int users = -1;
        bool hint = false;
        QString text;
    };
    auto open = [] {
        Shown shown;
        ui::ModalRunner::setDriver(QStringLiteral("LoginScreen"), [&shown](QDialog* d) {
            shown.users = testsupport::child<QComboBox>(d, QStringLiteral("cboUserList"))->count();
            auto* hint = testsupport::child<QLabel>(d, QStringLiteral("lblNoUsers"));
            shown.hint = hint->isVisible();
            shown.text = hint->text();
            testsupport::click(d, QStringLiteral("cmdCancel"));
        });
        EXPECT_FALSE(shell::SignIn());
        return shown;
    };
    const Shown empty = open();
    EXPECT_EQ(empty.users, 0);
    EXPECT_TRUE(empty.hint);
    EXPECT_TRUE(empty.text.contains(QStringLiteral("has no users"))) << empty.text.toStdString();
    EXPECT_TRUE(empty.text.contains(QStringLiteral("--prepare-database"))) << empty.text.toStdString();
    EXPECT_TRUE(empty.text.contains(data::MainConnection().spec().database)) << empty.text.toStdString();

    addUser(QStringLiteral("OLD"), QStringLiteral("Old"), QStringLiteral("pass"), {}, false);
    EXPECT_FALSE(open().hint);
    EXPECT_TRUE(prompter().messages().isEmpty());
}

TEST_P(SignInTest, TheWindowStaysOpenOnAWrongPasswordOrMismatchedNewPasswords) {
    addUser(QStringLiteral("ANN"), QStringLiteral("Ann"), QStringLiteral("secret"));
    const QString before = storedPassword(QStringLiteral("ANN"));
    driveLogin(QStringLiteral("ANN"), QStringLiteral("nope"), QString(), QString(), true);
    EXPECT_FALSE(shell::SignIn());
    driveLogin(QStringLiteral("ANN"), QStringLiteral("secret"), QStringLiteral("one"), QStringLiteral("two"), true);
    EXPECT_FALSE(shell::SignIn());
    EXPECT_EQ(prompter().messages(),
              (QStringList{QStringLiteral("Password is incorrect."), QStringLiteral("New Passwords do not match.")}));
    EXPECT_EQ(storedPassword(QStringLiteral("ANN")), before);
    EXPECT_TRUE(Session::instance().loginFailed());
    EXPECT_TRUE(Session::instance().currentUserId().isEmpty());
}

TEST_P(SignInTest, TheRememberedUserStartsInThePasswordBoxAndARefusedPasswordIsCleared) {
    addUser(QStringLiteral("ANN"), QStringLiteral("Ann"), QStringLiteral("secret"));
    addUser(QStringLiteral("BOB"), QStringLiteral("Bob"), QStringLiteral("pass"));
    Session::instance().settings().LastUserId = QStringLiteral("bob");
    ui::ModalRunner::setDriver(QStringLiteral("LoginScreen"), [](QDialog* d) {
        auto* password = testsupport::child<QLineEdit>(d, QStringLiteral("PASSWORD"));
        EXPECT_EQ(testsupport::child<QComboBox>(d, QStringLiteral("cboUserList"))->currentData().toString(),
                  QStringLiteral("BOB"));
        EXPECT_EQ(d->focusWidget(), password);
        // Typed as the user types: into the focused box, then Enter.
        QTest::keyClicks(password, QStringLiteral("wrong"));
        QTest::keyClick(password, Qt::Key_Return);
        EXPECT_TRUE(password->text().isEmpty());
        EXPECT_EQ(d->focusWidget(), password);
        QTest::keyClicks(password, QStringLiteral("pass"));
        QTest::keyClick(password, Qt::Key_Return);
    });
    EXPECT_TRUE(shell::SignIn());
    EXPECT_EQ(prompter().messages(), QStringList{QStringLiteral("Password is incorrect.")});
    EXPECT_EQ(Session::instance().currentUserId(), QStringLiteral("BOB"));
}

TEST_P(SignInTest, ThePasswordChangeStoresAHashOfTheNewPassword) {
    addUser(QStringLiteral("ANN"), QStringLiteral("Ann"), QStringLiteral("secret"));
    // The two new passwords match without regard to case.
    driveLogin(QStringLiteral("ANN"), QStringLiteral("secret"), QStringLiteral("newer"), QStringLiteral("NEWER"));
    ASSERT_TRUE(shell::SignIn());
    const QString stored = storedPassword(QStringLiteral("ANN"));
    EXPECT_TRUE(cipher::isPasswordHash(stored));
    EXPECT_TRUE(cipher::verifyPassword(QStringLiteral("newer"), stored));
    EXPECT_FALSE(cipher::verifyPassword(QStringLiteral("secret"), stored));
}

TEST_P(SignInTest, CancelLeavesNobodySignedIn) {
    addUser(QStringLiteral("ANN"), QStringLiteral("Ann"), QStringLiteral("secret"));
    ui::ModalRunner::setDriver(QStringLiteral("LoginScreen"),
                               [](QDialog* d) { testsupport::click(d, QStringLiteral("cmdCancel")); });
    EXPECT_FALSE(shell::SignIn());
    EXPECT_TRUE(Session::instance().loginFailed());
    EXPECT_TRUE(Session::instance().currentUserId().isEmpty());
}

TESSARY_ENGINES(SignInTest);

}  // namespace
