#include "shell/Startup.h"

#include "common/Session.h"
#include "platform/cipher/KeyFile.h"
#include "platform/cipher/TextCipher.h"
#include "platform/data/Connections.h"
#include "platform/data/Schema.h"
#include "platform/report/Report.h"
#include "platform/settings/IniFile.h"
#include "platform/ui/Prompter.h"
#include "shell/FirstStart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace shell {
namespace {

const QString kGeneral = QStringLiteral("GENERAL_SETTINGS");
const QString kSql = QStringLiteral("SQLSERVER_SETTINGS");
const QString kQelm = QStringLiteral("QELM_SQLSERVER_SETTINGS");
const QString kData = QStringLiteral("DATA");

// Step 2: the prepared per-user file is copied when the user has none yet.
void copyPreparedUserFile() {
    const QString userFile = settings::userIniPath();
    if (QFileInfo::exists(userFile)) return;
    const QString folder = systemConfigFolder();
    if (folder.isEmpty()) return;
    const QString prepared = settings::findFileNoCase(folder, QStringLiteral("mirva_qv.ini"));
    if (QFileInfo::exists(prepared)) QFile::copy(prepared, userFile);
}

int maxCyclesOf(const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok && n >= 1 ? n : 100;
}

// Deciphers a stored password; the empty text stays empty.
bool decipher(QString& value, QString& error) {
    if (value.isEmpty()) return true;
    if (!cipher::hasInstalledKey()) {
        error = QStringLiteral("The stored database password cannot be deciphered: no key file is named in the "
                               "settings file ([SECURITY] KeyFile).");
        return false;
    }
    const cipher::CipherResult r = cipher::TextCipher().Decrypt(value);
    if (!r) {
        error = QStringLiteral("The stored database password cannot be deciphered: ") + r.error;
        return false;
    }
    value = r.text.trimmed().replace(QLatin1Char(' '), QLatin1Char('-'));
    return true;
}

QString debugLine(const char* name, const QString& value) {
    return QString::fromLatin1(name) + QStringLiteral(" <") + value + QStringLiteral(">");
}

void showDebugBoxes(const data::ConnectionSettings& cs, bool second) {
    if (!second) {
        // The password is never shown: only whether one is set.
        const QString password = cs.Password.isEmpty() ? QString() : QStringLiteral("********");
        ui::msg(QStringList{debugLine("PROVIDER", cs.Provider), debugLine("DATABASE", cs.Database),
                            debugLine("SERVER", cs.Server), debugLine("USER_NAME", cs.UserName),
                            debugLine("PASSWORD", password)}
                    .join(QStringLiteral("\r\n")));
    } else {
        ui::msg(debugLine("CONNECT STRING", cs.ConnectString));
    }
}

bool openConnections(StartupResult& result) {
    try {
        data::OpenConnection();
        data::OpenQelmConnection();
        // New tables and columns of this version, and the base rows, on every start.
        data::Schema::upgrade(data::MainConnection());
        seedBaseRows(data::MainConnection());
    } catch (const data::DbError& e) {
        result.error = QStringLiteral("The database cannot be reached.\n\n") + e.description();
        return false;
    }
    return true;
}

}  // namespace

bool isSettingsFileArgument(const QString& a) {
    return a == QLatin1String("VKTEST.INI") || a == QLatin1String("VK.INI") || a == QLatin1String("VKDEMO.INI") ||
           a == QLatin1String("VKTEST2.INI");
}

QString systemConfigFolder() {
    const QString winDir = qEnvironmentVariable("WinDir");
    if (!winDir.isEmpty()) return winDir;
    const QString writable = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::AppConfigLocation))
        if (folder != writable) return folder;
    return QString();
}

