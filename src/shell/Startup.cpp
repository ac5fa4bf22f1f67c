#include "shell/Startup.h"

#include "common/NamedCustomers.h"
#include "common/Session.h"
#include "common/card/CardApprovals.h"
#include "database/Seed.h"
#include "platform/cipher/KeyFile.h"
#include "platform/cipher/TextCipher.h"
#include "platform/data/Connections.h"
#include "platform/data/Dialect.h"
#include "platform/data/Schema.h"
#include "platform/data/ShippingSchema.h"
#include "platform/report/Report.h"
#include "platform/settings/IniFile.h"
#include "platform/ui/Prompter.h"
#include "shell/FirstStart.h"
#include "shell/Version.h"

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

QString native(const QString& path) { return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()); }

// Why the shared settings file cannot carry a start: it cannot be read or parsed, it names
// an engine that does not exist, or it names no database. Empty when it can.
QString settingsFault(const QString& shared) {
    if (const QString fault = settings::checkIniFile(shared); !fault.isEmpty())
        return QStringLiteral("The settings file %1 cannot be used: %2.").arg(native(shared), fault);
    for (const QString& section : {kSql, kQelm}) {
        const QString provider = GetIniString(shared, section, QStringLiteral("PROVIDER"), QString());
        if (!data::engineOfProvider(provider))
            return QStringLiteral("The settings file %1 names an unknown PROVIDER \"%2\" in [%3]: use SQLite or PostgreSQL.")
                .arg(native(shared), provider, section);
        if (GetIniString(shared, section, QStringLiteral("DATABASE"), QString()).trimmed().isEmpty())
            return QStringLiteral("The settings file %1 names no DATABASE in [%2].").arg(native(shared), section);
    }
    return QString();
}

// The message of a database failure at start, with its error number.
QString startFailure(const data::DbError& e) {
    QString lead;
    if (e.kind() == data::ErrorKind::Schema) lead = QStringLiteral("The database cannot be upgraded.");
    else if (data::DbError::plainDescription(e.kind()).isEmpty()) lead = QStringLiteral("The database cannot be reached.");
    QString text = lead.isEmpty() ? e.description() : lead + QStringLiteral("\n\n") + e.description();
    // Who starts the program can mend its settings: the start names the database it could not
    // reach, as the driver gave it (a window's write says the plain sentence alone).
    if (e.kind() == data::ErrorKind::Unreachable && !e.detail().isEmpty()) text += QLatin1Char('\n') + e.detail();
    return text + QStringLiteral("\n\nError Number ") + QString::number(e.number());
}

void refuseReadOnly(data::Connection& c) {
    if (c.dialect().isReadOnly(c))
        throw data::DbError::withPlainDescription(data::ErrorKind::ReadOnlyDatabase,
                                                  QStringLiteral("Database: %1").arg(c.spec().database));
}

// Opens the main and the shipping-system connections, after the first start's creation of
// their databases; an SQLite database that is missing or cannot be written stops the start
// before anything is opened (opening would create the file). The schema is brought up to date
// only when it is not current.
bool openConnections(StartupResult& result, const StartupOptions& options, const QString& shared) {
    const data::ConnectionSettings& cs = data::ConnectionSettings::instance();
    const data::ConnectionSpec main = data::ConnectionSpec::fromConnectString(cs.ConnectString, cs.UserName, cs.Password);
    const data::ConnectionSpec qelm =
        data::ConnectionSpec::fromConnectString(cs.QelmConnectString, cs.QelmUserName, cs.QelmPassword);
    if (options.firstStart) {
        const FirstStartDatabase first = createFirstDatabases(main, qelm);
        if (!first.error.isEmpty()) {
            result.error = first.error;
            return false;
        }
        result.adminPassword = first.adminPassword;
        result.createdDatabase = first.created ? main.database : QString();
    }
    const std::pair<const data::ConnectionSpec*, QString> places[] = {{&main, kSql}, {&qelm, kQelm}};
    for (const auto& [spec, section] : places) {
        if (const QString fault = data::databaseFileFault(*spec); !fault.isEmpty()) {
            result.error = fault + QStringLiteral("\n\nIt is the DATABASE of [%1] in %2. Nothing was created or changed.")
                                       .arg(section, native(shared));
            return false;
        }
    }
    try {
        data::OpenConnection();
        refuseReadOnly(data::MainConnection());
        data::Schema::ensureCurrent(data::MainConnection(), seedBaseRows, database::baseDataVersion());
        data::OpenQelmConnection();
        refuseReadOnly(data::QelmConnection());
        data::ShippingSchema::ensureCurrent(data::QelmConnection());
    } catch (const data::DbError& e) {
        data::ResetConnections();
        result.error = startFailure(e);
        return false;
    }
    return true;
}

