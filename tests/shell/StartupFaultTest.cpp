// A start on settings or a database that cannot be used ends with a message naming the file
// and its fault, and leaves every file as it was: nothing is created, replaced or repaired,
// and the site's prepared per-user settings file is not copied; a start that passes copies it.

#include "support/AppRun.h"

#include "platform/data/Connection.h"
#include "platform/settings/IniFile.h"
#include "support/DbFixture.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>

using namespace shelltest;

namespace {

// Every file of the settings and data folders below home (links as links) with its size,
// time, mode and content. (Caches of the windowing system elsewhere may come and go.)
QMap<QString, QString> snapshot(const QString& home) {
    QMap<QString, QString> out;
    for (const char* folder : {"config", "data"}) {
        QDirIterator it(QDir(home).filePath(QString::fromLatin1(folder)),
                        QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo f(it.next());
            if (f.fileName() == QLatin1String("trace.log")) continue;  // the error trace is meant to grow
            QString line = QString::number(int(f.permissions()), 16);
            if (f.isSymLink()) {
                line += QStringLiteral(" -> ") + f.symLinkTarget();
            } else if (f.isFile()) {
                QFile file(f.filePath());
                file.open(QIODevice::ReadOnly);
                line += QStringLiteral(" %1 %2 %3")
                            .arg(f.size())
                            .arg(f.lastModified().toMSecsSinceEpoch())
                            .arg(QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex()));
            }
            out.insert(QDir(home).relativeFilePath(f.filePath()), line);
        }
    }
    return out;
}

// A copy of an installation; the paths in its settings file follow it.
void copyInstallation(const QString& from, const QString& to) {
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo f(it.next());
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(f.filePath()));
        if (f.isDir()) {
            QDir().mkpath(target);
        } else if (f.fileName() == QLatin1String("VK.INI")) {
            QFile in(f.filePath());
            in.open(QIODevice::ReadOnly);
            QFile out(target);
            out.open(QIODevice::WriteOnly);
            out.write(in.readAll().replace(from.toLocal8Bit(), to.toLocal8Bit()));
        } else {
            QFile::copy(f.filePath(), target);
        }
    }
}

struct Fault {
    const char* name;
    std::function<void(const QString& home)> apply;
    QStringList said;  // what the message says (the file's name among it)
};

QString ini(const QString& home) { return home + QStringLiteral("/config/Tessary/VK.INI"); }
QString mainDb(const QString& home) { return home + QStringLiteral("/data/Tessary/tessary.db"); }

void setDatabase(const QString& home, const QString& value) {
    WriteIniString(ini(home), QStringLiteral("SQLSERVER_SETTINGS"), QStringLiteral("DATABASE"), value);
}

// A second name of the file `from`.
void addName(const QString& from, const QString& to) {
    ASSERT_EQ(::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()), 0);
}

class StartupFault : public ::testing::Test {
protected:
    // One first start makes the installation each case starts from.
    static void SetUpTestSuite() {
        installed_ = new QTemporaryDir;
        const AppRun first = runApp({installed_->path(), {}, {}, {}, {}});
        ASSERT_EQ(first.exitCode, 3) << first.err.toStdString();
    }
    static void TearDownTestSuite() {
        delete installed_;
        installed_ = nullptr;
    }
    static QTemporaryDir* installed_;
};
QTemporaryDir* StartupFault::installed_ = nullptr;

