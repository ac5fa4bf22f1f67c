// Start-up from a settings file: the values read, the title, the deciphered passwords,
// the debug boxes without secrets, the connections, and a database that cannot be reached.

#include "ShellFixture.h"

#include "common/card/CardApprovals.h"
#include "platform/cipher/KeyFile.h"
#include "platform/cipher/TextCipher.h"
#include "platform/data/Connections.h"
#include "platform/settings/IniFile.h"
#include "shell/Startup.h"
#include "support/ScriptedPrompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace shelltest;
using testsupport::prompter;

namespace {

class StartupTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        settings::setProgramFolder(programDir_.path());
        key_ = cipher::createKeyFile(programDir_.filePath(QStringLiteral("test.key"))).key;
    }
    void TearDown() override {
        settings::setProgramFolder(QString());
        ShellTest::TearDown();
    }
    // A shared settings file pointing at the test database.
    QString writeSettings(const QString& name, const QString& debug, const QString& mode) {
        const QString file = programDir_.filePath(name);
        const auto spec = data::ConnectionSpec::fromConnectString(db().connectString(), db().userName(), QString());
        auto put = [&](const char* section, const char* key, const QString& value) {
            WriteIniString(file, QString::fromLatin1(section), QString::fromLatin1(key), value);
        };
        const QString server = spec.host.isEmpty() ? QString() : spec.host + QLatin1Char(':') + QString::number(spec.port);
        const QString provider = engine() == data::Engine::SQLite ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL");
        put("GENERAL_SETTINGS", "DEBUG_MODE", debug);
        put("GENERAL_SETTINGS", "MODE", mode);
        put("GENERAL_SETTINGS", "MAXCYCLES", QStringLiteral("abc"));
        put("SQLSERVER_SETTINGS", "PROVIDER", provider);
        // On PostgreSQL the test's own schema rides along in the database value, so that tests
        // running side by side never upgrade the same schema.
        const QString pgSchema = spec.schema.isEmpty() ? QString() : QStringLiteral(";Schema=") + spec.schema;
        put("SQLSERVER_SETTINGS", "DATABASE", spec.database + pgSchema);
        put("SQLSERVER_SETTINGS", "SERVER", server);
        put("SQLSERVER_SETTINGS", "USER_NAME", db().userName());
        put("SQLSERVER_SETTINGS", "PASSWORD", cipher::TextCipher(key_).Encrypt(QStringLiteral("db secret")).text);
        put("QELM_SQLSERVER_SETTINGS", "PROVIDER", provider);
        if (engine() == data::Engine::SQLite) {
            QFile qelm(programDir_.filePath(QStringLiteral("qelm.db")));  // an empty file is an empty database
            qelm.open(QIODevice::WriteOnly);
        }
        put("QELM_SQLSERVER_SETTINGS", "DATABASE",
            engine() == data::Engine::SQLite ? programDir_.filePath(QStringLiteral("qelm.db"))
                                             : spec.database + pgSchema + QStringLiteral("_qelm"));
        put("QELM_SQLSERVER_SETTINGS", "SERVER", server);
        put("QELM_SQLSERVER_SETTINGS", "USER_NAME", db().userName());
        put("QELM_SQLSERVER_SETTINGS", "PASSWORD", cipher::TextCipher(key_).Encrypt(QStringLiteral("qelm secret")).text);
        put("SECURITY", "KeyFile", programDir_.filePath(QStringLiteral("test.key")));
        put("data", "XLSExportDir", QStringLiteral("/tmp/xls"));
        put("DATA", "ReportServerURL", QStringLiteral("https://rs.example"));
        return file;
    }
    QTemporaryDir programDir_;
    cipher::CipherKey key_;
};

TEST_P(StartupTest, ReadsTheSharedFileAndOpensBothConnections) {
    writeSettings(QStringLiteral("VK.INI"), QStringLiteral("yes"), QStringLiteral("Test Site"));
    WriteIniString(settings::userIniPath(), QStringLiteral("GENERAL_SETTINGS"), QStringLiteral("LASTUSERID"),
                   QStringLiteral("ANN"));
    const shell::StartupResult r = shell::startUp(QStringLiteral("refresh"));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.title, QStringLiteral("Fendalux Kestrow Tessary 0.2.0 - Test Site"));
    const auto& cs = data::ConnectionSettings::instance();
    EXPECT_EQ(cs.Password, QStringLiteral("db-secret"));  // blanks become "-"
    EXPECT_EQ(cs.QelmPassword, QStringLiteral("qelm-secret"));
    const SiteSettings& s = Session::instance().settings();
    EXPECT_EQ(s.LastUserId, QStringLiteral("ANN"));
    EXPECT_FALSE(s.DebugMode);  // "yes" is not "YES"
    EXPECT_EQ(s.XlsExportDir, QStringLiteral("/tmp/xls"));
    EXPECT_EQ(s.ReportServerUrl, QStringLiteral("https://rs.example"));
    EXPECT_EQ(Session::instance().commandArgument(), QStringLiteral("REFRESH"));
    EXPECT_EQ(Session::instance().currentCustomer(), CustomerKey(QStringLiteral("KM1000"), QString(), QString()));
    EXPECT_TRUE(data::MainConnection().isOpen());
    EXPECT_TRUE(data::QelmConnection().isOpen());
    EXPECT_TRUE(prompter().messages().isEmpty());
}