StartupResult startUp(const QString& commandLine, const StartupOptions& options) {
    StartupResult result;
    Session& session = Session::instance();
    SiteSettings& s = session.settings();
    session.setCommandArgument(commandLine);
    const QString argument = session.commandArgument();

    copyPreparedUserFile();
    s.LastUserId = GetIniString(settings::userIniPath(), kGeneral, QStringLiteral("LASTUSERID"), QString()).left(99);

    const bool named = isSettingsFileArgument(argument);
    const QString shared =
        settings::findFileNoCase(settings::programFolder(), named ? argument : settings::kSharedIniName);
    const QString prefix = named ? QStringLiteral("Fendalux - Kestrow QV ") : QStringLiteral("Fendalux Kestrow Tessary ");
    auto read = [&shared](const QString& section, const char* key) {
        return GetIniString(shared, section, QString::fromLatin1(key), QString());
    };

    data::ConnectionSettings& cs = data::ConnectionSettings::instance();
    s.DebugMode = read(kGeneral, "DEBUG_MODE") == QLatin1String("YES");
    s.QuibEmailAddress = read(kData, "QUIBEmailAddress");
    cs.Provider = read(kSql, "PROVIDER");
    cs.Database = read(kSql, "DATABASE");
    cs.Server = read(kSql, "SERVER");
    cs.UserName = read(kSql, "USER_NAME");
    cs.Password = read(kSql, "PASSWORD");
    s.QelmProvider = read(kQelm, "PROVIDER");
    s.QelmDatabase = read(kQelm, "DATABASE");
    s.QelmServer = read(kQelm, "SERVER");
    s.QelmUserName = read(kQelm, "USER_NAME");
    QString qelmPassword = read(kQelm, "PASSWORD");
    s.ModeText = read(kGeneral, "MODE");
    s.XlsExportDir = read(kData, "XLSExportDir");
    s.MaxCycles = maxCyclesOf(read(kGeneral, "MAXCYCLES"));
    s.ReportDir = read(kData, "ReportDirectory");
    report::setReportDirectory(s.ReportDir);
    s.DistanceLearningDir = read(kData, "DistanceLearningDirectory");
    s.ReportServerUrl = GetIniString(shared, kData, QStringLiteral("ReportServerURL"), QStringLiteral("http://localhost"));

    result.title = prefix + QStringLiteral("%1.%2.%3 - ").arg(kVersionMajor).arg(kVersionMinor).arg(kVersionRevision) +
                   s.ModeText;

    // The cipher key of this run, from the key file the shared file names.
    const QString keyFile = GetIniString(shared, QString::fromLatin1(cipher::kKeyFileSection),
                                         QString::fromLatin1(cipher::kKeyFileKey), QString());
    if (!keyFile.isEmpty()) {
        const cipher::KeyFileResult key = cipher::loadKeyFile(keyFile);
        if (!key) {
            result.error = key.error;
            return result;
        }
        cipher::installKey(key.key);
    }
    if (!decipher(cs.Password, result.error) || !decipher(qelmPassword, result.error)) return result;

    if (s.DebugMode) showDebugBoxes(cs, false);
    cs.ConnectString = data::ConnectionSettings::buildConnectString(cs.Provider, cs.Database, cs.Server);
    cs.QelmConnectString = data::ConnectionSettings::buildConnectString(s.QelmProvider, s.QelmDatabase, s.QelmServer);
    cs.QelmUserName = s.QelmUserName;
    cs.QelmPassword = qelmPassword;
    if (s.DebugMode) showDebugBoxes(cs, true);

    s.CcProcessor = read(kGeneral, "CCPROCESSOR");
    session.setCurrentCustomer(CustomerKey(QStringLiteral("KM1000"), QString(), QString()), Session::Refresh::ByCaller);

    data::ResetConnections();
    if (options.createMissingDatabase) {
        const FirstStartDatabase first = createMissingDatabase(cs);
        if (!first.error.isEmpty()) {
            result.error = first.error;
            return result;
        }
        result.adminPassword = first.adminPassword;
        result.createdDatabase = first.created ? cs.Database : QString();
    }
    if (!openConnections(result)) return result;
    result.ok = true;
    return result;
}

}  // namespace shell