TEST_F(StartupFault, EachFaultEndsWithItsMessageAndChangesNoFile) {
    const Fault faults[] = {
        {"corrupt",
         [](const QString& home) {
             QFile f(ini(home));
             f.open(QIODevice::WriteOnly);
             f.write(QByteArray("PK\x03\x04\x00\x00\x14\x00garbage", 15));
         },
         {"VK.INI", "not a settings file"}},
        {"cut short",
         [](const QString& home) {
             QFile f(ini(home));
             f.open(QIODevice::WriteOnly);
             f.write("[GENERAL_SETTINGS]\nMODE=\n[SQLSERVER_SETTINGS]\nPROVI");
         },
         {"VK.INI", "names no DATABASE in [SQLSERVER_SETTINGS]"}},
        {"unreadable (a link into a share that is not mounted)",
         [](const QString& home) {
             QFile::remove(ini(home));
             QFile::link(home + QStringLiteral("/share-not-mounted/VK.INI"), ini(home));
         },
         {"VK.INI", "cannot be read"}},
        {"unknown provider",
         [](const QString& home) {
             WriteIniString(ini(home), QStringLiteral("SQLSERVER_SETTINGS"), QStringLiteral("PROVIDER"), QStringLiteral("Oracle"));
         },
         {"VK.INI", "unknown PROVIDER \"Oracle\""}},
        {"database folder missing",
         [](const QString& home) { setDatabase(home, home + QStringLiteral("/share-not-mounted/tessary.db")); },
         {"share-not-mounted", "does not exist", "VK.INI"}},
        {"database file deleted", [](const QString& home) { QFile::remove(mainDb(home)); }, {"tessary.db", "does not exist", "VK.INI"}},
        {"database file read-only",
         [](const QString& home) { QFile::setPermissions(mainDb(home), QFileDevice::ReadOwner | QFileDevice::ReadGroup); },
         {"tessary.db", "read-only"}},
        // A file with a second name (a hard link), named by either name; the shipping system's too.
        {"database file with a second name",
         [](const QString& home) { addName(mainDb(home), home + QStringLiteral("/data/Tessary/copy.db")); },
         {"tessary.db has 2 names", "write-ahead log", "[SQLSERVER_SETTINGS]", "Nothing was created or changed"}},
        {"database named by its second name",
         [](const QString& home) {
             addName(mainDb(home), home + QStringLiteral("/data/Tessary/copy.db"));
             setDatabase(home, home + QStringLiteral("/data/Tessary/copy.db"));
         },
         {"copy.db has 2 names", "write-ahead log", "Nothing was created or changed"}},
        {"shipping database with a second name",
         [](const QString& home) {
             addName(home + QStringLiteral("/data/Tessary/shipping.db"), home + QStringLiteral("/data/Tessary/copy.db"));
         },
         {"shipping.db has 2 names", "write-ahead log", "[QELM_SQLSERVER_SETTINGS]", "Nothing was created or changed"}},
        {"database started on by a newer build",
         [](const QString& home) {
             data::Connection c(data::ConnectionSpec::fromConnectString(mainDb(home), QString(), QString()));
             testsupport::recordNewerBuild(c);
         },
         {"The database is used by a newer version of the program. This workstation must be updated before it can start.", "tessary.db",
          "Nothing was changed", "Error Number 948"}},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name);
        QTemporaryDir home;
        copyInstallation(installed_->path(), home.path());
        fault.apply(home.path());
        ASSERT_TRUE(prepareUserFile(home.path()));
        const QMap<QString, QString> before = snapshot(home.path());

        const AppRun run = runApp({home.path(), QStringLiteral("ADMIN"), QStringLiteral("X"), {}, {}});
        EXPECT_EQ(run.exitCode, 1);
        for (const QString& words : fault.said) EXPECT_TRUE(run.err.contains(words)) << run.err.toStdString();
        EXPECT_FALSE(run.out.contains(QStringLiteral("password")));  // no new administrator
        EXPECT_EQ(snapshot(home.path()), before);
    }
}

// A start that passes its checks gives the user the site's prepared settings file.
TEST_F(StartupFault, AStartThatPassesCopiesThePreparedUserFile) {
    QTemporaryDir home;
    copyInstallation(installed_->path(), home.path());
    ASSERT_TRUE(prepareUserFile(home.path()));
    ASSERT_EQ(runApp({home.path(), {}, {}, {}, {}}).exitCode, 3);
    QFile copied(userFile(home.path()));
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), kPreparedUserFile);
}

}  // namespace
