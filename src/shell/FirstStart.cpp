#include "shell/FirstStart.h"

#include "common/BusinessCalendar.h"
#include "common/NamedCustomers.h"
#include "common/Passwords.h"
#include "database/DemoData.h"
#include "database/Seed.h"
#include "platform/cipher/KeyFile.h"
#include "platform/data/Connection.h"
#include "platform/data/Connections.h"
#include "platform/data/Schema.h"
#include "platform/data/ShippingSchema.h"
#include "platform/data/Transaction.h"
#include "platform/settings/IniFile.h"
#include "shell/Startup.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <sodium.h>

namespace shell {
namespace {

QString userConfigFolder() { return QFileInfo(settings::userIniPath()).absolutePath(); }

// Creates the file empty, readable and writable by its owner only, when it does not exist:
// the settings and the embedded databases are written into it and keep its permissions.
bool createOwnerOnly(const QString& path) {
    QFile f(path);
    if (!f.exists()) {
        if (!f.open(QIODevice::WriteOnly)) return false;
        f.close();
    }
    return f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// The export folder: a folder of its own under the data folder, readable by its owner only,
// named in [DATA] XLSExportDir unless the settings file names one already. Returns an error text.
QString writeExportFolder(const QString& settingsFile) {
    const QString section = QStringLiteral("DATA"), key = QStringLiteral("XLSExportDir");
    if (!GetIniString(settingsFile, section, key, QString()).trimmed().isEmpty()) return QString();
    const QString folder = QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("exports"));
    if (!QDir().mkpath(folder) || !QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        return QStringLiteral("The export folder %1 cannot be created.").arg(QDir::toNativeSeparators(folder));
    QString error;
    if (!WriteIniString(settingsFile, section, key, folder, &error)) return error;
    return QString();
}

// The files a preparation writes beside the settings: the installation's card key, which
// enciphers the card data of every workstation (written once and named there, unless the
// settings name one), and the export folder. Returns an error text.
QString writePreparedFiles(const QString& settingsFile, QString& newKeyFile) {
    const QString section = QString::fromLatin1(cipher::kKeyFileSection), name = QString::fromLatin1(cipher::kKeyFileKey);
    if (GetIniString(settingsFile, section, name, QString()).isEmpty()) {
        const QString keyPath = QDir(QFileInfo(settingsFile).absolutePath()).filePath(QStringLiteral("tessary.key"));
        if (!QFileInfo::exists(keyPath)) {
            const cipher::KeyFileResult key = cipher::createKeyFile(keyPath);
            if (!key) return key.error;
            newKeyFile = keyPath;
        }
        QString error;
        if (!WriteIniString(settingsFile, section, name, keyPath, &error)) return error;
    }
    return writeExportFolder(settingsFile);
}

QString writeNewSettings(const QString& folder, const QString& fileName, QStringList& written) {
    const QString keyPath = QDir(folder).filePath(QStringLiteral("tessary.key"));
    if (!QFileInfo::exists(keyPath)) {
        const cipher::KeyFileResult key = cipher::createKeyFile(keyPath);
        if (!key) return key.error;
        written << keyPath;
    }
    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (!QDir().mkpath(dataFolder)) return QStringLiteral("The folder %1 cannot be created.").arg(dataFolder);
    const QString file = QDir(folder).filePath(fileName);
    written << file;
    QDir().mkpath(folder);
    if (!createOwnerOnly(file)) return QStringLiteral("The settings file %1 cannot be written.").arg(file);
    const QString sql = QStringLiteral("SQLSERVER_SETTINGS");
    const QString qelm = QStringLiteral("QELM_SQLSERVER_SETTINGS");
    QString error;
    if (!WriteIniStrings(file,
                         {{QStringLiteral("GENERAL_SETTINGS"), QStringLiteral("MODE"), QString()},
                          {QStringLiteral("GENERAL_SETTINGS"), QStringLiteral("MAXCYCLES"), QStringLiteral("100")},
                          {sql, QStringLiteral("PROVIDER"), QStringLiteral("SQLite")},
                          {sql, QStringLiteral("DATABASE"), QDir(dataFolder).filePath(QStringLiteral("tessary.db"))},
                          {qelm, QStringLiteral("PROVIDER"), QStringLiteral("SQLite")},
                          {qelm, QStringLiteral("DATABASE"), QDir(dataFolder).filePath(QStringLiteral("shipping.db"))},
                          {QString::fromLatin1(cipher::kKeyFileSection), QString::fromLatin1(cipher::kKeyFileKey), keyPath},
                          {QStringLiteral("DATA"), QStringLiteral("ReportServerURL"), QStringLiteral("http://localhost")}},
                         &error))
        return error;
    return writeExportFolder(file);
}

QString newPassword() {
    // No letters or digits that read alike (O and 0, I and 1).
    static const char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    if (sodium_init() < 0) return QString();
    QString out;
    for (int i = 0; i < 12; ++i) out += QLatin1Char(alphabet[randombytes_uniform(sizeof(alphabet) - 1)]);
    return out;
}

// A new database knows this year's and the next two years' weekends and national holidays,
// so business-day counts are right from the first order on.
void fillStartingCalendar(data::Connection& c) {
    common::BusinessCalendar::addWeekendsAndHolidays(c, QDate::currentDate().year(), 3);
}

}  // namespace

SettingsFiles findSettingsFiles(const QString& commandArgument) {
    const QString name = isSettingsFileArgument(commandArgument) ? commandArgument : settings::kSharedIniName;
    SettingsFiles out;
    for (const QString& folder : {QCoreApplication::applicationDirPath(), userConfigFolder()}) {
        settings::setProgramFolder(folder);
        out.file = settings::findFileNoCase(folder, name);
        out.found = settings::fileIsThere(out.file);
        if (out.found) break;
    }
    return out;
}

QString writeFirstSettings(const SettingsFiles& files, QStringList& written) {
    return writeNewSettings(QFileInfo(files.file).absolutePath(), QFileInfo(files.file).fileName(), written);
}

void seedBaseRows(data::Connection& connection) { database::seedBaseData(connection); }

QString administratorName() { return QStringLiteral("Administrator"); }

QString createAdministrator(data::Connection& c) {
    const QString password = newPassword();
    QVariantHash row{{QStringLiteral("UserId"), QStringLiteral("ADMIN")},
                     {QStringLiteral("UserName"), administratorName()},
                     {QStringLiteral("Status"), QStringLiteral("ACTIVE")},
                     {QStringLiteral("Password"), hashUserPassword(password)}};
    if (const data::Table* security = data::Schema::table(QStringLiteral("Security"))) {
        for (const data::Column& col : security->columns)
            if (col.type == data::ColType::Bool && col.name != QLatin1String("Scanner")) row.insert(col.name, true);
    }
    data::Transaction tx(c);
    c.insert(QStringLiteral("Security"), row);
    c.insert(QStringLiteral("UserDefaultCustomer"), {{QStringLiteral("UserId"), QStringLiteral("ADMIN")},
                                                     {QStringLiteral("CustomerId"), common::kStartCustomer},
                                                     {QStringLiteral("Division"), QStringLiteral("")},
                                                     {QStringLiteral("Department"), QStringLiteral("")}});
    tx.commit();
    return password;
}

FirstStartDatabase createFirstDatabases(const data::ConnectionSpec& main, const data::ConnectionSpec& shipping) {
    FirstStartDatabase out;
    for (const data::ConnectionSpec* spec : {&main, &shipping}) {
        if (spec->engine != data::Engine::SQLite || spec->database.isEmpty() || settings::fileIsThere(spec->database))
            continue;
        QDir().mkpath(QFileInfo(spec->database).absolutePath());
        if (!createOwnerOnly(spec->database)) {
            out.error = QStringLiteral("The database %1 cannot be created.").arg(spec->database);
            return out;
        }
        try {
            data::Connection c(*spec);
            c.open();
            if (spec == &main) {
                data::Schema::ensureCurrent(c, seedBaseRows, database::baseDataVersion());
                database::seedDemoData(c);
                fillStartingCalendar(c);
                out.adminPassword = createAdministrator(c);
                out.created = true;
            } else if (out.created) {
                // The shipping system's shipments of the demo orders that shipped.
                data::ShippingSchema::ensureCurrent(c);
                data::Connection mainConnection(main);
                mainConnection.open();
                database::demo::seedDemoShipments(c, mainConnection);
                mainConnection.close();
            }
            c.close();
        } catch (const data::DbError& e) {
            QFile::remove(spec->database);
            out.error = QStringLiteral("The database %1 cannot be created.\n\n").arg(spec->database) + e.description();
            return out;
        }
    }
    return out;
}

PreparedDatabase prepareDatabase(const QString& commandLine, bool demoData) {
    PreparedDatabase out;
    const SettingsFiles files = findSettingsFiles(commandLine.trimmed().toUpper());
    if (!files.found) {
        out.error = QStringLiteral("No settings file %1 was found: write one with the PostgreSQL connection first.")
                        .arg(QDir::toNativeSeparators(files.file));
        return out;
    }
    const QString provider = GetIniString(files.file, QStringLiteral("SQLSERVER_SETTINGS"), QStringLiteral("PROVIDER"), QString());
    if (data::engineOfProvider(provider) == data::Engine::SQLite) {
        out.error = QStringLiteral("The settings file %1 names an SQLite database; this option prepares a PostgreSQL "
                                   "database (the first start creates the SQLite one).")
                        .arg(QDir::toNativeSeparators(files.file));
        return out;
    }
    // The start refuses a database a newer build uses before this preparation writes any file.
    StartupOptions options;
    options.interactive = false;
    options.copyUserFile = false;
    const StartupResult started = startUp(commandLine, options);
    if (!started.ok) {
        out.error = started.error;
        return out;
    }
    data::Connection& c = data::MainConnection();
    out.database = c.spec().database;
    const QString hasUsers = QStringLiteral("The database %1 already has users: no administrator was added.").arg(out.database);
    try {
        // One preparation at a time: a second one started at once waits here, then finds the
        // administrator the first one added.
        data::Transaction tx(c, data::Transaction::Lock::Exclusive);
        c.exec(QStringLiteral("LOCK TABLE \"Security\" IN EXCLUSIVE MODE"));
        if (c.scalar(QStringLiteral("SELECT 1 FROM \"Security\"")).isValid()) {
            out.error = hasUsers;
            return out;
        }
        if (const QString error = writePreparedFiles(files.file, out.newKeyFile); !error.isEmpty()) {
            out.error = error;
            return out;
        }
        fillStartingCalendar(c);
        if (demoData) database::seedDemoData(c);
        out.adminPassword = createAdministrator(c);
        tx.commit();
        copyPreparedUserFile();
    } catch (const data::DbError& e) {
        out.adminPassword.clear();
        // Another preparation that got there first is not an error of the server's words.
        out.error = e.kind() == data::ErrorKind::DuplicateKey
                        ? hasUsers
                        : QStringLiteral("The database cannot be prepared.\n\n") + e.description();
    }
    return out;
}

}  // namespace shell