// Reads the start-up keys of the shared file into the session and the connection settings;
// returns the shipping system's stored password.
QString readSharedSettings(const QString& shared) {
    SiteSettings& s = Session::instance().settings();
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
    const QString qelmPassword = read(kQelm, "PASSWORD");
    s.ModeText = read(kGeneral, "MODE");
    s.XlsExportDir = read(kData, "XLSExportDir");
    s.ReportDir = read(kData, "ReportDirectory");
    report::setReportDirectory(s.ReportDir);
    s.ReportServerUrl = GetIniString(shared, kData, QStringLiteral("ReportServerURL"), QStringLiteral("http://localhost"));
    s.CcProcessor = read(kGeneral, "CCPROCESSOR");
    return qelmPassword;
}

// Installs the key of the key file the shared file names, and deciphers both passwords.
bool installKeyAndDecipher(const QString& shared, QString& qelmPassword, QString& error) {
    const QString keyFile = GetIniString(shared, QString::fromLatin1(cipher::kKeyFileSection),
                                         QString::fromLatin1(cipher::kKeyFileKey), QString());
    if (!keyFile.isEmpty()) {
        const cipher::KeyFileResult key = cipher::loadKeyFile(keyFile);
        if (!key) {
            error = key.error;
            return false;
        }
        cipher::installKey(key.key);
    }
    return decipher(data::ConnectionSettings::instance().Password, error) && decipher(qelmPassword, error);
}

}  // namespace

bool isSettingsFileArgument(const QString& a) {
    return a == QLatin1String("VKTEST.INI") || a == QLatin1String("VK.INI") || a == QLatin1String("VKDEMO.INI") ||
           a == QLatin1String("VKTEST2.INI");
}

void copyPreparedUserFile() {
    const QString userFile = settings::userIniPath();
    if (QFileInfo::exists(userFile)) return;
    const QString folder = systemConfigFolder();
    if (folder.isEmpty()) return;
    const QString prepared = settings::findFileNoCase(folder, QStringLiteral("mirva_qv.ini"));
    if (QFileInfo::exists(prepared)) QFile::copy(prepared, userFile);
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

    const bool named = isSettingsFileArgument(argument);
    const QString shared =
        settings::findFileNoCase(settings::programFolder(), named ? argument : settings::kSharedIniName);
    // A settings file that cannot carry the start stops it before anything is touched.
    if (const QString fault = settingsFault(shared); !fault.isEmpty()) {
        result.error = fault + QStringLiteral("\n\nThe application ends; nothing was changed.");
        return result;
    }

    QString qelmPassword = readSharedSettings(shared);
    const QString prefix = named ? QStringLiteral("Fendalux - Kestrow QV ") : QStringLiteral("Fendalux Kestrow Tessary ");
    // The mode (the name of a test installation, say) follows the version after " - "; a title
    // without one ends in the version.
    result.title = prefix + versionText();
    if (!s.ModeText.trimmed().isEmpty()) result.title += QStringLiteral(" - ") + s.ModeText;
    if (!installKeyAndDecipher(shared, qelmPassword, result.error)) return result;

    data::ConnectionSettings& cs = data::ConnectionSettings::instance();
    const bool debugBoxes = s.DebugMode && options.interactive;
    if (debugBoxes) showDebugBoxes(cs, false);
    cs.ConnectString = data::ConnectionSettings::buildConnectString(cs.Provider, cs.Database, cs.Server);
    cs.QelmConnectString = data::ConnectionSettings::buildConnectString(s.QelmProvider, s.QelmDatabase, s.QelmServer);
    cs.QelmUserName = s.QelmUserName;
    cs.QelmPassword = qelmPassword;
    if (debugBoxes) showDebugBoxes(cs, true);

    session.setCurrentCustomer(CustomerKey(common::kStartCustomer, QString(), QString()), Session::Refresh::ByCaller);

    data::ResetConnections();
    if (!openConnections(result, options, shared)) return result;
    // Card approvals this workstation kept while its database could not take them, and from
    // now on after each commit while any wait.
    result.notice = common::card::recordKeptCardApprovals();
    common::card::recordKeptCardApprovalsAfterCommits();
    // Only a start that passed its checks gives the user the prepared settings: a refused one
    // writes no file.
    if (options.copyUserFile) copyPreparedUserFile();
    s.LastUserId = GetIniString(settings::userIniPath(), kGeneral, QStringLiteral("LASTUSERID"), QString()).left(99);
    result.ok = true;
    return result;
}

}  // namespace shell