TEST_P(StartupTest, ANamedFileChangesTheTitleAndDebugBoxesHideThePassword) {
    writeSettings(QStringLiteral("VKTEST2.INI"), QStringLiteral("YES"), QString());
    const shell::StartupResult r = shell::startUp(QStringLiteral("vktest2.ini"));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // No mode: the title ends in the version, with no " - " that nothing follows.
    EXPECT_EQ(r.title, QStringLiteral("Fendalux - Kestrow QV 0.2.0"));
    const QStringList shown = prompter().messages();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown.at(0).startsWith(QStringLiteral("PROVIDER <")));
    EXPECT_TRUE(shown.at(0).contains(QStringLiteral("\r\nPASSWORD <********>")));
    EXPECT_TRUE(shown.at(1).startsWith(QStringLiteral("CONNECT STRING <")));
    for (const QString& m : shown) EXPECT_FALSE(m.contains(QStringLiteral("secret")));
}

TEST_P(StartupTest, AnUnreachableDatabaseIsAClearError) {
    const QString file = writeSettings(QStringLiteral("VK.INI"), QString(), QString());
    if (engine() == data::Engine::SQLite) {
        WriteIniString(file, QStringLiteral("SQLSERVER_SETTINGS"), QStringLiteral("DATABASE"),
                       QStringLiteral("/nonexistent-folder/x/main.db"));
    } else {
        WriteIniString(file, QStringLiteral("SQLSERVER_SETTINGS"), QStringLiteral("SERVER"), QStringLiteral("127.0.0.1:1"));
    }
    const shell::StartupResult r = shell::startUp(QString());
    EXPECT_FALSE(r.ok);
    const QString said = engine() == data::Engine::SQLite
                             ? QStringLiteral("The folder /nonexistent-folder/x of the database")
                             : QStringLiteral("The database cannot be reached.");
    EXPECT_TRUE(r.error.startsWith(said)) << r.error.toStdString();
}

TEST_P(StartupTest, AWrongKeyFileStopsTheStart) {
    const QString file = writeSettings(QStringLiteral("VK.INI"), QString(), QString());
    WriteIniString(file, QStringLiteral("SECURITY"), QStringLiteral("KeyFile"), programDir_.filePath(QStringLiteral("none.key")));
    const shell::StartupResult r = shell::startUp(QString());
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(QStringLiteral("none.key")));
}

// Card approvals kept on this workstation are recorded at start in the database they were kept
// for, however the settings name it (PostgreSQL: 127.0.0.1 or localhost; SQLite: the file's path
// through "."); one kept for another database is told once signed in, and stays kept.
TEST_P(StartupTest, KeptCardApprovalsAreRecordedInTheirDatabaseHoweverTheSettingsNameIt) {
    const QString file = writeSettings(QStringLiteral("VK.INI"), QString(), QString());
    ASSERT_TRUE(shell::startUp(QString()).ok);
    auto approval = [](const QString& reference) {
        common::card::CardTransaction a;
        a.order = {CustomerKey(QStringLiteral("KM1000"), QString(), QString()), 7};
        a.shipSeqNo = 1;
        a.when = QDateTime::currentDateTime();
        a.amount = Money::fromDouble(40);
        a.reference = reference;
        a.result = QStringLiteral("0");
        return a;
    };
    // A charge approved while its record could not be written, and an approval kept for another database.
    const common::card::CardChargeStart charge = common::card::startCardCharge(approval(QString()).order, 1, Money::fromDouble(40));
    ASSERT_EQ(charge.record.outcome, common::card::CardRecording::Stored);
    ASSERT_EQ(common::card::keepCardApproval(approval(QStringLiteral("V1")), charge.charge), QString());
    const common::card::CardCharge elsewhere{QStringLiteral("6c1f3a40-0000-4000-8000-000000000009"), QStringLiteral("another identity"),
                                             QStringLiteral("PostgreSQL database elsewhere on db.example:5432")};
    ASSERT_EQ(common::card::keepCardApproval(approval(QStringLiteral("V2")), elsewhere), QString());

    // The settings name the same database another way, and the program starts again.
    data::ResetConnections();
    const auto spec = data::ConnectionSpec::fromConnectString(db().connectString(), db().userName(), QString());
    if (engine() == data::Engine::SQLite) {
        const QFileInfo path(spec.database);
        WriteIniString(file, QStringLiteral("SQLSERVER_SETTINGS"), QStringLiteral("DATABASE"),
                       path.absolutePath() + QStringLiteral("/./") + path.fileName());
    } else {
        ASSERT_EQ(spec.host, QStringLiteral("127.0.0.1"));
        WriteIniString(file, QStringLiteral("SQLSERVER_SETTINGS"), QStringLiteral("SERVER"), QStringLiteral("localhost:%1").arg(spec.port));
    }
    const shell::StartupResult r = shell::startUp(QString());
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(data::MainConnection()
                  .scalar(QStringLiteral("SELECT COUNT(*) FROM \"CreditCardTransactions\" WHERE \"PNRef\" = 'V1' AND \"ChargeId\" = ?"),
                          {charge.charge.id})
                  .toInt(),
              1);
    EXPECT_EQ(data::MainConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM \"CreditCardTransactions\"")).toInt(), 1);
    EXPECT_TRUE(
        r.notice.contains(QStringLiteral("$40.00 for order 7, ship sequence 1 (reference V2), kept for PostgreSQL database "
                                         "elsewhere on db.example:5432")))
        << r.notice.toStdString();
    QFile kept(common::card::cardApprovalsPath());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    const QByteArray left = kept.readAll();
    EXPECT_TRUE(left.contains("V2") && !left.contains("V1")) << left.constData();
}

TESSARY_ENGINES(StartupTest);

}  // namespace
