// The signed-in user's rights, the default customer, and opening documents.

#include "common/DefaultCustomer.h"
#include "common/Session.h"
#include "common/UserRights.h"
#include "platform/data/Connections.h"
#include "support/DbFixture.h"
#include "support/ScriptedPrompter.h"

#include <QFile>
#include <QTemporaryDir>

using testsupport::prompter;

namespace {

class UserRightsTest : public testsupport::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        Session::instance().reset();
    }
    void TearDown() override {
        Session::instance().reset();
        DbTest::TearDown();
    }
    void addUser(const QString& id, const QVariantHash& extra = {}) {
        QVariantHash row{{QStringLiteral("UserId"), id}, {QStringLiteral("UserName"), id}};
        for (auto it = extra.cbegin(); it != extra.cend(); ++it) row.insert(it.key(), it.value());
        data::MainConnection().insert(QStringLiteral("Security"), row);
    }
};

TEST_P(UserRightsTest, RightsAreReadOnceByColumnName) {
    addUser(QStringLiteral("ANN"), {{QStringLiteral("CustomerList"), true}, {QStringLiteral("Products"), false}});
    Session::instance().setCurrentUserId(QStringLiteral("ann"));
    EXPECT_TRUE(UserHasRight(QStringLiteral("customerlist")));
    EXPECT_TRUE(UserHasRight(QStringLiteral("CUSTOMERLIST")));
    EXPECT_FALSE(UserHasRight(QStringLiteral("Products")));
    EXPECT_FALSE(UserHasRight(QStringLiteral("NoSuchRight")));
    EXPECT_FALSE(UserHasRight(QStringLiteral("UserName")));  // not a yes/no column
    // A change in the database is seen at the next run only.
    data::MainConnection().exec(QStringLiteral("UPDATE \"Security\" SET \"Products\" = 1"));
    EXPECT_FALSE(UserHasRight(QStringLiteral("Products")));
    ResetUserRights();
    EXPECT_TRUE(UserHasRight(QStringLiteral("Products")));
}

TEST_P(UserRightsTest, AUserWithoutARowHasNoRightsUntilTheRowAppears) {
    Session::instance().setCurrentUserId(QStringLiteral("BOB"));
    EXPECT_FALSE(UserHasRight(QStringLiteral("CustomerList")));
    addUser(QStringLiteral("BOB"), {{QStringLiteral("CustomerList"), true}});
    EXPECT_TRUE(UserHasRight(QStringLiteral("CustomerList")));  // looked for again
}

TEST_P(UserRightsTest, TheDefaultCustomerReplacesTheStartUpKey) {
    Session::instance().setCurrentUserId(QStringLiteral("ANN"));
    LoadDefaultCustomer();  // none: the start-up key stays
    EXPECT_EQ(Session::instance().currentCustomer(), CustomerKey(QStringLiteral("KM1000"), QString(), QString()));
    data::MainConnection().insert(QStringLiteral("UserDefaultCustomer"), {{QStringLiteral("UserId"), QStringLiteral("ANN")},
                                                                         {QStringLiteral("CustomerId"), QStringLiteral("ACME")},
                                                                         {QStringLiteral("Division"), QStringLiteral("EAST")},
                                                                         {QStringLiteral("Department"), QStringLiteral("")}});
    LoadDefaultCustomer();
    EXPECT_EQ(Session::instance().currentCustomer(), CustomerKey(QStringLiteral("ACME"), QStringLiteral("EAST"), QString()));
}

TESSARY_ENGINES(UserRightsTest);

class OpenDocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        common::documents::setOpener([this](const QUrl& url) {
            opened << url;
            return accept;
        });
    }
    void TearDown() override { common::documents::setOpener({}); }
    QList<QUrl> opened;
    bool accept = true;
    QTemporaryDir dir;
};

TEST_F(OpenDocumentTest, WebAddressesAndExistingDocumentsOpen) {
    const QString pdf = dir.filePath(QStringLiteral("price list.pdf"));
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    OpenDocument(QStringLiteral("https://example.com/a b?x=1"));
    OpenDocument(pdf);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened.at(0).toString(QUrl::FullyEncoded), QStringLiteral("https://example.com/a%20b?x=1"));
    EXPECT_EQ(opened.at(1), QUrl::fromLocalFile(pdf));
    EXPECT_TRUE(prompter().messages().isEmpty());
}

TEST_F(OpenDocumentTest, ProgramsMissingFilesAndOtherAddressesAreRefused) {
    const QString script = dir.filePath(QStringLiteral("run.sh"));
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const QString launcher = dir.filePath(QStringLiteral("app.desktop"));
    QFile l(launcher);
    ASSERT_TRUE(l.open(QIODevice::WriteOnly));
    l.close();
    const QString problem = QStringLiteral(
        "Problem running your web browser. You should check that your browser is correctly installed. (Error %1)");
    OpenDocument(dir.filePath(QStringLiteral("missing.pdf")));
    OpenDocument(script);
    OpenDocument(launcher);
    OpenDocument(QStringLiteral("javascript:alert(1)"));
    EXPECT_TRUE(opened.isEmpty());
    const QStringList shown = prompter().messages();
    ASSERT_EQ(shown.size(), 4);
    EXPECT_EQ(shown.at(0), problem.arg(2));
    EXPECT_EQ(shown.at(1), problem.arg(5));
    EXPECT_EQ(shown.at(2), problem.arg(5));
    EXPECT_EQ(shown.at(3), QStringLiteral("Tessary could not find a file association for javascript:alert(1) on your "
                                          "system. You should check that your browser is correctly installed and "
                                          "associated with this type of file."));
    EXPECT_EQ(prompter().shown().at(0).title, QStringLiteral("Browser Unavailable"));
}

TEST_F(OpenDocumentTest, NoAssociatedProgramIsTheAssociationMessage) {
    accept = false;
    OpenDocument(QStringLiteral("http://example.com/x"));
    EXPECT_EQ(prompter().lastMessage(),
              QStringLiteral("Tessary could not find a file association for http://example.com/x on your system. You "
                             "should check that your browser is correctly installed and associated with this type of file."));
}

}  // namespace
