#include "shell/FirstStart.h"

#include "common/BusinessCalendar.h"
#include "common/Passwords.h"
#include "database/DemoData.h"
#include "database/Seed.h"
#include "platform/cipher/KeyFile.h"
#include "platform/data/Connections.h"
#include "platform/data/Schema.h"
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

QString writeNewSettings(const QString& folder, const QString& fileName) {
    const QString keyPath = QDir(folder).filePath(QStringLiteral("tessary.key"));
    if (!QFileInfo::exists(keyPath)) {
        const cipher::KeyFileResult key = cipher::createKeyFile(keyPath);
        if (!key) return key.error;
    }
    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (!QDir().mkpath(dataFolder)) return QStringLiteral("The folder %1 cannot be created.").arg(dataFolder);
    const QString file = QDir(folder).filePath(fileName);
    const QString sql = QStringLiteral("SQLSERVER_SETTINGS");
    const QString qelm = QStringLiteral("QELM_SQLSERVER_SETTINGS");
    WriteIniString(file, QStringLiteral("GENERAL_SETTINGS"), QStringLiteral("MODE"), QString());
    WriteIniString(file, QStringLiteral("GENERAL_SETTINGS"), QStringLiteral("MAXCYCLES"), QStringLiteral("100"));
    WriteIniString(file, sql, QStringLiteral("PROVIDER"), QStringLiteral("SQLite"));
    WriteIniString(file, sql, QStringLiteral("DATABASE"), QDir(dataFolder).filePath(QStringLiteral("tessary.db")));
    WriteIniString(file, qelm, QStringLiteral("PROVIDER"), QStringLiteral("SQLite"));
    WriteIniString(file, qelm, QStringLiteral("DATABASE"), QDir(dataFolder).filePath(QStringLiteral("shipping.db")));
    WriteIniString(file, QString::fromLatin1(cipher::kKeyFileSection), QString::fromLatin1(cipher::kKeyFileKey), keyPath);
    WriteIniString(file, QStringLiteral("DATA"), QStringLiteral("ReportServerURL"), QStringLiteral("http://localhost"));
    if (!QFileInfo::exists(file)) return QStringLiteral("The settings file %1 cannot be written.").arg(file);
    return QString();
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

QString prepareSettingsFiles(const QString& commandArgument) {
    const QString name = isSettingsFileArgument(commandArgument) ? commandArgument : settings::kSharedIniName;
    const QString exeFolder = QCoreApplication::applicationDirPath();
    if (QFileInfo::exists(settings::findFileNoCase(exeFolder, name))) {
        settings::setProgramFolder(exeFolder);
        return QString();
    }
    const QString folder = userConfigFolder();
    settings::setProgramFolder(folder);
    if (QFileInfo::exists(settings::findFileNoCase(folder, name))) return QString();
    return writeNewSettings(folder, name);
}

void seedBaseRows(data::Connection& connection) { database::seedBaseData(connection); }

QString createAdministrator(data::Connection& c) {
    const QString password = newPassword();
    QVariantHash row{{QStringLiteral("UserId"), QStringLiteral("ADMIN")},
                     {QStringLiteral("UserName"), QStringLiteral("Administrator")},
                     {QStringLiteral("Status"), QStringLiteral("ACTIVE")},
                     {QStringLiteral("Password"), hashUserPassword(password)}};
    if (const data::Table* security = data::Schema::table(QStringLiteral("Security"))) {
        for (const data::Column& col : security->columns)
            if (col.type == data::ColType::Bool && col.name != QLatin1String("Scanner")) row.insert(col.name, true);
    }
    data::Transaction tx(c);
    c.insert(QStringLiteral("Security"), row);
    c.insert(QStringLiteral("UserDefaultCustomer"), {{QStringLiteral("UserId"), QStringLiteral("ADMIN")},
                                                     {QStringLiteral("CustomerId"), QStringLiteral("KM1000")},
                                                     {QStringLiteral("Division"), QStringLiteral("")},
                                                     {QStringLiteral("Department"), QStringLiteral("")}});
    tx.commit();
    return password;
}

FirstStartDatabase createMissingDatabase(const data::ConnectionSettings& cs) {
    FirstStartDatabase out;
    const data::ConnectionSpec spec = data::ConnectionSpec::fromConnectString(cs.ConnectString, cs.UserName, cs.Password);
    if (spec.engine != data::Engine::SQLite || spec.database.isEmpty() || QFileInfo::exists(spec.database)) return out;
    QDir().mkpath(QFileInfo(spec.database).absolutePath());
    try {
        data::Connection c(spec);
        c.open();
        data::Schema::upgrade(c);
        seedBaseRows(c);
        database::seedDemoData(c);
        fillStartingCalendar(c);
        out.adminPassword = createAdministrator(c);
        c.close();
        out.created = true;
    } catch (const data::DbError& e) {
        QFile::remove(spec.database);
        out.error = QStringLiteral("The database %1 cannot be created.\n\n").arg(spec.database) + e.description();
    }
    return out;
}

}  // namespace shell
